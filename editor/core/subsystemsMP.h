// The editor libraries' shared records, one a library in the order of the editor's layers. Each record
// holds what several editor libraries read or write; a library adds its fields to its own record.
// What only one library reads and writes stays in that library's own files.
#pragma once
#include "editor/core/coreownMP.h"

#include <cstdint>

namespace pellamy {

// The script codes of the two-byte interface (the system's script and text encoding numbers).
inline constexpr int16_t kScriptNone = 0, kScriptJapanese = 1, kScriptTradChinese = 2, kScriptKorean = 3,
                         kScriptSimpChinese = 25;

// editor/core: memory, text, paths, system checks and the other helpers every editor library uses.
struct EditorCoreState {
    // The two-byte interface: set from the locale at start-up, the interface flag and the script code
    // followed by a change of locale. A two-byte interface is in use when twobyteinterface is set and
    // scriptcode16 is not kScriptNone; the 32-bit copy is the encoding conversions take, always the
    // same value as the 16-bit one.
    int16_t twobytescript = 0, twobytemenus = 0;
    int32_t scriptcode = kScriptNone;
    int16_t twobyteinterface = 0;
    int16_t scriptcode16 = kScriptNone;
    // The "Script Font" and "Script Text Size" preferences, which new scripts' trailers carry.
    int16_t scriptfont = 0, scripttextsize = 0;
    // The text that "^0" of a message stands for (messagesMP.h).
    uint8_t messageparam[256] = {0};
    // Set only while start-up opens the shared project: it opens read-only without a question where
    // the volume takes no exclusive locks.
    int16_t openingshared = 0;
    // While set, Escape and Command-period do not act as an alert's cancel button.
    int16_t nocancelkey = 0;
    // The bridge bundles the binding loaded: the 10.4 and the 10.5 build.
    int16_t bundle104loaded = 0, bundle105loaded = 0;
    // The default volume and folder a bare file name is in (start-up makes them the desktop's).
    int16_t defaultvrefnum = 0;
    int32_t defaultdirid = 0;
    // The last file error the file helpers met.
    int16_t lastsyserr = 0;
    // What only the core's helpers read and write (coreownMP.h).
    EditorCoreOwn own{};
};

// editor/store: the record store, the record cache and the work file.
struct EditorStoreState {};

// editor/shell: start-up, the main loop and window list, menus, dialogs and project files.
struct EditorShellState {};

}  // namespace pellamy
