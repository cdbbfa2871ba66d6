// The locale cache, the runtime's locale and the locale change (see lcacheRT.h).
#include "runtime/functions/lcacheRT.h"

#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/core/mainglobals.h"
#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/seams/MenuBarSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/valuecore/intlRT_convert.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

// Clears the slot after releasing its object, so a second call on the same slot does nothing and a
// later build finds it empty.
void release(CFTypeRef* slot) {
    if (*slot) CFRelease(*slot);
    *slot = nullptr;
}
template <class T> void release(T* slot) {
    // The plain overload clears only this local copy, so the caller's typed slot has to be cleared
    // here as well.
    CFTypeRef o = *slot;
    release(&o);
    *slot = nullptr;
}

CFStringRef cstring(const char* text) {
    return CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
}

CFLocaleRef localeof(const char* identifier) {
    CFStringRef s = cstring(identifier);
    CFLocaleRef l = CFLocaleCreate(nullptr, s);
    CFRelease(s);
    return l;
}

// An empty result stands alike for a null string, a failed conversion and a text of more than 255
// bytes, which is not cut but dropped. Callers cannot tell these cases apart.
std::string utf8(CFStringRef s) {
    char buf[256] = {};
    if (!s || !CFStringGetCString(s, buf, sizeof buf, kCFStringEncodingUTF8)) return {};
    return buf;
}

// Replaces `from` by `to` over the whole text, again until no replacement is made.
void replaceall(std::string* text, const char* from, const char* to) {
    // `to` must not contain `from`, or this would never end. A pass goes on behind each
    // replacement, so "EEEEEE" with "EEEE" made "EEE" shrinks to five letters, then four, then
    // three, and a last pass finds nothing.
    for (bool again = true; again;) {
        again = false;
        for (size_t at = text->find(from); at != std::string::npos;
             at = text->find(from, at + std::strlen(to))) {
            text->replace(at, std::strlen(from), to);
            again = true;
        }
    }
}

// Needs enUSLocale and gmtZone in the record already, so the build sets both before it calls this.
// The caller releases the formatter; null when the platform makes none.
CFDateFormatterRef fixedformatter(const char* pattern) {
    CFDateFormatterRef f =
        CFDateFormatterCreate(nullptr, lcache().enUSLocale, kCFDateFormatterNoStyle, kCFDateFormatterNoStyle);
    if (!f) return nullptr;
    CFStringRef p = cstring(pattern);
    CFDateFormatterSetFormat(f, p);
    CFRelease(p);
    CFDateFormatterSetProperty(f, kCFDateFormatterTimeZone, lcache().gmtZone);
    return f;
}

// The short date's separator and the order of its month, day and year.
void analyseshortdate() {
    // The pattern belongs to the formatter and is not released here. Without a pattern, or with a
    // blank one, the scan format and the field positions stay as they were.
    CFStringRef pattern = lcache().shortDate ? CFDateFormatterGetFormat(lcache().shortDate) : nullptr;
    if (!pattern) return;
    uint8_t buf[256] = {};
    CFIndex used = 0;
    // A character that MacRoman lacks becomes one '?', which counts as a non-letter below. At most
    // 255 bytes are written into the zeroed 256, so the text stays terminated.
    CFStringGetBytes(pattern, CFRangeMake(0, CFStringGetLength(pattern)), kCFStringEncodingMacRoman, '?',
                     false, buf, 255, &used);
    const char* p = reinterpret_cast<const char*>(buf);
    while (*p == ' ' || *p == '\t') p++;
    if (!*p) return;
    char separator = 0;
    // The first character that is no letter is the separator: '/' for "M/d/yy", '.' for "dd.MM.y".
    for (const char* q = p; *q; q++)
        if (!std::isalpha(static_cast<unsigned char>(*q))) {
            separator = *q;
            break;
        }
    if (separator) {
        // In "%hd/%hd/%hd" the separators stand at 3 and 7, so the build must have copied that
        // text into the record before this runs.
        char* scan = lcache().dateScanFormat;
        scan[3] = separator;
        scan[7] = separator;
    }
    // Starting from the stored positions lets a field that the pattern lacks keep its earlier
    // value.
    uint8_t month = lcache().monthPos, day = lcache().dayPos, year = lcache().yearPos;
    uint8_t field = 1;
    char last = 0;
    for (const char* q = p; *q && field <= 3; q++) {
        // For "dd.MM.y" the first 'd' sets day to 1 and the second is skipped; '.' moves to field
        // 2, 'M' takes it, and 'y' ends as 3.
        if (*q == last) continue;  // a run counts as one character
        last = *q;
        if (*q == 'M')
            month = field;
        else if (*q == 'd')
            day = field;
        else if (*q == 'y')
            year = field;
        else if (separator && *q == separator)
            field++;
    }
    lcache().monthPos = month, lcache().dayPos = day, lcache().yearPos = year;
    // The flag is only set here, never cleared: when one of the positions is still zero it stays
    // as it was.
    if (month && day && year) lcache().orderKnown = 0xFF;
}

bool islatinlanguage(const char* language) {
    if (nsd()) return nsdIsLatinLanguage(language) != 0;
    char script[8];
    CFLocaleLikelyScript(language, script);
    return std::strcmp(script, "Latn") == 0;
}

}  // namespace

// "EEEE, MMMM d, y" becomes "EEE, MMM d, y". The text passes through utf8(), so a pattern too long
// for its buffer gives an empty string, not null.
CFStringRef abbreviatepattern(CFStringRef pattern) {
    if (!pattern) return nullptr;
    std::string p = utf8(pattern);
    replaceall(&p, "EEEE", "EEE");
    replaceall(&p, "MMMM", "MMM");
    return cstring(p.c_str());
}

// Besides returning the locale this stores isLatin in the record. That access goes through
// lcache(), so it builds a record whose build was still put off. The early returns for a missing
// locale or identifier leave isLatin alone.
CFLocaleRef cfLocaleCopyCurrent() {
    CFLocaleRef locale = CFLocaleCopyCurrent();
    if (!locale) return nullptr;
    CFStringRef id = CFLocaleGetIdentifier(locale);
    if (!id) {
        CFRelease(locale);
        return nullptr;
    }
    char text[64] = {};
    // An identifier that is empty, too long or not convertible cannot be judged, so the locale is
    // returned unchanged and isLatin keeps its value.
    if (!CFStringGetCString(id, text, sizeof text, kCFStringEncodingMacRoman) || !*text) return locale;
    // Leaves the part before the region: "el_GR" becomes "el", "zh-Hans_CN" becomes "zh-Hans". The
    // tests below therefore compare two letters only.
    if (char* cut = std::strchr(text, '_')) *cut = 0;
    if (std::strncmp(text, "ja", 2) == 0 || std::strncmp(text, "ko", 2) == 0 ||
        std::strncmp(text, "zh", 2) == 0) {
        lcache().isLatin = 0;
        return locale;
    }
    lcache().isLatin = islatinlanguage(text) ? 1 : 0;
    if (lcache().isLatin) return locale;
    const std::string country =
        utf8(static_cast<CFStringRef>(CFLocaleGetValue(locale, kCFLocaleCountryCode)));
    // Without a country no English counterpart can be named, so the locale is kept even though
    // isLatin is now 0.
    if (country.empty()) return locale;
    CFLocaleRef english = localeof(("en_" + country).c_str());
    if (!english) return locale;
    // The first locale is given up only once the English one exists, so a failed creation still
    // returns a usable locale. Either way the caller has one object to release.
    CFRelease(locale);
    return english;
}

// Overwrites the slots without releasing what they held, so the old formatters must be released
// first; the build does this through dumplcache.
void makelocaleformatters(CFLocaleRef locale) {
    // Each formatter with its date and time style.
    struct Row {
        CFDateFormatterRef* slot;
        CFDateFormatterStyle date, time;
    };
    const Row rows[] = {
        {&lcache().fullDate, kCFDateFormatterFullStyle, kCFDateFormatterNoStyle},
        {&lcache().fullTime, kCFDateFormatterNoStyle, kCFDateFormatterFullStyle},
        {&lcache().longDate, kCFDateFormatterLongStyle, kCFDateFormatterNoStyle},
        {&lcache().longTime, kCFDateFormatterNoStyle, kCFDateFormatterLongStyle},
        {&lcache().mediumDate, kCFDateFormatterMediumStyle, kCFDateFormatterNoStyle},
        {&lcache().mediumTime, kCFDateFormatterNoStyle, kCFDateFormatterMediumStyle},
        {&lcache().shortDate, kCFDateFormatterShortStyle, kCFDateFormatterNoStyle},
        {&lcache().shortTime, kCFDateFormatterNoStyle, kCFDateFormatterShortStyle},
        {&lcache().abbrevDate, kCFDateFormatterFullStyle, kCFDateFormatterNoStyle},
        {&lcache().shortTime2, kCFDateFormatterNoStyle, kCFDateFormatterShortStyle},
    };
    for (const Row& r : rows) *r.slot = CFDateFormatterCreate(nullptr, locale, r.date, r.time);
    // abbrevDate was made in the full style by the table, and only its pattern is shortened here.
    // If the pattern is null it remains a full date.
    if (lcache().abbrevDate) {
        if (CFStringRef abbr = abbreviatepattern(CFDateFormatterGetFormat(lcache().abbrevDate))) {
            CFDateFormatterSetFormat(lcache().abbrevDate, abbr);
            CFRelease(abbr);
        }
    }
    // This pattern replaces the locale's own long time, so 14:05:09 reads 2:05:09 with the
    // afternoon mark, also where the locale uses 24 hours and without the zone.
    if (lcache().longTime) CFDateFormatterSetFormat(lcache().longTime, CFSTR("h:mm:ss a"));
}

// The list has to name the same slots as the table in makelocaleformatters; one missing here would
// leak its formatter at each rebuild.
void releaselocaleformatters() {
    for (CFDateFormatterRef* slot :
         {&lcache().fullDate, &lcache().longDate, &lcache().mediumDate, &lcache().shortDate,
          &lcache().abbrevDate, &lcache().fullTime, &lcache().longTime, &lcache().mediumTime,
          &lcache().shortTime, &lcache().shortTime2})
        release(slot);
}

int16_t deferlcache() {
    LocaleCache& c = functionsown().lcache;
    // Only an unbuilt record is marked. Marking a built one would make the next lcache() build
    // over objects that were never released.
    if (c.inited == 0) c.inited = -1;
    return 1;
}

// The order matters: the en_US locale and GMT zone come before the fixed formatters, the user
// locale before the locale formatters, and the short date and scan format before analyseshortdate.
int16_t initlcache() {
    // Takes the put-off mark away before the first lcache() below, which would otherwise run a
    // complete nested build that this one then dumps and repeats.
    if (LocaleCache& c = functionsown().lcache; c.inited < 0) c.inited = 0;
    if (lcache().inited) dumplcache(1);
    if (!lcache().enUSLocale) lcache().enUSLocale = localeof("en_US");
    // systemLocale keeps the platform's choice, while userLocale may be the English substitute:
    // for el_GR they are el_GR and en_GR.
    lcache().systemLocale = CFLocaleCopyCurrent();
    lcache().userLocale = cfLocaleCopyCurrent();
    lcache().builds++;
    if (!lcache().gmtZone) lcache().gmtZone = CFTimeZoneCreateWithTimeIntervalFromGMT(nullptr, 0);
    if (!lcache().systemZone) lcache().systemZone = CFTimeZoneCopySystem();
    // The three fixed formatters are made together and released together in freelcache, so the
    // first one stands for all in this test.
    if (!lcache().isoFormatter) {
        lcache().isoFormatter = fixedformatter("yyyy-MM-dd HH:mm:ss ZZZ");
        lcache().isoDateFormatter = fixedformatter("yyyy-MM-dd");
        lcache().isoTimeFormatter = fixedformatter("HH:mm:ss ZZZ");
    }
    makelocaleformatters(lcache().userLocale);
    // Restores the slashes at each build, so the separator of an earlier locale does not stay when
    // analyseshortdate finds none.
    std::strcpy(lcache().dateScanFormat, "%hd/%hd/%hd");
    analyseshortdate();
    // Set last. Until here the record reads 0, so the lcache() calls of the helpers return it as
    // it is and start no further build.
    lcache().inited = 1;
    return 1;
}

void dumplcache(int16_t) {
    // A record whose build was put off holds nothing yet: it is only no longer to be built.
    if (LocaleCache& c = functionsown().lcache; c.inited < 0) c.inited = 0;
    if (!lcache().inited) return;
    release(&lcache().systemLocale);
    release(&lcache().gmtZone);
    release(&lcache().systemZone);
    release(&lcache().userLocale);
    releaselocaleformatters();
    // Zero does not mean put off: the next lcache() returns the emptied record and builds nothing.
    // Whoever dumps a record that is still needed must call initlcache.
    lcache().inited = 0;
}

// The dump goes first because it also takes away a put-off mark; otherwise the lcache() calls
// below would build a record only to release it.
void freelcache() {
    dumplcache(1);
    release(&lcache().enUSLocale);
    release(&lcache().isoFormatter);
    release(&lcache().isoDateFormatter);
    release(&lcache().isoTimeFormatter);
}

namespace {

// A new handle of the text, nil for an empty one or when memory is short.
Handle newtext(const std::string& text) {
    if (text.empty()) return nilhandle;
    // The handle holds the bare bytes without a closing zero; its size is the length of the text.
    Handle h = DebugNewHandle(Size(text.size()));
    if (HandleIsLive(h)) std::memcpy(HandlePtr(h), text.data(), text.size());
    return h;
}

}  // namespace

void localeChanged() {
    CFLocaleRef locale = cfLocaleCopyCurrent();
    std::string language, script, newid, oldid;
    if (locale) {
        language = utf8(static_cast<CFStringRef>(CFLocaleGetValue(locale, kCFLocaleLanguageCode)));
        script = utf8(static_cast<CFStringRef>(CFLocaleGetValue(locale, kCFLocaleScriptCode)));
        newid = utf8(CFLocaleGetIdentifier(locale));
    }
    // The old identifier is the system locale's of the record as it was built (a build put off has none).
    if (const LocaleCache& c = functionsown().lcache; c.inited > 0 && c.systemLocale)
        oldid = utf8(CFLocaleGetIdentifier(c.systemLocale));
    // The old identifier is copied before this call, which releases the locale it is read from.
    dumplcache(1);
    if (nsd() && nsd()->nsdFlushCachedNumberFormatters) nsd()->nsdFlushCachedNumberFormatters();
    // The handlers are removed for every language and installed again only when a row matches, so
    // they are not installed twice over.
    textengine().removeinputhandlers();

    // The text encoding, script code and two-byte mode of the language; a language of two-byte script
    // takes the inline-input handlers again. Chinese without a script code is written in traditional
    // characters.
    struct Row {
        const char* language;
        const char* script;  // nullptr: any
        int16_t code;        // -1: unchanged
    };
    // The first match wins, so the "zh" row for any script must stay last. "zh" with "Hant" takes
    // 2; "zh" with some other script reaches the last row, which keeps the codes but still turns
    // two-byte mode on.
    static const Row kRows[] = {
        {"ja", nullptr, 1}, {"ko", nullptr, 3}, {"zh", "Hans", 25},
        {"zh", "Hant", 2},  {"zh", "", 2},      {"zh", nullptr, -1},
    };
    const Row* row = nullptr;
    for (const Row& r : kRows)
        if (language == r.language && (!r.script || script == r.script)) {
            row = &r;
            break;
        }
    if (row) {
        if (row->code >= 0) {
            mainglobals.valuecore.scriptencoding = uint32_t(row->code);
            mainglobals.valuecore.scriptcode = row->code;
        }
        mainglobals.valuecore.twobyte = 1;
        textengine().installinputhandlers();
    } else {
        mainglobals.valuecore.scriptencoding = 0;
        mainglobals.valuecore.scriptcode = 0;
        mainglobals.valuecore.twobyte = 0;
    }
    menubarseam().rebuildfontmenu(oldid.c_str(), newid.c_str());
    if (locale) CFRelease(locale);
    mainglobals.appshell.needAsianEllipses = needAsianEllipses() ? 1 : 0;

    // Scripts hear of the change as "localeChange" with the new and the old identifier, once the main
    // loop takes the event, after the record has been built again.
    const EventRecord event{kLocaleChangeEvent, newtext(newid).id, newtext(oldid).id, Point{0, 0}, 0};
    // An explicit build is needed, since the dump above left the record at 0, where lcache() does
    // not build by itself.
    initlcache();
    PostEventToInternalQueue(&event);
}

int16_t languageIsAvailable(CFStringRef language) {
    CFLocaleRef locale = cfLocaleCopyCurrent();
    if (!locale || !language) {
        if (locale) CFRelease(locale);
        return 0;
    }
    // Without a country the suffix is just "-"; the size tests in the loop then switch the
    // trimming off.
    const std::string suffix =
        "-" + utf8(static_cast<CFStringRef>(CFLocaleGetValue(locale, kCFLocaleCountryCode)));
    CFRelease(locale);
    CFArrayRef list = CFLocaleCopyPreferredLanguages();
    if (!list) return 0;
    // The wanted code is not trimmed and is compared exactly. With country US the entry "en-US"
    // becomes "en", which matches "en" but not "en-US".
    const std::string want = utf8(language);
    int16_t found = 0;
    for (CFIndex i = 0; i < CFArrayGetCount(list) && !found; i++) {
        std::string entry = utf8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(list, i)));
        // Trimmed from both ends, as often as it stands there.
        while (suffix.size() > 1 && entry.size() >= suffix.size() &&
               entry.compare(0, suffix.size(), suffix) == 0)
            entry.erase(0, suffix.size());
        while (suffix.size() > 1 && entry.size() >= suffix.size() &&
               entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0)
            entry.erase(entry.size() - suffix.size());
        if (entry == want) found = 1;
    }
    CFRelease(list);
    return found;
}
