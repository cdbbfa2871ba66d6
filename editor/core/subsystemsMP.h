// The editor libraries' shared records, one a library in the order of the editor's layers. Each record
// holds what several editor libraries read or write; a library adds its fields to its own record.
// What only one library reads and writes stays in that library's own files.
#pragma once
#include "editor/core/coreownMP.h"
#include "editor/core/layoutdataMP.h"
#include "platform/memory/Memory.h"
#include "platform/print/PrintSession.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/ToolboxEvents.h"

#include <array>
#include <cstdint>

namespace pellamy {

// The script codes of the two-byte interface (the system's script and text encoding numbers).
inline constexpr int16_t kScriptNone = 0, kScriptJapanese = 1, kScriptTradChinese = 2, kScriptKorean = 3,
                         kScriptSimpChinese = 25;

// editor/core: memory, text, paths, system checks and the other helpers every editor library uses.
struct EditorCoreState {
    // ---- memory ----
    // Bytes asked of the accounting wrappers since their last purge (memoryMP.h); the start-up sets it
    // to kAllocTotalAtStartup, so that the first counted request asks for a purge.
    uint32_t alloctotal = 0;
    // ---- text ----
    // The two-byte interface: set from the locale at start-up, the interface flag and the script code
    // followed by a change of locale. A two-byte interface is in use when twobyteinterface is set and
    // scriptcode16 is not kScriptNone; the 32-bit copy is the encoding conversions take, always the
    // same value as the 16-bit one.
    int16_t twobytescript = 0, twobytemenus = 0;
    int32_t scriptcode = kScriptNone;
    int16_t twobyteinterface = 0;
    int16_t scriptcode16 = kScriptNone;
    // The "Script Font" and "Script Text Size" preferences, which new scripts' trailers carry.
    int16_t scriptfont = 0, scripttextsize = 0;
    // The text that "^0" of a message stands for (messagesMP.h).
    uint8_t messageparam[256] = {0};
    // While set, Escape and Command-period do not act as an alert's cancel button.
    int16_t nocancelkey = 0;
    // ---- files ----
    // Set only while start-up opens the shared project: it opens read-only without a question where
    // the volume takes no exclusive locks.
    int16_t openingshared = 0;
    // The last file error the file helpers met.
    int16_t lastsyserr = 0;
    // What only the core's helpers read and write (coreownMP.h).
    EditorCoreOwn own{};
};

// editor/store: the record store, the record cache and the work file.
struct ProjectContext;
inline constexpr int32_t kMaxOpenProjects = 64;
struct EditorStoreState {
    // The work file: the private store of changed and copied records, made at start-up.
    ProjectContext* workfile = nullptr;
    // The projects whose caches are open (openvir to closevir), which the purge walks.
    ProjectContext* openprojects[kMaxOpenProjects] = {};
    int32_t openprojectcount = 0;
    // Bulk-add mode, set by the card browser's and the project browser's pastes for their length (each
    // sets bulkindex to 0 first): addvir counts the new entries from bulkindex on, bulknew of them found
    // before it, and predicts ids from the deleted-id count taken at the run's first addition.
    int16_t bulkcards = 0, bulkproject = 0;
    int32_t bulkindex = 0, bulknew = 0, bulkdelcount = 0;
    // The direction of the next bitmap flip (flipbits), set by the card layout editor's flip commands:
    // non-zero left-right, zero top-bottom.
    int16_t flipdirection = 0;
};

// The slots of the editor's callback table (editor/shell/procsMP.h).
inline constexpr int16_t kProcTableSlots = 148;

// The editor's preferences as start-up reads them (editor/shell/prefsMP.h); the preferences dialog
// changes them and writes them back. The script font and size are the core's (EditorCoreState).
struct EditorPrefs {
    int32_t cardfont = 3;
    int32_t defaultclut = 0;
    int16_t cardtextsize = 12;
    int16_t autogenerate = 1;
    int16_t autoconvert = 0;
    int16_t autonew = 0;
    int16_t cardwidth = 420;
    int16_t cardheight = 280;
    int16_t cardview = 0;
    int16_t cardtool = 0;
    int16_t autocompact = 0;
    int16_t helpinbackground = 1;
    int16_t inactiveopacity = 100;
    int16_t maxrecentfiles = 10;
    int16_t sortrecentby = 1;
    int16_t usezoomrects = 1;
    Handle globalscriptfont{};  // the font's name, without a length byte
    int16_t globalscriptsize = 9;
    int16_t globalscripttab = 2;
    int16_t useglobalscriptfont = 0;
    int32_t picturecompression = 1024;
};

struct ProjectContext;  // editor/store/starMP.h

// A folder: its volume and folder id (platform/files/Files.h); both 0 when it is not known.
struct EditorFolder {
    int16_t vrefnum = 0;
    int32_t dirid = 0;
};

// editor/shell: start-up, the main loop and window list, menus, dialogs and project files.
struct EditorShellState {
    EditorFolder workfolder{};       // the work file's folder
    EditorFolder defaultfolder{};    // the file dialogs' and reports' default folder: the desktop
    EditorFolder documentsfolder{};  // the user's documents folder
    EditorFolder picturesfolder{};   // the user's pictures folder
    EditorFolder prefsfolder{};      // the editor's folder of preference files
    int16_t opencount = 0;           // the number of open projects
    WindowRef splash = 0;            // the splash window while it is up
    uint32_t stoptimer = 0;          // the tick before which the splash window stays up
    int16_t quitflag = 0;            // the main loop ends when it is non-zero
    int16_t doubleclick = 0;         // the double-click note, cleared at every pass of the main loop
    Handle windlist{};               // the DeskEntry records of the open editor windows, in opening order
    int16_t windcount = 0;           // the number of entries in windlist
    int16_t lastfrontkind = 0;       // the front window's kind as the main loop last remembered it
    EventRecord event{};             // the event being handled
    uint32_t scrapcount = 0;         // the system clipboard's reference as last read
    Rect dragbounds{};               // window drag limits: the largest screen inset by 4
    Rect growlimits{};               // minimum size in top-left, maximum in bottom-right
    int16_t screenlock = 0;          // screen updates are off while above 0
    int16_t updatesoff = 0;          // the non-nested switch of disableupdates and enableupdates
    RgnHandle economyregion{};       // the editor-wide dirty region of EconomyFlush
    int16_t flushpending = 0;        // a window's port waits for a flush
    // The shared project (inithome to dumphome): its record cache and store, its folder, and its
    // resource file, open for the editor's life.
    ProjectContext* sharedproject = nullptr;
    EditorFolder sharedfolder{};
    int16_t sharedresfile = 0;
    int16_t sharedshown = 0;     // a project browser shows the shared project
    WindowRef activewindow = 0;  // the listed window last sent activate (0 none)
    WindowRef barwindow = 0;     // the desktop's window of the menus while no editor window is open
    // The progress window (progressMP.h): the window (0 when none is open), its Cancel button (a
    // ControlRef), its announced range and its count format.
    WindowRef progwind = 0;
    uint32_t progcancel = 0;
    int32_t proglow = 0, proghigh = 0;
    char progstring[256] = {};
    // The drag into a card window while it goes (initdragvars to disposedragvars): the drag, its
    // target window, the hilite region and the bits saved under it.
    uint32_t dragref = 0;
    WindowRef dragwindow = 0;
    RgnHandle draghilite{};
    Handle dragbits{};
    // The command key the 'rotw' and 'rotb' items had, remembered once (MakeAppleLeaveCmdTildeAlone).
    int16_t tildekey = -1;
    int16_t dragtracking = 0;  // 1 while a drag is tracked over an editor window
    // The Apple-script busy flags: set while the editor compiles, respectively runs, an OSA script.
    int16_t scriptcompiling = 0, scriptrunning = 0;
    int16_t cocoastarted = 0;   // InitializeCocoa succeeded
    Handle bridgetable{};       // the bridge table's block (editor/shell/bridgeMP.h)
    void** cp = nullptr;        // the bridge table, once the binding has run
    int16_t bridgefailure = 0;  // the binding's recorded failure, 0 while none
    // The direction of the next quarter turn (drawMP.h), set by the layout editor's rotate commands:
    // non-zero turns counter-clockwise on the screen (Rotate Left), zero clockwise (Rotate Right).
    int16_t rotatedirection = 0;
    // The Apple events (aeventsMP.h): set while a start-up question is up, when the open events are
    // kept aside; the class and id of the event being handled.
    int16_t aehold = 0;
    uint32_t currentclass = 0, currentid = 0;
    // The File menu (fileMP.h): the untitled projects made since start-up; set while a relaunch is
    // under way (quitting then waits two ticks).
    int16_t untitledcount = 0;
    int16_t relaunching = 0;
    // The list reports being printed (printMP.h): the print job and its page format, and the report's
    // page rectangle, line height, lines a page, title, line and page counters and indent unit.
    uint32_t printsession = 0;
    PMPageFormatRecord printformat{};
    int16_t hasprintformat = 0;
    int16_t printcopies = 0;
    Rect printpage{};
    int16_t printlineheight = 0, printlinesperpage = 0, printline = 0, printpageno = 0, printemwidth = 0;
    uint8_t printheader[256] = {};
    uint32_t printsavedport = 0;
    EditorPrefs prefs{};
    std::array<void (*)(), kProcTableSlots> proctable{};  // the callback table
    // The menus (editor/shell/menusMP.h): the Window menu's window of each item (32 bits an item, 0
    // for a separator), the help items copied into the Help menu, and a digest of the bar as it was
    // last shown, so that it is drawn again only when it changed.
    Handle wmenhand{};
    uint32_t helpitems = 0;
    Handle proxywindows{};  // the path submenu's windows (editor/shell/proxyMP.h), in menu order
    uint64_t menubardrawn = 0;
    // Recent files (editor/shell/recentMP.h): the folder of their alias files and the list in menu
    // order (RecentItem records).
    EditorFolder recentfolder{};
    Handle recentlist{};
    // One import into a project (editor/shell/convMP.h, importMP.h): the three masks of resource
    // types, the resources stored so far and the next free object id, the project being built and the
    // resource files (home, source).
    uint16_t importmask = 0, importfilemask = 0, importsharedmask = 0;
    int32_t importentries = 0, importnextid = 0;
    ProjectContext* importproject = nullptr;
    int16_t importhomefile = 0, importsourcefile = 0;
    // A batch of icon, bundle or sound files (editor/shell/importMP_files.h): the next resource id, and
    // the new project's chosen name and folder.
    int32_t batchid = 0;
    uint8_t batchname[256] = {0};
    int16_t batchvol = 0;
    int32_t batchdir = 0;
};

// editor/browsers: the working copies of the browser windows (each window module loads its window's
// copy before it handles a message and stores it back after) and the card clipboard.
// The project browser's lists, each the record id of its directory record.
enum BrowserListKind : int16_t { kListWindows = 1, kListMenus = 2, kListResources = 3 };
// A project browser's data; the window's module keeps one copy in editorglobals.browsers.four (with the
// project and window of its DeskEntry) and the window's private data handle another.
struct ProjectBrowserData {
    ProjectContext* project = nullptr;
    WindowRef window = 0;
    int16_t listmode = 0;    // the BrowserListKind shown
    int32_t toprow = 0;      // the first visible row
    int32_t visrows = 0;     // rows toprow to toprow + visrows are shown
    int32_t insertrow = 0;   // where new entries go, 0 to the entry count
    Handle curlib{};         // the held LibRecord of the list mode
    Handle header{};         // the held header record (record 0)
    Handle selflags{};       // one byte an entry of the directory, non-zero selected
    uint32_t scrollbar = 0;  // the vertical scroll bar (a ControlRef)
};
struct CardBrowserData {
    ProjectContext* project = nullptr;
    WindowRef window = 0;
    int32_t windrecord = 0;  // the record id of the listed window
    Handle wind{};           // its held WindObject
    int32_t toprow = 0, visrows = 0, insertrow = 0;
    Handle selflags{};  // one byte a card, non-zero selected
    // The listed window's place in the project (from 1) and its id, and the list's scroll bar.
    int32_t windnumber = 0, windid = 0;
    uint32_t scrollbar = 0;
};
// The card clipboard: packed copies of cards and their backgrounds in the work file. The entries are
// those of the source window, but for their card and background record ids, which name the copies.
struct CardClipboard {
    int32_t sourcewind = 0;        // the record id of the window copied from
    int16_t sourcevol = 0;         // the volume of the project copied from
    uint8_t sourcename[256] = {};  // and its name
    int32_t count = 0;
    Handle entries{};  // count CardListEntry items, in the source's order
};
// The menu editor's window data (kept in the handle of its window's entry; the working copy is the
// one in EditorBrowsersState). The menu record id is the fourth 32-bit field, where haswind looks.
struct MenuEditorData {
    int32_t toprow = 0;      // the first shown row, always the scroll bar's value
    int32_t lastrow = 0;     // rows 0 to lastrow are drawn, the last possibly cut
    int32_t insertrow = 0;   // where new and pasted items go, 0 to the item count
    int32_t menurecord = 0;  // the menu's record id
    int32_t menunumber = 0;  // its row in the project browser's menus list, from 1
    int32_t menuid = 0;      // the menu's id as the user sees it
    WindowRef browser = 0;   // the project browser that opened the editor
    Handle menu{};           // the held MenuObject
    Handle items{};          // its item list (MenuItemEntry records)
    Handle selflags{};       // one byte an item, 1 selected
    uint32_t scrollbar = 0;  // the list's vertical scroll bar (a ControlRef)
};
// The browser clipboard: whole windows, menus or resources a project browser copied, shared by every
// project browser. Each entry is the BookEntry of a copied object but for its record id, which names
// the copy's top record in the work file (a window's copy names its copied pages, cards and
// backgrounds there).
struct BrowserClipboard {
    int16_t kind = 0;  // the list mode the entries were copied from
    int32_t count = 0;
    Handle entries{};  // count BookEntry items, in list order
};
struct EditorBrowsersState {
    // The menu editor: the working copy of the window whose message is being handled, with that
    // window, its project and its data handle; the item clipboard (count MenuItemEntry copies, each
    // owning its handles); the find dialog's last search kind and text.
    MenuEditorData menu{};
    WindowRef menuwindow = 0;
    ProjectContext* menuproject = nullptr;
    Handle menuhandle{};
    int16_t itemclipcount = 0;
    Handle itemclip{};
    int32_t menufindradio = 0;
    uint8_t menusearchstring[256] = {};
    // The menu editor's last click in its list, which a second click soon after on the same row makes
    // a double click: the row (-1 none, -2 the header), the tick and the point.
    int32_t menulastrow = -1;
    uint32_t menulasttick = 0;
    Point menulastclick{};
    ProjectBrowserData four{};
    CardBrowserData card{};
    CardClipboard cardclip{};
    BrowserClipboard fourclip{};
    // What the last whole-object copy needed: the largest record, work-file bytes and record ids.
    int32_t fourmaxram = 0, fourtotal = 0, fouraddir = 0;
    // What the last card copy needed: work-file bytes, record ids and the largest packed size.
    int32_t total = 0, addir = 0, maxram = 0;
    // The find card dialog's last search: its kind and scope (radio items) and its text.
    int32_t findradio = 3, whereradio = 8;
    uint8_t searchstring[256] = {};
    // The project browser's two find dialogs' last searches (every browser window shares them): the
    // radio item (3 when never set) and the text, of the windows and menus lists and of the resources.
    int16_t projfindradio = 3, findradioxres = 3;
    uint8_t projsearchstring[256] = {}, searchstringxres[256] = {};
    // The project browsers' last click, for double clicks: its window, row (-1 the header, -2 the list
    // buttons) and tick.
    WindowRef lastclickwindow = 0;
    int32_t lastclickrow = 0;
    uint32_t lastclicktime = 0;
    // The window info dialog's style picker (editor/browsers/tilesMP.h): the chosen tile, the box of
    // the tiles and each tile's hit rectangle as last drawn.
    int16_t thetile = 0;
    Rect pictbox{};
    Rect tilehits[11] = {};
    // The plug-in resource editors loaded this run (PluginEditorRecord items, projMP_open.h), and the
    // flag raised while one runs, which keeps the project browser's wheel handler still.
    Handle pluginlist{};
    int16_t pluginbusy = 0;
    // Set by the sound channel's callback when a previewed sound has played (callproc).
    int16_t sounddone = 0;
    // The window size dialog's monitor as last chosen (winfoMP_size.h); -1 before the first use.
    int16_t lastwidth = -1, lastheight = -1;
};

// editor/canvas: the card layout editor's drawing. The objects open for editing in the layout window
// (the field and the text graphic with their live text-engine records, the paint layer), each by its
// object array and index (-1 none); the printing and picture-capture flags; the depth of nested
// drawing calls that share one runtime window record; the records made for fields and text graphics.
struct OpenObject {
    Handle spots{};
    int16_t index = -1;
    uint32_t record = 0;  // WEReference
};
struct EditorCanvasState {
    OpenObject openfield{}, opengraph{}, openbmap{};
    int16_t printing = 0, capturing = 0;
    int16_t nesting = 0;
    int32_t recordsmade = 0;
    // The picture compression probe's results: the codec type and spatial quality of the last compressed
    // image the probed picture holds (0 and -1 for none; pictinfoMP.h).
    OSType gCodec = 0;
    int16_t gCompressionQuality = -1;
};

// editor/paint: what the open bitmap keeps beside the runtime's painting state
// (::mainglobals.rendering.paint), the magnified view's flag, the align dialog's remembered rules and
// the cell a resource editor's drag painted last and the colour table editor's clipboard.
struct EditorPaintState {
    int16_t sourcelock = 0;  // the open bitmap is kept when left blank (flags bit 12)
    int16_t fatbits = 0;     // the magnified view is on
    Point toolpointer{};     // the pointer a paint tool was last given (card coordinates)
    int16_t toolmoved = 0;   // that pointer was a new one: the tool has drawn since it was shown
    Point stampshift{};  // added to the pointer the brush and spray follow (their shape centred in fat bits)
    int16_t alignhor = 0, alignver = 0, alignuniform = 0;
    Rect bitrect{};             // empty between drags
    Handle colourclip{};        // the colour table editor's clipboard: 6-byte RGB triples, host order
    Handle pictbuffers{};       // the picture buffers: 44-byte entries (picturebuffersMP.h)
    int32_t pictbufferuse = 0;  // their use counter, incremented before each use
};

// editor/wescript: the script editor windows. Every script window keeps its own copy of the working
// fields in its private data (ScriptWindowData); the handler loads the addressed window's copy here on
// every message and stores it back before it returns.
// The unpacked settings of a script's 24-byte tail.
struct ScriptSettings {
    int16_t first = 13;             // the first tail word, carried through
    int16_t font = 0;               // font family
    int16_t size = 12;              // font size
    int16_t indentsize = 2;         // spaces a level, 0 to 8
    int32_t selstart = 0;           // insertion offset
    int32_t scroll = 0;             // vertical scroll position
    Rect window{60, 20, 322, 532};  // global window rectangle
};
// A script window's private data: who owns the script, the tail as last packed, the script handle (the
// owner's), the five insertion popups' rectangles, the text instance, the scroll bars and the tick of
// the last edit not yet re-coloured, and the calls that reach the owner's record.
// The first three fields are laid out as the window list compares them (kScriptKindOffset …, editor/
// shell/windowsMP.h): packed to two bytes.
struct ScriptHolder;  // editor/wescript/wescriptMP.h
#pragma pack(push, 2)
struct ScriptWindowData {
    int16_t ownerkind = 0;
    int32_t holderid = 0;
    int32_t secondkey = 0;
    uint8_t tail[24] = {};
    Handle script{};
    Rect popups[5] = {};
    uint32_t we = 0;              // WEReference
    uint32_t vbar = 0, hbar = 0;  // ControlRef
    uint32_t changetime = 0;
    const ScriptHolder* holder = nullptr;
};
#pragma pack(pop)
inline constexpr int16_t kScriptColours = 19;
struct EditorScriptState {
    ScriptWindowData templang{};        // the copy of the window being handled
    ScriptSettings longcode{};          // its unpacked settings
    WindowRef window = 0;               // the window being handled (tempdesk's window)
    ProjectContext* project = nullptr;  // and its project
    int16_t prefsread = 0;              // the preferences below were read at the first open
    int16_t usesyntaxcolor = 0, showlinenumbers = 0, blockcursor = 0;
    int16_t doindent = 1;  // auto-indentation, one switch for all script windows
    RGBColor colors[kScriptColours] = {};
    // Find and replace: shared by every script window for the process.
    uint8_t searchstring[256] = {};
    uint8_t replacestring[256] = {};
    int16_t noautowrap = 0, inreplaceall = 0;
    // Set, the next fixtop replaces the vertical (horizontal) scroll bar by a fresh control.
    int16_t flushvcontrol = 0, flushhcontrol = 0;
};

// The user-property window (editor/uprop/upropMP.h): one window at a time, its state kept until the
// editor quits. A scroll bar of the text pane is its range, value and view size with its rectangle.
struct UpropBar {
    int32_t min = 0, max = 0, value = 0, viewsize = 0;
    Rect rect{};
    int16_t hidden = 0;
};
struct EditorUpropState {
    Handle globprops{};     // the working copy of the list; none once the last property went
    Handle rows{};          // the list's rows: each the 32-bit index of its entry in globprops
    int32_t selrow = -1;    // the list's selected row, -1 none
    int32_t toprow = 0;     // the list's first row shown
    uint32_t propedit = 0;  // the text pane's engine instance
    int32_t lasthitid = -1;
    int16_t open = 0;
    Rect upropwdrect{}, lastrect{}, userstate{};
    int32_t viewtop = 0, viewleft = 0, viewbottom = 0, viewright = 0;  // viewrect (32-bit)
    int32_t desttop = 0, destleft = 0, destbottom = 0, destright = 0;  // destrect (32-bit)
    Rect listrect{}, listview{}, datarect{}, cornerect{}, bounds{};
    UpropBar vcontrol{}, hcontrol{};
    int16_t wraptext = 0, propCharWidth = 7, inliveresize = 0, shiftkeypressed = 0;
    int16_t deleteenabled = 0;
    int16_t helpopen = 0;  // the window's Help menu is pulled down
    // The property being edited: a script, and in which language; the comment character.
    int16_t gEditingScript = 0, gEditingAppleScript = 0, gEditingJavaScript = 0;
    uint8_t gScriptComponentName[256] = {};
    uint8_t gCommentChar = '-';
    // The text tools: the search and replacement texts, wrap-around, the last shell command.
    uint8_t searchstring[256] = {}, replacestring[256] = {}, with[256] = {};
    int16_t wrapsearch = 0, inreplaceall = 0;
    // The script components: entry 0 "AppleScript", 1 any other; the one in use; an error reported.
    uint32_t components[2] = {0, 0};
    uint32_t gScriptComponent = 0;
    int16_t fatalError = 0;
};

// editor/canvas's native controls (appearMP.h): whether an empty image well of the platform was probed
// and draws a white interior, and the entries of the combo box and search field handlers.
struct EditorAppearState {
    int16_t probedone = 0, probewhite = 0;
    int32_t handlerentries = 0;
};

}  // namespace pellamy
