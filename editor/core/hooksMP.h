// The editor's hook records: every upcall by which a lower editor library (core, store) reaches a
// higher one (shell, browsers). They are fields of the editor's global record (`editorglobals.hooks` in
// namespace pellamy), grouped by the library that calls them. The editor's start-up table
// (editor/pellamy/startupMP.cpp) builds each record whole, once; nothing else writes them but tests,
// which restore what they change.
//
// Each library adds its slots here, in a record of its own below, and the row that fills them to the
// start-up table. A slot exists only while the start-up table fills it; a call whose service is not
// built yet calls its own fallback directly.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/Dialogs.h"

#include <cstdint>
#include <string>

namespace pellamy {

// ---- core: the memory wrappers ----
// Frees memory in the open projects' record caches for a request of `bytes`: 1 when half of the free
// memory then exceeds it, else 0 (the store's myPurgeMem).
using PurgeMemHook = int16_t (*)(int32_t bytes);

struct EditorMemoryHooks {
    PurgeMemHook purgemem = nullptr;
};

// ---- core: the messages and the fatal path ----
// Releases nothing: the fatal path's releases before the shell fills them.
inline int16_t releasenothing() {
    return 0;
}

struct CoreHooks {
    // Shows an alert (icon kDialogIcon… of platform/toolbox/Dialogs.h) with its text, explanation (may
    // be empty) and one or two buttons, the first the default: the item chosen, 1 or 2. Texts are short
    // strings in Mac Roman. The file checks' messages, the read-only question and the fatal alert.
    int16_t (*alert)(int16_t icon, const uint8_t* text, const uint8_t* explanation, int16_t buttons,
                     const uint8_t* button1, const uint8_t* button2) = nullptr;
    // Writes the zero-ended text (Mac Roman) to the system log through the first bridge bundle: 0, or
    // the binding's failure (the shell's Log).
    int16_t (*log)(const char* text) = nullptr;
    // Whether both bridge bundles, the 10.4 and the 10.5 build, are loaded: the fatal alert offers the
    // crash log only then.
    bool (*bothbundles)() = nullptr;
    // The crash log's call stack: a new handle the caller disposes of, with the text the second bridge
    // bundle's callstack answers (a frame a line, each ended by a return), an empty one when that
    // function is not bound; a null handle when the bundle could make none.
    Handle (*callstack)() = nullptr;
    // The crash log's projects: appends the reference text of each open project (the shared one first,
    // then the project browsers' in the window list's order), separated by returns.
    void (*crashprojects)(Handle text) = nullptr;
    // Whether the window is one of the editor's window list, with its project's full HFS path.
    bool (*crashwindowproject)(WindowRef window, std::string* path) = nullptr;
    // What a fatal error releases before the editor quits: abortglobs the preferences, the work file
    // and the shared project at once; dumpglobs (after a bridge exception) the editor's whole state.
    int16_t (*abortglobs)() = releasenothing;
    int16_t (*dumpglobs)() = releasenothing;
};

// ---- store: the questions and the progress window of the store ----
// A caution alert with its buttons (default first): the item pressed, 1 to 3 (0 when it could not be
// shown).
using CautionAlertHook = int16_t (*)(const ButtonDialog& alert);
// The progress window: opened for the steps lowest to highest with its title, stepped (1 when the user
// cancelled since the last step), closed.
using InitProgressHook = void (*)(int32_t lowest, int32_t highest, ConstStr255Param title);
using KickProgressHook = int16_t (*)(int32_t step);
using DumpProgressHook = void (*)();

// The password dialog: 1 (OK, with the typed text) or 2 (Cancel); the text is not shown as typed.
using AskPasswordHook = int16_t (*)(std::string* typed);
// Free bytes on the work file's volume; free memory (the largest block less the reserve).
using AvailHook = int32_t (*)();

// The live text-engine record the canvas keeps for the field at that index of a spot list (the text a
// layout window is editing), or 0. With no canvas there is none.
using LiveTextHook = uint32_t (*)(Handle spots, int16_t index);
inline uint32_t nolivetext(Handle, int16_t) {
    return 0;
}

struct EditorStoreHooks {

    CautionAlertHook cautionalert = nullptr;  // the shell's alert (alertMP_store.cpp)
    InitProgressHook initprogress = nullptr;  // the shell's progress window (progressMP.cpp)
    KickProgressHook kickprogress = nullptr;
    DumpProgressHook dumprogress = nullptr;
    AvailHook availwork = nullptr;          // the shell's
    AvailHook availmem = nullptr;           // the runtime's
    AskPasswordHook askpassword = nullptr;  // the shell's (alertMP_store.cpp)
    LiveTextHook livetext = nolivetext;     // the canvas's getwe
};

// A window kind's handler: the message, its parameter, the window; the handler's result.
using WindowHandler = int32_t (*)(int16_t message, intptr_t parameter, WindowRef window);

// The shell's window list: the handler of each window kind, in the kinds' order (editor/shell/windowsMP.h).
struct WindowHooks {
    WindowHandler runlist;    // project browser
    WindowHandler runcard;    // card and background browser
    WindowHandler runscript;  // script editor
    WindowHandler runedit;    // card layout editor
    WindowHandler runmenu;    // menu editor
};

// ---- browsers: the editors a card browser opens ----
struct ProjectContext;
// What the card browser hands the card layout editor to open a card (mode 0) or its background (1):
// the entry's packed size (twice it must be free), the records and ids of the card, its background and
// its window, the browser's window (the editor's reveal and cycle requests go back to it), and the
// card's row in global coordinates, where the window zooms from.
struct LayoutEditorRequest {
    int16_t mode = 0;
    int32_t packedsize = 0;
    int32_t cardrecord = 0, backrecord = 0, windrecord = 0;
    int32_t cardid = 0, backid = 0, windid = 0;
    WindowRef browser = 0;
    Rect zoomfrom{};
};
// The object kinds of an EditorObjectRequest (script owner kinds).
inline constexpr int16_t kObjectProject = 7, kObjectWindow = 8, kObjectMenu = 9, kObjectBackground = 10,
                         kObjectCard = 11, kObjectSpot = 12, kObjectMenuItem = 13;
// What a browser passes to open the script or the user properties of an object: its kind, record id,
// its window's record id, its id, its name and script handles (held by the caller) and the row it was
// opened from in global coordinates.
struct EditorObjectRequest {
    int16_t kind;
    int32_t record;      // the object's record id
    int32_t windrecord;  // its window's record id
    int32_t id;          // the object's id number
    Handle name, script;
    Rect zoomfrom;  // global coordinates
};
// The user-property editor: edits the list in place and answers whether it changed it.
using PropertyEditorHook = int16_t (*)(const EditorObjectRequest& request, Handle list);
struct BrowserHooks {
    // Opens the layout editor on the request for the project: 0 opened, else not opened.
    int16_t (*openlayout)(ProjectContext* project, const LayoutEditorRequest* request) = nullptr;
    // Opens the script editor on the object: 0 opened, else not opened.
    int16_t (*openscript)(ProjectContext* project, const EditorObjectRequest* request) = nullptr;
    // Edits a copy of the object's user-property list: non-zero when the user changed it.
    PropertyEditorHook editprops = nullptr;
    // Writes the texts of the fields and text graphics a layout window has open back into the spot
    // records of its card and background, keeping them open (a copy of the card then carries them).
    void (*putdowntexts)(WindowRef layout) = nullptr;
};

// ---- shell: the callback table's routines of the libraries above it ----
// Puts the routines of the libraries above the shell into their slots of the callback table
// (editor/shell/procsMP.h), after the shell's own; the table has kProcTableSlots entries.
using FillProcsHook = void (*)(void (**table)());
inline void nofillprocs(void (**)()) {}
struct ProcHooks {
    FillProcsHook above = nofillprocs;
};

// ---- shell: the private clipboards of the libraries above it ----
struct ClipboardHooks {
    // Empties the editor's private clipboards, whose records live in the work file: the layout
    // editor's undo copy and object clipboard, the project browser's, the card browser's and the menu
    // editor's, in that order.
    void (*killall)() = nullptr;
    // Reads the system clipboard into the editor's object clipboard (the layout editor's).
    void (*readdesk)() = nullptr;
};

// ---- shell: what its main loop does on every pass for the libraries above it ----
inline void closenopanel(WindowRef) {}
struct MainLoopHooks {
    // The layout window palette's tool tip kept, made or disposed of: 1 when one is shown.
    int16_t (*checktooltip)() = nullptr;
    // Closes the layout window's colour panel when the window is that panel (before a quit).
    void (*closepopup)(WindowRef window) = closenopanel;
};

// ---- browsers: the editors the project browser opens that other libraries build ----
// What opens the script editor or the user-property editor on an object: its kind (7 project, 8
// window, 9 menu, 12 object, 13 menu item), three ids whose meaning the kind gives, the object's name
// and script handles (none when not given) and the rectangle the window zooms from (global).
struct EditorTarget {
    int16_t kind = 0;
    int32_t firstid = 0, secondid = 0, thirdid = 0;
    Handle name{}, script{};
    Rect zoomfrom{};
};
struct BrowserEditorHooks {
    // The user-property editor, modal on the list in place; the target's name may change. Non-zero
    // when the user accepted (dlogprop).
    int16_t (*dlogprop)(Handle list, EditorTarget* target) = nullptr;
    // The window size dialog on a copy of a window record's 66-byte fixed part (its rectangle changed
    // in place on OK) with the window's style tile: 0 (windowinfosize).
    int16_t (*windowinfosize)(uint8_t* windfixed, int16_t tile) = nullptr;
    // The built-in resource editors on a resource's data as stored: 1 when they changed it.
    int16_t (*editicon)(Handle data) = nullptr;
    int16_t (*editcursor)(Handle data, int16_t id) = nullptr;
    int16_t (*editclut)(Handle data) = nullptr;
};

// What the project browser's window does through the browser operations built beside it: its Edit
// menu and new entries, opening an entry in its editor, scripts, user properties and info dialogs.
// Each row operation takes a row of the shown list (from 0) and answers 0 when it opened or went
// ahead, 1 when it did not (editor/browsers/projMP_window.h).
using BrowserRowHook = int16_t (*)(int32_t row);
struct ProjectBrowserHooks {
    void (*doedit)(int16_t item) = nullptr;  // an Edit menu item
    int16_t (*newind)() = nullptr;           // a new window at the insertion row: 1 made, 0 not
    BrowserRowHook openwind = nullptr;       // the window's card browser
    BrowserRowHook openmenu = nullptr;       // the menu's editor
    BrowserRowHook openxres = nullptr;       // the resource's editor
    BrowserRowHook lowxres = nullptr;        // the resource's info dialog
    BrowserRowHook lowind = nullptr;         // the window's info dialog
    BrowserRowHook lowmenu = nullptr;        // the menu's info dialog
    BrowserRowHook codewind = nullptr;       // the window's script
    BrowserRowHook codemenu = nullptr;       // the menu's script
    BrowserRowHook upropwind = nullptr;      // the window's user properties
    BrowserRowHook upropmenu = nullptr;      // the menu's user properties
    BrowserRowHook windowsize = nullptr;     // the window size dialog on the window's record
    void (*scriptfile)() = nullptr;          // the project's script
    void (*infofile)() = nullptr;            // the project's info dialog
    void (*upropfile)() = nullptr;           // the project's user properties (the head record's)
    // The menus list shown and the info dialog (script 0) or the script (1) of the menu with that
    // record id opened.
    void (*babymenu)(int32_t recordid, int16_t script) = nullptr;
};

// ---- shell: what its menus open in the browsers ----
// Where the card a layout window edits stands: none known.
inline int16_t noeditedcard(WindowRef, int32_t* windnumber, int32_t* cardnumber) {
    *windnumber = *cardnumber = 0;
    return 1;
}
struct EditorShellHooks {
    void (*dlogprefs)() = nullptr;  // the preferences dialog: the application menu's Preferences
    // The number of the window (in its project) and of the card (in that window), both from 1, of the
    // card the layout window edits, as its card browser lists them: 0 with both, else 1 with both 0.
    int16_t (*editedcard)(WindowRef layout, int32_t* windnumber, int32_t* cardnumber) = noeditedcard;
    // The Help menu's Syntax Lookup, in the script editor: the help for the word at the selection of
    // the script window given (doHelp in mode 1), and the help application's lookup of a term
    // (doSyntaxLookup); `tofront` brings the help forward. The lookup's result, 0 when there was none.
    int16_t (*scripthelp)(WindowRef script, bool tofront) = nullptr;
    int16_t (*syntaxlookup)(const std::string& term, bool tofront) = nullptr;
};

// ---- layout: the object rectangle dialog, which the layout window's size command runs on one object
// (the script and property editors it reaches through the browsers' hooks above) ----
struct LayoutEditorHooks {
    // The object rectangle dialog on a copy of the 98-byte object, its rectangle changed in place;
    // `notline` is set for anything but a line.
    void (*dlogrect)(uint8_t* spot, int16_t notline) = nullptr;
};

// ---- wescript: what the script window's margin marks beside a line's number ----
// Pellamy marks none; the authoring program marks the lines with a breakpoint.
inline bool nolinemark(WindowRef, int32_t) {
    return false;
}
struct ScriptWindowHooks {
    // Whether the margin marks line `line` (from 1) of the script window.
    bool (*linemarked)(WindowRef window, int32_t line) = nolinemark;
};

// ---- layout: the paint tools and the align command, built above it (editor/paint) ----
inline void nopictbuffers() {}
struct PaintHooks {
    // A click in the card with paint tool `tool` (2 to 14) at the card point, in the edited layer's
    // object list.
    void (*handlepaint)(Handle list, Point p, int16_t tool) = nullptr;
    // The cursor of paint tool `tool` at the card point.
    void (*paintcurs)(int16_t tool, Point p) = nullptr;
    // Commits and closes the open bitmap; nothing when none is open.
    void (*putdownbits)(Handle list) = nullptr;
    // The marching ants and the caret while a bitmap is open (`force` steps at once).
    void (*bmapidle)(int16_t force) = nullptr;
    // Another paint tool chosen: the paint selection and the lasso are put down and the typed text
    // committed; the bitmap stays open. Nothing when none is open.
    void (*dropselection)(Handle list) = nullptr;
    // A key while a bitmap is open: 0 when it was taken, else the key.
    int16_t (*bmapkey)(Handle list, int16_t key) = nullptr;
    // The Edit menu's item (kEditCut and the rest, peditMP_edit.h) on the open bitmap's selection.
    void (*paintedit)(Handle list, int16_t item) = nullptr;
    // Fat bits on, or off, at the centre of the open bitmap; nothing when none is open.
    void (*togglefats)(Handle list) = nullptr;
    // The Objects menu's Flip, Rotate and Invert on the open bitmap's paint selection (the directions
    // set in the editor state first); `list` is the open bitmap's object list.
    void (*flipaint)() = nullptr;
    void (*rotpaint)(Handle list) = nullptr;
    void (*invertbits)() = nullptr;
    // Empties the picture buffers (the decoded pictures of image graphics) when a layout window closes.
    void (*purgepictbuffer)() = nopictbuffers;
    // The align dialog over the selected objects of the list.
    void (*alignobj)(Handle list) = nullptr;
    // The colour table chooser over the edited layer's table; `list` is the layer's object list.
    void (*chooseclut)(Handle list) = nullptr;
    // The brush and pattern editors on the project's brush and pattern lists.
    void (*editbrush)() = nullptr;
    void (*editpat)() = nullptr;
    // A polygon entered or traced from a click at the card point: entry type 0 by clicks, 1 freehand,
    // 2 traced; `close` joins an entered one back to its first point. The polygon (PolyHandle), none when
    // nothing was made.
    Handle (*makepoly)(Point p, int16_t type, int16_t close) = nullptr;
    // The text attributes dialog over the layout state's text attributes: 1 confirmed (rewritten), 0
    // cancelled.
    int16_t (*editattrib)() = nullptr;
};

struct EditorHooks {
    CoreHooks core{};                   // core: the messages' and the fatal path's alert
    EditorMemoryHooks memory{};         // core: the memory wrappers
    EditorStoreHooks store{};           // store: its alert and progress window
    WindowHooks windows{};              // the shell: the window kinds' handlers
    BrowserHooks browsers{};            // the browsers: the layout, script and property editors
    ProjectBrowserHooks projbrowser{};  // browsers: the project browser's operations
    BrowserEditorHooks editors{};       // browsers: the editors the project browser opens
    EditorShellHooks shell{};           // shell: the dialogs its menus open in the browsers
    ProcHooks procs{};                  // the shell's callback table: the routines of the libraries above it
    ClipboardHooks clipboards{};        // the shell's main loop: the private clipboards above it
    MainLoopHooks loop{};               // the shell's main loop: the palette's tool tip
    LayoutEditorHooks layout{};         // layout: the object rectangle dialog
    ScriptWindowHooks scripts{};        // wescript: the margin's marks
    PaintHooks paint{};                 // layout: the paint tools and the align dialog above it
};

}  // namespace pellamy
