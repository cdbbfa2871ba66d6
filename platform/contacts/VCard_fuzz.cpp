// Fuzzes the vCard reader: any bytes answer true or false without reading past them, and cards it reads
// write out to text that reads back to the same cards and writes again to the same bytes.
#include "platform/contacts/VCard.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<VCard> cards;
    if (!VCardRead(std::string(reinterpret_cast<const char*>(data), size), &cards)) return 0;
    for (const VCard& card : cards) {
        const std::string once = VCardWrite(card);
        std::vector<VCard> back;
        if (!VCardRead(once, &back) || back.size() != 1) std::abort();
        if (VCardWrite(back[0]) != once) std::abort();
    }
    return 0;
}
