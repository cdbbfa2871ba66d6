// Project windows: opening one (`openwindow`, the one road by which a card window comes into being),
// going from card to card and window to window (`gotowindow`, `gotosecond`), leaving and closing
// windows (`closefirst`, `dumpcurrent`, `closewindow`) and quitting (`quitall`, `quitfile`).
//
// Each operation sends its opening and closing messages to the cards in a fixed order. Handlers run
// inside those sends and may go elsewhere, close windows or projects themselves: after every send the
// operation checks that the current window still shows the card it arrived at (its `cardflip` stamp)
// and is still in the window table; when not, it stops at once with kErrMovedElsewhere (-991), which
// the callers treat as success. A handler error stops the operation with that error.
//
// Without a screen the platform windows are those of the headless backend; nothing is drawn. Main
// thread only.
#pragma once
#include "runtime/core/hooks_language.h"
#include "runtime/types/atom.h"
#include "runtime/types/cardform.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/utilRT_prefs.h"

#include "platform/memory/Memory.h"

#include <cstdint>
#include <string>

struct ProjectContext;

// The kind of every card window (a window takes the browse tool, kToolBrowse, on arriving at a card).
inline constexpr int16_t kCardWindowKind = 114;

// Opens the window the form names at its card, or brings an open one to that card. The project is
// opened when it is not open (as the shared project with `shared`). `hidden` opens a new window hidden.
// 0; a resolving error; 37; -991; or a handler's error.
int16_t openwindow(CardForm* form, int16_t shared, int16_t hidden);
// Opens card 1 of window 1 of the project file `name` (a handle of its name, taken over and disposed
// of) in the folder, as openwindow does: openwindow's answer.
int16_t openfirstcard(Handle name, int16_t vrefnum, int32_t dirid, int16_t shared, int16_t hidden);
// Card 1 of window 1 of the project file; -991 becomes 0 when a window is open afterwards.
int16_t lowopen(ConstStr255Param name, int16_t vrefnum, int32_t dirid, int16_t shared);
// The project file at a path of this system (a POSIX path): as lowopen; 62 when there is no such file.
int16_t openpath(const char* path, int16_t shared);
// Asks the user for a project (the dialog seam) and opens card 1 of window 1 of it, as lowopen does.
// A cancelled choice ends the program (when a test catches the end, fatalRT.h's quitcaught, the answer
// is the cancel); 183 when the chosen file cannot be referred to.
int16_t openfile();
// The standalone flag: settings word 0 (non-zero: the runtime runs as a standalone).
int16_t amialone();
// The folder of a standalone's bundle that holds its project and the files it ships with.
inline constexpr char kBundleResources[] = "Resources";
// The start-up project of a standalone: "main.tv45" in the Resources folder of the program's bundle,
// opened as the shared project (through a temporary copy when the bundle asks for "CloneOnLaunch";
// every failure of the copy falls back to the bundle's own file). A failure of the bundle's project
// ends the program with the start-up error. Nothing for a runtime that is not a standalone.
void finderfile();
// Moves the current window to the card the form names. 0; a resolving error; 37; -991; a handler's error.
int16_t gotowindow(CardForm* form);
// Arrives at card `card` of window `windnum` of the project once the current card (or window) has been
// left.
int16_t gotosecond(ProjectContext* project, int32_t card, int32_t windnum);

// Leaves the current window with the closing messages; the window stays in the table. 0, -991 or a
// handler's error.
int16_t closefirst();
// Writes the current window's records back, releases them, removes its record and disposes its
// platform window. The current window record becomes the front remaining window's (or none).
void dumpcurrent();
// The close operation of the current window; after the last window the program quits (it does not
// return then unless a test catches the end). 0 also when a "quitTolvane" handler refused the quit.
int16_t closewindow();
// The quit command's loop: every window closed in table order, the last one's card first receiving
// "quitTolvane" (an exit to the program refuses the quit: 0, that window stays), and the quit. A
// handler error other than -991 stops the quit and is answered.
int16_t quitall();
// The built-in quit command: the quit sequence of quitall, its answer the command's.
int16_t comquit(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// The quit sequence as quitall, the editor given the current window and card only `withplace`.
int16_t shutdown(int16_t withplace);
// Closes that open card window with closewindow; the window that was current becomes current again
// while it is open, else the front window. 0 (also when a handler moved elsewhere) or a handler's error.
int16_t closewindowof(WindowRef window);
// Replaces the open card window by a new one at the same card, so that its style and flags show as a new
// window takes them: in the old one's place in the window order, shown or hidden as it was, with its
// tool and flip numbers, and no open or close messages sent. With `restyled` the new window's content
// rectangle is written back into the window record. 0, or the answer of opening the card again.
int16_t rebuildwindow(WindowRef window, bool restyled);
// Closes every window of the project, the last opened first, as closewindowof; a move elsewhere by a
// handler ends the walk.
int16_t closeprojectwindows(ProjectContext* project);
// The end of every quit: the global clean-up and the end of the process.
void quitfile();

// An empty name becomes item 4 of message list 1000, the name of an untitled window or menu.
void checkname(StringPtr name);
// What a new script holds (nil when memory is short): for kind 0 (cards, backgrounds, windows,
// projects, scripts set from nothing) no text, for 1 (new buttons) item 7 and for 2 (new menu items)
// item 8 of message list 1000; then the script trailer: 13, the settings' script text words 2 to 4,
// the insertion point (11, 14 or 0), three zeros and the script window's rectangle 60, 20, 322, 492.
Handle newscript(int16_t kind);
// The kinds are kNewScriptPlain, kNewScriptButton and kNewScriptMenuItem (runtime/core/hooks_language.h).

// Hands the current project back to the editor that started the runtime: in the editor's preferences
// domain "trantime" (now, in seconds since 1904), "tranwind" and "trancard" (the current window and
// card numbers with `withplace`, else 0) and "tranfile", the project's alias: on this system the bytes
// of the file's path relative to its folder, that is its name. Nothing is written when the project's
// file cannot be referred to.
void setuptran(int16_t withplace);
// The editor's preferences domain is kEditorPrefsDomain (runtime/valuecore/utilRT_prefs.h).

// The largest free block of the address space (at most 2147483647) less a reserve of 120000 bytes
// with colour or 60000 without; negative when less than the reserve is free.
int32_t availmem();

// A test catches the end of the process with the quit catch of fatalRT_testkit.h: it runs in place of
// the end, and the quit returns.

// The window's name (the window object's name block) as the platform window's title.
std::string windowname(Handle windata);

// Draws the card a window has just arrived at (going to a card, opening or showing a window,
// reverting): through the queued visual effects when a script queued some, then plainly, whole; or,
// given `changed` (a local rectangle) and no effect, only that part of the card, for a change whose
// drawing differs from the last card's nowhere else.
void drawarrived(const WindRecord& record, const Rect* changed = nullptr);
