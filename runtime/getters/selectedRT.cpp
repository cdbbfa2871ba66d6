// getSelected and hasSelected (see selectedRT.h).
#include "runtime/getters/selectedRT.h"

#include "runtime/getters/propnamesRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/reftextRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

// The form also decides the separator: short references are joined with commas, the other three
// with returns.
enum class Form { shortrefs, longrefs, styles, kinds };
enum class Which { all, first, last };

// The words of the entries' forms.
constexpr std::pair<int16_t, Form> kFormWords[] = {
    {atom_short, Form::shortrefs}, {atom_abbr, Form::shortrefs}, {atom_long, Form::longrefs},
    {atom_style, Form::styles},    {atom_kind, Form::kinds},
};

// The card's or background's own spots (nil for any other object).
Handle ownspots(const ObjectDescriptor& desc) {
    // The lists come from the window record copy in the descriptor. A card yields its own spots
    // alone; those of its background need a call that names the background.
    if (desc.kind == kObjectCard) return desc.wind.cardspots;
    if (desc.kind == kObjectBackground) return desc.wind.backspots;
    return nilhandle;
}

int16_t spotcountof(Handle list) {
    // A nil list counts as 0, so the loops over it do not run and spotof is not reached with a nil
    // handle.
    return validhandle(list) ? int16_t(GetHandleSize(list) / Size(sizeof(SpotRecord))) : int16_t(0);
}

// The index must be below spotcountof. The record is copied out, so it stays good if the list's
// memory moves while the entry is written.
SpotRecord spotof(Handle list, int16_t i) {
    SpotRecord s;
    std::memcpy(&s, HandlePtr(list) + size_t(i) * sizeof(SpotRecord), sizeof s);
    return s;
}

bool isselected(const SpotRecord& s) {
    return peek16(&s, spotselectoff) != 0;
}

// One entry of the list (the first without its separator).
void appendobject(const SpotRecord& s, Form form, bool background, const std::string& suffix, bool first,
                  std::string* out) {
    if (form == Form::styles || form == Form::kinds) {
        Str255 name{};
        const int16_t err =
            form == Form::styles ? spotstylestring(s.style, name) : spotkindstring(s.kind, name);
        if (err) return;
        if (!first) out->push_back('\r');
        // The name is a Pascal string: its length is in byte 0 and its text starts at byte 1.
        out->append(reinterpret_cast<const char*>(name + 1), name[0]);
        return;
    }
    const bool longform = form == Form::longrefs;
    static constexpr const char* kLong[] = {"graphic", "button", "field"};
    static constexpr const char* kShort[] = {"grc", "btn", "fld"};
    // The kind itself is the index, so both tables must keep the order of the kind constants; a
    // kind outside the range gets an empty word instead of a read past the table.
    const char* kind =
        s.kind >= spotgraphic && s.kind <= spotfieldkind ? (longform ? kLong : kShort)[s.kind] : "";
    const char* layer = longform ? (background ? "bkgnd" : "card") : (background ? "bg" : "cd");
    const char* separator = first ? "" : (longform ? "\r" : ",");
    // Large enough for the longest entry: separator, "bkgnd graphic ID " and a 20 character number
    // come to under 40 bytes. The suffix has no such bound and is therefore appended to the string
    // directly.
    char entry[96];
    std::snprintf(entry, sizeof entry, "%s%s %s ID %ld", separator, layer, kind, long(s.id));
    out->append(entry);
    if (longform) out->append(suffix);
}

// What a call names: the card or background, the form of its entries and which of them; `count` covers
// the call through its ")".
struct Selection {
    // Once readargs has succeeded, every way out of the caller has to pass this to writeobj.
    ObjectDescriptor desc{};
    Form form = Form::shortrefs;
    Which which = Which::all;
    int32_t count = 0;
};

// "(" object [, form [, which]] ")" (the form and which only with `options`): the descriptor held on
// success.
int16_t readargs(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, bool options,
                 Selection* s) {
    // atom[0] is the function's word, so the parenthesis is atom[1] and the object begins at
    // atom[2].
    if (atom[1].id != atom_leftparn) return kErrNoOpenParen;
    int32_t used = 0;
    if (int16_t err = scanobj(context, atom + 2, text, vars, &used, &s->desc)) return err;
    // i walks the atoms after the object. If the object takes 3 atoms, i is 5; with ", long,
    // first)" behind it the word is atom 6, the choice atom 8, the parenthesis atom 9, and the
    // count becomes 10.
    int32_t i = 2 + used;
    int16_t err = 0;
    if (options && atom[i].id == atom_comma) {
        // The error is set first and cleared by a matching word, so an unknown word needs no
        // branch of its own.
        err = kErrBadParameter;
        for (const auto& [word, form] : kFormWords)
            if (atom[i + 1].id == word) s->form = form, err = 0;
        i += 2;
        if (!err && atom[i].id == atom_comma) {
            if (atom[i + 1].id == atom_first)
                s->which = Which::first;
            else if (atom[i + 1].id == atom_last)
                s->which = Which::last;
            else
                err = kErrBadParameter;
            i += 2;
        }
    }
    // The first error found is kept. Without `options` a comma is not taken above and ends here as
    // a missing parenthesis.
    if (!err && atom[i].id != atom_rightparn) err = kErrNoCloseParen;
    // Tested after the syntax, so a call with both faults reports the parenthesis.
    if (!err && s->desc.kind != kObjectCard && s->desc.kind != kObjectBackground) err = kErrBadParameter;
    if (err) {
        writeobj(&s->desc);
        return err;
    }
    s->count = i + 1;
    return 0;
}

}  // namespace

int16_t getselected(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                    fred* value) {
    Selection selection;
    if (int16_t err = readargs(context, atom, text, vars, true, &selection)) return err;
    ObjectDescriptor& desc = selection.desc;
    const Form form = selection.form;
    const Which which = selection.which;
    const bool background = desc.kind == kObjectBackground;
    std::string suffix;
    // Long references share one ending, the long reference of the card or background itself, so it
    // is built once before the walk.
    if (form == Form::longrefs) {
        Handle h = NewHandle(0);
        if (!validhandle(h)) {
            writeobj(&desc);
            return kErrNoMemory;
        }
        const int16_t err = background ? buildbackid(&desc, atom_long, h) : buildcardid(&desc, atom_long, h);
        if (!err)
            suffix =
                " of " + std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
        // Disposed before the error is looked at, so both outcomes free it; the suffix already
        // holds its own copy.
        DisposeHandle(h);
        if (err) {
            writeobj(&desc);
            return err;
        }
    }
    std::string out;
    const Handle list = ownspots(desc);
    // Under the browse tool the select words of the spots are not read at all, and the answer is
    // empty text.
    if (desc.wind.thetool != kToolBrowse) {
        const int16_t total = spotcountof(list);
        int16_t found = -1;
        bool first = true;
        for (int16_t i = 0; i < total; i++) {
            const SpotRecord s = spotof(list, i);
            if (!isselected(s)) continue;
            if (which == Which::all) {
                appendobject(s, form, background, suffix, first, &out);
                first = false;
            } else {
                // For `first` the walk stops at once; for `last` it runs on and overwrites the
                // index. With spots 1, 4 and 6 selected, `first` ends with 1 and `last` with 6.
                found = i;
                if (which == Which::first) break;
            }
        }
        // `found` stays -1 for `all`, whose entries are already written. A single entry is passed
        // as the first one, so it has no separator.
        if (found >= 0) appendobject(spotof(list, found), form, background, suffix, true, &out);
    }
    // Comes after the last use of the spot list, which was reached through the descriptor.
    writeobj(&desc);
    *count = selection.count;
    return charstonewfred(out.data(), int32_t(out.size()), value);
}

int16_t haselected(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                   fred* value) {
    Selection selection;
    // No options here: a form word after the object is refused with kErrNoCloseParen.
    if (int16_t err = readargs(context, atom, text, vars, false, &selection)) return err;
    ObjectDescriptor& desc = selection.desc;
    bool any = false;
    const Handle list = ownspots(desc);
    // The walk ends at the first selected spot.
    if (desc.wind.thetool != kToolBrowse)
        for (int16_t i = 0; i < spotcountof(list) && !any; i++) any = isselected(spotof(list, i));
    writeobj(&desc);
    *count = selection.count;
    return booltonewfred(any ? 1 : 0, value);
}
