// Pellamy: the project editor's program entry.
//
//   Pellamy [--headless]
//
// With a display (and without --headless) the editor is a desktop program whose windows are real
// windows, and the main loop runs until the editor is quit. Without one it runs against the headless
// backend: each line of standard input is a command ("windows" lists the open editor windows, "quit"
// quits), and the end of input quits. The exit status is 1 when start-up failed, else 0.
#include "editor/core/mainglobalsMP.h"
#include "editor/pellamy/startupMP.h"
#include "editor/shell/aeventsMP.h"
#include "editor/shell/drawMP.h"
#include "editor/shell/mainloopMP.h"
#include "editor/shell/startMP.h"
#include "editor/shell/windowsMP.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/Windows.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

// The gtk module is installed beside the players, one folder above the editor's own.
std::string gtkmodulepath() {
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return kGtkModuleName;
    exe[n] = 0;
    std::string folder(exe);
    folder.resize(folder.rfind('/'));
    return folder.substr(0, folder.rfind('/') + 1) + kGtkModuleName;
}

void terminalcommands() {
    for (std::string line; !pellamy::editorglobals.shell.quitflag && std::getline(std::cin, line);) {
        if (line == "quit") {
            pellamy::quitall();
        } else if (line == "windows") {
            pellamy::DeskEntry e;
            for (int16_t i = 0; pellamy::windat(i, &e); i++)
                std::printf("%d %s\n", int(e.kind), WindowTitle(e.window).c_str());
            std::fflush(stdout);
        } else if (!line.empty()) {
            std::printf("Pellamy: unknown command %s\n", line.c_str());
            std::fflush(stdout);
        }
    }
    if (!pellamy::editorglobals.shell.quitflag) pellamy::quitall();
}

// The files named on the command line (the desktop's "open with") come as one open documents event,
// as the desktop of the editor's first system sent them at launch; without any, an open application
// event comes instead.
void opendocuments(int argc, char** argv) {
    AppleEvent event;
    event.eventclass = pellamy::kCoreEventClass;
    event.eventid = pellamy::kAEOpenDocuments;
    AEDesc list{typeAEList, {}, {}, {}};
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-')
            list.items.push_back(AETextDesc(reinterpret_cast<const uint8_t*>(argv[i]), std::strlen(argv[i])));
    // Started without documents, the editor is opened as an application: a project the runtime handed
    // back is opened then.
    if (list.items.empty()) {
        event.eventid = pellamy::kAEOpenApplication;
        pellamy::dispatchappleevent(&event, nullptr);
        return;
    }
    AEPutParamDesc(&event.params, keyDirectObject, list);
    pellamy::dispatchappleevent(&event, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--headless") == 0) headless = true;
    // The backend is chosen before any window exists: gtk when a display opens.
    if (!headless) initgtkbackendfrom(gtkmodulepath(), &argc, &argv);
    if (!pellamy::DoInitialize(pellamy::startupinstalls())) return 1;
    pellamy::resumeheldevent();
    opendocuments(argc, argv);
    if (toolbox().headless())
        terminalcommands();
    else
        pellamy::mainloop();
    pellamy::dumpglobs();
    pellamy::myExitToShell();
}
