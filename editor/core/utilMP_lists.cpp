// The editor's lists, fixed-entry arrays and user properties by name.
#include "editor/core/utilMP_lists.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/utilMP_system.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/text/TextCase.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/Windows.h"
#include "runtime/mousetools/listMP.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace pellamy {

namespace {

constexpr uint8_t kHome = 1, kEnd = 4, kBackspace = 8, kPageUp = 11, kPageDown = 12, kUp = 30, kDown = 31;
// The most rows Home and End scroll at a time.
constexpr int16_t kMostScroll = 30000;
// The rows a wheel event scrolls with its modifiers.
constexpr int32_t kWheelPlain = 1, kWheelOption = 5, kWheelCommand = 10, kWheelBoth = 20;
// The wheel record's vertical axis.
constexpr int16_t kVerticalAxis = 1;
// Keys typed further apart than this many ticks start a new prefix.
constexpr uint32_t kTypePause = 90;

// The bottom row is exclusive. With 10 rows and a bottom of 12, below() gives 0 and not -2.
struct View {
    int16_t top, bottom, rows;  // the first visible row, the row below the view, the row count
    bool all() const { return top <= 0 && bottom >= rows; }
    int16_t below() const { return int16_t(std::max(0, rows - bottom)); }
};

// An invalid list gives an empty view for which all() is true, so wheelist leaves it alone.
View viewof(ListHandle list) {
    const ListRec* r = GetListRec(list);
    if (!r) return View{0, 0, 0};
    return View{r->visible.top, r->visible.bottom, r->dataBounds.bottom};
}

Handle values(ListHandle list) {
    return IsValidList(list) ? GetListUserHandle(list) : Handle{};
}

// The row's text folded for type-select: capitals and marks gone.
bool prefixmatches(const uint8_t* cell, int16_t n, const uint8_t* prefix, int16_t length) {
    // A cell shorter than the prefix can't match, and this also keeps the copy below within the
    // cell.
    if (!cell || n < length) return false;
    // Folding works in place, so both texts are copied first. The prefix comes from a short string
    // of at most 255 bytes, which fits. Typed "to" matches a cell "Total", as both fold to "TO".
    uint8_t a[256], b[256];
    std::memcpy(a, cell, size_t(length));
    std::memcpy(b, prefix, size_t(length));
    UppercaseStripDiacritics(a, length, smRoman);
    UppercaseStripDiacritics(b, length, smRoman);
    return std::memcmp(a, b, size_t(length)) == 0;
}

bool typeselectkey(uint8_t c) {
    return c == kBackspace || c >= 0x80 || std::isalnum(c) || c == ' ' || std::ispunct(c);
}

// Copies the entry out, so no pointer into the handle's block is kept. The index isn't checked
// here and must come from a successful findprop.
UserPropEntry entryat(Handle list, int16_t index) {
    UserPropEntry e{};
    std::memcpy(&e, HandlePtr(list) + size_t(index) * sizeof e, sizeof e);
    return e;
}

}  // namespace

// ---- lists ----

int16_t hitlist(ListHandle list, Point where, int32_t* value) {
    // The leading colons select the runtime's function; without them this would call itself.
    return ::hitlist(list, where, value);
}

bool selectmem(ListHandle list, int32_t value) {
    LSetDrawingMode(true, list);
    return ::selectmem(list, value);
}

// Deselects only the first selected row from the top, so it relies on at most one being selected.
// The row isn't checked against the list; navigatelist limits it beforehand.
void setsel(ListHandle list, int16_t row) {
    Cell c{0, 0};
    if (LGetSelect(true, &c, list)) LSetSelect(false, c, list);
    LSetSelect(true, Cell{row, 0}, list);
}

// The value reads 0 when the runtime reports no selection.
bool getselitem(ListHandle list, int32_t* value) {
    *value = 0;
    return getselid(list, value);
}

// The row reads -1 when nothing is selected, since 0 is a real row.
bool getsel(ListHandle list, int16_t* row) {
    *row = -1;
    return getselidx(list, row);
}

// Counts the four-byte values in the user handle, not the list's own rows: 40 bytes give 10. An
// invalid list gives 0.
int32_t getcellcount(ListHandle list) {
    const Handle h = values(list);
    return HandleValid(h) ? GetHandleSize(h) / 4 : 0;
}

// Positive rows scroll down, at most one row beyond those below: with 50 rows and a bottom of 45
// the limit is 6. Negative rows stop at the top, so -5 with 3 rows above becomes -3.
bool wheelist(int32_t rows, ListHandle list) {
    const View v = viewof(list);
    if (rows == 0 || v.all()) return false;
    const int32_t amount =
        rows > 0 ? std::min<int32_t>(rows, v.below() + 1) : std::max<int32_t>(rows, -v.top);
    if (amount == 0) return false;
    LScroll(0, int16_t(amount), list);
    return true;
}

// The sign turns round, as wheelist counts downwards: a negative delta gives positive rows. Only
// the sign of the delta counts, not its size.
int32_t wheelrows(int32_t delta, uint16_t modifiers) {
    if (delta == 0) return 0;
    const bool option = modifiers & optionKey, command = modifiers & cmdKey;
    const int32_t rows = option && command ? kWheelBoth
                         : option          ? kWheelOption
                         : command         ? kWheelCommand
                                           : kWheelPlain;
    return delta < 0 ? rows : -rows;
}

bool PcomaRTasklistmousewheelproc(const EventRecord* wheel) {
    // The high word holds the axis and the low word the delta; the cast to 16 bits restores the
    // delta's sign.
    const int16_t axis = int16_t(wheel->message >> 16), delta = int16_t(wheel->message & 0xFFFF);
    if (delta == 0 || axis != kVerticalAxis) return false;
    const WindowRef front = FrontWindow();
    // The window's reference value is taken as its list, so it is validated before use.
    const ListHandle list = front ? ListHandle(GetWRefCon(front)) : 0;
    if (!IsValidList(list)) return false;
    GrafPtr port = 0;
    GetPort(&port);
    if (!viewof(list).all()) wheelist(wheelrows(delta, wheel->modifiers), list);
    SetPort(port);
    // The event counts as handled even when all rows were in view and nothing scrolled.
    return true;
}

bool navigatelist(EventRecord* event, ListHandle list) {
    const uint8_t ch = uint8_t(event->message & charCodeMask);
    if (!IsValidList(list)) return false;
    const View v = viewof(list);
    const int16_t shown = int16_t(v.bottom - v.top);
    bool acted = true;
    switch (ch) {
    case kHome:
        if (v.top <= 0) break;
        LScroll(0, int16_t(-std::min<int32_t>(v.top, kMostScroll)), list);
        break;
    case kEnd:
        if (v.all()) break;
        LScroll(0, int16_t(std::min<int32_t>(v.below() + 1, kMostScroll)), list);
        break;
    case kPageUp: {
        if (v.top <= 0) break;
        // One row of the old page stays in view: 10 visible rows with 25 above scroll by 9. A view
        // of a single row gives 0, and the key is then reported as not acted on.
        const int16_t amount = int16_t(std::min<int32_t>(shown - 1, v.top));
        if (amount > 0)
            LScroll(0, int16_t(-amount), list);
        else
            acted = false;
        break;
    }
    case kPageDown: {
        if (v.bottom >= v.rows) break;
        const int16_t amount = int16_t(std::min<int32_t>(shown - 1, v.below() + 1));
        if (amount > 0)
            LScroll(0, amount, list);
        else
            acted = false;
        break;
    }
    case kUp:
    // With no selection, Up starts at the last row and Down at the first. With the command key
    // they go to the first and last row.
    case kDown: {
        if (v.rows <= 0) break;
        const bool up = ch == kUp;
        Cell first{0, 0};
        const bool any = LGetSelect(true, &first, list);
        int16_t to = first.v;
        if (event->modifiers & cmdKey)
            to = up ? 0 : int16_t(v.rows - 1);
        else if (!any)
            to = up ? int16_t(v.rows - 1) : 0;
        else
            to = int16_t(std::clamp<int32_t>(first.v + (up ? -1 : 1), 0, v.rows - 1));
        // Without a selection first.v is still 0, so comparing rows alone would skip selecting row
        // 0.
        if (!any || to != first.v) setsel(list, to);
        LAutoScroll(list);
        break;
    }
    default:
        return false;
    }
    // Reached for each navigation key, even when the list was already at its end, so the event
    // isn't processed again. Other keys return earlier with the event untouched.
    event->what = nullEvent;
    return acted;
}

// The prefix, its list and the time of the last key persist between calls in the core's own
// record. Keys that can't be part of a prefix return false and leave that state alone.
bool searchlist(EventRecord* event, ListHandle list) {
    const uint8_t ch = uint8_t(event->message & charCodeMask);
    if (!IsValidList(list) || !typeselectkey(ch)) return false;
    EditorCoreOwn& own = coreown();
    // A prefix typed in one list must not carry over to another.
    if (own.typelist != list) {
        own.typelist = list;
        own.typed[0] = 0;
    }
    const uint32_t now = TickCount();
    if (ch == kBackspace) {
        if (own.typed[0] > 0) own.typed[0]--;
    } else {
        // The length byte can't go past 255, so a full prefix is dropped with a beep.
        if (own.typed[0] > 254) {
            PYBeep(1);
            own.typed[0] = 0;
            return false;
        }
        // Unsigned subtraction stays right when the tick count wraps. A gap of 90 ticks continues
        // the prefix; 91 starts a new one.
        if (now - own.typedtick > kTypePause) own.typed[0] = 0;
        // The length byte is raised first and then serves as the index: after "to" the next key
        // goes to position 3.
        own.typed[++own.typed[0]] = ch;
    }
    own.typedtick = now;
    LSetDrawingMode(false, list);
    LClearRowSelects(list);
    LSetDrawingMode(true, list);
    // Each search starts at the top, not at the previous match. When nothing matches, the list is
    // left with no selection.
    Cell found{0, 0};
    if (LSearch(own.typed + 1, own.typed[0], typeselectsearch, &found, list)) {
        LSetSelect(true, found, list);
        LAutoScroll(list);
    }
    return true;
}

// LSearch expects 0 for a match, the reverse of prefixmatches.
int16_t typeselectsearch(const void* cell, const void* typed, int16_t celllength, int16_t typedlength) {
    return prefixmatches(static_cast<const uint8_t*>(cell), celllength, static_cast<const uint8_t*>(typed),
                         typedlength)
               ? 0
               : 1;
}

// ---- fixed-entry arrays ----

OSErr qadd(Handle array, int32_t* index, int16_t size) {
    if (!HandleValid(array) || size <= 0) return memAdrErr;
    // A negative index adds nothing and still reports success.
    if (*index < 0) return noErr;
    const int32_t count = GetHandleSize(array) / size;
    // The clamped index goes back to the caller, who needs it to fill the new entry: 10 in an
    // array of 3 becomes 3, an append.
    if (*index > count) *index = count;
    DebugSetHandleSize(array, Size((count + 1) * size));
    if (const OSErr err = MemError()) return err;
    // Taken only after the resize, which may move the block.
    uint8_t* p = HandlePtr(array);
    // Opens the gap without filling it. With 5 entries of 4 bytes and index 2, 12 bytes move from
    // offset 8 to 12.
    std::memmove(p + (*index + 1) * size, p + *index * size, size_t(count - *index) * size_t(size));
    return noErr;
}

OSErr qdelete(Handle array, int32_t index, int16_t size) {
    if (!HandleValid(array) || size <= 0) return memAdrErr;
    const int32_t count = GetHandleSize(array) / size;
    if (index < 0 || index >= count) return noErr;
    uint8_t* p = HandlePtr(array);
    // Closes the gap before the handle shrinks, because shrinking cuts off the tail. With 5
    // entries of 8 bytes and index 2, 16 bytes move from offset 24 to 16.
    std::memmove(p + index * size, p + (index + 1) * size, size_t(count - index - 1) * size_t(size));
    DebugSetHandleSize(array, Size((count - 1) * size));
    return MemError();
}

// ---- user properties ----

bool findprop(Handle list, int16_t* index, ConstStr255Param name) {
    return HandleValid(list) && ::findprop(list, index, name);
}

// Answers 0 when found and 1 when not, in which case *value is left unset.
int16_t proputil(Handle list, ConstStr255Param name, Handle* value) {
    int16_t index = 0;
    // Qualified to reach the version above, which checks the handle first.
    if (!pellamy::findprop(list, &index, name)) return 1;
    *value = entryat(list, index).value;
    return 0;
}

bool propclear(Handle list, ConstStr255Param name) {
    Handle value;
    if (proputil(list, name, &value) != 0 || !HandleValid(value) || GetHandleSize(value) != 0) return false;
    DebugSetHandleSize(value, 0);
    return true;
}

}  // namespace pellamy
