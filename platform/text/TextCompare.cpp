// Text ordering: a MacRoman weight table of our own, and ICU collation of the current locale.
#include "platform/text/TextCompare.h"
#include "platform/text/LayerState.h"

#include "platform/text/TextEncoding.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <array>
#include <cctype>
#include <memory>
#include <string>

namespace {

// The accents, in the order in which the variants of one base letter sort after it.
enum Accent : uint8_t {
    plain,
    acute,
    grave,
    circumflex,
    diaeresis,
    tilde,
    ring,
    cedilla,
    slash,
    ligature,
    sharp,
    dotless
};

// The accented MacRoman letters with their base letter (upper case for capitals) and accent.
struct Accented {
    uint8_t byte;
    char base;
    Accent accent;
};
constexpr Accented kAccented[] = {
    {0x80, 'A', diaeresis},  {0x81, 'A', ring},       {0x82, 'C', cedilla},    {0x83, 'E', acute},
    {0x84, 'N', tilde},      {0x85, 'O', diaeresis},  {0x86, 'U', diaeresis},  {0x87, 'a', acute},
    {0x88, 'a', grave},      {0x89, 'a', circumflex}, {0x8A, 'a', diaeresis},  {0x8B, 'a', tilde},
    {0x8C, 'a', ring},       {0x8D, 'c', cedilla},    {0x8E, 'e', acute},      {0x8F, 'e', grave},
    {0x90, 'e', circumflex}, {0x91, 'e', diaeresis},  {0x92, 'i', acute},      {0x93, 'i', grave},
    {0x94, 'i', circumflex}, {0x95, 'i', diaeresis},  {0x96, 'n', tilde},      {0x97, 'o', acute},
    {0x98, 'o', grave},      {0x99, 'o', circumflex}, {0x9A, 'o', diaeresis},  {0x9B, 'o', tilde},
    {0x9C, 'u', acute},      {0x9D, 'u', grave},      {0x9E, 'u', circumflex}, {0x9F, 'u', diaeresis},
    {0xA7, 's', sharp},      {0xAE, 'A', ligature},   {0xAF, 'O', slash},      {0xBE, 'a', ligature},
    {0xBF, 'o', slash},      {0xCB, 'A', grave},      {0xCC, 'A', tilde},      {0xCD, 'O', tilde},
    {0xCE, 'O', ligature},   {0xCF, 'o', ligature},   {0xD8, 'y', diaeresis},  {0xD9, 'Y', diaeresis},
    {0xE5, 'A', circumflex}, {0xE6, 'E', circumflex}, {0xE7, 'A', acute},      {0xE8, 'E', diaeresis},
    {0xE9, 'E', grave},      {0xEA, 'I', acute},      {0xEB, 'I', circumflex}, {0xEC, 'I', diaeresis},
    {0xED, 'I', grave},      {0xEE, 'O', acute},      {0xEF, 'O', circumflex}, {0xF1, 'O', grave},
    {0xF2, 'U', acute},      {0xF3, 'U', circumflex}, {0xF4, 'U', grave},      {0xF5, 'i', dotless},
};

// One weight per byte: the primary weight (a letter's lower-case base letter, any other byte itself),
// then the accent (0 for the plain letter), then 1 for a small letter (capitals sort first when case
// counts).
struct Weight {
    uint16_t primary;
    uint8_t accent;
    uint8_t small;
};

constexpr std::array<Weight, 256> buildweights() {
    std::array<Weight, 256> w{};
    for (int b = 0; b < 256; b++) w[b] = {uint16_t(b), plain, 0};
    for (int b = 'a'; b <= 'z'; b++) w[b] = {uint16_t(b), plain, 1};
    for (int b = 'A'; b <= 'Z'; b++) w[b] = {uint16_t(b + 32), plain, 0};
    for (const Accented& a : kAccented) {
        const bool upper = a.base >= 'A' && a.base <= 'Z';
        w[a.byte] = {uint16_t(upper ? a.base + 32 : a.base), a.accent, uint8_t(upper ? 0 : 1)};
    }
    return w;
}

constexpr std::array<Weight, 256> kWeights = buildweights();

inline uint32_t key(uint8_t b, bool caseSens, bool diacSens) {
    const Weight& w = kWeights[b];
    return uint32_t(w.primary) << 16 | (diacSens ? uint32_t(w.accent) << 8 : 0) | (caseSens ? w.small : 0);
}

using CollatorCloser = PlatTextState::CollatorCloser;

// The collator of the current locale, opened on first use.
UCollator* collator() {
    return plattext.collator
        .get([] {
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
        })
        .get();
}

}  // namespace

int16_t RelText(const uint8_t* a, int32_t alen, const uint8_t* b, int32_t blen, bool caseSens,
                bool diacSens) {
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

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
