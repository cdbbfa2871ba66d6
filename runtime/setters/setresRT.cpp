// Cursors, resources and tools by name (see setresRT.h).
#include "runtime/setters/setresRT.h"

#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/recordstore/endianswapMP_resources.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/setters/setcoreRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/resulttextsRT.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <cctype>
#include <cstring>

namespace {

// Resolves resource names or numbers to ids, installs the cursors held in the shell's record, and
// turns tool words into tool numbers. A resource search goes through `lookup`, which decides
// between number and name and asks `lowrez` about the given project first, then the shared one.
// Cursors travel on from there as private copies, and `replace` hands them to one of two slots in
// the shell's record. Tool parsing is separate: `textotool` picks a word table by the first atom
// and reports how many atoms it used, changing no shared state.
constexpr OSType kCursorType = FourCC("CURS");

// Compares two length-prefixed strings without regard to case. Lengths are compared first, so the
// loop never reads past the end of the shorter one.
bool samename(ConstStr255Param a, ConstStr255Param b) {
    if (a[0] != b[0]) return false;
    for (int i = 1; i <= a[0]; i++)
        if (std::tolower(a[i]) != std::tolower(b[i])) return false;
    return true;
}

// The copy of a held resource record's data (the cursor), in host order.
Handle cursorcopy(ProjectContext* project, int32_t record) {
    Handle object{};
    checkerr(getvir(project, record, &object), kSetModule, "lowrez", __LINE__);
    Handle copy{};
    const Handle data = peekhandle(HandlePtr(object), offsetof(XresObject, data));
    // A record without data gives a nil copy, which callers must expect even though the resource
    // itself was found.
    if (validhandle(data)) {
        copy = data;
        if (DebugHandToHand(&copy) != noErr)
            copy = nilhandle;
        else
            endianswapcurs(copy);
    }
    // The record is held from `getvir` until here, so the data has to be copied before this point.
    // The byte swap is applied to the copy alone, which leaves the record's own data in its stored
    // order.
    checkerr(putvir(project, record), kSetModule, "lowrez", __LINE__);
    return copy;
}

// Returns 0 when found and 1 when not; `id` and `cursor` are written only on a hit. Text that
// reads as a number is always taken as an id: "128" searches for id 128 and would not find a
// resource merely named "128".
int16_t lookup(ProjectContext* project, OSType type, ConstStr255Param text, int32_t* id, Handle* cursor) {
    int32_t number = 0;
    Str255 s;
    std::memcpy(s, text, size_t(text[0]) + 1);
    const bool byid = stringtolong(s, &number) == 0;
    uint32_t key = 0;
    if (!byid) getkey(text, &key);
    // The order gives a project's own resource precedence over a shared one with the same name or
    // id. A null project is skipped, leaving just the shared one.
    for (ProjectContext* p : {project, mainglobals.recordstore.sharedproject}) {
        if (!p) continue;
        if (lowrez(p, type, byid ? nullptr : text, byid ? number : int32_t(key), id, cursor)) return 0;
    }
    return 1;
}

// A cursor slot of the shell's record; nil, a handle it owns, or the arrow marker.
Handle& slot(int16_t which) {
    return which ? mainglobals.appshell.defcursor : mainglobals.appshell.objcursor;
}

// Takes ownership of the handle passed in, so the caller must not dispose it afterwards.
void replace(int16_t which, Handle cursor) {
    Handle& s = slot(which);
    // The arrow marker is a reserved id and no allocated handle, so it must be ruled out before
    // anything is disposed.
    if (s.id != kArrowCursor && HandleIsLive(s)) DebugDisposeHandle(s);
    s = cursor;
}

// ---- tools ----

struct ToolWord {
    int32_t atom;
    int16_t tool;
};

// The same atom may stand in several tables with a different tool in each: `atom_rect` is 203
// after draw, 309 after paint, 400 after btn and 500 after field. The table therefore has to be
// chosen before the word is looked up.
constexpr ToolWord kDrawWords[] = {
    {atom_text, 200}, {atom_straight, 201}, {atom_line, 202}, {atom_rect, 203},  {atom_roundrect, 204},
    {atom_oval, 205}, {atom_poly, 206},     {atom_arc, 207},  {atom_curve, 208},
};
constexpr ToolWord kPaintWords[] = {
    {atom_brush, 300},     {atom_bucket, 301}, {atom_eraser, 302}, {atom_lasso, 303}, {atom_line, 304},
    {atom_curve, 305},     {atom_oval, 306},   {atom_pencil, 307}, {atom_poly, 308},  {atom_rect, 309},
    {atom_roundrect, 311}, {atom_select, 312}, {atom_spray, 313},
};
// These two are kept out of the paint table because one needs two atoms (reg, poly) and the other
// counts only after an explicit paint; a leading text atom means the text tool.
constexpr int16_t kRegularPolygon = 310, kPaintText = 314;
constexpr ToolWord kButtonWords[] = {
    {atom_rect, 400},          {atom_poly, 401},
    {atom_roundrect, 402},     {atom_radiobutton, 403},
    {atom_checkbox, 404},      {atom_bevel, 405},
    {atom_popupmenu, 406},     {atom_popuparrow, 407},
    {atom_round, 408},         {atom_slider, 410},
    {atom_tabs, 411},          {atom_imagewell, 412},
    {atom_disclosure, 413},    {atom_scrollbar, 414},
    {atom_progressbar, 415},   {atom_indeterminatebar, 416},
    {atom_relevancebar, 417},  {atom_littlearrows, 418},
    {atom_chasingarrows, 419}, {atom_disclosuretriangle, 420},
    {atom_primarygroup, 421},  {atom_secondarygroup, 422},
    {atom_placard, 423},       {atom_listheader, 425},
    {atom_windowheader, 426},  {atom_separator, 428},
    {atom_databrowser, 429},   {atom_segmented, 430},
    {atom_combobox, 431},      {atom_searchfield, 432},
};
constexpr ToolWord kFieldWords[] = {
    {atom_rect, 500}, {atom_scroll, 501}, {atom_list, 502}, {atom_scrollinglist, 503}};
constexpr ToolWord kSingleWords[] = {{atom_browse, kToolBrowse},
                                     {atom_grc, kToolGraphic},
                                     {atom_pointer, kToolPointer},
                                     {atom_universal, kToolUniversal}};

template <size_t N> const ToolWord* find(const ToolWord (&table)[N], int32_t atom) {
    for (const ToolWord& w : table)
        if (w.atom == atom) return &w;
    return nullptr;
}

// Whether the word is one of the tool words (those that end a one-word tool in error).
bool toolword(int32_t atom) {
    return find(kDrawWords, atom) || find(kPaintWords, atom) || find(kButtonWords, atom) ||
           find(kFieldWords, atom) || find(kSingleWords, atom) || atom == atom_reg;
}

// A first word that stands alone when the next word does not combine: 0 with the tool, or 2 when the next
// word is another tool word.
int16_t alone(const Atom* atom, int16_t tool, int32_t* count, int16_t* out) {
    // Reads one atom past the first, so the atoms must extend that far. For example, btn followed
    // by oval is refused, since oval is a tool word but no button word; btn followed by an
    // unrelated atom gives the plain button tool and uses one atom.
    const int32_t next = atom[1].id;
    if (next != atom_btn && next != atom_field && next != atom_paint && next != atom_draw &&
        next != atom_can && toolword(next))
        return kErrBadParameter;
    *count = 1;
    *out = tool;
    return 0;
}

// A paint word at the atom: 0 with the tool and the words used.
int16_t paintword(const Atom* atom, int32_t* count, int16_t* tool) {
    if (atom->id == atom_reg) {
        if (atom[1].id != atom_poly) return kErrBadParameter;
        *count = 2;
        *tool = kRegularPolygon;
        return 0;
    }
    // On an error neither output is written, so a caller can still try another reading of the same
    // atoms.
    const ToolWord* w = find(kPaintWords, atom->id);
    if (!w) return kErrBadParameter;
    *count = w->tool == 313 && atom[1].id == atom_can ? 2 : 1;
    *tool = w->tool;
    return 0;
}

}  // namespace

// `keyorid` has two meanings: with a null `name` it is the resource id, otherwise it must be the
// key `getkey` makes from that name. Returns 0 when nothing matches, leaving the outputs as they
// were.
int16_t lowrez(ProjectContext* project, OSType type, ConstStr255Param name, int32_t keyorid, int32_t* id,
               Handle* cursor) {
    BookEntry e{};
    const int16_t found = findbook(
        project, resourcesdirectoryid,
        [&](const BookEntry& b) {
            if (b.restype != type) return false;
            if (!name) return b.objectid == keyorid;
            Str255 stored{};
            // The key comparison comes first and spares reading the stored name of most entries.
            // The full comparison is still needed, because a key alone does not prove that the
            // names are equal.
            return b.namekey == keyorid && namevir(project, b.recordid, stored) == 0 &&
                   samename(stored, name);
        },
        &e);
    if (!found) return 0;
    *id = e.objectid;
    // A cursor is handed over as a copy; this program shows no cursor of a project's own.
    if (type == kCursorType && cursor) *cursor = cursorcopy(project, e.recordid);
    return found;
}

int16_t findrez(ProjectContext* project, OSType type, ConstStr255Param text, int32_t* id) {
    return lookup(project, type, text, id, nullptr);
}

// May return 0 with a nil cursor when the resource exists but its data could not be copied, so the
// handle needs its own check. A live cursor belongs to the caller.
int16_t findefaultcursrez(ProjectContext* project, OSType type, ConstStr255Param text, int32_t* id,
                          Handle* cursor) {
    return lookup(project, type, text, id, cursor);
}

// Sets the slot chosen by `which` from a number, a reserved word or a resource name. Reserved
// words are tested before the search, so a cursor resource named "arrow" cannot be reached by name
// here.
int16_t findefaultcurs(fred* value, int16_t which) {
    Str255 text{};
    fredtotext(value, text);
    int32_t number = 0;
    const bool isnumber = stringtolong(text, &number) == 0;
    if (isnumber && number == 0) {
        replace(which, nilhandle);
        return 0;
    }
    if (!isnumber) {
        for (const char* none : {"none", "empty", ""}) {
            Str255 n{};
            cstrtopstr(none, n);
            if (samename(text, n)) {
                replace(which, nilhandle);
                return 0;
            }
        }
        const uint8_t arrow[] = {5, 'a', 'r', 'r', 'o', 'w'};
        if (samename(text, arrow)) {
            replace(which, Handle{kArrowCursor});
            return 0;
        }
        const uint8_t watch[] = {5, 'w', 'a', 't', 'c', 'h'}, busy[] = {4, 'b', 'u', 's', 'y'};
        if (samename(text, watch) || samename(text, busy)) return kErrNoMemory;
    }
    // Without a current window the project is null, and the search covers the shared project
    // alone.
    const WindRecord* current = windowseam().currentwindowrecord();
    int32_t id = 0;
    Handle cursor{};
    // An unknown cursor is no error to the caller: the function returns 0, the message goes into
    // the result, and the slot keeps its present cursor.
    if (findefaultcursrez(current ? current->path : nullptr, kCursorType, text, &id, &cursor) != 0) {
        putresultitem(kResultNoResource);
        return 0;
    }
    // Checked before `replace`, so a failed copy does not cost the slot the cursor it already
    // holds.
    if (!HandleIsLive(cursor)) return kErrNoMemory;
    replace(which, cursor);
    return 0;
}

// Looks ahead by up to two atoms, and `count` tells the caller how many belong to the tool. On an
// error the outputs are left unwritten.
int16_t textotool(const Atom* atom, int32_t* count, int16_t* tool) {
    const int32_t first = atom[0].id, second = atom[1].id;
    // These words are complete in themselves, so the following atom is not examined, unlike the
    // words that go through `alone`.
    if (const ToolWord* w = find(kSingleWords, first)) {
        *count = 1;
        *tool = w->tool;
        return 0;
    }
    switch (first) {
    // Draw needs a second word and has no tool of its own. "Draw straight line" uses three atoms
    // and gives 201, while "draw line" uses two and gives 202.
    case atom_draw: {
        const ToolWord* w = find(kDrawWords, second);
        if (!w) return kErrBadParameter;
        *count = w->tool == 201 && atom[2].id == atom_line ? 3 : 2;
        *tool = w->tool;
        return 0;
    }
    case atom_paint: {
        int32_t used = 0;
        // Has to precede the fallback to `alone`, which would refuse text as a tool word that does
        // not combine.
        if (second == atom_text) {
            *count = 2;
            *tool = kPaintText;
            return 0;
        }
        // `used` counts from the atom after paint, hence the added one: "paint spray can" gives 2
        // + 1 = 3 atoms and tool 313.
        if (paintword(atom + 1, &used, tool) == 0) {
            *count = used + 1;
            return 0;
        }
        return alone(atom, kToolPaint, count, tool);
    }
    case atom_btn:
        if (const ToolWord* w = find(kButtonWords, second)) {
            *count = 2;
            *tool = w->tool;
            return 0;
        }
        return alone(atom, kToolButton, count, tool);
    case atom_field:
        if (const ToolWord* w = find(kFieldWords, second)) {
            *count = 2;
            *tool = w->tool;
            return 0;
        }
        return alone(atom, kToolField, count, tool);
    case atom_text:
        // *text rect* uses both words and names no tool (0).
        if (second == atom_rect) {
            *count = 2;
            *tool = 0;
            return 0;
        }
        return alone(atom, kToolText, count, tool);
    default:
        // Paint words also work without the leading paint, so a bare rect gives 309, the paint
        // tool, and not the draw tool 203.
        return paintword(atom, count, tool);
    }
}
