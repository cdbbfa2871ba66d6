// Locales, time zones, Gregorian dates and date formatters on ICU's C interface (see CFLocale.h).
#include "platform/cf/CFLocale.h"

#include "platform/foundation/CFObjectBase.h"
#include "platform/text/LongDate.h"

#include <unicode/ucal.h>
#include <unicode/ucurr.h>
#include <unicode/udat.h>
#include <unicode/uenum.h>
#include <unicode/uloc.h>
#include <unicode/ulocdata.h>
#include <unicode/unum.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Every handle made here carries one of these tags in its header. make writes the tag when an
// object is created and as checks it at each public entry, so a time zone passed where a locale is
// expected comes out as nullptr and is not read as the wrong struct. The three values must stay
// distinct.
enum Kind : uint32_t { kLocale = 21, kTimeZone = 22, kFormatter = 23 };

template <class T> T* make(Kind kind) {
    return NewCFObject<T>(kind);
}

// Null, a wrong magic number and a wrong kind all give nullptr, so callers need only one test. The
// cast to the header works because each struct below keeps head as its first member. The const is
// dropped because locale and zone handles are pointers to const, while their caches are filled on
// later calls.
template <class T> T* as(const void* o, Kind kind) {
    auto* h = static_cast<const CFObjectBase*>(o);
    if (!h || h->magic != kCFObjectMagic || h->kind != kind) return nullptr;
    return const_cast<T*>(static_cast<const T*>(o));
}

// Copies UTF-16 code units one by one, so a surrogate pair stays two units and indexes into the
// copy match indexes into the source. The date parser relies on this when it reports a length.
std::u16string u16(CFStringRef s) {
    if (!s) return {};
    const CFIndex n = CFStringGetLength(s);
    std::u16string out(size_t(n), u'\0');
    for (CFIndex i = 0; i < n; i++) out[size_t(i)] = char16_t(CFStringGetCharacterAtIndex(s, i));
    return out;
}

// Works in two passes: the first, with no buffer, only measures the bytes needed, and the second
// fills a string of that size. Characters that cannot be converted become '?'. Null gives an empty
// string, which callers treat like empty text.
std::string utf8(CFStringRef s) {
    if (!s) return {};
    CFIndex used = 0;
    const CFIndex n = CFStringGetLength(s);
    CFStringGetBytes(s, CFRangeMake(0, n), kCFStringEncodingUTF8, '?', false, nullptr, 0, &used);
    std::string out(size_t(used), '\0');
    CFStringGetBytes(s, CFRangeMake(0, n), kCFStringEncodingUTF8, '?', false,
                     reinterpret_cast<uint8_t*>(out.data()), used, &used);
    return out;
}

CFStringRef makestring(const std::u16string& s) {
    return CFStringCreateWithCharacters(kCFAllocatorDefault, reinterpret_cast<const UniChar*>(s.data()),
                                        CFIndex(s.size()));
}

// Reads up to the first NUL, unlike the UTF-16 overload above, which passes an explicit length.
// The caller owns the new string in both cases.
CFStringRef makestring(const std::string& s) {
    return CFStringCreateWithCString(kCFAllocatorDefault, s.c_str(), kCFStringEncodingUTF8);
}

// The narrow no-break space of the locale data becomes a plain space.
void plainspaces(std::u16string* s) {
    // One code unit replaces one code unit, so the length and all positions stay the same. Text
    // being parsed can therefore be normalised without shifting the count of characters read.
    for (char16_t& c : *s)
        if (c == 0x202F) c = u' ';
}

// An identifier of the environment ("fr_FR.UTF-8@euro") in ICU's form ("fr_FR"); "" for none.
std::string fromenvironment(const char* value) {
    if (!value || !*value) return {};
    std::string id(value);
    id = id.substr(0, id.find_first_of(".@"));
    // "C.UTF-8" is cut to "C" and so lands here, as does a value such as ".UTF-8", which has
    // nothing before the dot. Only a missing or empty variable returns "" and lets the caller look
    // further.
    if (id.empty() || id == "C" || id == "POSIX") return "en_US";
    return id;
}

std::string currentidentifier() {
    // The first variable with a value decides. LC_ALL=C yields "en_US" at once and LANG is not
    // consulted, while an empty LC_ALL is passed over.
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        std::string id = fromenvironment(std::getenv(name));
        if (!id.empty()) return id;
    }
    return "en_US";
}

std::u16string systemzoneid() {
    const char* tz = std::getenv("TZ");
    // POSIX allows a colon before a zone name, and ICU identifiers have none, so ":Europe/Paris"
    // becomes "Europe/Paris". A lone ":" leaves nothing and falls through to the host's zone.
    if (tz && *tz == ':') tz++;
    if (tz && *tz) {
        std::string z(tz);
        return std::u16string(z.begin(), z.end());
    }
    UChar buf[128];
    UErrorCode st = U_ZERO_ERROR;
    int32_t n = ucal_getHostTimeZone(buf, 128, &st);
    if (U_FAILURE(st) || n <= 0 || n > 128) return u"GMT";
    return std::u16string(reinterpret_cast<const char16_t*>(buf), size_t(n));
}

// A Gregorian calendar in the zone with no switch to the Julian calendar.
UCalendar* gregorian(const std::u16string& zone) {
    UErrorCode st = U_ZERO_ERROR;
    UCalendar* cal = ucal_open(reinterpret_cast<const UChar*>(zone.c_str()), int32_t(zone.size()),
                               "en_US@calendar=gregorian", UCAL_GREGORIAN, &st);
    if (U_FAILURE(st)) return nullptr;
    // Moving the changeover to the earliest representable instant makes the calendar proleptic.
    // With ICU's default, dates before October 1582 would be computed by Julian rules.
    ucal_setGregorianChange(cal, -DBL_MAX, &st);
    return cal;
}

constexpr double kMillis = 1000.0;
constexpr double kUnix2001 = 978307200.0;

// CFAbsoluteTime counts seconds from 1 January 2001 GMT, and UDate counts milliseconds from 1
// January 1970 GMT. An input of 0 gives 978307200000, and an input of 1.5 gives 978307201500.
// fromudate is the exact reverse, so both must change together.
UDate toudate(CFAbsoluteTime at) {
    return (at + kUnix2001) * kMillis;
}
CFAbsoluteTime fromudate(UDate d) {
    return d / kMillis - kUnix2001;
}

// Adds a new string of the text to the end of the list.
void appendstring(CFMutableArrayRef list, const std::string& text) {
    CFStringRef s = makestring(text);
    CFArrayAppendValue(list, s);
    // The array retains what it is given through kCFTypeArrayCallBacks, so the reference from
    // makestring is dropped here. Without this each string would leak.
    CFRelease(s);
}

// A new list of the strings of the texts, which end with a null; an empty list for no texts.
CFArrayRef stringsof(const char* const* texts) {
    CFMutableArrayRef list = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    for (const char* const* p = texts; p && *p; p++) appendstring(list, *p);
    return list;
}

}  // namespace

struct __CFLocale {
    CFObjectBase head;
    std::string id;
    CFStringRef identifier = nullptr;
    // A key the locale has no value for is stored as nullptr, so the failed lookup is not
    // repeated. Returned strings are borrowed from this map and live as long as the locale.
    std::map<std::string, CFStringRef> values;  // by key text, made on first use
    ~__CFLocale() {
        if (identifier) CFRelease(identifier);
        for (auto& [k, v] : values)
            if (v) CFRelease(v);
    }
};

struct __CFTimeZone {
    CFObjectBase head;
    std::u16string id;
    // ICU calendars are changed even by a query, since the instant has to be set first. Threads
    // sharing one zone must therefore take turns.
    std::mutex lock;           // guards cal
    UCalendar* cal = nullptr;  // a Gregorian calendar of the zone, made at first use
    ~__CFTimeZone() {
        if (cal) ucal_close(cal);
    }
};

struct __CFDateFormatter {
    CFObjectBase head;
    CFLocaleRef locale = nullptr;
    UDateFormat* icu = nullptr;
    std::u16string zone;
    // These calendars belong to the map, not to icu: udat_setCalendar takes a copy, so the
    // destructor closes both the format and each entry. parsewith also uses the entry of the
    // current zone as scratch space, so its fields hold nothing lasting between calls.
    std::map<std::u16string, UCalendar*> calendars;  // the formatter's calendar in each zone it was given
    bool hasdefault = false;
    UDate defaultdate = 0;
    CFStringRef pattern = nullptr;
    ~__CFDateFormatter() {
        if (icu) udat_close(icu);
        for (auto& [z, c] : calendars) ucal_close(c);
        if (locale) CFRelease(locale);
        if (pattern) CFRelease(pattern);
    }
};

// The text of these locale keys is what counts: CFLocaleGetValue, localevalue and the display name
// function compare it with literals. Changing a string here without changing those literals makes
// the key unknown.
const CFStringRef kCFLocaleIdentifier = CFSTR("locale:id");
const CFStringRef kCFLocaleLanguageCode = CFSTR("locale:languageCode");
const CFStringRef kCFLocaleCountryCode = CFSTR("locale:countryCode");
const CFStringRef kCFLocaleScriptCode = CFSTR("locale:scriptCode");
const CFStringRef kCFLocaleCurrencyCode = CFSTR("currency");
const CFStringRef kCFLocaleCalendarIdentifier = CFSTR("calendar");
const CFStringRef kCFLocaleDecimalSeparator = CFSTR("decimal");
const CFStringRef kCFLocaleGroupingSeparator = CFSTR("grouping");
const CFStringRef kCFLocaleCurrencySymbol = CFSTR("currencySymbol");
const CFStringRef kCFLocaleMeasurementSystem = CFSTR("measurement");
const CFStringRef kCFDateFormatterTimeZone = CFSTR("kCFDateFormatterTimeZone");
const CFStringRef kCFDateFormatterDefaultDate = CFSTR("kCFDateFormatterDefaultDate");
const CFStringRef kCFDateFormatterAMSymbol = CFSTR("kCFDateFormatterAMSymbol");
const CFStringRef kCFDateFormatterPMSymbol = CFSTR("kCFDateFormatterPMSymbol");

// ---- locales ----

CFLocaleRef CFLocaleCreate(CFAllocatorRef, CFStringRef identifier) {
    const std::string given = utf8(identifier);
    if (given.empty()) return nullptr;
    char canon[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode st = U_ZERO_ERROR;
    // Canonical form makes different spellings of a locale agree, for example "en-us" and "en_US".
    // The identifier string and all later ICU calls use this form, not the caller's text.
    uloc_canonicalize(given.c_str(), canon, sizeof canon, &st);
    if (U_FAILURE(st) || !*canon) return nullptr;
    auto* l = make<__CFLocale>(kLocale);
    l->id = canon;
    l->identifier = makestring(l->id);
    return l;
}

CFLocaleRef CFLocaleCopyCurrent() {
    CFStringRef id = makestring(currentidentifier());
    CFLocaleRef l = CFLocaleCreate(kCFAllocatorDefault, id);
    // The locale builds its own identifier string from the canonical form, so this temporary one
    // is no longer needed.
    CFRelease(id);
    return l;
}

CFStringRef CFLocaleGetIdentifier(CFLocaleRef locale) {
    const __CFLocale* l = as<__CFLocale>(locale, kLocale);
    return l ? l->identifier : nullptr;
}

namespace {

// A number symbol of the locale's decimal or currency formatter.
std::u16string numbersymbol(const std::string& id, UNumberFormatStyle style, UNumberFormatSymbol symbol) {
    UErrorCode st = U_ZERO_ERROR;
    UNumberFormat* f = unum_open(style, nullptr, 0, id.c_str(), nullptr, &st);
    if (U_FAILURE(st)) {
        if (f) unum_close(f);
        return {};
    }
    UChar buf[64];
    int32_t n = unum_getSymbol(f, symbol, buf, 64, &st);
    unum_close(f);
    if (U_FAILURE(st) || n <= 0 || n > 64) return {};
    std::u16string s(reinterpret_cast<const char16_t*>(buf), size_t(n));
    plainspaces(&s);
    return s;
}

// Computes the values that are plain ASCII text, while separators and currency symbols come from
// numbersymbol. Unknown keys and ICU failures both give "", which the caller stores as "no value".
// A locale without a part, such as the script of "en_US", also gives "".
std::string localevalue(const std::string& id, const std::string& key) {
    char buf[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode st = U_ZERO_ERROR;
    if (key == "locale:id") return id;
    if (key == "locale:languageCode") {
        uloc_getLanguage(id.c_str(), buf, sizeof buf, &st);
    } else if (key == "locale:countryCode") {
        uloc_getCountry(id.c_str(), buf, sizeof buf, &st);
    } else if (key == "locale:scriptCode") {
        uloc_getScript(id.c_str(), buf, sizeof buf, &st);
    } else if (key == "calendar") {
        // The locale's own keyword, else the region's preferred calendar.
        uloc_getKeywordValue(id.c_str(), "calendar", buf, sizeof buf, &st);
        if (U_FAILURE(st) || !*buf) {
            // ICU functions return at once when the status already holds an error, so it must be
            // reset before the second attempt.
            st = U_ZERO_ERROR;
            UCalendar* cal = ucal_open(nullptr, 0, id.c_str(), UCAL_DEFAULT, &st);
            if (U_FAILURE(st)) return {};
            const char* type = ucal_getType(cal, &st);
            std::string t = U_SUCCESS(st) && type ? type : "";
            ucal_close(cal);
            return t;
        }
    } else if (key == "currency") {
        UChar code[8] = {};
        int32_t n = ucurr_forLocale(id.c_str(), code, 8, &st);
        // At most 7 units are accepted so that the zero-filled buf keeps its terminator. Currency
        // codes are ASCII letters, so narrowing each unit to a char loses nothing.
        if (U_FAILURE(st) || n <= 0 || n > 7) return {};
        for (int32_t i = 0; i < n; i++) buf[i] = char(code[i]);
    } else if (key == "measurement") {
        UMeasurementSystem m = ulocdata_getMeasurementSystem(id.c_str(), &st);
        if (U_FAILURE(st)) return {};
        return m == UMS_US ? "U.S." : m == UMS_UK ? "U.K." : "Metric";
    } else {
        return {};
    }
    return U_SUCCESS(st) ? std::string(buf) : std::string();
}

}  // namespace

CFTypeRef CFLocaleGetValue(CFLocaleRef locale, CFStringRef key) {
    __CFLocale* l = as<__CFLocale>(locale, kLocale);
    if (!l || !key) return nullptr;
    const std::string k = utf8(key);
    auto found = l->values.find(k);
    // The lookup goes by key text, so a different string object with the same characters finds the
    // same entry. Repeated calls return the same string, which the caller must not release.
    if (found != l->values.end()) return found->second;
    CFStringRef v = nullptr;
    std::u16string symbol;
    if (k == "decimal")
        symbol = numbersymbol(l->id, UNUM_DECIMAL, UNUM_DECIMAL_SEPARATOR_SYMBOL);
    else if (k == "grouping")
        symbol = numbersymbol(l->id, UNUM_DECIMAL, UNUM_GROUPING_SEPARATOR_SYMBOL);
    else if (k == "currencySymbol")
        symbol = numbersymbol(l->id, UNUM_CURRENCY, UNUM_CURRENCY_SYMBOL);
    if (!symbol.empty()) {
        v = makestring(symbol);
    } else {
        // Reached for all non-symbol keys, and also when a symbol key yielded nothing. In the
        // latter case localevalue does not know the key and returns "", so nullptr is cached.
        const std::string text = localevalue(l->id, k);
        if (!text.empty()) v = makestring(text);
    }
    l->values[k] = v;
    return v;
}

// The value is a code or identifier, and each branch puts it into the shape the ICU function
// accepts. The country, script and calendar functions take a whole locale identifier, so the code
// is attached to the undetermined language: "US" becomes "und_US" and "buddhist" becomes
// "und@calendar=buddhist".
CFStringRef CFLocaleCopyDisplayNameForPropertyValue(CFLocaleRef displayLocale, CFStringRef key,
                                                    CFStringRef value) {
    const __CFLocale* d = as<__CFLocale>(displayLocale, kLocale);
    if (!d || !key || !value) return nullptr;
    const std::string k = utf8(key), v = utf8(value);
    if (v.empty()) return nullptr;
    UChar buf[256];
    UErrorCode st = U_ZERO_ERROR;
    int32_t n = 0;
    if (k == "locale:id") {
        n = uloc_getDisplayName(v.c_str(), d->id.c_str(), buf, 256, &st);
    } else if (k == "locale:languageCode") {
        n = uloc_getDisplayLanguage(v.c_str(), d->id.c_str(), buf, 256, &st);
    } else if (k == "locale:countryCode") {
        n = uloc_getDisplayCountry(("und_" + v).c_str(), d->id.c_str(), buf, 256, &st);
    } else if (k == "locale:scriptCode") {
        n = uloc_getDisplayScript(("und_" + v).c_str(), d->id.c_str(), buf, 256, &st);
    } else if (k == "currency") {
        std::u16string code(v.begin(), v.end());
        UBool choice = false;
        int32_t len = 0;
        const UChar* name = ucurr_getName(reinterpret_cast<const UChar*>(code.c_str()), d->id.c_str(),
                                          UCURR_LONG_NAME, &choice, &len, &st);
        // For a currency it does not know, ICU hands back the code itself with this warning.
        // Treating that as failure keeps an echo of the input from passing as a name.
        if (U_FAILURE(st) || !name || len <= 0 || st == U_USING_DEFAULT_WARNING) return nullptr;
        return makestring(std::u16string(reinterpret_cast<const char16_t*>(name), size_t(len)));
    } else if (k == "calendar") {
        n = uloc_getDisplayKeywordValue(("und@calendar=" + v).c_str(), "calendar", d->id.c_str(), buf, 256,
                                        &st);
    } else {
        return nullptr;
    }
    if (U_FAILURE(st) || n <= 0 || n > 256) return nullptr;
    return makestring(std::u16string(reinterpret_cast<const char16_t*>(buf), size_t(n)));
}

CFArrayRef CFLocaleCopyPreferredLanguages() {
    CFMutableArrayRef list = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    std::string languages;
    if (const char* l = std::getenv("LANGUAGE")) languages = l;
    std::vector<std::string> tags;
    size_t start = 0;
    // The comparison includes the end so that the last entry is handled like the others.
    // "ja_JP:en" is cut at 0 to 5 and 6 to 8, then start becomes 9 and the loop stops. An empty
    // variable makes one pass, which adds nothing.
    while (start <= languages.size()) {
        size_t end = languages.find(':', start);
        if (end == std::string::npos) end = languages.size();
        std::string one = fromenvironment(languages.substr(start, end - start).c_str());
        // Empty entries, as in "fr::de", are skipped, but an entry of "C" counts as "en_US".
        if (!one.empty()) tags.push_back(one);
        start = end + 1;
    }
    if (tags.empty()) tags.push_back(currentidentifier());
    for (std::string tag : tags) {
        // The tags still have the underscore of locale identifiers at this point, and BCP 47
        // separates subtags with hyphens: "ja_JP" becomes "ja-JP".
        for (char& c : tag)
            if (c == '_') c = '-';
        appendstring(list, tag);
    }
    return list;
}

CFArrayRef CFLocaleCopyISOLanguageCodes() {
    return stringsof(uloc_getISOLanguages());
}

CFArrayRef CFLocaleCopyISOCountryCodes() {
    return stringsof(uloc_getISOCountries());
}

CFArrayRef CFLocaleCopyISOCurrencyCodes() {
    CFMutableArrayRef list = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    UErrorCode st = U_ZERO_ERROR;
    UEnumeration* codes = ucurr_openISOCurrencies(UCURR_ALL, &st);
    // A failure to open gives an empty array, not nullptr, so callers can loop over the result
    // without a check.
    if (U_FAILURE(st)) return list;
    int32_t length = 0;
    while (const char* code = uenum_next(codes, &length, &st)) {
        if (U_FAILURE(st)) break;
        appendstring(list, std::string(code, size_t(length)));
    }
    uenum_close(codes);
    return list;
}

CFArrayRef CFLocaleCopyAvailableLocaleIdentifiers() {
    CFMutableArrayRef list = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
    for (int32_t i = 0, n = uloc_countAvailable(); i < n; i++) {
        const char* id = uloc_getAvailable(i);
        if (!id) continue;
        appendstring(list, id);
    }
    return list;
}

void CFLocaleLikelyScript(const char* identifier, char script[8]) {
    script[0] = 0;
    if (!identifier) return;
    char full[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode st = U_ZERO_ERROR;
    // The script is usually not written in the identifier, so ICU first fills in the likely parts:
    // "ja" becomes "ja_Jpan_JP", from which "Jpan" is read. On any failure script stays "".
    uloc_addLikelySubtags(identifier, full, sizeof full, &st);
    if (U_FAILURE(st)) return;
    uloc_getScript(full, script, 8, &st);
    if (U_FAILURE(st)) script[0] = 0;
    script[7] = 0;
}

// ---- time zones ----

CFTimeZoneRef CFTimeZoneCopySystem() {
    auto* z = make<__CFTimeZone>(kTimeZone);
    // The identifier is fixed when the zone is made. A later change of TZ affects zones created
    // afterwards, not this one.
    z->id = systemzoneid();
    return z;
}

// Builds an ICU custom zone name with minute precision. 19800 seconds is 330 minutes and gives
// "GMT+05:30"; -12600 gives "GMT-03:30". An offset that rounds to zero minutes, such as 20
// seconds, gives plain "GMT".
CFTimeZoneRef CFTimeZoneCreateWithTimeIntervalFromGMT(CFAllocatorRef, CFTimeInterval offset) {
    auto* z = make<__CFTimeZone>(kTimeZone);
    const long minutes = std::lround(offset / 60.0);
    if (minutes == 0) {
        z->id = u"GMT";
    } else {
        // The sign is written separately, so the hours and minutes are taken from the absolute
        // value. The remainder keeps the hour between 00 and 23.
        const int m = int(std::labs(minutes) % (24 * 60));
        char buf[32];
        std::snprintf(buf, sizeof buf, "GMT%c%02d:%02d", minutes < 0 ? '-' : '+', m / 60, m % 60);
        std::string s(buf);
        z->id = std::u16string(s.begin(), s.end());
    }
    return z;
}

namespace {

// Runs fn with a Gregorian calendar of the zone (GMT for none): the zone's own, kept from its first
// use, since making one costs more than the work done with it. fn is given nullptr when none is made.
template <class F> auto withcalendar(CFTimeZoneRef zone, F fn) {
    __CFTimeZone* z = as<__CFTimeZone>(zone, kTimeZone);
    if (!z) {
        UCalendar* cal = gregorian(u"GMT");
        auto r = fn(cal);
        if (cal) ucal_close(cal);
        return r;
    }
    // The lock is held while fn runs, so fn must not call anything that uses the same zone,
    // because std::mutex is not recursive. The calendar arrives with the fields of its last use,
    // so each fn must set an instant or clear it before reading.
    std::lock_guard<std::mutex> g(z->lock);
    if (!z->cal) z->cal = gregorian(z->id);
    return fn(z->cal);
}

}  // namespace

CFTimeInterval CFTimeZoneGetSecondsFromGMT(CFTimeZoneRef zone, CFAbsoluteTime at) {
    return withcalendar(zone, [&](UCalendar* cal) -> CFTimeInterval {
        if (!cal) return 0;
        UErrorCode st = U_ZERO_ERROR;
        ucal_setMillis(cal, toudate(at), &st);
        // The standard offset and the summer time part are separate fields. In New York in July
        // they are -18000000 and 3600000 milliseconds, which gives -14400 seconds.
        const int32_t off = ucal_get(cal, UCAL_ZONE_OFFSET, &st) + ucal_get(cal, UCAL_DST_OFFSET, &st);
        return U_SUCCESS(st) ? off / 1000.0 : 0;
    });
}

// ---- Gregorian dates ----

CFGregorianDate CFAbsoluteTimeGetGregorianDate(CFAbsoluteTime at, CFTimeZoneRef zone) {
    // Sets the instant once and lets ICU derive every field from it in the zone's wall time. If no
    // calendar can be made, all fields are zero, which is not a valid date since months and days
    // start at 1.
    return withcalendar(zone, [&](UCalendar* cal) {
        CFGregorianDate g{};
        if (!cal) return g;
        UErrorCode st = U_ZERO_ERROR;
        ucal_setMillis(cal, toudate(at), &st);
        const int32_t era = ucal_get(cal, UCAL_ERA, &st);
        const int32_t year = ucal_get(cal, UCAL_YEAR, &st);
        // ICU counts years within an era, so years BC are mapped onto one continuous scale: 1 BC
        // becomes 0 and 2 BC becomes -1. The reverse function sets the extended year, which uses
        // the same scale.
        g.year = era == 0 ? 1 - year : year;
        // ICU numbers months from 0, so January is 0 there and 1 in CFGregorianDate. The reverse
        // function subtracts the 1 again.
        g.month = int8_t(ucal_get(cal, UCAL_MONTH, &st) + 1);
        g.day = int8_t(ucal_get(cal, UCAL_DATE, &st));
        g.hour = int8_t(ucal_get(cal, UCAL_HOUR_OF_DAY, &st));
        g.minute = int8_t(ucal_get(cal, UCAL_MINUTE, &st));
        g.second = ucal_get(cal, UCAL_SECOND, &st) + ucal_get(cal, UCAL_MILLISECOND, &st) / 1000.0;
        return g;
    });
}

CFAbsoluteTime CFGregorianDateGetAbsoluteTime(CFGregorianDate date, CFTimeZoneRef zone) {
    return withcalendar(zone, [&](UCalendar* cal) -> CFAbsoluteTime {
        if (!cal) return 0;
        UErrorCode st = U_ZERO_ERROR;
        // The zone's calendar is shared, so fields from an earlier call would otherwise mix with
        // the new ones.
        ucal_clear(cal);
        ucal_set(cal, UCAL_EXTENDED_YEAR, date.year);
        ucal_set(cal, UCAL_MONTH, date.month - 1);
        ucal_set(cal, UCAL_DATE, date.day);
        ucal_set(cal, UCAL_HOUR_OF_DAY, date.hour);
        ucal_set(cal, UCAL_MINUTE, date.minute);
        // Rounding down keeps the fraction positive for negative seconds as well: -0.25 splits
        // into -1 second and 750 milliseconds. A fraction that rounds up to 1000 milliseconds, as
        // in 59.9996, carries into the next second because this calendar is lenient.
        const double whole = std::floor(date.second);
        ucal_set(cal, UCAL_SECOND, int32_t(whole));
        ucal_set(cal, UCAL_MILLISECOND, int32_t(std::lround((date.second - whole) * 1000.0)));
        // A skipped wall time is read in the offset before the change.
        ucal_setAttribute(cal, UCAL_REPEATED_WALL_TIME, UCAL_WALLTIME_FIRST);
        ucal_setAttribute(cal, UCAL_SKIPPED_WALL_TIME, UCAL_WALLTIME_FIRST);
        const UDate d = ucal_getMillis(cal, &st);
        return U_SUCCESS(st) ? fromudate(d) : 0;
    });
}

void CFSetClockProc(CFClockProc proc) {
    SetLongDateClock(proc);
}

// ---- date formatters ----

namespace {

// Values outside the four named styles, including no style, count as none, so that half of the
// date and time is left out of the pattern.
UDateFormatStyle icustyle(CFDateFormatterStyle s) {
    switch (s) {
    case kCFDateFormatterShortStyle:
        return UDAT_SHORT;
    case kCFDateFormatterMediumStyle:
        return UDAT_MEDIUM;
    case kCFDateFormatterLongStyle:
        return UDAT_LONG;
    case kCFDateFormatterFullStyle:
        return UDAT_FULL;
    default:
        return UDAT_NONE;
    }
}

std::u16string patternof(const __CFDateFormatter* f) {
    UErrorCode st = U_ZERO_ERROR;
    // This call only measures: with no buffer ICU returns the length and reports an overflow
    // error. That is why the length is tested here instead of the status, and why the status is
    // reset before the second call.
    int32_t n = udat_toPattern(f->icu, false, nullptr, 0, &st);
    if (n <= 0) return {};
    std::u16string p(size_t(n), u'\0');
    st = U_ZERO_ERROR;
    udat_toPattern(f->icu, false, reinterpret_cast<UChar*>(p.data()), n, &st);
    return U_SUCCESS(st) ? p : std::u16string();
}

// Keeps ICU's pattern and the stored string in step, so any change of pattern must go through
// here. The old string is released, which ends the life of a pointer obtained from
// CFDateFormatterGetFormat. The text arrives as a copy, so the formatter's own pattern may be
// passed back in.
void applypattern(__CFDateFormatter* f, std::u16string p) {
    plainspaces(&p);
    udat_applyPattern(f->icu, false, reinterpret_cast<const UChar*>(p.data()), int32_t(p.size()));
    if (f->pattern) CFRelease(f->pattern);
    f->pattern = makestring(p);
}

// The formatter's calendar, in its zone, proleptic when it is Gregorian; one is kept for each zone, so
// going back and forth between two zones makes no new zone.
void setcalendar(__CFDateFormatter* f) {
    auto found = f->calendars.find(f->zone);
    if (found != f->calendars.end()) {
        udat_setCalendar(f->icu, found->second);
        return;
    }
    UErrorCode st = U_ZERO_ERROR;
    // Cloning the formatter's present calendar keeps the locale's calendar type, for example
    // Buddhist, and only the zone is replaced. Opening a fresh Gregorian calendar here would lose
    // that type.
    UCalendar* cal = ucal_clone(udat_getCalendar(f->icu), &st);
    if (U_FAILURE(st)) return;
    ucal_setTimeZone(cal, reinterpret_cast<const UChar*>(f->zone.c_str()), int32_t(f->zone.size()), &st);
    const char* type = ucal_getType(cal, &st);
    if (type && std::strcmp(type, "gregorian") == 0) ucal_setGregorianChange(cal, -DBL_MAX, &st);
    // With leniency off, resolving impossible fields such as 31 February fails and does not roll
    // over into March.
    ucal_setAttribute(cal, UCAL_LENIENT, 0);
    udat_setCalendar(f->icu, cal);
    f->calendars[f->zone] = cal;
}

}  // namespace

CFDateFormatterRef CFDateFormatterCreate(CFAllocatorRef, CFLocaleRef locale, CFDateFormatterStyle dateStyle,
                                         CFDateFormatterStyle timeStyle) {
    // Either branch yields a reference this function owns. It is released on each failure path and
    // passes to the formatter once that exists.
    CFLocaleRef own = locale ? CFLocaleRef(CFRetain(locale)) : CFLocaleCopyCurrent();
    const __CFLocale* l = as<__CFLocale>(own, kLocale);
    if (!l) {
        if (own) CFRelease(own);
        return nullptr;
    }
    const std::u16string zone = systemzoneid();
    UErrorCode st = U_ZERO_ERROR;
    // udat_open takes the time style before the date style, the reverse of this function's own
    // parameters.
    UDateFormatStyle ts = icustyle(timeStyle), ds = icustyle(dateStyle);
    UDateFormat* icu = nullptr;
    static const UChar kEmpty[1] = {0};
    // ICU needs the pattern mode for an empty pattern, since two none styles do not describe one.
    // The caller is expected to supply the pattern through CFDateFormatterSetFormat.
    if (ts == UDAT_NONE && ds == UDAT_NONE)
        icu = udat_open(UDAT_PATTERN, UDAT_PATTERN, l->id.c_str(),
                        reinterpret_cast<const UChar*>(zone.c_str()), int32_t(zone.size()), kEmpty, 0, &st);
    else
        icu = udat_open(ts, ds, l->id.c_str(), reinterpret_cast<const UChar*>(zone.c_str()),
                        int32_t(zone.size()), nullptr, 0, &st);
    if (U_FAILURE(st) || !icu) {
        if (icu) udat_close(icu);
        CFRelease(own);
        return nullptr;
    }
    auto* f = make<__CFDateFormatter>(kFormatter);
    f->locale = own;
    f->icu = icu;
    f->zone = zone;
    udat_setLenient(icu, false);
    setcalendar(f);
    // Reading the locale's pattern and applying it again replaces its narrow no-break spaces with
    // plain ones. It also fills f->pattern, which CFDateFormatterGetFormat and the parser's second
    // attempt read.
    applypattern(f, patternof(f));
    return f;
}

CFStringRef CFDateFormatterGetFormat(CFDateFormatterRef formatter) {
    const __CFDateFormatter* f = as<__CFDateFormatter>(formatter, kFormatter);
    return f ? f->pattern : nullptr;
}

void CFDateFormatterSetFormat(CFDateFormatterRef formatter, CFStringRef pattern) {
    __CFDateFormatter* f = as<__CFDateFormatter>(formatter, kFormatter);
    if (f && pattern) applypattern(f, u16(pattern));
}

void CFDateFormatterSetProperty(CFDateFormatterRef formatter, CFStringRef key, CFTypeRef value) {
    __CFDateFormatter* f = as<__CFDateFormatter>(formatter, kFormatter);
    if (!f || !key) return;
    if (CFEqual(key, kCFDateFormatterTimeZone)) {
        const __CFTimeZone* z = as<__CFTimeZone>(value, kTimeZone);
        // A null value, an object of another kind and the zone already in use all change nothing.
        // Only the identifier is copied from the zone, so the caller may release it afterwards.
        if (!z || z->id == f->zone) return;
        f->zone = z->id;
        setcalendar(f);
    } else if (CFEqual(key, kCFDateFormatterDefaultDate)) {
        if (!value) {
            // A null value removes the default date, and parsing again starts from cleared fields.
            f->hasdefault = false;
        } else if (CFGetTypeID(value) == CFDateGetTypeID()) {
            f->hasdefault = true;
            f->defaultdate = toudate(CFDateGetAbsoluteTime(static_cast<CFDateRef>(value)));
        }
    }
}

CFTypeRef CFDateFormatterCopyProperty(CFDateFormatterRef formatter, CFStringRef key) {
    __CFDateFormatter* f = as<__CFDateFormatter>(formatter, kFormatter);
    if (!f || !key) return nullptr;
    // The index is the position in ICU's AM/PM symbol list, AM first. Any other key stays at -1
    // and gives nullptr, including the two keys that can be set.
    int32_t index = CFEqual(key, kCFDateFormatterAMSymbol)   ? 0
                    : CFEqual(key, kCFDateFormatterPMSymbol) ? 1
                                                             : -1;
    if (index < 0) return nullptr;
    UChar buf[64];
    UErrorCode st = U_ZERO_ERROR;
    int32_t n = udat_getSymbols(f->icu, UDAT_AM_PMS, index, buf, 64, &st);
    if (U_FAILURE(st) || n <= 0 || n > 64) return nullptr;
    std::u16string s(reinterpret_cast<const char16_t*>(buf), size_t(n));
    plainspaces(&s);
    return makestring(s);
}

CFStringRef CFDateFormatterCreateStringWithAbsoluteTime(CFAllocatorRef, CFDateFormatterRef formatter,
                                                        CFAbsoluteTime at) {
    __CFDateFormatter* f = as<__CFDateFormatter>(formatter, kFormatter);
    if (!f) return nullptr;
    UChar buf[256];
    UErrorCode st = U_ZERO_ERROR;
    int32_t n = udat_format(f->icu, toudate(at), buf, 256, nullptr, &st);
    // Text that does not fit the 256 units makes ICU report an error, so the result is nullptr and
    // never a shortened string. Zero length is accepted, because an empty pattern formats to an
    // empty string.
    if (U_FAILURE(st) || n < 0 || n > 256) return nullptr;
    std::u16string s(reinterpret_cast<const char16_t*>(buf), size_t(n));
    plainspaces(&s);
    return makestring(s);
}

namespace {

// The pattern with its two-digit numeric days and months ("dd", "MM", outside quotes) made one-digit
// ones, which read one or two digits; "" when it has none.
std::u16string relaxed(const std::u16string& p) {
    std::u16string out;
    bool quoted = false, changed = false;
    for (size_t i = 0; i < p.size();) {
        const char16_t c = p[i];
        if (c == u'\'') quoted = !quoted;
        size_t run = 1;
        while (i + run < p.size() && p[i + run] == c) run++;
        if (!quoted && run == 2 && (c == u'd' || c == u'M')) {
            out += c;
            changed = true;
        } else {
            out.append(run, c);
        }
        i += run;
    }
    return changed ? out : std::u16string();
}

// Parses the text with the formatter (or with a copy given another pattern); the characters read, or 0.
int32_t parsewith(__CFDateFormatter* f, const std::u16string& pattern, const std::u16string& text,
                  UDate* out) {
    UErrorCode st = U_ZERO_ERROR;
    UDateFormat* icu = f->icu;
    if (!pattern.empty()) {
        icu = udat_clone(f->icu, &st);
        if (U_FAILURE(st)) return 0;
        udat_applyPattern(icu, false, reinterpret_cast<const UChar*>(pattern.data()),
                          int32_t(pattern.size()));
    }
    // The formatter's own copy of its calendar in its zone serves as the parse's working calendar.
    auto kept = f->calendars.find(f->zone);
    UCalendar* cal = kept != f->calendars.end() ? kept->second : ucal_clone(udat_getCalendar(icu), &st);
    if (U_SUCCESS(st)) {
        // The parse overwrites only the fields it finds in the text, so the starting state
        // supplies the rest. With a default date of 5 March 2009, the text "14:30" gives that day
        // at 14:30 in the formatter's zone. The kept calendar still holds the previous parse, so
        // one of the two branches must run.
        if (f->hasdefault)
            ucal_setMillis(cal, f->defaultdate, &st);
        else
            ucal_clear(cal);
    }
    int32_t pos = 0;
    if (U_SUCCESS(st)) {
        udat_parseCalendar(icu, cal, reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()), &pos,
                           &st);
        *out = ucal_getMillis(cal, &st);
    }
    // A kept calendar belongs to the formatter's map and must stay open; only a clone made for
    // this call is closed.
    if (cal && kept == f->calendars.end()) ucal_close(cal);
    if (icu != f->icu) udat_close(icu);
    return U_SUCCESS(st) ? pos : 0;
}

}  // namespace

bool CFDateFormatterGetAbsoluteTimeFromString(CFDateFormatterRef formatter, CFStringRef string,
                                              CFRange* range, CFAbsoluteTime* at) {
    __CFDateFormatter* f = as<__CFDateFormatter>(formatter, kFormatter);
    if (!f || !string) return false;
    const std::u16string all = u16(string);
    CFIndex loc = range ? range->location : 0;
    CFIndex len = range ? range->length : CFIndex(all.size());
    // Both values are known to be non-negative before they are converted, so the sum cannot wrap.
    // A range that reaches past the end is refused, not shortened.
    if (loc < 0 || len < 0 || size_t(loc) + size_t(len) > all.size()) return false;
    std::u16string text = all.substr(size_t(loc), size_t(len));
    plainspaces(&text);
    UDate d = 0;
    int32_t pos = parsewith(f, {}, text, &d);
    // The strict pattern goes first and the relaxed one is tried only if it fails. For "dd.MM.yy"
    // and the text "4.3.09" the first attempt reads nothing, and the second, with "d.M.yy", reads
    // 6 characters.
    if (pos <= 0) {
        const std::u16string loose = relaxed(u16(f->pattern));
        if (!loose.empty()) pos = parsewith(f, loose, text, &d);
    }
    if (pos <= 0) return false;
    // The count is relative to the range's start, so location stays as given, and text after the
    // date is allowed. On failure neither range nor at is changed.
    if (range) range->length = pos;
    if (at) *at = fromudate(d);
    return true;
}
