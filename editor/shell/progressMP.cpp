// The progress window's state. The window itself is drawn by the dialogs of a later stage; until then
// the steps are counted and nothing is shown, and no step is cancelled.
#include "editor/shell/progressMP.h"

#include "editor/core/mainglobalsMP.h"

#include <cstring>

namespace pellamy {

void initprogress(int32_t lowest, int32_t highest, ConstStr255Param format) {
    EditorShellState& s = mainglobals.shell;
    if (s.progwind) return;
    s.progwind = 1;
    s.proglow = lowest;
    s.proghigh = highest;
    std::memcpy(s.progstring, format + 1, format[0]);
    s.progstring[format[0]] = 0;
}

int16_t kickprogress(int32_t step) {
    const EditorShellState& s = mainglobals.shell;
    if (!s.progwind || step < s.proglow || step > s.proghigh) return 0;
    return 0;
}

void dumprogress() {
    mainglobals.shell.progwind = 0;
}

}  // namespace pellamy
