// The editor libraries' shared records, one a library in the order of the editor's layers. Each record
// holds what several editor libraries read or write; a library adds its fields to its own record.
// What only one library reads and writes stays in that library's own files.
#pragma once
#include <cstdint>

namespace pellamy {

// editor/core: memory, text, paths, system checks and the other helpers every editor library uses.
struct EditorCoreState {};

// editor/store: the record store, the record cache and the work file.
struct EditorStoreState {
    // The direction of the next bitmap flip (flipbits), set by the card layout editor's flip commands:
    // non-zero left-right, zero top-bottom.
    int16_t flipdirection = 0;
};

// editor/shell: start-up, the main loop and window list, menus, dialogs and project files.
struct EditorShellState {};

}  // namespace pellamy
