// Text ordering: a MacRoman weight table of our own, and ICU collation of the current locale.
#include "platform/text/TextCompare.h"

#include "platform/text/TextEncoding.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <array>
#include <memory>
#include <string>

namespace {

// The accented MacRoman letters with their base letter (upper case for capitals). Their order here is
// the order in which variants of one base letter sort after it.
struct Accented {
    uint8_t byte;
    char base;
};
constexpr Accented kAccented[] = {
    {0x80, 'A'}, {0x81, 'A'}, {0xCB, 'A'}, {0xCC, 'A'}, {0xE5, 'A'}, {0xE7, 'A'}, {0xAE, 'A'},
    {0x87, 'a'}, {0x88, 'a'}, {0x89, 'a'}, {0x8A, 'a'}, {0x8B, 'a'}, {0x8C, 'a'}, {0xBE, 'a'},
    {0x82, 'C'}, {0x8D, 'c'}, {0x83, 'E'}, {0xE6, 'E'}, {0xE8, 'E'}, {0xE9, 'E'}, {0x8E, 'e'},
    {0x8F, 'e'}, {0x90, 'e'}, {0x91, 'e'}, {0xEA, 'I'}, {0xEB, 'I'}, {0xEC, 'I'}, {0xED, 'I'},
    {0x92, 'i'}, {0x93, 'i'}, {0x94, 'i'}, {0x95, 'i'}, {0xF5, 'i'}, {0x84, 'N'}, {0x96, 'n'},
    {0x85, 'O'}, {0xAF, 'O'}, {0xCD, 'O'}, {0xCE, 'O'}, {0xEE, 'O'}, {0xEF, 'O'}, {0xF1, 'O'},
    {0x97, 'o'}, {0x98, 'o'}, {0x99, 'o'}, {0x9A, 'o'}, {0x9B, 'o'}, {0xBF, 'o'}, {0xCF, 'o'},
    {0xA7, 's'}, {0x86, 'U'}, {0xF2, 'U'}, {0xF3, 'U'}, {0xF4, 'U'}, {0x9C, 'u'}, {0x9D, 'u'},
    {0x9E, 'u'}, {0x9F, 'u'}, {0xD9, 'Y'}, {0xD8, 'y'},
};

// One weight per byte: the primary weight (a letter's lower-case base letter, any other byte itself),
// then the diacritic rank (0 for the plain letter), then 1 for a capital.
struct Weight {
    uint16_t primary;
    uint8_t diacritic;
    uint8_t upper;
};

std::array<Weight, 256> buildweights() {
    std::array<Weight, 256> w{};
    for (int b = 0; b < 256; b++) w[b] = {uint16_t(b), 0, 0};
    for (int b = 'A'; b <= 'Z'; b++) w[b] = {uint16_t(b + 32), 0, 1};
    std::array<uint8_t, 128> rank{};  // variants seen per base letter
    for (const Accented& a : kAccented) {
        const bool upper = a.base >= 'A' && a.base <= 'Z';
        const uint8_t lower = uint8_t(upper ? a.base + 32 : a.base);
        w[a.byte] = {lower, uint8_t(++rank[lower]), uint8_t(upper)};
    }
    return w;
}

const std::array<Weight, 256> kWeights = buildweights();

inline uint32_t key(uint8_t b, bool caseSens, bool diacSens) {
    const Weight& w = kWeights[b];
    return uint32_t(w.primary) << 16 | (diacSens ? uint32_t(w.diacritic) << 8 : 0) | (caseSens ? w.upper : 0);
}

struct CollatorCloser {
    void operator()(UCollator* c) const {
        ucol_close(c);
    }
};

// The collator of the current locale, opened on first use.
UCollator* collator() {
    static std::unique_ptr<UCollator, CollatorCloser> c = [] {
        // The C and POSIX locales stand for no language: they take the root order (ICU's own POSIX
        // tailoring would put every capital before every small letter).
        const std::string locale = uloc_getDefault();
        const bool posix = locale.empty() || locale == "c" || locale.find("POSIX") != std::string::npos;
        UErrorCode status = U_ZERO_ERROR;
        UCollator* made = ucol_open(posix ? "" : locale.c_str(), &status);
        if (U_FAILURE(status)) {
            status = U_ZERO_ERROR;
            made = ucol_open("", &status);
        }
        return std::unique_ptr<UCollator, CollatorCloser>(U_SUCCESS(status) ? made : nullptr);
    }();
    return c.get();
}

}  // namespace

int16_t RelText(const uint8_t* a, int32_t alen, const uint8_t* b, int32_t blen, bool caseSens, bool diacSens) {
    const int32_t n = alen < blen ? alen : blen;
    for (int32_t i = 0; i < n; i++) {
        const uint32_t ka = key(a[i], caseSens, diacSens), kb = key(b[i], caseSens, diacSens);
        if (ka != kb) return ka < kb ? -1 : 1;
    }
    return alen == blen ? 0 : (alen < blen ? -1 : 1);
}

int16_t RelString(ConstStr255Param a, ConstStr255Param b, bool caseSens, bool diacSens) {
    static const uint8_t kEmpty[1] = {0};
    if (!a) a = kEmpty;
    if (!b) b = kEmpty;
    return RelText(a + 1, a[0], b + 1, b[0], caseSens, diacSens);
}

int16_t CompareString(ConstStr255Param a, ConstStr255Param b) {
    std::u16string ua, ub;
    const bool ok = TextDecodeToUTF16(kTextEncodingMacRoman, a ? a + 1 : nullptr, a ? a[0] : 0, &ua) &&
                    TextDecodeToUTF16(kTextEncodingMacRoman, b ? b + 1 : nullptr, b ? b[0] : 0, &ub);
    UCollator* c = collator();
    if (!ok || !c) return RelString(a, b, false, true);
    const UCollationResult r = ucol_strcoll(c, reinterpret_cast<const UChar*>(ua.data()), int32_t(ua.size()),
                                            reinterpret_cast<const UChar*>(ub.data()), int32_t(ub.size()));
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}
