// The sort command (see sortRT.h).
#include "runtime/commands/sortRT.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/text/TextCompare.h"
#include "platform/toolbox/WindowPorts.h"
#include "runtime/commands/goRT.h"
#include "runtime/commands/spotlistRT.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/core/seams.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/cardform.h"
#include "runtime/types/chartables.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_parse.h"
#include "runtime/valuecore/utilRT_read.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// The eight-byte-or-so meaning of a key depends on the sort kind: for the text and international
// kinds it is a handle kept in the key's bytes, for the others a plain number. Call this only for
// the two handle kinds, because number bytes read as a handle would point nowhere.
Handle keytext(const SortEntry* e) {
    return peekhandle(e->key, 0);
}

// Copied out with memcpy because the key is raw bytes, with no promise of alignment for a wider
// type.
int64_t keydate(const SortEntry* e) {
    int64_t v;
    std::memcpy(&v, e->key, sizeof v);
    return v;
}

double keydouble(const SortEntry* e) {
    double v;
    std::memcpy(&v, e->key, sizeof v);
    return v;
}

// The tie-breaker of the card comparisons. Positions are distinct, so two different entries never
// compare equal and the order is total. They are also not negative, so the difference cannot
// overflow.
int32_t bypos(const SortEntry* a, const SortEntry* b) {
    return a->position - b->position;
}

// Only the key's result is turned round here; the comparisons return bypos directly, so cards with
// equal keys keep their old order in a descending sort too.
int32_t direct(int32_t v, bool descending) {
    return descending ? -v : v;
}

// The text of a handle as a length-prefixed string cut at 255 bytes.
void handtostr255(Handle h, Str255 out) {
    // The length must fit in the first byte, hence the cut at 255; a handle that is not valid
    // gives the empty string.
    const Size n = validhandle(h) ? std::min<Size>(GetHandleSize(h), 255) : 0;
    out[0] = uint8_t(n);
    if (n) std::memcpy(out + 1, HandlePtr(h), size_t(n));
}

// The record that holds the object's user properties, to be marked changed; false for kinds without.
bool propowner(const ObjectDescriptor& d, ProjectContext** project, int32_t* id) {
    switch (d.kind) {
    case kObjectMenuItem:
    case kObjectMenu:
        *project = d.menuline.path, *id = d.menuline.menurecord;
        return true;
    case kObjectSpot:
        *project = d.wind.path, *id = d.spotowner;
        return true;
    case kObjectCard:
        *project = d.wind.path, *id = d.wind.cardid;
        return true;
    case kObjectBackground:
        *project = d.wind.path, *id = d.wind.backid;
        return true;
    case kObjectWindow:
        *project = d.wind.path, *id = d.wind.windid;
        return true;
    case kObjectProject:
        *project = d.wind.path, *id = headrecordid;
        return true;
    default:
        return false;
    }
}

// sort the userProperties of object: the list put in name order, its record marked changed.
int16_t sortprops(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    ObjectDescriptor desc{};
    if (int16_t err = scanlineobj(context, atom, text, vars, &desc)) return err;
    Handle list{};
    ProjectContext* project = nullptr;
    int32_t owner = 0;
    // An object kind without an owning record, a failed fetch or a list that is not valid is no
    // error: nothing is sorted and the command still answers 0.
    if (propowner(desc, &project, &owner) && mainglobals.hooks.command.objectuserprops(&desc, &list) == 0 &&
        validhandle(list)) {
        const Size n = GetHandleSize(list) / Size(sizeof(UserPropEntry));
        if (n > 1) {
            auto* first = reinterpret_cast<UserPropEntry*>(HandlePtr(list));
            // compareprop can answer 0 for two entries, so a stable sort is needed to keep those
            // in their old order. The list is sorted in place, inside its own handle.
            std::stable_sort(first, first + n, [](const UserPropEntry& a, const UserPropEntry& b) {
                return compareprop(&a, &b) < 0;
            });
            // Marks the owning record, which for a menu item is its menu's record and for a
            // project the head record.
            checkerr(changevir(project, owner), "sortRT", "sortprops", __LINE__);
        }
    }
    writeobj(&desc);
    return 0;
}

// Brings the port's pen level to exactly -1 and answers how often ShowPen was called for it (-1: HidePen
// was called once, the pen having been visible).
int16_t suppresspen(CGrafPtr port) {
    // Without a port the answer is 0, which makes the matching restorepen do nothing.
    if (!port) return 0;
    GrafPtr saved{};
    GetPort(&saved);
    SetPort(port);
    int16_t shown = 0;
    if (GetPortPenVisibility(port) >= 0) {
        HidePen();
        shown = -1;
    } else {
        // A level of -3 takes two ShowPen calls to reach -1 and answers 2; restorepen then hides
        // twice and is back at -3.
        while (GetPortPenVisibility(port) < -1) {
            ShowPen();
            shown++;
        }
    }
    SetPort(saved);
    return shown;
}

// Undoes suppresspen: HidePen as often as ShowPen was called. A pen that was visible stays hidden for
// the main loop to show.
void restorepen(CGrafPtr port, int16_t shown) {
    if (!port || shown <= 0) return;
    GrafPtr saved{};
    GetPort(&saved);
    SetPort(port);
    for (int16_t i = 0; i < shown; i++) HidePen();
    SetPort(saved);
}

// Frees the key texts of the first n entries. Numeric and date keys own nothing, so they are left
// alone. The entries' positions stay usable afterwards, but their keys must not be read again.
void disposekeys(Handle table, int32_t n, SortKind kind) {
    if (kind != sorttext && kind != sortinternational) return;
    for (int32_t i = 0; i < n; i++) {
        SortEntry e;
        std::memcpy(&e, HandlePtr(table) + size_t(i) * sizeof e, sizeof e);
        Handle h = keytext(&e);
        if (validhandle(h)) DebugDisposeHandle(h);
    }
}

int16_t gotocardform(int16_t how, int32_t value) {
    CardForm form{};
    form.card.how = how;
    form.card.value = value;
    const int16_t err = gotocard(&form);
    disposeform(&form);
    return err;
}

// Evaluates the key on the card now shown and makes the entry's key of the kind. 0 goes on; a memory
// shortage for a key text answers kErrSortNoMemory. *ended is set when the expression ended the line.
int16_t makekey(HierSlot* context, Atom* by, const uint8_t* text, Handle vars, SortKind kind,
                SortEntry* entry, bool* ended) {
    // The same atoms are evaluated again for each card, so the key follows whatever card is
    // current at the call.
    fred v{};
    int32_t used = 0;
    // A failed evaluation does not stop the sort: the card gets an empty text as its value, which
    // the kind below then turns into a key. *ended is left as it was, so such a card does not
    // count as proof that the line ended.
    if (expression(context, by, text, vars, &used, &v) != 0) {
        disposfred(&v);
        newfred(&v, kFredOwner, kFredShortText, 0);
    } else if (by[used].id == atom_endofline) {
        *ended = true;
    }
    std::memset(entry->key, 0, sizeof entry->key);
    switch (kind) {
    case sortdatetime: {
        // An empty or unreadable date keeps the smallest value, so those cards come first when
        // ascending and last when descending.
        int64_t when = std::numeric_limits<int64_t>::min();
        int64_t seconds = 0;
        if (getfredsize(&v) > 0 && mainglobals.hooks.value.longdate(&v, &seconds, 1) == 0) when = seconds;
        std::memcpy(entry->key, &when, sizeof when);
        break;
    }
    case sortnumeric: {
        double d = 0;
        // A value that is no number counts as 0 and ties with cards whose key really is 0.
        if (fredtodouble(&v, &d) != 0) d = 0;
        std::memcpy(entry->key, &d, sizeof d);
        break;
    }
    case sorttext:
    case sortinternational: {
        Handle h{};
        // The text is taken out of the value as a handle, which the entry owns from then on. If a
        // step fails after that, the handle is freed here, because the caller never puts this
        // entry in the table and so would not dispose of it.
        if (copyfred(&v) != 0 || fredswipeh(&v, &h) != 0 || !validhandle(h) ||
            nomemory(int32_t(GetHandleSize(h))) != 0) {
            if (validhandle(h)) DebugDisposeHandle(h);
            disposfred(&v);
            return kErrSortNoMemory;
        }
        pokehandle(entry->key, 0, h);
        break;
    }
    }
    disposfred(&v);
    return 0;
}

// Rewrites the window's card list in the order of the sorted table: entry k gets the entry that stood
// at the position sorted entry k keeps.
int16_t rewritecards(ProjectContext* project, Handle windrecord, Handle table, int32_t n) {
    // The product is formed in 64 bits so that a large card count cannot overflow before the
    // memory check.
    if (nomemoryfor(int64_t(n) * int64_t(sizeof(CardListEntry))) != 0) return kErrSortNoMemory;
    // The old list is copied whole before anything is written; rewriting in place would overwrite
    // entries that later slots still need. With sorted positions 2, 0, 1, slot 1 gets old entry 3,
    // slot 2 old entry 1 and slot 3 old entry 2.
    Handle buffer = DebugNewHandle(Size(n) * Size(sizeof(CardListEntry)));
    if (!validhandle(buffer)) return kErrSortNoMemory;
    CardCursor cursor{project, windrecord};
    int16_t err = 0;
    for (int32_t k = 0; k < n && !err; k++) {
        CardListEntry e{};
        err = cursorword(&cursor, k + 1, &e);
        std::memcpy(HandlePtr(buffer) + size_t(k) * sizeof e, &e, sizeof e);
    }
    closecursor(&cursor);
    for (int32_t k = 0; k < n && !err; k++) {
        SortEntry s;
        std::memcpy(&s, HandlePtr(table) + size_t(k) * sizeof s, sizeof s);
        // The card is already in its place, so its slot need not be written.
        if (s.position == k) continue;
        CardListEntry e;
        std::memcpy(&e, HandlePtr(buffer) + size_t(s.position) * sizeof e, sizeof e);
        err = putword(project, windrecord, k + 1, &e);
    }
    DebugDisposeHandle(buffer);
    return err;
}

// sort [ascending | descending] [kind] by expression.
// The words of the sort kinds.
constexpr std::pair<int16_t, SortKind> kKindWords[] = {
    {atom_text, sorttext},
    {atom_numeric, sortnumeric},
    {atom_datetime, sortdatetime},
    {atom_intl, sortinternational},
};

int16_t sortcards(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    bool descending = false;
    // The direction is optional and ascending is the default; the kind after it is optional too
    // and defaults to text.
    if (atom->id == atom_descending) {
        descending = true;
        atom++;
    } else if (atom->id == atom_ascending) {
        atom++;
    }
    mainglobals.appshell.cardlistchanges++;
    SortKind kind = sorttext;
    for (const auto& [word, named] : kKindWords)
        if (atom->id == word) {
            kind = named;
            atom++;
            break;
        }
    if (atom->id != atom_by) return errorword(kErrExpectedBy, atom, text);
    // Start of the key expression, kept so that makekey can evaluate it anew on every card.
    Atom* by = atom + 1;

    WindRecord& cw = mainglobals.appshell.currwind;
    ProjectContext* project = cw.path;
    const uint8_t lockedmessages = mainglobals.interpreter.lockmessages;
    // Messages stay locked while the sort walks through the cards, and the former value is put
    // back before the last go to the first card.
    mainglobals.interpreter.lockmessages = 1;
    const CGrafPtr port = cw.window ? GetWindowPort(cw.window) : CGrafPtr{};
    const int16_t shown = suppresspen(port);

    const int32_t n = windcardcount(cw.windata);
    Handle table{};
    // The status stays at this error until some card's expression is seen to reach the end of the
    // line. A window without cards, or one where the expression fails on every card, therefore
    // ends with it too.
    int16_t status = kErrSortKeyNotEnded;
    int32_t made = 0;
    if (nomemoryfor(int64_t(n) * int64_t(sizeof(SortEntry)) + kSortMemorySlack) != 0 ||
        !validhandle(table = DebugNewHandleClear(Size(n) * Size(sizeof(SortEntry))))) {
        status = kErrSortNoMemory;
    } else {
        bool ended = false;
        for (int32_t i = 0; i < n; i++) {
            if (int16_t err = gotocardform(hownext, i)) {
                status = err;
                break;
            }
            if (int16_t err = mainglobals.hooks.interp.isabort(0)) {
                status = err;
                break;
            }
            SortEntry e{};
            // rewritecards uses the position as a zero-based index into the card list, so the card
            // visited at step i has to be list entry i + 1.
            e.position = i;
            if (int16_t err = makekey(context, by, text, vars, kind, &e, &ended)) {
                status = err;
                break;
            }
            std::memcpy(HandlePtr(table) + size_t(i) * sizeof e, &e, sizeof e);
            // Counts the entries whose keys are complete, so that a stop part of the way through
            // frees exactly those.
            made = i + 1;
            if (ended) status = 0;
        }
    }

    // Pen and message lock are put back before the status is looked at, so success and failure
    // both pass through here.
    restorepen(port, shown);
    mainglobals.interpreter.lockmessages = lockedmessages;
    // Nothing has been written to the card list yet, so a stop here leaves the old order as it
    // was. Having moved elsewhere ends the sort but is answered as 0.
    if (status != 0) {
        if (validhandle(table)) {
            disposekeys(table, made, kind);
            DebugDisposeHandle(table);
        }
        if (mainglobals.seams.draw && mainglobals.appshell.currwind.window)
            mainglobals.seams.draw->drawedit(&mainglobals.appshell.currwind, nullptr);
        return status == kErrMovedElsewhere ? int16_t(0) : status;
    }

    auto* first = reinterpret_cast<SortEntry*>(HandlePtr(table));
    int32_t (*comp)(const SortEntry*, const SortEntry*, bool) = textcomp;
    if (kind == sortnumeric) comp = numcomp;
    if (kind == sortdatetime) comp = datecomp;
    if (kind == sortinternational) comp = intercomp;
    // std::sort does not keep equal elements in order by itself; the comparisons do that by
    // falling back to the position.
    std::sort(first, first + n,
              [&](const SortEntry& a, const SortEntry& b) { return comp(&a, &b, descending) < 0; });
    // From here on only the positions are needed. A status of 0 means the loop ran to its end, so
    // all n entries have keys.
    disposekeys(table, n, kind);
    // The card list of the window the sort went through: the shell keeps the same window record.
    WindRecord& now = mainglobals.appshell.currwind;
    const int16_t err = rewritecards(project, now.windata, table, n);
    // The card shown has a new number in the new order; the window table learns it before the card is
    // left, so that leaving it writes nothing to its old place.
    for (int32_t k = 0; k < n && !err; k++) {
        SortEntry e;
        std::memcpy(&e, HandlePtr(table) + size_t(k) * sizeof e, sizeof e);
        // Positions count from 0 and cardnum from 1. If card 3 was shown and its entry, position
        // 2, is sorted to k = 0, its new number is 1.
        if (e.position != now.cardnum - 1) continue;
        now.cardnum = k + 1;
        if (now.window && mainglobals.seams.window) mainglobals.seams.window->putwind(now.window, &now);
        break;
    }
    DebugDisposeHandle(table);
    if (err) return err;
    // The sort ends on the first card of the new order.
    const int16_t back = gotocardform(hownumber, 1);
    return back == kErrMovedElsewhere ? int16_t(0) : back;
}

}  // namespace

// Compares byte by byte through lowertable, so case is ignored where the table folds it. When one
// text begins the other, the shorter comes first: "Ab" against "abc" is equal for two bytes, then
// 2 - 3 gives -1, or 1 when descending.
int32_t textcomp(const SortEntry* a, const SortEntry* b, bool descending) {
    const Handle ha = keytext(a), hb = keytext(b);
    const int32_t la = validhandle(ha) ? int32_t(GetHandleSize(ha)) : 0;
    const int32_t lb = validhandle(hb) ? int32_t(GetHandleSize(hb)) : 0;
    const uint8_t* pa = la ? HandlePtr(ha) : nullptr;
    const uint8_t* pb = lb ? HandlePtr(hb) : nullptr;
    const int32_t n = std::min(la, lb);
    for (int32_t i = 0; i < n; i++) {
        const int32_t ca = lowertable[pa[i]], cb = lowertable[pb[i]];
        if (ca != cb) return direct(ca - cb, descending);
    }
    if (la != lb) return direct(la - lb, descending);
    return bypos(a, b);
}

// Uses the sign of the difference, not the difference itself: 2.5 against 2.25 leaves 0.25, which
// would be cut to 0 as an integer and look like a tie.
int32_t numcomp(const SortEntry* a, const SortEntry* b, bool descending) {
    const double d = keydouble(a) - keydouble(b);
    if (d > 0) return direct(1, descending);
    if (d < 0) return direct(-1, descending);
    return bypos(a, b);
}

// Compared, not subtracted, because the smallest value given to unreadable dates would overflow a
// subtraction.
int32_t datecomp(const SortEntry* a, const SortEntry* b, bool descending) {
    const int64_t x = keydate(a), y = keydate(b);
    if (x != y) return direct(x < y ? -1 : 1, descending);
    return bypos(a, b);
}

// Only the first 255 bytes of each key count; texts that differ later are ties and keep their old
// order.
int32_t intercomp(const SortEntry* a, const SortEntry* b, bool descending) {
    Str255 sa, sb;
    handtostr255(keytext(a), sa);
    handtostr255(keytext(b), sb);
    if (const int16_t c = CompareString(sa, sb)) return direct(c, descending);
    return bypos(a, b);
}

// Entries with an empty name or no valid name handle go behind the named ones and are equal among
// themselves: "", "b", "a" becomes "a", "b", "". Names are compared by their first 255 bytes.
int32_t compareprop(const UserPropEntry* a, const UserPropEntry* b) {
    Str255 sa, sb;
    handtostr255(a->name, sa);
    handtostr255(b->name, sb);
    if (sa[0] == 0) return sb[0] == 0 ? 0 : 1;
    if (sb[0] == 0) return -1;
    return CompareString(sa, sb);
}

int16_t comsort(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Atom* w = atom + 1;
    ProjectContext* project = mainglobals.appshell.currwind.path;
    if (!project) return kErrBadContext;
    // A locked project or one short of disk space is left unsorted, and the answer is 0, so the
    // script goes on without an error from here.
    if (islocked(project) || nodiskspace(project, kSortRoomBytes)) return 0;
    // "userProperties", "customProperties" and their short forms are one word, as are "of" and "in".
    if (w->id == atom_the && w[1].id == atom_customproperties) {
        // The object's description starts after the three words "the", the property word and "of",
        // hence w + 3 below.
        if (w[2].id != atom_of) return errorword(kErrBadParameter, w + 2, text);
        return sortprops(context, w + 3, text, vars);
    }
    return sortcards(context, w, text, vars);
}
