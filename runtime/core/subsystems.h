// The libraries' shared records: one record a library, the field of MainGlobals named after it
// (mainglobals.valuecore, mainglobals.interpreter, ...). Each record holds what its library shares with
// the others: the global properties and settings it owns, and the state other libraries read or write
// (the current send, the open field ...), under headings by topic. What a library keeps for itself
// between calls (values built on first use, caches, counters, the state of its passes) is in that
// library's own record instead, declared in its own header (librarystate.h). Every field is valid
// default-constructed (handles and pointers nil, counters 0, the settings at their defaults), so that
// the state is rebuilt after a reset of the record.
//
// The records a library's shared state needs whole (the drawing pass, the offscreen buffer, the paint
// state ...) are defined here too; the library's header includes this one and keeps its accessor.
#pragma once
#include "platform/events/Events.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "runtime/types/atom.h"
#include "runtime/types/atomids.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/types/varrecord.h"

#include <array>
#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

struct ProjectContext;
struct CGContext;  // CGContextRef
struct PixMap;

// ---- the fatal path (core) ----
struct CoreState {
    // ---- fatal errors ----
    int16_t fatalerror = 0;        // fatalErrorCode: the number of the last fatal error
    uint8_t infatal = 0;           // dofatal has been entered
    uint8_t incocoaexception = 0;  // doCocoaException has been entered
    uint8_t inwritelog = 0;        // the crash log is being written
    int16_t fatalalert = 0;        // showalert has put up the fatal alert
};

// ---- the bridge (cocoabridge) ----
struct CocoaBridgeState {
    // ---- numbers: the decimal-function table and the loaded bundles ----
    void* nsdtable = nullptr;           // the bridge's decimal-function table (cocoabridge)
    const void* bridgebundles[3] = {};  // the loaded 10.4, 10.5 and 10.6 bundles (CFBundleRef), or null
    int32_t bridgebusy = 0;             // busy counter: the first bundle renews its pool only while it is 0
    // 1 only while a scripting component compiles or runs a script (the Apple event handler reads them).
    int16_t osacompiling = 0;
    int16_t osaexecuting = 0;
};

// ---- the value layer (valuecore) ----
struct ValueCoreState {
    // ---- text mode (values and text utilities) ----
    int16_t twobyte = 0;          // the two-byte flag
    int16_t scriptcode = 0;       // the system script code
    uint32_t scriptencoding = 0;  // the script's text encoding (0 MacRoman)
    uint16_t itemdelimiter = 44;
    uint16_t worddelimiter = 32;
    uint16_t linedelimiter = 13;
    uint8_t allowlossy = 1;   // allowLossyConversion
    uint8_t lossychar = 192;  // lossyConversionChar

    // ---- chunk locating and finding (read right after each locating or find call) ----
    int32_t delcount = 0;  // delimiters after the located chunk (1 / -1 lines and items; words: count)
    int32_t addcount = 0;  // delimiters missing before a line or item beyond the text
    int32_t tempbeg = 0;   // the find command's found range: byte offset of a match
    int32_t tempend = 0;   //   and of the byte after it

    // ---- numbers: the number format and the result switches ----
    Handle numberformat{};  // numberFormat text
    Handle defaultnumberformat{};
    int16_t smartprecision = 1;
    uint8_t allowmathresults = 1;

    // ---- results and values ----
    Handle resulttext{};  // the text the function result answers
    // The handle probes look at their handle: switched by installsigcatchers while a caller walks user
    // properties, when validateUserProps allows it (probesRT.h).
    int16_t probeon = 0;
    Handle globalvars{};  // the global variable table
};

// ---- the record store (recordstore) ----
struct RecordStoreState {
    // ---- settings and projects ----
    Handle settings{};                   // resource 'STAT' 0
    int32_t objectcache = 254;           // record-cache limit, 10..254
    int32_t virstamp = 0;                // record-cache stamp counter
    ProjectContext* projects = nullptr;  // open-project list, newest first
    ProjectContext* sharedproject = nullptr;
    Handle sharedhead{};  // the shared project's head record (id 0), held while it is open
    int16_t openresourceforks = 0;
    int16_t windowrebuild = 0;
    int16_t modaldialog = 0;
};

// ---- the object references (objectrefs) ----
struct ObjectRefsState {
    // ---- object references: the decoded-picture cache and small services ----
    Handle pictcache{};           // the decoded-picture cache: a handle of 48-byte PictCacheEntry records
    int32_t pictcachelimit = 20;  // pictureCache, 1..20
    Handle decompilerpath{};      // the script decompiler's program path; nil: there is none
};

// ---- the interpreter (interpreter) ----
struct InterpreterState {
    // ---- message path, compiled-script cache, sends and handlers ----
    Handle emptyscript{};                // the empty script: no text, only the 24-byte trailer
    HierSlot emptyhier{};                // the empty slot (inithiers)
    HierSlot prehiers[6] = {};           // front scripts
    HierSlot posthiers[6] = {};          // back scripts
    HierSlot editprehiers[4] = {};       // the editor's front scripts
    HierSlot editposthiers[4] = {};      // the editor's back scripts
    Handle scriptcache{};                // the compiled-script cache: a handle of HierSlots
    int32_t scriptcachelimit = 31;       // scriptCache, 8..31
    uint8_t refreshinsertedscripts = 0;  // refreshInsertedScripts
    Handle targhand{};                   // work handle in which senders build owner texts
    HierSlot* hierpath = nullptr;        // the first slot of the current send's path
    int16_t senddepth = 0;
    Handle levels{};           // the level stack: a handle of LevelRecords
    int16_t leveldepth = -1;   // the innermost level, -1 when nothing runs
    int16_t repeatdepth = -1;  // the repeat queue's depth
    int16_t switchdepth = -1;  // the switch queue's depth

    uint8_t localdelimiters = 1;        // localDelimiters
    int32_t foregroundscripttime = 90;  // foregroundScriptTime, ticks between polls in front
    int32_t backgroundscripttime = 5;   // backgroundScriptTime, behind
    uintptr_t stackfloor = 0;           // the lowest stack address the interpreter may use (0 unset)
    uint8_t isfront = 1;                // the program is the front process
    uint8_t cursorstep = 0;             // raised by the animated cursor's timer: advance the cursor
    uint8_t receivingdrop = 0;          // a drop is being received
    int16_t dropverdict = 0;            // the verdict of the drop being received (accept, ignore, refuse)

    // ---- control structures and script errors ----
    int32_t erroroffset = -1;      // source offset of the first error posted this pass; -1 none
    Handle errorobject{};          // the owner text of the script the error was posted in
    uint8_t lockerrordialogs = 0;  // lockErrorDialogs
    uint8_t lockmessages = 0;      // lockMessages
    Point transitionloc{};         // transitionLoc: where windows zoom from; (0, 0) none

    // ---- comparison and variable names ----
    int16_t intlcompare = 0;          // intlCompare: order texts by the locale's collation
    int16_t strictvariablenames = 0;  // strictVariableNames: object words may not name variables

    // ---- the expression evaluator and destinations ----
    Handle operandstack{};   // 100 operand entries (operator id, value cell), allocated once
    int16_t exprdepth = -1;  // index of the last used operand entry; -1 when none
    int16_t barewords = 0;   // counts unknown words that stood for their own text
    // The atom of the last variable lookup that found nothing (compared only, never read): an operand
    // whose error 16 is its own lookup's is named in the message.
    const Atom* missedword = nullptr;
    uint8_t explicitvars = 0;    // explicitVars: a put never creates a variable
    uint8_t chunkcontainer = 0;  // destchunk is resolving the container of a chunk
};

// ---- the built-in commands (commands) ----
// ---- printing (runtime/commands/printRT.h) ----
// The printing state of the whole run: what the print commands, the print jobs held open and the
// printer properties share. Zero at start-up.
struct PrintState {
    int16_t dialogmode = 0;  // which dialogs the next job shows: bit 1 no dialog at all, bit 2 no page setup
    int16_t saveddialogmode = 0;  // dialogmode as the held-open job found it
    uint32_t options = 0;         // the current command's kPrint... option bits
    uint32_t jobstate = 0;        // 0 no job held open; else kPrintJobOpen and the job's destination bits
    std::string jobtext;          // the jobName text, or the PDF path of "to file" (one buffer, MacRoman)
    // The job held open: its print session (platform/print) and the file its pages go into.
    uint32_t jobsession = 0;
    std::string jobpath;
    int16_t jobspooled = 0;  // 1 when the job's file goes to the printer when it ends
    std::string jobtitle;    // the job's title for the printer (UTF-8)
    // The pages counted in the current job and its range.
    int32_t pagecount = 0, firstpage = 1, lastpage = 32000;
    // The job's settings: the printer chosen by name (empty the default), copies, orientation (1
    // portrait, 2 landscape), the page range (0, 0 all) and the paper in points (0 the printer's).
    std::string printer;
    int32_t copies = 1;
    int16_t orientation = 1;
    int32_t rangefirst = 0, rangelast = 0;
    int32_t paperwidth = 0, paperheight = 0;
    // The running print command's script context, kept while its pages are laid out so that the
    // printLabel's "[[expression]]" parts are evaluated in it (none outside the command).
    HierSlot* labelhier = nullptr;
    Atom* labelatom = nullptr;
    const uint8_t* labelcode = nullptr;
    Handle labelvars{};
};

struct CommandsState {
    Handle pushcards{};  // the stack of "push" and "pop"
    // ---- the display fade ----
    int16_t faded = 0;  // 1 while the displays are faded and captured

    // ---- the card history (lists of reference texts, newest first; recentRT.h) ----
    Handle recentcards{};  // the cards visited, the current card first
    Handle forthcards{};   // the cards left by "go back", for "go forth"

    // ---- the small general commands (generalRT.h) ----
    int32_t dblclicktime = 0;  // the doubleClickTime setting; 0 the system's own
    PrintState print;          // printing (runtime/commands/printRT.h)

    // ---- the clipboards (clipRT.h) ----
    // The object clipboard: a spot list of independent copies (nil or empty when it holds none), and the
    // colour table that travels with its spots (empty when none).
    Handle objectclip{};
    Handle clipclut{};
};

// ---- the built-in functions (functions) ----
struct FunctionsState {
    // ---- clicks, the cancel flag and the found texts ----
    Point clickloc{};             // the last click, in the current card window's coordinates
    uint32_t trackedcontrol = 0;  // the control being tracked now (a card scroll bar), 0 none
    Handle clickchunk{};          // the chunk, line and text clicked last in a field (the click handling)
    Handle clickline{};
    Handle clicktext{};
    uint8_t interrupted = 0;  // the user cancelled with the keyboard (cleared by the interrupt function)
    uint8_t traceison = 0;    // tracing is on
    uint16_t traceflags = 0;  // the trace state word; bit 0: the trace window is open
    int16_t speechcount = 0;  // texts queued or being spoken
    Handle foundchunk{};      // the find command's five found texts
    Handle foundfield{};
    Handle foundline{};
    Handle foundtext{};
    Handle foundwindow{};
};

// ---- the setters (setters) ----
// The setters share nothing: their state is their own (runtime/setters/settersown.h).
struct SettersState {};

// ---- the text engine (textengine) ----
struct TextEngineState {
    // The styled-paste switch: 0 while a paste must bring no formatting (the paste commands lower it
    // around such a paste), and the Unicode preference of the next paste (WESetPreferUTXTFlag).
    int16_t styledpaste = 1;
    int16_t preferutxt = 0;
    // The embedded-object handlers registered for every instance (weRT_objects.cpp), made on the first
    // registration with no instance.
    Handle objecthandlers{};
};

// ---- the rendering (rendering) ----
// The state of a drawing pass that the spot drawing routines share (drawpassRT.h).
struct DrawPass {
    // The Quartz statics of the pass.
    int16_t gWindowUsesQuartz = 0;
    int16_t gWindowHasShadows = 0;
    float gWindowBlur = 0;
    float gWindowShadowOffset[2] = {0, 0};  // width, height (the vertical part negated for Quartz)
    // The spot being drawn: its list and index (-1 when none).
    Handle drawlist{};
    int16_t drawindex = -1;
    int16_t groupflag = 0;       // the members of a group are being drawn
    int16_t capturing = 0;       // the capture flag
    Rect capturerect{};          // what a capture draws: spots outside it are skipped
    int16_t clipboardimage = 0;  // the clipboard-image flag
    RgnHandle passregion{};      // the port's visible region at the start of a card pass
    RgnHandle scratch{};         // the scratch region (the clip kept around a crutch recording)
    // The switches of the do-not-erase procedures (shadowRT.h): rectangles and regions drawn only
    // while on; a button's tracking clears them when it starts.
    int16_t donteraserects = 0, donteraseregions = 0;
};

// The objects being edited live (drawcardRT.h): each is skipped in its layer and drawn on top by
// `backspot`. None is edited while the index is negative.
struct LiveObject {
    Handle list = nilhandle;  // the spot list it belongs to
    int16_t index = -1;
    uint32_t text = 0;     // its text instance (a WEReference: fields and text graphics)
    WindowRef window = 0;  // the card window it is edited in
};
struct LiveObjects {
    LiveObject field;    // the field being edited
    LiveObject graphic;  // the text graphic being edited
    LiveObject bitmap;   // the bitmap being painted
    Handle fieldclut{};  // the colour table (CTabHandle) of the edited field's layer
};

// The shared offscreen buffer: the one offscreen world of the runtime and its nested pixel lock.
struct OffScreenBuffer {
    int16_t gScreenDepth;      // 1, 8, 16 or 32
    uint16_t gOffrow;          // the pixel map's row-bytes word, flag bits included
    int16_t gPixMapUseCount;   // nesting count of pixel locks, never below 0
    Rect gLimitBounds;         // the bounds in the buffer's own coordinates
    GWorldPtr gOffWorld;       // 0 when there is none
    PixMap* gTheLockedPixMap;  // the world's pixel map while locked
    uint8_t* gPixBaseAddr;     // the pixels while locked
    int16_t gLockedGWorld;     // 1 while locked
};

// One visual effect waiting for the next card change: its name text (owned by the queue), its speed
// (0 very fast to 6 very slow, or ticks), the image it goes through (0 black, 1 card, 2 gray, 3 inverse,
// 4 white) and a word that is 0.
struct EffectEntry {
    Handle name;
    int16_t speed;
    int16_t image;
    int16_t zero;
};
inline constexpr int16_t kMaxEffects = 10;

// The bitmap open for painting (at most one in the program) and its layers: every layer is a handle of
// 8-bit pixels over `sourcerect` (the spot's bounds in window coordinates), the mask 1-bit.
struct PaintState {
    int16_t paintspot = -1;  // index of the open bitmap spot in its list; -1 when none is open
    Handle paintlist{};      // the list holding it (the current window's cardspots or backspots)
    WindowRef paintwind = 0;
    ProjectContext* paintpath = nullptr;
    int32_t paintid = 0;  // the card or background record to mark changed
    Handle paintclut{};   // the colour table of the layer
    Handle sourcebits{};  // the spot's own pixel handle, painted in place
    Rect sourcerect{};
    int32_t sourcesize = 0;
    int16_t rowbytes = 0;  // of the 8-bit layers
    Handle selectbits{}, workbits{};
    Handle maskbits{};  // the 1-bit selection mask over sourcerect
    int16_t maskrowbytes = 0;
    Rect selectrect{};
    int16_t newselect = 0, selecting = 0, lassoing = 0, texting = 0, bitsdirty = 0, pastekind = 0;
    Point textpoint{};
    Handle textbits{};  // the text typed with the text tool
    int16_t textcount = 0;
    int16_t oldfont = 0, oldsize = 0, oldstyle = 0;  // the text settings of the last caret step
    int16_t patcount = 0;
    uint8_t lastglide[8] = {};  // the marching ants' pattern at the current phase
    uint32_t nextime = 0;
    Handle patterns{}, brushes{};  // the project's pattern and brush lists, set before each tool call
    // How the paint window shows the bitmap. `ownview` 0: it is a card window of the runtime's, drawn in
    // its card coordinates (clipup); 1: its program keeps its port in card coordinates while painting
    // (the layout editor's window), and the bitmap is drawn in the coordinates the port stands in.
    // `viewscale` 1 shows the bitmap in place; more shows it magnified that many times with its
    // top-left pixel at the card's origin (the layout editor's fat bits).
    int16_t ownview = 0, viewscale = 1;
    // The mouse the tools track while a test drives them: `count` samples, taken one per read; the
    // button counts as held until the last is taken. `count` 0: the platform's mouse.
    const Point* track = nullptr;
    int32_t trackcount = 0, tracknext = 0;
    uint16_t trackmodifiers = 0;
};

// The geometry of the list the list update or a list click set up last (listfieldRT.h): the view as
// frame, content and tracking area (grown by 15), the vertical bar's strip, and the view in rows.
struct ListGeometryState {
    uint32_t lh = 0;       // the list
    uint8_t selFlags = 0;  // its selection flags
    Rect frame{}, rContent{}, rTrack{}, rVBar{};
    int16_t contentHeight = 0, numWholeRows = 0, numVisibleRows = 0, totalRows = 0;
};

struct RenderingState {
    // ---- drawing: ports and colour tables (shell), the offscreen buffer and helpers (rendering) ----
    int16_t hascolor = 1;  // colour drawing is on
    Handle curclut{};      // the colour table card drawing resolves colour indexes against
    int16_t textfont = 3;  // the global text properties
    int16_t textsize = 12;
    int16_t textstyle = 0;
    int16_t remapcolor = 1;  // remapColor
    OffScreenBuffer offscreen{};
    int16_t requesteddepth = 0;  // the depth start-up and bufferMode asked for
    Handle palette256{};         // the program's palette: 256 ColorInfo entries
    int16_t allowpalettes = 1;   // allowPalettes
    int16_t paletteopacity = 0;  // paletteOpacity, a percentage
    int16_t showgroups = 0;      // showGroups
    // Raised while field text draws (the text engine's update, a field's drawing): myEraseRect then
    // erases plainly rather than with a metal window's texture.
    int16_t fieldtextdrawing = 0;
    // The visual effects queued for the next card change (at most kMaxEffects; a further one is
    // dropped), played by the card change.
    EffectEntry effects[kMaxEffects] = {};
    int16_t effectcount = 0;
    int16_t effectplayed = 0;  // entries of the queue already played
    // Raised when the control a click is tracking was rebuilt in place instead of disposed
    // (controlspotRT.h); the click's clean-up lowers it.
    int16_t trackedrebuilt = 0;
    PaintState paint{};

    // ---- the drawing passes, the objects edited live and the rendered-graphic cache ----
    // A card being exported or printed as a PDF: the flag (raised while its spot lists are drawn) and
    // the PDF context the spot drawing draws into as vectors (pdfspotRT.h).
    uint8_t pdfexporting = 0;
    CGContext* pdfcontext = nullptr;
    DrawPass pass{};
    LiveObjects live{};
    // The rendered-graphic cache (pdfcacheRT.h): a handle of PdqListEntry records, made empty at
    // start-up (or on first use) and kept for the life of the program.
    Handle pdqtable{};
    // ---- lists (listfieldRT.h): the geometry of the list the update or a click set up last, shared by
    // the update, the click engine and its tracking helpers ----
    ListGeometryState listgeometry{};
    // The spot and list a list field's drawing or click is busy with (0 otherwise).
    const uint8_t* listspot = nullptr;
    uint32_t listbusy = 0;
};

// ---- the shell (appshell) ----
struct AppShellState {
    // ---- windows and editing ----
    int16_t openfield = -1;        // spot index of the field open for editing, negative when none
    uint32_t openfieldtext = 0;    // that field's text-engine instance (0 none)
    int16_t openfieldchanged = 0;  // the flag that its text changed, cleared with it
    Handle openfieldlist{};        // the spot list (card's or background's) that holds the open field
    // The open field's session (mainRT_field.h): it is open for selection only (lockText), and the card
    // record and project of its window when it opened, marked changed when it closes changed. Its
    // window, its layer's colour table and its list are those of mainglobals.rendering.live.field.
    int16_t openfieldlocked = 0;
    int32_t openfieldcardid = 0;
    ProjectContext* openfieldpath = nullptr;
    // The field that paste, drop and service-paste code are inserting embedded objects into: set just
    // before the insertion and cleared after; "newFieldObject" goes to it while its list and window are
    // both set.
    Handle receivinglist{};
    int16_t receivingindex = -1;
    WindowRef receivingwindow = 0;
    // The field-object click messages: raised by one for each message an object's click sends (the
    // field click code clears it first and takes exactly 1 as a click a script kept), and the result
    // of the last such message.
    int16_t objectclicks = 0;
    int16_t objectresult = 0;
    int16_t selgraphic = -1;       // spot index of the selected graphic in its spot list, negative when none
    Handle selgraphiclist{};       // that spot list (98-byte SpotRecords)
    WindowRef selgraphicwind = 0;  // the window that shows it
    int16_t drawdirty = 0;         // drawing changed stored spot data (setdirtyflag)
    uint32_t curtext = 0;          // the current text-engine instance (0 none)
    Handle msgboxtext{};           // the message box's text
    // The message box's selection as the edit commands see it: set by selecting its text, the offsets
    // of its text (an end of -1 its end), and whether its line has the keyboard (1) since then.
    int32_t msgboxselstart = 0, msgboxselend = -1;
    int16_t msgboxactive = 0;
    int32_t updatesoff = 0;  // lockcount: nesting count of the screen-update lock (never below 0)
    Handle volumelist{};     // the mounted volumes (VolumeEntry records), nil until first asked for
    Handle searchfolders{};  // the folders searched for project files, most recent first (FolderRef)

    // ---- dialogs: the four parameter texts the alert routines substitute for ^0 .. ^3 ----
    uint8_t paramtext[4][256] = {};

    // ---- the shell: start-up, the main loop, the window table and the global properties ----
    // Fields listed by the shell's record that no other library's record already keeps under its own name.
    // The version markers of the record's release blocks: written once at start-up for externals.
    int16_t versionmarkers[27] = {};
    int16_t versionword = 0;  // 0x482
    int16_t menubarshown = 0;
    int16_t fromeditor = 0;
    int16_t menuSet = 0;
    int16_t startupstate = 0;
    int16_t appresfile = 0;
    int16_t menubarvisible = 0;
    int16_t windcount = 0;
    // While set, closing the last open window leaves the program running: who set it (the deletion of
    // that window, which still has its records to remove) quits when it is done.
    int16_t holdquit = 0;
    WindRecord currwind{};      // the copy of the current card window's record (mainRT_windows.h)
    uint32_t appsignature = 0;  // 'DAVa'
    int16_t mbarheight = 0;
    Rect screenlimits{};
    Rect growlimits{};
    int16_t inbackground = 0;  // another process is in front
    // While set, events of other programs are kept unanswered for later (the Apple event layer keeps
    // the last one); who sets it resumes that one when it clears it.
    int16_t aedefer = 0;
    // The callback procedure table the externals receive (its first slot), and the mask of the optional
    // record sub-blocks to drop (theyMustDie; nothing sets it).
    void (*const* carbonproctable)() = nullptr;
    uint32_t discardmask = 0;
    Handle windtable{};
    struct {
        int16_t what;
        int32_t message;
        uint32_t when;
        Point where;
        int16_t modifiers;
    } theevent{};
    uint16_t sysversion = 0;  // four BCD digits
    int16_t sysvol = 0, appvol = 0, defvol = 0;
    int32_t appdir = 0, defdir = 0;
    Handle palette2{};
    // The paint properties.
    int16_t grid = 0, brush = 0, penpat = 0, fillpat = 0, penfore = 0, penback = 0, showpen = 0, filled = 0,
            fillfore = 0, fillback = 0, multiple = 0, centered = 0, penwidth = 0, penheight = 0,
            polysides = 0, multispace = 0;
    int16_t powerKeys = 0, userLevel = 0, dragSpeed = 0, editMenus = 0, lockMenus = 0, textArrows = 0,
            lockRecent = 0, lockCursor = 0;
    int32_t idleTicks = 0;
    int16_t createPaint = 0, blindTyping = 0, editScripts = 0, allowInterrupts = 0, allowKeyInField = 0,
            allowFieldRedraw = 0;
    int16_t textheight = 0;
    Handle fileType{};
    Rect findrect{};
    WindowRef findwindow = 0;  // the card window the find frame is drawn in, 0 none
    // The card window with drawing left due (0: none): without a screen, a change of card, a put into
    // a field and an update taken while a handler runs leave the area they change due in that window,
    // and the next draw of the window, the next command that may read or draw over it, or a read of
    // its pixels draws it (drawleftdue, drawfordisplay, mainRT_edit.h).
    WindowRef drawdue = 0;
    int16_t isdblclick = 0, usercancel = 0, allowModal = 0, allowToolTips = 0, allowEmptyPaint = 0,
            allowDoubleClick = 0;
    int32_t serialControl = 0;
    int16_t msgtextinactive = 0;
    uint32_t msgwindow = 0;  // the message box window (0: none, headless)
    int16_t readbmap = -1, readgraph = -1, mousespot = -1;
    Handle mouselist{};
    uint32_t mousewind = 0;
    Handle objcursor{}, defcursor{};
    int32_t nextidle = 0;
    int32_t flipcount = 0;
    int16_t changestamp = 0;
    // The card-list change count: raised when cards, backgrounds or windows are added, renamed, sorted,
    // pasted or cleared; the find command compares it to know whether a search can go on.
    int16_t cardlistchanges = 0;
    uint32_t backDrop = 0;
    int16_t backdroptransparency = 0;  // 100 minus the backdrop window's opacity in percent
    uint8_t graypattern[8] = {};
    int16_t hasquicktime = 0, moviecount = 0;
    int16_t nofileplay = 0;  // set at start-up when sound files cannot be played
    Handle movietable{};
    int16_t movieIdle = 0, bufferMode = 0, multiEffect = 0;
    int32_t streamBuffer = 0, streamRate = 0;
    int16_t streamMode = 0;
    int16_t allowDragAndDrop = 0, allowMouseWithin = 0, allowMouseMessages = 0, modernLook = 0;
    int32_t curdrag = 0;
    int16_t hasDragMgr = 0, hasAppearanceMgr = 0, wysiwygFontMenu = 0;
    int32_t appleEventTimeout = 0;
    int16_t showFocusRects = 0, allowRecog = 0, hasQTVRMgr = 0, hasSpeechRecogMgr = 0, hasTextToSpeechMgr = 0;
    int16_t executorflag = 0;
    int16_t allowDragExport = 0, allowObjectCursors = 0, allowTextServices = 0, allowInlineInput = 0,
            allowListenModes = 0, dontLimitWindows = 0, allowFavorites = 0, hasTSM = 0, hasTSMTE = 0;
    int16_t savedfontforce = 0;
    int32_t bgSleepTime = 0, fgSleepTime = 0;
    int32_t pictCache = 0;
    int16_t dontHidePalettes = 0, resuming = 0;
    int32_t transtep = 0, trandelay = 0;
    int16_t scrollbarwidth = 0, listscrollbarwidth = 0;
    int16_t allowTransitions = 0;
    int16_t aepending = 0, singleWindowLayer = 0, activationredraw = 0, allowAutoFlavors = 0,
            pastePictureData = 0;
    int32_t progressTicks = 0;
    int16_t validateUserProps = 0, loopstarted = 0, hasContextualMenus = 0, contextclick = 0;
    // The standard folders: temporary items, desktop, user, documents, music, movies, pictures.
    struct {
        int16_t vol;
        int32_t dir;
    } folders[7] = {};
    int16_t tabSize = 0;
    int32_t dialingTime = 0, dialport = 0;  // dialport: the dial command's open serial port, 0 for none
    uint32_t dialclose = 0;                 // the port's closing time in ticks, 0 while none is open
    int16_t pictCompression = 1024, allowUnixCallbacks = 0, coalescePuts = 0;  // pictCompression: lossless
    // flushpending: drawing waits for the timed window flush (set by EconomyFlush, cleared by checkflush).
    int16_t fieldScrollStep = 0, cardScrollStep = 0, flushpending = 0, proportionalScrolling = 0,
            idleControls = 0;
    uint32_t lastclicktime = 0;
    int16_t quartzPicts = 0;
    int32_t translucentDragLimit = 0;
    int16_t translucentDragOpacity = 0;
    int32_t argc = 0;
    char** argv = nullptr;
    int16_t allowLaunchArgs = 0, needAsianEllipses = 0, on106 = 0, twoByteMode = 0;
    Handle workblock{};  // kept from start-up, not used by the player
    Handle picturebuffer{};
    Handle dragobject{};
    Handle speechqueue{};
    const char* prefsdomain = nullptr;
    // Platform references (0 none): the clipboard as last loaded and as last written, the generic
    // document icon, the text-services document, the Carbon event being handled (call reference,
    // event, user data) and the Apple event kept while aepending is set.
    uint32_t scrapref = 0, deskscrapref = 0, docicon = 0, tsmdocument = 0;
    uint32_t carbonevent[3] = {};
    uint32_t suspendedevent = 0;
    // The animated cursor a script set: its timer (which raises the interpreter's cursor step every
    // 500 ms while a card window is in front) and whether the timer is installed; the cursor and its
    // frame are the statement loop's (interpreterown.h).
    TMTask cursortimer{};
    int32_t timerinstalled = 0;
    int32_t ourpsn = 0;                // this process (its id)
    const char* appfile = nullptr;     // the application's own file (its path)
    const char* mainbundle = nullptr;  // the folder that holds the application
    int16_t twobytescriptcode = 0;     // the two-byte script code (0 when none is active)
    // Global properties kept for their getters and setters (the rest sit in their owners' records).
    int16_t allowDeleteCardMessages = 0, autoDimText = 0, showAllFonts = 0, userModify = 0;
    int16_t interpolation = 0;  // 0 default, 1 none, 2 low, 3 high
    int16_t textalign = -2;     // the global textAlign: -2 left, -1 right, 0 default, 1 center, 2 full
    Handle printlabel{};        // printLabel text, nil when none
    Handle ignoredkeys{};       // ignoredKeys: one character code a byte, nil when none
    // soundVolume: the left channel in the high half, the right in the low.
    uint32_t soundvolume = 0x01000100;
    Handle defaultfolder{};  // defaultFolder: the folder's path, nil when none
    Point transitionLoc{};   // transitionLoc: where the window transitions run; 0,0 until set
};

// ---- the field text extensions (fieldext) ----
struct FieldExtState {
    // Set by the shell's paste glue while the text engine pastes: no tab size is written then, so
    // pasted RTF never changes a field's tab size.
    int16_t pasting = 0;
    // Set by the drop receivers while dropped RTF is parsed into a field (parsingRTF, setParsingRTF).
    int16_t parsingrtf = 0;
    // 1 in the project editor, whose embedded objects are laid out rather than used: they take no
    // clicks, send no "newFieldObject", are never dimmed, are clipped to their text's view and their
    // own rectangle, draw link text with their text's own drawing routine, and refuse pictures
    // without data.
    int16_t editorobjects = 0;
};

// ---- the mouse tools (mousetools) ----
// The simulated mouse of the tools, the click record and the state of one click. Every tool action
// rewrites the simulated mouse; the click record is saved and restored by the dispatcher around each
// browse click, because a script run by the click may start another one.
struct MouseToolsState {
    // ---- the simulated mouse: 0 the real mouse, 1 a scripted click, 2 a scripted drag ----
    int16_t sender = 0;
    // ---- the click record and the click being tracked ----
    ObjectDescriptor trackread{};  // the spot whose click is being tracked
    int32_t clickobject = 0;       // the number of the field object clicked, 0 none
    int16_t polygonlatch = 0;      // a polygon tool started a polygon in this event
    // ---- listKey's type-ahead: the list typed into last (its live list), the bytes typed so far and the
    // tick count of the last key ----
    uint32_t typeaheadlist = 0;
    uint8_t typeahead[255] = {};
    int16_t typeaheadlength = 0;
    uint32_t typeaheadtick = 0;
};

// ---- the file system (filesystem) ----
// The picture sequence open for recording, which the record command (media) adds frames to: whether
// one is open, its resource file, the id its next frame takes (128 when opened) and the rectangle of
// the card window each frame shows. The rest of its state is its own (runtime/filesystem/filesystemown.h).
struct FileSystemState {
    int16_t picsopen = 0;
    int16_t picsrefnum = 0;
    int16_t picsframe = 0;
    Rect picrect{};
};

// ---- dialogs and menus (dialogmenus) ----
// One menu set: a handle of MenuLine records in menu-bar order, and how many are in use.
struct MenuSet {
    Handle lines;
    int16_t count;
};
struct DialogMenusState {
    // ---- the menu sets; the current one is appshell.menuSet ----
    MenuSet menusets[kMenuSetCount] = {};
    // ---- the Dock menu: its platform menu (0 none) and the copy of the line it shows ----
    uint32_t dockmenu = 0;
    MenuLine dockline{};
    // ---- the Font and Window menus of the bar (0 none) and the Font menu's state ----
    uint32_t fontmenu = 0;
    uint32_t windowsmenu = 0;
    // ---- the dialogs ----
    int16_t nocancel = 0;  // "without cancel": the next dialog has no cancel item; cleared after it
};

// ---- pictures (picturesio) ----
// Its state is all its own (runtime/picturesio/picturesioown.h).
struct PicturesIOState {};

// ---- the player (player) ----
struct PlayerState {
    // The terminal's interrupt key (SIGINT) waits to be seen by the abort check: set by the signal
    // handler, so a sig_atomic_t; cleared when the check acts on it and whenever no script runs.
    volatile std::sig_atomic_t interruptkey = 0;
};
