// The plug-ins' start-up table and request reset (see startupPL.h).
#include "plugins/startupPL.h"

#include "platform/memory/Memory.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/player/mainRT_start.h"
#include "runtime/rendering/offscreenRT.h"

#include <csignal>
#include <cstring>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// The rows of the player's table that serve reading and drawing a project: the value layer, the record
// store, the object references, the renderer, the field extensions, the text engine and the files.
// The interpreter's rows (lexing, evaluation, sending, the dispatch tables) and those of the shell's
// loop, dialogs, clipboard and drag are left out on purpose.
constexpr std::string_view kSharedRows[] = {
    "initnumberformats", "bridgehooks",      "valuehooks",       "memoryhooks",     "chunkhooks",
    "variablehooks",     "recordtexthooks",  "storehooks",       "refhooks",        "fieldseam",
    "offscreenhooks",    "spotpicturehooks", "rendershellhooks", "fieldrulerhooks", "spotlivehooks",
    "listmodehooks",     "controlbuilders",  "rtfhooks",         "fieldexthooks",   "textengineseam",
    "fileseam",          "windowseam",       "textenginehooks",  "drawseam",        "listseam",
    "mediaseam",
};

// The fatal alert of a plug-in: its texts on standard error (dofatal has written the numbers already);
// the first button, which keeps no crash log.
int16_t pluginfatalalert(ConstStr255Param prompt, ConstStr255Param explanation, ConstStr255Param,
                         ConstStr255Param) {
    std::fprintf(stderr, "%.*s %.*s\n", int(prompt[0]), reinterpret_cast<const char*>(prompt + 1),
                 int(explanation[0]), reinterpret_cast<const char*>(explanation + 1));
    return 1;
}

int16_t installpluginfatal() {
    mainglobals.hooks.fatal = FatalServices{
        .alert = pluginfatalalert,
        .writerrlog = [](const void*, ConstStr255Param) { return int16_t(0); },
        .dumpglobs = [](int16_t) {},
        .disposeoffscreen = DisposeOffScreen,
        .fadein = [] {},
    };
    return 0;
}

std::vector<StartupInstall> buildtable() {
    std::vector<StartupInstall> rows;
    rows.push_back({"pluginfatalservices", "plugins", installpluginfatal});
    for (std::string_view name : kSharedRows)
        if (const StartupInstall* row = findstartupinstall(name)) rows.push_back(*row);
    return rows;
}

void sizedhandle(Handle* h, Size initial) {
    *h = NewHandle(initial);
    if (*h) SetHandleSize(*h, 0);
}

void timeout(int) {
    static const char kText[] = "the file took too long to read\n";
    (void)!write(STDERR_FILENO, kText, sizeof kText - 1);
    _exit(kPluginTimeoutStatus);
}

}  // namespace

std::span<const StartupInstall> pluginstartupinstalls() {
    static const std::vector<StartupInstall> rows = buildtable();
    return rows;
}

int16_t DoInitialize() {
    freerecord();
    mainglobals = MainGlobals{};
    MainGlobals& g = mainglobals;
    g.appshell.appsignature = FourCC("DAVa");
    g.appshell.workblock = NewHandle(7000);
    g.rendering.hascolor = 1;
    g.rendering.pdqtable = NewHandle(0);
    g.interpreter.lockmessages = 1;
    loadprefs();
    // Scrambled headers are read as a standalone reads them (the plug-ins open every project read-only,
    // so nothing else of a standalone applies).
    if (HandleIsLive(g.recordstore.settings)) {
        const int16_t standalone = 256;
        std::memcpy(HandlePtr(g.recordstore.settings), &standalone, sizeof standalone);
    }
    if (!initoffscreen()) return 1;
    // The window table, the work handles, the dimmed pattern and the start values of the global
    // properties, as the runtime's start-up sets them.
    g.appshell.openfield = -1, g.appshell.readbmap = -1, g.appshell.readgraph = -1, g.appshell.mousespot = -1;
    g.interpreter.leveldepth = -1;
    initworkhandles();
    sizedhandle(&g.appshell.picturebuffer, 4096);
    initparameters();
    runinstalls(pluginstartupinstalls());
    g.interpreter.lockmessages = 1;
    g.appshell.scrollbarwidth = 15, g.appshell.listscrollbarwidth = 11;
    g.appshell.dontLimitWindows = 1;
    setRTFSizeScaleFactor(1.0f);
    return 0;
}

void DoRelease() {
    freerecord();
}

void settimelimit(unsigned seconds) {
    std::signal(SIGALRM, timeout);
    alarm(seconds);
}
