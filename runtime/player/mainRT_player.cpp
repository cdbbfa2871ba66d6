// TolvanePlayer: the player runtime's program entry.
//
//   TolvanePlayer [--headless] [PROJECT [MESSAGE ...]]
//
// The arguments after the project are sent as messages once it is open (the launch arguments).
// With a display (and without --headless) the project's windows are real windows and the main loop
// runs until the program is quit. Without a screen the message box is the terminal: each line of
// standard input is typed into it. The end of input quits with status 0; a fatal error ends the
// program with a non-zero status after its message and the crash log. With a project open the end of
// input quits as the quit command does.
#include "runtime/core/fatalRT.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/player/mainRT_start.h"
#include "runtime/core/mainglobals.h"
#include "runtime/player/mainRT_terminal.h"

#include <cstdio>

int main(int argc, char** argv) {
    const PlayerArgs args = parseplayerargs(argc, argv);
    if (args.bad) {
        std::fprintf(
            stderr,
            "TolvanePlayer: unknown option %s\nusage: TolvanePlayer [--headless] [PROJECT [MESSAGE ...]]\n",
            args.badoption.c_str());
        return 2;
    }
    // The backend is chosen before any window exists: gtk when a display opens.
    if (!args.headless) initgtkbackend(&argc, &argv);
    if (tvstartup(argc, argv) != 0) return 0;
    if (!toolbox().headless()) {
        // Launched without a project: the user chooses one (a cancel ends the program).
        if (mainglobals.appshell.windcount == 0 && !amialone()) openfile();
        mainloop();
    } else {
        runterminal(stdin, stdout);
        // The end of input is a quit: the windows close with their messages and write their records back.
        if (mainglobals.appshell.windcount > 0) quitall();
    }
    dumpglobs(0);
    myExitToShell(0);
}
