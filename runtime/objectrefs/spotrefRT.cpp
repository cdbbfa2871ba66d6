// Spot references (see spotrefRT.h).
#include "runtime/objectrefs/spotrefRT.h"

#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_words.h"

#include <cstddef>
#include <cstring>

namespace {

// The spot words: the filter each sets and the layer it takes when no layer word came.
struct SpotWord {
    int16_t atom, filter, layer;
};
constexpr SpotWord kSpotWords[] = {
    {atom_button, spotbutton, layercard},
    {atom_graphic, spotgraphic, layercard},
    {atom_field, spotfieldkind, layerback},
    {atom_part, filterallspots, layercard},
};

int32_t spotcount(Handle spots) {
    return validhandle(spots) ? GetHandleSize(spots) / int32_t(sizeof(SpotRecord)) : 0;
}
const uint8_t* spotat(Handle spots, int32_t i) {
    return HandlePtr(spots) + size_t(i) * sizeof(SpotRecord);
}
int16_t kindat(Handle spots, int32_t i) {
    return peek16(spotat(spots, i), offsetof(SpotRecord, kind));
}
bool counts(Handle spots, int32_t i, int16_t filter) {
    return filter == filterallspots || kindat(spots, i) == filter;
}

}  // namespace

int16_t viewspot(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                 int16_t* layer, int16_t* filter, FormPart* form) {
    *consumed = 0;
    *layer = 0;
    Atom* a = atom;
    bool ordinal = false;
    if (isatomordinal(a->id)) {
        ordinal = true;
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
    if (!word) return kErrBadParameter;
    *filter = word->filter;
    if (!*layer) *layer = word->layer;
    a++;
    *consumed = int32_t(a - atom);
    if (ordinal) return 0;

    fred cell{};
    int32_t count = 0;
    if (a->id == atom_id) {
        *consumed += 1;
        if (int16_t err = reffactor(context, a + 1, script, vartable, &count, &cell)) return err;
        *consumed += count;
        int32_t id = 0;
        int16_t err = fredtolong(&cell, &id);
        disposfred(&cell);
        form->how = howid;
        form->value = id;
        return err;
    }
    if (int16_t err = refanyfact(context, a, script, vartable, &count, &cell)) return err;
    *consumed += count;
    Str255 text;
    fredtostring(&cell, text);
    disposfred(&cell);
    int32_t number = 0;
    if (text[0] && stringtolong(text, &number) == 0) {
        form->how = hownumber;
        form->value = number;
        return 0;
    }
    form->how = howname;
    DebugForgetHandle(&form->name);
    if (text[0]) {
        form->name = DebugNewHandle(text[0]);
        if (!form->name) return kErrNoMemory;
        std::memcpy(HandlePtr(form->name), text + 1, text[0]);
    }
    return 0;
}

int16_t countspots(Handle spots, int16_t filter) {
    int32_t n = 0;
    for (int32_t i = 0, total = spotcount(spots); i < total; i++)
        if (counts(spots, i, filter)) n++;
    return int16_t(n);
}

int16_t getspotbynum(Handle spots, int16_t filter, int32_t number, int16_t* index) {
    const int32_t total = spotcount(spots);
    if (filter == filterallspots) {
        if (number < 1 || number > total) return kErrNotASpot;
        *index = int16_t(number - 1);
        return 0;
    }
    for (int32_t i = 0, seen = 0; i < total; i++) {
        if (counts(spots, i, filter) && ++seen == number) {
            *index = int16_t(i);
            return 0;
        }
    }
    return kErrNotASpot;
}

int16_t getspotbyid(Handle spots, int16_t filter, int32_t id, int16_t* index) {
    for (int32_t i = 0, total = spotcount(spots); i < total; i++) {
        if (kindat(spots, i) == filter && peek32(spotat(spots, i), offsetof(SpotRecord, id)) == id) {
            *index = int16_t(i);
            return 0;
        }
    }
    return kErrNotASpot;
}

int16_t getspotbyname(Handle spots, int16_t filter, ConstStr255Param name, int16_t* index) {
    for (int32_t i = 0, total = spotcount(spots); i < total; i++) {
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

int16_t getspotoff(Handle spots, int16_t filter, const FormPart* form, int16_t* index) {
    const int32_t total = spotcount(spots);
    const int32_t count = countspots(spots, filter);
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
        return getspotbynum(spots, filter, count / 2 + 1, index);
    case howany: {
        if (count < 1) return kErrNotASpot;
        int32_t n = 1;
        randomrange(count, &n);
        return getspotbynum(spots, filter, n, index);
    }
    case hownumber:
        return getspotbynum(spots, filter, form->value, index);
    case howid:
        return getspotbyid(spots, filter, form->value, index);
    case howname: {
        Str255 name{};
        if (validhandle(form->name)) {
            const Size n = std::min<Size>(GetHandleSize(form->name), 255);
            name[0] = uint8_t(n);
            std::memcpy(name + 1, HandlePtr(form->name), size_t(n));
        }
        return getspotbyname(spots, filter, name, index);
    }
    default:
        return 0;
    }
}

int16_t getlastspotoff(Handle spots, int16_t filter, int32_t n, int16_t* index) {
    if (filter == filterallspots) {
        if (n < 1) return kErrNotASpot;
        *index = int16_t(n - 1);
        return 0;
    }
    for (int32_t i = std::min(n, spotcount(spots)) - 1; i >= 0; i--) {
        if (kindat(spots, i) == filter) {
            *index = int16_t(i);
            return 0;
        }
    }
    return kErrNotASpot;
}

int16_t spotid2offset(Handle spots, int32_t id, int16_t* index) {
    for (int32_t i = 0, total = spotcount(spots); i < total; i++) {
        if (peek32(spotat(spots, i), offsetof(SpotRecord, id)) == id) {
            *index = int16_t(i);
            return 0;
        }
    }
    return kErrNotASpot;
}
