// Object contents as values (see contentsRT.h).
#include "runtime/objectrefs/contentsRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/ListSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/intlRT_chunks.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// The upper bound for both numbers of a cell reference, checked in sourcecell before the field
// itself is resolved.
inline constexpr int32_t maxcell = 32000;

// Two whole numbers "h, v": two factors around a comma, or one value whose text holds both.
int16_t readloc(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                int32_t* h, int32_t* v) {
    *consumed = 0;
    // One cell serves both factors, so the first value is disposed as soon as its number is read
    // and before the second factor is evaluated.
    fred cell{};
    int32_t n = 0;
    if (int16_t err = mainglobals.hooks.refeval.factor(context, atom, script, vartable, &n, &cell))
        return err;
    *consumed = n;
    // A comma atom straight after the first factor selects the two-factor form. With one atom per
    // number, "3, 4" gives n = 1 and m = 1, so 1 + 1 + 1 = 3 atoms are consumed.
    if (atom[n].id == atom_comma) {
        int16_t err = fredtolong(&cell, h);
        disposfred(&cell);
        if (err) return err;
        int32_t m = 0;
        if ((err = mainglobals.hooks.refeval.factor(context, atom + n + 1, script, vartable, &m, &cell)))
            return err;
        *consumed += 1 + m;
        err = fredtolong(&cell, v);
        disposfred(&cell);
        return err;
    }
    // The single value is split at its first comma. For the text "12,5" the comma is at 3, so the
    // left part has 3 - 1 = 2 characters and the right part 4 - 3 = 1.
    Str255 text;
    fredtostring(&cell, text);
    disposfred(&cell);
    int comma = 0;
    for (int i = 1; i <= text[0] && !comma; i++)
        if (text[i] == ',') comma = i;
    if (!comma) return kErrNoComma;
    Str255 left, right;
    left[0] = uint8_t(comma - 1);
    std::memcpy(left + 1, text + 1, left[0]);
    right[0] = uint8_t(text[0] - comma);
    std::memcpy(right + 1, text + comma + 1, right[0]);
    if (stringtolong(left, h) != 0 || stringtolong(right, v) != 0) return kErrNotInteger;
    return 0;
}

const uint8_t* spotof(const ObjectDescriptor& desc) {
    // The index is checked against the list's real size before any address is formed. The pointer
    // returned points into the handle, so it must be fetched again after anything that may move or
    // resize the list.
    if (!validhandle(desc.spotlist) || desc.spotindex < 0) return nullptr;
    const size_t at = size_t(desc.spotindex) * sizeof(SpotRecord);
    if (Size(at + sizeof(SpotRecord)) > GetHandleSize(desc.spotlist)) return nullptr;
    return HandlePtr(desc.spotlist) + at;
}

// The instance's text where the engine keeps it: its text handle and the characters' end there.
void instanceplace(WEReference we, HeldText* text) {
    TextEngineSeam& te = textengine();
    const Handle h = te.WEGetText(we);
    text->home = h;
    text->touches = HandleTouches(h);
    text->start = 0;
    // The engine's length is clamped to the handle's size, so a reader of [start, end) stays
    // inside the handle. An invalid handle gives an empty range.
    text->end = validhandle(h) ? std::clamp<int32_t>(te.WEGetTextLength(we), 0, GetHandleSize(h)) : 0;
}

int32_t atomsto(const Atom* atom, const Atom** end) {
    // The scan has no other bound than the two end atoms, so the list must contain one of them.
    // `end` points at that atom, whose offset marks where the source text stops, and it is not
    // counted.
    const Atom* a = atom;
    while (a->id != atom_endofline && a->id != atom_endofhand) a++;
    *end = a;
    return int32_t(a - atom);
}

}  // namespace

int16_t datatotext(Handle packed, fred* result) {
    int32_t start = 0, end = 0;
    int16_t err = packedtextrange(packed, &start, &end);
    if (err) {
        // The result becomes an empty text cell on this path too, so the caller can read and
        // dispose it whatever the error.
        charstonewfred(nullptr, 0, result);
        return err;
    }
    return charstonewfred(end > start ? HandlePtr(packed) + start : nullptr, end - start, result);
}

int16_t holdfieldtext(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                      int32_t* consumed, ObjectDescriptor* desc, HeldText* text) {
    *text = HeldText{};
    // A resolver error returns before anything is held, so no writeobj is due here.
    if (int16_t err = readobj(context, atom, script, vartable, consumed, desc)) return err;
    int16_t err = 0;
    // The sources are tried in a fixed order: the field being typed into, then changed live text,
    // then the stored block. Taking the stored block earlier would answer text older than what is
    // on the screen.
    const uint8_t* spot = desc->kind == kObjectSpot ? spotof(*desc) : nullptr;
    if (!spot) {
        err = kErrNotASpot;
    } else if (fieldseam().readisfield(desc)) {
        instanceplace(mainglobals.appshell.openfieldtext, text);
    } else if (peek16(spot, offsetof(SpotRecord, kind)) != spotfieldkind) {
        err = kErrNotAField;
    } else {
        const int16_t style = peek16(spot, offsetof(SpotRecord, style));
        // This word holds a text instance for a text field, but sourcecell reads the same word as
        // a list reference. The style test below must therefore come before the dirty flag is
        // asked for.
        const WEReference we = WEReference(peek32(spot, offsetof(SpotRecord, runtime78)));
        if (desc->wind.window && (style == spotfield || style == spotscrollingfield) && we &&
            GetWERecDirtyFlag(we) != 0) {
            instanceplace(we, text);
        } else {
            const Handle packed = peekhandle(spot, offsetof(SpotRecord, contents));
            text->home = packed;
            text->touches = HandleTouches(packed);
            err = packedtextrange(packed, &text->start, &text->end);
        }
    }
    // Every failure after readobj succeeded ends here, where the descriptor is written back.
    // Callers must call writeobj after a success only.
    if (err) {
        *text = HeldText{};
        writeobj(desc);
    }
    return err;
}

int16_t sourceobject(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                     fred* result) {
    ObjectDescriptor desc{};
    HeldText text{};
    int16_t err = holdfieldtext(context, atom, script, vartable, consumed, &desc, &text);
    if (err) {
        // A stored text too damaged to read is an empty value beside its error.
        if (err == kErrDamagedRecord) charstonewfred(nullptr, 0, result);
        return err;
    }
    const uint8_t* bytes = text.end > text.start ? HandlePtr(text.home) : nullptr;
    // The copy is made before writeobj, because the text is only sure to stay in place while the
    // descriptor is held.
    err = charstonewfred(bytes ? bytes + text.start : nullptr, bytes ? text.end - text.start : 0, result);
    writeobj(&desc);
    return err;
}

bool isfieldfactor(const Atom* atom) {
    // At most one ordinal is skipped. The second atom is looked at only when the first is "card"
    // or "background", so the test never reads past the end atom.
    const Atom* a = isatomordinal(atom->id) ? atom + 1 : atom;
    return a[0].id == atom_field ||
           ((a[0].id == atom_card || a[0].id == atom_background) && a[1].id == atom_field);
}

int16_t countfieldchunks(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable,
                         int32_t* consumed, int16_t type, int32_t* count) {
    *count = 0;
    ObjectDescriptor desc{};
    HeldText text{};
    // Nothing is held after an error, and the count was already set to 0.
    if (int16_t err = holdfieldtext(context, atom, script, vartable, consumed, &desc, &text)) return err;
    // The held range lies within its handle, so the scanner counts it in place, in the script's mode.
    if (text.end > text.start)
        *count = scancountchar(HandlePtr(text.home), text.start, text.end, type, twobytemode());
    writeobj(&desc);
    return 0;
}

int16_t grabstring(const Atom* atom, const uint8_t* script, int32_t* count, StringPtr text) {
    const Atom* end;
    *count = atomsto(atom, &end);
    // The length comes from source offsets and not from the atoms, which is why the spacing
    // between words survives. `count` is set even when the text is then refused as too long.
    const int32_t n = end->offset - atom->offset;
    if (n > 254) return kErrDoLineTooLong;  // 14: a text too long
    text[0] = uint8_t(std::max(n, 0));
    if (n > 0) std::memcpy(text + 1, script + atom->offset, size_t(n));
    return 0;
}

int16_t grabytes(const Atom* atom, const uint8_t* script, int32_t* count, Handle* text) {
    const Atom* end;
    *count = atomsto(atom, &end);
    // There is no length limit here, unlike in grabstring. An empty rest of line gives a handle of
    // size 0, and on success the caller owns the handle.
    const int32_t n = std::max(end->offset - atom->offset, 0);
    *text = DebugNewHandle(n);
    if (!*text) return kErrNoMemory;
    if (n > 0) std::memcpy(HandlePtr(*text), script + atom->offset, size_t(n));
    return 0;
}

int16_t sourcecell(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                   fred* result) {
    *consumed = 1;
    // For "cell 2,5 of card field 1", with one atom per number, the point takes 3 atoms and
    // `consumed` becomes 4, the index of "of". The reference then starts at 5 and takes 3 more, 8
    // in all.
    int32_t h = 0, v = 0, n = 0;
    int16_t err = readloc(context, atom + 1, script, vartable, &n, &h, &v);
    *consumed += n;
    if (err) return err;
    if (h < 1 || h > maxcell || v < 1 || v > maxcell) return kErrColourRange;  // 209: out of range
    if (atom[*consumed].id != atom_of) return kErrChunkNoOf;
    *consumed += 1;
    ObjectDescriptor desc{};
    int32_t m = 0;
    // The returns up to this one hold nothing. From here on errors are collected in `err` instead,
    // so that the writeobj at the end always runs.
    if ((err = scanobj(context, atom + *consumed, script, vartable, &m, &desc))) return err;
    *consumed += m;
    uint8_t* spot = desc.kind == kObjectSpot ? const_cast<uint8_t*>(spotof(desc)) : nullptr;
    if (!spot)
        err = kErrNotASpot;
    else if (peek16(spot, offsetof(SpotRecord, kind)) != spotfieldkind)
        err = kErrNotAField;
    else if (!islist(spot))
        err = kErrNotAListField;
    else if (!desc.wind.window)
        err = kErrListNotShown;
    if (!err && peek32(spot, offsetof(SpotRecord, runtime78)) == 0) {
        // Load the list in the descriptor's window, its record standing in for the current one.
        WindowSeam& w = windowseam();
        const GrafPtr port = w.GetPort();
        // The first swap fills `saved` and the second hands it back, while `dummy` only takes what
        // the second swap displaces. The port is saved and restored separately around both.
        WindRecord saved{}, dummy{};
        w.swapcurrentwindow(&desc.wind, &saved);
        w.SetPort(w.GetWindowPort(desc.wind.window));
        listseam().forcelistload(spot, 0);
        w.swapcurrentwindow(&saved, &dummy);
        w.SetPort(port);
        // Loading the list may have moved the spot list, so the old pointer is dropped and the
        // spot is looked up again.
        spot = const_cast<uint8_t*>(spotof(desc));
        // Error 1, the number the table gives to its first meaning, also stands for a list that stays
        // missing.
        if (!spot || peek32(spot, offsetof(SpotRecord, runtime78)) == 0) err = kErrUnknownCommand;
    }
    if (!err) {
        static const uint8_t kNoText = 0;
        // The list is addressed row first and from zero, so "cell 2,5" asks for row 4, column 1.
        const uint8_t* text = nullptr;
        int32_t length = 0;
        // A cell beyond the list's data is empty text (the caller's cell is only zeroed, which would
        // read as the number 0).
        if (!listseam().getshimdata(uint32_t(peek32(spot, offsetof(SpotRecord, runtime78))), v - 1, h - 1,
                                    &text, &length)) {
            text = &kNoText;
            length = 0;
        }
        err = charstonewfred(text, length, result);
    }
    writeobj(&desc);
    return err;
}
