// The runtime's start-up (see mainRT_start.h).
#include "runtime/player/mainRT_start.h"

#include "platform/cf/CFBundle.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/resources/Resources.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/core/fatalRT.h"
#include "runtime/player/mainRT_crashlog.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/player/mainRT_terminal.h"
#include "runtime/core/mainglobals.h"
#include "runtime/player/startupRT.h"
#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/functions/lcacheRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/interpreter/tokenRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/offscreenRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/intlRT_numbers.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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
constexpr const char* kPrefsDomain = "org.tolvane.runtime";
constexpr int16_t kSettingsTextFont = 6, kSettingsTracerSize = 15, kSettingsLimitWindows = 12,
                  kSettingsResourceForks = 13;
constexpr int16_t kNoOffscreenItem = 2, kOldSystemItem = 1;
constexpr int16_t kHeadlessMenuBarHeight = 0;  // no menu bar without a screen
// The rows of the start-up table that start-up makes before the rest: the stack floor with the stack
// step, and the fatal path's services before the bridge bundles (any step after may end in it).
constexpr const char* kEarlyInstalls[] = {"initstackfloor", "installfatalservices"};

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
    const Handle s = mainglobals.settings;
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
    mainglobals.settings = NewHandleClear(kSettingsBytes);
    int16_t words[kSettingsWords];
    Size n = 0;
    const uint8_t* stored = GetAppResource(FourCC("STAT"), 0, &n);
    readsettings(stored, n, words);
    // The bundle's key overrides the standalone flag: 256 for exactly "Yes", else 0.
    if (const CFInfoValue* v = CFBundleGetValueForInfoDictionaryKey("IsTolvaneStandalone"))
        words[0] = v->kind == CFInfoValue::kString && v->text == "Yes" ? int16_t(256) : int16_t(0);
    // No two-byte localization is active on this system: text services and inline input stay off.
    mainglobals.allowTextServices = mainglobals.allowInlineInput = mainglobals.twoByteMode = 0;
    mainglobals.needAsianEllipses = 0;
    mainglobals.tabSize = 36;
    if (mainglobals.settings) std::memcpy(HandlePtr(mainglobals.settings), words, sizeof words);
}

void initparameters() {
    MainGlobals& g = mainglobals;
    // The paint and text properties' reset.
    g.grid = 0, g.brush = 0, g.penpat = 11, g.fillpat = 11, g.penfore = 255, g.penback = 0, g.showpen = 1;
    g.filled = 1, g.fillfore = 0, g.fillback = 255, g.multiple = 0, g.centered = 0, g.penwidth = 1;
    g.penheight = 1, g.polysides = 4, g.multispace = 1;
    g.textsize = 12, g.textstyle = 0, g.textheight = -1, g.textfont = settingsword(kSettingsTextFont);
    if (HandleIsLive(g.numberformat) && HandleIsLive(g.defaultnumberformat)) {
        initformat();
        initdefaultformat();
    }
    if (HandleIsLive(g.fileType)) PtrToXHand("ttxtTEXT", g.fileType, 8);
    g.allowpalettes = 1, g.powerKeys = 0, g.userLevel = 5, g.dragSpeed = 0, g.editMenus = 1, g.lockMenus = 1;
    g.textArrows = 0, g.lockRecent = 0, g.lockCursor = 0, g.idleTicks = 0, g.remapcolor = 1,
    g.createPaint = 1;
    g.blindTyping = 0, g.editScripts = 1, g.lockmessages = 0, g.allowInterrupts = 1, g.allowKeyInField = 0;
    g.allowFieldRedraw = 0;
    g.itemdelimiter = 44, g.worddelimiter = 32, g.linedelimiter = 13;
    g.findrect = Rect{32767, 32767, -32768, -32768};
    g.usercancel = 0, g.allowModal = 1, g.allowEmptyPaint = 0, g.serialControl = 0x14C01;
    g.lockerrordialogs = 0, g.movieIdle = 0, g.multiEffect = 0;
    g.streamBuffer = 8192, g.streamRate = 0, g.streamMode = 0;
    g.allowDragAndDrop = 0, g.allowMouseWithin = 1, g.allowMouseMessages = 1, g.modernLook = 1;
    g.wysiwygFontMenu = 0, g.appleEventTimeout = -1, g.showFocusRects = 1, g.allowRecog = 0;
    g.allowDragExport = 1, g.allowObjectCursors = 0, g.allowListenModes = 1, g.allowFavorites = 0;
    g.bgSleepTime = 50, g.fgSleepTime = 2, g.scriptcachelimit = 31, g.objectcache = 254, g.pictCache = 20;
    g.dontHidePalettes = 0, g.transtep = 6, g.trandelay = 0, g.scrollbarwidth = 15, g.listscrollbarwidth = 11;
    g.singleWindowLayer = 0, g.allowAutoFlavors = 1, g.pastePictureData = 1, g.progressTicks = 3;
    g.localdelimiters = 1, g.validateUserProps = 0, g.tabSize = 36, g.dialingTime = 400;
    g.backgroundscripttime = 5, g.foregroundscripttime = 90, g.pictCompression = 1024,
    g.allowUnixCallbacks = 1;
    g.allowlossy = 1, g.lossychar = 0xC0, g.fieldScrollStep = 10, g.cardScrollStep = 20;
    g.proportionalScrolling = 1, g.idleControls = 1, g.quartzPicts = 0, g.translucentDragLimit = 1048576;
    g.translucentDragOpacity = 1, g.allowLaunchArgs = 1, g.smartprecision = 1, g.allowmathresults = 0;
}

void initglobs() {
    MainGlobals& g = mainglobals;
    g.allowlossy = 1, g.lossychar = 0xC0, g.validateUserProps = 0;
    std::memcpy(g.versionmarkers, kVersionMarkers, sizeof g.versionmarkers);
    g.versionword = kVersionWord;
    g.appresfile = 0, g.singleWindowLayer = 0;
    // The main screen below the menu bar, inset by 4; windows grow from 20 by 20 up to it.
    g.mbarheight = kHeadlessMenuBarHeight;
    Rect screen{};
    GetDeviceRect(GetMainDevice(), &screen);
    g.screenlimits = Rect{int16_t(screen.top + g.mbarheight + 4), int16_t(screen.left + 4),
                          int16_t(screen.bottom - 4), int16_t(screen.right - 4)};
    g.growlimits = g.screenlimits;
    g.growlimits.top = 20, g.growlimits.left = 20;
    std::srand(unsigned(std::time(nullptr)));
    g.erroroffset = -1;
    g.openfield = -1, g.readbmap = -1, g.readgraph = -1, g.mousespot = -1, g.windcount = 0, g.leveldepth = -1;
    g.startupstate = 1, g.fromeditor = 0, g.localdelimiters = 1, g.menubarshown = 1, g.idleControls = 1;
    g.hasquicktime = 0, g.serialControl = 0x14C01, g.menubarvisible = 0;
    g.ourpsn = int32_t(getpid());
    g.findrect = Rect{32767, 32767, -32768, -32768};
    // The work handles, empty or with room to start with.
    sizedhandle(&g.windtable, 4096);
    sizedhandle(&g.numberformat, 64);
    sizedhandle(&g.defaultnumberformat, 64);
    sizedhandle(&g.fileType, 64);
    sizedhandle(&g.resulttext, 1024);
    sizedhandle(&g.globalvars, 1024);
    // The dimmed pattern: 0xAA55AA55 twice, in host order.
    const uint32_t gray[2] = {0xAA55AA55u, 0xAA55AA55u};
    std::memcpy(g.graypattern, gray, sizeof g.graypattern);
    g.curdrag = 0;
    g.dragobject = NewHandle(0);
    initparameters();
    // Every subsystem's hooks and seams, the keyword hash, the front and back script slots and the
    // message machinery: the start-up table, in its order, less the rows start-up made already.
    std::vector<StartupInstall> rows;
    for (const StartupInstall& row : startupinstalls()) {
        bool early = false;
        for (const char* name : kEarlyInstalls) early = early || std::strcmp(row.name, name) == 0;
        if (!early) rows.push_back(row);
    }
    runinstalls(rows);
    sizedhandle(&g.picturebuffer, 4096);
    g.pastePictureData = 1;
    g.movietable = nilhandle, g.speechqueue = nilhandle;
    g.streamBuffer = 8192, g.streamRate = 0, g.streamMode = 0;
    g.hasTextToSpeechMgr = 0, g.hasSpeechRecogMgr = 0, g.allowRecog = 0, g.allowListenModes = 1,
    g.modernLook = 1;
    g.hasAppearanceMgr = 0, g.hasDragMgr = 0;
    g.osacomponents = NewHandle(0);
    g.allowDragExport = 1, g.allowAutoFlavors = 1;
    g.allowObjectCursors = 0, g.allowFavorites = 0, g.objcursor = nilhandle, g.defcursor = nilhandle;
    g.bgSleepTime = 50, g.fgSleepTime = 2, g.backgroundscripttime = 5, g.foregroundscripttime = 90;
    g.transtep = 6, g.trandelay = 0, g.scriptcachelimit = 31, g.objectcache = 254, g.pictCache = 20;
    g.dialingTime = 400, g.dontHidePalettes = 0, g.scrollbarwidth = 15, g.listscrollbarwidth = 11;
    g.openresourceforks = settingsword(kSettingsResourceForks) != 0;
    g.dontLimitWindows = settingsword(kSettingsLimitWindows) == 0;
    g.hasContextualMenus = 0, g.quartzPicts = 0;
    g.translucentDragLimit = 1048576, g.translucentDragOpacity = 1, g.allowLaunchArgs = 1;
    g.cleanaftercardchange = 1;
    g.rtfsizescale = 1.0f, g.pictCompression = 1024;
}

void initmes() {
    mainglobals.msgwindow = 0;  // the terminal stands for the window
    if (!HandleIsLive(mainglobals.msgboxtext)) mainglobals.msgboxtext = NewHandle(0);
    SetHandleSize(mainglobals.msgboxtext, 0);
    mainglobals.msgtextinactive = 1;
}

void inithome() {}

void tvshutdown() {
    MainGlobals& g = mainglobals;
    g.lockmessages = 1;
    while (g.windcount > 0) {
        WindRecord first{};
        if (!windat(0, &first)) break;
        g.currwind = first;
        const int16_t before = g.windcount;
        dumpcurrent();
        if (g.windcount == before) dumpwind(first.window);
    }
    while (ProjectContext* p = g.projects) {
        closevir(p);
        if (g.projects == p) break;  // a project that cannot close is left to the process's end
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
    for (const void*& bundle : g.bridgebundles) {
        if (bundle) CFRelease(bundle);
        bundle = nullptr;
    }
}

int16_t tvstartup(int argc, char** argv) {
    // The record starts afresh; only the folder the bridge bundles are loaded from, which the caller may
    // have set before (setprivateframeworksfolder), is kept.
    std::string frameworks = std::move(mainglobals.cocoabridge.folder);
    freerecord();
    mainglobals = MainGlobals{};
    mainglobals.cocoabridge.folder = std::move(frameworks);
    MainGlobals& g = mainglobals;
    g.filesearch = 1;
    g.mainbundle = CFBundleGetBundlePath();
    // The stack: the soft limit raised where the hard limit allows, and the floor below which the
    // evaluator reports an exhausted stack.
    raisestacklimit();
    findstartupinstall("initstackfloor")->install();
    g.appsignature = kSignature;
    g.workblock = NewHandle(7000);
    g.hasTSM = 0, g.hasTSMTE = 0, g.savedfontforce = 0;
    g.sysversion = kPlatformSystemVersion, g.hascolor = 1, g.smartprecision = 1;
    g.on106 = g.sysversion >= 0x1060;
    g.pdqtable = NewHandle(0);
    // The fatal path's services come first: every later step may end in it. The bridge's hooks come
    // before the binding, which hands the first bundle the fatal path's exception reporter.
    findstartupinstall("installfatalservices")->install();
    findstartupinstall("bridgehooks")->install();
    if (InitCocoaBundles() != 0) {
        std::fprintf(stderr, "Tolvane: the bridge bundles in %s cannot be bound (%s)\n",
                     privateframeworksfolder(), bridgebindfailure());
        dofatal(kFatalBridgeItem, kErrBridgeMissing, "source/c/mainRT", "DoInitialize", 1030);
    }
    loadprefs();
    g.prefsdomain = kPrefsDomain;  // a standalone would use its own bundle's domain
    g.bufferMode = 0;
    if (!initoffscreen()) {
        showmessage(kNoOffscreenItem);
        return 1;
    }
    g.bufferMode = g.requesteddepth;
    initglobs();
    g.argc = argc, g.argv = argv;
    if (g.sysversion <= kOldestSystem) {
        showmessage(kOldSystemItem);
        myExitToShell(0);
    }
    initmes();
    g.inbackground = 0, g.menubarvisible = 0;
    // The start-up project: a runtime that is not a standalone asks the user; without a screen the
    // program's project argument stands for that answer.
    const PlayerArgs args = parseplayerargs(argc, argv);
    // A standalone opens its bundle's own project.
    if (amialone()) {
        finderfile();
    } else {
        inithome();
        if (!args.project.empty()) {
            struct stat st {};
            if (stat(args.project.c_str(), &st) != 0)
                startuperror(kErrProjectNotFound);
            else if (!S_ISDIR(st.st_mode)) {
                const int16_t err = openpath(args.project.c_str(), 0);
                if (err > 0) startuperror(err);
            }
        }
    }
    // The launch arguments, when allowLaunchArgs: each as a message, the first error ending the list.
    if (g.allowLaunchArgs) {
        for (int i = 1; i < argc; i++) {
            const char* a = argv[i];
            if (!islaunchmessage(i, a) || std::strcmp(a, "--headless") == 0 || i <= args.projectindex)
                continue;
            const int16_t err = sendlaunchmessage(a);
            if (err > 0) {
                reportscripterror(err);
                break;
            }
        }
    }
    return 0;
}
