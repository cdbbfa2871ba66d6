// The editor's window list and window messages: every editor window is driven only through the
// handler of its kind, with the numbered messages of EditorWindowMessage. The shell keeps the list of
// the open editor windows (one DeskEntry each, in opening order, in editorglobals.shell), finds a
// window's handler through its entry (`runmain`), and drops messages for windows that are not listed.
// The handlers themselves belong to their windows' modules and reach the shell through the editor's
// window hooks. Main thread only.
#pragma once
#include "editor/core/mainglobalsMP.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>

namespace pellamy {

struct ProjectContext;

// The kinds of editor windows, each with its handler.
enum EditorWindowKind : int16_t {
    kProjectBrowser = 0,  // runlist
    kCardBrowser = 1,     // runcard
    kScriptEditor = 2,    // runscript
    kLayoutEditor = 3,    // runedit
    kMenuEditor = 4,      // runmenu
};
inline constexpr int16_t kEditorWindowKinds = 5;

// The messages every handler receives: the message, a parameter, the window.
enum EditorWindowMessage : int16_t {
    kMsgOpen = 0,         // make the window, its private data and its entry; the parameter says what
    kMsgClose = 1,        // close; the project browser's 1 keeps it and closes the project's others
    kMsgUpdate = 2,       // redraw, inside an update
    kMsgClick = 3,        // click in the content; the point in local coordinates
    kMsgResized = 4,      // resized or moved
    kMsgEditMenu = 5,     // Edit menu item
    kMsgMenu5 = 6,        // item of menu 5
    kMsgMenu6 = 7,        // item of menu 6
    kMsgMenu7 = 8,        // item of menu 7
    kMsgSave = 9,         // saving the project
    kMsgIdle = 10,        // idle: 0 from the main loop, 1 after a resize
    kMsgKey = 11,         // key typed: the event message
    kMsgActivate = 12,    // activate
    kMsgDeactivate = 13,  // deactivate
    kMsgCursor = 14,      // cursor: the mouse point in local coordinates
    kMsgMenuSetup = 15,   // set up the menus
    kMsgDeskClick = 16,   // click outside every window
    kMsgMenu101 = 17,     // item of menu 101
    kMsgPrint = 18,       // print
    kMsgOpenInfo = 19,    // card info by record id; project browser: the menu editor of a menu
    kMsgOpenScript = 20,  // script of a card by record id; project browser: of a menu
    kMsgBgInfo = 21,      // background info by record id
    kMsgBgScript = 22,    // background script by record id
    kMsgGoTo = 23,        // open window or card number n (from 1)
    kMsgNew = 24,         // a new window or card, opened
    kMsgCycleCards = 25,  // the layout editor's swipe; the card browser's step to a card
    kMsgCommandKey = 26,  // a command-shift key no menu took: the character
    kMsgTextAttrs = 27,   // script editor: text attributes changed
    kMsgReveal = 28,      // select the object a RevealRecord names
    kMsgRecolour = 32,    // script editor: colour the text again
};

// Message 28's record: which browser, the object to show and the window or menu that holds it.
struct RevealRecord {
    int16_t target;  // 1 card and background browser, 2 menu editor
    int32_t firstid;
    int32_t secondid;
};

// One open editor window. The private data belongs to the window's module; the project is not owned.
struct DeskEntry {
    int16_t kind = 0;  // an EditorWindowKind
    WindowRef window = 0;
    Handle privatedata{};
    ProjectContext* project = nullptr;
    int32_t own1 = 0;  // two values for the module's own use
    int32_t own2 = 0;
};

// The byte offsets in a window's private data of the fields haswind compares: the card browser's and
// the menu editor's window record id (both the fourth 32-bit field), the script editor's object kind,
// object id and second id (at its start), and the layout editor's window record id, card id and
// background id (LayoutEditorData, editor/layout/peditMP.h, which checks them).
inline constexpr int32_t kBrowserWindowIdOffset = 12;
// The size of a card browser's private data (CardBrowserRecord, editor/browsers/cardMP_window.h, which
// checks it).
inline constexpr int32_t kCardBrowserDataSize = 36;
inline constexpr int32_t kScriptKindOffset = 0, kScriptIdOffset = 2, kScriptSecondIdOffset = 6;
inline constexpr int32_t kLayoutWindowIdOffset = 12, kLayoutCardIdOffset = 24, kLayoutBackgroundIdOffset = 44;

// What the card browser hands the layout editor to open a card (message 0 of runedit, whose parameter
// points at it; the window argument is 0). The project rides in the request, where a window id
// cannot carry it.
struct LayoutOpenRequest {
    int16_t background = 0;  // non-zero: open with the background as the edited layer
    int32_t size = 0;        // packed size of the card and its background; twice it must be free
    int32_t cardid = 0;
    int32_t backid = 0;
    int32_t windrecord = 0;  // record id of the project window
    int32_t cardnumber = 0;
    int32_t backnumber = 0;
    int32_t windnumber = 0;
    WindowRef opener = 0;  // the card browser window, which receives the layout window's requests
    Rect zoomfrom{};       // the opened row, global coordinates
    ProjectContext* project = nullptr;
};

// Message 25 of the card browser: step the layout window to the first, previous, next or last card.
inline constexpr int16_t kCycleFirst = 16, kCyclePrevious = 17, kCycleNext = 18, kCycleLast = 19;
struct CardCycleRequest {
    int16_t cycle = 0;  // kCycleFirst to kCycleLast
    int32_t cardid = 0;
    WindowRef window = 0;  // the layout window
};

// Opens a card in a new layout window: 0 opened, 1 not (too little memory, an abort request).
int32_t openlayoutwindow(const LayoutOpenRequest* request);

// Calls the handler of the window's kind with the three arguments and answers its result; a null
// window, an empty list, a window not in the list or a kind above 4 does nothing and answers 0.
int32_t runmain(int16_t message, intptr_t parameter, WindowRef window);
// Appends a copy of the entry to the window list and counts it; 0, or -108 when the list cannot grow.
int16_t addwind(const DeskEntry* entry);
// 1 when the window's entry was found and removed (the entries behind it move up), 0 otherwise.
int16_t dumpwind(WindowRef window);
// 1 with a copy of the window's entry; 0 when the window or the output is null, the list is empty or
// the window is not in it.
int16_t getwind(WindowRef window, DeskEntry* entry);
// Writes the entry back over the listed entry of its window: 1, or 0 when it is not listed.
int16_t putwind(const DeskEntry* entry);
// The first listed window of the kind and project that matches the ids as its kind compares them
// (the project browser always; the browsers and the layout editor by window record id; the script
// editor by object id, and by object kind and second id when those are non-zero); 0 when none.
WindowRef haswind(int16_t kind, const ProjectContext* project, int32_t id, int32_t secondid,
                  int16_t objectkind);
// The entry at position `index` of the list (from 0), for walks over every window: 1 and the copy, or
// 0 past the end.
int16_t windat(int16_t index, DeskEntry* entry);
// Empties the list (the windows' own close handling has run): the start-up state.
void clearwindlist();
// The handler of a window kind whose module is not built: it makes no window, so message 0 answers 1
// (not opened) and every other message 0.
int32_t nowindowmodule(int16_t message, intptr_t parameter, WindowRef window);

}  // namespace pellamy
