// Fast-find signatures.
#include "editor/store/hintMP.h"

#include "editor/core/memoryMP.h"

#include <array>
#include <cstring>

namespace pellamy {

namespace {

constexpr int32_t kSpotSize = 98;
constexpr int32_t kSpotKind = 2;  // the spot's kind, the second 16-bit field
constexpr int16_t kFieldSpot = 2;
constexpr int32_t kSpotData = 62;  // the field's PackedText
constexpr int32_t kStyleElement = 20;
constexpr int32_t kTextTrailer = 14;
constexpr uint16_t kTrigramThe = 0x5105;

// Each byte's 5-bit letter code (Mac Roman), 0 for a byte that is no letter: accented letters take
// their base letter's code, digits the codes left over.
constexpr std::array<uint8_t, 256> kCodes = [] {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 26; c++) t['A' + c] = t['a' + c] = uint8_t(c + 1);
    const uint8_t digits[10] = {27, 28, 29, 30, 31, 17, 24, 26, 10, 22};
    for (int d = 0; d < 10; d++) t['0' + d] = digits[d];
    const struct {
        uint8_t code;
        const char* bytes;
    } accented[] = {
        {1, "\x80\x81\x87\x88\x89\x8A\x8B\x8C\xAE\xBE\xBB\xCB\xCC"},  // Ä Å á à â ä ã å Æ æ ª À Ã
        {3, "\x82\x8D"},                                              // Ç ç
        {5, "\x83\x8E\x8F\x90\x91"},                                  // É é è ê ë
        {9, "\x92\x93\x94\x95"},                                      // í ì î ï
        {14, "\x84\x96"},                                             // Ñ ñ
        {15, "\x85\x97\x98\x99\x9A\x9B\xAF\xBF\xBC\xCD\xCE\xCF"},     // Ö ó ò ô ö õ Ø ø º Õ Œ œ
        {21, "\x86\x9C\x9D\x9E\x9F"},                                 // Ü ú ù û ü
    };
    for (const auto& a : accented)
        for (const char* p = a.bytes; *p; p++) t[uint8_t(*p)] = a.code;
    return t;
}();

}  // namespace

void hash(uint8_t* signature, const uint8_t* text, int32_t length) {
    int32_t i = 0;
    while (i < length) {
        if (!kCodes[text[i]]) {
            i++;
            continue;
        }
        int32_t start = i;
        while (i < length && kCodes[text[i]]) i++;
        if (i - start < 3) continue;
        uint16_t trigram =
            uint16_t(kCodes[text[start]] << 10 | kCodes[text[start + 1]] << 5 | kCodes[text[start + 2]]);
        if (trigram == kTrigramThe) continue;
        for (int round = 0; round < 4; round++) {
            uint8_t bit = uint8_t(trigram);
            signature[bit >> 3] |= uint8_t(1u << (bit & 7));
            trigram = uint16_t(trigram << 3 | trigram >> 13);
        }
    }
}

void buildhash(uint8_t* signature, Handle spots) {
    if (!ishandlevalid(spots)) return;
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
        const int64_t begin = 2 + (styles > 0 ? int64_t(styles) * kStyleElement : 0);
        const int64_t end = int64_t(size) - kTextTrailer;
        if (end > begin) hash(signature, HandlePtr(text) + begin, int32_t(end - begin));
    }
}

bool hintmatches(const uint8_t* card, const uint8_t* search) {
    for (int32_t i = 0; i < kSearchHintBytes; i++)
        if ((card[i] & search[i]) != search[i]) return false;
    return true;
}

}  // namespace pellamy
