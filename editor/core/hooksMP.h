// The editor's hook records: every upcall by which a lower editor library (core, store) reaches a
// higher one (shell, browsers). They are fields of the editor's global record (`mainglobals.hooks` in
// namespace pellamy), grouped by the library that calls them. The editor's start-up table
// (editor/shell/startupMP.cpp) builds each record whole, once; nothing else writes them but tests,
// which restore what they change.
//
// Each library adds its slots here, in a record of its own below, and the row that fills them to the
// start-up table. A slot exists only while the start-up table fills it; a call whose service is not
// built yet calls its own fallback directly.
#pragma once
#include <cstdint>

namespace pellamy {

// The core's upcalls.
struct CoreHooks {
    // Shows an alert (icon kDialogIcon… of platform/toolbox/Dialogs.h) with its text, explanation (may
    // be empty) and one or two buttons, the first the default: the item chosen, 1 or 2. Texts are short
    // strings in Mac Roman. The file checks' messages, the read-only question and the fatal alert.
    int16_t (*alert)(int16_t icon, const uint8_t* text, const uint8_t* explanation, int16_t buttons,
                     const uint8_t* button1, const uint8_t* button2) = nullptr;
};

struct EditorHooks {
    CoreHooks core{};
};

}  // namespace pellamy
