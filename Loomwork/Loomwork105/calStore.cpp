// The calendar functions of Loomwork-10.5 over the vdir store (see calExports.h): listings in the
// listing text, properties read and set as texts, alarms, recurrence rules, new and removed items.
// Nothing is kept between calls; every call reads the store afresh.
#include "Loomwork/Loomwork105/calExports.h"

#include "Loomwork/LoomworkFrame.h"
#include "Loomwork/SpellText.h"
#include "platform/calendar/CalendarStore.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Runs an export's body in the exception handler: an exception that escapes it ends the body, and the
// export answers the error reached so far (none: the bodies set their answer as they return).
template <class F> int16_t guarded(const char* function, F&& body) {
    // The answer lives outside the handler and is assigned when the body returns, so a body that
    // throws leaves it at 0. What the body wrote through captured references before the throw
    // survives; events() and tasks() count on that when they hand over their text afterwards.
    int16_t err = 0;
    LWGuarded(function, __LINE__, int16_t(0), [&]() {
        // Called inside the guarded region and ahead of the body: an exception raised here meets
        // the same handler as one from the body, and the body then does not run at all.
        LWMaybeInjected();
        err = body();
        return err;
    });
    return err;
}

// ---- texts ----

// A delimiter byte decoded as MacRoman.
std::string delimiter(uint8_t byte) {
    // A request holds its delimiters as single MacRoman bytes while the listing text is UTF-8, so
    // a byte above 0x7F grows: 0x8E becomes the two bytes C3 A9.
    CFStringRef s = CFStringCreateWithBytes(nullptr, &byte, 1, kCFStringEncodingMacRoman, false);
    std::string out = LWUTF8UpToNul(s);
    if (s) CFRelease(s);
    return out;
}

// Reads a length-prefixed MacRoman string: the first byte is the length and the text follows
// without a terminator. The bytes 4 'P' 'i' 'n' 'g' give "Ping", a length of 0 gives an empty
// text, and 255 bytes are the most it can hold.
std::string shortstring(const uint8_t* p) {
    CFStringRef s = CFStringCreateWithBytes(nullptr, p + 1, p[0], kCFStringEncodingMacRoman, false);
    std::string out = LWUTF8UpToNul(s);
    if (s) CFRelease(s);
    return out;
}

// The counterpart of shortstring for a zero-terminated MacRoman text. A null pointer counts as an
// empty text.
std::string macroman(const char* text) {
    if (!text) return "";
    CFStringRef s = CFStringCreateWithCString(nullptr, text, kCFStringEncodingMacRoman);
    std::string out = LWUTF8UpToNul(s);
    if (s) CFRelease(s);
    return out;
}

// strcasecmp works byte by byte, so in a UTF-8 locale the case of ASCII letters is ignored while
// that of accented letters still counts.
bool equalsignoringcase(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// The date form of the listings: "2008-03-15 10:00:00 +0100", in the local time zone.
std::string datetext(double at) {
    // A missing date shows as an empty text, so its place in a listing stays but holds nothing.
    if (at == kCalNoDate) return "";
    // Store dates count seconds from the start of 2001 UTC, time_t from the start of 1970;
    // 978307200 is the distance between them. The floor rounds down on both sides of 1970: half a
    // second before it gives -1, where a plain cast would give 0.
    time_t u = time_t(std::floor(at + 978307200.0));
    struct tm tm;
    localtime_r(&u, &tm);
    char text[40];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &tm);
    return text;
}

// The same form read back; false for a text that is not in it.
bool datefromtext(const std::string& text, double* at) {
    int y, mo, d, h, mi, s, off;
    char sign;
    // All eight parts must be read, the sign of the zone being a part of its own so that the
    // offset is read as a bare number. Text after the offset is not looked at.
    if (sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d %c%4d", &y, &mo, &d, &h, &mi, &s, &sign, &off) != 8)
        return false;
    if (sign != '+' && sign != '-') return false;
    // Zeroed first, since sscanf fills just six of its fields. timegm then takes those fields as
    // UTC, so the local zone plays no part in the result: "2008-03-15 10:00:00 +0100" is read as
    // 10:00 UTC, and subtracting the offset of 3600 gives 09:00 UTC.
    struct tm tm {};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // The offset is hours and minutes written as one decimal number: "+0530" is read as 530, which
    // gives 5 * 3600 + 30 * 60 = 19800 seconds.
    const long offset = (off / 100 * 3600 + off % 100 * 60) * (sign == '-' ? -1 : 1);
    *at = double(timegm(&tm) - offset) - 978307200.0;
    return true;
}

// A null date from the host becomes kCalNoDate, the value the rest of this code tests for a
// missing date.
double seconds(CalDateRef date) {
    return date ? CFDateGetAbsoluteTime(date) : kCalNoDate;
}

// Hands the store's reason for a refusal to the host's result and answers 245.
int16_t refused(const std::string& reason) {
    // The title is fixed and the store's reason is the detail text. The three objects made here
    // are released after ReportError has used them, so a caller just returns the number, as in `?
    // 0 : refused(why)`.
    CFStringRef d = LWNewString("The calendar store refused the change.");
    CFStringRef r = LWNewString(reason);
    CFErrorRef e = CFErrorCreateWithTexts(nullptr, d, r);
    ReportError(e);
    CFRelease(e);
    CFRelease(d);
    CFRelease(r);
    return kErrCalendarRefused;
}

// ---- descriptions ----

const char* const kWeekNames[] = {"last", "first", "second", "third", "fourth"};
// Days are numbered from 1 for Sunday to 7 for Saturday; the empty entry 0 lets a day number serve
// as the index directly.
const char* const kDayNames[] = {"",          "Sunday",   "Monday", "Tuesday",
                                 "Wednesday", "Thursday", "Friday", "Saturday"};
// Indexed by month number, 1 to 12, with an empty entry 0 as in kDayNames. Callers check the range
// before indexing.
const char* const kMonthNames[] = {"",     "January", "February",  "March",   "April",    "May",     "June",
                                   "July", "August",  "September", "October", "November", "December"};

std::string lastcomponent(const std::string& url) {
    std::string s = url;
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    const size_t slash = s.rfind('/');
    return slash == std::string::npos ? s : s.substr(slash + 1);
}

// Works on the last component, so a dot in a folder's name is not taken for the start of an
// extension. "b.scpt" gives "scpt"; a name without a dot gives an empty text.
std::string extension(const std::string& url) {
    const std::string leaf = lastcomponent(url);
    const size_t dot = leaf.rfind('.');
    return dot == std::string::npos ? "" : leaf.substr(dot + 1);
}

// An absolute time wins over the relative one. Otherwise the offset in seconds is written in the
// largest unit that divides it exactly: -900 gives "15 minutes before", 5400 gives "90 minutes
// after" as it is no whole number of hours, and 90 stays "90 seconds after".
std::string triggertext(const CalAlarm& a) {
    if (a.absolute != kCalNoDate) return datetext(a.absolute);
    // Without this line an offset of zero would pass through the unit search below and read "0
    // seconds after".
    if (a.relative == 0) return "0 minutes before";
    const long long s = (long long)a.relative;  // toward zero
    const unsigned long long m = (unsigned long long)(s < 0 ? -s : s);
    unsigned long long count = m;
    const char* unit = m == 1 ? "second" : "seconds";
    // The units are tried from the largest down, and the first that leaves no remainder is taken.
    // Testing minutes first would turn one day into "1440 minutes".
    if (m >= 86400 && m % 86400 == 0) {
        count = m / 86400;
        unit = count == 1 ? "day" : "days";
    } else if (m >= 3600 && m % 3600 == 0) {
        count = m / 3600;
        unit = count == 1 ? "hour" : "hours";
    } else if (m >= 60 && m % 60 == 0) {
        count = m / 60;
        unit = count == 1 ? "minute" : "minutes";
    }
    char text[64];
    snprintf(text, sizeof text, "%llu %s %s", count, unit, s < 0 ? "before" : "after");
    return text;
}

// Writes one line for each alarm, the action followed by its time, with a line feed between alarms
// and none at the end, for example "display dialog 15 minutes before".
std::string alarmsdescription(const std::vector<CalAlarm>& alarms) {
    std::string out;
    for (size_t i = 0; i < alarms.size(); i++) {
        const CalAlarm& a = alarms[i];
        if (i) out += "\n";
        switch (a.action) {
        case kCalAlarmDisplay:
            out += "display dialog";
            break;
        case kCalAlarmEmail:
            out += "send email to " + a.email;
            break;
        case kCalAlarmSound:
            out += "display dialog with sound " + a.sound;
            break;
        case kCalAlarmProcedure:
            // Scripts and other files share one action, so the extension decides the wording:
            // "scpt" in any letter case reads "run script", everything else "open file". The name
            // alone is shown, not the whole URL.
            out += (equalsignoringcase(extension(a.url), "scpt") ? "run script " : "open file ") +
                   lastcomponent(a.url);
            break;
        default:
            break;
        }
        out += " " + triggertext(a);
    }
    return out;
}

std::string attendeesdescription(const std::vector<std::string>& names) {
    std::string out;
    for (size_t i = 0; i < names.size(); i++) out += (i ? "\n" : "") + names[i];
    return out;
}

// One day gives " on day 3", several give a quoted list: 2 and 4 become ' on days "2,4"'. Both
// callers rule out an empty list first, which would otherwise print empty quotes.
std::string daylist(const std::vector<int16_t>& days) {
    if (days.size() == 1) return " on day " + std::to_string(days[0]);
    std::string out = " on days \"";
    for (size_t i = 0; i < days.size(); i++) out += (i ? "," : "") + std::to_string(days[i]);
    return out + "\"";
}

// The days are weekday numbers here. A week from 1 to 4 picks "first" to "fourth"; other values,
// such as the -1 that rulefromrequest stores, read "last". Week 1 with day 2 gives " on the first
// Monday"; week -1 with days 2 and 3 gives " on the last Monday and last Tuesday".
std::string weekdays(const CalRule& r) {
    std::string out;
    for (size_t i = 0; i < r.days.size(); i++) {
        const int16_t day = r.days[i];
        const char* week = kWeekNames[r.weekofmonth >= 1 && r.weekofmonth <= 4 ? r.weekofmonth : 0];
        out +=
            std::string(i ? " and " : " on the ") + week + " " + (day >= 1 && day <= 7 ? kDayNames[day] : "");
    }
    return out;
}

// Builds the text in order: how often, on which days, then how long. A weekly rule with interval
// 2, days 2 and 4 and a count of 10 gives 'every 2 weeks on days "2,4" repeat 10 times'.
std::string recurrencedescription(const CalRule& r) {
    static const char* const kPlain[] = {"", "daily", "weekly", "monthly", "yearly"};
    static const char* const kEvery[] = {"", "every %d days", "every %d weeks", "every %d months",
                                         "every %d years"};
    std::string out;
    // The frequency indexes both tables, so kCalDaily to kCalYearly must stay in step with their
    // order. A frequency outside that range leaves this part of the text empty.
    if (r.frequency >= kCalDaily && r.frequency <= kCalYearly) {
        char text[48];
        snprintf(text, sizeof text, kEvery[r.frequency], int(r.interval));
        // An interval of 1 uses the single word, such as "weekly"; other intervals use the counted
        // form, such as "every 2 weeks".
        out = r.interval == 1 ? kPlain[r.frequency] : text;
    }
    if (r.frequency == kCalWeekly && !r.days.empty()) out += daylist(r.days);
    // With a week of the month set, the days are weekdays ("on the second Tuesday"); without one
    // they are days of the month ("on day 15").
    if (r.frequency == kCalMonthly && !r.days.empty()) out += r.weekofmonth ? weekdays(r) : daylist(r.days);
    // A yearly rule may name a weekday, months or both: week 4, day 5 and month 11 give " on the
    // fourth Thursday in November". Days without a week are not printed for it.
    if (r.frequency == kCalYearly) {
        if (r.weekofmonth && !r.days.empty()) out += weekdays(r);
        for (size_t i = 0; i < r.months.size(); i++)
            out += std::string(i ? " and " : " in ") +
                   (r.months[i] >= 1 && r.months[i] <= 12 ? kMonthNames[r.months[i]] : "");
    }
    // A repeat count hides an end date, the same precedence rulefromrequest uses when it builds a
    // rule.
    if (r.count > 0)
        out += " repeat " + std::to_string(r.count) + " times";
    else if (r.until != kCalNoDate)
        out += " until " + datetext(r.until);
    return out;
}

// ---- entries ----

std::string calendartitle(const std::string& uid) {
    // Items store just the uid of their calendar, so the title is looked up again for each item. A
    // uid the store does not find gives an empty title.
    CalCalendar cal;
    return calcalendarwithuid(uid, &cal) ? cal.title : "";
}

std::string colortext(const CalCalendar& c) {
    if (!c.hascolor) return "";
    char text[48];
    snprintf(text, sizeof text, "%.0f:%.0f:%.0f", double(c.red * 255.0f), double(c.green * 255.0f),
             double(c.blue * 255.0f));
    return text;
}

const char* flag(bool b) {
    return b ? "true" : "false";
}

// One field of a calendar; false for an unknown code.
bool calendarfield(const CalCalendar* c, uint8_t code, std::string* out) {
    // The calendar may be null, which GetCalendarWithUUID uses for a uid it did not find: the
    // texts are then empty and kFieldCantModify reads "true". An unknown code is still reported,
    // whether or not there is a calendar.
    switch (code) {
    case kFieldTitle:
        *out = c ? c->title : "";
        return true;
    case kFieldUID:
        *out = c ? c->uid : "";
        return true;
    case kFieldType:
        *out = c ? c->type : "";
        return true;
    case kFieldColor:
        *out = c ? colortext(*c) : "";
        return true;
    case kFieldCantModify:
        *out = flag(!c || !c->editable);
        return true;
    case kFieldNotes:
        *out = c ? c->notes : "";
        return true;
    default:
        return false;
    }
}

// The fields every item has, events and tasks alike.
bool itemfield(const CalItem& i, uint8_t code, std::string* out) {
    switch (code) {
    case kFieldTitle:
        *out = i.title;
        return true;
    case kFieldUID:
        *out = i.uid;
        return true;
    // Reading shows the calendar's title, while setitem expects a uid for the same property, so a
    // value read here cannot simply be set again.
    case kFieldCalendar:
        *out = calendartitle(i.calendaruid);
        return true;
    case kFieldDateStamp:
        *out = datetext(i.stamp);
        return true;
    case kFieldURL:
        *out = i.url;
        return true;
    case kFieldItemNotes:
        *out = i.notes;
        return true;
    case kFieldHasAlarm:
        *out = flag(!i.alarms.empty());
        return true;
    case kFieldAlarms:
        *out = alarmsdescription(i.alarms);
        return true;
    default:
        return false;
    }
}

// The shared fields are tried first, then those of events; false means that neither switch knows
// the code. A field that is known but has no value answers true with an empty text, which entry()
// needs to tell the two cases apart.
bool eventfield(const CalItem& e, uint8_t code, std::string* out) {
    if (itemfield(e, code, out)) return true;
    switch (code) {
    case kFieldAttendees:
        *out = attendeesdescription(e.attendees);
        return true;
    case kFieldIsAllDay:
        *out = flag(e.allday);
        return true;
    case kFieldIsDetached:
        *out = flag(e.detached);
        return true;
    case kFieldIsRecurring:
        *out = flag(e.hasrule);
        return true;
    case kFieldLocation:
        *out = e.location;
        return true;
    case kFieldRecurrence:
        *out = e.hasrule ? recurrencedescription(e.rule) : "";
        return true;
    case kFieldStartDate:
        *out = datetext(e.start);
        return true;
    case kFieldEndDate:
        *out = datetext(e.end);
        return true;
    case kFieldOccurrenceDate:
        *out = datetext(e.occurrence);
        return true;
    default:
        return false;
    }
}

// Built like eventfield, with the fields of tasks as the second step. Codes that belong to events
// alone answer false here and end a task listing with an error.
bool taskfield(const CalItem& t, uint8_t code, std::string* out) {
    if (itemfield(t, code, out)) return true;
    switch (code) {
    case kFieldDueDate:
        *out = datetext(t.due);
        return true;
    case kFieldPriority:
        *out = std::to_string(t.priority);
        return true;
    // The listing writes "complete" or "incomplete", whereas the same state read as a single
    // property is "true" or "false" (see getitem).
    case kFieldCompleted:
        *out = t.completed ? "complete" : "incomplete";
        return true;
    case kFieldCompletedDate:
        *out = datetext(t.completeddate);
        return true;
    default:
        return false;
    }
}

// Appends one entry: the listed fields joined by the item delimiter; 3 at an unknown code.
template <class F>
int16_t entry(const uint8_t* fields, int count, const std::string& item, std::string* text, F field) {
    // A flag of its own is needed, as the text may already hold earlier entries and the first
    // value may itself be empty.
    bool first = true;
    // The codes end at the first zero or after `count` of them, so a full array needs no
    // terminator. An empty value still gets its delimiter, which keeps the fields in their places:
    // a title "A" and an empty location give "A,".
    for (int i = 0; i < count && fields[i]; i++) {
        std::string value;
        // What was appended before the unknown code stays in the text; the caller decides whether
        // a text cut short is handed out.
        if (!field(fields[i], &value)) return kErrNoExpression;
        if (!first) *text += item;
        first = false;
        *text += value;
    }
    return 0;
}

// Joins the entries of events or tasks with the line delimiter between them. With ',' and ';' as
// delimiters, an event "A" in Rome and an event "B" without a place give "A,Rome;B,". `field` is
// eventfield or taskfield and decides which codes are known.
template <class F>
int16_t listing(const std::vector<CalItem>& items, const uint8_t* fields, int count, uint8_t itemd,
                uint8_t lined, std::string* text, F field) {
    const std::string item = delimiter(itemd), line = delimiter(lined);
    for (size_t i = 0; i < items.size(); i++) {
        if (i) *text += line;
        // An exception inside one entry ends that entry; the listing goes on with the next.
        int16_t err = 0;
        // `err` starts at 0 for each item and is set when entry() returns, so an exception leaves
        // it at 0 and the loop moves on. The part of the entry written before the exception stays
        // in the text.
        LWGuarded("FormatEntry", __LINE__, int16_t(0), [&]() {
            err = entry(fields, count, item, text,
                        [&](uint8_t code, std::string* v) { return field(items[i], code, v); });
            return err;
        });
        // An unknown code, unlike an exception, ends the whole listing: the items share one list
        // of codes, so the next would fail at the same place.
        if (err) return err;
    }
    return 0;
}

// The calendars a request names: that one (240 when none has its uid) or all of them.
int16_t choosecalendars(CFStringRef uid, std::vector<CalCalendar>* out) {
    // A null uid and an empty one both stand for all calendars.
    if (!uid || CFStringGetLength(uid) == 0) {
        *out = calcalendars();
        return 0;
    }
    CalCalendar cal;
    if (!calcalendarwithuid(LWUTF8UpToNul(uid), &cal)) return kErrNoSuchCalendar;
    out->assign(1, cal);
    return 0;
}

// Overwrites the slot without releasing what it held, so the slot must not own a string when this
// is called. The new string belongs to whoever holds the record.
void handover(CFStringRef* result, const std::string& text) {
    *result = LWNewString(text);
}

constexpr double kEventWindow = 63113852;  // about two years each way
constexpr double kOneDay = 86400;

// The text is declared outside the guarded body so that it can be handed over whatever happens in
// there. The result is therefore set on an error too: empty when the calendar was not found, cut
// short when a field code was unknown.
int16_t events(const char* function, EventRequest* r, double start, double end) {
    std::string text;
    const int16_t err = guarded(function, [&] {
        std::vector<CalCalendar> cals;
        int16_t e = choosecalendars(r->calendarUUID, &cals);
        if (!e)
            e = listing(caleventsbetween(cals, start, end), r->fields, kEventFieldCount, r->itemDelimiter,
                        r->lineDelimiter, &text, eventfield);
        return e;
    });
    handover(&r->result, text);
    return err;
}

// The common body of the task listings; `keep` says which tasks stay. It is a plain function
// pointer, so the lambdas passed in capture nothing and get the request as their second argument.
int16_t tasks(const char* function, TaskRequest* r, bool (*keep)(const CalItem&, const TaskRequest*)) {
    std::string text;
    const int16_t err = guarded(function, [&] {
        std::vector<CalCalendar> cals;
        int16_t e = choosecalendars(r->calendarUUID, &cals);
        if (!e) {
            std::vector<CalItem> list = caltasks(cals);
            // Filtering comes before the listing, so line delimiters stand between kept tasks
            // alone. The vector is a local one; the store is not touched.
            std::erase_if(list, [&](const CalItem& t) { return !keep(t, r); });
            e = listing(list, r->fields, kTaskFieldCount, r->itemDelimiter, r->lineDelimiter, &text,
                        taskfield);
        }
        return e;
    });
    handover(&r->result, text);
    return err;
}

// True for an open task that has a due date strictly before the bound. The test for kCalNoDate
// keeps tasks without a due date out of each listing that asks for one.
bool dueuntil(const CalItem& t, double bound) {
    return !t.completed && t.due != kCalNoDate && t.due < bound;
}

// The local calendar day as text, so that two times can be compared by day. It does not test for
// kCalNoDate; the caller must have ruled that out.
std::string dayof(double at) {
    time_t u = time_t(std::floor(at + 978307200.0));
    struct tm tm;
    localtime_r(&u, &tm);
    char text[16];
    strftime(text, sizeof text, "%Y-%m-%d", &tm);
    return text;
}

// ---- alarms ----

// true when a sound of that name is installed (a file of the freedesktop sound themes whose name without
// its extension is the name).
bool soundexists(const std::string& name, const std::string& folder, int depth) {
    // The top folder has depth 0, so folders are searched down to four levels below it. The limit
    // also bounds how many folders are open at once, as each level keeps its own open during the
    // recursion.
    if (name.empty() || depth > 4) return false;
    DIR* d = opendir(folder.c_str());
    if (!d) return false;
    bool found = false;
    while (dirent* e = readdir(d)) {
        // Besides hidden files this skips "." and "..", which would lead the recursion back into
        // the same folder or out of it.
        if (e->d_name[0] == '.') continue;
        std::string leaf = e->d_name;
        // The name is cut at its first dot: "bell.oga" is compared as "bell". Without a dot the
        // position is npos, and substr then takes the whole name.
        const size_t dot = leaf.find('.');
        if (e->d_type == DT_DIR) {
            found = soundexists(name, folder + "/" + leaf, depth + 1);
        } else if (strcasecmp(leaf.substr(0, dot).c_str(), name.c_str()) == 0) {
            found = true;
        }
        // Leaves the loop instead of returning, so that the folder is closed below in either case.
        if (found) break;
    }
    closedir(d);
    return found;
}

// Checks characters, not structure: the text must be printable ASCII without blanks and without
// the characters listed, but needs no scheme. "notes.txt" passes; "my file" does not, nor does a
// name with unescaped accented letters.
bool isurl(const std::string& text) {
    if (text.empty()) return false;
    // Taking the bytes as unsigned puts those of multi-byte characters at 0x80 and above, where
    // the last test turns them down together with DEL.
    for (uint8_t c : text)
        if (c <= ' ' || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' || c == '{' ||
            c == '|' || c == '}' || c >= 0x7F)
            return false;
    return true;
}

// Fills the alarm from its AlarmRequest record; 0 or the error.
int16_t alarmfromrequest(const AlarmRequest& request, CalAlarm* a) {
    // The kind decides which part of the record is read: a length-prefixed text for a sound or an
    // address, a C string for a file. On an error the alarm may be half filled, so the caller must
    // drop it.
    switch (request.kind) {
    case atom_display:
        a->action = kCalAlarmDisplay;
        break;
    case atom_sound:
        a->action = kCalAlarmSound;
        a->sound = shortstring(request.text);
        // The name is checked now, while the host can still be told, and not when the alarm is
        // due.
        if (!soundexists(a->sound, "/usr/share/sounds", 0)) return kErrNoSuchSound;
        break;
    case atom_send: {
        a->action = kCalAlarmEmail;
        std::string mail = shortstring(request.text);
        // The address is lowercased before the check, and that form is the one stored. The cast to
        // unsigned is needed because tolower is not defined for negative values.
        for (char& c : mail) c = char(tolower(uint8_t(c)));
        CFStringRef s = LWNewString(mail);
        // The answer is kept in a variable so that the string can be released before either way
        // out.
        const bool ok = NSStringIsValidEmail(s);
        CFRelease(s);
        if (!ok) return kErrNotAnEmail;
        a->email = mail;
        break;
    }
    // Opening a file and running a script are stored alike; alarmsdescription tells them apart
    // later by the file's extension. A null path becomes an empty text, which isurl refuses.
    case atom_open:
    case atom_run:
        a->action = kCalAlarmProcedure;
        a->url = macroman(request.path);
        if (!isurl(a->url)) return kErrNotAURL;
        break;
    default:
        return kErrBadParameter;
    }
    // An absolute trigger of 0 means none was given. The relative one is then used, in seconds,
    // negative for before; 0 is a valid value there.
    if (request.absoluteTrigger != 0) {
        a->absolute = request.absoluteTrigger;
    } else {
        a->relative = request.relativeTrigger;
    }
    return 0;
}

// Position 0 adds an alarm, 1 up to the number of alarms replaces that one. With two alarms, 2
// replaces the second and 3 answers kErrNoSuchAlarm.
int16_t savealarm(CalItem* item, int16_t position, const AlarmRequest& request, int16_t span) {
    if (position < 0 || size_t(position) > item->alarms.size()) return kErrNoSuchAlarm;
    // The new alarm is built and checked apart from the item, so a refused request leaves the
    // item's list as it was.
    CalAlarm a;
    const int16_t err = alarmfromrequest(request, &a);
    if (err) return err;
    if (position)
        item->alarms[size_t(position - 1)] = a;
    else
        item->alarms.push_back(a);
    std::string why;
    return calsaveitem(item, span, &why) ? 0 : refused(why);
}

// Position 0 removes all alarms, a higher one just that alarm, counted from 1. An item without
// alarms answers kErrNoSuchAlarm even for position 0.
int16_t deletealarm(CalItem* item, int16_t span, int16_t position) {
    if (item->alarms.empty() || position < 0 || size_t(position) > item->alarms.size())
        return kErrNoSuchAlarm;
    if (position == 0)
        item->alarms.clear();
    else
        item->alarms.erase(item->alarms.begin() + (position - 1));
    std::string why;
    return calsaveitem(item, span, &why) ? 0 : refused(why);
}

// ---- recurrence ----

// The rule a RecurrenceRequest record gives; false when the record leaves the rule as it is.
bool rulefromrequest(const RecurrenceRequest& request, CalRule* rule, bool* remove) {
    *remove = request.frequency == atom_none;
    // Removing needs nothing else from the record. The rule is left untouched here, and the caller
    // clears the event's own.
    if (*remove) return true;
    CalRule r;
    // An interval of zero or below counts as 1, so a record that leaves it unset means every day,
    // week, month or year.
    r.interval = request.interval > 0 ? request.interval : 1;
    // A count takes precedence over an end date. With both zero the rule keeps its defaults for
    // the two.
    if (request.count)
        r.count = request.count;
    else if (request.endDate != 0)
        r.until = request.endDate;
    // Details are days, a week of the month or months. They go with the units weeks, months and
    // years alone; a daily frequency or a word such as atom_weekly together with details answers
    // false, and the event keeps its rule.
    const bool details = request.days[0] || request.weekOfMonth || request.months[0];
    // Both arrays end at their first zero or at their full length, so a completely filled one
    // needs no terminator.
    for (int i = 0; i < 32 && request.days[i]; i++) r.days.push_back(request.days[i]);
    for (int i = 0; i < 13 && request.months[i]; i++) r.months.push_back(request.months[i]);
    if (details) {
        switch (request.frequency) {
        case atom_weeks:
            r.frequency = kCalWeekly;
            break;
        case atom_months:
            r.frequency = kCalMonthly;
            break;
        case atom_years:
            r.frequency = kCalYearly;
            break;
        default:
            return false;
        }
        // With a week of the month the days mean weekdays, and just the first is kept: atom_months
        // with week 2 and days 3 and 5 becomes the second Tuesday. Every negative week is stored
        // as -1, the last. A weekly rule ignores the week.
        if (request.weekOfMonth && r.frequency != kCalWeekly) {
            r.weekofmonth = request.weekOfMonth < 0 ? -1 : request.weekOfMonth;
            if (r.days.size() > 1) r.days.erase(r.days.begin() + 1, r.days.end());
        }
        // Drops details that do not fit the frequency: months from a weekly rule, and days from a
        // yearly rule that names no week, where they could not be told to be weekdays.
        if (r.frequency == kCalWeekly) r.months.clear();
        if (r.frequency == kCalYearly && !r.weekofmonth) r.days.clear();
    } else {
        r.days.clear();
        r.months.clear();
        // Without details the two words for a unit, such as atom_weekly and atom_weeks, mean the
        // same.
        switch (request.frequency) {
        case atom_daily:
        case atom_days:
            r.frequency = kCalDaily;
            break;
        case atom_weekly:
        case atom_weeks:
            r.frequency = kCalWeekly;
            break;
        case atom_monthly:
        case atom_months:
            r.frequency = kCalMonthly;
            break;
        case atom_yearly:
        case atom_years:
            r.frequency = kCalYearly;
            break;
        default:
            return false;
        }
    }
    *rule = r;
    return true;
}

// ---- properties ----

bool parsecolor(const std::string& text, CalCalendar* c) {
    short r, g, b;
    // Takes the form colortext writes, such as "255:128:0". Three numbers must be read; text after
    // them is ignored.
    if (sscanf(text.substr(0, 255).c_str(), "%hd:%hd:%hd", &r, &g, &b) != 3) return false;
    // The range is checked before the calendar is changed, so a refused text leaves its colour as
    // it was. The numbers are then stored as fractions of 255.
    if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) return false;
    c->hascolor = true;
    c->red = float(r) / 255.0f;
    c->green = float(g) / 255.0f;
    c->blue = float(b) / 255.0f;
    return true;
}

// An empty text does not count as digits. The cast to unsigned is needed because isdigit is not
// defined for negative values.
bool alldigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return isdigit(uint8_t(c)); });
}

// Sets one property of an event or task from its text; 0 or the error (the item is not saved).
int16_t setitem(CalItem* item, int32_t atom, const std::string& value) {
    double at = kCalNoDate;
    // The properties shared by events and tasks come first; an atom not found here falls through
    // to the part for the item's kind.
    switch (atom) {
    case atom_name:
        item->title = value;
        return 0;
    case atom_notes:
        item->notes = value;
        return 0;
    case atom_url:
        // An empty text skips the check, which is how a URL is removed.
        if (!value.empty() && !isurl(value)) return kErrNotAURL;
        item->url = value;
        return 0;
    case atom_calendar: {
        CalCalendar cal;
        // The value is a uid, not a title, and it must name an existing calendar, so an item
        // cannot be assigned to one the store does not know.
        if (!calcalendarwithuid(value, &cal)) return kErrNoSuchCalendar;
        item->calendaruid = cal.uid;
        return 0;
    }
    default:
        break;
    }
    // Every case in this block returns, so the code after it deals with tasks alone.
    if (item->kind == kCalEvent) {
        switch (atom) {
        case atom_location:
            item->location = value;
            return 0;
        case atom_startdate:
        case atom_enddate:
            // The store keeps no event without its start and end, so a text that is no date is refused.
            if (!datefromtext(value, &at)) return refused("The date " + value + " cannot be read.");
            (atom == atom_startdate ? item->start : item->end) = at;
            return 0;
        case atom_isallday:
            // Just "true", in any letter case, sets the flag; every other text clears it without
            // an error.
            item->allday = equalsignoringcase(value, "true");
            return 0;
        default:
            return kErrBadParameter;
        }
    }
    switch (atom) {
    case atom_duedate:
    case atom_completeddate:
        // A task may lack either date: a text that is no date clears it.
        if (!datefromtext(value, &at)) at = kCalNoDate;
        (atom == atom_duedate ? item->due : item->completeddate) = at;
        return 0;
    case atom_completed:
        item->completed = equalsignoringcase(value, "true");
        return 0;
    case atom_priority:
        if (value == "none") {
            item->priority = 0;
        } else if (alldigits(value)) {
            // Priorities stop at 9: "5" gives 5 and "12" gives 9. Three or more digits give 9
            // without being converted, so a very long number cannot overflow atoi.
            item->priority = int16_t(value.size() > 2 ? 9 : std::min(9, atoi(value.c_str())));
        } else {
            return kErrBadParameter;
        }
        return 0;
    default:
        return kErrBadParameter;
    }
}

// The text of one property of an event or task; false when the kind has no such property.
bool getitem(const CalItem& item, int32_t atom, std::string* out) {
    const bool event = item.kind == kCalEvent;
    // Links a property's atom to the field code of the listings, one for each kind of item. A code
    // of 0 means that this kind has no such property.
    struct Row {
        int32_t atom;
        uint8_t eventcode, taskcode;
    };
    static const Row kRows[] = {
        {atom_name, kFieldTitle, kFieldTitle},
        {atom_uid, kFieldUID, kFieldUID},
        {atom_calendar, kFieldCalendar, kFieldCalendar},
        {atom_datestamp, kFieldDateStamp, kFieldDateStamp},
        {atom_url, kFieldURL, kFieldURL},
        {atom_notes, kFieldItemNotes, kFieldItemNotes},
        {atom_hasalarm, kFieldHasAlarm, kFieldHasAlarm},
        {atom_alarms, kFieldAlarms, kFieldAlarms},
        {atom_attendees, kFieldAttendees, 0},
        {atom_isallday, kFieldIsAllDay, 0},
        {atom_isdetached, kFieldIsDetached, 0},
        {atom_isrecurring, kFieldIsRecurring, 0},
        {atom_location, kFieldLocation, 0},
        {atom_recurrence, kFieldRecurrence, 0},
        {atom_startdate, kFieldStartDate, 0},
        {atom_enddate, kFieldEndDate, 0},
        {atom_occurrencedate, kFieldOccurrenceDate, 0},
        {atom_duedate, 0, kFieldDueDate},
        {atom_priority, 0, kFieldPriority},
        {atom_completeddate, 0, kFieldCompletedDate},
    };
    // Handled ahead of the table because the listing's form is "complete" or "incomplete", while
    // the property reads "true" or "false", the form setitem takes.
    if (!event && atom == atom_completed) {
        *out = flag(item.completed);
        return true;
    }
    // An open task shows no completion date, even if the store holds one for it.
    if (!event && atom == atom_completeddate && !item.completed) {
        *out = "";
        return true;
    }
    for (const Row& row : kRows) {
        if (row.atom != atom) continue;
        const uint8_t code = event ? row.eventcode : row.taskcode;
        // The zero code is tested first, so asking a task for its location answers false without a
        // lookup. Otherwise the text comes from the same functions as in the listings.
        return code && (event ? eventfield(item, code, out) : taskfield(item, code, out));
    }
    return false;
}

}  // namespace

// ---- calendars ----

int16_t GetCalendars(CalendarRequest* r) {
    // Cleared first, so the host finds null after an error or an exception. The event and task
    // listings differ: they hand over what they have.
    r->result = nullptr;
    return guarded(__func__, [&]() -> int16_t {
        static const struct {
            int16_t atom;
            const char* type;
        } kTypes[] = {{atom_local, "Local"},        {atom_birthday, "Birthday"},
                      {atom_distributed, "CalDAV"}, {atom_exchange, "Exchange"},
                      {atom_imap, "IMAP"},          {atom_subscription, "Subscription"}};
        std::string text;
        const std::string item = delimiter(r->itemDelimiter), line = delimiter(r->lineDelimiter);
        // Tells whether a calendar has been listed yet. The text cannot tell, as a listed
        // calendar's fields may all be empty.
        bool written = false;
        for (const CalCalendar& cal : calcalendars()) {
            // `known` says that the request's type is valid, `listed` that this calendar is of
            // that type. They are kept apart so that a valid type with no matching calendar gives
            // an empty listing and not an error.
            bool listed = r->calendarType == atom_all;
            bool known = listed;
            for (const auto& t : kTypes)
                if (t.atom == r->calendarType) {
                    known = true;
                    listed = equalsignoringcase(cal.type, t.type);
                }
            if (!known) return kErrNoExpression;
            if (!listed) continue;
            if (written) text += line;
            written = true;
            const int16_t err =
                entry(r->fields, kCalendarFieldCount, item, &text,
                      [&](uint8_t code, std::string* v) { return calendarfield(&cal, code, v); });
            if (err) return err;
        }
        handover(&r->result, text);
        return 0;
    });
}

int16_t GetCalendarWithUUID(CalendarRequest* r) {
    r->result = nullptr;
    return guarded(__func__, [&]() -> int16_t {
        CalCalendar cal;
        const bool found = calcalendarwithuid(LWUTF8UpToNul(r->calendarUUID), &cal);
        std::string text;
        // A uid that is not found is no error here: calendarfield gets a null calendar and fills
        // the entry with its empty values, so the host still receives the expected number of
        // fields.
        const int16_t err = entry(
            r->fields, kCalendarFieldCount, delimiter(r->itemDelimiter), &text,
            [&](uint8_t code, std::string* v) { return calendarfield(found ? &cal : nullptr, code, v); });
        if (!err) handover(&r->result, text);
        return err;
    });
}

int16_t GetCalendarUUIDFromName(CFStringRef* name) {
    return guarded(__func__, [&]() -> int16_t {
        const std::string title = LWUTF8UpToNul(*name);
        for (const CalCalendar& cal : calcalendars()) {
            // The first calendar whose title matches, letter case ignored, is taken.
            if (strcasecmp(cal.title.c_str(), title.c_str()) == 0) {
                // The caller's reference to the title is given up and one to the uid put in its
                // place. The title was copied above, so it is not needed any more. Without a match
                // *name stays as it was.
                CFRelease(*name);
                *name = LWNewString(cal.uid);
                return 1;
            }
        }
        return 0;
    });
}

// ---- events ----

int16_t GetCalendarEvents(EventRequest* r) {
    const double now = CFAbsoluteTimeGetCurrent();
    return events(__func__, r, now - kEventWindow, now + kEventWindow);
}

int16_t GetCalendarEventsInDateRange(EventRequest* r) {
    return events(__func__, r, seconds(r->startDate), seconds(r->endDate));
}

int16_t GetCalendarEventsWithUUID(EventRequest* r) {
    std::string text;
    const int16_t err = guarded(__func__, [&] {
        CalItem e;
        // The body has no declared return type, so its returns must agree; the cast gives the
        // error constant the type that listing() returns.
        if (!caleventwithuid(LWUTF8UpToNul(r->itemUUID), seconds(r->occurrenceDate), &e))
            return int16_t(kErrNoSuchEvent);
        return listing({e}, r->fields, kEventFieldCount, r->itemDelimiter, r->lineDelimiter, &text,
                       eventfield);
    });
    handover(&r->result, text);
    return err;
}

// ---- tasks ----

int16_t GetCalendarTasks(TaskRequest* r) {
    return tasks(__func__, r, [](const CalItem&, const TaskRequest*) { return true; });
}

int16_t GetCalendarUncompletedTasks(TaskRequest* r) {
    return tasks(__func__, r, [](const CalItem& t, const TaskRequest*) { return !t.completed; });
}

int16_t GetCalendarUncompletedTasksDueBefore(TaskRequest* r) {
    return tasks(__func__, r,
                 [](const CalItem& t, const TaskRequest* q) { return dueuntil(t, seconds(q->dueDate)); });
}

int16_t GetCalendarUncompletedTasksDueBy(TaskRequest* r) {
    return tasks(__func__, r, [](const CalItem& t, const TaskRequest* q) {
        // The extra day takes in tasks due on the day itself: for a date of 15 March 00:00 the
        // bound is 16 March 00:00, and a task due on the 15th at 17:00 is kept.
        return dueuntil(t, seconds(q->dueDate) + kOneDay);
    });
}

int16_t GetCalendarUncompletedTasksDueOn(TaskRequest* r) {
    return tasks(__func__, r, [](const CalItem& t, const TaskRequest* q) {
        // dueuntil must stand first: it rules out tasks without a due date, which dayof cannot
        // handle. The comparison of days then drops the tasks due on earlier days.
        return dueuntil(t, seconds(q->dueDate) + kOneDay) && dayof(t.due) == dayof(seconds(q->dueDate));
    });
}

int16_t GetCalendarTasksCompletedSince(TaskRequest* r) {
    return tasks(__func__, r, [](const CalItem& t, const TaskRequest* q) {
        // A completed task without a completion date is listed whatever date is asked for, as
        // nothing shows that it was completed earlier.
        return t.completed && (t.completeddate == kCalNoDate || t.completeddate >= seconds(q->completedDate));
    });
}

int16_t GetCalendarTaskWithUUID(TaskRequest* r) {
    std::string text;
    const int16_t err = guarded(__func__, [&] {
        CalItem t;
        if (!caltaskwithuid(LWUTF8UpToNul(r->itemUUID), &t)) return int16_t(kErrNoSuchEvent);
        return listing({t}, r->fields, kTaskFieldCount, r->itemDelimiter, r->lineDelimiter, &text, taskfield);
    });
    handover(&r->result, text);
    return err;
}

// ---- creating and deleting ----

int16_t CreateCalendar(CalendarRequest* r) {
    r->result = nullptr;
    return guarded(__func__, [&]() -> int16_t {
        CalCalendar cal;
        cal.title = LWUTF8UpToNul(r->title);
        cal.notes = LWUTF8UpToNul(r->notes);
        // Bit 0 of the flags says that the record carries a colour; without it the red, green and
        // blue fields are not read.
        if (r->flags & 1) {
            cal.hascolor = true;
            cal.red = float(r->red) / 255.0f;
            cal.green = float(r->green) / 255.0f;
            cal.blue = float(r->blue) / 255.0f;
        }
        std::string why;
        if (!calsavecalendar(&cal, &why)) return refused(why);
        // The uid is not set here: it is read after the save, which gets the calendar by pointer.
        r->result = LWNewString(cal.uid);
        return 0;
    });
}

int16_t CreateCalEvent(EventRequest* r) {
    r->result = nullptr;
    return guarded(__func__, [&]() -> int16_t {
        CalItem e;
        e.calendaruid = LWUTF8UpToNul(r->calendarUUID);
        e.title = LWUTF8UpToNul(r->title);
        e.location = LWUTF8UpToNul(r->location);
        e.start = seconds(r->startDate);
        e.end = seconds(r->endDate);
        e.url = LWUTF8UpToNul(r->url);
        e.allday = r->isAllDay != 0;
        std::string why;
        // The event is saved before its alarm and rule, because the functions that set those find
        // it in the store by its uid.
        if (!calsaveitem(&e, kCalThisEvent, &why)) return refused(why);
        CFStringRef uid = LWNewString(e.uid);
        int16_t err = 0;
        if (r->alarm.alarm.kind) {
            // The alarm is set while the event has no rule yet, and the event's own start names
            // the occurrence. A kind of 0 means no alarm was asked for.
            CalDateRef occurrence = CFDateCreate(nullptr, e.start);
            err = SetEventAlarm(uid, occurrence, 0, &r->alarm);
            CFRelease(occurrence);
        }
        if (!err && r->recurrence.frequency) err = SetEventRecurrence(uid, &r->recurrence);
        // A failed alarm or rule takes the new event back, so the host does not get an error and
        // an event as well. It is read anew, as the steps above may have changed the stored one,
        // and removed with all its occurrences. The first error is the one answered.
        if (err) {
            CalItem made;
            if (caleventwithuid(e.uid, kCalNoDate, &made)) calremoveitem(made, kCalAllEvents, &why);
            CFRelease(uid);
            return err;
        }
        // The reference to the uid passes to the record here, which is why just the failing path
        // releases it.
        r->result = uid;
        return 0;
    });
}

int16_t CreateCalTask(TaskRequest* r) {
    r->result = nullptr;
    return guarded(__func__, [&]() -> int16_t {
        CalItem t;
        // The kind is set for a task; CreateCalEvent leaves it at its default. setitem and getitem
        // choose their properties by it.
        t.kind = kCalTask;
        t.calendaruid = LWUTF8UpToNul(r->calendarUUID);
        t.title = LWUTF8UpToNul(r->title);
        t.due = seconds(r->dueDate);
        t.completeddate = seconds(r->completedDate);
        t.completed = r->completed != 0;
        t.url = LWUTF8UpToNul(r->url);
        // Capped at 9 as in setitem. The comparison is made in int, whatever type the record's
        // field has.
        t.priority = int16_t(std::min<int>(r->priority, 9));
        std::string why;
        if (!calsaveitem(&t, kCalThisEvent, &why)) return refused(why);
        CFStringRef uid = LWNewString(t.uid);
        if (r->alarm.alarm.kind) {
            const int16_t err = SetTaskAlarm(uid, 0, &r->alarm);
            if (err) {
                // Takes the new task back when its alarm is refused, so that an error leaves no
                // task behind.
                calremoveitem(t, kCalAllEvents, &why);
                CFRelease(uid);
                return err;
            }
        }
        r->result = uid;
        return 0;
    });
}

int16_t DeleteCalendar(CFStringRef uid) {
    return guarded(__func__, [&]() -> int16_t {
        CalCalendar cal;
        if (!calcalendarwithuid(LWUTF8UpToNul(uid), &cal)) return kErrNoSuchCalendar;
        std::string why;
        return calremovecalendar(cal, &why) ? 0 : refused(why);
    });
}

int16_t DeleteCalEvent(CFStringRef uid, CalDateRef occurrence, int16_t span) {
    return guarded(__func__, [&]() -> int16_t {
        CalItem e;
        if (!caleventwithuid(LWUTF8UpToNul(uid), seconds(occurrence), &e)) return kErrNoSuchEvent;
        std::string why;
        return calremoveitem(e, span, &why) ? 0 : refused(why);
    });
}

int16_t DeleteCalTask(CFStringRef uid) {
    return guarded(__func__, [&]() -> int16_t {
        CalItem t;
        if (!caltaskwithuid(LWUTF8UpToNul(uid), &t)) return kErrNoSuchTask;
        std::string why;
        return calremoveitem(t, kCalAllEvents, &why) ? 0 : refused(why);
    });
}

// ---- properties ----

int16_t GetCalendarProperty(CFStringRef uid, int32_t atom, CFStringRef* text) {
    *text = nullptr;
    return guarded(__func__, [&]() -> int16_t {
        CalCalendar cal;
        if (!calcalendarwithuid(LWUTF8UpToNul(uid), &cal)) return kErrNoSuchCalendar;
        std::string out;
        switch (atom) {
        case atom_name:
            out = cal.title;
            break;
        case atom_uid:
            out = cal.uid;
            break;
        case atom_notes:
            out = cal.notes;
            break;
        case atom_calendartype:
            out = cal.type;
            break;
        case atom_color:
            out = colortext(cal);
            break;
        case atom_cantmodify:
            out = flag(!cal.editable);
            break;
        default:
            // A property that calendars do not have is no error: the answer is 0 and *text stays
            // null.
            return 0;
        }
        *text = LWNewString(out);
        return 0;
    });
}

// The two delimiters are accepted but have no names and are not used: a property with several
// values, such as the alarms, separates them with line feeds.
int16_t GetEventProperty(CFStringRef uid, CalDateRef occurrence, int32_t atom, CFStringRef, CFStringRef,
                         CFStringRef* text) {
    *text = nullptr;
    return guarded(__func__, [&]() -> int16_t {
        CalItem e;
        bool found = false;
        const double at = seconds(occurrence);
        if (at != kCalNoDate) {
            // An occurrence is the first of the event's that starts within the local day of the date.
            time_t u = time_t(std::floor(at + 978307200.0));
            struct tm tm;
            localtime_r(&u, &tm);
            tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
            // Lets mktime work out whether summer time holds at midnight; on a day when the clocks
            // change, the flag left from the given time could be wrong for it.
            tm.tm_isdst = -1;
            const double day = double(mktime(&tm)) - 978307200.0;
            for (const CalItem& occ : caleventsbetween(calcalendars(), day, day + kOneDay)) {
                // The test of the start leaves out an occurrence that began before this midnight.
                // The search runs over all calendars, so the uid has to be compared too.
                if (occ.uid == LWUTF8UpToNul(uid) && occ.start >= day) {
                    e = occ;
                    found = true;
                    break;
                }
            }
        } else {
            found = caleventwithuid(LWUTF8UpToNul(uid), kCalNoDate, &e);
        }
        if (!found) return kErrNoSuchEvent;
        std::string out;
        // A property events do not have leaves *text null with the answer 0, so the host tells it
        // from an empty value by the null.
        if (getitem(e, atom, &out)) *text = LWNewString(out);
        return 0;
    });
}

int16_t GetTaskProperty(CFStringRef uid, int32_t atom, CFStringRef, CFStringRef, CFStringRef* text) {
    *text = nullptr;
    return guarded(__func__, [&]() -> int16_t {
        CalItem t;
        if (!caltaskwithuid(LWUTF8UpToNul(uid), &t)) return kErrNoSuchEvent;
        std::string out;
        if (getitem(t, atom, &out)) *text = LWNewString(out);
        return 0;
    });
}

int16_t SetCalendarProperty(CFStringRef uid, int32_t atom, CFStringRef value) {
    return guarded(__func__, [&]() -> int16_t {
        CalCalendar cal;
        if (!calcalendarwithuid(LWUTF8UpToNul(uid), &cal)) return kErrNoSuchCalendar;
        const std::string text = LWUTF8UpToNul(value);
        // Each test stands alone and changes the copy in memory; the store sees the change at the
        // save below. A colour that cannot be read returns before that.
        if (atom == atom_name) cal.title = text;
        if (atom == atom_notes) cal.notes = text;
        if (atom == atom_color && !parsecolor(text, &cal)) return kErrNoExpression;
        std::string why;
        return calsavecalendar(&cal, &why) ? 0 : refused(why);
    });
}

int16_t SetEventProperty(CFStringRef uid, CalDateRef occurrence, int16_t span, int32_t atom,
                         CFStringRef value) {
    return guarded(__func__, [&]() -> int16_t {
        CalItem e;
        if (!caleventwithuid(LWUTF8UpToNul(uid), seconds(occurrence), &e)) return kErrNoSuchEvent;
        // The value goes into a copy of the event, so an error here returns with nothing saved.
        const int16_t err = setitem(&e, atom, LWUTF8UpToNul(value));
        if (err) return err;
        std::string why;
        return calsaveitem(&e, span, &why) ? 0 : refused(why);
    });
}

int16_t SetTaskProperty(CFStringRef uid, int32_t atom, CFStringRef value) {
    return guarded(__func__, [&]() -> int16_t {
        CalItem t;
        if (!caltaskwithuid(LWUTF8UpToNul(uid), &t)) return kErrNoSuchEvent;
        const int16_t err = setitem(&t, atom, LWUTF8UpToNul(value));
        if (err) return err;
        std::string why;
        // Tasks take no span from the host, so a fixed one is passed to the save function they
        // share with events.
        return calsaveitem(&t, kCalThisEvent, &why) ? 0 : refused(why);
    });
}

// ---- alarms and recurrence ----

int16_t SetEventAlarm(CFStringRef uid, CalDateRef occurrence, int16_t position, AlarmRequestWithSpan* alarm) {
    return guarded(__func__, [&]() -> int16_t {
        CalItem e;
        if (!caleventwithuid(LWUTF8UpToNul(uid), seconds(occurrence), &e)) return kErrNoSuchEvent;
        if (position < 0 || size_t(position) > e.alarms.size()) return kErrNoSuchAlarm;
        // The kind atom_none turns the call into a deletion with the request's span, so position 0
        // then removes all alarms instead of adding one. DeleteEventAlarm looks the event up again
        // itself.
        if (alarm->alarm.kind == atom_none) return DeleteEventAlarm(uid, occurrence, alarm->span, position);
        return savealarm(&e, position, alarm->alarm, alarm->span);
    });
}

int16_t SetTaskAlarm(CFStringRef uid, int16_t position, AlarmRequestWithSpan* alarm) {
    return guarded(__func__, [&]() -> int16_t {
        CalItem t;
        if (!caltaskwithuid(LWUTF8UpToNul(uid), &t)) return kErrNoSuchTask;
        if (position < 0 || size_t(position) > t.alarms.size()) return kErrNoSuchAlarm;
        return savealarm(&t, position, alarm->alarm, kCalThisEvent);
    });
}

int16_t DeleteEventAlarm(CFStringRef uid, CalDateRef occurrence, int16_t span, int16_t position) {
    return guarded(__func__, [&]() -> int16_t {
        CalItem e;
        if (!caleventwithuid(LWUTF8UpToNul(uid), seconds(occurrence), &e)) return kErrNoSuchEvent;
        return deletealarm(&e, span, position);
    });
}

int16_t DeleteTaskAlarm(CFStringRef uid, int16_t position) {
    return guarded(__func__, [&]() -> int16_t {
        CalItem t;
        if (!caltaskwithuid(LWUTF8UpToNul(uid), &t)) return kErrNoSuchTask;
        return deletealarm(&t, kCalThisEvent, position);
    });
}

int16_t SetEventRecurrence(CFStringRef uid, RecurrenceRequest* request) {
    return guarded(__func__, [&]() -> int16_t {
        CalItem e;
        // No occurrence is named: a rule belongs to the event as a whole, and it is saved below
        // for all its occurrences.
        if (!caleventwithuid(LWUTF8UpToNul(uid), kCalNoDate, &e)) return kErrNoSuchEvent;
        CalRule rule;
        bool remove = false;
        // When the record is not understood, the event keeps its rule and is saved as it was, with
        // the answer 0.
        if (rulefromrequest(*request, &rule, &remove)) {
            // The flag and the rule change together, so an event whose rule was removed keeps no
            // remains of the old one.
            e.hasrule = !remove;
            e.rule = remove ? CalRule{} : rule;
        }
        std::string why;
        return calsaveitem(&e, kCalAllEvents, &why) ? 0 : refused(why);
    });
}
