// The runtime's start-up (see mainRT_start.h).
#include "runtime/player/mainRT_start.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/utilRT_prefs.h"
#include "runtime/osservices/carbonprocsRT.h"
#include "runtime/osservices/sys7RT.h"
#include "runtime/osservices/sysinfoRT.h"
#include "runtime/addressbook/pickerRT.h"
#include "runtime/externalhost/xcallbackRT.h"
#include "runtime/externalhost/xrtnRT.h"

#include "runtime/commands/generalRT.h"

#include "runtime/dialogmenus/menuRT.h"

#include "platform/cf/CFBundle.h"
#include "platform/loader/Consent.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/resources/Resources.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/fatalRT.h"
#include "runtime/player/mainRT_abort.h"
#include "runtime/player/mainRT_crashlog.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/player/mainRT_terminal.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/seams/ClipboardSeam.h"
#include "runtime/mousetools/dragstateRT.h"
#include "runtime/player/startupRT.h"
#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/cocoabridge/cocoabridgeown.h"
#include "runtime/filesystem/filetypesRT.h"
#include "runtime/filesystem/furlRT.h"
#include "runtime/functions/lcacheRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/interpreter/tokenRT.h"
#include "runtime/player/playerown.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/offscreenRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/intlRT_numbers.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint16_t kOldestSystem = 0x103F;  // older than 10.4 at or below this
constexpr uint32_t kSignature = FourCC("DAVa");
constexpr int16_t kVersionWord = 0x482;
constexpr int16_t kVersionMarkers[27] = {10, 15,  16,  17, 25,  30,  35,  36, 361, 362, 363, 40,  41, 45,
                                         45, 451, 452, 46, 462, 463, 464, 47, 471, 473, 48,  481, 482};
constexpr int16_t kSettingsTextFont = 6, kSettingsTracerSize = 15, kSettingsLimitWindows = 12,
                  kSettingsResourceForks = 13;
constexpr int16_t kNoOffscreenItem = 2, kOldSystemItem = 1;
constexpr int16_t kHeadlessMenuBarHeight = 0;  // no menu bar without a screen
// The rows of the start-up table that start-up makes before the rest: the stack floor with the stack
// step, and the fatal path's services before the bridge bundles (any step after may end in it).
constexpr const char* kEarlyInstalls[] = {"initstackfloor", "installfatalservices"};

// The table's row of that name (every program's table has the rows start-up makes itself).
const StartupInstall& rowof(std::span<const StartupInstall> table, std::string_view name) {
    for (const StartupInstall& row : table)
        if (name == row.name) return row;
    return *findstartupinstall(name);
}

void sizedhandle(Handle* h, Size initial) {
    *h = NewHandle(initial);
    if (*h) SetHandleSize(*h, 0);
}

void showmessage(int16_t item) {
    Str255 text;
    GetIndString(text, kMessageList, item);
    std::fprintf(stderr, "%.*s\n", int(text[0]), reinterpret_cast<const char*>(text + 1));
}

}  // namespace

const int16_t kSettingsDefaults[kSettingsWords] = {0, 0, 4, 9, 2, 4, 3, 22, 0, 0, 0, 0, 0, 0, 256, 9, 0, 0};

int16_t settingsword(int16_t word) {
    const Handle s = mainglobals.recordstore.settings;
    if (word < 0 || word >= kSettingsWords || GetHandleSize(s) < Size(2 * (word + 1))) return 0;
    int16_t v;
    std::memcpy(&v, HandlePtr(s) + 2 * word, 2);
    return v;
}

int64_t raisestacklimit() {
    rlimit lim{};
    if (getrlimit(RLIMIT_STACK, &lim) == 0 && lim.rlim_max != RLIM_INFINITY &&
        lim.rlim_cur != RLIM_INFINITY) {
        const int64_t quarter = int64_t(lim.rlim_max) / 4;
        if (quarter > int64_t(lim.rlim_cur)) {
            lim.rlim_cur = rlim_t(quarter);
            setrlimit(RLIMIT_STACK, &lim);
        }
    }
    return usablestack();
}

bool islaunchmessage(int index, const char* arg) {
    if (!arg || !*arg) return false;
    if (index == 1 && std::strncmp(arg, "-psn_", 5) == 0) return false;
    return std::strcmp(arg, "-NSDocumentRevisionsDebugMode") != 0 && std::strcmp(arg, "YES") != 0;
}

PlayerArgs parseplayerargs(int argc, char** argv) {
    PlayerArgs a;
    for (int i = 1; i < argc; i++) {
        const char* s = argv[i];
        if (std::strcmp(s, "--headless") == 0) {
            a.headless = true;
        } else if (std::strcmp(s, kTrustExternalsOption) == 0) {
            a.trustexternals = true;
        } else if (std::strcmp(s, kSendOption) == 0 && i + 1 < argc) {
            a.send = argv[++i];
        } else if (std::strncmp(s, "--", 2) == 0) {
            a.bad = true;
            a.badoption = s;
        } else if (a.projectindex == 0 && islaunchmessage(i, s)) {
            a.project = s;
            a.projectindex = i;
        }
    }
    return a;
}

void readsettings(const uint8_t* stored, Size length, int16_t* words) {
    std::memcpy(words, kSettingsDefaults, sizeof kSettingsDefaults);
    if (stored && (length == kSettingsBytes || length == kSettingsOldBytes))
        for (int16_t i = 0; i < length / 2; i++) words[i] = int16_t((stored[2 * i] << 8) | stored[2 * i + 1]);
    if (words[kSettingsTracerSize] > 16) words[kSettingsTracerSize] = 16;
    if (words[kSettingsTracerSize] < 9) words[kSettingsTracerSize] = 9;
}

void loadprefs() {
    mainglobals.recordstore.settings = NewHandleClear(kSettingsBytes);
    int16_t words[kSettingsWords];
    Size n = 0;
    const uint8_t* stored = GetAppResource(FourCC("STAT"), 0, &n);
    readsettings(stored, n, words);
    // The bundle's key overrides the standalone flag: 256 for exactly "Yes", else 0.
    if (const CFInfoValue* v = CFBundleGetValueForInfoDictionaryKey("IsTolvaneStandalone"))
        words[0] = v->kind == CFInfoValue::kString && v->text == "Yes" ? int16_t(256) : int16_t(0);
    // No two-byte localization is active on this system: text services and inline input stay off.
    mainglobals.appshell.allowTextServices = mainglobals.appshell.allowInlineInput =
        mainglobals.appshell.twoByteMode = 0;
    mainglobals.appshell.needAsianEllipses = 0;
    mainglobals.appshell.tabSize = 36;
    if (mainglobals.recordstore.settings)
        std::memcpy(HandlePtr(mainglobals.recordstore.settings), words, sizeof words);
}

void lowreset() {
    MainGlobals& g = mainglobals;
    g.appshell.grid = 0, g.appshell.brush = 0, g.appshell.penpat = 11, g.appshell.fillpat = 11,
    g.appshell.penfore = 255, g.appshell.penback = 0, g.appshell.showpen = 1;
    g.appshell.filled = 1, g.appshell.fillfore = 0, g.appshell.fillback = 255, g.appshell.multiple = 0,
    g.appshell.centered = 0, g.appshell.penwidth = 1;
    g.appshell.penheight = 1, g.appshell.polysides = 4, g.appshell.multispace = 1;
    g.rendering.textsize = 12, g.rendering.textstyle = 0, g.appshell.textheight = -1,
    g.rendering.textfont = settingsword(kSettingsTextFont);
}

void initparameters() {
    MainGlobals& g = mainglobals;
    lowreset();
    if (HandleIsLive(g.valuecore.numberformat) && HandleIsLive(g.valuecore.defaultnumberformat)) {
        initformat();
        initdefaultformat();
    }
    if (HandleIsLive(g.appshell.fileType)) PtrToXHand("ttxtTEXT", g.appshell.fileType, 8);
    g.rendering.allowpalettes = 1, g.appshell.powerKeys = 0, g.appshell.userLevel = 5,
    g.appshell.dragSpeed = 0, g.appshell.editMenus = 1, g.appshell.lockMenus = 1;
    g.appshell.textArrows = 0, g.appshell.lockRecent = 0, g.appshell.lockCursor = 0, g.appshell.idleTicks = 0,
    g.rendering.remapcolor = 1, g.appshell.createPaint = 1;
    g.appshell.blindTyping = 0, g.appshell.editScripts = 1, g.interpreter.lockmessages = 0,
    g.appshell.allowInterrupts = 1, g.appshell.allowKeyInField = 0;
    g.appshell.allowFieldRedraw = 0;
    g.valuecore.itemdelimiter = 44, g.valuecore.worddelimiter = 32, g.valuecore.linedelimiter = 13;
    g.appshell.findrect = Rect{32767, 32767, -32768, -32768};
    g.appshell.usercancel = 0, g.appshell.allowModal = 1, g.appshell.allowEmptyPaint = 0,
    g.appshell.serialControl = 0x14C01;
    g.interpreter.lockerrordialogs = 0, g.appshell.movieIdle = 0, g.appshell.multiEffect = 0;
    g.appshell.streamBuffer = 8192, g.appshell.streamRate = 0, g.appshell.streamMode = 0;
    g.appshell.nofileplay = hasfileplay() ? 0 : 1;
    g.appshell.allowDragAndDrop = 0, g.appshell.allowMouseWithin = 1, g.appshell.allowMouseMessages = 1,
    g.appshell.modernLook = 1;
    g.appshell.wysiwygFontMenu = 0, g.appshell.appleEventTimeout = -1, g.appshell.showFocusRects = 1,
    g.appshell.allowRecog = 0;
    g.appshell.allowDragExport = 1, g.appshell.allowObjectCursors = 0, g.appshell.allowListenModes = 1,
    g.appshell.allowFavorites = 0;
    g.appshell.bgSleepTime = 50, g.appshell.fgSleepTime = 2, g.interpreter.scriptcachelimit = 31,
    g.recordstore.objectcache = 254, g.appshell.pictCache = 20;
    g.appshell.dontHidePalettes = 0, g.appshell.transtep = 6, g.appshell.trandelay = 0,
    g.appshell.scrollbarwidth = kFieldScrollBarWidth,
    g.appshell.listscrollbarwidth = kListFieldScrollBarWidth;
    g.appshell.singleWindowLayer = 0, g.appshell.allowAutoFlavors = 1, g.appshell.pastePictureData = 1,
    g.appshell.progressTicks = 3;
    g.interpreter.localdelimiters = 1, g.appshell.validateUserProps = 0, g.appshell.tabSize = 36,
    g.appshell.dialingTime = 400;
    g.interpreter.backgroundscripttime = 5, g.interpreter.foregroundscripttime = 90,
    g.appshell.pictCompression = 1024, g.appshell.allowUnixCallbacks = 1;
    g.valuecore.allowlossy = 1, g.valuecore.lossychar = 0xC0, g.appshell.fieldScrollStep = 10,
    g.appshell.cardScrollStep = 20;
    g.appshell.proportionalScrolling = 1, g.appshell.idleControls = 1, g.appshell.quartzPicts = 0,
    g.appshell.translucentDragLimit = 1048576;
    g.appshell.translucentDragOpacity = 1, g.appshell.allowLaunchArgs = 1, g.valuecore.smartprecision = 1,
    g.valuecore.allowmathresults = 0;
}

void initworkhandles() {
    MainGlobals& g = mainglobals;
    sizedhandle(&g.appshell.windtable, 4096);
    sizedhandle(&g.valuecore.numberformat, 64);
    sizedhandle(&g.valuecore.defaultnumberformat, 64);
    sizedhandle(&g.appshell.fileType, 64);
    sizedhandle(&g.valuecore.resulttext, 1024);
    sizedhandle(&g.valuecore.globalvars, 1024);
    // The dimmed pattern: 0xAA55AA55 twice, in host order.
    const uint32_t gray[2] = {0xAA55AA55u, 0xAA55AA55u};
    std::memcpy(g.appshell.graypattern, gray, sizeof g.appshell.graypattern);
}

void initglobs() {
    initglobs(startupinstalls());
}

void initglobs(std::span<const StartupInstall> table) {
    MainGlobals& g = mainglobals;
    g.valuecore.allowlossy = 1, g.valuecore.lossychar = 0xC0, g.appshell.validateUserProps = 0;
    std::memcpy(g.appshell.versionmarkers, kVersionMarkers, sizeof g.appshell.versionmarkers);
    g.appshell.versionword = kVersionWord;
    g.appshell.appresfile = 0, g.appshell.singleWindowLayer = 0;
    // The main screen below the menu bar, inset by 4; windows grow from 20 by 20 up to it.
    g.appshell.mbarheight = kHeadlessMenuBarHeight;
    Rect screen{};
    GetDeviceRect(GetMainDevice(), &screen);
    g.appshell.screenlimits = Rect{int16_t(screen.top + g.appshell.mbarheight + 4), int16_t(screen.left + 4),
                                   int16_t(screen.bottom - 4), int16_t(screen.right - 4)};
    g.appshell.growlimits = g.appshell.screenlimits;
    g.appshell.growlimits.top = 20, g.appshell.growlimits.left = 20;
    std::srand(unsigned(std::time(nullptr)));
    g.interpreter.erroroffset = -1;
    g.appshell.openfield = -1, g.appshell.readbmap = -1, g.appshell.readgraph = -1, g.appshell.mousespot = -1,
    g.appshell.windcount = 0, g.interpreter.leveldepth = -1;
    g.appshell.startupstate = 1, g.appshell.fromeditor = 0, g.interpreter.localdelimiters = 1,
    g.appshell.menubarshown = 1, g.appshell.idleControls = 1;
    // Movies play through GStreamer, which is loaded by the first play: a machine without it answers
    // then that the movie cannot be opened. Panoramic movies have no player here.
    g.appshell.hasquicktime = hasquicktime(), g.appshell.serialControl = 0x14C01,
    g.appshell.menubarvisible = 0;
    g.appshell.hasQTVRMgr = g.appshell.hasquicktime ? hasqtvr() : 0;
    g.appshell.ourpsn = int32_t(getpid());
    g.appshell.findrect = Rect{32767, 32767, -32768, -32768};
    initworkhandles();
    g.appshell.curdrag = 0;
    g.appshell.dragobject = NewHandle(0);
    initparameters();
    // Every subsystem's hooks and seams, the keyword hash, the front and back script slots and the
    // message machinery: the start-up table, in its order, less the rows start-up made already.
    std::vector<StartupInstall> rows;
    for (const StartupInstall& row : table) {
        bool early = false;
        for (const char* name : kEarlyInstalls) early = early || std::strcmp(row.name, name) == 0;
        if (!early) rows.push_back(row);
    }
    runinstalls(rows);
    // The callback table the externals receive, before any window or handler exists.
    const CarbonProcEntry later[] = {
        {kSlotSendXrtnEvent, reinterpret_cast<CarbonProc>(&sendxrtnevent)},
        {kSlotXCmdCallback, reinterpret_cast<CarbonProc>(&PxcmdRTcallback)},
        {kSlotXCmdCallbackToo, reinterpret_cast<CarbonProc>(&PxcmdRTcallback)},
        {kSlotAddressPicker, reinterpret_cast<CarbonProc>(&PappRTAddressBookPickerProc)},
    };
    initcarbonprocs(later);
    // Code the program starts finds the externals' parameter block by its address (all its digits).
    char block[32];
    std::snprintf(block, sizeof block, "%08" PRIXPTR,
                  reinterpret_cast<uintptr_t>(&externalhostown().call.xcmd));
    setenv("TV_XCMDBLOCK_PTR", block, 1);
    // The Apple event handler: the program's name on the session bus (without a bus the program runs
    // without events from others).
    inithandlers();
    sizedhandle(&g.appshell.picturebuffer, 4096);
    g.appshell.pastePictureData = 1;
    g.appshell.movietable = nilhandle;
    g.appshell.streamBuffer = 8192, g.appshell.streamRate = 0, g.appshell.streamMode = 0;
    // Speech is built with the program (its libraries are loaded when first used): the speech queue is
    // made empty. A machine without voice data answers at the first say that no voice fits.
    g.appshell.hasTextToSpeechMgr = haspeech(), g.appshell.speechqueue = NewHandle(0);
    g.appshell.hasSpeechRecogMgr = haspeechrecog(), g.appshell.allowRecog = 0,
    g.appshell.allowListenModes = 1, g.appshell.modernLook = 1;
    g.appshell.hasAppearanceMgr = 0, g.appshell.hasDragMgr = hasDragMgr() ? 1 : 0;
    g.appshell.allowDragExport = 1, g.appshell.allowAutoFlavors = 1;
    g.appshell.allowObjectCursors = 0, g.appshell.allowFavorites = 0, g.appshell.objcursor = nilhandle,
    g.appshell.defcursor = nilhandle;
    g.appshell.bgSleepTime = 50, g.appshell.fgSleepTime = 2, g.interpreter.backgroundscripttime = 5,
    g.interpreter.foregroundscripttime = 90;
    g.appshell.transtep = 6, g.appshell.trandelay = 0, g.interpreter.scriptcachelimit = 31,
    g.recordstore.objectcache = 254, g.appshell.pictCache = 20;
    g.appshell.dialingTime = 400, g.appshell.dontHidePalettes = 0,
    g.appshell.scrollbarwidth = kFieldScrollBarWidth,
    g.appshell.listscrollbarwidth = kListFieldScrollBarWidth;
    g.recordstore.openresourceforks = settingsword(kSettingsResourceForks) != 0;
    g.appshell.dontLimitWindows = settingsword(kSettingsLimitWindows) == 0;
    g.appshell.hasContextualMenus = ContextualMenusPresent() ? 1 : 0, g.appshell.quartzPicts = 0;
    g.appshell.translucentDragLimit = 1048576, g.appshell.translucentDragOpacity = 1,
    g.appshell.allowLaunchArgs = 1;
    playerown().cleanaftercardchange = 1;
    setRTFSizeScaleFactor(1.0f);
    g.appshell.pictCompression = 1024;
    // The volume list is built when it is first asked for (volumelist).
}

void initmes() {
    mainglobals.appshell.msgwindow = 0;  // the terminal stands for the window
    if (!HandleIsLive(mainglobals.appshell.msgboxtext)) mainglobals.appshell.msgboxtext = NewHandle(0);
    SetHandleSize(mainglobals.appshell.msgboxtext, 0);
    mainglobals.appshell.msgtextinactive = 1;
}

void inithome() {}

void tvshutdown() {
    MainGlobals& g = mainglobals;
    g.interpreter.lockmessages = 1;
    while (g.appshell.windcount > 0) {
        WindRecord first{};
        if (!windat(0, &first)) break;
        g.appshell.currwind = first;
        const int16_t before = g.appshell.windcount;
        dumpcurrent();
        if (g.appshell.windcount == before) dumpwind(first.window);
    }
    closeallmenus();
    // The bar of the menus just closed goes with them: the record is reset below, and a bar left
    // showing would cover the top of the screen of what runs next.
    ShowMenuBar(false);
    while (ProjectContext* p = g.recordstore.projects) {
        closevir(p);
        if (g.recordstore.projects == p) break;  // a project that cannot close is left to the process's end
    }
    dumpglobs(0);
    // The events that waited for this runtime go with it.
    FlushEvents(everyEvent);
    FlushInternalQueue();
    freerecord();
    g = MainGlobals{};
}

void freerecord() {
    MainGlobals& g = mainglobals;
    DisposeOffScreen();
    freelcache();
    disposetokens();
    for (const void*& bundle : g.cocoabridge.bridgebundles) {
        if (bundle) CFRelease(bundle);
        bundle = nullptr;
    }
}

int16_t tvstartup(int argc, char** argv) {
    return tvstartup(argc, argv, startupinstalls());
}

int16_t tvstartup(int argc, char** argv, std::span<const StartupInstall> table) {
    // The record starts afresh; only the folder the bridge bundles are loaded from, which the caller may
    // have set before (setprivateframeworksfolder), is kept.
    std::string frameworks = std::move(cocoabridgeown().folder);
    freerecord();
    mainglobals = MainGlobals{};
    cocoabridgeown().folder = std::move(frameworks);
    MainGlobals& g = mainglobals;
    playerown().filesearch = 1;
    g.appshell.mainbundle = CFBundleGetBundlePath();
    // The stack: the soft limit raised where the hard limit allows, and the floor below which the
    // evaluator reports an exhausted stack.
    raisestacklimit();
    rowof(table, "initstackfloor").install();
    g.appshell.appsignature = kSignature;
    g.appshell.workblock = NewHandle(7000);
    g.appshell.hasTSM = 0, g.appshell.hasTSMTE = 0, g.appshell.savedfontforce = 0;
    g.appshell.sysversion = kPlatformSystemVersion, g.rendering.hascolor = 1, g.valuecore.smartprecision = 1;
    g.appshell.on106 = g.appshell.sysversion >= 0x1060;
    g.rendering.pdqtable = NewHandle(0);
    // The fatal path's services come first: every later step may end in it. The bridge's hooks come
    // before the binding, which hands the first bundle the fatal path's exception reporter.
    rowof(table, "installfatalservices").install();
    rowof(table, "bridgehooks").install();
    if (InitCocoaBundles() != 0) {
        std::fprintf(stderr, "Tolvane: the bridge bundles in %s cannot be bound (%s)\n",
                     privateframeworksfolder(), bridgebindfailure());
        dofatal(kFatalBridgeItem, kErrBridgeMissing, "source/c/mainRT", "DoInitialize", 1030);
    }
    loadprefs();
    g.appshell.prefsdomain = kRuntimePrefsDomain;  // a standalone would use its own bundle's domain
    g.appshell.bufferMode = 0;
    if (!initoffscreen()) {
        showmessage(kNoOffscreenItem);
        return 1;
    }
    g.appshell.bufferMode = g.rendering.requesteddepth;
    initglobs(table);
    g.appshell.argc = argc, g.appshell.argv = argv;
    if (g.appshell.sysversion <= kOldestSystem) {
        showmessage(kOldSystemItem);
        myExitToShell(0);
    }
    initmes();
    // What the system clipboard holds at start-up is read into the program's clipboards, and
    // remembered, so that only a later change reloads them.
    clipboardseam().readesk();
    SaveScrapSeed();
    SaveDeskScrapSeed();
    g.appshell.inbackground = 0, g.appshell.menubarvisible = 0;
    // The start-up project: a runtime that is not a standalone asks the user; without a screen the
    // program's project argument stands for that answer.
    const PlayerArgs args = parseplayerargs(argc, argv);
    if (args.trustexternals) SetTrustAllExternals(true);
    // A standalone opens its bundle's own project.
    if (amialone()) {
        finderfile();
    } else {
        inithome();
        if (!args.project.empty()) {
            // A folder is no project, as a FIFO or a device is not: start-up says so instead of going on
            // without one.
            struct stat st {};
            if (stat(args.project.c_str(), &st) != 0)
                startuperror(kErrProjectNotFound);
            else if (S_ISDIR(st.st_mode))
                startuperror(kErrNotAProject);
            // A script error of the project's opening handlers was reported as their send ended, like
            // any other, and the project stays open: only a project that left no window open ends the
            // start-up (a standalone's own project still ends it on any error, finderfile).
            const int16_t err = openpath(args.project.c_str(), 0);
            if (err > 0 && g.appshell.windcount == 0) startuperror(err);
        }
    }
    // The launch arguments, when allowLaunchArgs: each as a message, the first error ending the list. A
    // document given after the project (a path or a file URL, as "open with" gives it) is sent as
    // openUserProject with its quoted HFS path, so that the project's handler opens it.
    if (g.appshell.allowLaunchArgs) {
        for (int i = 1; i < argc; i++) {
            const char* a = argv[i];
            if (std::strcmp(a, kSendOption) == 0) {
                i++;  // its value is sent below
                continue;
            }
            if (!islaunchmessage(i, a) || std::strcmp(a, "--headless") == 0 ||
                std::strcmp(a, kTrustExternalsOption) == 0 || i <= args.projectindex)
                continue;
            std::string hfs;
            const std::vector<std::string> document =
                documentargument(a, &hfs) ? parsedocs({hfs}, std::string()) : std::vector<std::string>();
            if (sendlaunchmessage(document.empty() ? a : document[0].c_str()) > 0)
                break;  // reported by the send
        }
    }
    // The message a relaunching instance handed over (its "open" of a card, window or project).
    if (!args.send.empty()) sendlaunchmessage(args.send.c_str());
    return 0;
}

int startplayerprogram(const char* program, int* argc, char*** argv, std::span<const StartupInstall> table) {
    const PlayerArgs args = parseplayerargs(*argc, *argv);
    if (args.bad) {
        std::fprintf(stderr,
                     "%s: unknown option %s\nusage: %s [--headless] [--trust-externals] [--send MESSAGE] "
                     "[PROJECT [MESSAGE ...]]\n",
                     program, args.badoption.c_str(), program);
        return 2;
    }
    if (!args.headless) initgtkbackend(argc, argv);
    return tvstartup(*argc, *argv, table) != 0 ? 0 : -1;
}

void runplayer() {
    if (!toolbox().headless()) {
        openterminalbox(STDIN_FILENO, stdout);
        // Launched without a project: the user chooses one (a cancel ends the program).
        if (mainglobals.appshell.windcount == 0 && !amialone()) openfile();
        mainloop();
    } else {
        catchinterruptkey(true);
        runterminal(stdin, stdout);
        // The end of input is a quit: the windows close with their messages and write their records back.
        if (mainglobals.appshell.windcount > 0) quitall();
    }
    dumpglobs(0);
    myExitToShell(0);
}
