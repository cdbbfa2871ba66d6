/*
 * Checks the calendar arithmetic in both directions against fixed second counts, then the carrying
 * of fields, then the conversion to and from absolute time. Only the last depends on the time
 * zone, so only that test sets one, for the length of its body.
 */
#include "platform/text/LongDate.h"
#include "platform/text/LongDate_testkit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using longdatekit::secondsof;

// Runs the body with the local time zone set, restoring the previous one.
struct Zone {
    std::string saved;
    bool had;
    explicit Zone(const char* tz) {
        const char* old = std::getenv("TZ");
        // Kept apart from the text because an unset TZ and an empty one mean different zones.
        had = old != nullptr;
        // Copied before setenv, which may invalidate the pointer getenv returned.
        if (had) saved = old;
        setenv("TZ", tz, 1);
        // localtime_r need not look at TZ again by itself, so the C library is told of the change
        // here and again on restoring.
        tzset();
    }
    ~Zone() {
        if (had)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
};

TEST(LongDate, CalendarFieldsRoundTrip) {
    struct Case {
        int y, mo, d, h, mi, s;
        LongDateTime secs;
        int dow, doy;
    } cases[] = {
        {1904, 1, 1, 0, 0, 0, 0, 6, 1},  // the epoch, a Friday
        {1904, 2, 29, 12, 0, 0, 59 * 86400 + 43200, 2, 60},
        {2001, 1, 1, 0, 0, 0, kLongDate2001, 2, 1},  // a Monday
        {1903, 12, 31, 23, 59, 59, -1, 5, 365},      // before the epoch
        {2100, 3, 1, 0, 0, 0, 6190387200, 2, 60},    // 2100 is no leap year
        {1600, 2, 29, 6, 30, 15, -9588130185, 3, 60},
    };
    for (const Case& c : cases) {
        LongDateTime t = secondsof(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(t, c.secs) << c.y << "-" << c.mo << "-" << c.d;
        LongDateRec r;
        LongSecondsToDate(&t, &r);
        EXPECT_EQ(r.year, c.y);
        EXPECT_EQ(r.month, c.mo);
        EXPECT_EQ(r.day, c.d);
        EXPECT_EQ(r.hour, c.h);
        EXPECT_EQ(r.minute, c.mi);
        EXPECT_EQ(r.second, c.s);
        EXPECT_EQ(r.dayOfWeek, c.dow) << c.y;
        EXPECT_EQ(r.dayOfYear, c.doy) << c.y;
        EXPECT_EQ(r.pm, c.h >= 12);
    }
}

TEST(LongDate, OutOfRangeFieldsCarry) {
    // Month 13 of 2023 is 2023 * 12 + 12 = 24288 months, which divides into year 2024 and month 1.
    EXPECT_EQ(secondsof(2023, 13, 1), secondsof(2024, 1, 1));
    EXPECT_EQ(secondsof(2024, 3, 0), secondsof(2024, 2, 29));
    EXPECT_EQ(secondsof(2024, 1, 1, 0, 0, -1), secondsof(2023, 12, 31, 23, 59, 59));
    EXPECT_EQ(secondsof(2024, 0, 1), secondsof(2023, 12, 1));
}

TEST(LongDate, LocalZoneConversion) {
    Zone z("America/New_York");
    CFAbsoluteTime at = 0;
    // Winter: UTC-5; summer: UTC-4.
    UCConvertLongDateTimeToCFAbsoluteTime(secondsof(2001, 1, 1, 0, 0, 0), &at);
    // Midnight in New York is 05:00 GMT, 18000 seconds after the zero of absolute time.
    EXPECT_EQ(at, 5 * 3600.0);
    UCConvertLongDateTimeToCFAbsoluteTime(secondsof(2024, 7, 4, 12, 0, 0), &at);
    EXPECT_EQ(at, double(secondsof(2024, 7, 4, 16, 0, 0) - kLongDate2001));
    // 02:30 on the day clocks jump from 02:00 to 03:00 is read at the winter offset (07:30 UTC).
    UCConvertLongDateTimeToCFAbsoluteTime(secondsof(2024, 3, 10, 2, 30, 0), &at);
    // The first guess takes UTC-5 and gives 07:30 UTC. Summer time holds at that instant, so the
    // second try gives 06:30, where UTC-5 still holds; that contradicts the UTC-4 it was made
    // with, and the first guess stands.
    EXPECT_EQ(at, double(secondsof(2024, 3, 10, 7, 30, 0) - kLongDate2001));
    LongDateTime back = 0;
    UCConvertCFAbsoluteTimeToLongDateTime(double(secondsof(2024, 7, 4, 16, 0, 0) - kLongDate2001) + 0.75,
                                          &back);
    EXPECT_EQ(back, secondsof(2024, 7, 4, 12, 0, 0));
}

}  // namespace
