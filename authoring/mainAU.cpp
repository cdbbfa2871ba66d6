// Tolvane: the authoring program's entry, the player runtime with the editing windows in place of the
// player's stand-ins (the script window, the debugger's watchers).
//
//   Tolvane [--headless] [PROJECT [MESSAGE ...]]
//
// It starts and runs as the player does (see the player's main), with its own start-up table; started
// by the editor's Run it opens the project the editor handed over and, when it quits, hands it back and
// has the editor started again (handoffAU.h). In a project that runs, "edit the script of OBJECT" typed
// in the message box opens the object's script; saving it (Command-S), closing it, or clicking in a card
// window hands it back to the object. F9 sets a breakpoint at the script window's insertion line (or
// click its line number), F7 and F8 open the message and variable watchers; at a stop F10 steps, F11
// steps into, Shift-F11 steps out and F5 runs.
#include "authoring/handoffAU.h"
#include "authoring/startupAU.h"
#include "runtime/core/mainglobals.h"
#include "runtime/player/mainRT_start.h"

int main(int argc, char** argv) {
    const std::vector<StartupInstall> table = authoringinstalls();
    if (const int status = startplayerprogram("Tolvane", &argc, &argv, table); status >= 0) return status;
    // Started by the editor's Run, with no project named: the project the editor handed over.
    if (mainglobals.appshell.windcount == 0) readtranfile();
    runplayer();
}
