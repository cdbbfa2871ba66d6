// Fuzzes the descriptor decoder over serialised parameter records: any bytes answer 0 or one of the
// decoder's errors, and a record it answers encodes again and decodes to the same descriptor.
#include "platform/ipc/AppleEvents.h"

#include <glib.h>

#include <cstdlib>

namespace {

bool same(const AEDesc& a, const AEDesc& b) {
    if (a.descriptorType != b.descriptorType || a.data != b.data || a.keys != b.keys ||
        a.items.size() != b.items.size())
        return false;
    for (size_t i = 0; i < a.items.size(); i++)
        if (!same(a.items[i], b.items[i])) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AEDesc desc;
    const OSErr err = AEDescFromBytes(data, size, &desc);
    if (err != 0 && err != errAEWrongDataType && err != errAENotAEDesc && err != errAEEventTooLarge)
        std::abort();
    if (err) return 0;
    if (desc.descriptorType != typeAERecord) std::abort();
    GVariant* again = g_variant_ref_sink(AEDescToVariant(&desc));
    AEDesc back;
    if (AEDescFromVariant(again, &back) != 0 || !same(desc, back)) std::abort();
    g_variant_unref(again);
    return 0;
}
