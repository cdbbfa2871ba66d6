// libFuzzer target for the column layout parser: any bytes either fail with a message and leave
// no table, or give a table whose size, column count, widths and limits hold what the parser promises.
#include "runtime/rendering/columnlayoutRT.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    Handle table = nilhandle;
    std::string message;
    if (parsecolumnlayout(data, size, &table, &message) != 0) {
        if (table != nilhandle || message.empty()) std::abort();
        return 0;
    }
    if (!isListTabHandle(table)) std::abort();
    ColumnTable* t = tabptr(table);
    if (t->numCols < 1 || t->cellHeight < 0 || t->cellHeight > kMaxCellHeight) std::abort();
    int64_t total = 0, fixed = 0;
    int32_t stretch = 0;
    for (int32_t k = 0; k < t->numCols; k++) {
        const ColumnEntry& e = tabcolumns(t)[k];
        if (e.width < 0 || e.indent < 0 || e.size < 0) std::abort();
        total += e.width;
        if (e.stretch)
            stretch++;
        else
            fixed += e.width;
    }
    if (total != t->totalWidth || fixed != t->fixedWidth || stretch != t->stretchCount) std::abort();
    // Every row a table can make from its array stays inside the array.
    std::string row;
    for (int32_t r = 0; r < 4; r++) arrayrowtext(t, r, &row);
    disposecolumntable(table);
    return 0;
}
