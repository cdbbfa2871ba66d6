// The vdir calendar store (see CalendarStore.h): folders and files read and written through libical.
#include "platform/calendar/CalendarStore.h"

#include "platform/calendar/LayerState.h"
#include "platform/cf/CFPreferences.h"
#include "platform/files/Files.h"
#include "platform/text/UUIDText.h"

#include <dirent.h>
#include <fcntl.h>
#include <libical/ical.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <ctime>

// Keeps calendars as folders and events and tasks as .ics files, one series or single item to a
// file, and answers queries by reading those files again on each call, since nothing read is
// cached. Queries go from the store's path to the calendar folders, then parse each file, find its
// master component, turn that into an item and, for a series, expand its rule into occurrences.
// Saving goes the other way: the existing file is parsed, the item's fields are put into its
// component, and the whole text replaces the file. Times inside the items are seconds since 2001
// and become iCalendar dates, UTC or zoned clock times only at the libical border. The variable
// here holds the store path set by the program, which goes before the preference and the
// environment.
constinit PlatCalendarState platcalendar;

namespace {

constexpr double kUnixTo2001 = 978307200.0;                 // seconds from 1970 to 2001
constexpr uint64_t kItemFileMaxBytes = uint64_t(64) << 20;  // the largest item or notes file read
constexpr const char* kProductId = "-//Tolvane//Tolvane for Linux//EN";

double fromunix(time_t t) {
    return double(t) - kUnixTo2001;
}
// Rounds down rather than towards zero, so a fraction of a second before 1970 also falls into the
// second that holds it: a Unix time of -0.5 becomes -1, where a plain cast would give 0.
time_t tounix(double at) {
    return time_t(std::floor(at + kUnixTo2001));
}

// ---- files ----

// The whole of one of the store's regular files: false for anything else put there (a FIFO is never
// waited for) and for a file larger than an item is taken.
bool readfile(const std::string& path, std::string* out) {
    return FSReadWholeFile(path, kItemFileMaxBytes, out) == noErr;
}

// Stops at a carriage return as well as a line feed, so a file with CRLF line ends leaves no stray
// character in a title or colour. A file that cannot be read gives the same empty text as an empty
// first line.
std::string firstline(const std::string& path) {
    std::string text;
    if (!readfile(path, &text)) return "";
    size_t n = text.find_first_of("\r\n");
    return n == std::string::npos ? text : text.substr(0, n);
}

// Writes the bytes to a temporary file beside `path`, flushes it to the disk and renames it over `path`.
bool writeatomically(const std::string& path, const std::string& bytes, std::string* error) {
    const size_t slash = path.rfind('/');
    // The temporary file has to be in the same folder, because rename replaces a file in one step
    // only within one file system. For "/s/a.ics" the pattern is "/s/.a.ics.XXXXXX"; the leading
    // dot makes listfolder pass over one that a crash left behind.
    std::string temp = path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    // mkstemp writes the chosen name over the six X's, so it needs a writable buffer ended with
    // NUL.
    name.push_back(0);
    int fd = mkstemp(name.data());
    if (fd < 0) {
        *error = std::string("cannot create a file in ") + path.substr(0, slash) + ": " + strerror(errno);
        return false;
    }
    // mkstemp makes the file readable by its owner alone; the mode is widened so that other
    // programs can read the calendar.
    fchmod(fd, 0644);
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        // write may take fewer bytes than asked, so the loop goes on from `done`. An interrupted
        // call is repeated; a result of 0 or another error ends the loop with ok false.
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += size_t(n);
    }
    // The bytes must be on the disk before the rename; otherwise a crash could leave the new name
    // on a file whose contents were not yet written.
    ok = ok && fsync(fd) == 0;
    // close can change errno, so the reason of a failed write or fsync is kept first. The message
    // below uses it when `ok` is false, and the current errno when it was the rename that failed.
    const int saved = errno;
    close(fd);
    if (ok && rename(name.data(), path.c_str()) == 0) return true;
    *error = std::string("cannot write ") + path + ": " + strerror(ok ? errno : saved);
    unlink(name.data());
    return false;
}

// Gives bare names, sorted so that the order does not depend on the file system. Names that begin
// with a dot are left out, and stat follows links, so a link to a folder counts as a folder. A
// folder that cannot be opened gives an empty list, the same as an empty one.
std::vector<std::string> listfolder(const std::string& folder, bool folders) {
    std::vector<std::string> names;
    DIR* d = opendir(folder.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        struct stat st;
        if (stat((folder + "/" + e->d_name).c_str(), &st) != 0) continue;
        if (folders ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) names.push_back(e->d_name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// The length is compared first: with a text shorter than the tail, s.size() - n would wrap round
// to a huge position.
bool endswith(const std::string& s, const char* tail) {
    const size_t n = strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The cast to uint8_t matters: toupper is undefined for the negative values that bytes above 127
// have where char is signed.
std::string upper(std::string s) {
    for (char& c : s) c = char(toupper(uint8_t(c)));
    return s;
}

// A UUID made from a folder's name (FNV-1a over two seeds), so that a calendar whose folder another
// program named keeps the same uid from call to call.
std::string uidfromname(const std::string& name) {
    // The second seed is the first with its 32-bit halves swapped, so the two passes over the same
    // name give different hashes. A change to the seeds or the multiplier would change the uid of
    // each calendar whose folder is not named by a UUID.
    uint64_t h[2] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull};
    for (int k = 0; k < 2; k++)
        for (uint8_t c : name) h[k] = (h[k] ^ c) * 0x100000001b3ull;
    char text[40];
    // Spreads the 128 bits over the 8-4-4-4-12 digits of a UUID: the first hash fills the first
    // three groups, the top 16 bits of the second hash the fourth and its low 48 bits the last.
    // That is 36 characters and the NUL, within the 40 here.
    snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX", unsigned(h[0] >> 32),
             unsigned(h[0] >> 16) & 0xFFFF, unsigned(h[0]) & 0xFFFF, unsigned(h[1] >> 48),
             (unsigned long long)(h[1] & 0xFFFFFFFFFFFFull));
    return text;
}

// ---- times ----

// The local zone as libical knows it, or null when the local time is UTC or the zone has no name.
icaltimezone* localzone() {
    std::string name;
    // TZ goes before the system's setting, and a leading colon, which POSIX allows there, is
    // dropped. TZ set but empty gives an empty name and so null, without a look at /etc/localtime.
    if (const char* tz = getenv("TZ")) {
        name = tz[0] == ':' ? tz + 1 : tz;
    } else {
        char link[512];
        // readlink does not end the text with NUL, so one byte is kept free for it.
        ssize_t n = readlink("/etc/localtime", link, sizeof link - 1);
        if (n > 0) {
            link[n] = 0;
            // The zone's name is what follows "zoneinfo/" in the link's target, nine characters
            // on: "/usr/share/zoneinfo/Europe/Berlin" gives "Europe/Berlin". A localtime that is a
            // plain file leaves the name empty.
            const char* z = strstr(link, "zoneinfo/");
            if (z) name = z + 9;
        }
    }
    // With null the callers write UTC times and addzone adds nothing, so a time without a usable
    // zone name still names the right instant.
    if (name.empty() || name == "UTC" || name == "Etc/UTC" || name[0] == '/') return nullptr;
    return icaltimezone_get_builtin_timezone(name.c_str());
}

// The zone libical keeps for the file's zone when it knows one of that name: its rules are worked out once
// for the process, where a zone read from each file's definition would be worked out again for each file.
const icaltimezone* knownzone(const icaltimezone* zone) {
    icaltimezone* z = const_cast<icaltimezone*>(zone);
    if (z == icaltimezone_get_utc_timezone()) return z;
    const char* tzid = icaltimezone_get_tzid(z);
    if (!tzid) return z;
    // Looks first for a location name such as "Europe/Berlin", then for the longer ids libical
    // gives its own zones. When neither is known the file's own zone is returned, which lives only
    // as long as the parsed file.
    icaltimezone* known = icaltimezone_get_builtin_timezone(tzid);
    if (!known) known = icaltimezone_get_builtin_timezone_from_tzid(tzid);
    return known ? known : z;
}

// A time of the file as seconds since 2001: dates and floating times are local, and a time of a zone is
// read through `zone`, the one libical keeps for it.
double abstimein(icaltimetype t, const icaltimezone* zone) {
    // A missing time becomes kCalNoDate, the mark the items use for a field not given, so callers
    // can pass on what libical returns without a test of their own.
    if (icaltime_is_null_time(t)) return kCalNoDate;
    if (t.is_date || !t.zone) {
        // mktime counts years from 1900 and months from 0. A date keeps the zeroed clock fields
        // and so means local midnight: where local time is UTC, the date 2 January 2001 gives Unix
        // time 978393600 and so 86400.
        struct tm tm {};
        tm.tm_year = t.year - 1900;
        tm.tm_mon = t.month - 1;
        tm.tm_mday = t.day;
        if (!t.is_date) {
            tm.tm_hour = t.hour;
            tm.tm_min = t.minute;
            tm.tm_sec = t.second;
        }
        // -1 makes mktime find out for itself whether daylight-saving time holds on that day; the
        // 0 left by the zeroed struct would shift summer times by an hour.
        tm.tm_isdst = -1;
        return fromunix(mktime(&tm));
    }
    return fromunix(icaltime_as_timet_with_zone(t, zone));
}

double abstime(icaltimetype t) {
    return abstimein(t, t.zone ? knownzone(t.zone) : nullptr);
}

// Takes the day from the local calendar, the counterpart of abstimein, which reads a date as local
// midnight. A day taken in UTC would be off by one for part of the world. The null date already
// carries the mark that makes it a date without a clock time.
icaltimetype icaldate(double at) {
    time_t u = tounix(at);
    struct tm tm;
    localtime_r(&u, &tm);
    icaltimetype t = icaltime_null_date();
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    return t;
}

// A null zone means UTC. Callers pass it on purpose where iCalendar wants UTC whatever the local
// zone is, as for time stamps, completion times, absolute alarm triggers and the end of a rule.
icaltimetype icaltimein(double at, icaltimezone* zone) {
    if (!zone) zone = icaltimezone_get_utc_timezone();
    icaltimetype t = icaltime_from_timet_with_zone(tounix(at), 0, zone);
    t.zone = zone;  // the clock time is the zone's; the call leaves the zone UTC
    return t;
}

// The zone's name as files carry it: its location ("Europe/Berlin"), as other calendar programs write.
const char* zonename(const icaltimezone* zone) {
    icaltimezone* z = const_cast<icaltimezone*>(zone);
    const char* location = icaltimezone_get_location(z);
    return location && *location ? location : icaltimezone_get_tzid(z);
}

// ---- rules ----

const icalrecurrencetype_frequency kFrequencies[] = {ICAL_NO_RECURRENCE, ICAL_DAILY_RECURRENCE,
                                                     ICAL_WEEKLY_RECURRENCE, ICAL_MONTHLY_RECURRENCE,
                                                     ICAL_YEARLY_RECURRENCE};

// Builds libical's rule from the store's. `days` has two meanings: weekdays 1 (Sunday) to 7 for a
// weekly rule or when a week of the month is given, else days 1 to 31 of a monthly rule. Values
// out of range are passed over, and a frequency outside the table becomes none.
icalrecurrencetype torecur(const CalRule& rule, bool allday) {
    icalrecurrencetype r;
    // Fills the by-lists with libical's end mark. The loops below stop one short of each list's
    // size, so an end mark remains after the last value.
    icalrecurrencetype_clear(&r);
    r.freq = kFrequencies[rule.frequency >= 0 && rule.frequency <= kCalYearly ? rule.frequency : 0];
    r.interval = short(rule.interval > 0 ? rule.interval : 1);
    // iCalendar does not allow a count and an end date in one rule, so the count wins. The end is
    // a plain date for an all-day series and a UTC time for others.
    if (rule.count > 0) {
        r.count = rule.count;
    } else if (rule.until != kCalNoDate) {
        r.until = allday ? icaldate(rule.until) : icaltimein(rule.until, nullptr);
    }
    size_t d = 0;
    const bool weekdays = rule.frequency == kCalWeekly || rule.weekofmonth != 0;
    if (weekdays) {
        for (int16_t day : rule.days) {
            if (day < 1 || day > 7 || d >= ICAL_BY_DAY_SIZE - 1) continue;
            // libical packs the week and the weekday into one number, week * 8 + day. The second
            // Tuesday is 2 * 8 + 3 = 19 and the last Friday is -(8 + 6) = -14. A negative week of
            // the month, whatever its size, is written as the last one.
            r.by_day[d++] = short(rule.weekofmonth == 0  ? day
                                  : rule.weekofmonth > 0 ? rule.weekofmonth * 8 + day
                                                         : -(8 + day));
            if (rule.weekofmonth != 0) break;  // one weekday with a week of the month
        }
    } else if (rule.frequency == kCalMonthly) {
        for (int16_t day : rule.days)
            if (day >= 1 && day <= 31 && d < ICAL_BY_MONTHDAY_SIZE - 1) r.by_month_day[d++] = day;
    }
    size_t m = 0;
    if (rule.frequency == kCalYearly)
        for (int16_t month : rule.months)
            if (month >= 1 && month <= 12 && m < ICAL_BY_MONTH_SIZE - 1) r.by_month[m++] = month;
    return r;
}

// The reverse of torecur. False means there is no usable rule, and *rule is then left in its
// default state. The rule holds less than iCalendar can say: only the first week position found is
// kept, a negative position becomes -1 and negative days of the month are dropped.
bool fromrecur(const icalrecurrencetype& r, CalRule* rule) {
    *rule = CalRule{};
    // The frequency is the table's index of the rule's; none (index 0) is no rule.
    const auto* f = std::find(std::begin(kFrequencies), std::end(kFrequencies), r.freq);
    if (f == std::begin(kFrequencies) || f == std::end(kFrequencies)) return false;
    rule->frequency = int16_t(f - std::begin(kFrequencies));
    rule->interval = r.interval > 0 ? r.interval : 1;
    rule->count = r.count;
    if (rule->count == 0 && !icaltime_is_null_time(r.until)) rule->until = abstime(r.until);
    for (int i = 0; i < ICAL_BY_DAY_SIZE && r.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; i++) {
        const int day = icalrecurrencetype_day_day_of_week(r.by_day[i]);
        const int pos = icalrecurrencetype_day_position(r.by_day[i]);
        if (pos != 0 && rule->weekofmonth == 0) rule->weekofmonth = int16_t(pos < 0 ? -1 : pos);
        if (day >= 1 && day <= 7 && std::find(rule->days.begin(), rule->days.end(), day) == rule->days.end())
            rule->days.push_back(int16_t(day));
    }
    // Done before the month days are appended, so only the weekdays are sorted. Days 2 and 1
    // (Monday, Sunday) come out as 1, 2.
    std::sort(rule->days.begin(), rule->days.end());  // the files may list them from Monday
    for (int i = 0; i < ICAL_BY_MONTHDAY_SIZE && r.by_month_day[i] != ICAL_RECURRENCE_ARRAY_MAX; i++)
        if (r.by_month_day[i] > 0) rule->days.push_back(r.by_month_day[i]);
    for (int i = 0; i < ICAL_BY_MONTH_SIZE && r.by_month[i] != ICAL_RECURRENCE_ARRAY_MAX; i++)
        rule->months.push_back(r.by_month[i]);
    return true;
}

// The starts of the occurrences of a rule at `dtstart` (in its own zone) that begin before `end`.
std::vector<double> expand(const icalrecurrencetype& r, icaltimetype dtstart, double end, size_t limit) {
    std::vector<double> starts;
    icalrecur_iterator* it = icalrecur_iterator_new(r, dtstart);
    if (!it) return starts;
    // Every occurrence is a clock time of the start's zone: its zone is looked up once, not at each.
    const icaltimezone* zone = dtstart.zone ? knownzone(dtstart.zone) : nullptr;
    for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t) && starts.size() < limit;
         t = icalrecur_iterator_next(it)) {
        const double at = t.zone == dtstart.zone ? abstimein(t, zone) : abstime(t);
        // Occurrences come in rising order, so the first one at or past the end finishes the work.
        if (at >= end) break;
        starts.push_back(at);
    }
    icalrecur_iterator_free(it);
    return starts;
}

// ---- components and items ----

struct ParsedFile {
    icalcomponent* root = nullptr;  // VCALENDAR
    ~ParsedFile() {
        if (root) icalcomponent_free(root);
    }
};

// Sets file->root only on success, so after a failure the holder stays empty. A text whose top
// component is something other than one VCALENDAR is refused and its tree freed here.
bool parsefile(const std::string& path, ParsedFile* file) {
    std::string text;
    if (!readfile(path, &text)) return false;
    icalcomponent* c = icalparser_parse_string(text.c_str());
    if (!c) return false;
    if (icalcomponent_isa(c) != ICAL_VCALENDAR_COMPONENT) {
        icalcomponent_free(c);
        return false;
    }
    file->root = c;
    return true;
}

bool hasrecurrenceid(icalcomponent* c) {
    return icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY) != nullptr;
}

// The series (or the one item) of the file: the first event or task without a recurrence id.
icalcomponent* mastercomponent(icalcomponent* root, icalcomponent_kind kind) {
    for (icalcomponent* c = icalcomponent_get_first_component(root, kind); c;
         c = icalcomponent_get_next_component(root, kind))
        if (!hasrecurrenceid(c)) return c;
    return nullptr;
}

// The property's value: a text as it reads (not escaped), any other value in its iCalendar form.
const char* textof(icalcomponent* c, icalproperty_kind kind) {
    icalproperty* p = icalcomponent_get_first_property(c, kind);
    icalvalue* v = p ? icalproperty_get_value(p) : nullptr;
    if (!v) return "";
    const char* s = icalvalue_isa(v) == ICAL_TEXT_VALUE ? icalvalue_get_text(v) : icalvalue_as_ical_string(v);
    return s ? s : "";
}

// An item from s to e takes place in the window from..to when they overlap; an instant window, or an
// event of no length, counts what starts at its start.
bool takesplace(double s, double e, double from, double to) {
    // The window is half open. Against 100 to 200, an item from 50 to 100 is out, one from 50 to
    // 101 is in, and one of no length at 100 is in through s == from. With an instant window at
    // 100, an item from 50 to 150 is in, since it is under way then.
    return (s < to || s == from) && (e > from || s == from);
}

void readalarms(icalcomponent* c, CalItem* item) {
    for (icalcomponent* a = icalcomponent_get_first_component(c, ICAL_VALARM_COMPONENT); a;
         a = icalcomponent_get_next_component(c, ICAL_VALARM_COMPONENT)) {
        CalAlarm alarm;
        // The action is settled first because the attachment further down is stored by it: as the
        // sound of a sound alarm, as the address to open for the other kinds.
        icalproperty* action = icalcomponent_get_first_property(a, ICAL_ACTION_PROPERTY);
        switch (action ? icalproperty_get_action(action) : ICAL_ACTION_NONE) {
        case ICAL_ACTION_DISPLAY:
            alarm.action = kCalAlarmDisplay;
            break;
        case ICAL_ACTION_EMAIL:
            alarm.action = kCalAlarmEmail;
            break;
        case ICAL_ACTION_AUDIO:
            alarm.action = kCalAlarmSound;
            break;
        case ICAL_ACTION_PROCEDURE:
            alarm.action = kCalAlarmProcedure;
            break;
        default:
            alarm.action = kCalAlarmOther;
            break;
        }
        if (icalproperty* at = icalcomponent_get_first_property(a, ICAL_ATTENDEE_PROPERTY)) {
            std::string mail = icalproperty_get_attendee(at);
            if (strncasecmp(mail.c_str(), "mailto:", 7) == 0) mail = mail.substr(7);
            alarm.email = mail;
        }
        if (icalproperty* att = icalcomponent_get_first_property(a, ICAL_ATTACH_PROPERTY)) {
            icalattach* attach = icalproperty_get_attach(att);
            // Only attachments given by URL are taken; data embedded in the file leaves the field
            // empty.
            const char* url = attach && icalattach_get_is_url(attach) ? icalattach_get_url(attach) : nullptr;
            if (url) (alarm.action == kCalAlarmSound ? alarm.sound : alarm.url) = url;
        }
        if (icalproperty* trig = icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY)) {
            // A trigger holds either a time or a duration. The duration becomes seconds from the
            // item's time, negative before it: "-PT15M" gives -900.
            icaltriggertype t = icalproperty_get_trigger(trig);
            if (!icaltime_is_null_time(t.time))
                alarm.absolute = abstime(t.time);
            else
                alarm.relative = icaldurationtype_as_int(t.duration);
        }
        item->alarms.push_back(alarm);
    }
}

// Reads the fields of one event or task component; false when it lacks what every item has.
bool readitem(icalcomponent* c, CalItem* item) {
    const char* uid = icalcomponent_get_uid(c);
    if (!uid || !*uid) return false;
    item->uid = uid;
    item->title = textof(c, ICAL_SUMMARY_PROPERTY);
    item->notes = textof(c, ICAL_DESCRIPTION_PROPERTY);
    item->location = textof(c, ICAL_LOCATION_PROPERTY);
    item->url = textof(c, ICAL_URL_PROPERTY);
    if (icalcomponent_get_first_property(c, ICAL_DTSTAMP_PROPERTY))
        item->stamp = abstime(icalcomponent_get_dtstamp(c));
    if (item->kind == kCalEvent) {
        icaltimetype start = icalcomponent_get_dtstart(c);
        if (icaltime_is_null_time(start)) return false;
        item->allday = start.is_date;
        item->start = abstime(start);
        icaltimetype end = icalcomponent_get_dtend(c);
        // libical works the end out from DURATION when there is no DTEND. With neither, an all-day
        // event lasts one day (86400 seconds) and a timed one has no length.
        item->end = icaltime_is_null_time(end) ? item->start + (item->allday ? 86400 : 0) : abstime(end);
        // An end before the start is raised to the start, so that the length occurrencesof works
        // out from the two is not negative.
        if (item->end < item->start) item->end = item->start;
        // For the series itself the occurrence is its own start; detachedof overwrites it for a
        // changed occurrence with the start that was planned.
        item->occurrence = item->start;
        if (icalproperty* rr = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY))
            item->hasrule = fromrecur(icalproperty_get_rrule(rr), &item->rule);
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_ATTENDEE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_ATTENDEE_PROPERTY)) {
            icalparameter* cn = icalproperty_get_first_parameter(p, ICAL_CN_PARAMETER);
            // An attendee is shown by the common name when the file gives one, else by the address
            // without its "mailto:".
            std::string name = cn ? icalparameter_get_cn(cn) : icalproperty_get_attendee(p);
            if (!cn && strncasecmp(name.c_str(), "mailto:", 7) == 0) name = name.substr(7);
            item->attendees.push_back(name);
        }
    } else {
        if (icalcomponent_get_first_property(c, ICAL_DUE_PROPERTY))
            item->due = abstime(icalcomponent_get_due(c));
        if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_COMPLETED_PROPERTY))
            item->completeddate = abstime(icalproperty_get_completed(p));
        // Programs mark a finished task in either way, so a completed status or a completion date
        // is enough.
        item->completed =
            icalcomponent_get_status(c) == ICAL_STATUS_COMPLETED || item->completeddate != kCalNoDate;
        if (icalproperty* p = icalcomponent_get_first_property(c, ICAL_PRIORITY_PROPERTY))
            item->priority = int16_t(std::clamp(icalproperty_get_priority(p), 0, 9));
    }
    readalarms(c, item);
    return true;
}

void removeall(icalcomponent* c, icalproperty_kind kind) {
    // Asks for the first property again on each turn, since removal disturbs a running iteration.
    // Removing only detaches the property, so it has to be freed as well.
    while (icalproperty* p = icalcomponent_get_first_property(c, kind)) {
        icalcomponent_remove_property(c, p);
        icalproperty_free(p);
    }
}

// Replaces the property whole, and an empty text leaves it out of the file instead of writing an
// empty one.
void settext(icalcomponent* c, icalproperty_kind kind, const std::string& text) {
    removeall(c, kind);
    if (text.empty()) return;
    icalproperty* p = icalproperty_new(kind);
    icalproperty_set_value(p, icalvalue_new_text(text.c_str()));
    // Replaces the text value just set, which is freed with that. URL is of type URI, and a text
    // value would be written with its commas and semicolons escaped.
    if (kind == ICAL_URL_PROPERTY) icalproperty_set_value(p, icalvalue_new_uri(text.c_str()));
    icalcomponent_add_property(c, p);
}

icalproperty* timeproperty(icalproperty_kind kind, icaltimetype t) {
    icalproperty* p = icalproperty_new(kind);
    icalproperty_set_value(p, t.is_date ? icalvalue_new_date(t) : icalvalue_new_datetime(t));
    // A UTC time is written with a trailing Z and must not carry a TZID; a date from icaldate has
    // no zone and gets none either. Other times are written as clock times and need the zone's
    // name.
    if (t.zone && t.zone != icaltimezone_get_utc_timezone())
        icalproperty_add_parameter(p, icalparameter_new_tzid(zonename(t.zone)));
    return p;
}

// The old property goes in either case, so kCalNoDate is the way to clear a time from the file.
void settime(icalcomponent* c, icalproperty_kind kind, double at, bool date, icaltimezone* zone) {
    removeall(c, kind);
    if (at == kCalNoDate) return;
    icalcomponent_add_property(c, timeproperty(kind, date ? icaldate(at) : icaltimein(at, zone)));
}

void writealarms(icalcomponent* c, const CalItem& item, icaltimezone* zone) {
    // The alarms are rebuilt from the item, not merged: what an old alarm held beyond the fields
    // of CalAlarm is not kept.
    while (icalcomponent* a = icalcomponent_get_first_component(c, ICAL_VALARM_COMPONENT)) {
        icalcomponent_remove_component(c, a);
        icalcomponent_free(a);
    }
    // Indexed by the alarm's action code, so the order must follow the kCalAlarm constants.
    static const icalproperty_action kActions[] = {ICAL_ACTION_DISPLAY, ICAL_ACTION_DISPLAY,
                                                   ICAL_ACTION_EMAIL, ICAL_ACTION_AUDIO,
                                                   ICAL_ACTION_PROCEDURE};
    for (const CalAlarm& alarm : item.alarms) {
        icalcomponent* a = icalcomponent_new_valarm();
        icalcomponent_add_property(a, icalproperty_new_action(kActions[alarm.action]));
        icaltriggertype t{};
        t.time = icaltime_null_time();
        t.duration = icaldurationtype_null_duration();
        if (alarm.absolute != kCalNoDate) {
            t.time = icaltimein(alarm.absolute, nullptr);
            icalproperty* p = icalproperty_new_trigger(t);
            // A trigger is taken as a duration unless its VALUE parameter says otherwise, so an
            // absolute time has to be marked as a date-time.
            icalproperty_add_parameter(p, icalparameter_new_value(ICAL_VALUE_DATETIME));
            icalcomponent_add_property(a, p);
        } else {
            t.duration = icaldurationtype_from_int(int(alarm.relative));
            icalcomponent_add_property(a, icalproperty_new_trigger(t));
        }
        // iCalendar requires a description in display and e-mail alarms, so an item without a
        // title still needs some text here.
        const std::string title = item.title.empty() ? "Reminder" : item.title;
        if (alarm.action != kCalAlarmSound)
            icalcomponent_add_property(a, icalproperty_new_description(title.c_str()));
        if (alarm.action == kCalAlarmEmail) {
            icalcomponent_add_property(a, icalproperty_new_summary(title.c_str()));
            icalcomponent_add_property(a, icalproperty_new_attendee(("mailto:" + alarm.email).c_str()));
        }
        const std::string& url = alarm.action == kCalAlarmSound ? alarm.sound : alarm.url;
        if (!url.empty()) {
            icalattach* attach = icalattach_new_from_url(url.c_str());
            icalcomponent_add_property(a, icalproperty_new_attach(attach));
            // The property holds its own reference to the attachment; this gives back the one from
            // the creation.
            icalattach_unref(attach);
        }
        icalcomponent_add_component(c, a);
        (void)zone;
    }
}

// Writes the item's fields into its component, keeping the properties the store does not model.
void applyitem(icalcomponent* c, const CalItem& item, icaltimezone* zone) {
    removeall(c, ICAL_UID_PROPERTY);
    icalcomponent_add_property(c, icalproperty_new_uid(item.uid.c_str()));
    settime(c, ICAL_DTSTAMP_PROPERTY, fromunix(time(nullptr)), false, nullptr);
    settext(c, ICAL_SUMMARY_PROPERTY, item.title);
    settext(c, ICAL_DESCRIPTION_PROPERTY, item.notes);
    settext(c, ICAL_URL_PROPERTY, item.url);
    if (item.kind == kCalEvent) {
        settext(c, ICAL_LOCATION_PROPERTY, item.location);
        // DURATION and DTEND may not stand together. The length is written as DTEND, so a DURATION
        // from another program has to go.
        removeall(c, ICAL_DURATION_PROPERTY);
        settime(c, ICAL_DTSTART_PROPERTY, item.start, item.allday, zone);
        double end = item.end;
        // The end of an all-day event is the day after its last one. An event whose end equals its
        // start would cover no day, so it is given one: start 0 and end 0 are written as 0 and
        // 86400.
        if (item.allday && end <= item.start) end = item.start + 86400;
        settime(c, ICAL_DTEND_PROPERTY, end, item.allday, zone);
        // The old rule goes even when the item has none, which is how a series becomes a single
        // event.
        removeall(c, ICAL_RRULE_PROPERTY);
        if (item.hasrule && item.rule.frequency != kCalNoRule)
            icalcomponent_add_property(c, icalproperty_new_rrule(torecur(item.rule, item.allday)));
    } else {
        settime(c, ICAL_DUE_PROPERTY, item.due, false, zone);
        // A completed task without a date gets the present time. A task that is open passes
        // kCalNoDate, which takes away an earlier completion date; left there, readitem would
        // report the task as completed again.
        settime(c, ICAL_COMPLETED_PROPERTY,
                item.completed
                    ? (item.completeddate != kCalNoDate ? item.completeddate : fromunix(time(nullptr)))
                    : kCalNoDate,
                false, nullptr);
        removeall(c, ICAL_STATUS_PROPERTY);
        icalcomponent_add_property(
            c, icalproperty_new_status(item.completed ? ICAL_STATUS_COMPLETED : ICAL_STATUS_NEEDSACTION));
        removeall(c, ICAL_PRIORITY_PROPERTY);
        // 0 means no priority in iCalendar, so the property is left out.
        if (item.priority > 0) icalcomponent_add_property(c, icalproperty_new_priority(item.priority));
    }
    writealarms(c, item, zone);
}

// Adds the definition of the zone to the calendar once, under its location's name and with only the rules
// in force now (the last standard and the last daylight-saving part), not the zone's whole history.
void addzone(icalcomponent* root, icaltimezone* zone) {
    if (!zone) return;
    // A copy: libical's own answer lives in its buffer of recent texts, which later calls reuse.
    const std::string name = zonename(zone);
    const char* tzid = name.c_str();
    for (icalcomponent* z = icalcomponent_get_first_component(root, ICAL_VTIMEZONE_COMPONENT); z;
         z = icalcomponent_get_next_component(root, ICAL_VTIMEZONE_COMPONENT)) {
        icalproperty* p = icalcomponent_get_first_property(z, ICAL_TZID_PROPERTY);
        // A definition already there under this name is kept as it is, so repeated saves do not
        // add a second one.
        if (p && strcmp(icalproperty_get_tzid(p), tzid) == 0) return;
    }
    icalcomponent* def = icaltimezone_get_component(zone);
    if (!def) return;
    icalcomponent* out = icalcomponent_new_vtimezone();
    icalcomponent_add_property(out, icalproperty_new_tzid(tzid));
    // libical holds a zone's standard and daylight-saving parts as components of these two kinds;
    // for each kind the part with the latest start is the one used.
    for (icalcomponent_kind kind : {ICAL_XSTANDARD_COMPONENT, ICAL_XDAYLIGHT_COMPONENT}) {
        icalcomponent* last = nullptr;
        for (icalcomponent* part = icalcomponent_get_first_component(def, kind); part;
             part = icalcomponent_get_next_component(def, kind))
            if (!last ||
                icaltime_compare(icalcomponent_get_dtstart(part), icalcomponent_get_dtstart(last)) > 0)
                last = part;
        if (!last) continue;
        // The part's rule is dated from 1970, so that it holds for every time the files carry.
        icalcomponent* part = icalcomponent_new_clone(last);
        icaltimetype from = icalcomponent_get_dtstart(part);
        const bool ruled = icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY) != nullptr;
        // Only the year changes when the part has a repeating rule, since the month and day are
        // where the yearly change falls. Without a rule the part is meant to hold throughout, so
        // it starts on 1 January 1970.
        from.year = 1970;
        if (!ruled) from.month = from.day = 1;
        // The start of a zone's part is a bare clock time. A zone left on it would make the
        // definition refer to a zone.
        from.zone = nullptr;
        // The single dates list changes of past years, which no longer fit a part dated from 1970.
        removeall(part, ICAL_RDATE_PROPERTY);
        removeall(part, ICAL_DTSTART_PROPERTY);
        icalcomponent_add_property(part, icalproperty_new_dtstart(from));
        icalcomponent_add_component(out, part);
    }
    icalcomponent_add_component(root, out);
}

bool writecalendarfile(const std::string& path, icalcomponent* root, std::string* error) {
    // The text is made in full before the file is touched, so a failure here leaves the old file
    // as it was. The "_r" form hands over a buffer that has to be freed through libical.
    char* text = icalcomponent_as_ical_string_r(root);
    if (!text) {
        *error = "cannot write " + path + ": the item cannot be written as iCalendar";
        return false;
    }
    std::string bytes(text);
    icalmemory_free_buffer(text);
    return writeatomically(path, bytes, error);
}

icalcomponent* newcalendarroot() {
    icalcomponent* root = icalcomponent_new_vcalendar();
    icalcomponent_add_property(root, icalproperty_new_version("2.0"));
    icalcomponent_add_property(root, icalproperty_new_prodid(kProductId));
    return root;
}

icalcomponent_kind componentkind(CalItemKind kind) {
    return kind == kCalEvent ? ICAL_VEVENT_COMPONENT : ICAL_VTODO_COMPONENT;
}

// Calls `each` with every item of the calendars' files of that kind, its component and the file's root.
template <class F> void eachitem(const std::vector<CalCalendar>& calendars, CalItemKind kind, F each) {
    for (const CalCalendar& cal : calendars) {
        for (const std::string& name : listfolder(cal.folder, false)) {
            if (!endswith(name, ".ics")) continue;
            ParsedFile file;
            const std::string path = cal.folder + "/" + name;
            if (!parsefile(path, &file)) continue;
            icalcomponent* master = mastercomponent(file.root, componentkind(kind));
            if (!master) continue;
            CalItem item;
            item.kind = kind;
            item.calendaruid = cal.uid;
            item.path = path;
            if (!readitem(master, &item)) continue;
            if (!each(item, master, file.root)) return;
        }
    }
}

// The changed occurrences of the file's series, keyed by their recurrence ids.
std::vector<CalItem> detachedof(icalcomponent* root, const CalItem& series) {
    std::vector<CalItem> out;
    for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        if (!hasrecurrenceid(c)) continue;
        CalItem d;
        d.kind = kCalEvent;
        d.calendaruid = series.calendaruid;
        d.path = series.path;
        if (!readitem(c, &d) || d.uid != series.uid) continue;
        // The recurrence id is the start the series had planned, while d.start is the start it has
        // now. A daily 9:00 event moved to 11:00 on one day has its occurrence at 9:00 and its
        // start at 11:00.
        d.occurrence = abstime(icalcomponent_get_recurrenceid(c));
        d.detached = true;
        // The series' rule is copied so that a changed occurrence still shows that it belongs to a
        // recurring event.
        d.hasrule = series.hasrule;
        d.rule = series.rule;
        out.push_back(d);
    }
    return out;
}

std::vector<double> exdatesof(icalcomponent* c) {
    std::vector<double> out;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_EXDATE_PROPERTY))
        out.push_back(abstime(icalproperty_get_exdate(p)));
    return out;
}

// Times are compared within half a second because they are doubles and may carry fractions, while
// the files hold whole seconds.
bool contains(const std::vector<double>& list, double at) {
    for (double x : list)
        if (std::fabs(x - at) < 0.5) return true;
    return false;
}

// Every occurrence of the series that starts before `end` (and, when `from` is given, ends after it),
// with its changed occurrences in place of the planned ones.
std::vector<CalItem> occurrencesof(const CalItem& series, icalcomponent* master, icalcomponent* root,
                                   double from, double end) {
    std::vector<CalItem> out;
    const std::vector<CalItem> detached = detachedof(root, series);
    std::vector<double> skip = exdatesof(master);
    // The planned start of each changed occurrence is skipped as well; otherwise the day would
    // show both the planned and the changed event.
    for (const CalItem& d : detached) skip.push_back(d.occurrence);
    const double length = series.end - series.start;
    std::vector<double> starts;
    if (series.hasrule) {
        icalproperty* rr = icalcomponent_get_first_property(master, ICAL_RRULE_PROPERTY);
        // expand leaves out starts at its end, so an instant window is widened by a second: for
        // 1000 to 1000 it runs to 1001 and finds a start at exactly 1000. takesplace then tests
        // against the window as given. The limit of 100000 counts from the start of the series,
        // not from the window.
        starts = expand(icalproperty_get_rrule(rr), icalcomponent_get_dtstart(master),
                        from == end ? end + 1 : end, 100000);
    } else {
        starts.push_back(series.start);
    }
    for (double s : starts) {
        if (contains(skip, s)) continue;
        if (!takesplace(s, s + length, from, end)) continue;
        CalItem occ = series;
        occ.start = s;
        occ.end = s + length;
        occ.occurrence = s;
        out.push_back(occ);
    }
    // A changed occurrence is tested by its present times, so one moved into the window appears
    // even when its planned start lies outside.
    for (const CalItem& d : detached)
        if (takesplace(d.start, d.end, from, end)) out.push_back(d);
    return out;
}

// The uid settles equal starts, so events at the same time keep one order from call to call.
bool itemorder(const CalItem& a, const CalItem& b) {
    if (a.start != b.start) return a.start < b.start;
    return a.uid < b.uid;
}

bool findfile(const std::string& uid, CalItemKind kind, std::string* path, CalCalendar* calendar) {
    for (const CalCalendar& cal : calcalendars()) {
        // The file named by the uid first, then any file that holds it.
        const std::string named = cal.folder + "/" + uid + ".ics";
        std::vector<std::string> candidates;
        // A uid comes from a file or a caller and may hold a slash, which would lead out of the
        // calendar's folder, so such a uid is not tried as a file name.
        if (uid.find('/') == std::string::npos && access(named.c_str(), R_OK) == 0)
            candidates.push_back(named);
        for (const std::string& name : listfolder(cal.folder, false))
            if (endswith(name, ".ics") && cal.folder + "/" + name != named)
                candidates.push_back(cal.folder + "/" + name);
        // The file's name is only a hint that saves parsing the others: the uid inside must match,
        // and the search goes on when it does not. With the same uid in two calendars the first in
        // folder order is found.
        for (const std::string& candidate : candidates) {
            ParsedFile file;
            if (!parsefile(candidate, &file)) continue;
            icalcomponent* master = mastercomponent(file.root, componentkind(kind));
            CalItem item;
            item.kind = kind;
            if (master && readitem(master, &item) && item.uid == uid) {
                *path = candidate;
                *calendar = cal;
                return true;
            }
        }
    }
    return false;
}

bool removefile(const std::string& path, std::string* error) {
    if (unlink(path.c_str()) == 0) return true;
    *error = "cannot remove " + path + ": " + strerror(errno);
    return false;
}

// The vdir the setting names: the text of the preference "CalendarStore" of the domain "Tolvane" when it
// is an absolute path (the domain's file is read again on each call, so a change is seen at once).
std::string settingstore() {
    CFStringRef domain = CFSTR("Tolvane");
    CFPreferencesAppSynchronize(domain);
    CFPropertyListRef value = CFPreferencesCopyAppValue(CFSTR("CalendarStore"), domain);
    std::string out;
    char path[1024];
    // A value that is not a string, does not fit the buffer or is not an absolute path counts as
    // no setting, and calendarstore goes on to the default folder.
    if (value && CFGetTypeID(value) == CFStringGetTypeID() &&
        CFStringGetCString(static_cast<CFStringRef>(value), path, sizeof path, kCFStringEncodingUTF8) &&
        path[0] == '/')
        out = path;
    // The Copy function hands over a reference, which has to be released whichever way the test
    // went.
    if (value) CFRelease(value);
    return out;
}

}  // namespace

void setcalendarstore(const char* posixPath) {
    snprintf(platcalendar.root, sizeof platcalendar.root, "%s", posixPath ? posixPath : "");
}

// The first that is set wins: the path given to setcalendarstore, the preference, then
// "tolvane/calendars" under XDG_DATA_HOME or, without that, under .local/share in the home folder.
// Trailing slashes are cut because callers add "/" and a name themselves.
std::string calendarstore() {
    std::string root = platcalendar.root;
    if (root.empty()) root = settingstore();
    if (root.empty()) {
        const char* data = getenv("XDG_DATA_HOME");
        // A relative XDG_DATA_HOME is ignored, as the XDG rules ask; it would make the store
        // depend on the current folder.
        if (data && data[0] == '/') {
            root = data;
        } else {
            const char* home = getenv("HOME");
            root = std::string(home ? home : "") + "/.local/share";
        }
        root += "/tolvane/calendars";
    }
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

std::string calnewuid() {
    uint8_t b[16];
    if (getrandom(b, sizeof b, 0) != ssize_t(sizeof b))
        for (uint8_t& x : b) x = uint8_t(random());
    // Sets the marks of a random (version 4) UUID: the high half of byte 6 becomes 4 and the top
    // two bits of byte 8 become 10. With both bytes 0xFF they end as 0x4F and 0xBF.
    b[6] = uint8_t((b[6] & 0x0F) | 0x40);
    b[8] = uint8_t((b[8] & 0x3F) | 0x80);
    return UUIDText(b);
}

std::vector<CalCalendar> calcalendars() {
    std::vector<CalCalendar> out;
    const std::string root = calendarstore();
    for (const std::string& name : listfolder(root, true)) {
        CalCalendar cal;
        cal.folder = root + "/" + name;
        // A folder named by a UUID uses it in capitals as its uid, so the case of the name on the
        // disk does not matter. Another name is hashed, so renaming such a folder changes the
        // calendar's uid.
        cal.uid = IsUUIDText(name) ? upper(name) : uidfromname(name);
        // Without a "displayname" file the folder's name is the title.
        if (access((cal.folder + "/displayname").c_str(), F_OK) == 0)
            cal.title = firstline(cal.folder + "/displayname");
        else
            cal.title = name;
        std::string notes;
        if (readfile(cal.folder + "/notes", &notes)) cal.notes = notes;
        cal.type = "Local";
        const std::string color = firstline(cal.folder + "/color");
        unsigned r, g, b;
        // Needs "#" and six hex digits. What follows them, such as an alpha value, is ignored:
        // "#FF8000FF" reads as 255, 128, 0. An unreadable colour leaves hascolor at its default.
        if (color.size() >= 7 && color[0] == '#' && sscanf(color.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3) {
            cal.hascolor = true;
            cal.red = float(r) / 255.0f;
            cal.green = float(g) / 255.0f;
            cal.blue = float(b) / 255.0f;
        }
        // The folder's permission is what counts, because saving makes a temporary file there and
        // renames it over the old one.
        cal.editable = access(cal.folder.c_str(), W_OK) == 0;
        out.push_back(cal);
    }
    return out;
}

bool calcalendarwithuid(const std::string& uid, CalCalendar* out) {
    for (const CalCalendar& cal : calcalendars()) {
        // Case is ignored because callers may hold a uid as another program wrote it, while the
        // uids made here are in capitals.
        if (strcasecmp(cal.uid.c_str(), uid.c_str()) == 0) {
            *out = cal;
            return true;
        }
    }
    return false;
}

bool calsavecalendar(CalCalendar* cal, std::string* error) {
    // An empty folder marks a calendar that is not yet in the store; it gets a new uid and a
    // folder of that name. Otherwise the files in its folder are rewritten.
    if (cal->folder.empty()) {
        // For "/a/b" the loop makes "/a" and then "/a/b". The results are not looked at, since a
        // folder already there also counts as a failure; a real problem shows when the calendar's
        // own folder is made below.
        const std::string root = calendarstore();
        // The store's folder and its parents are made as needed.
        for (size_t i = 1; i <= root.size(); i++)
            if (i == root.size() || root[i] == '/') mkdir(root.substr(0, i).c_str(), 0755);
        cal->uid = calnewuid();
        cal->folder = root + "/" + cal->uid;
        if (mkdir(cal->folder.c_str(), 0755) != 0) {
            *error = "cannot create the calendar " + cal->folder + ": " + strerror(errno);
            // Marks the calendar as new again, so that another save tries to create the folder
            // instead of writing into a missing one.
            cal->folder.clear();
            return false;
        }
        cal->type = "Local";
    }
    if (!writeatomically(cal->folder + "/displayname", cal->title + "\n", error)) return false;
    if (cal->hascolor) {
        char color[16];
        // Rounds to the nearest step, so a colour read from the file is written back unchanged:
        // 128 is read as 128 / 255 and gives 80 hex again, where cutting off the fraction could
        // lose a step.
        snprintf(color, sizeof color, "#%02X%02X%02X\n", unsigned(std::lround(cal->red * 255.0f)),
                 unsigned(std::lround(cal->green * 255.0f)), unsigned(std::lround(cal->blue * 255.0f)));
        if (!writeatomically(cal->folder + "/color", color, error)) return false;
    }
    const std::string notes = cal->folder + "/notes";
    if (!cal->notes.empty()) return writeatomically(notes, cal->notes, error);
    // Cleared notes take their file away; no file and no notes is already the wanted state.
    if (access(notes.c_str(), F_OK) == 0) return removefile(notes, error);
    return true;
}

bool calremovecalendar(const CalCalendar& cal, std::string* error) {
    DIR* d = opendir(cal.folder.c_str());
    if (!d) {
        *error = "cannot remove the calendar " + cal.folder + ": " + strerror(errno);
        return false;
    }
    while (dirent* e = readdir(d)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
        // The results are not looked at: whatever could not be removed, a subfolder included,
        // makes rmdir fail below, and that gives the error.
        unlink((cal.folder + "/" + e->d_name).c_str());
    }
    closedir(d);
    if (rmdir(cal.folder.c_str()) == 0) return true;
    *error = "cannot remove the calendar " + cal.folder + ": " + strerror(errno);
    return false;
}

std::vector<CalItem> caleventsbetween(const std::vector<CalCalendar>& calendars, double start, double end) {
    std::vector<CalItem> out;
    eachitem(calendars, kCalEvent, [&](const CalItem& series, icalcomponent* master, icalcomponent* root) {
        // The order of the two calls matters: the first sets libical's iterator on the file's
        // first event, so the second returns the event after it, if there is one. Files with
        // changed occurrences go the longer way even without a rule.
        if (!series.hasrule && icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT) == master &&
            !icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
            // A plain event: no expansion needed.
            if (takesplace(series.start, series.end, start, end)) out.push_back(series);
            return true;
        }
        for (CalItem& occ : occurrencesof(series, master, root, start, end)) out.push_back(std::move(occ));
        return true;
    });
    std::sort(out.begin(), out.end(), itemorder);
    return out;
}

std::vector<CalItem> caltasks(const std::vector<CalCalendar>& calendars) {
    std::vector<CalItem> out;
    eachitem(calendars, kCalTask, [&](const CalItem& task, icalcomponent*, icalcomponent*) {
        out.push_back(task);
        return true;
    });
    std::stable_sort(out.begin(), out.end(), [](const CalItem& a, const CalItem& b) {
        // A task without a due date counts as due at infinity and so comes after those with one;
        // equal dates are ordered by uid.
        const double da = a.due == kCalNoDate ? HUGE_VAL : a.due, db = b.due == kCalNoDate ? HUGE_VAL : b.due;
        if (da != db) return da < db;
        return a.uid < b.uid;
    });
    return out;
}

namespace {

// The master item of that kind with that id, read into *item along with its calendar and file; *file
// keeps the file's parse. Null when no calendar holds the item or its file or the item does not read
// (*item is left alone unless the file reads).
icalcomponent* readmaster(const std::string& uid, CalItemKind kind, ParsedFile* file, CalItem* item) {
    std::string path;
    CalCalendar cal;
    if (!findfile(uid, kind, &path, &cal) || !parsefile(path, file)) return nullptr;
    icalcomponent* master = mastercomponent(file->root, componentkind(kind));
    item->kind = kind;
    item->calendaruid = cal.uid;
    item->path = path;
    return master && readitem(master, item) ? master : nullptr;
}

}  // namespace

bool caleventwithuid(const std::string& uid, double occurrence, CalItem* out) {
    ParsedFile file;
    CalItem series;
    icalcomponent* master = readmaster(uid, kCalEvent, &file, &series);
    if (!master) return false;
    // Without an occurrence the caller gets the series itself, with its first start and its rule.
    if (occurrence == kCalNoDate) {
        *out = series;
        return true;
    }
    // The window is one second long, but a long earlier occurrence still under way overlaps it
    // too, so the planned start is compared as well.
    for (const CalItem& occ : occurrencesof(series, master, file.root, occurrence, occurrence + 1)) {
        if (std::fabs(occ.occurrence - occurrence) < 0.5) {
            *out = occ;
            return true;
        }
    }
    return false;
}

bool caltaskwithuid(const std::string& uid, CalItem* out) {
    ParsedFile file;
    return readmaster(uid, kCalTask, &file, out) != nullptr;
}

bool calsaveitem(CalItem* item, int16_t span, std::string* error) {
    CalCalendar cal;
    if (!calcalendarwithuid(item->calendaruid, &cal)) {
        *error = "The calendar store could not save the item : it belongs to no calendar.";
        return false;
    }
    icaltimezone* zone = localzone();
    ParsedFile file;
    // Kept so that the old file can be removed at the end, once the item's new file has been
    // written.
    const std::string oldpath = item->path;
    // An empty path marks a new item. For one that has a path the file is parsed first, so that
    // the parts the store does not model are written back with it.
    if (item->path.empty()) {
        if (item->uid.empty()) item->uid = calnewuid();
        file.root = newcalendarroot();
    } else if (!parsefile(item->path, &file)) {
        *error = "The calendar store could not save the item : its file " + item->path + " cannot be read.";
        return false;
    }
    const icalcomponent_kind kind = componentkind(item->kind);
    icalcomponent* master = mastercomponent(file.root, kind);
    if (!master) {
        master = item->kind == kCalEvent ? icalcomponent_new_vevent() : icalcomponent_new_vtodo();
        icalcomponent_add_component(file.root, master);
    }
    CalItem series;
    series.kind = item->kind;
    // A component just made has no uid yet, so readitem fails on it and a new item is not mistaken
    // for an occurrence of a series.
    const bool known = readitem(master, &series);
    // True for an event reached through a later occurrence of a series. An occurrence at the
    // series' own start does not count, because readitem gives the series itself that same value.
    const bool occurrence = item->kind == kCalEvent && known && series.hasrule &&
                            item->occurrence != kCalNoDate &&
                            std::fabs(item->occurrence - series.start) >= 0.5;
    if (occurrence && span == kCalThisEvent) {
        // One occurrence changed apart from its series: a component of its own with the recurrence id.
        icalcomponent* own = nullptr;
        for (icalcomponent* c = icalcomponent_get_first_component(file.root, ICAL_VEVENT_COMPONENT); c;
             c = icalcomponent_get_next_component(file.root, ICAL_VEVENT_COMPONENT))
            if (hasrecurrenceid(c) &&
                std::fabs(abstime(icalcomponent_get_recurrenceid(c)) - item->occurrence) < 0.5)
                own = c;
        if (!own) {
            own = icalcomponent_new_vevent();
            icalcomponent_add_component(file.root, own);
        }
        CalItem changed = *item;
        // An item read from a series carries the series' rule. Written into this component, the
        // rule would make the one changed day recur by itself.
        changed.hasrule = false;
        applyitem(own, changed, zone);
        removeall(own, ICAL_RECURRENCEID_PROPERTY);
        // The recurrence id names the planned start, not the new one, and is a date or a time as
        // the series' start is. detachedof reads it back to find which planned occurrence to leave
        // out.
        icalcomponent_add_property(own, timeproperty(ICAL_RECURRENCEID_PROPERTY,
                                                     series.allday ? icaldate(item->occurrence)
                                                                   : icaltimein(item->occurrence, zone)));
        item->detached = true;
    } else {
        // A copy, so that the caller's item keeps the times of the occurrence it was read from.
        CalItem whole = *item;
        if (occurrence) {
            // A change of all occurrences made through one of them moves the series by as much.
            whole.start = series.start + (item->start - item->occurrence);
            whole.end = series.end + (item->end - item->occurrence);
        }
        applyitem(master, whole, zone);
    }
    addzone(file.root, zone);
    std::string path = item->path;
    // The path is new when the item has none or when its calendar is now another one; otherwise
    // the file keeps its name, even one given by another program.
    if (path.empty() || path.substr(0, path.rfind('/')) != cal.folder) {
        // A slash in the uid would lead out of the folder, and listfolder would not see a file
        // whose name begins with a dot. The file then gets a fresh name, while the uid inside
        // stays as it is.
        const bool plain = item->uid.find('/') == std::string::npos && item->uid[0] != '.';
        path = cal.folder + "/" + (plain ? item->uid : calnewuid()) + ".ics";
    }
    if (!writecalendarfile(path, file.root, error)) return false;
    // Comes after the write, so a failed save leaves the item in its old calendar.
    if (!oldpath.empty() && oldpath != path) unlink(oldpath.c_str());  // moved to another calendar
    item->path = path;
    return true;
}

bool calremoveitem(const CalItem& item, int16_t span, std::string* error) {
    ParsedFile file;
    if (item.path.empty() || !parsefile(item.path, &file)) {
        *error = "The calendar store could not remove the item : its file cannot be read.";
        return false;
    }
    icalcomponent* master = mastercomponent(file.root, componentkind(item.kind));
    CalItem series;
    series.kind = item.kind;
    if (!master || !readitem(master, &series)) {
        *error = "The calendar store could not remove the item : its file cannot be read.";
        return false;
    }
    const bool occurrence = item.kind == kCalEvent && series.hasrule && item.occurrence != kCalNoDate &&
                            std::fabs(item.occurrence - series.start) >= 0.5;
    // The file goes whole for a single event, a task, the series itself or all of its occurrences.
    // What follows only rewrites it.
    if (!occurrence || span == kCalAllEvents) return removefile(item.path, error);
    icaltimezone* zone = localzone();
    // The changed occurrence goes with it.
    for (icalcomponent* c = icalcomponent_get_first_component(file.root, ICAL_VEVENT_COMPONENT); c;) {
        // Taken before `c` may be removed and freed, as the walk could not go on from a freed
        // component.
        icalcomponent* next = icalcomponent_get_next_component(file.root, ICAL_VEVENT_COMPONENT);
        if (hasrecurrenceid(c) &&
            std::fabs(abstime(icalcomponent_get_recurrenceid(c)) - item.occurrence) < 0.5) {
            icalcomponent_remove_component(file.root, c);
            icalcomponent_free(c);
        }
        c = next;
    }
    if (span == kCalThisEvent) {
        // The excluded start is written in the same form as the series' start, date or time;
        // exdatesof reads it back and occurrencesof skips that start.
        icalcomponent_add_property(
            master, timeproperty(ICAL_EXDATE_PROPERTY, series.allday ? icaldate(item.occurrence)
                                                                     : icaltimein(item.occurrence, zone)));
    } else {
        // torecur prefers a count to an end, so the count has to go for the end to be written.
        series.rule.count = 0;
        // The end of a rule is inclusive, so it is put one second before the removed occurrence.
        // For an all-day occurrence on 10 May that is 23:59:59 on 9 May, and icaldate writes 9
        // May.
        series.rule.until = item.occurrence - 1;
        removeall(master, ICAL_RRULE_PROPERTY);
        icalcomponent_add_property(master, icalproperty_new_rrule(torecur(series.rule, series.allday)));
    }
    return writecalendarfile(item.path, file.root, error);
}

std::string calruletorrule(const CalRule& rule) {
    // The rule is written as for a timed event, so an end date comes out as a UTC time and not as
    // a plain date.
    icalrecurrencetype r = torecur(rule, false);
    char* text = icalrecurrencetype_as_string_r(&r);
    std::string out = text ? text : "";
    if (text) icalmemory_free_buffer(text);
    return out;
}

bool calrulefromrrule(const std::string& rrule, CalRule* rule) {
    // libical reports a bad rule through its global error number, so an error left from an earlier
    // call has to be cleared first or a good rule would be refused. It is cleared again on
    // failure, and *rule is then untouched.
    icalerror_clear_errno();
    icalrecurrencetype r = icalrecurrencetype_from_string(rrule.c_str());
    if (icalerrno != ICAL_NO_ERROR) {
        icalerror_clear_errno();
        return false;
    }
    return fromrecur(r, rule);
}

std::vector<double> calexpandrule(const CalRule& rule, double start, bool allday, double end, size_t limit) {
    icaltimezone* zone = localzone();
    // Expands from a start in the local zone, so occurrences keep their clock time and not a fixed
    // distance: a daily 9:00 event is 82800 seconds from the day before when clocks go forward an
    // hour between them. Without a local zone the steps are made in UTC.
    return expand(torecur(rule, allday), allday ? icaldate(start) : icaltimein(start, zone), end, limit);
}
