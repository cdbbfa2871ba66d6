// Object contents as values (see contentsRT.h).
#include "runtime/objectrefs/contentsRT.h"

#include "runtime/appshell/mainglobals.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"

#include <cstddef>
#include <cstring>

namespace {

const uint8_t* spotof(const ObjectDescriptor& desc) {
    if (!validhandle(desc.spotlist) || desc.spotindex < 0) return nullptr;
    const size_t at = size_t(desc.spotindex) * sizeof(SpotRecord);
    if (Size(at + sizeof(SpotRecord)) > GetHandleSize(desc.spotlist)) return nullptr;
    return HandlePtr(desc.spotlist) + at;
}

// The instance's text as a new owned cell.
int16_t instancetext(WEReference we, fred* result) {
    TextEngineSeam& te = textengine();
    const Handle h = te.WEGetText(we);
    const int32_t n = validhandle(h) ? std::min<int32_t>(te.WEGetTextLength(we), GetHandleSize(h)) : 0;
    return charstonewfred(n > 0 ? HandlePtr(h) : nullptr, n, result);
}

int32_t atomsto(const Atom* atom, const Atom** end) {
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
        charstonewfred(nullptr, 0, result);
        return err;
    }
    return charstonewfred(end > start ? HandlePtr(packed) + start : nullptr, end - start, result);
}

int16_t sourceobject(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                     fred* result) {
    ObjectDescriptor desc{};
    if (int16_t err = readobj(context, atom, script, vartable, consumed, &desc)) return err;
    int16_t err = 0;
    const uint8_t* spot = desc.kind == objspot ? spotof(desc) : nullptr;
    if (!spot) {
        err = kErrNotASpot;
    } else if (fieldseam().readisfield(&desc)) {
        err = instancetext(mainglobals.openfieldtext, result);
    } else if (peek16(spot, offsetof(SpotRecord, kind)) != spotfieldkind) {
        err = kErrNotAField;
    } else {
        const int16_t style = peek16(spot, offsetof(SpotRecord, style));
        const WEReference we = WEReference(peek32(spot, offsetof(SpotRecord, runtime78)));
        if (desc.wind.window && (style == spotfield || style == spotscrollingfield) && we &&
            GetWERecDirtyFlag(we) != 0)
            err = instancetext(we, result);
        else
            err = datatotext(peekhandle(spot, offsetof(SpotRecord, contents)), result);
    }
    writeobj(&desc);
    return err;
}

int16_t grabstring(const Atom* atom, const uint8_t* script, int32_t* count, StringPtr text) {
    const Atom* end;
    *count = atomsto(atom, &end);
    const int32_t n = end->offset - atom->offset;
    if (n > 254) return kErrTextTooLong;
    text[0] = uint8_t(std::max(n, 0));
    if (n > 0) std::memcpy(text + 1, script + atom->offset, size_t(n));
    return 0;
}

int16_t grabytes(const Atom* atom, const uint8_t* script, int32_t* count, Handle* text) {
    const Atom* end;
    *count = atomsto(atom, &end);
    const int32_t n = std::max(end->offset - atom->offset, 0);
    *text = DebugNewHandle(n);
    if (!*text) return kErrNoMemory;
    if (n > 0) std::memcpy(HandlePtr(*text), script + atom->offset, size_t(n));
    return 0;
}
