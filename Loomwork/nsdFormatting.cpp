// Decimal numbers as text: plain text, locale text, the number formatters chosen from a cache per
// locale and style (the current locale always, four other locales first in, first out), their
// adjustments (romanized locales and currency symbols, per-locale corrections from the text lists)
// and parsing back.
#include "Loomwork/LoomworkExports.h"
#include "Loomwork/LayerState.h"
#include "Loomwork/LoomworkFrame.h"
#include "Loomwork/nsdTextLists.h"
#include "platform/foundation/NumberFormatter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr int kGuests = Loomwork104State::kGuests;
// Bytes of an identifier that the guest cache stores and compares. The key buffers hold one more,
// which stays zero and ends the text.
constexpr int kKeyBytes = 63;

using GuestLocale = Loomwork104State::GuestLocale;

// Null gives empty text, which formatterFromLocaleIdentifierAndStyle takes as a request for the
// current locale.
std::string utf8(CFStringRef s) {
    if (!s) return std::string();
    const UniChar* p = CFStringGetCharactersPtr(s);
    // Locale identifiers are ASCII: copied unit for unit (short ones stay in the string's own room).
    size_t n = size_t(CFStringGetLength(s));
    if (p && std::all_of(p, p + n, [](UniChar c) { return c < 0x80; })) return std::string(p, p + n);
    return p ? UTF16ToUTF8(std::u16string(reinterpret_cast<const char16_t*>(p), size_t(CFStringGetLength(s))))
             : std::string();
}

std::u16string u16(CFStringRef s) {
    const UniChar* p = s ? CFStringGetCharactersPtr(s) : nullptr;
    return p ? std::u16string(reinterpret_cast<const char16_t*>(p), size_t(CFStringGetLength(s)))
             : std::u16string();
}

// The caller owns the new string and releases it. The functions below that return a makecf result
// pass that duty on to their own callers.
CFStringRef makecf(const std::u16string& s) {
    return CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(s.data()),
                                        CFIndex(s.size()));
}

CFStringRef makecf(const std::string& s) {
    return makecf(UTF8ToUTF16(s));
}

// The text in an encoding (0 MacRoman), or false when a character has no form in it.
bool encoded(const std::u16string& s, uint32_t encoding, std::string* out) {
    CFStringRef cf = makecf(s);
    // Room for four bytes per UTF-16 unit and the closing zero, so a refusal comes from a
    // character without a form in the encoding and not from a short buffer.
    std::vector<char> buf(s.size() * 4 + 1);
    bool ok = CFStringGetCString(cf, buf.data(), CFIndex(buf.size()),
                                 encoding ? encoding : kCFStringEncodingMacRoman);
    CFRelease(cf);
    if (ok) *out = buf.data();
    return ok;
}

bool macromanok(const std::u16string& s) {
    std::string ignored;
    return encoded(s, 0, &ignored);
}

// The search goes on behind the inserted text, so a replacement that contains `from` is not
// replaced again. An empty `from` would be found at each position without end, hence the early
// return.
void replaceall(std::u16string* s, const std::u16string& from, const std::u16string& to) {
    if (from.empty()) return;
    for (size_t at = 0; (at = s->find(from, at)) != std::u16string::npos; at += to.size())
        s->replace(at, from.size(), to);
}

void systemlog(const std::u16string& text) {
    CFStringRef cf = makecf(text);
    nslog(cf);
    CFRelease(cf);
}

// The system version is compared on the first call, and the flag keeps that answer. A flag must
// therefore stay with one `minor`: asked later with another number, it would still give the first
// answer.
uint8_t minoratleast(Loomwork104State::VersionFlag& f, unsigned minor) {
    if (!f.done) {
        f.done = 1;
        f.answer = kLWSystemMinorVersion >= minor;
    }
    return f.answer;
}

// Deletes the formatters and clears their slots but leaves the identifier. The caller overwrites
// or clears the entry afterwards.
void releaseguest(GuestLocale& g) {
    for (auto& f : g.formatters) {
        delete f;
        f = nullptr;
    }
}

// Sets the formatter's currency symbol to `symbol` with `part` replaced by `replacement` when the
// result can be written in Mac Roman; false, and nothing set, when it cannot.
bool setreplaced(NumberFormatter* f, const std::u16string& symbol, const std::u16string& part,
                 const char* replacement) {
    std::u16string t = symbol;
    replaceall(&t, part, UTF8ToUTF16(replacement));
    // The test comes before the set, so a failed attempt leaves the formatter's symbol as it was
    // and RomanizeCurrencySymbol can try its next list.
    if (!macromanok(t)) return false;
    f->setCurrencySymbol(t);
    return true;
}

}  // namespace

extern "C" {

uint8_t RunningOnCarbonXdotwelve() {
    return minoratleast(loomwork104.twelve, 12);
}
uint8_t RunningOnCarbonXdothirteen() {
    return minoratleast(loomwork104.thirteen, 13);
}

// NSRoundPlain and any number outside the enumeration fall to the default and round half up.
int NSRoundingModeToNSNumberFormatterRoundingMode(int mode) {
    switch (mode) {
    case NSRoundDown:
        return kFormatterRoundDown;
    case NSRoundUp:
        return kFormatterRoundUp;
    case NSRoundBankers:
        return kFormatterRoundHalfEven;
    default:
        return kFormatterRoundHalfUp;
    }
}

int ends_with_wildcard(const char* entry) {
    const char* eq = std::strrchr(entry, '=');
    return eq && std::strcmp(eq, "=***") == 0;
}

// Returns 0 for a match, like strcmp. Only the key's length is compared, so a key matches an entry
// it begins: de_CH matches de_CH_EURO. When the entry has the same length and ends in =***, the
// last four characters are left out: de=abc against de=*** compares just "de".
int wildCardMatch(const char* key, const char* entry) {
    long n = long(std::strlen(key));
    if (long(std::strlen(entry)) == n && ends_with_wildcard(entry)) n = n >= 4 ? n - 4 : 0;
    return std::strncmp(key, entry, size_t(n));
}

int LanguageUsesUnicodeNumberNames(const char* language) {
    return NumberNameLanguageListed(language) ? 1 : 0;
}
int LanguageDoesntUseArabicNumerals(const char* language) {
    return NonArabicDigitLanguageListed(language) ? 1 : 0;
}
int isLatinLanguage(const char* identifier) {
    return identifier && LatinLanguageListed(identifier) ? 1 : 0;
}

// Swaps the language for en when the program's text could not show its digits, or its number words
// for style 5, and keeps the rest of the identifier. With ar listed, ar_EG becomes en_EG and a
// bare ar becomes en. Other identifiers come back as an equal new string, so the caller releases
// the result in both cases.
CFStringRef RomanizeUsingString(CFStringRef identifier, int style) {
    std::string id = utf8(identifier);
    // An underscore is looked for first; "@" counts as the end of the language only when there is
    // none. The part after "@" is joined again with "=", the character the wildcard entries of the
    // text lists use.
    size_t cut = id.find('_');
    char sep = '_';
    if (cut == std::string::npos) {
        cut = id.find('@');
        sep = '@';
    }
    std::string language = id.substr(0, cut);
    bool rebuild = style == 5 ? LanguageUsesUnicodeNumberNames(language.c_str())
                              : LanguageDoesntUseArabicNumerals(language.c_str());
    if (!rebuild) return makecf(id);
    char buf[256];
    if (cut == std::string::npos)
        std::snprintf(buf, sizeof buf, "en");
    else if (sep == '_')
        std::snprintf(buf, sizeof buf, "en_%s", id.c_str() + cut + 1);
    else
        std::snprintf(buf, sizeof buf, "en=%s", id.c_str() + cut + 1);
    return makecf(std::string(buf));
}

void initSharedFormatterProperties(NumberFormatter* f) {
    f->setRoundingMode(kFormatterRoundHalfUp);
    f->setInfinitySymbols(u"INF", u"-INF");
    f->setAllowsFloats(true);
}

// Returns 1 when the symbol can be written in Mac Roman at the end, 0 when it cannot or when there
// is no symbol or no list. It tries the symbol itself, then a run of listed characters, then the
// whole symbol as a compound. On 0 the formatter keeps the symbol it had.
int RomanizeCurrencySymbol(NumberFormatter* f) {
    const std::u16string& set = CurrencySymbolSet();
    if (set.empty()) return 0;
    std::u16string symbol = f->currencySymbol();
    if (symbol.empty()) return 0;
    std::u16string cleaned = symbol;
    // A zero-width space has no Mac Roman form and would make an otherwise plain symbol such as $
    // fail the test below.
    replaceall(&cleaned, u"\u200B", u"");
    if (cleaned.empty() || macromanok(cleaned)) {
        if (cleaned != symbol) f->setCurrencySymbol(cleaned);
        return 1;
    }
    // Finds the first unbroken run of characters from the set. Text around it, such as a letter
    // prefix, stays in place when the run is replaced.
    size_t b = 0;
    while (b < cleaned.size() && set.find(cleaned[b]) == std::u16string::npos) b++;
    size_t e = b;
    while (e < cleaned.size() && set.find(cleaned[e]) != std::u16string::npos) e++;
    if (e > b) {
        std::u16string run = cleaned.substr(b, e - b);
        const UnicodeSymbol* r = FindUnicodeSymbol(UTF16ToUTF8(run).c_str());
        if (r && setreplaced(f, cleaned, run, r->replacement)) return 1;
    }
    // The compound list is searched without a closing full stop, but the replacement is made in
    // the full symbol, so the stop stays behind the new text. A lone "." is kept, since removing
    // it would leave nothing to look up.
    std::u16string bare = cleaned;
    if (bare.size() >= 2 && bare.back() == u'.') bare.pop_back();
    const CompoundSymbol* r = FindCompoundSymbol(UTF16ToUTF8(bare).c_str());
    if (r && setreplaced(f, cleaned, bare, r->replacement)) return 1;
    systemlog(u"Symbol '" + symbol + u"' didn't convert! (" + UTF8ToUTF16(f->currencyCode()) + u" in " +
              UTF8ToUTF16(f->locale()) + u")\n");
    return 0;
}

// `locale` supplies the separators, while `identifier`, which may be romanized, is the key for the
// override list. Returns 1 when that list names the identifier.
int StandardizeScientificNotation(NumberFormatter* f, CFStringRef locale, CFStringRef identifier) {
    int listed = ScientificOverrideListed(utf8(identifier).c_str()) ? 1 : 0;
    if (listed) {
        // With localizing off the formatter no longer takes its separators from the locale, so
        // they are set by hand. An empty one is skipped and leaves the formatter's own.
        f->setLocalizesFormat(false);
        std::u16string dec, group;
        if (LocaleNumberSeparators(utf8(locale), &dec, &group)) {
            if (!dec.empty()) f->setDecimalSeparator(dec);
            if (!group.empty()) f->setGroupingSeparator(group);
        }
    }
    f->setUsesGroupingSeparator(false);
    f->setAllowsFloats(true);
    f->setAlwaysShowsDecimalSeparator(false);
    f->setExponentSymbol(u"e");
    f->setMultiplier(1);
    f->setMinimumFractionDigits(0);
    f->setMaximumFractionDigits(32);
    // One integer digit fixes the form of the mantissa: 12345 becomes 1.2345e4 and not 12.345e3.
    f->setMaximumIntegerDigits(1);
    return listed;
}

// A field that begins with "?" means no correction for that part. The result is 1 as soon as a
// record is found, even if it changes nothing.
int ApplyCurrencyPartOverrides(NumberFormatter* f, CFStringRef identifier) {
    const CurrencyOverride* r = FindCurrencyOverride(utf8(identifier).c_str());
    if (!r) return 0;
    if (r->decimalSeparator[0] != '?') f->setDecimalSeparator(UTF8ToUTF16(r->decimalSeparator));
    if (r->groupingSeparator[0] != '?') f->setGroupingSeparator(UTF8ToUTF16(r->groupingSeparator));
    if (r->currencySymbol[0] != '?' && f->style() == 2) f->setCurrencySymbol(UTF8ToUTF16(r->currencySymbol));
    return 1;
}

int ApplyDecimalPartOverrides(NumberFormatter* f, CFStringRef identifier) {
    const DecimalOverride* r = FindDecimalOverride(utf8(identifier).c_str());
    if (!r) return 0;
    if (r->decimalSeparator[0] != '?') f->setDecimalSeparator(UTF8ToUTF16(r->decimalSeparator));
    if (r->groupingSeparator[0] != '?') f->setGroupingSeparator(UTF8ToUTF16(r->groupingSeparator));
    return 1;
}

// The order matters: locale and style come first, the adjustments for the style after them, and
// the text list overrides near the end, so that a listed symbol or separator wins over the
// romanized or localized one. Overrides are looked up by `identifier`. For a current locale ar_EG
// with ar romanized, the formatter keeps ar_EG but takes the corrections listed for en_EG.
void customizeFormatter(NumberFormatter* f, int style, CFStringRef identifier, CFStringRef locale) {
    f->setLocalizesFormat(true);
    // Without a locale object the formatter gets one made from the identifier; with one (the current
    // locale) it keeps that.
    std::string effective = locale ? utf8(locale) : utf8(identifier);
    f->setLocale(effective);
    if (style != 0) f->setStyle(style);
    initSharedFormatterProperties(f);
    if (style == 2) {
        RomanizeCurrencySymbol(f);
    } else if (style == 4) {
        CFStringRef eff = makecf(effective);
        StandardizeScientificNotation(f, eff, identifier);
        CFRelease(eff);
    } else if (style == 5) {
        f->setUsesGroupingSeparator(true);
        f->setGroupingSeparator(u",");
        f->setDecimalSeparator(u".");
    } else {
        f->setUsesGroupingSeparator(true);
    }
    // Lenient parsing lets typed text differ from the exact output, for example plain spaces where
    // French grouping has no-break spaces.
    if (style >= 1 && style <= 3 && f->supportsLenient()) f->setLenient(true);
    if (style == 2) ApplyCurrencyPartOverrides(f, identifier);
    if (style == 1) {
        ApplyDecimalPartOverrides(f, identifier);
        f->setMinimumFractionDigits(0);
        f->setMaximumFractionDigits(16);
    }
}

// The cache keeps ownership: callers must not delete the result, nor hold it across a flush or a
// request for another locale, which may drop the entry. Changes made to it are seen by the next
// caller that asks for the same locale and style. Null means that no valid formatter could be
// made.
NumberFormatter* formatterFromLocaleIdentifierAndStyle(CFStringRef identifier, int style) {
    if (!loomwork104.behaviourset) {
        loomwork104.behaviourset = true;
        loomwork104.defaultbehaviour = 1040;
    }
    // A negative style turns into a huge unsigned number, so it ends as 5 just like one that is
    // too large, and `st` can index the slots.
    unsigned st = unsigned(style) > 5 ? 5u : unsigned(style);
    std::string current = CurrentLocaleIdentifier();
    std::string id = utf8(identifier);
    bool given = !id.empty();
    if (given && id.find('_') == std::string::npos) {
        std::string country = LocaleCountryCode(current);
        if (!country.empty()) id += "_" + country;  // fr asked while in de_CH: fr_CH
    }
    bool iscurrent = !given || id == current;
    if (iscurrent) {
        // Local slots are found by style alone. They hold formatters made for the locale that was
        // current at the time, until nsdFlushCachedNumberFormatters empties them.
        if (loomwork104.localformatters[st]) return loomwork104.localformatters[st];
        id = current;
    }
    CFStringRef idcf = makecf(id);
    CFStringRef romanized = RomanizeUsingString(idcf, int(st));
    CFRelease(idcf);
    // The key is the romanized identifier, so ar_EG and en_EG share one guest entry when ar is
    // romanized. The zeroed buffer keeps the key terminated even when strncpy fills all its bytes.
    char key[64] = {};
    std::strncpy(key, utf8(romanized).c_str(), kKeyBytes);
    int entry = -1;
    if (!iscurrent) {
        for (int i = 0; i < loomwork104.guestlocalecount; i++) {
            if (std::strncmp(loomwork104.guestlocales[i].identifier, key, kKeyBytes) != 0) continue;
            if (loomwork104.guestlocales[i].formatters[st]) {
                CFRelease(romanized);
                return loomwork104.guestlocales[i].formatters[st];
            }
            // The locale is known but not yet in this style. The new formatter goes into this
            // entry, so one key never takes up two.
            entry = i;
            break;
        }
    }
    auto* f = new NumberFormatter();
    CFStringRef currentcf = iscurrent ? makecf(current) : nullptr;
    customizeFormatter(f, int(st), romanized, currentcf);
    CFRelease(currentcf);
    CFRelease(romanized);
    // An invalid formatter is not cached, and no older entry has been dropped for it yet. The next
    // request tries again.
    if (!f->valid()) {
        delete f;
        return nullptr;
    }
    if (iscurrent) {
        loomwork104.localformatters[st] = f;
    } else if (entry >= 0) {
        loomwork104.guestlocales[entry].formatters[st] = f;
    } else {
        if (loomwork104.guestlocalecount == kGuests) {  // drop the oldest entry
            releaseguest(loomwork104.guestlocales[0]);
            // The entries move as raw bytes, pointers included, so ownership moves down with them.
            // The first entry's formatters must be deleted before it is overwritten.
            std::memmove(&loomwork104.guestlocales[0], &loomwork104.guestlocales[1],
                         sizeof(GuestLocale) * (kGuests - 1));
            loomwork104.guestlocalecount = kGuests - 1;
        }
        GuestLocale& g = loomwork104.guestlocales[loomwork104.guestlocalecount++];
        // After a shift this place still holds the pointers of the entry that moved down. Without
        // the clearing, two entries would own the same formatters and both would delete them.
        std::memset(&g, 0, sizeof g);
        std::memcpy(g.identifier, key, kKeyBytes);
        g.formatters[st] = f;
    }
    return f;
}

// Makes all formatter pointers handed out before invalid, and with them go the digit counts that
// nsdCreateFormattedString left on them.
void nsdFlushCachedNumberFormatters() {
    for (auto& f : loomwork104.localformatters) {
        delete f;
        f = nullptr;
    }
    for (auto& g : loomwork104.guestlocales) {
        releaseguest(g);
        std::memset(&g, 0, sizeof g);
    }
    loomwork104.guestlocalecount = 0;
}

CFStringRef nsdCreateString(const NSDecimal* value) {
    if (NSDecimalIsNotANumber(value)) return nullptr;
    char buf[320];
    UniChar units[320];
    size_t n = NSDecimalToChars(value, buf, sizeof buf, '.');
    for (size_t i = 0; i < n; i++) units[i] = uint8_t(buf[i]);
    return CFStringCreateWithCharacters(nullptr, units, CFIndex(n));
}

// Only the decimal point follows the locale; no grouping is added. In de_DE 1.5 becomes 1,5 and
// 1234.5 becomes 1234,5.
CFStringRef nsdCreateLocalString(const NSDecimal* value, CFStringRef locale) {
    if (NSDecimalIsNotANumber(value)) return nullptr;
    std::string id = locale ? utf8(locale) : CurrentLocaleIdentifier();
    std::u16string dec = u".";
    // The lookup may fail or find an empty separator. Both fall back to the point, as otherwise
    // 1.5 would read 15.
    if (!LocaleNumberSeparators(id, &dec, nullptr) || dec.empty()) dec = u".";
    char buf[320];
    NSDecimalToChars(value, buf, sizeof buf, '.');
    std::u16string t = UTF8ToUTF16(buf);
    replaceall(&t, u".", dec);
    return makecf(t);
}

void nsdNSLog(CFStringRef label, const NSDecimal* value) {
    std::u16string text = u16(label);
    if (NSDecimalIsNotANumber(value)) {
        text += u" = NaN";
    } else {
        char buf[320];
        NSDecimalToChars(value, buf, sizeof buf, '.');
        text += u" = " + UTF8ToUTF16(buf);
    }
    systemlog(text);
}

// A count of -1 means leave as is. Since the formatter is cached, that is the value set by the
// last call for this locale and style, or the style's own if none was set. Scientific style
// ignores all three counts.
CFStringRef nsdCreateFormattedString(const NSDecimal* value, int style, CFStringRef locale, int minInteger,
                                     int minFraction, int optionalFraction) {
    NumberFormatter* f = formatterFromLocaleIdentifierAndStyle(locale, style);
    if (!f) return nullptr;
    if (f->style() != 4) {
        // The fraction counts work as a pair: if one is negative, neither is applied.
        if (minFraction >= 0 && optionalFraction >= 0) {
            // Money keeps at least its currency's own places: $1,234.50, never $1,234.5.
            if (f->style() == 2) {
                // Places added to reach the currency's minimum are taken from the optional ones,
                // so the upper limit stays where it can. With own 2, minFraction 1 and
                // optionalFraction 3 become 2 and 2, still at most 4 places; 0 and 0 become 2 and
                // 0. The optional count is worked out first because it needs the old minFraction.
                const int own = f->styleMinimumFractionDigits();
                optionalFraction = std::max(0, optionalFraction - std::max(0, own - minFraction));
                minFraction = std::max(minFraction, own);
            }
            if (f->minimumFractionDigits() != minFraction) f->setMinimumFractionDigits(minFraction);
            if (f->maximumFractionDigits() != minFraction + optionalFraction)
                f->setMaximumFractionDigits(minFraction + optionalFraction);
        }
        if (minInteger >= 0 && f->minimumIntegerDigits() != minInteger)
            f->setMinimumIntegerDigits(minInteger);
    }
    const std::u16string* text = f->formatKept(value);
    return text ? makecf(*text) : nullptr;
}

// Uses a formatter of its own, so nothing here touches the cache. Behaviours 0 and 1040 go by
// style and rounding mode and ignore `format`; 1000 goes by `format` and ignores the other two. An
// invalid formatter gives empty text, a failed format null.
CFStringRef nsdLegacyCreateStringWithFormat(const NSDecimal* value, int style, int mode, int behaviour,
                                            CFStringRef locale, CFStringRef format) {
    NumberFormatter f;
    f.setBehavior(behaviour);
    if (behaviour == 0 || behaviour == 1040) {
        f.setStyle(style);
        f.setRoundingMode(NSRoundingModeToNSNumberFormatterRoundingMode(mode));
    } else if (behaviour == 1000 && format) {
        f.setFormat(u16(format));
        f.setLocalizesFormat(true);
    }
    std::string id = utf8(locale);
    f.setLocale(id.empty() ? CurrentLocaleIdentifier() : id);
    if (!f.valid()) return CFSTR("");
    std::u16string text;
    if (!f.format(value, &text)) return nullptr;
    return makecf(text);
}

// Reads plain text with a point, whatever the locale. Unlike the formatted variants it writes to
// `out` on failure too, leaving NaN there.
int nsdInitWithString(CFStringRef text, NSDecimal* out) {
    // Number text is ASCII: any other character makes it no number.
    const UniChar* u = text ? CFStringGetCharactersPtr(text) : nullptr;
    CFIndex n = u ? CFStringGetLength(text) : 0;
    char stack[128];
    std::string heap;
    char* t = stack;
    // The characters are passed on with their count and need no closing zero, so the longer text
    // needs just n bytes.
    if (n >= CFIndex(sizeof stack)) {
        heap.resize(size_t(n));
        t = heap.data();
    }
    // NaN stands until the text has been read, so a character outside ASCII, which skips the
    // conversion, ends as no number.
    NSDecimal d = NSDecimalNaN();
    bool ascii = true;
    for (CFIndex i = 0; i < n && ascii; i++) {
        ascii = u[i] < 0x80;
        t[i] = char(u[i]);
    }
    if (ascii) NSDecimalFromChars(t, size_t(n), &d, '.');
    *out = d;
    return NSDecimalIsNotANumber(out) ? 0 : 1;
}

// Text that does not parse leaves `out` untouched, and the answer is read from `out`. The caller
// must therefore set it beforehand: with NaN in it a failure gives 0, with 5 in it a failure gives
// 1 and 5.
int nsdInitWithFormattedStringUsingLocale(CFStringRef text, NSDecimal* out, int style, CFStringRef locale) {
    NumberFormatter* f = formatterFromLocaleIdentifierAndStyle(locale, style);
    NSDecimal d;
    if (f && f->parse(u16(text), &d)) *out = d;
    return NSDecimalIsNotANumber(out) ? 0 : 1;
}

// Reads with a formatter made for this call, in the current locale. A given `format` is set after
// the style and locale. As above, `out` needs a value beforehand.
int nsdLegacyInitWithStringAndFormat(CFStringRef text, NSDecimal* out, int style, CFStringRef format) {
    NumberFormatter f;
    f.setBehavior(1000);
    f.setStyle(style);
    f.setLocalizesFormat(true);
    if (style >= 1 && style <= 3 && f.supportsLenient()) f.setLenient(true);
    f.setLocale(CurrentLocaleIdentifier());
    if (format) f.setFormat(u16(format));
    if (!f.valid()) return 0;
    NSDecimal d;
    if (f.parse(u16(text), &d)) *out = d;
    return NSDecimalIsNotANumber(out) ? 0 : 1;
}

// `locale` is a Pascal string, its length in the first byte; null or length 0 means the current
// locale. Any output pointer may be null and is then skipped. Without a formatter no output is
// written at all. `encoding` applies to the currency symbol; the other parts are in Mac Roman.
void nsdGetNumberParts(int style, const uint8_t* locale, uint8_t* decimalSeparator,
                       uint8_t* groupingSeparator, char* currencySymbol, char* localeIdentifier,
                       uint32_t encoding) {
    std::string id = (locale && locale[0]) ? std::string(reinterpret_cast<const char*>(locale + 1), locale[0])
                                           : CurrentLocaleIdentifier();
    CFStringRef idcf = makecf(id);
    NumberFormatter* f = formatterFromLocaleIdentifierAndStyle(idcf, style);
    CFRelease(idcf);
    if (!f) return;
    // The separators are returned as single bytes: the first one of the Mac Roman text, or 0 when
    // the separator is empty or has no Mac Roman form.
    auto firstbyte = [](const std::u16string& s) -> uint8_t {
        std::string m;
        return (!s.empty() && encoded(s, 0, &m) && !m.empty()) ? uint8_t(m[0]) : 0;
    };
    if (decimalSeparator) *decimalSeparator = firstbyte(f->decimalSeparator());
    if (groupingSeparator) *groupingSeparator = firstbyte(f->groupingSeparator());
    if (currencySymbol) {
        std::u16string sym = f->currencySymbol();
        std::string m;
        if (sym.empty())
            currencySymbol[0] = 0;
        else
            std::strncpy(currencySymbol, encoded(sym, encoding, &m) ? m.c_str() : "", 31);
    }
    if (localeIdentifier) {
        std::string m;
        // For a guest locale this is the romanized identifier the formatter was made with, so a
        // request for ar_EG can answer en_EG. The current locale is reported unromanized.
        std::string loc = f->locale().empty() ? CurrentLocaleIdentifier() : f->locale();
        std::strncpy(localeIdentifier, encoded(UTF8ToUTF16(loc), 0, &m) ? m.c_str() : "", 31);
    }
}

}  // extern "C"
