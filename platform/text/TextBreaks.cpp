// Break positions through ICU (see TextBreaks.h). The bytes are decoded one character at a time, so that
// every UTF-16 unit keeps the byte offset of its character, and the iterator's answers map back to byte
// offsets exactly.
#include "platform/text/TextBreaks.h"

#include "platform/text/ScriptManager.h"

#include <unicode/ubrk.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The text as UTF-16 with, for each unit, the byte offset of its character; `at` has one more entry,
// the byte length, for the end.
struct Decoded {
    std::u16string units;
    std::vector<int32_t> at;
};

Decoded decode(const uint8_t* text, int32_t length, TextEncoding encoding) {
    Decoded d;
    const bool twobyte = ScriptIsTwoByte(ScriptCode(encoding)) && encoding < 0x100;
    for (int32_t i = 0; i < length;) {
        const int32_t n =
            twobyte && i + 1 < length && ScriptIsLeadByte(ScriptCode(encoding), text[i]) ? 2 : 1;
        std::u16string u;
        if (!TextDecodeToUTF16(encoding, text + i, size_t(n), &u) || u.empty()) u = u"\uFFFD";
        for (char16_t c : u) {
            d.units.push_back(c);
            d.at.push_back(i);
        }
        i += n;
    }
    d.at.push_back(length);
    return d;
}

// The unit index of a byte offset: the first unit of the character that holds it (the end for the
// text's length).
int32_t unitof(const Decoded& d, int32_t offset) {
    int32_t u = int32_t(std::upper_bound(d.at.begin(), d.at.end(), offset) - d.at.begin()) - 1;
    if (u < 0) u = 0;
    while (u > 0 && d.at[size_t(u - 1)] == d.at[size_t(u)]) u--;  // a surrogate pair's first unit
    return u;
}

UBreakIterator* openiterator(UBreakIteratorType kind, const Decoded& d) {
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* it =
        ubrk_open(kind, "", reinterpret_cast<const UChar*>(d.units.data()), int32_t(d.units.size()), &status);
    if (U_FAILURE(status)) {
        if (it) ubrk_close(it);
        return nullptr;
    }
    return it;
}

}  // namespace

int32_t TextLineBreakBefore(const uint8_t* text, int32_t length, TextEncoding encoding, int32_t offset) {
    if (!text || length <= 0) return 0;
    offset = std::clamp(offset, int32_t(0), length);
    const Decoded d = decode(text, length, encoding);
    UBreakIterator* it = openiterator(UBRK_LINE, d);
    if (!it) return 0;
    const int32_t u = unitof(d, offset);
    int32_t b = ubrk_isBoundary(it, u) ? u : ubrk_preceding(it, u);
    ubrk_close(it);
    if (b == UBRK_DONE || b <= 0) return 0;
    return d.at[size_t(b)];
}

void TextWordBreaks(const uint8_t* text, int32_t length, TextEncoding encoding, int32_t offset,
                    bool leadingEdge, int32_t* start, int32_t* end) {
    *start = *end = 0;
    if (!text || length <= 0) return;
    offset = std::clamp(offset, int32_t(0), length);
    const Decoded d = decode(text, length, encoding);
    UBreakIterator* it = openiterator(UBRK_WORD, d);
    int32_t u = unitof(d, offset);
    if (!leadingEdge && u > 0) u--;
    if (u >= int32_t(d.units.size())) u = int32_t(d.units.size()) - 1;
    if (!it) {
        *start = *end = offset;
        return;
    }
    int32_t a = ubrk_isBoundary(it, u) ? u : ubrk_preceding(it, u);
    int32_t b = ubrk_following(it, u);
    ubrk_close(it);
    if (a == UBRK_DONE) a = 0;
    if (b == UBRK_DONE) b = int32_t(d.units.size());
    *start = d.at[size_t(a)];
    *end = d.at[size_t(b)];
}
