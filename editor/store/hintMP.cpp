// Fast-find signatures.
#include "editor/store/hintMP.h"

#include "editor/core/memoryMP.h"
#include "runtime/objectrefs/namekeyRT.h"

#include <cstring>

namespace pellamy {

namespace {

constexpr int32_t kSpotSize = 98;
constexpr int32_t kSpotKind = 2;  // the spot's kind, the second 16-bit field
constexpr int16_t kFieldSpot = 2;
constexpr int32_t kSpotData = 62;  // the field's PackedText
constexpr int32_t kStyleElement = 20;
constexpr int32_t kTextTrailer = 14;
// The codes of t, h and e (20, 8, 5) packed as below: 20 << 10 | 8 << 5 | 5.
constexpr uint16_t kTrigramThe = 0x5105;

}  // namespace

// Only sets bits and never clears them, so the caller starts from a zeroed signature and may add
// several texts to it.
void hash(uint8_t* signature, const uint8_t* text, int32_t length) {
    int32_t i = 0;
    while (i < length) {
        if (!transformtable[text[i]]) {
            i++;
            continue;
        }
        int32_t start = i;
        while (i < length && transformtable[text[i]]) i++;
        // A shorter word sets no bits. A search made only of such words has an empty signature,
        // which matches every card.
        if (i - start < 3) continue;
        uint16_t trigram = uint16_t(transformtable[text[start]] << 10 | transformtable[text[start + 1]] << 5 |
                                    transformtable[text[start + 2]]);
        if (trigram == kTrigramThe) continue;
        for (int round = 0; round < 4; round++) {
            // The low byte picks one of the 256 bits; rotating the 16-bit value left by 3 brings
            // other bits into it for the next round.
            uint8_t bit = uint8_t(trigram);
            signature[bit >> 3] |= uint8_t(1u << (bit & 7));
            trigram = uint16_t(trigram << 3 | trigram >> 13);
        }
    }
}

void buildhash(uint8_t* signature, Handle spots) {
    if (!ishandlevalid(spots)) return;
    // The division drops any bytes after the last whole record.
    const int32_t count = DebugGetHandleSize(spots) / kSpotSize;
    for (int32_t s = 0; s < count; s++) {
        const uint8_t* spot = HandlePtr(spots) + s * kSpotSize;
        int16_t kind;
        std::memcpy(&kind, spot + kSpotKind, 2);
        if (kind != kFieldSpot) continue;
        Handle text;
        std::memcpy(&text.id, spot + kSpotData, 4);
        if (!ishandlevalid(text)) continue;
        const int32_t size = DebugGetHandleSize(text);
        if (size < 2) continue;
        int16_t styles;
        std::memcpy(&styles, HandlePtr(text), 2);
        // A count of zero or less means no style runs. With one run and "zebra" the block has 2 +
        // 20 + 5 + 14 = 41 bytes, and the text runs from 22 to 27.
        const int64_t begin = 2 + (styles > 0 ? int64_t(styles) * kStyleElement : 0);
        const int64_t end = int64_t(size) - kTextTrailer;
        // A block too short for its styles and trailer is passed over. Each field is hashed by
        // itself, so no word runs across two fields.
        if (end > begin) hash(signature, HandlePtr(text) + begin, int32_t(end - begin));
    }
}

bool hintmatches(const uint8_t* card, const uint8_t* search) {
    for (int32_t i = 0; i < kSearchHintBytes; i++)
        if ((card[i] & search[i]) != search[i]) return false;
    return true;
}

}  // namespace pellamy
