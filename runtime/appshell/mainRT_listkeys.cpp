// The keyboard of lists (see mainRT_listkeys.h).
#include "runtime/appshell/mainRT_listkeys.h"

#include "platform/time/Timing.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/listfieldRT.h"
#include "runtime/seams/MessageBoxSeam.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Handles keys for a list in two independent ways: scrolling and arrow movement, and type-select.
// Type-select first updates the shared prefix in mainglobals.mousetools, then clears the selection
// and searches from the top for a cell beginning with that prefix. The search reads cell text from
// the row record or the list's own data and compares bytes exactly, so letter case counts.
constexpr uint8_t kHome = 1, kEnd = 4, kBackspace = 8, kPageUp = 11, kPageDown = 12, kUp = 30, kDown = 31;

// Whether the cell's text begins with the bytes, as the list dialog's match procedure compares.
bool startswith(ListHandle list, Cell c, const uint8_t* text, int16_t length) {
    const uint8_t* cell = nullptr;
    int16_t n = 0;
    if (getshim(list, nullptr)) {
        if (!getshimdata(list, c, &cell, &n, nullptr)) return false;
    } else {
        cell = LGetCellData(c, list, &n);
    }
    return cell && PlistRTasklistmatchproc(cell, text, n, length) == 0;
}

// White space covers codes 9 to 13, so the page key codes 11 and 12 also pass this test.
bool typeselectkey(uint8_t c) {
    return c == kBackspace || c >= 0x80 || std::isalnum(c) || std::isspace(c) || std::ispunct(c);
}

}  // namespace

int16_t navigatelist(EventRecord* event, ListHandle list) {
    const ListRec* lp = GetListRec(list);
    const uint8_t ch = uint8_t(event->message & charCodeMask);
    if (!lp || ch >= 32) return 0;
    const Rect v = lp->visible;
    const int16_t n = int16_t(v.bottom - v.top), rows = lp->dataBounds.bottom;
    const bool command = (event->modifiers & cmdKey) != 0;
    Cell first{0, 0};
    const bool any = LGetSelect(true, &first, list);
    switch (ch) {
    case kHome:
        if (v.top > 0) LScroll(0, -30000, list);
        break;
    case kEnd:
        if (n < rows) LScroll(0, 30000, list);
        break;
    case kPageUp:
        // Moving one row less than a full view keeps a row of context: with 10 rows visible it
        // scrolls by 9.
        if (v.top > 0) LScroll(0, int16_t(-(n - 1)), list);
        break;
    case kPageDown:
        if (v.bottom < rows) LScroll(0, int16_t(n - 1), list);
        break;
    case kUp:
    case kDown: {
        if (rows <= 0) break;
        const bool up = ch == kUp;
        if (command) {
            if (any) LSetSelect(false, first, list);
            LSetSelect(true, up ? Cell{0, 0} : Cell{int16_t(rows - 1), 0}, list);
        } else if (any) {
            const int16_t to = int16_t(first.v + (up ? -1 : 1));
            // At either end the selection stays put, but the key still counts as taken: up from
            // row 0 gives -1.
            if (to >= 0 && to < rows) {
                LSetSelect(false, first, list);
                LSetSelect(true, Cell{to, first.h}, list);
            }
        } else {
            LSetSelect(true, up ? Cell{int16_t(rows - 1), 0} : Cell{0, 0}, list);
        }
        LAutoScroll(list);
        break;
    }
    default:
        return 0;
    }
    event->what = nullEvent;
    return 1;
}

int16_t searchlist(EventRecord* event, ListHandle list) {
    const uint8_t ch = uint8_t(event->message & charCodeMask);
    if (!IsValidList(list) || !typeselectkey(ch)) return 0;
    if (!typeaheadprefix(list, ch)) return 0;
    const MouseToolsState& t = mainglobals.mousetools;
    const bool drawing = GetListDrawingMode(list);
    LSetDrawingMode(false, list);
    Cell c{0, 0};
    while (LGetSelect(true, &c, list)) LSetSelect(false, c, list);
    LSetDrawingMode(drawing, list);
    Cell found{0, 0};
    // A prefix emptied by backspace matches the first cell that has text.
    if (LSearchIndirect(t.typeahead, t.typeaheadlength, nullptr, &found, list)) {
        LSetSelect(true, found, list);
        LAutoScroll(list);
        myLUpdate(nilhandle, list);
    }
    return 1;
}

bool typeaheadprefix(uint32_t list, uint8_t key) {
    MouseToolsState& t = mainglobals.mousetools;
    if (t.typeaheadlist != list) {
        t.typeaheadlist = list;
        // Zeroing the length is enough to drop the old prefix, since only the first
        // typeaheadlength bytes are read.
        t.typeaheadlength = 0;
    }
    const uint32_t now = TickCount();
    if (key == kBackspace) {
        if (t.typeaheadlength > 0) t.typeaheadlength--;
    } else {
        // Keeps the write below inside the array; the key that finds it full is dropped.
        if (t.typeaheadlength > int16_t(sizeof t.typeahead) - 1) {
            messageboxseam().TVBeep(0);
            t.typeaheadlength = 0;
            return false;
        }
        // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32
        // ticks, so the prefix continues. A gap of exactly 90 continues it too.
        if (now - t.typeaheadtick > kSearchListPause) t.typeaheadlength = 0;
        t.typeahead[t.typeaheadlength++] = key;
    }
    t.typeaheadtick = now;
    return true;
}

int16_t LSearchIndirect(const uint8_t* text, int16_t length, const void* proc, Cell* cell, ListHandle list) {
    (void)proc;
    Rect data;
    GetListDataBounds(list, &data);
    if (!IsValidList(list) || cell->v < 0 || cell->h < 0 || cell->v >= data.bottom || cell->h >= data.right)
        return 0;
    for (int16_t h = cell->h; h < data.right; h++)
        for (int16_t v = cell->v; v < data.bottom; v++)
            if (startswith(list, Cell{v, h}, text, length)) {
                *cell = Cell{v, h};
                return 1;
            }
    return 0;
}

int16_t PlistRTasklistmatchproc(const void* cell, const void* text, int16_t celllength, int16_t textlength) {
    // Checking lengths first keeps memcmp within the cell's bytes.
    if (celllength <= 0 || celllength < textlength) return 1;
    return textlength <= 0 || std::memcmp(cell, text, size_t(textlength)) == 0 ? 0 : 1;
}
