// Pellamy: the project editor's program entry.
//
//   Pellamy [--headless] [PROJECT ...]
//
// With a display (and without --headless) the editor is a desktop program whose windows are real
// windows; without one it runs against the headless backend, as its tests do.
#include "editor/core/mainglobalsMP.h"
#include "editor/shell/startupMP.h"
#include "platform/toolbox/ToolboxBackend.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    bool headless = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--headless") == 0) headless = true;
    // The backend is chosen before any window exists: gtk when a display opens.
    if (!headless) initgtkbackend(&argc, &argv);
    pellamy::clearmainglobals();
    if (const int16_t err = pellamy::runstartupinstalls(); err != 0) {
        std::fprintf(stderr, "Pellamy: start-up failed (%d)\n", err);
        return 1;
    }
    return 0;
}
