// The number of things: `funumbr` counts the windows, menus, backgrounds, cards, spots, embedded objects,
// list cells and menu items of a project, the open movies, screens and card windows, and the lines,
// items, words and characters of a value; `funcurr` answers the reference of the n-th open card window
// (front to back) or of the n-th menu of the current menu set.
//
// An object named after "of" is resolved with `scanobj` and released on every path once it is read.
// Main thread only.
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/WindowList.h"
#include "runtime/core/mainglobals.h"
#include "runtime/functions/funRT.h"
#include "runtime/functions/sysfunRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/objectrefs/cardresolveRT.h"
#include "runtime/objectrefs/contentsRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/reftextRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/objectrefs/spotrefRT.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/ListSeam.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/seams/WindowKinds.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/intlRT_chunks.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"

#include <cstring>

namespace {

// A counted word and what it stands for.
struct CountWord {
    int32_t word;
    int16_t code;
};

// The spot words with the spot filter each counts (a `SpotKindCode`, or every spot).
constexpr CountWord kSpotFilters[] = {
    {atom_btns, spotbutton},
    {atom_grcs, spotgraphic},
    {atom_fields, spotfieldkind},
    {atom_parts, filterallspots},
};

// The plural chunk words with the chunk type each counts.
constexpr CountWord kChunkTypes[] = {
    {atom_lines, atom_line},
    {atom_items, atom_item},
    {atom_words, atom_word},
    {atom_characters, atom_char},
};

// The code of the word in the table, or `none`.
template <size_t N> int16_t codeof(const CountWord (&table)[N], int32_t word, int16_t none) {
    for (const CountWord& row : table)
        if (row.word == word) return row.code;
    return none;
}

// The spot filter a spot word counts; -1 for a word that is none.
int16_t spotfilter(int32_t id) {
    return codeof(kSpotFilters, id, -1);
}

// The chunk type a plural chunk word counts; 0 for a word that is none.
int16_t chunktype(int32_t id) {
    return codeof(kChunkTypes, id, 0);
}

// The state of one count: the atoms read so far, whether the call has parentheses, and the object
// resolved after "of" (released by the destructor).
struct Count {
    HierSlot* context;
    const uint8_t* text;
    Handle vars;
    Atom* at;
    bool paren;
    ObjectDescriptor desc{};
    bool held = false;

    ~Count() {
        if (held) fieldseam().writeobj(&desc);
    }
    // Resolves the object at the atoms (after its "of", which the caller passed); 0 or the resolver's
    // error, with nothing held.
    int16_t resolve() {
        int32_t used = 0;
        if (int16_t err = scanobj(context, at, text, vars, &used, &desc)) return err;
        held = true;
        at += used;
        return 0;
    }
    // True when an "of" object follows the subject word; the "of" is passed.
    bool of() {
        if (at->id != atom_of) return false;
        at++;
        return true;
    }
};

// The number of entries of a project's window or menu directory; 0 without a project.
int16_t directorycount(ProjectContext* project, int32_t directory, int32_t* n) {
    *n = 0;
    if (!project) return 0;
    Handle lib = nilhandle;
    if (int16_t err = holdrecord(project, directory, &lib, "funumbr")) return err;
    *n = bookcount(lib);
    releaserecord(project, directory, "funumbr");
    return 0;
}

// The cards of the window whose background record is `backid`, walking its card list once.
int16_t cardsofback(const WindRecord& wind, int32_t* n) {
    *n = 0;
    const int32_t cards = windcardcount(wind.windata);
    CardCursor cursor{wind.path, wind.windata};
    int16_t err = 0;
    for (int32_t i = 1; i <= cards && !err; i++) {
        CardListEntry entry{};
        err = cursorword(&cursor, i, &entry);
        if (!err && entry.backrecord == wind.backid) ++*n;
    }
    closecursor(&cursor);
    return err == 1 ? int16_t(0) : err;
}

// The cells of a list field: rows times columns of its live list, built with the field's window
// standing in for the current one.
int16_t cellcount(const ObjectDescriptor& desc, int32_t* n) {
    if (desc.kind != kObjectSpot || !desc.spotlist) return kErrNotAField;
    const Size at = Size(desc.spotindex) * Size(sizeof(SpotRecord));
    if (desc.spotindex < 0 || at + Size(sizeof(SpotRecord)) > GetHandleSize(desc.spotlist))
        return kErrNotASpot;
    uint8_t* spot = HandlePtr(desc.spotlist) + at;
    if (peek16(spot, offsetof(SpotRecord, kind)) != spotfieldkind) return kErrNotAField;
    if (!islist(spot)) return kErrNotAListField;
    if (!desc.wind.window) return kErrListNotShown;
    uint32_t list = 0;
    std::memcpy(&list, spot + spottextinstanceoff, sizeof list);
    if (!list) {
        WindowSeam& w = windowseam();
        WindRecord saved{};
        w.swapcurrentwindow(&desc.wind, &saved);
        listseam().forcelistload(HandlePtr(desc.spotlist) + at, 0);
        w.swapcurrentwindow(&saved, &saved);
        std::memcpy(&list, HandlePtr(desc.spotlist) + at + spottextinstanceoff, sizeof list);
    }
    // No live list could be built: the list service is not there (the seam's own error).
    if (!list) return kErrListsNotAvailable;
    int32_t rows = 0, columns = 0;
    listseam().listsize(list, &rows, &columns);
    *n = rows * columns;
    return 0;
}

// The spots of a kind after an optional "of" object: the layer word chooses the card's or the
// background's list; without one, fields are counted on the background and the rest on the card (on the
// background when the object is a background).
int16_t spotcount(Count* c, int16_t layer, int16_t filter, int32_t* n) {
    const WindRecord* wind = &mainglobals.appshell.currwind;
    if (c->of()) {
        if (int16_t err = c->resolve()) return err;
        if (c->desc.kind < kObjectCard || c->desc.kind > kObjectProject) return kErrBadParameter;
        wind = &c->desc.wind;
        if (!layer && c->desc.kind == kObjectBackground) layer = layerback;
    }
    if (!layer) layer = filter == spotfieldkind ? layerback : layercard;
    const Handle spots = layer == layerback ? wind->backspots : wind->cardspots;
    *n = spots ? countspots(spots, filter) : 0;
    return 0;
}

// The subject at c->at and its count.
int16_t subject(Count* c, int32_t* n) {
    const int32_t word = c->at->id;
    c->at++;
    const WindRecord& current = mainglobals.appshell.currwind;
    switch (word) {
    case atom_movies:
        *n = mainglobals.appshell.moviecount;
        return 0;
    case atom_monitors:
        *n = 0;
        for (GDHandle d = GetDeviceList(); d; d = GetNextDevice(d)) ++*n;
        return 0;
    case atom_wds:
    case atom_menus: {
        ProjectContext* project = current.path;
        if (c->of()) {
            if (int16_t err = c->resolve()) return err;
            if (c->desc.kind != kObjectProject) return kErrBadParameter;
            project = c->desc.wind.path;
        }
        return directorycount(project, word == atom_wds ? windowsdirectoryid : menusdirectoryid, n);
    }
    case atom_backgrounds:
    case atom_cards: {
        if (!c->of()) {
            *n = word == atom_cards ? windcardcount(current.windata) : windbackcount(current.windata);
            return 0;
        }
        // A window without cards answers 53 for the reference: it has none to count.
        if (int16_t err = c->resolve()) return err == kErrNoCards ? (*n = 0, int16_t(0)) : err;
        const uint16_t kind = c->desc.kind;
        if (word == atom_cards && kind == kObjectBackground) return cardsofback(c->desc.wind, n);
        if (kind != kObjectWindow && kind != kObjectProject) return kErrBadParameter;
        *n = word == atom_cards ? windcardcount(c->desc.wind.windata) : windbackcount(c->desc.wind.windata);
        return 0;
    }
    case atom_card:
    case atom_background: {
        const int16_t filter = spotfilter(c->at->id);
        if (filter < 0) return kErrBadParameter;
        c->at++;
        return spotcount(c, word == atom_card ? layercard : layerback, filter, n);
    }
    case atom_objects:
    case atom_cells: {
        if (!c->of()) return kErrChunkNoOf;
        if (int16_t err = c->resolve()) return err;
        if (word == atom_cells) return cellcount(c->desc, n);
        if (c->desc.kind != kObjectSpot) return kErrBadParameter;
        *n = countiotas(&c->desc);
        return 0;
    }
    case atom_current: {
        if (c->at->id == atom_wds) {
            *n = mainglobals.appshell.windcount;
        } else if (c->at->id == atom_menus) {
            *n = messageboxseam().menulinecount();
        } else {
            return kErrBadParameter;
        }
        c->at++;
        return *n < 0 ? kErrBadParameter : int16_t(0);
    }
    default:
        break;
    }
    if (const int16_t filter = spotfilter(word); filter >= 0) return spotcount(c, 0, filter, n);
    const int16_t type = chunktype(word);
    if (!type) return kErrChunkNoType;
    if (c->at->id != atom_of) return kErrChunkNoOf;
    // "items of menu ..." counts the menu's items.
    if (word == atom_items && c->at[1].id == atom_menu) {
        c->at++;
        if (int16_t err = c->resolve()) return err;
        if (c->desc.kind != kObjectMenu) return kErrBadParameter;
        const Handle items = c->desc.menuline.items;
        *n = items ? int32_t(GetHandleSize(items) / Size(sizeof(MenuItemEntry))) : 0;
        return 0;
    }
    c->at++;
    int32_t used = 0;
    // A field's chunks are counted where the field keeps its text.
    if (isfieldfactor(c->at)) {
        if (int16_t err = countfieldchunks(c->context, c->at, c->text, c->vars, &used, type, n)) return err;
        c->at += used;
        return 0;
    }
    fred cell{};
    if (int16_t err = factor(c->context, c->at, c->text, c->vars, &used, &cell)) {
        disposfred(&cell);
        return err;
    }
    c->at += used;
    *n = countchar(&cell, 0, getfredsize(&cell), type);
    disposfred(&cell);
    return 0;
}

}  // namespace

int16_t funumbr(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                fred* value) {
    const bool the = atom->id == atom_the;
    Atom* a = the ? atom + 1 : atom;
    if (a->id != atom_number) return kErrBadParameter;
    a++;
    const bool paren = a->id == atom_leftparn;
    if (paren && the) return kErrOpenCall;
    if (!paren && a->id != atom_of) return kErrChunkNoOf;
    Count c{context, text, vars, a + 1, paren};
    int32_t n = 0;
    if (int16_t err = subject(&c, &n)) return err;
    if (paren) {
        if (c.at->id != atom_rightparn) return kErrNoCloseParen;
        c.at++;
    }
    *count = int32_t(c.at - atom);
    return longtonewfred(n, value);
}

int16_t funcurr(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                fred* value) {
    const int32_t word = atom->id == atom_the ? atom[1].id : atom->id;
    int32_t n = 0;
    if (int16_t err = onelongargument(context, atom, text, vars, count, &n)) return err;
    Handle out = NewHandle(0);
    if (!out) return kErrNoMemory;
    ObjectDescriptor d{};
    int16_t r = kErrBadParameter;
    if (word == atom_currentwindow) {
        if (n >= 1 && n <= mainglobals.appshell.windcount) {
            WindowSeam& ws = windowseam();
            int32_t seen = 0;
            for (WindowRef w : WindowListFrontToBack()) {
                if (!windowkind(w, kClassCardOrMessage) || windowkind(w, kClassMessageBox)) continue;
                if (++seen != n) continue;
                for (int16_t i = 0; i < ws.windowcount(); i++) {
                    const WindRecord* record = ws.windowrecord(i);
                    if (!record || record->window != w) continue;
                    d.kind = kObjectWindow;
                    d.wind = *record;
                    r = buildwindid(&d, atom_long, out) ? kErrNoMemory : int16_t(0);
                    break;
                }
                break;
            }
        }
    } else if (n >= 1 && n <= messageboxseam().menulinecount()) {
        if (const MenuLine* line = messageboxseam().menulineat(int16_t(n - 1))) {
            d.kind = kObjectMenu;
            d.menuline = *line;
            r = buildmenuid(&d, atom_long, out) ? kErrNoMemory : int16_t(0);
        }
    }
    return ownedvalue(r, out, value);
}
