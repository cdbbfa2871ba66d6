// The gtk backend's entry. The display backend is not built yet: the headless backend stays.
#include "platform/toolbox/ToolboxBackend.h"

int16_t initgtkbackend(int* argc, char*** argv) {
    return 1;
}
