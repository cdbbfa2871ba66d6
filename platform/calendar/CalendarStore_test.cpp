// The vdir store: calendars and items written as folders and iCalendar files, read back, repeating
// events expanded through libical, and files the store cannot read left alone.
#include "platform/calendar/CalendarStore.h"

#include "platform/calendar/CalendarStore_testkit.h"
#include "platform/cf/CFPreferences.h"
#include "platform/text/UUIDText.h"

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// 2008-03-15 10:00:00 +0100 (a Saturday), in seconds since 2001.
constexpr double kMarch15 = 227264400;
// A day as 86400 elapsed seconds. It equals a calendar day only where the clocks do not change, as
// from 15 to 19 March 2008, the days the repeating series below covers.
constexpr double kDay = 86400;

// Binary mode keeps the bytes as they are on disk, so line ends and half-written text show up in
// comparisons. A file that cannot be opened gives an empty string, not an error.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The store's folder made before each test.
class CalendarStoreTest : public CalendarStoreFolder {
  protected:
    CalendarStoreTest() : CalendarStoreFolder("tvcal-") {}
    // The folder is created after the base's own set-up. create_directories accepts a folder that
    // already exists.
    void SetUp() override {
        CalendarStoreFolder::SetUp();
        fs::create_directories(root_);
    }
    // Saves through the store and returns the calendar as the call left it, with its new uid
    // filled in; items and paths in the tests are built from that uid. EXPECT is used because
    // gtest's ASSERT macros need a function that returns void.
    CalCalendar newcalendar(const char* title) {
        CalCalendar cal;
        cal.title = title;
        std::string error;
        EXPECT_TRUE(calsavecalendar(&cal, &error)) << error;
        return cal;
    }
    // Start is in seconds since 2001 and length in seconds. Path and uid stay empty, which makes
    // the store treat the item as new and fill them in.
    CalItem newevent(const CalCalendar& cal, const char* title, double start, double length) {
        CalItem e;
        e.calendaruid = cal.uid;
        e.title = title;
        e.start = start;
        e.end = start + length;
        std::string error;
        EXPECT_TRUE(calsaveitem(&e, kCalThisEvent, &error)) << error;
        return e;
    }
};

// Without a folder set, the setting names the store, and without the setting the data home does.
TEST_F(CalendarStoreTest, TheSettingNamesAnotherStore) {
    KeepEnv env;
    env.set("XDG_CONFIG_HOME", root_ / "config");
    env.set("XDG_DATA_HOME", root_ / "data");
    CFPreferencesResetForTests();
    // Null drops any folder set earlier. With no "CalendarStore" preference yet in the fresh
    // configuration folder, the path comes from XDG_DATA_HOME.
    setcalendarstore(nullptr);
    EXPECT_EQ(calendarstore(), (root_ / "data/tolvane/calendars").string());
    CFStringRef path = CFStringCreateWithCString(nullptr, (root_ / "synced").c_str(), kCFStringEncodingUTF8);
    CFPreferencesSetAppValue(CFSTR("CalendarStore"), path, CFSTR("Tolvane"));
    ASSERT_TRUE(CFPreferencesAppSynchronize(CFSTR("Tolvane")));
    // The string came from a Create function, so the test owns a reference and gives it up once
    // the preference has been set and synchronized.
    CFRelease(path);
    EXPECT_EQ(calendarstore(), (root_ / "synced").string());
    // A null value removes the key, so the setting does not stay behind for code that reads it
    // later.
    CFPreferencesSetAppValue(CFSTR("CalendarStore"), nullptr, CFSTR("Tolvane"));
    CFPreferencesAppSynchronize(CFSTR("Tolvane"));
    CFPreferencesResetForTests();
}

TEST_F(CalendarStoreTest, CalendarsAreFoldersWithTitleAndColourFiles) {
    CalCalendar cal;
    cal.title = "Home";
    cal.hascolor = true;
    cal.red = 1;
    // A value that falls exactly on a byte: 128 / 255 becomes 80 in hex, and with red 1 as FF and
    // blue 0 as 00 the file reads "#FF8000".
    cal.green = 128 / 255.0f;
    cal.blue = 0;
    std::string error;
    ASSERT_TRUE(calsavecalendar(&cal, &error)) << error;
    EXPECT_TRUE(IsUUIDText(cal.uid));
    EXPECT_EQ(slurp(root_ / cal.uid / "displayname"), "Home\n");
    EXPECT_EQ(slurp(root_ / cal.uid / "color"), "#FF8000\n");
    // A folder another program made keeps one uid made from its name.
    fs::create_directories(root_ / "personal");
    std::vector<CalCalendar> all = calcalendars();
    ASSERT_EQ(all.size(), 2u);
    // The folder has no "displayname", so its title is the folder's name. Its place in the list
    // depends on how the other calendar's random uid sorts, hence the choice by title.
    const CalCalendar& foreign = all[0].title == "personal" ? all[0] : all[1];
    EXPECT_TRUE(IsUUIDText(foreign.uid));
    // The second call reads the folders again, so an equal uid shows that it is derived from the
    // name and not drawn anew for each listing.
    EXPECT_EQ(calcalendars()[all[0].title == "personal" ? 0 : 1].uid, foreign.uid);
    CalCalendar found;
    ASSERT_TRUE(calcalendarwithuid(cal.uid, &found));
    EXPECT_EQ(found.title, "Home");
    EXPECT_TRUE(found.hascolor);
    // Rounded back to the byte, since the float has been through two hex digits and need not
    // compare equal bit for bit.
    EXPECT_EQ(std::lround(found.green * 255), 128);
    EXPECT_EQ(found.type, "Local");
    ASSERT_TRUE(calremovecalendar(found, &error)) << error;
    EXPECT_FALSE(calcalendarwithuid(cal.uid, &found));
}

TEST_F(CalendarStoreTest, AnEventIsOneFileNamedByItsUidAndReadsBack) {
    CalCalendar cal = newcalendar("Work");
    CalItem e;
    e.calendaruid = cal.uid;
    e.title = "Review";
    e.location = "Room 4";
    e.url = "https://example.org/review";
    e.start = kMarch15;
    e.end = kMarch15 + 3600;
    CalAlarm a;
    // A relative trigger: 900 seconds, or 15 minutes, before the event's start at 10:00, so 9:45.
    a.relative = -900;
    e.alarms.push_back(a);
    CalAlarm mail;
    mail.action = kCalAlarmEmail;
    mail.email = "ann@example.org";
    mail.absolute = kMarch15 - kDay;
    e.alarms.push_back(mail);
    std::string error;
    ASSERT_TRUE(calsaveitem(&e, kCalThisEvent, &error)) << error;
    EXPECT_EQ(fs::path(e.path), root_ / cal.uid / (e.uid + ".ics"));
    const std::string text = slurp(e.path);
    // The start is 09:00 GMT and is written as local time with its zone's name. This expectation
    // holds only while the local zone is Europe/Berlin.
    EXPECT_NE(text.find("DTSTART;TZID=Europe/Berlin:20080315T100000"), std::string::npos) << text;
    EXPECT_NE(text.find("BEGIN:VTIMEZONE"), std::string::npos);
    // Nothing but the item's file is left in the folder.
    int files = 0;
    // Adds one for each name ending in ".ics", so "displayname" in the same folder does not count.
    for (auto& f : fs::directory_iterator(root_ / cal.uid)) files += f.path().extension() == ".ics";
    EXPECT_EQ(files, 1);

    CalItem back;
    // kCalNoDate asks for the event itself and not for one occurrence of it.
    ASSERT_TRUE(caleventwithuid(e.uid, kCalNoDate, &back));
    EXPECT_EQ(back.title, "Review");
    EXPECT_EQ(back.location, "Room 4");
    EXPECT_EQ(back.url, "https://example.org/review");
    EXPECT_EQ(back.start, kMarch15);
    EXPECT_EQ(back.end, kMarch15 + 3600);
    EXPECT_EQ(back.calendaruid, cal.uid);
    ASSERT_EQ(back.alarms.size(), 2u);
    EXPECT_EQ(back.alarms[0].relative, -900);
    EXPECT_EQ(back.alarms[1].action, kCalAlarmEmail);
    EXPECT_EQ(back.alarms[1].email, "ann@example.org");
    EXPECT_EQ(back.alarms[1].absolute, kMarch15 - kDay);
    EXPECT_FALSE(caleventwithuid("no-such-uid", kCalNoDate, &back));
}

TEST_F(CalendarStoreTest, WindowsListTheEventsThatTakePlaceInThem) {
    CalCalendar cal = newcalendar("Work");
    newevent(cal, "before", kMarch15 - kDay, 3600);
    newevent(cal, "inside", kMarch15, 3600);
    // Runs from 9:00 to 10:00, so it ends exactly where the window starts and must be left out.
    newevent(cal, "ends at the window", kMarch15 - 3600, 3600);
    CalItem allday;
    allday.calendaruid = cal.uid;
    allday.title = "holiday";
    allday.allday = true;
    // Ten hours before 10:00 local time. No end is set; the store is expected to answer one full
    // day later.
    allday.start = kMarch15 - 10 * 3600;  // midnight
    std::string error;
    ASSERT_TRUE(calsaveitem(&allday, kCalThisEvent, &error)) << error;
    std::vector<CalItem> got = caleventsbetween(calcalendars(), kMarch15, kMarch15 + kDay);
    // The holiday began ten hours before the window but runs into it, so it counts, and its
    // earlier start puts it first.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].title, "holiday");
    EXPECT_TRUE(got[0].allday);
    EXPECT_EQ(got[0].end, got[0].start + kDay);
    EXPECT_EQ(got[1].title, "inside");
    // A window that is one instant holds what starts then.
    EXPECT_EQ(caleventsbetween(calcalendars(), kMarch15, kMarch15).size(), 2u);
}

TEST_F(CalendarStoreTest, RepeatingEventsExpandAndTheirOccurrencesChangeApart) {
    CalCalendar cal = newcalendar("Work");
    CalItem e;
    e.calendaruid = cal.uid;
    e.title = "standup";
    e.start = kMarch15;
    e.end = kMarch15 + 900;
    e.hasrule = true;
    e.rule.frequency = kCalDaily;
    e.rule.count = 5;
    std::string error;
    ASSERT_TRUE(calsaveitem(&e, kCalThisEvent, &error)) << error;
    // The window is far longer than the series, so the count of 5 must end it: 15 to 19 March.
    std::vector<CalItem> got = caleventsbetween(calcalendars(), kMarch15, kMarch15 + 30 * kDay);
    ASSERT_EQ(got.size(), 5u);
    // Across the change to summer time (30 March) the local time stays 10:00.
    EXPECT_EQ(got[4].start, kMarch15 + 4 * kDay);

    CalItem third;
    ASSERT_TRUE(caleventwithuid(e.uid, kMarch15 + 2 * kDay, &third));
    EXPECT_EQ(third.occurrence, kMarch15 + 2 * kDay);
    third.title = "standup, moved";
    // Only start and end move. The occurrence date stays at 17 March 10:00 and tells the store
    // which place in the series the change replaces.
    third.start += 3600;
    third.end += 3600;
    ASSERT_TRUE(calsaveitem(&third, kCalThisEvent, &error)) << error;
    got = caleventsbetween(calcalendars(), kMarch15, kMarch15 + 30 * kDay);
    // Still five: the changed occurrence takes the place of the original and is not listed beside
    // it. At 11:00 on 17 March it also keeps its index, 2.
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[2].title, "standup, moved");
    EXPECT_TRUE(got[2].detached);
    EXPECT_EQ(got[2].occurrence, kMarch15 + 2 * kDay);
    EXPECT_EQ(got[3].title, "standup");

    // Removing one occurrence leaves the others; removing the future ones ends the series.
    CalItem second;
    ASSERT_TRUE(caleventwithuid(e.uid, kMarch15 + kDay, &second));
    ASSERT_TRUE(calremoveitem(second, kCalThisEvent, &error)) << error;
    EXPECT_EQ(caleventsbetween(calcalendars(), kMarch15, kMarch15 + 30 * kDay).size(), 4u);
    CalItem fourth;
    ASSERT_TRUE(caleventwithuid(e.uid, kMarch15 + 3 * kDay, &fourth));
    ASSERT_TRUE(calremoveitem(fourth, kCalFutureEvents, &error)) << error;
    // The removal from 18 March on takes the 18th and 19th. With the 16th already gone, the 15th
    // and the moved 17th are left.
    EXPECT_EQ(caleventsbetween(calcalendars(), kMarch15, kMarch15 + 30 * kDay).size(), 2u);
    ASSERT_TRUE(caleventwithuid(e.uid, kCalNoDate, &fourth));
    ASSERT_TRUE(calremoveitem(fourth, kCalAllEvents, &error)) << error;
    // An empty list shows that the changed occurrence of the 17th went together with its series.
    EXPECT_TRUE(caleventsbetween(calcalendars(), kMarch15, kMarch15 + 30 * kDay).empty());
}

TEST_F(CalendarStoreTest, TasksKeepDueDatesCompletionAndPriority) {
    CalCalendar cal = newcalendar("Jobs");
    CalItem t;
    t.kind = kCalTask;
    t.calendaruid = cal.uid;
    t.title = "taxes";
    t.due = kMarch15;
    t.priority = 1;
    std::string error;
    ASSERT_TRUE(calsaveitem(&t, kCalThisEvent, &error)) << error;
    CalItem u = t;
    // Clearing path and uid turns the copy into a new item. With them kept, it would still name
    // the first task's file.
    u.path.clear();
    u.uid.clear();
    u.title = "done";
    u.due = kCalNoDate;
    u.completed = true;
    u.completeddate = kMarch15 - kDay;
    ASSERT_TRUE(calsaveitem(&u, kCalThisEvent, &error)) << error;
    std::vector<CalItem> tasks = caltasks(calcalendars());
    ASSERT_EQ(tasks.size(), 2u);
    // The order is certain because the second task has no due date, and such tasks sort last.
    EXPECT_EQ(tasks[0].title, "taxes");
    EXPECT_EQ(tasks[0].due, kMarch15);
    EXPECT_EQ(tasks[0].priority, 1);
    EXPECT_FALSE(tasks[0].completed);
    EXPECT_TRUE(tasks[1].completed);
    EXPECT_EQ(tasks[1].completeddate, kMarch15 - kDay);
    // Events are not tasks.
    CalItem none;
    // The uid exists, but each look-up answers only for its own kind.
    EXPECT_FALSE(caleventwithuid(t.uid, kCalNoDate, &none));
    EXPECT_TRUE(caltaskwithuid(t.uid, &none));
}

TEST_F(CalendarStoreTest, FilesThatAreNoEventAreSkippedAndNeverWritten) {
    CalCalendar cal = newcalendar("Work");
    const fs::path folder = root_ / cal.uid;
    // In turn: no UID, no DTSTART, no iCalendar text at all, a component cut off in the middle,
    // and an empty file.
    const std::string broken[] = {
        "BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:no "
        "uid\nDTSTART:20080315T100000Z\nEND:VEVENT\nEND:VCALENDAR\n",
        "BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:nostart\nEND:VEVENT\nEND:VCALENDAR\n",
        "this is no calendar\n",
        "BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:cut",
        "",
    };
    // Each stream is a temporary that closes at the end of its statement, so the bytes are on disk
    // before the store lists the folder.
    for (size_t i = 0; i < std::size(broken); i++)
        std::ofstream(folder / ("bad" + std::to_string(i) + ".ics")) << broken[i];
    // Saved among the broken files, to show that they hinder neither a write to the same folder
    // nor the listing of a good item.
    newevent(cal, "good", kMarch15, 60);
    std::vector<CalItem> got = caleventsbetween(calcalendars(), kMarch15 - kDay, kMarch15 + kDay);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].title, "good");
    CalItem item;
    EXPECT_FALSE(caleventwithuid("nostart", kCalNoDate, &item));
    // Compared last, after a save, a listing and a look-up have all passed over these files.
    for (size_t i = 0; i < std::size(broken); i++)
        EXPECT_EQ(slurp(folder / ("bad" + std::to_string(i) + ".ics")), broken[i]);
}

// Rules go to RRULE values and back, and expand as libical's own iterator expands the value.
TEST_F(CalendarStoreTest, RulesRoundTripThroughRruleValues) {
    // The text serves twice: as the expected output of the writer and as the input of the reader.
    struct Case {
        CalRule rule;
        const char* rrule;
    };
    auto rule = [](int16_t f, int16_t interval, std::vector<int16_t> days, int16_t week,
                   std::vector<int16_t> months, int32_t count) {
        CalRule r;
        r.frequency = f;
        r.interval = interval;
        r.days = days;
        r.weekofmonth = week;
        r.months = months;
        r.count = count;
        return r;
    };
    // The text must match exactly, with its parts in this order and without an interval of 1 or a
    // count of 0. Weekdays count from Sunday as 1, so {2, 5} is MO,TH. The same field holds days
    // of the month in the {1, 15} case, while a week of -1 with {6} means the last Friday.
    const Case cases[] = {
        {rule(kCalDaily, 1, {}, 0, {}, 0), "FREQ=DAILY"},
        {rule(kCalWeekly, 2, {2, 5}, 0, {}, 0), "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TH"},
        {rule(kCalMonthly, 1, {6}, -1, {}, 0), "FREQ=MONTHLY;BYDAY=-1FR"},
        {rule(kCalMonthly, 1, {1, 15}, 0, {}, 0), "FREQ=MONTHLY;BYMONTHDAY=1,15"},
        {rule(kCalYearly, 1, {}, 0, {3, 9}, 4), "FREQ=YEARLY;COUNT=4;BYMONTH=3,9"},
        {rule(kCalYearly, 1, {2}, 1, {1}, 0), "FREQ=YEARLY;BYDAY=1MO;BYMONTH=1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(calruletorrule(c.rule), c.rrule);
        CalRule back;
        ASSERT_TRUE(calrulefromrrule(c.rrule, &back)) << c.rrule;
        // CalRule has no comparison operator, so the rule read back is compared through its text.
        EXPECT_EQ(calruletorrule(back), c.rrule);
        // A year of occurrences from the start, against the iterator over the value itself.
        icaltimezone* berlin = icaltimezone_get_builtin_timezone("Europe/Berlin");
        // 978307200 is the number of seconds from 1970 to 2001, which turns the store's times into
        // Unix times and, subtracted below, back again.
        icaltimetype start = icaltime_from_timet_with_zone(time_t(kMarch15 + 978307200), 0, berlin);
        // The iterator's times take their zone from this start. Without one, 10:00 would be
        // converted as if it were GMT, an hour late in winter.
        start.zone = berlin;
        icalrecur_iterator* it = icalrecur_iterator_new(icalrecurrencetype_from_string(c.rrule), start);
        std::vector<double> expected;
        for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
             t = icalrecur_iterator_next(it)) {
            const double at = double(icaltime_as_timet_with_zone(t, t.zone)) - 978307200;
            // Rules without a count never run out, so the loop needs this end. An occurrence
            // exactly at the end is left out, as calexpandrule does: the yearly case gives March
            // and September 2008, but not 15 March 2009.
            if (at >= kMarch15 + 365 * kDay) break;
            expected.push_back(at);
        }
        icalrecur_iterator_free(it);
        // The daily rule gives the longest list, 365 starts, so the limit of 1000 cuts nothing.
        // Whole seconds are exact in a double, which allows a plain comparison.
        EXPECT_EQ(calexpandrule(c.rule, kMarch15, false, kMarch15 + 365 * kDay, 1000), expected) << c.rrule;
        // Two empty lists would also be equal, so each rule must yield at least one start.
        EXPECT_FALSE(expected.empty());
    }
    CalRule bad;
    EXPECT_FALSE(calrulefromrrule("FREQ=SOMETIMES", &bad));
}

}  // namespace
