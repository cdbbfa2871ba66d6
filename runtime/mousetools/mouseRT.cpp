// The mouse commands and listKey (see mouseRT.h).
#include "runtime/mousetools/mouseRT.h"

#include "platform/time/Timing.h"
#include "platform/toolbox/Lists.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_keys.h"
#include "runtime/appshell/mainRT_listkeys.h"
#include "runtime/commands/findRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/mousetools/mousestateRT.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/seams/ListSeam.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/setters/setparseRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_words.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// A point of the statement at *a (moved past it), clamped to 16 bits.
int16_t readpoint(HierSlot* context, Atom** a, const uint8_t* text, Handle vars, Point* p) {
    int32_t used = 0, h = 0, v = 0;
    if (int16_t err = getloc(context, *a, text, vars, &used, &h, &v)) return err;
    *a += used;
    p->h = int16_t(std::clamp<int32_t>(h, -32768, 32767));
    p->v = int16_t(std::clamp<int32_t>(v, -32768, 32767));
    return 0;
}

// The simulated press: the click location is the start point, as the clickLoc function reports it.
int16_t press(Point start, Point finish, int16_t sender, uint16_t modifiers) {
    mainglobals.functions.clickloc = start;
    return simulateclick(start, finish, sender, modifiers);
}

}  // namespace

int16_t comclick(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    clearfind();  // a click ends the found text's frame, as a press of the real mouse does
    Atom* a = atom + 1;
    if (a->id != atom_at) return errorword(kErrPopUpNeedsAt, a, text);
    a++;
    Point p{};
    if (int16_t err = readpoint(context, &a, text, vars, &p)) return err;
    uint16_t modifiers = 0;
    if (int16_t err = readmodifiers(&a, text, &modifiers)) return err;
    FlushEvents(uint16_t(1u << mouseUp));  // a release still waiting must not end the scripted press
    return press(p, p, 1, modifiers);
}

int16_t comdrag(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Atom* a = atom + 1;
    if (a->id != atom_from) return errorword(kErrExpectedFrom, a, text);
    a++;
    Point start{}, finish{};
    if (int16_t err = readpoint(context, &a, text, vars, &start)) return err;
    if (a->id != atom_to) return errorword(kErrChunkBadIndex, a, text);
    a++;
    if (int16_t err = readpoint(context, &a, text, vars, &finish)) return err;
    uint16_t modifiers = 0;
    if (int16_t err = readmodifiers(&a, text, &modifiers)) return err;
    return press(start, finish, 2, modifiers);
}

// ---- listKey ----

namespace {

constexpr uint8_t kHome = 1, kEnd = 4, kBackspace = 8, kPageUp = 11, kPageDown = 12, kLeft = 28, kUp = 30,
                  kDown = 31;

MouseToolsState& state() {
    return mainglobals.mousetools;
}

int32_t rowsof(uint32_t list) {
    int32_t rows = 0, columns = 0;
    listseam().listsize(list, &rows, &columns);
    return rows;
}

// The first selected row, -1 when nothing is selected.
int32_t firstselected(uint32_t list) {
    int32_t v = 0, h = 0;
    return listseam().LGetSelect(true, &v, &h, list) ? v : -1;
}

// Every selected cell deselected.
void deselectall(uint32_t list) {
    ListSeam& ls = listseam();
    int32_t v = 0, h = 0;
    while (ls.LGetSelect(true, &v, &h, list)) {
        ls.LSetSelect(false, v, h, list);
        h++;
    }
}

// The arrow keys of a scrolling list: the first selected row gives way to the row above or below (the
// first or last row with the command key); the selection counts as changed in every case.
void arrowkey(uint32_t list, uint8_t key) {
    ListSeam& ls = listseam();
    const int32_t last = rowsof(list) - 1;
    if (last < 0) return;
    const bool up = key == kUp || key == kLeft;
    const int32_t first = firstselected(list);
    int32_t to = first;
    if (mainglobals.appshell.theevent.modifiers & cmdKey)
        to = up ? 0 : last;
    else if (first < 0)
        to = up ? last : 0;
    else if (up && first > 0)
        to = first - 1;
    else if (!up && first < last)
        to = first + 1;
    if (first >= 0) ls.LSetSelect(false, first, 0, list);
    ls.LSetSelect(true, to, 0, list);
}

// Whether the key acts in type-ahead: a letter, a digit, white space, punctuation or backspace.
bool typeaheadkey(uint8_t key) {
    if (key == kBackspace || isalphachar(key)) return true;
    return key < 0x80 && (std::isalnum(key) || std::isspace(key) || std::ispunct(key));
}

// Type-ahead: the key extends the typed prefix (or starts it again after a pause), and the first item
// that starts with the prefix becomes the selection. *changed when a cell other than the one selected
// before was chosen.
void typeahead(uint32_t list, uint8_t key, bool* changed) {
    if (!typeaheadkey(key) || !typeaheadprefix(list, key)) return;
    const MouseToolsState& t = state();
    ListSeam& ls = listseam();
    const int32_t before = firstselected(list);
    deselectall(list);
    const int32_t rows = rowsof(list);
    const size_t n = size_t(t.typeaheadlength);
    for (int32_t row = 0; row < rows; row++) {
        const uint8_t* cell = nullptr;
        int32_t length = 0;
        if (!ls.getshimdata(list, row, 0, &cell, &length) || size_t(length) < n) continue;
        if (n && std::memcmp(cell, t.typeahead, n) != 0) continue;
        ls.LSetSelect(true, row, 0, list);
        *changed = row != before;
        return;
    }
    messageboxseam().TVBeep(0);
    if (before >= 0) ls.LSetSelect(true, before, 0, list);
}

// The rows a scrolling list shows whole.
int16_t wholerows(const ListRec* lp) {
    return int16_t((lp->rView.bottom - lp->rView.top) / std::max<int16_t>(lp->cellSize.v, 1));
}

// Home and end scroll to the first and last rows, the page keys by the whole rows shown.
void scrollkey(uint32_t list, uint8_t key) {
    const ListRec* lp = GetListRec(list);
    if (!lp) return;
    const int16_t whole = wholerows(lp);
    const int16_t first = lp->visible.top;
    const int16_t lastvisible = int16_t(std::min(lp->visible.bottom, lp->dataBounds.bottom) - 1);
    switch (key) {
    case kHome:
        LScroll(0, -30000, list);
        break;
    case kEnd:
        LScroll(0, 30000, list);
        break;
    case kPageUp:
        LScroll(0, int16_t(-std::min(whole, first)), list);
        break;
    default:
        LScroll(0, int16_t(std::min<int32_t>(whole, lp->dataBounds.bottom - 1 - lastvisible + 1)), list);
        break;
    }
}

// Scrolls the first selected row into view.
void showselection(uint32_t list) {
    const ListRec* lp = GetListRec(list);
    Cell c{0, 0};
    if (!lp || !LGetSelect(true, &c, list)) return;
    const int16_t whole = std::max<int16_t>(wholerows(lp), 1);
    const int32_t d = c.v - lp->visible.top;
    if (d < 0)
        LScroll(0, int16_t(d), list);
    else if (d >= whole)
        LScroll(0, int16_t(d - whole + 1), list);
}

// The field keeps the list's first visible row as its scroll and is drawn again.
void keptscroll(Handle spots, int16_t index, SpotRecord* s, uint32_t list) {
    const ListRec* lp = GetListRec(list);
    if (!lp) return;
    SpotRecord stored;
    if (!getspotat(spots, index, &stored)) return;
    if (spottype(&stored) == spotscrollinglist) setfieldscroll(spotbytes(&stored), lp->visible.top);
    putspotat(spots, index, &stored);
    *s = stored;
    Rect bounds;
    calcspot(spots, index, &bounds);
    drawedit(&mainglobals.appshell.currwind, &bounds);
}

}  // namespace

int16_t comlistkey(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    ObjectDescriptor desc{};
    int32_t used = 0;
    // A reference that names no object makes the key go nowhere.
    if (scanobj(context, atom + 1, text, vars, &used, &desc) != 0) {
        clearerrorwords();
        return 0;
    }
    Atom* a = atom + 1 + used;
    SpotRecord s{};
    const bool islistfield = desc.kind == kObjectSpot && desc.wind.window &&
                             getspotat(desc.spotlist, desc.spotindex, &s) && spotkind(&s) == spotfieldkind &&
                             (spottype(&s) == spotlistfield || spottype(&s) == spotscrollinglist);
    if (islistfield) {
        // The list is made when the field has none (no cells); one it has keeps its rows and selection.
        int32_t rows = 0, columns = 0;
        listseam().listsize(uint32_t(peek32(&s, spottextinstanceoff)), &rows, &columns);
        if (rows == 0 && columns == 0) listseam().forcelistload(reinterpret_cast<uint8_t*>(&s), 1);
        putspotat(desc.spotlist, desc.spotindex, &s);  // the spot keeps its live list
    }
    const Handle spots = desc.spotlist;
    const int16_t index = desc.spotindex;
    const WindowRef window = desc.wind.window;
    writeobj(&desc);
    if (a->id != atom_comma) return errorword(kErrNoComma, a, text);
    fred v{};
    if (expression(context, a + 1, text, vars, &used, &v) != 0) {
        clearerrorwords();
        return 0;
    }
    Str255 key{};
    const int16_t err = fredtostring(&v, key);
    disposfred(&v);
    if (err) return err;
    if (a[1 + used].id != atom_endofline) return errorword(kErrExpectedEndOfLine, a + 1 + used, text);
    const uint32_t list = uint32_t(peek32(&s, spottextinstanceoff));
    if (!islistfield || !list || key[0] == 0) return 0;
    const uint8_t k = key[1];
    bool changed = false;
    const bool scrolling = spottype(&s) == spotscrollinglist;
    if (scrolling && k < 32 && (k == kHome || k == kEnd || k == kPageUp || k == kPageDown)) {
        // The scroll keys move the list and leave its selection as it is.
        scrollkey(list, k);
        keptscroll(spots, index, &s, list);
        return 0;
    }
    if (scrolling && k >= kLeft && k <= kDown) {
        arrowkey(list, k);
        changed = true;
    } else {
        typeahead(list, k, &changed);
    }
    // A scrolling list shows its first selected row; the list is drawn again with what changed.
    if (scrolling && changed) showselection(list);
    keptscroll(spots, index, &s, list);
    if (!changed) return 0;
    return spotsend(0, spots, index,
                    reinterpret_cast<ConstStr255Param>("\x09"
                                                       "clickList"),
                    window);
}
