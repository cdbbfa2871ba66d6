// The script editor window (window kind 2): one object's script in a text-engine instance in script
// mode, with colouring, a line-number gutter, scroll bars and the strip of popup buttons. The browsers
// and the layout editor open it with an EditorTarget through the window handler `runscript`; the
// shell routes every further message of the window there. The window works on a copy of the script;
// the text and its 24-byte tail go back into the owner's script handle only on close and save.
//
// All script windows share one set of working fields (editorglobals.script); every entry loads the
// addressed window's copy first and stores it back after. The owner's record is reached only through
// the ScriptHolder calls below (the editor's record cache, or another owner's), so the window serves
// any program that can hold, release and mark a record. Main thread only.
#pragma once
#include "editor/core/mainglobalsMP.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Drag.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/layouts.h"

#include <cstdint>

namespace pellamy {

// Whose script a window edits; also the title's wording.
enum ScriptOwnerKind : int16_t {
    kScriptOwnerProject = 7,
    kScriptOwnerWindow = 8,
    kScriptOwnerMenu = 9,
    kScriptOwnerBackground = 10,
    kScriptOwnerCard = 11,
    kScriptOwnerObject = 12,
    kScriptOwnerMenuItem = 13
};

// What the caller fills (zeroed first) to open a script window.
struct ScriptOpenRequest {
    int16_t ownerkind = 0;
    int32_t holderid = 0;     // the record that holds the script
    int32_t secondkey = 0;    // the object within it: object or item id, -2 a menu, 0 the project
    int32_t titlenumber = 0;  // for the title builder
    Handle name{};            // the object's name
    Handle script{};          // the script: text, then the 24-byte tail
    Rect from{};              // global rectangle the window zooms open from
};

inline constexpr int32_t kScriptTailSize = int32_t(sizeof(ScriptTail));
inline constexpr int16_t kScriptMaxIndent = 8;
// The strip of popup buttons across the window's top.
inline constexpr int16_t kScriptStripHeight = 28;
// An arrow's step of the scroll bars, in pixels.
inline constexpr int16_t kScriptArrowStep = 10;
// Ticks after the last edit when the whole text is coloured again.
inline constexpr uint32_t kRecolourDelay = 180;

// The owner's record: held while the window is open, released on close, marked changed on every
// edit. Each answers 0 or the store's error; the window treats an error as fatal.
struct ScriptHolder {
    int16_t (*hold)(ProjectContext* project, int32_t id);
    int16_t (*release)(ProjectContext* project, int32_t id);
    int16_t (*changed)(ProjectContext* project, int32_t id);
};
// The editor's own: its record cache (getvir, putvir, changevir).
const ScriptHolder& cacheholder();

// ---- the tail ----
// The tail's twelve words (host order) into settings, the indentation size clamped to 0..8, the two
// 32-bit values joined from their halves.
void unpacktail(const ScriptTail& tail, ScriptSettings* settings);
// The settings into a tail: indentation clamped, the 32-bit values split low half first.
void packtail(const ScriptSettings& settings, ScriptTail* tail);
// The tail of a new script: first word 13, window rectangle 60, 20, 322, 532.
ScriptTail defaulttail();
// Drops the control characters (1-8, 14-31, 127) at the end of a script's text, keeping its tail after
// the shortened text; the number of bytes dropped.
int32_t trimscriptend(Handle script);

// The script font, size and indentation size the window shows: the global settings when their flag
// is set, else the window's own.
int16_t scriptfont();
int16_t scriptsize();
int16_t scriptindent();

// ---- the window handler ----
// Message 0: the value is a BrowserOpenRequest of the project and the object's EditorTarget; a window
// open on that object already comes to the front (0), else doOpen's result. Every other message
// addresses an open script window; 0.
int32_t runscript(int16_t message, intptr_t value, WindowRef window);
// The wheel handler each script window keeps (screenMP.h's WheelProc): over a listed script window's
// content it scrolls that window's text, vertically by the first line's height times the delta, across
// by the delta in pixels, each times 2 (5 with Option, 10 with Command, 20 with both), within the bars'
// range. noErr when it handled the wheel, eventNotHandledErr elsewhere.
int32_t PscriRThandlemousewheelproc(const EventRecord* wheel);
// The scroll bars' own action while a part is held (the callback table's slot 30): 10 pixels an arrow,
// a page the window's height less the scroll bar and 36 (its width for the horizontal bar), within the
// bar's range; the horizontal bar and the vertical arrows do nothing at their end. Then the text
// follows; the thumb only makes it follow.
void txtscroll(ControlRef control, int16_t part);
// The drag handlers each script window keeps: the engine tracks a drag over the text (hilited below the
// strip and inside the scroll bars) and takes its drop, after which the whole text is laid out and
// coloured again and the holder record marked changed. Each works on the window it is given, its state
// loaded first and the current window's put back after.
OSErr MyTrackingHandler(DragTrackingMessage message, WindowRef window, void* refcon, DragRef drag);
OSErr MyReceiveHandler(WindowRef window, void* refcon, DragRef drag);
// Opens a window on the request: 0, or 1 when nothing was opened.
int16_t doOpen(ProjectContext* project, const ScriptOpenRequest* request);
// The browsers' way in (their openscript hook): the object's request as a ScriptOpenRequest (its record
// holds the script, its window's record is the second key), the window already open on it brought
// forward instead. 0 opened or brought forward, 1 not opened.
int16_t openscriptwindow(ProjectContext* project, const EditorObjectRequest* request);
// Opens through the given holder calls (doOpen uses the record cache's).
int16_t doOpenWith(ProjectContext* project, const ScriptOpenRequest* request, const ScriptHolder& holder);
// The current window's text and packed tail back into its script handle; undo and changes cleared.
void savecase();
// The current window's instance (0 when none is loaded).
uint32_t currentinstance();
// Loads the window's state into the working fields: 1, or 0 when it is no open script window.
int16_t loadscriptwindow(WindowRef window);
// Stores the working fields back into the current window's private data.
void storescriptwindow();
// The menu bar's Syntax Lookup with the script window in front: the help for the word at its
// selection (dosyntaxhelp); the lookup's result, 0 when it is no open script window or found none.
int16_t scriptwindowhelp(WindowRef window, bool tofront);
// Marks the current window's holder record changed (fatal on failure, with the caller's name and line).
void markchanged(const char* routine, int16_t line);
// The instance's click loop while a selection is dragged (the callback table's slot 51): the mouse above
// the text (the strip included) or below it scrolls one arrow step up or down, left or right of the
// window one step sideways. Always true: the drag goes on.
bool PscriMPautotext(WEReference we);

}  // namespace pellamy
