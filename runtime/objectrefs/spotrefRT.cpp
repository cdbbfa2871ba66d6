// Spot references (see spotrefRT.h).
#include "runtime/objectrefs/spotrefRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/utilRT_words.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace {

// How a message names the spots a filter counts.
struct KindWord {
    int16_t filter;
    const char* word;
};
constexpr KindWord kKindWords[] = {
    {spotgraphic, "graphic"},
    {spotbutton, "button"},
    {spotfieldkind, "field"},
    {filterallspots, "part"},
};

// The spot words: the filter each sets and the layer it takes when no layer word came.
struct SpotWord {
    int16_t atom, filter, layer;
};
// The default layer differs by word: "button 1" means a card button, but "field 1" means a
// background field. An explicit layer word overrides this column.
constexpr SpotWord kSpotWords[] = {
    {atom_button, spotbutton, layercard},
    {atom_graphic, spotgraphic, layercard},
    {atom_field, spotfieldkind, layerback},
    {atom_part, filterallspots, layercard},
};

// Does no range check: i must lie between 0 and spotrecords(spots) - 1. The address is worked out
// again on each call, so no caller here holds a pointer into the block across steps.
const uint8_t* spotat(Handle spots, int32_t i) {
    return HandlePtr(spots) + size_t(i) * sizeof(SpotRecord);
}
int16_t kindat(Handle spots, int32_t i) {
    return peek16(spotat(spots, i), offsetof(SpotRecord, kind));
}
// filterallspots has to be tested first, as it stands for every kind and is not compared with the
// stored one.
bool counts(Handle spots, int32_t i, int16_t filter) {
    return filter == filterallspots || kindat(spots, i) == filter;
}

// The form's name handle replaced by one of the text's bytes (none for an empty text).
[[gnu::always_inline]] inline int16_t namedform(ConstStr255Param text, FormPart* form) {
    // The form owns its name handle, so the old one is let go before a new one is stored. An error
    // return therefore leaves the form without a name, not with a stale one.
    DebugForgetHandle(&form->name);
    if (text[0]) {
        // The handle gets the bytes without the length byte: a text of length 3 makes a 3-byte
        // handle, and readers take the length from the handle's size.
        form->name = DebugNewHandle(text[0]);
        if (!form->name) return kErrNoMemory;
        std::memcpy(HandlePtr(form->name), text + 1, text[0]);
    }
    return 0;
}

// Names a part by the operand's value, which is freed: a number (how 6) when it is one or its text reads
// as one, else a name (how 8), whose handle replaces the form's.
[[gnu::always_inline]] inline int16_t cellform(fred* cell, FormPart* form) {
    // Every path frees the cell, so a caller must not dispose of it again. For example, the text
    // "12" gives how 6 with value 12, while "Go" gives how 8 with a name handle.
    int32_t number = 0;
    // A whole number is read as its text would read, without writing the text.
    if (numbercelllong(cell, &number)) {
        disposfred(cell);
        form->how = hownumber;
        form->value = number;
        return 0;
    }
    Str255 text;
    fredtostring(cell, text);
    disposfred(cell);
    // The length test comes first so that an empty text is never tried as a number; it becomes an
    // empty name, with no handle.
    if (text[0] && stringtolong(text, &number) == 0) {
        form->how = hownumber;
        form->value = number;
        return 0;
    }
    form->how = howname;
    return namedform(text, form);
}

// The value of a spot or embedded-object part: "id" and a factor (how 7), or one operand read as a
// number (how 6) or a name (how 8). *consumed grows by the atoms used.
int16_t viewvalue(HierSlot* context, Atom* a, const uint8_t* script, Handle vartable, int32_t* consumed,
                  FormPart* form) {
    fred cell{};
    int32_t count = 0;
    // The word "id" takes one atom and its operand starts at the next, so "id 7" with a one-atom
    // operand adds 2 to *consumed. If the operand fails, the atom for "id" has already been
    // counted.
    if (a->id == atom_id) {
        *consumed += 1;
        if (int16_t err = mainglobals.hooks.refeval.factor(context, a + 1, script, vartable, &count, &cell))
            return err;
        *consumed += count;
        int32_t id = 0;
        int16_t err = fredtolong(&cell, &id);
        // The cell is freed before the error is returned, so a value that doesn't convert is not
        // leaked. The form is filled in either way and means something only when the result is 0.
        disposfred(&cell);
        form->how = howid;
        form->value = id;
        return err;
    }
    if (int16_t err = mainglobals.hooks.refeval.anyfact(context, a, script, vartable, &count, &cell))
        return err;
    *consumed += count;
    return cellform(&cell, form);
}

// Turns a name handle into a counted string, so out needs room for 256 bytes. No handle gives an
// empty name, longer data is cut at 255 bytes, and trailing zero bytes are dropped: 'a', 'b', 0, 0
// gives length 2.
void shortname(Handle h, StringPtr out) {
    out[0] = 0;
    if (!validhandle(h)) return;
    size_t n = size_t(std::min<Size>(GetHandleSize(h), 255));
    while (n > 0 && HandlePtr(h)[n - 1] == 0) n--;
    out[0] = uint8_t(n);
    std::memcpy(out + 1, HandlePtr(h), n);
}

// The text instance of a descriptor's field for the embedded-object lookups: the edited field's, the
// field's kept one, or a temporary one built from the stored spot and disposed of at the end.
class FieldText {
  public:
    explicit FieldText(const ObjectDescriptor* desc) {
        // The whole record must lie inside the list: index 2 needs room for three records. On
        // failure we stays 0, which the lookups below treat as a field without objects.
        if (!validhandle(desc->spotlist) || desc->spotindex < 0 ||
            Size((size_t(desc->spotindex) + 1) * sizeof(SpotRecord)) > GetHandleSize(desc->spotlist))
            return;
        // The field being edited is read through its live instance. That instance is borrowed, so
        // temporary stays false and the destructor leaves it alone.
        if (fieldseam().readisfield(desc)) {
            we = mainglobals.appshell.openfieldtext;
            return;
        }
        uint8_t* spot = HandlePtr(desc->spotlist) + size_t(desc->spotindex) * sizeof(SpotRecord);
        const int16_t style = peek16(spot, offsetof(SpotRecord, style));
        // The field runtime78 is read as an instance only for these two styles. For any other
        // style the bytes are not used as a reference, and a temporary instance is built instead.
        if (style == spotfield || style == spotscrollingfield)
            we = WEReference(peek32(spot, offsetof(SpotRecord, runtime78)));
        if (we) return;
        LongRect dest, view;
        fieldseam().ldestview(spot, &dest, &view);
        we = createwerec(spot, &dest, &view);
        // Only an instance made here is marked for disposal. If createwerec gives 0, there is
        // nothing to dispose of and the lookups find no objects.
        temporary = we != 0;
    }
    ~FieldText() {
        if (temporary) textengine().WEDispose(we);
    }
    // A copy would hold the same temporary instance and dispose of it a second time.
    FieldText(const FieldText&) = delete;
    FieldText& operator=(const FieldText&) = delete;
    WEReference we = 0;

  private:
    bool temporary = false;
};

// Walks the chain: for each scriptable object, visit(position, id, name) until it answers true; the
// position of the match, or -1.
template <typename Visit> int32_t walkiotas(WEReference we, Visit visit) {
    if (!we) return -1;
    OSType type;
    Handle data;
    int32_t offset = 0;
    // p counts every embedded object, including those skipped below. With some other object at 0
    // and scriptable ones at 1 and 2, the first scriptable object has position 1, so a position
    // must not be used as an object number.
    for (int32_t p = 0; textengine().WEGetObjectAt(p, &type, &data, &offset, we); p++) {
        if (type != iotatype && type != legacyiotatype) continue;
        // The data must be large enough for a full header before its name and id are read; a
        // shorter block is skipped and the walk goes on.
        if (!validhandle(data) || GetHandleSize(data) < Size(sizeof(IotaHeader))) continue;
        Str255 name;
        shortname(peekhandle(HandlePtr(data), offsetof(IotaHeader, name)), name);
        if (visit(p, peek32(HandlePtr(data), offsetof(IotaHeader, objectid)), name)) return p;
    }
    return -1;
}

// Turns a walk's result into an error code. On a miss *index is left untouched, so callers must
// look at the result first.
int16_t found(int32_t p, int16_t* index) {
    if (p < 0) return kErrNoSuchObject;
    *index = int16_t(p);
    return 0;
}

}  // namespace

namespace {

// The words of a spot part: an optional ordinal (which names the spot: *named true), an optional layer
// word and the spot word. 0 with *consumed past them, or 2 (no spot word).
int16_t spotwords(Atom* atom, int32_t* consumed, int16_t* layer, int16_t* filter, FormPart* form,
                  bool* named) {
    *consumed = 0;
    *layer = 0;
    Atom* a = atom;
    bool ordinal = false;
    // The words are taken in a fixed order: ordinal, layer, spot word. Each optional one moves a
    // forward only when it is present.
    if (isatomordinal(a->id)) {
        ordinal = true;
        // Last, middle and any are ordinal atoms too, so they must be picked out before the
        // subtraction below, which suits only the counting words: atom_first gives 1 and the atom
        // after it 2.
        if (a->id == atom_last) {
            form->how = howlast;
        } else if (a->id == atom_mid) {
            form->how = howmiddle;
        } else if (a->id == atom_any) {
            form->how = howany;
        } else {
            form->how = hownumber;
            form->value = a->id - atom_first + 1;
        }
        a++;
    }
    if (a->id == atom_card) {
        *layer = layercard;
        a++;
    } else if (a->id == atom_background) {
        *layer = layerback;
        a++;
    }
    const SpotWord* word = nullptr;
    for (const SpotWord& w : kSpotWords)
        if (w.atom == a->id) word = &w;
    // On this error *consumed is still 0, but the layer and the form may already have been changed
    // by the words before.
    if (!word) return kErrBadParameter;
    *filter = word->filter;
    // Fills in the table's layer only when no layer word came: "first field" becomes a background
    // field, while "first card field" keeps the card.
    if (!*layer) *layer = word->layer;
    a++;
    *consumed = int32_t(a - atom);
    *named = ordinal;
    return 0;
}

}  // namespace

// Rebuilds the form that keepspot stored, without reading the script again. A numbered literal
// goes through cellform at every use, because the text it yields, and so the way it names the
// part, can change between passes.
int16_t keptspotform(const KeptSpot& kept, FormPart* form) {
    if (kept.numbered) {
        fred cell{};
        longtonewfred(kept.value, &cell);
        return cellform(&cell, form);
    }
    form->how = kept.how;
    // With no value to set, form->value keeps whatever the caller had in it.
    if (kept.setsvalue) form->value = kept.value;
    return kept.how == howname ? namedform(kept.name, form) : 0;
}

int16_t parsespot(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                  int16_t* layer, int16_t* filter, FormPart* form) {
    bool named = false;
    if (int16_t err = spotwords(atom, consumed, layer, filter, form, &named)) return err;
    if (named) return 0;
    // The address is worked out from the atoms already used, and viewvalue then adds its own to
    // the same counter. "card button 3" counts 2 for the words and 1 for a one-atom operand, 3 in
    // all.
    return viewvalue(context, atom + *consumed, script, vartable, consumed, form);
}

// Answers true only for a part given by an ordinal or a literal, which needs no variables or
// context to read. On false the fields of kept may be half filled and must not be used.
bool keepspot(Atom* atom, const uint8_t* script, KeptSpot* kept) {
    FormPart form{};
    form.how = -1;
    bool named = false;
    if (spotwords(atom, &kept->consumed, &kept->layer, &kept->filter, &form, &named)) return false;
    int16_t err = 0;
    kept->numbered = false;
    if (!named) {
        // The literal read as the evaluator reads it: plain digits as their number (which names the part
        // as the text numberFormat gives it at each pass names it), a quoted literal as its text.
        const Atom* a = atom + kept->consumed;
        // Only numbers above 0 are kept. For "id 0" this test fails, no later branch takes the
        // atom, and the answer is false.
        if (a->id == atom_id && plaindigits(a + 1, script) > 0) {
            form.how = howid;
            form.value = plaindigits(a + 1, script);
            kept->consumed += 2;
        } else if (plaindigits(a, script) > 0) {
            kept->numbered = true;
            kept->how = hownone;
            kept->setsvalue = false;
            kept->value = plaindigits(a, script);
            kept->name[0] = 0;
            kept->consumed += 1;
            return true;
        } else if (a->id == atom_strdata) {
            fred cell{};
            err = quotetonewfred(a, script, &cell);
            // A quoted literal is treated like an evaluated one, so "12" in quotes is kept as
            // number 12 and not as a name.
            if (!err) err = cellform(&cell, &form);
            kept->consumed += 1;
        } else {
            return false;
        }
    }
    kept->how = form.how;
    kept->setsvalue = form.how == hownumber || form.how == howid;
    kept->value = kept->setsvalue ? form.value : 0;
    kept->name[0] = 0;
    if (form.how == howname && validhandle(form.name)) {
        // The name's handle holds the bytes of a string of at most 255.
        kept->name[0] = uint8_t(std::min<Size>(GetHandleSize(form.name), 255));
        std::memcpy(kept->name + 1, HandlePtr(form.name), kept->name[0]);
    }
    // The name's bytes were copied into kept above, so the handle is released here. kept owns no
    // handle, and this also runs when reading the literal failed.
    DebugForgetHandle(&form.name);
    return err == 0;
}

int16_t countspots(Handle spots, int16_t filter) {
    int32_t n = 0;
    for (int32_t i = 0, total = spotrecords(spots); i < total; i++)
        if (counts(spots, i, filter)) n++;
    return int16_t(n);
}

// Both kind and id must match, so a button with id 5 is not found when a field is asked for.
// *index is written only on success.
int16_t getspotbyid(Handle spots, int16_t filter, int32_t id, int16_t* index) {
    for (int32_t i = 0, total = spotrecords(spots); i < total; i++) {
        if (kindat(spots, i) == filter && peek32(spotat(spots, i), offsetof(SpotRecord, id)) == id) {
            *index = int16_t(i);
            return 0;
        }
    }
    return kErrNotASpot;
}

// The first match in list order wins when names repeat. A spot without a name handle is passed
// over, so even an empty name does not find it.
int16_t getspotbyname(Handle spots, int16_t filter, ConstStr255Param name, int16_t* index) {
    for (int32_t i = 0, total = spotrecords(spots); i < total; i++) {
        if (kindat(spots, i) != filter) continue;
        const Handle h = peekhandle(spotat(spots, i), offsetof(SpotRecord, name));
        if (!validhandle(h)) continue;
        Str255 own;
        const Size n = std::min<Size>(GetHandleSize(h), 255);
        own[0] = uint8_t(n);
        std::memcpy(own + 1, HandlePtr(h), size_t(n));
        if (myequalstring(own, name)) {
            *index = int16_t(i);
            return 0;
        }
    }
    return kErrNotASpot;
}

int16_t spotofform(Handle spots, int16_t filter, const FormPart* form, int16_t* index) {
    const int32_t total = spotrecords(spots);
    switch (form->how) {
    case howlast:
        if (filter == filterallspots) {
            if (total == 0) return kErrNotASpot;
            *index = int16_t(total - 1);
            return 0;
        }
        for (int32_t i = total - 1; i >= 0; i--) {
            if (kindat(spots, i) == filter) {
                *index = int16_t(i);
                return 0;
            }
        }
        return kErrNotASpot;
    case howmiddle:
        // Half the count, rounded down, plus one: 5 spots give number 3, and 4 spots also give 3.
        return spotbynumber(spots, total, filter, countspots(spots, filter) / 2 + 1, index);
    case howany: {
        const int32_t count = countspots(spots, filter);
        // Leaves before a random number is drawn from an empty range. The draw picks a number
        // among the matching spots, which spotbynumber then turns into an index in the full list.
        if (count < 1) return kErrNotASpot;
        int32_t n = 1;
        randomrange(count, &n);
        return spotbynumber(spots, total, filter, n, index);
    }
    case hownumber:
        return spotbynumber(spots, total, filter, form->value, index);
    case howid:
        return getspotbyid(spots, filter, form->value, index);
    case howname: {
        // Starts as zeros, so a form without a name handle searches for the empty name.
        Str255 name{};
        if (validhandle(form->name)) {
            const Size n = std::min<Size>(GetHandleSize(form->name), 255);
            name[0] = uint8_t(n);
            std::memcpy(name + 1, HandlePtr(form->name), size_t(n));
        }
        return getspotbyname(spots, filter, name, index);
    }
    default:
        // Any other form returns 0 without writing *index, so the caller's earlier value stands.
        return 0;
    }
}

// Finds the last spot of a kind among the first n records. For graphic, button, graphic with n =
// 3, asking for a button gives index 1; for all kinds the answer is simply n - 1.
int16_t getlastspotoff(Handle spots, int16_t filter, int32_t n, int16_t* index) {
    if (filter == filterallspots) {
        if (n < 1) return kErrNotASpot;
        *index = int16_t(n - 1);
        return 0;
    }
    // The start is capped at the list's length, so n = 5 on a list of 3 begins at index 2 and
    // reads no record past the end.
    for (int32_t i = std::min(n, spotrecords(spots)) - 1; i >= 0; i--) {
        if (kindat(spots, i) == filter) {
            *index = int16_t(i);
            return 0;
        }
    }
    return kErrNotASpot;
}

// Compares ids alone, whatever the kind, unlike getspotbyid.
int16_t spotid2offset(Handle spots, int32_t id, int16_t* index) {
    for (int32_t i = 0, total = spotrecords(spots); i < total; i++) {
        if (peek32(spotat(spots, i), offsetof(SpotRecord, id)) == id) {
            *index = int16_t(i);
            return 0;
        }
    }
    return kErrNotASpot;
}

// Any layer other than the card's reads as "background", and a filter missing from the table
// leaves the kind word empty.
std::string spotreftext(int16_t layer, int16_t filter, const FormPart* form) {
    const char* kind = "";
    for (const KindWord& k : kKindWords)
        if (k.filter == filter) kind = k.word;
    const std::string spot = std::string(layer == layercard ? "card " : "background ") + kind;
    return partreftext(spot.c_str(), *form);
}

int16_t viewiota(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                 FormPart* form) {
    *consumed = 0;
    if (atom->id != atom_object) return kErrBadParameter;
    *consumed = 1;
    // viewvalue adds to the 1 already counted for the object word, so "object id 4" with a
    // one-atom number ends at 3.
    return viewvalue(context, atom + 1, script, vartable, consumed, form);
}

int16_t countiotas(const ObjectDescriptor* desc) {
    FieldText t(desc);
    int16_t n = 0;
    // The visitor always answers false, which keeps the walk going to the end of the chain.
    walkiotas(t.we, [&](int32_t, int32_t, const uint8_t*) {
        n++;
        return false;
    });
    return n;
}

int16_t getiotabynum(const ObjectDescriptor* desc, int32_t n, int16_t* index) {
    FieldText t(desc);
    int32_t seen = 0;
    // The counter goes up before the comparison, so numbers start at 1, and an n of 0 or less
    // never matches and gives kErrNoSuchObject.
    return found(walkiotas(t.we, [&](int32_t, int32_t, const uint8_t*) { return ++seen == n; }), index);
}

int16_t getiotabyname(const ObjectDescriptor* desc, ConstStr255Param name, int16_t* index) {
    FieldText t(desc);
    return found(
        walkiotas(t.we, [&](int32_t, int32_t, const uint8_t* own) { return myequalstring(own, name); }),
        index);
}

int16_t getiotabyid(const ObjectDescriptor* desc, int32_t id, int16_t* index) {
    FieldText t(desc);
    return found(walkiotas(t.we, [&](int32_t, int32_t own, const uint8_t*) { return own == id; }), index);
}

int16_t getiotaoff(const ObjectDescriptor* desc, const FormPart* form, int16_t* index) {
    // The count and the lookup after it each open the field's text on their own, so a temporary
    // instance may be built twice. For an empty field the last form asks for number 0 and the
    // middle form for 1, and both end in kErrNoSuchObject.
    const int32_t count = countiotas(desc);
    switch (form->how) {
    case howlast:
        return getiotabynum(desc, count, index);
    case howmiddle:
        return getiotabynum(desc, count / 2 + 1, index);
    case howany: {
        if (count < 1) return kErrNoSuchObject;
        int32_t n = 1;
        randomrange(count, &n);
        return getiotabynum(desc, n, index);
    }
    case hownumber:
        return getiotabynum(desc, form->value, index);
    case howid:
        return getiotabyid(desc, form->value, index);
    case howname: {
        Str255 name;
        // The same trimming is applied to the stored names during the walk, so trailing zero bytes
        // on either side don't spoil a match.
        shortname(form->name, name);
        return getiotabyname(desc, name, index);
    }
    default:
        return 0;
    }
}

// position is the place among all embedded objects, as the getiota lookups return it, not the
// number of a scriptable object. On false, *id and name are left unwritten.
bool iotaat(const ObjectDescriptor* desc, int32_t position, int32_t* id, StringPtr name) {
    FieldText t(desc);
    if (!t.we) return false;
    OSType type;
    Handle data;
    int32_t offset = 0;
    if (!textengine().WEGetObjectAt(position, &type, &data, &offset, t.we)) return false;
    if ((type != iotatype && type != legacyiotatype) || !validhandle(data) ||
        GetHandleSize(data) < Size(sizeof(IotaHeader)))
        return false;
    *id = peek32(HandlePtr(data), offsetof(IotaHeader, objectid));
    shortname(peekhandle(HandlePtr(data), offsetof(IotaHeader, name)), name);
    return true;
}

void eachiota(const ObjectDescriptor* desc,
              const std::function<void(OSType type, const IotaHeader& header, int32_t offset)>& visit) {
    FieldText t(desc);
    if (!t.we) return;
    OSType type;
    Handle data;
    int32_t offset = 0;
    for (int32_t p = 0; textengine().WEGetObjectAt(p, &type, &data, &offset, t.we); p++) {
        if (type != iotatype && type != legacyiotatype) continue;
        if (!validhandle(data) || GetHandleSize(data) < Size(sizeof(IotaHeader))) continue;
        IotaHeader header;
        // The visitor gets a copy of the header, so it holds no pointer into the object's block.
        // The name handle inside is still the object's own and should not be kept after the visit,
        // as the text may be a temporary instance that ends with this call.
        std::memcpy(&header, HandlePtr(data), sizeof header);
        visit(type, header, offset);
    }
}
