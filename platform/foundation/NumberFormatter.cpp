/*
 * Formats and reads NSDecimal values by locale through ICU, with a hand-written path for plain
 * decimal styles that takes over once it has reproduced ICU's text. Setters record a choice and
 * drop the built ICU formatter; the next query, format or parse rebuilds it in ensure(). The
 * second format through ICU makes decideplain() compare both paths on the probe values, and from
 * then on format() tries plainformat() first if they all agreed. The current locale override, kept
 * under a mutex, and the count of live formatters are shared through platfoundation.
 */
#include "platform/foundation/NumberFormatter.h"
#include "platform/foundation/LayerState.h"

#include <unicode/uloc.h>
#include <unicode/unum.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <charconv>
#include <atomic>
#include <limits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Points into the string's own buffer, so the result lasts only while s is alive and unchanged;
// callers pass the length beside it.
const UChar* u(const std::u16string& s) {
    return reinterpret_cast<const UChar*>(s.data());
}

// Styles 0 and 1 both open ICU's decimal style; what sets 0 apart is applied in ensure().
UNumberFormatStyle icustyle(int style) {
    switch (style) {
    case 2:
        return UNUM_CURRENCY;
    case 3:
        return UNUM_PERCENT;
    case 4:
        return UNUM_SCIENTIFIC;
    case 5:
        return UNUM_SPELLOUT;
    default:
        return UNUM_DECIMAL;
    }
}

// Replaces one unit by one, so lengths stay as they were; other special spaces, such as U+00A0,
// are kept.
void cleanspaces(std::u16string* s) {
    for (auto& c : *s)
        if (c == u'\u202F') c = u' ';
}
}  // namespace

std::u16string UTF8ToUTF16(const std::string& s) {
    // One UTF-8 byte never gives more than one UTF-16 unit (four bytes give two), so size + 1 also
    // leaves room for the terminator. Ill-formed bytes become U+FFFD instead of failing the call.
    std::vector<UChar> buf(s.size() + 1);
    int32_t n = 0;
    UErrorCode st = U_ZERO_ERROR;
    u_strFromUTF8WithSub(buf.data(), int32_t(buf.size()), &n, s.data(), int32_t(s.size()), 0xFFFD, nullptr,
                         &st);
    if (U_FAILURE(st)) return std::u16string();
    return std::u16string(reinterpret_cast<const char16_t*>(buf.data()), size_t(n));
}

std::string UTF16ToUTF8(const std::u16string& s) {
    // One UTF-16 unit takes at most three bytes: a surrogate pair needs four for its two units,
    // and a lone surrogate becomes U+FFFD, which takes three.
    std::vector<char> buf(s.size() * 3 + 1);
    int32_t n = 0;
    UErrorCode st = U_ZERO_ERROR;
    u_strToUTF8WithSub(buf.data(), int32_t(buf.size()), &n, u(s), int32_t(s.size()), 0xFFFD, nullptr, &st);
    if (U_FAILURE(st)) return std::string();
    return std::string(buf.data(), size_t(n));
}

std::string CurrentLocaleIdentifier() {
    {
        // The copy to return is made while the lock is still held; the lock is released before the
        // environment is read.
        std::lock_guard<std::mutex> g(platfoundation.localelock);
        if (!platfoundation.currentlocale.get().empty()) return platfoundation.currentlocale.get();
    }
    // The environment is read at every call, as the date side reads it, so that a change shows at the
    // next use ("fr_FR.UTF-8@euro" is "fr_FR"; "C" and "POSIX" are US English).
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(name);
        // An unset or empty variable passes the choice on to the next one; the first with a text
        // decides, even if that text is only "C".
        if (!value || !*value) continue;
        std::string id(value);
        id = id.substr(0, id.find_first_of(".@"));
        if (id.empty() || id == "C" || id == "POSIX") return "en_US";
        return id;
    }
    return "en_US";
}

// An empty identifier gives the choice back to the environment. A formatter that is already built
// keeps the locale it was built with until invalidate() runs on it.
void SetCurrentLocaleIdentifier(const std::string& identifier) {
    std::lock_guard<std::mutex> g(platfoundation.localelock);
    platfoundation.currentlocale.get() = identifier;
}

// "en_US" gives "US"; an identifier without a country gives the empty string, as does a failure.
std::string LocaleCountryCode(const std::string& identifier) {
    char buf[ULOC_COUNTRY_CAPACITY] = {};
    UErrorCode st = U_ZERO_ERROR;
    uloc_getCountry(identifier.c_str(), buf, sizeof buf, &st);
    return U_SUCCESS(st) ? std::string(buf) : std::string();
}

std::string LocaleLanguageCode(const std::string& identifier) {
    char buf[ULOC_LANG_CAPACITY] = {};
    UErrorCode st = U_ZERO_ERROR;
    uloc_getLanguage(identifier.c_str(), buf, sizeof buf, &st);
    return U_SUCCESS(st) ? std::string(buf) : std::string();
}

// Builds a temporary decimal formatter for each call. Either pointer may be null, and on failure
// neither string is touched. The separators come through symbol(), so a narrow no-break space
// arrives as a plain space.
bool LocaleNumberSeparators(const std::string& identifier, std::u16string* decimalSeparator,
                            std::u16string* groupingSeparator) {
    NumberFormatter f;
    f.setLocale(identifier);
    f.setStyle(1);
    if (!f.valid()) return false;
    if (decimalSeparator) *decimalSeparator = f.decimalSeparator();
    if (groupingSeparator) *groupingSeparator = f.groupingSeparator();
    return true;
}

NumberFormatter::NumberFormatter() {
    platfoundation.formatterlive++;
}

NumberFormatter::~NumberFormatter() {
    invalidate();
    platfoundation.formatterlive--;
}

long NumberFormatter::liveCount() {
    return platfoundation.formatterlive.load();
}

// Each setter ends here. Besides closing the ICU formatter it must reset plainState_ and uses_:
// plain_ is a snapshot of the old formatter, and the plain path has to prove itself again under
// the new settings.
void NumberFormatter::invalidate() {
    if (fmt_) unum_close(fmt_);
    fmt_ = nullptr;
    built_ = false;
    plainState_ = 0;
    uses_ = 0;
}

void NumberFormatter::setLocale(const std::string& identifier) {
    locale_ = identifier;
    invalidate();
}
void NumberFormatter::setStyle(int style) {
    // A style outside 0..5 becomes 5, spelled out.
    style_ = (style < 0 || style > 5) ? 5 : style;
    invalidate();
}
void NumberFormatter::setLocalizesFormat(bool on) {
    localizes_ = on;
    invalidate();
}
void NumberFormatter::setFormat(const std::u16string& pattern) {
    pattern_ = pattern;
    invalidate();
}
void NumberFormatter::setMinimumIntegerDigits(int n) {
    minInt_ = n, invalidate();
}
void NumberFormatter::setMaximumIntegerDigits(int n) {
    maxInt_ = n, invalidate();
}
void NumberFormatter::setMinimumFractionDigits(int n) {
    minFrac_ = n;
    // The later call wins: a maximum of 2 followed by a minimum of 4 raises the maximum to 4. A
    // maximum that was never set stays unset.
    if (maxFrac_ && *maxFrac_ < n) maxFrac_ = n;
    invalidate();
}
void NumberFormatter::setMaximumFractionDigits(int n) {
    maxFrac_ = n;
    // The mirror case: a minimum of 4 followed by a maximum of 2 lowers the minimum to 2.
    if (minFrac_ && *minFrac_ > n) minFrac_ = n;
    invalidate();
}
void NumberFormatter::setUsesGroupingSeparator(bool on) {
    grouping_ = on, invalidate();
}
void NumberFormatter::setGroupingSeparator(const std::u16string& s) {
    groupSep_ = s, invalidate();
}
void NumberFormatter::setDecimalSeparator(const std::u16string& s) {
    decSep_ = s, invalidate();
}
void NumberFormatter::setCurrencySymbol(const std::u16string& s) {
    currency_ = s, invalidate();
}
void NumberFormatter::setExponentSymbol(const std::u16string& s) {
    exponent_ = s, invalidate();
}
void NumberFormatter::setInfinitySymbols(const std::u16string& positive, const std::u16string& negative) {
    infPos_ = positive;
    infNeg_ = negative;
    invalidate();
}
void NumberFormatter::setAllowsFloats(bool on) {
    allowsFloats_ = on, invalidate();
}
void NumberFormatter::setAlwaysShowsDecimalSeparator(bool on) {
    alwaysPoint_ = on, invalidate();
}
void NumberFormatter::setMultiplier(int m) {
    multiplier_ = m, invalidate();
}
// The number goes to ICU as it is, so it follows ICU's numbering, not NSDecimal's; decimalmode()
// translates between the two.
void NumberFormatter::setRoundingMode(int mode) {
    rounding_ = mode, invalidate();
}
void NumberFormatter::setLenient(bool on) {
    lenient_ = on, invalidate();
}

// Builds the ICU formatter on first need and owns it until invalidate(). The callers rely on null
// meaning that none could be made.
UNumberFormat* NumberFormatter::ensure() {
    if (built_) return fmt_;
    // Set before the attempt, so a failure is remembered too: later calls answer null without
    // trying again until a setter calls invalidate().
    built_ = true;
    std::string loc = locale_.empty() ? CurrentLocaleIdentifier() : locale_;
    UErrorCode st = U_ZERO_ERROR;
    fmt_ = unum_open(icustyle(style_), nullptr, 0, loc.c_str(), nullptr, &st);
    if (U_FAILURE(st) || !fmt_) {
        // An identifier ICU knows nothing of still gives a formatter (with the root locale's data);
        // only a failure to make one at all leaves none.
        if (fmt_) unum_close(fmt_);
        fmt_ = nullptr;
        return nullptr;
    }
    // The spelled-out style works by rules, so pattern, symbols and digit limits are skipped for
    // it; only rounding and lenient parsing, set after this block, apply to every style.
    const bool rbnf = style_ == 5;
    if (!rbnf) {
        if (style_ == 0) {  // no style: whole numbers without grouping unless set
            unum_setAttribute(fmt_, UNUM_MAX_FRACTION_DIGITS, 0);
            unum_setAttribute(fmt_, UNUM_GROUPING_USED, 0);
        }
        // The pattern comes after the defaults of style 0, so that its own fraction digits and
        // grouping replace them. One that ICU refuses leaves no formatter at all, and valid() is
        // then false.
        if (!pattern_.empty()) {
            unum_applyPattern(fmt_, localizes_, u(pattern_), int32_t(pattern_.size()), nullptr, &st);
            if (U_FAILURE(st)) {
                unum_close(fmt_);
                fmt_ = nullptr;
                return nullptr;
            }
        }
        // Read after the pattern but before the caller's digit limits below, so it holds what the
        // style or pattern asks for by itself.
        styleMinFrac_ = unum_getAttribute(fmt_, UNUM_MIN_FRACTION_DIGITS);
        // Only values the caller has set are applied; the others keep what the locale or pattern
        // gave. The separate status keeps a refused symbol from failing the build.
        auto sym = [&](UNumberFormatSymbol which, const std::optional<std::u16string>& v) {
            if (v) {
                UErrorCode s2 = U_ZERO_ERROR;
                unum_setSymbol(fmt_, which, u(*v), int32_t(v->size()), &s2);
            }
        };
        // Both the ordinary and the monetary separators are set, because the currency style uses
        // the monetary ones.
        sym(UNUM_GROUPING_SEPARATOR_SYMBOL, groupSep_);
        sym(UNUM_MONETARY_GROUPING_SEPARATOR_SYMBOL, groupSep_);
        sym(UNUM_DECIMAL_SEPARATOR_SYMBOL, decSep_);
        sym(UNUM_MONETARY_SEPARATOR_SYMBOL, decSep_);
        sym(UNUM_CURRENCY_SYMBOL, currency_);
        sym(UNUM_EXPONENTIAL_SYMBOL, exponent_);
        sym(UNUM_INFINITY_SYMBOL, infPos_);
        auto attr = [&](UNumberFormatAttribute which, const std::optional<int>& v) {
            if (v) unum_setAttribute(fmt_, which, *v);
        };
        attr(UNUM_MIN_INTEGER_DIGITS, minInt_);
        attr(UNUM_MAX_INTEGER_DIGITS, maxInt_);
        attr(UNUM_MAX_FRACTION_DIGITS, maxFrac_);
        attr(UNUM_MIN_FRACTION_DIGITS, minFrac_);
        attr(UNUM_MULTIPLIER, multiplier_);
        if (grouping_) unum_setAttribute(fmt_, UNUM_GROUPING_USED, *grouping_);
        if (alwaysPoint_) unum_setAttribute(fmt_, UNUM_DECIMAL_ALWAYS_SHOWN, *alwaysPoint_);
        // The sense is inverted: ICU's attribute asks for whole numbers only.
        if (allowsFloats_) unum_setAttribute(fmt_, UNUM_PARSE_INT_ONLY, !*allowsFloats_);
    }
    if (rounding_) unum_setAttribute(fmt_, UNUM_ROUNDING_MODE, *rounding_);
    if (lenient_) unum_setAttribute(fmt_, UNUM_LENIENT_PARSE, *lenient_);
    return fmt_;
}

bool NumberFormatter::valid() {
    return ensure() != nullptr;
}

// Answers the value in force in ICU, which may come from the locale or pattern. Without a
// formatter, or when spelled out, it is the number the caller set, else 0. The two fraction digit
// getters below work alike.
int NumberFormatter::minimumIntegerDigits() {
    UNumberFormat* f = ensure();
    return f && style_ != 5 ? unum_getAttribute(f, UNUM_MIN_INTEGER_DIGITS) : minInt_.value_or(0);
}
int NumberFormatter::styleMinimumFractionDigits() {
    // ensure() has to run first, since it is what fills styleMinFrac_.
    return ensure() && style_ != 5 ? styleMinFrac_ : 0;
}
int NumberFormatter::minimumFractionDigits() {
    UNumberFormat* f = ensure();
    return f && style_ != 5 ? unum_getAttribute(f, UNUM_MIN_FRACTION_DIGITS) : minFrac_.value_or(0);
}
int NumberFormatter::maximumFractionDigits() {
    UNumberFormat* f = ensure();
    return f && style_ != 5 ? unum_getAttribute(f, UNUM_MAX_FRACTION_DIGITS) : maxFrac_.value_or(0);
}

std::u16string NumberFormatter::symbol(int which) {
    UNumberFormat* f = ensure();
    if (!f || style_ == 5) {
        // A spelled-out formatter has no symbols of its own: ask a decimal one of the same locale.
        NumberFormatter d;
        // An empty locale_ is passed on as it is, so the helper resolves the current locale
        // itself. Its style is 1 in the spelled-out case, which ends the recursion after one step.
        d.setLocale(locale_);
        d.setStyle(style_ == 5 ? 1 : style_);
        return (style_ == 5 && d.valid()) ? d.symbol(which) : std::u16string();
    }
    UChar buf[64];
    UErrorCode st = U_ZERO_ERROR;
    int32_t n = unum_getSymbol(f, UNumberFormatSymbol(which), buf, 64, &st);
    // A symbol longer than the buffer comes back as a failure status and gives the empty string,
    // not a cut one.
    if (U_FAILURE(st) || n < 0) return std::u16string();
    std::u16string s(reinterpret_cast<const char16_t*>(buf), size_t(n < 64 ? n : 64));
    cleanspaces(&s);
    return s;
}

std::u16string NumberFormatter::groupingSeparator() {
    return symbol(style_ == 2 ? UNUM_MONETARY_GROUPING_SEPARATOR_SYMBOL : UNUM_GROUPING_SEPARATOR_SYMBOL);
}
std::u16string NumberFormatter::decimalSeparator() {
    return symbol(style_ == 2 ? UNUM_MONETARY_SEPARATOR_SYMBOL : UNUM_DECIMAL_SEPARATOR_SYMBOL);
}
std::u16string NumberFormatter::currencySymbol() {
    return symbol(UNUM_CURRENCY_SYMBOL);
}

std::string NumberFormatter::currencyCode() {
    UNumberFormat* f = ensure();
    if (!f || style_ == 5) return std::string();
    UChar buf[16];
    UErrorCode st = U_ZERO_ERROR;
    int32_t n = unum_getTextAttribute(f, UNUM_CURRENCY_CODE, buf, 16, &st);
    if (U_FAILURE(st) || n <= 0) return std::string();
    return UTF16ToUTF8(std::u16string(reinterpret_cast<const char16_t*>(buf), size_t(n < 16 ? n : 16)));
}

// Hands ICU the number as decimal text, so all 38 digits survive where a double would keep about
// 17. out is assigned only on success.
bool NumberFormatter::icuformat(const NSDecimal* value, std::u16string* out) {
    UNumberFormat* f = ensure();
    if (!f) return false;
    UChar buf[512];
    UErrorCode st = U_ZERO_ERROR;
    int32_t n;
    if (NSDecimalIsNotANumber(value)) {
        n = unum_formatDouble(f, std::numeric_limits<double>::quiet_NaN(), buf, 512, nullptr, &st);
    } else {
        char num[320];
        size_t len = NSDecimalToChars(value, num, sizeof num);
        n = unum_formatDecimal(f, num, int32_t(len), buf, 512, nullptr, &st);
    }
    // A text of exactly 512 units still fits, just without a terminator, which the explicit length
    // makes unnecessary; a longer one fails.
    if (U_FAILURE(st) || n < 0 || n > 512) return false;
    out->assign(reinterpret_cast<const char16_t*>(buf), size_t(n));
    return true;
}

void NumberFormatter::finish(std::u16string* out) {
    if (infNeg_ && !out->empty()) {
        // The infinity symbols are one in ICU; the platform's negative one is its own text.
        std::u16string pos = infPos_.value_or(u"\u221E");
        if (out->size() > pos.size() && out->compare(out->size() - pos.size(), pos.size(), pos) == 0 &&
            (*out)[0] == u'-')
            *out = *infNeg_;
    }
    // symbol() and readplain() clean the separators and affixes in the same way, so both paths
    // write the same spaces and can compare equal.
    cleanspaces(out);
    // Spelled-out words carry soft hyphens at their joints; the runtime's text has none.
    out->erase(std::remove(out->begin(), out->end(), u'\u00AD'), out->end());
}

bool NumberFormatter::format(const NSDecimal* value, std::u16string* out) {
    if (!ensure()) return false;
    // A refusal by plainformat() concerns this value alone: ICU formats it and the plain path
    // stays on.
    if (plainState_ == 1 && plainformat(value, out)) return true;
    if (!icuformat(value, out)) return false;
    finish(out);
    // Waiting for the second use spares a formatter that is used once the cost of the probes. The
    // result is already in out, so the decision affects later calls only.
    if (plainState_ == 0 && ++uses_ >= 2) decideplain();
    return true;
}

// Gives the reference text for decideplain(): it neither takes the plain path nor counts as a use.
bool NumberFormatter::formatThroughICU(const NSDecimal* value, std::u16string* out) {
    if (!icuformat(value, out)) return false;
    finish(out);
    return true;
}

namespace {
// ok is only ever cleared, so a caller can read several attributes in a row and test it once. A
// text that fills the buffer is refused as possibly cut.
std::u16string textattr(UNumberFormat* f, UNumberFormatTextAttribute which, bool* ok) {
    UChar buf[64];
    UErrorCode st = U_ZERO_ERROR;
    int32_t n = unum_getTextAttribute(f, which, buf, 64, &st);
    if (U_FAILURE(st) || n < 0 || n >= 64) {
        *ok = false;
        return std::u16string();
    }
    return std::u16string(reinterpret_cast<const char16_t*>(buf), size_t(n));
}

// The formatter's rounding mode as the decimal's, or -1 for one the decimal has not.
int decimalmode(int formatterMode) {
    switch (formatterMode) {
    case kFormatterRoundHalfUp:
        return NSRoundPlain;
    case kFormatterRoundDown:
        return NSRoundDown;
    case kFormatterRoundUp:
        return NSRoundUp;
    case kFormatterRoundHalfEven:
        return NSRoundBankers;
    // ICU's ceiling, for example, depends on the sign, while the decimal's modes act on the
    // magnitude. The -1 makes readplain() refuse, and ICU keeps the work.
    default:
        return -1;
    }
}

// Values that show each part of the layout: grouping at several widths, rounding at the fraction
// limit in both directions and at ties, small fractions, zero and both signs.
const char* const kProbes[] = {
    "0",
    "7",
    "-7",
    "1234",
    "12345",
    "-1234567.891",
    "0.5",
    "-0.25",
    "2.5",
    "-3.5",
    "0.0000000000000000005",
    "99.995",
    "1.23456789012345678905",
    "-98765432109876543210.0123456789",
    "1000000",
    "0.000123",
    "123456789012345678901234567890123456",
};
}  // namespace

// Copies the layout out of the ICU formatter into plain_, which is written only once everything
// has been accepted. False means that some setting lies outside what plainformat() can write.
bool NumberFormatter::readplain() {
    UNumberFormat* f = ensure();
    if (!f || !(style_ == 0 || style_ == 1) || !pattern_.empty()) return false;
    Plain p;
    auto attr = [&](UNumberFormatAttribute a) { return unum_getAttribute(f, a); };

    // plainformat() has no code for significant digits, scaling, padding or rounding to an
    // increment, so any of these in use rules it out.
    if (attr(UNUM_SIGNIFICANT_DIGITS_USED) || attr(UNUM_MULTIPLIER) != 1 || attr(UNUM_SCALE) != 0 ||
        attr(UNUM_FORMAT_WIDTH) > 0 || unum_getDoubleAttribute(f, UNUM_ROUNDING_INCREMENT) > 0)
        return false;
    p.mode = decimalmode(attr(UNUM_ROUNDING_MODE));
    p.grouping = attr(UNUM_GROUPING_USED) != 0;
    p.group1 = attr(UNUM_GROUPING_SIZE);
    p.group2 = attr(UNUM_SECONDARY_GROUPING_SIZE);
    p.minGrouping = attr(UNUM_MINIMUM_GROUPING_DIGITS);
    p.minInt = attr(UNUM_MIN_INTEGER_DIGITS);
    p.maxInt = attr(UNUM_MAX_INTEGER_DIGITS);
    p.minFrac = attr(UNUM_MIN_FRACTION_DIGITS);
    p.maxFrac = attr(UNUM_MAX_FRACTION_DIGITS);
    p.alwaysPoint = attr(UNUM_DECIMAL_ALWAYS_SHOWN) != 0;
    if (p.mode < 0 || p.minInt < 1 || p.maxInt < p.minInt || p.minFrac < 0 || p.maxFrac < p.minFrac ||
        p.maxFrac > 300)
        return false;
    // ICU gives no positive secondary size where a locale has only one, so each size stands in for
    // the other: 3 alone becomes 3 and 3. With neither, grouping is turned off, which also keeps
    // plainformat() from dividing by a zero group2.
    if (p.group1 <= 0) p.group1 = p.group2;
    if (p.group2 <= 0) p.group2 = p.group1;
    if (p.group1 <= 0) p.grouping = false;
    bool ok = true;
    p.posPrefix = textattr(f, UNUM_POSITIVE_PREFIX, &ok);
    p.posSuffix = textattr(f, UNUM_POSITIVE_SUFFIX, &ok);
    p.negPrefix = textattr(f, UNUM_NEGATIVE_PREFIX, &ok);
    p.negSuffix = textattr(f, UNUM_NEGATIVE_SUFFIX, &ok);
    std::u16string zero = symbol(UNUM_ZERO_DIGIT_SYMBOL);
    p.decimal = symbol(UNUM_DECIMAL_SEPARATOR_SYMBOL);
    p.group = symbol(UNUM_GROUPING_SEPARATOR_SYMBOL);
    // Digits are written as zero plus 0..9 in a single unit. Digit sets that need a surrogate pair
    // cannot be written that way and stay with ICU.
    if (!ok || zero.size() != 1) return false;
    p.zero = zero[0];
    for (std::u16string* t : {&p.posPrefix, &p.posSuffix, &p.negPrefix, &p.negSuffix}) cleanspaces(t);
    plain_ = p;
    return true;
}

void NumberFormatter::decideplain() {
    // Set first, so that every early return below leaves the plain path off until invalidate().
    plainState_ = -1;
    if (!readplain()) return;
    for (const char* probe : kProbes) {
        NSDecimal d;
        if (!NSDecimalFromChars(probe, std::strlen(probe), &d)) return;
        std::u16string mine, theirs;
        // A probe that plainformat() refuses counts as a disagreement, just like a different text.
        if (!plainformat(&d, &mine) || !formatThroughICU(&d, &theirs)) return;
        if (mine != theirs) return;
    }
    plainState_ = 1;
}

// Rounds the value, spells its mantissa into digits, then lays them out with the affixes and
// separators of plain_. False leaves the value to ICU, with out untouched.
bool NumberFormatter::plainformat(const NSDecimal* value, std::u16string* out) const {
    if (NSDecimalIsNotANumber(value)) return false;
    const Plain& p = plain_;
    NSDecimal r;
    NSDecimalRound(&r, value, p.maxFrac, p.mode);
    // The sign is taken from the value before rounding. With three fraction digits and half-even
    // rounding, -0.0004 becomes zero here, and the next line hands it to ICU.
    bool neg = NSDecimalNegative(value) && !NSDecimalIsZero(value);
    if (NSDecimalIsZero(&r) && neg) return false;  // ICU's own rule for a negative zero
    // The rounded value's digits D (most significant first) and exponent e: the digit at place k (0 the
    // units, -1 the tenths) is D[nd - 1 - (k - e)] where that index exists, else 0.
    unsigned __int128 m = 0;
    // The words are stored least significant first, so the walk goes from the top down.
    for (int i = NSDecimalLength(&r) - 1; i >= 0; i--) m = (m << 16) | r.mantissa[i];
    char d[48];
    int nd;
    constexpr uint64_t k19 = 10000000000000000000ull;
    // The largest mantissa, 2^128 - 1, has 39 digits and splits into 3, 4028236692093846346 and
    // 3374607431768211455.
    if (m >> 64) {  // two or three pieces of 19 digits at most
        uint64_t low = uint64_t(m % k19);
        m /= k19;
        uint64_t mid = uint64_t(m % k19), high = uint64_t(m / k19);
        // A mantissa of 2^64 or more exceeds 10^19, so high and mid are never both zero; when high
        // is 0, mid leads and is written without padding.
        char* o = high ? std::to_chars(d, d + 20, high).ptr : d;
        // Pieces after the leading one need their inner zeros: a low piece of 5 must be written as
        // eighteen zeros and a 5, or the digits above it would shift.
        auto padded = [&o](uint64_t v) {
            char t[20];
            char* e = std::to_chars(t, t + 20, v).ptr;
            o = std::fill_n(o, 19 - (e - t), '0');
            o = std::copy(t, e, o);
        };
        if (high)
            padded(mid);
        else
            o = std::to_chars(o, o + 20, mid).ptr;
        padded(low);
        nd = int(o - d);
    } else {
        nd = int(std::to_chars(d, d + 20, uint64_t(m)).ptr - d);
    }
    int e = NSDecimalExponent(&r);
    while (e < 0 && nd > 1 && d[nd - 1] == '0') nd--, e++;  // fraction zeros are not shown
    // Zero may still carry an exponent here; clearing it keeps zero from showing extra fraction
    // places.
    if (nd == 1 && d[0] == '0') e = 0;
    // For 1234.5, digits 12345 with e = -1: place 0 reads index 3, the 4; place -1 reads index 4,
    // the 5; place 4 lies outside and gives 0.
    auto digitat = [&](int k) { return k - e >= 0 && k - e < nd ? d[nd - 1 - (k - e)] : '0'; };
    // Integer digits the value itself has: 12345 with e = -1 gives 4, 5 with e = 2 gives 3. 5 with
    // e = -3 gives 0, and minInt then supplies the leading zero.
    int intlen = nd + e > 0 && !(nd == 1 && d[0] == '0') ? nd + e : 0;
    int shown = intlen > p.minInt ? intlen : p.minInt;
    if (shown > p.maxInt) return false;
    int fraclen = e < 0 ? -e : 0;
    // The longer of the two counts: 1.5 with minFrac 2 has one fraction digit of its own and is
    // written as 1.50.
    int frac = fraclen > p.minFrac ? fraclen : p.minFrac;
    // Written into a local buffer first: one copy into out.
    char16_t buf[640];
    // An upper bound that allows a separator for every integer digit. The writes below do not
    // check the buffer again, so anything added to the output must be counted here too.
    size_t need = (neg ? p.negPrefix.size() + p.negSuffix.size() : p.posPrefix.size() + p.posSuffix.size()) +
                  size_t(shown) * (1 + p.group.size()) + p.decimal.size() + size_t(frac);
    if (need > sizeof buf / sizeof buf[0]) return false;
    char16_t* o = buf;
    auto put = [&o](const std::u16string& t) { o = std::copy(t.begin(), t.end(), o); };
    put(neg ? p.negPrefix : p.posPrefix);
    // With group1 3 and minGrouping 2, 1234 stays whole (4 - 3 is 1) while 12345 is grouped (5 - 3
    // is 2).
    bool groups = p.grouping && shown - p.group1 >= p.minGrouping;
    for (int i = shown - 1; i >= 0; i--) {  // i: the digit's place, 0 the units
        *o++ = char16_t(p.zero + (digitat(i) - '0'));
        // A separator follows place group1, then every group2 places above it.
        int past = i - p.group1;
        // With sizes 3 and 2, 1234567 gets separators after places 5 and 3: 12,34,567. The test of
        // groups must come first, since group2 may be 0 when grouping is off.
        if (groups && past >= 0 && past % p.group2 == 0) put(p.group);
    }
    if (frac > 0 || p.alwaysPoint) put(p.decimal);
    for (int i = 0; i < frac; i++) {
        *o++ = char16_t(p.zero + (digitat(-1 - i) - '0'));
    }
    put(neg ? p.negSuffix : p.posSuffix);
    out->assign(buf, size_t(o - buf));
    return true;
}

// Succeeds only if the whole text, apart from spaces and tabs around it, is one finite number in
// range; otherwise out is left as it was.
bool NumberFormatter::parse(const std::u16string& text, NSDecimal* out) {
    UNumberFormat* f = ensure();
    if (!f) return false;
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == u' ' || text[b] == u'\t')) b++;
    while (e > b && (text[e - 1] == u' ' || text[e - 1] == u'\t')) e--;
    if (b == e) return false;
    std::u16string t = text.substr(b, e - b);
    if (style_ == 5 && std::any_of(t.begin(), t.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
        // Numbers too large to spell out are written in digits, which the spelled-out rules would read
        // through a double: the decimal style of the locale reads them whole.
        NumberFormatter d;
        d.setLocale(locale_);
        d.setStyle(1);
        d.setLenient(true);
        return d.parse(t, out);
    }
    char num[400];
    int32_t pos = 0;
    UErrorCode st = U_ZERO_ERROR;
    // ICU answers in decimal text with a point whatever the locale, so no digits are lost to a
    // double and NSDecimalFromChars() can read it with its default separator.
    int32_t n = unum_parseDecimal(f, u(t), int32_t(t.size()), &pos, num, int32_t(sizeof num), &st);
    if (style_ == 5 && (U_FAILURE(st) || size_t(pos) != t.size()) && !lenient_.value_or(false)) {
        // Spelled-out words as formatted here lack the soft hyphens of the rules: match them leniently.
        unum_setAttribute(f, UNUM_LENIENT_PARSE, 1);
        pos = 0;
        st = U_ZERO_ERROR;
        n = unum_parseDecimal(f, u(t), int32_t(t.size()), &pos, num, int32_t(sizeof num), &st);
        // Put back whatever the second try gave: this branch runs only with lenient parsing unset
        // or off, and the formatter serves later calls too.
        unum_setAttribute(f, UNUM_LENIENT_PARSE, 0);
    }
    // pos must reach the end, or "12abc" would pass as 12; n must stay below the buffer size, or
    // the digits could be cut.
    const bool read = U_SUCCESS(st) && n > 0 && n < int32_t(sizeof num) && size_t(pos) == t.size();
    if (!read && style_ == 2 && t.size() > 2 && t.front() == u'(' && t.back() == u')') {
        // The accounting form of a negative amount, "($5.00)": the amount inside, negated.
        NSDecimal inner;
        // The inner amount must not be negative itself, which turns down "(-$5.00)" and doubled
        // parentheses.
        if (!parse(t.substr(1, t.size() - 2), &inner) || NSDecimalNegative(&inner)) return false;
        // Zero must stay without a sign: length 0 with the negative bit set is the not-a-number
        // form.
        if (!NSDecimalIsZero(&inner)) inner.header |= kNSDecimalNegative;
        *out = inner;
        return true;
    }
    if (!read) return false;
    std::string s(num, size_t(n));
    // ICU's words for values that are not finite; parse() reports them as unreadable.
    if (s == "Infinity" || s == "-Infinity" || s == "NaN") return false;
    NSDecimal d;
    // Also fails for a number beyond the decimal's range, such as 1e200.
    if (!NSDecimalFromChars(s.data(), s.size(), &d)) return false;
    *out = d;
    return true;
}
