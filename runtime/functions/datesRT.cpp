// Date and time parsing and formatting (see datesRT.h).
#include "runtime/functions/datesRT.h"

#include "platform/cf/CFLocale.h"
#include "platform/text/LongDate.h"
#include "runtime/core/mainglobals.h"
#include "runtime/functions/lcacheRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/intlRT_convert.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Both conditions are needed: with script code 0 the text is handled as MacRoman even if the
// two-byte flag is set.
bool twobytemode() {
    return mainglobals.valuecore.twobyte && mainglobals.valuecore.scriptcode != 0;
}

// The date being built: year, month, day, hour, minute, second.
struct Parts {
    int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Date and time are set separately so that a date read by one formatter can be joined with a
    // time read by another. Fields that are not set stay 0, which makes a date without a time
    // midnight.
    void setdate(const CFGregorianDate& g) { year = g.year, month = g.month, day = g.day; }
    void settime(const CFGregorianDate& g) {
        hour = g.hour, minute = g.minute, second = int64_t(std::floor(g.second));
    }
};

// The parts are already wall-clock values of the user's zone, so no zone is applied here. Each is
// narrowed to 16 bits, and no range is checked first.
int64_t secondsof(const Parts& p) {
    LongDateRec r{};
    r.year = int16_t(p.year), r.month = int16_t(p.month), r.day = int16_t(p.day);
    r.hour = int16_t(p.hour), r.minute = int16_t(p.minute), r.second = int16_t(p.second);
    LongDateTime s = 0;
    LongDateToSeconds(&r, &s);
    return s;
}

// The characters of the string from `from` on, spaces trimmed from both ends, as a new string.
CFStringRef restof(CFStringRef s, CFIndex from) {
    // Only plain spaces are trimmed. For "3/4/09 4:06 PM" read through 6 characters, `from` moves
    // from 6 to 7 and the new string is "4:06 PM". The caller releases it.
    CFIndex end = CFStringGetLength(s);
    while (from < end && CFStringGetCharacterAtIndex(s, from) == ' ') from++;
    while (end > from && CFStringGetCharacterAtIndex(s, end - 1) == ' ') end--;
    const UniChar* chars = CFStringGetCharactersPtr(s);
    return CFStringCreateWithCharacters(nullptr, chars ? chars + from : nullptr, end - from);
}

// Parses from the start of the string; the characters read, or 0.
CFIndex parse(CFDateFormatterRef f, CFStringRef s, CFIndex length, CFAbsoluteTime* at) {
    // A formatter missing from the cache counts as one that reads nothing, so callers may pass any
    // slot without testing it.
    if (!f || length <= 0) return 0;
    CFRange r = CFRangeMake(0, length);
    // The range goes in as the part to read and comes back as the part that was read. The answer
    // can therefore be shorter than `length`, and callers use it to find where the date ends.
    return CFDateFormatterGetAbsoluteTimeFromString(f, s, &r, at) ? r.length : 0;
}

// A string of the formatter's AM or PM marker, or the English one.
std::string marker(bool pm) {
    // The English marker stays in use when there is no long time formatter, or when its symbol
    // does not fit the buffer as UTF-8.
    std::string text = pm ? "PM" : "AM";
    CFTypeRef m = lcache().longTime
                      ? CFDateFormatterCopyProperty(lcache().longTime,
                                                    pm ? kCFDateFormatterPMSymbol : kCFDateFormatterAMSymbol)
                      : nullptr;
    if (m) {
        char buf[64] = {};
        if (CFStringGetCString(static_cast<CFStringRef>(m), buf, sizeof buf, kCFStringEncodingUTF8))
            text = buf;
        CFRelease(m);
    }
    return text;
}

// Reads the time text into the parts; the date stays. 0 or 2.
int16_t readtime(CFStringRef time, Parts* p) {
    // The date in the parts must be set before this is called, since the zoned form below depends
    // on the day. The scans only test the shape of the text; the formatters supply the time.
    std::string bytes = romanbytes(time);
    long h = 0, m = 0, s = 0, zone = 0;
    char mark[3] = {};
    // The international time with its zone, on the day being built.
    if (bytes.size() == 14 && std::sscanf(bytes.c_str(), "%2ld:%2ld:%2ld %5ld", &h, &m, &s, &zone) == 4 &&
        lcache().isoTimeFormatter) {
        // The day decides which offset the user's zone has. In Berlin "15:00:00 +0000" is 16:00 on
        // a day in March 4's week but 17:00 in July, so the built day is lent to the formatter as
        // its default date.
        CFGregorianDate day{int32_t(p->year), int8_t(p->month), int8_t(p->day), 0, 0, 0};
        CFDateRef preset = CFDateCreate(nullptr, CFGregorianDateGetAbsoluteTime(day, lcache().systemZone));
        CFDateFormatterSetProperty(lcache().isoTimeFormatter, kCFDateFormatterDefaultDate, preset);
        CFRelease(preset);
        CFAbsoluteTime at = 0;
        const CFIndex n = parse(lcache().isoTimeFormatter, time, CFStringGetLength(time), &at);
        // The formatter is shared through the cache, so the borrowed day is taken out again
        // whether or not the text was read.
        CFDateFormatterSetProperty(lcache().isoTimeFormatter, kCFDateFormatterDefaultDate, nullptr);
        if (n == 14) {
            p->settime(CFAbsoluteTimeGetGregorianDate(at, lcache().systemZone));
            return 0;
        }
    }
    // A time without marker is written on the 12-hour clock: an hour above 12 is that hour less 12 PM,
    // any other hour keeps its number with AM, so 12:30:00 is half past midnight as the time rules
    // read it and 13 to 23 are 1 to 11 PM.
    CFStringRef rewritten = nullptr;
    // Exactly 3 means that hour, minute and second were found and nothing after them. With a
    // marker the scan gives 4, and without seconds it gives 2; both are left as they are for the
    // formatters.
    if (std::sscanf(bytes.c_str(), "%2ld:%2ld:%2ld %2s", &h, &m, &s, mark) == 3 && h >= 0 && h <= 23) {
        const bool pm = h > 12;
        const long h12 = pm ? h - 12 : h;
        char buf[32];
        // "16:06:07" becomes "04:06:07 PM": 16 is above 12, so 4 is written, with the locale's own
        // marker after the space.
        std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld ", h12, m, s);
        const std::string text = buf + marker(pm);
        rewritten = CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
    }
    CFStringRef t = rewritten ? rewritten : time;
    int16_t err = kErrBadParameter;
    // The first formatter that reads the text wins, so the order from full to short matters.
    for (CFDateFormatterRef f : {lcache().fullTime, lcache().longTime, lcache().mediumTime,
                                 lcache().shortTime, lcache().shortTime2}) {
        CFAbsoluteTime at = 0;
        if (parse(f, t, CFStringGetLength(t), &at)) {
            p->settime(CFAbsoluteTimeGetGregorianDate(at, lcache().systemZone));
            err = 0;
            break;
        }
    }
    if (rewritten) CFRelease(rewritten);
    return err;
}

// The rest of the text after a date read through `consumed` characters: nothing, or a time.
int16_t afterdate(CFStringRef s, CFIndex consumed, Parts* p) {
    // With nothing after the date the time fields keep their zeros, which is midnight.
    if (consumed >= CFStringGetLength(s)) return 0;
    CFStringRef rest = restof(s, consumed);
    int16_t err = readtime(rest, p);
    CFRelease(rest);
    return err;
}

// Whether the short date's formatter may read the cut text: three numbers, a month 1 to 12 and a day 1
// to 31 at their positions.
bool shortdatenumbers(const std::string& cut) {
    if (!lcache().orderKnown) return true;
    short n[3] = {};
    // The scan format comes from the cache and must hold three conversions to `short`. The
    // positions count from 1: with month 1 and day 2, "3/4/09" gives 3 and 4 and passes, while
    // "13/4/09" has month 13 and never reaches the formatter.
    if (std::sscanf(cut.c_str(), lcache().dateScanFormat, &n[0], &n[1], &n[2]) != 3) return false;
    const int mp = lcache().monthPos, dp = lcache().dayPos;
    if (mp < 1 || mp > 3 || dp < 1 || dp > 3) return false;
    return n[mp - 1] >= 1 && n[mp - 1] <= 12 && n[dp - 1] >= 1 && n[dp - 1] <= 31;
}

// The locale's date forms, then a time of today. 0 or 2.
int16_t readlocale(CFStringRef s, Parts* p) {
    const CFIndex length = CFStringGetLength(s);
    struct Try {
        CFDateFormatterRef f;
        bool isshort;
    };
    const Try tries[] = {{lcache().fullDate, false},
                         {lcache().longDate, false},
                         {lcache().mediumDate, false},
                         {lcache().shortDate, true},
                         {lcache().abbrevDate, false}};
    for (const Try& t : tries) {
        CFIndex range = length;
        if (t.isshort) {
            // The short date is read from the text up to its first space, after a check of its numbers.
            const std::string bytes = romanbytes(s);
            if (bytes.size() >= 64) continue;
            // The same cut is found twice because the units differ: `cut` counts characters of the
            // string for the formatter, `bytecut` counts MacRoman bytes for the scan. The no-break
            // space is 0xA0 in the first and 0xCA in the second.
            CFIndex cut = 0;
            while (cut < length && CFStringGetCharacterAtIndex(s, cut) != ' ' &&
                   CFStringGetCharacterAtIndex(s, cut) != 0xA0)
                cut++;
            const size_t bytecut = bytes.find_first_of(std::string(" \xCA", 2));
            if (!shortdatenumbers(bytes.substr(0, bytecut))) continue;
            range = cut;
        }
        CFAbsoluteTime at = 0;
        const CFIndex n = parse(t.f, s, range, &at);
        if (!n) continue;
        p->setdate(CFAbsoluteTimeGetGregorianDate(at, lcache().systemZone));
        // Once a form has read a date the choice is final: if the rest is no time, the error is
        // returned and no later form is tried.
        return afterdate(s, n, p);
    }
    // Today is set before the time is read because `readtime` needs a day to work out a zoned
    // time, and it leaves the date alone.
    p->setdate(CFAbsoluteTimeGetGregorianDate(CFAbsoluteTimeGetCurrent(), lcache().systemZone));
    return readtime(s, p);
}

}  // namespace

// The string's text as bytes of MacRoman (unrepresentable characters as "?"), at most 255.
std::string romanbytes(CFStringRef s) {
    uint8_t buf[256] = {};
    CFIndex used = 0;
    // The limit of 255 matches the longest Pascal string. The length comes from `used`, not from a
    // closing NUL.
    CFStringGetBytes(s, CFRangeMake(0, CFStringGetLength(s)), kCFStringEncodingMacRoman, '?', false, buf, 255,
                     &used);
    return std::string(reinterpret_cast<const char*>(buf), size_t(used));
}

// The forms are tried from the strictest to the loosest: a plain number, seven items, the
// international date and time, the international date, then the locale's forms. `*seconds` is 0
// from the start and is changed only on success.
int16_t getlongdatetime(fred* cell, int64_t* seconds, int16_t) {
    *seconds = 0;
    if (!lcache().inited) initlcache();
    Str255 text{};
    fredtotext(cell, text);
    if (stringisnumber(text) == 1) {
        int64_t n = 0;
        // A number that does not convert is not an error yet; the text goes on to the date forms.
        if (stringtolonglong(text, &n) == 0) {
            *seconds = n;
            return 0;
        }
    }
    // Trailing returns and spaces go before the forms are tested, since the international form is
    // recognised by its exact length of 25. The length byte is rewritten because the string is
    // made from `text` further down.
    size_t len = text[0];
    while (len > 0 && (text[len] == 13 || text[len] == 32)) len--;
    text[0] = uint8_t(len);
    std::string bytes(reinterpret_cast<const char*>(text + 1), len);

    long item[7] = {};
    if (std::sscanf(bytes.c_str(), "%ld,%ld,%ld,%ld,%ld,%ld,%ld", &item[0], &item[1], &item[2], &item[3],
                    &item[4], &item[5], &item[6]) == 7) {
        // The values are tested after narrowing, as `secondsof` will store them: 65536 becomes 0
        // and is refused. Hour, minute and second may be 0. The weekday must be positive but is
        // not used for the count.
        if (int16_t(item[0]) <= 0 || int16_t(item[1]) <= 0 || int16_t(item[2]) <= 0 || int16_t(item[6]) <= 0)
            return kErrBadParameter;
        *seconds = secondsof(Parts{item[0], item[1], item[2], item[3], item[4], item[5]});
        return 0;
    }

    CFStringRef s = nullptr;
    if (twobytemode()) {
        Str255 utf{};
        // The conversion works in place, so it gets a copy. If it fails, `s` stays null and the
        // call ends with the memory error below.
        std::memcpy(utf, text, len + 1);
        if (twobyte2utfstr(utf) == 0)
            s = CFStringCreateWithBytes(nullptr, utf + 1, utf[0], kCFStringEncodingUTF8, false);
    } else {
        s = CFStringCreateWithBytes(nullptr, text + 1, CFIndex(len), kCFStringEncodingMacRoman, false);
    }
    if (!s) return kErrNoMemory;

    Parts p;
    // -1 means that no form has claimed the text yet. 0 or an error code ends the search, so a
    // good date followed by a bad time is not tried again as another form.
    int16_t err = -1;
    long n[7] = {};
    // The international date and time.
    if (len == 25 && std::sscanf(bytes.c_str(), "%4ld-%2ld-%2ld %2ld:%2ld:%2ld %5ld", &n[0], &n[1], &n[2],
                                 &n[3], &n[4], &n[5], &n[6]) == 7) {
        CFAbsoluteTime at = 0;
        if (parse(lcache().isoFormatter, s, CFStringGetLength(s), &at)) {
            // The text names an instant, and its parts are taken in the user's zone: "2009-03-04
            // 15:06:07 +0000" is 16:06:07 in Berlin.
            const CFGregorianDate g = CFAbsoluteTimeGetGregorianDate(at, lcache().systemZone);
            p.setdate(g);
            p.settime(g);
            err = 0;
        }
    }
    // The international date, perhaps with a time after it.
    char c4[5] = {}, c2a[3] = {}, c2b[3] = {};
    if (err < 0 && len > 9) {
        const std::string ten = bytes.substr(0, 10);
        int used = 0;
        // The first scan proves the widths, with `used` at 10 only when both hyphens are in place;
        // the second proves that the pieces are numbers. "2009-3-4 10:00" fails the first, as
        // "%2c" takes "3-" and no hyphen follows.
        if (std::sscanf(ten.c_str(), "%4c-%2c-%2c%n", c4, c2a, c2b, &used) == 3 && used == 10 &&
            std::sscanf(ten.c_str(), "%4ld-%2ld-%2ld", &n[0], &n[1], &n[2]) == 3 &&
            lcache().isoDateFormatter) {
            // The day is read and taken apart in the same zone, so no offset can move it to a
            // neighbouring day. The shared formatter stays on GMT afterwards, which is why
            // `doconvertdatetime` sets its zone before writing.
            CFDateFormatterSetProperty(lcache().isoDateFormatter, kCFDateFormatterTimeZone, lcache().gmtZone);
            CFAbsoluteTime at = 0;
            if (parse(lcache().isoDateFormatter, s, 10, &at) == 10) {
                p.setdate(CFAbsoluteTimeGetGregorianDate(at, lcache().gmtZone));
                err = afterdate(s, 10, &p);
            }
        }
    }
    if (err < 0) err = readlocale(s, &p);
    CFRelease(s);
    if (err) return err;
    *seconds = secondsof(p);
    return 0;
}

int16_t stringtolongdatetime(const uint8_t* text, int32_t length, int16_t uselocale, int64_t* seconds) {
    if (!seconds) return paramErr;
    fred cell{};
    // If the cell cannot be made, `*seconds` is left untouched; after that point the reader has
    // set it, to 0 on failure.
    if (int16_t err = charstonewfred(text, length, &cell)) return err;
    const int16_t r = getlongdatetime(&cell, seconds, uselocale);
    disposfred(&cell);
    return r;
}

int16_t handtolongdatetime(Handle h, int16_t uselocale, int64_t* seconds) {
    if (!seconds || !validhandle(h)) return paramErr;
    fred cell{};
    if (int16_t err = handtonewfred(h, &cell)) return err;
    const int16_t r = getlongdatetime(&cell, seconds, uselocale);
    disposfred(&cell);
    return r;
}

int16_t datestringtofred(CFStringRef s, fred* cell) {
    // In two-byte mode the text passes through a Pascal string, whose first byte gives the length
    // for the new cell.
    if (!twobytemode()) return cfstrtonewfred(s, cell);
    Str255 text{};
    if (int16_t err = cfstrtotwobytestr(s, text)) return err;
    return charstonewfred(text + 1, text[0], cell);
}

// The answer is appended, so `result` must already be a text cell. A source that cannot be read
// leaves it as it was, and `convert` recognises the failure by the empty text.
void doconvertdatetime(fred* source, fred* result, int16_t form1, int16_t form2) {
    if (!lcache().inited) initlcache();
    int64_t seconds = 0;
    if (getlongdatetime(source, &seconds, 1)) return;
    LongDateRec r{};
    LongSecondsToDate(&seconds, &r);
    bool timegiven = false;
    const int16_t forms[2] = {form1, form2};
    for (int i = 0; i < 2; i++) {
        const int16_t form = forms[i];
        if (form == 0) continue;
        // The space joins the two phrases, as in "3/4/09 4:06 PM".
        if (i == 1) appendcharfred(result, ' ');
        fred part{};
        if (form == kDateFormSeconds) {
            longlongtonewfred(seconds, &part);
        } else if (form == kDateFormItems) {
            // Seven 16-bit numbers of at most six characters, six commas and the NUL need 49
            // bytes.
            char buf[96];
            std::snprintf(buf, sizeof buf, "%d,%d,%d,%d,%d,%d,%d", r.year, r.month, r.day, r.hour, r.minute,
                          r.second, r.dayOfWeek);
            textonewfred(buf, &part);
        } else {
            struct Row {
                int16_t form;
                CFDateFormatterRef f;
                bool time;  // the form writes the time of day
            };
            // The rows are built anew on each pass because `convert` may have put another locale's
            // formatters into the cache for this one call; a static table would keep old ones. The
            // long date uses the full formatter, which writes the weekday, and the abbreviated
            // time shares the short one.
            const Row rows[] = {
                {kDateFormLongDate, lcache().fullDate, false},
                {kDateFormLongTime, lcache().longTime, true},
                {kDateFormShortDate, lcache().shortDate, false},
                {kDateFormShortTime, lcache().shortTime, true},
                {kDateFormAbbrevDate, lcache().abbrevDate, false},
                {kDateFormAbbrevTime, lcache().shortTime, true},
                {kDateFormIntlDate, lcache().isoDateFormatter, true},
                {kDateFormIntlTime, lcache().isoTimeFormatter, true},
            };
            const Row* row = nullptr;
            for (const Row& x : rows)
                if (x.form == form) row = &x;
            if (!row || !row->f) continue;
            CFGregorianDate g{r.year, int8_t(r.month), int8_t(r.day), 0, 0, 0};
            // A date form alone is written from midnight. After a time form, as in "time and
            // date", the real time is used for the date as well.
            if (row->time || timegiven)
                g.hour = int8_t(r.hour), g.minute = int8_t(r.minute), g.second = r.second;
            // The international date is given the real time but does not count as a time form, so
            // a date after it still starts from midnight.
            if (row->time && form != kDateFormIntlDate) timegiven = true;
            const bool iso = form == kDateFormIntlDate || form == kDateFormIntlTime;
            // Reading an international date leaves this formatter on GMT. Midnight of March 4 in
            // Berlin is 23:00 on March 3 there, so without this line "2009-03-04" would come out
            // as "2009-03-03".
            if (iso) CFDateFormatterSetProperty(row->f, kCFDateFormatterTimeZone, lcache().systemZone);
            CFStringRef out = CFDateFormatterCreateStringWithAbsoluteTime(
                nullptr, row->f, CFGregorianDateGetAbsoluteTime(g, lcache().systemZone));
            if (!out) continue;
            datestringtofred(out, &part);
            CFRelease(out);
        }
        fredandfred(&part, result);
        disposfred(&part);
    }
}

int16_t convertdate(Handle h, ConstStr255Param formname) {
    if (!validhandle(h) || !formname) return paramErr;
    struct Name {
        const char* name;
        int16_t form;
    };
    static const Name kNames[] = {{"long", kDateFormLongDate},          {"short", kDateFormShortDate},
                                  {"abbr", kDateFormAbbrevDate},        {"abbrev", kDateFormAbbrevDate},
                                  {"abbreviated", kDateFormAbbrevDate}, {"international", kDateFormIntlDate}};
    std::string name(reinterpret_cast<const char*>(formname + 1), formname[0]);
    // Names match in any letter case. The cast keeps bytes above 127 from reaching `tolower` as
    // negative numbers, which it does not allow.
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    int16_t form = 0;
    for (const Name& n : kNames)
        if (name == n.name) form = n.form;
    // 0 can stand for an unknown name because `doconvertdatetime` also takes it as no form. The
    // handle has not been touched at this point.
    if (!form) return paramErr;
    fred source{};
    if (int16_t err = handtonewfred(h, &source)) return err;
    fred result{};
    textonewfred("", &result);
    doconvertdatetime(&source, &result, form, 0);
    // The handle is both source and destination: its text was taken into `source` before the
    // conversion, and the status is kept so that both cells are released before returning.
    const int16_t r = fredtohand(&result, h);
    disposfred(&source);
    disposfred(&result);
    return r;
}
