// TolvanePlayer: the player runtime's program entry.
//
//   TolvanePlayer [--headless] [PROJECT [MESSAGE ...]]
//
// The arguments after the project are sent as messages once it is open (the launch arguments); a
// document among them (a file URL, or a path beginning with "/", "./", "../" or "~/" of an item that
// exists) is sent as openUserProject with its quoted HFS path.
// With a display (and without --headless) the project's windows are real windows and the main loop
// runs until the program is quit; launched without a project, the user chooses one first, and a
// cancel ends the program. Standard input, when it is a terminal or a pipe, is the message box there
// too: each line is typed into it as the main loop's event, and its end ends only the message box.
// Without a screen the message box is the terminal: each line of standard input is typed into it, and
// the end of input quits with status 0 (with a project open as the quit command does). A fatal error
// ends the program with a non-zero status after its message and the crash log. While the terminal is
// the message box, Ctrl-C (SIGINT) stops the running script and the player goes on.
#include "runtime/player/mainRT_start.h"

int main(int argc, char** argv) {
    if (const int status = startplayerprogram("TolvanePlayer", &argc, &argv, startupinstalls()); status >= 0)
        return status;
    runplayer();
}
