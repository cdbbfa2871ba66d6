// The calendar bundle over a store in a temporary folder: listings in the listing text, the alarm and
// recurrence descriptions, properties as texts, and items made and removed through the request records.
#include "Loomwork/Loomwork105/calExports.h"

#include "Loomwork/LoomworkFrame.h"

#include "platform/calendar/CalendarStore.h"
#include "platform/calendar/CalendarStore_testkit.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Seconds since 2001-01-01 00:00:00 UTC, the scale CFDateCreate takes: 2630 days * 86400 + 9 hours
// * 3600 = 227264400, which is 09:00 UTC and so 10:00 at +0100.
constexpr double kMarch15 = 227264400;  // 2008-03-15 10:00:00 +0100

// A null string becomes "(none)", so a failed expectation shows a missing result apart from an
// empty one. The string is only copied out; releasing s stays with the caller.
std::string text(CFStringRef s) {
    if (!s) return "(none)";
    char buffer[4096];
    CFStringGetCString(s, buffer, sizeof buffer, kCFStringEncodingUTF8);
    return buffer;
}

// The caller owns the new string and has to CFRelease it, which is why the tests hold each one in
// a variable or a request field.
CFStringRef cf(const std::string& s) {
    return CFStringCreateWithCString(nullptr, s.c_str(), kCFStringEncodingUTF8);
}

class CalBundleTest : public CalendarStoreFolder {
  protected:
    CalBundleTest() : CalendarStoreFolder("tvcalb-") {}
    // A negative r, the default, leaves flags at 0 and sends no colour, so the calendar later
    // lists with an empty colour field. Returns the new calendar's uid.
    std::string newcalendar(const char* title, int r = -1, int g = 0, int b = 0) {
        CalendarRequest q{};
        q.title = cf(title);
        if (r >= 0) {
            q.flags = 1;
            q.red = uint16_t(r);
            q.green = uint16_t(g);
            q.blue = uint16_t(b);
        }
        // EXPECT, not ASSERT: the ASSERT macros return without a value and so can't be used in a
        // function that returns a string.
        EXPECT_EQ(CreateCalendar(&q), 0);
        // Copied before q.result is released two lines down.
        std::string uid = text(q.result);
        CFRelease(q.title);
        CFRelease(q.result);
        return uid;
    }
    // A new event, optionally with an alarm or a rule; answers the create function's error.
    int16_t newevent(const std::string& cal, const char* title, double start, std::string* uid,
                     const AlarmRequestWithSpan* alarm = nullptr, const RecurrenceRequest* rule = nullptr) {
        // Zeroed, so an alarm or rule that the caller leaves out goes to CreateCalEvent as all
        // zeros, and q.result stays null unless the call sets it.
        EventRequest q{};
        q.calendarUUID = cf(cal);
        q.title = cf(title);
        q.startDate = CFDateCreate(nullptr, start);
        q.endDate = CFDateCreate(nullptr, start + 3600);
        // A plain struct copy: a path pointer inside the alarm still belongs to the caller.
        if (alarm) q.alarm = *alarm;
        if (rule) q.recurrence = *rule;
        const int16_t err = CreateCalEvent(&q);
        // uid may be null when the caller only wants the error; on failure it is emptied.
        if (uid) *uid = err ? "" : text(q.result);
        // CFRelease must not be given null, and a refused event may leave q.result unset, hence
        // the check on each object.
        for (CFTypeRef o : {CFTypeRef(q.calendarUUID), CFTypeRef(q.title), CFTypeRef(q.startDate),
                            CFTypeRef(q.endDate), CFTypeRef(q.result)})
            if (o) CFRelease(o);
        return err;
    }
    // Reads one property of an event as text. It expects the call to answer 0 and gives "(none)"
    // if no text came back.
    std::string eventproperty(const std::string& uid, int32_t atom) {
        CFStringRef u = cf(uid), out = nullptr;
        EXPECT_EQ(GetEventProperty(u, nullptr, atom, nullptr, nullptr, &out), 0);
        std::string t = text(out);
        CFRelease(u);
        if (out) CFRelease(out);
        return t;
    }
};

// A display alarm set off from the event's start: negative seconds come before it, positive after,
// so -900 reads back as 15 minutes before.
AlarmRequestWithSpan relativealarm(double seconds) {
    AlarmRequestWithSpan a{};
    a.alarm.kind = atom_display;
    a.alarm.relativeTrigger = seconds;
    return a;
}

TEST_F(CalBundleTest, CalendarListingsFollowTheFieldListAndTheTypeFilter) {
    const std::string home = newcalendar("Home", 255, 64, 0);
    newcalendar("Work");
    CalendarRequest q{};
    q.itemDelimiter = ',';
    q.lineDelimiter = '\r';
    q.calendarType = atom_all;
    // The order here is the column order. The rest of q.fields is zero from the initialiser and
    // adds no columns.
    const uint8_t fields[] = {kFieldTitle, kFieldColor, kFieldCantModify};
    memcpy(q.fields, fields, sizeof fields);
    ASSERT_EQ(GetCalendars(&q), 0);
    const std::string listing = text(q.result);
    // Either order of the two calendars passes. The item delimiter stands between fields and the
    // line delimiter between records, with none at the end; Work has no colour but keeps its place
    // as two commas in a row.
    EXPECT_TRUE(listing == "Home,255:64:0,false\rWork,,false" ||
                listing == "Work,,false\rHome,255:64:0,false")
        << listing;
    CFRelease(q.result);
    // Reset after each release, so that the null check at the end of this part sees what the last
    // call did and not a stale pointer.
    q.result = nullptr;
    // A valid type with no matches succeeds with an empty text, while an unknown type below gives
    // an error and no text at all.
    q.calendarType = atom_birthday;  // no such calendars here
    ASSERT_EQ(GetCalendars(&q), 0);
    EXPECT_EQ(text(q.result), "");
    CFRelease(q.result);
    q.result = nullptr;
    q.calendarType = atom_put;  // not a calendar type
    EXPECT_EQ(GetCalendars(&q), kErrNoExpression);
    EXPECT_EQ(q.result, nullptr);

    // The argument goes in as a name and comes back as a uid. "HOME" finds "Home", so case doesn't
    // count; with no match the answer is 0 and the name still reads the same.
    CFStringRef name = cf("HOME");
    ASSERT_EQ(GetCalendarUUIDFromName(&name), 1);
    EXPECT_EQ(text(name), home);
    CFRelease(name);
    name = cf("Elsewhere");
    EXPECT_EQ(GetCalendarUUIDFromName(&name), 0);
    EXPECT_EQ(text(name), "Elsewhere");
    CFRelease(name);
}

TEST_F(CalBundleTest, EventListingsWriteEveryFieldAndKeepEmptyOnes) {
    const std::string cal = newcalendar("Work");
    std::string uid;
    ASSERT_EQ(newevent(cal, "Review", kMarch15, &uid), 0);
    EventRequest q{};
    q.itemDelimiter = '\t';
    q.lineDelimiter = '\n';
    const uint8_t fields[] = {kFieldTitle,     kFieldLocation,   kFieldCalendar,
                              kFieldStartDate, kFieldEndDate,    kFieldHasAlarm,
                              kFieldIsAllDay,  kFieldIsDetached, kFieldIsRecurring};
    memcpy(q.fields, fields, sizeof fields);
    // A window of one day on either side of the event. No calendar is named in this first request,
    // and the event is still found.
    q.startDate = CFDateCreate(nullptr, kMarch15 - 86400);
    q.endDate = CFDateCreate(nullptr, kMarch15 + 86400);
    ASSERT_EQ(GetCalendarEventsInDateRange(&q), 0);
    // The empty location shows as two tabs in a row, so later columns don't shift. The end is
    // 11:00 because newevent adds 3600 seconds to the start.
    EXPECT_EQ(
        text(q.result),
        "Review\t\tWork\t2008-03-15 10:00:00 +0100\t2008-03-15 11:00:00 +0100\tfalse\tfalse\tfalse\tfalse");
    CFRelease(q.result);
    q.result = nullptr;
    q.calendarUUID = cf("00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(GetCalendarEventsInDateRange(&q), kErrNoSuchCalendar);
    // Released without a null check: this relies on the range listing setting a result even when
    // it answers an error.
    CFRelease(q.result);
    q.result = nullptr;
    q.itemUUID = cf("nothing");
    EXPECT_EQ(GetCalendarEventsWithUUID(&q), kErrNoSuchEvent);
    for (CFTypeRef o : {CFTypeRef(q.result), CFTypeRef(q.calendarUUID), CFTypeRef(q.itemUUID),
                        CFTypeRef(q.startDate), CFTypeRef(q.endDate)})
        if (o) CFRelease(o);
}

TEST_F(CalBundleTest, AlarmsReadBackInWords) {
    const std::string cal = newcalendar("Work");
    std::string uid;
    ASSERT_EQ(newevent(cal, "Review", kMarch15, &uid), 0);
    // The wording uses the largest unit that divides the seconds evenly: 7200 is 2 hours, but 5400
    // is not whole hours and reads 90 minutes, and 90 stays in seconds. Zero reads as 0 minutes
    // before, and a count of 1 takes the singular.
    const struct {
        double seconds;
        const char* reads;
    } cases[] = {
        {-900, "display dialog 15 minutes before"}, {86400, "display dialog 1 day after"},
        {90, "display dialog 90 seconds after"},    {7200, "display dialog 2 hours after"},
        {0, "display dialog 0 minutes before"},     {-5400, "display dialog 90 minutes before"},
        {-172800, "display dialog 2 days before"},  {-1, "display dialog 1 second before"},
    };
    CFStringRef u = cf(uid);
    for (const auto& c : cases) {
        AlarmRequestWithSpan a = relativealarm(c.seconds);
        // Number 0 adds an alarm rather than replacing one, so the delete below is needed to keep
        // the next case's text to a single line.
        ASSERT_EQ(SetEventAlarm(u, nullptr, 0, &a), 0);
        EXPECT_EQ(eventproperty(uid, atom_alarms), c.reads);
        ASSERT_EQ(DeleteEventAlarm(u, nullptr, 0, 0), 0);
    }
    // Mail addresses are kept in lower case and checked; numbers past the alarms answer 243.
    AlarmRequestWithSpan mail{};
    mail.alarm.kind = atom_send;
    const char address[] = "Ann@Example.org";
    // The text is a length byte followed by the characters, with no terminator: here 15, then the
    // 15 characters of the address.
    mail.alarm.text[0] = uint8_t(strlen(address));
    memcpy(mail.alarm.text + 1, address, strlen(address));
    mail.alarm.relativeTrigger = -3600;
    ASSERT_EQ(SetEventAlarm(u, nullptr, 0, &mail), 0);
    EXPECT_EQ(eventproperty(uid, atom_alarms), "send email to ann@example.org 1 hour before");
    // Only the length changes, so the address now reads as "Ann", which has no @ and is refused.
    mail.alarm.text[0] = 3;
    EXPECT_EQ(SetEventAlarm(u, nullptr, 0, &mail), kErrNotAnEmail);
    // Only the mail alarm is stored at this point, as the refused one was not added.
    AlarmRequestWithSpan a = relativealarm(60);
    EXPECT_EQ(SetEventAlarm(u, nullptr, 3, &a), kErrNoSuchAlarm);
    AlarmRequestWithSpan script{};
    script.alarm.kind = atom_run;
    script.alarm.path = strdup("file:///home/ann/Notify.SCPT");
    ASSERT_EQ(SetEventAlarm(u, nullptr, 0, &script), 0);
    // Freed before the alarm is read back, so the description below can't depend on this buffer.
    // It shows just the file name, with its case kept, unlike the mail address.
    free(script.alarm.path);
    EXPECT_EQ(eventproperty(uid, atom_alarms),
              "send email to ann@example.org 1 hour before\nrun script Notify.SCPT 0 minutes before");
    // Setting an alarm of this kind clears both stored alarms at once, which leaves nothing for
    // the delete below to find.
    AlarmRequestWithSpan none{};
    none.alarm.kind = atom_none;
    ASSERT_EQ(SetEventAlarm(u, nullptr, 0, &none), 0);
    EXPECT_EQ(eventproperty(uid, atom_hasalarm), "false");
    EXPECT_EQ(DeleteEventAlarm(u, nullptr, 0, 1), kErrNoSuchAlarm);
    // A new event whose alarm is refused is not kept.
    AlarmRequestWithSpan sound{};
    sound.alarm.kind = atom_sound;
    // \x0b is the length 11, and 12 bytes are copied to include it. The hex escape ends only
    // because "n" is no hex digit; a name starting with a to f would be swallowed into it.
    memcpy(sound.alarm.text, "\x0bno-such-one", 12);
    EXPECT_EQ(newevent(cal, "Ghost", kMarch15, nullptr, &sound), kErrNoSuchSound);
    EventRequest q{};
    q.lineDelimiter = '\r';
    q.fields[0] = kFieldTitle;
    q.startDate = CFDateCreate(nullptr, kMarch15 - 86400);
    q.endDate = CFDateCreate(nullptr, kMarch15 + 86400);
    ASSERT_EQ(GetCalendarEventsInDateRange(&q), 0);
    EXPECT_EQ(text(q.result), "Review");
    for (CFTypeRef o : {CFTypeRef(q.result), CFTypeRef(q.startDate), CFTypeRef(q.endDate), CFTypeRef(u)})
        CFRelease(o);
}

// Builds a rule with days and months packed from the front and zeros after them. The lists must
// fit the arrays, as nothing here checks their length.
RecurrenceRequest request(int16_t frequency, int16_t interval, std::initializer_list<uint8_t> days,
                          int16_t week, std::initializer_list<uint8_t> months, int32_t count) {
    RecurrenceRequest r{};
    r.frequency = frequency;
    r.interval = interval;
    size_t i = 0;
    for (uint8_t d : days) r.days[i++] = d;
    r.weekOfMonth = week;
    i = 0;
    for (uint8_t m : months) r.months[i++] = m;
    r.count = count;
    return r;
}

TEST_F(CalBundleTest, RulesReadBackInWords) {
    const std::string cal = newcalendar("Work");
    std::string uid;
    ASSERT_EQ(newevent(cal, "Series", kMarch15, &uid), 0);
    // Day 6 with week -1 is the last Friday, so weekdays count from Sunday as 1; with week 0 a
    // monthly rule's days are dates in the month. Several days are quoted and a single one is not,
    // and a count of 0 writes no repeat part. Order matters: the last row's rule is still in place
    // for the check after the loop.
    const struct {
        RecurrenceRequest rule;
        const char* reads;
    } cases[] = {
        {request(atom_weeks, 2, {2, 4}, 0, {}, 10), "every 2 weeks on days \"2,4\" repeat 10 times"},
        {request(atom_weeks, 2, {2}, 0, {}, 10), "every 2 weeks on day 2 repeat 10 times"},
        {request(atom_months, 1, {6}, -1, {}, 0), "monthly on the last Friday"},
        {request(atom_years, 1, {}, 0, {1, 7}, 0), "yearly in January and July"},
        {request(atom_years, 1, {}, 0, {3, 9}, 4), "yearly in March and September repeat 4 times"},
        {request(atom_days, 3, {}, 0, {}, 0), "every 3 days"},
        {request(atom_months, 1, {1, 15}, 0, {}, 0), "monthly on days \"1,15\""},
    };
    CFStringRef u = cf(uid);
    for (const auto& c : cases) {
        RecurrenceRequest r = c.rule;
        ASSERT_EQ(SetEventRecurrence(u, &r), 0);
        EXPECT_EQ(eventproperty(uid, atom_recurrence), c.reads);
        EXPECT_EQ(eventproperty(uid, atom_isrecurring), "true");
    }
    // Days with a daily rule leave the rule as it was; none removes it.
    RecurrenceRequest daily = request(atom_days, 1, {2}, 0, {}, 0);
    // Answers 0 although nothing changes, so only reading the rule back shows that it was passed
    // over.
    ASSERT_EQ(SetEventRecurrence(u, &daily), 0);
    EXPECT_EQ(eventproperty(uid, atom_recurrence), "monthly on days \"1,15\"");
    RecurrenceRequest none = request(atom_none, 0, {}, 0, {}, 0);
    ASSERT_EQ(SetEventRecurrence(u, &none), 0);
    EXPECT_EQ(eventproperty(uid, atom_recurrence), "");
    EXPECT_EQ(eventproperty(uid, atom_isrecurring), "false");
    CFRelease(u);
}

TEST_F(CalBundleTest, PropertiesReadAndSetAsTexts) {
    const std::string cal = newcalendar("Home", 255, 0, 0);
    CFStringRef c = cf(cal);
    // The rows run in order on one calendar: each refused colour must still read the 128:64:0 set
    // by the first. A null reads skips the reading back. The new name is needed by the last task
    // row, and setting the uid answers 0 yet the calendar is still found under c afterwards.
    const struct {
        int32_t atom;
        const char* value;
        int16_t err;
        const char* reads;
    } calendarcases[] = {
        {atom_color, "128:64:0", 0, "128:64:0"},
        {atom_color, "256:0:0", kErrNoExpression, "128:64:0"},
        {atom_color, "-1:0:0", kErrNoExpression, "128:64:0"},
        {atom_color, "1:2", kErrNoExpression, "128:64:0"},
        {atom_name, "Family", 0, nullptr},
        {atom_uid, "ignored", 0, nullptr},
    };
    for (const auto& k : calendarcases) {
        CFStringRef v = cf(k.value);
        EXPECT_EQ(SetCalendarProperty(c, k.atom, v), k.err) << k.value;
        CFRelease(v);
        if (!k.reads) continue;
        CFStringRef out = nullptr;
        ASSERT_EQ(GetCalendarProperty(c, k.atom, &out), 0);
        EXPECT_EQ(text(out), k.reads);
        CFRelease(out);
    }
    CFStringRef out = nullptr;
    ASSERT_EQ(GetCalendarProperty(c, atom_cantmodify, &out), 0);
    EXPECT_EQ(text(out), "false");
    CFRelease(out);

    TaskRequest t{};
    // Borrowed, not retained: c is released once, at the end of the test.
    t.calendarUUID = c;
    t.title = cf("taxes");
    ASSERT_EQ(CreateCalTask(&t), 0);
    CFStringRef task = t.result;
    // Also run in order on one task. Priority 12 is held to 9, and "none" means 0 but only in
    // lower case. Completed takes "TRUE" in capitals, while "yes" counts as false without an
    // error. An empty url is accepted. The alarm flag can't be set this way, and an unknown
    // calendar leaves the task in Family.
    const struct {
        int32_t atom;
        const char* value;
        int16_t err;
        const char* reads;
    } taskcases[] = {
        {atom_priority, "12", 0, "9"},
        {atom_priority, "none", 0, "0"},
        {atom_priority, "None", kErrBadParameter, "0"},
        {atom_priority, "", kErrBadParameter, "0"},
        {atom_completed, "TRUE", 0, "true"},
        {atom_completed, "yes", 0, "false"},
        {atom_url, "", 0, ""},
        {atom_url, "not a url", kErrNotAURL, ""},
        // A due date is set in the listing form; a text that is no date takes it away.
        {atom_duedate, "2027-01-10 09:30:00 +0100", 0, "2027-01-10 09:30:00 +0100"},
        {atom_duedate, "", 0, ""},
        {atom_hasalarm, "true", kErrBadParameter, "false"},
        {atom_calendar, "00000000-0000-0000-0000-000000000000", kErrNoSuchCalendar, "Family"},
    };
    for (const auto& k : taskcases) {
        CFStringRef v = cf(k.value);
        EXPECT_EQ(SetTaskProperty(task, k.atom, v), k.err) << k.value;
        CFRelease(v);
        // Read after refused changes too, to show that the old value survived.
        ASSERT_EQ(GetTaskProperty(task, k.atom, nullptr, nullptr, &out), 0);
        EXPECT_EQ(text(out), k.reads) << k.value;
        CFRelease(out);
    }
    EXPECT_EQ(DeleteCalTask(task), 0);
    // The test still owns the uid string after the task is gone, so it can ask again and get the
    // not-found error.
    EXPECT_EQ(DeleteCalTask(task), kErrNoSuchTask);
    CFRelease(task);
    CFRelease(t.title);
    EXPECT_EQ(DeleteCalendar(c), 0);
    EXPECT_EQ(DeleteCalendar(c), kErrNoSuchCalendar);
    CFRelease(c);
}

// An exception inside a listing, a property read or a property change ends that call: the listing
// answers with what it had written (nothing here), the read gives no text and the change saves nothing.
TEST_F(CalBundleTest, AnExceptionEndsTheCallWithTheErrorReachedSoFar) {
    const std::string cal = newcalendar("Work");
    std::string uid;
    ASSERT_EQ(newevent(cal, "Review", kMarch15, &uid), 0);
    EventRequest q{};
    q.itemDelimiter = ',';
    q.lineDelimiter = '\n';
    q.fields[0] = kFieldTitle;
    q.startDate = CFDateCreate(nullptr, kMarch15 - 86400);
    q.endDate = CFDateCreate(nullptr, kMarch15 + 86400);
    // The injected exception is spent by the next call: the same listing run again below succeeds.
    LWInjectException("NSInternalInconsistencyException", u"store gone");
    EXPECT_EQ(GetCalendarEventsInDateRange(&q), 0);
    // An empty string and not "(none)": the listing still hands back a result to release.
    EXPECT_EQ(text(q.result), "");
    CFRelease(q.result);
    q.result = nullptr;
    EXPECT_EQ(GetCalendarEventsInDateRange(&q), 0);
    EXPECT_EQ(text(q.result), "Review");
    CFRelease(q.result);
    CFRelease(q.startDate);
    CFRelease(q.endDate);

    CFStringRef c = cf(cal), out = nullptr, name = cf("Home");
    LWInjectException("NSInternalInconsistencyException", u"store gone");
    EXPECT_EQ(GetCalendarProperty(c, atom_name, &out), 0);
    EXPECT_EQ(out, nullptr);
    // Injected anew, since the read above used up the last one.
    LWInjectException("NSInternalInconsistencyException", u"store gone");
    EXPECT_EQ(SetCalendarProperty(c, atom_name, name), 0);
    ASSERT_EQ(GetCalendarProperty(c, atom_name, &out), 0);
    // The change answered 0, so the unchanged name is the only sign that it wasn't saved.
    EXPECT_EQ(text(out), "Work");
    for (CFTypeRef o : {CFTypeRef(c), CFTypeRef(out), CFTypeRef(name)}) CFRelease(o);

    // The alarm and item changes alike.
    CFStringRef e = cf(uid);
    AlarmRequestWithSpan alarm = relativealarm(-900);
    LWInjectException("NSInternalInconsistencyException", u"store gone");
    EXPECT_EQ(SetEventAlarm(e, nullptr, 0, &alarm), 0);
    // The exception was spent in SetEventAlarm, so this read runs normally and shows that no alarm
    // was stored.
    EXPECT_EQ(eventproperty(uid, atom_hasalarm), "false");
    CFRelease(e);
}

}  // namespace
