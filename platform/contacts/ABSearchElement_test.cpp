// Matching search elements: the interval comparisons around a fixed today, and the negative
// comparisons and flags of records that lack the property.
#include "platform/contacts/ABSearchElement.h"

#include <gtest/gtest.h>

namespace {

// These tests build records in memory, run a search element over them and compare the answer with
// the expected one. Today is handed in as a day number, so the clock plays no part. The interval
// cases go through a table and two helpers, one turning a date text into a day number, the other
// making, asking and releasing a single term. The conjunction checks handle their elements by
// hand, because there the order of the releases is what is being tested.
int64_t day(const char* text) {
    int64_t d = 0;
    EXPECT_TRUE(ABDayNumber(text, &d)) << text;
    return d;
}

// The term is made for people whatever record is passed, which is what lets the group case below
// show a mismatch of record types.
bool matches(const ABRecord& r, const char* property, int32_t comparison, const ABValue& v, int64_t today) {
    ABSearchElementRef e = ABPersonCreateSearchElement(property, nullptr, nullptr, &v, comparison);
    const bool m = ABSearchElementMatchesRecord(e, r, today);
    ABSearchElementRelease(e);
    return m;
}

TEST(SearchElements, IntervalsCountFromToday) {
    // December 30 to January 2 is three days, so an interval of 7 reaches it across the new year.
    // December 20 lies ten days back: 7 misses it and 10 just takes it, so the bound itself counts
    // as within.
    const struct {
        const char *today, *birthday;
        int32_t comparison;
        int days;
        bool match;
    } cases[] = {
        {"2026-12-30", "2027-01-02", kABWithinIntervalAroundToday, 7, true},
        {"2026-12-30", "2027-01-02", kABWithinIntervalFromToday, 7, true},
        {"2026-12-30", "2026-12-20", kABWithinIntervalAroundToday, 7, false},
        {"2026-12-30", "2026-12-20", kABWithinIntervalAroundToday, 10, true},
        {"2026-12-30", "2026-12-20", kABWithinIntervalFromToday, 30, false},
        {"2026-12-30", "2026-12-20", kABNotWithinIntervalFromToday, 30, true},
        {"2026-12-30", "1990-01-02", kABWithinIntervalAroundTodayYearless, 7, true},
        {"2026-12-30", "1990-01-02", kABWithinIntervalAroundToday, 7, false},
        {"2026-12-30", "1990-12-25", kABWithinIntervalAroundTodayYearless, 7, true},
        {"2026-12-30", "1990-12-25", kABWithinIntervalFromTodayYearless, 7, false},
        {"2026-12-30", "1990-12-25", kABNotWithinIntervalAroundTodayYearless, 7, false},
        {"2026-12-30", "1990-12-30", kABWithinIntervalFromTodayYearless, 0, true},
        // A leap day falls on the first of March in a common year.
        {"2027-02-27", "1992-02-29", kABWithinIntervalFromTodayYearless, 2, true},
        {"2027-02-27", "1992-02-29", kABWithinIntervalFromTodayYearless, 1, false},
    };
    for (const auto& c : cases) {
        ABRecord r = ABRecordCreate(kABPersonRecordType);
        r.properties[kABBirthdayProperty].value.text = c.birthday;
        ABValue interval;
        // The element wants seconds, the table holds days: 7 becomes 604800.
        interval.number = double(c.days) * 86400;
        EXPECT_EQ(matches(r, kABBirthdayProperty, c.comparison, interval, day(c.today)), c.match)
            << c.today << " " << c.birthday << " " << c.comparison << " " << c.days;
    }
}

TEST(SearchElements, MissingPropertiesAndConjunctions) {
    const ABRecord nobody = ABRecordCreate(kABPersonRecordType);
    ABValue ann{"Ann"}, zero;
    EXPECT_FALSE(matches(nobody, kABFirstNameProperty, kABEqual, ann, 0));
    EXPECT_TRUE(matches(nobody, kABFirstNameProperty, kABNotEqual, ann, 0));
    EXPECT_TRUE(matches(nobody, kABFirstNameProperty, kABDoesNotContainSubStringCaseInsensitive, ann, 0));
    EXPECT_TRUE(matches(nobody, kABPersonFlags, kABEqual, zero, 0));
    // A term for people never matches a group; a term without a value matches nothing.
    const ABRecord group = ABRecordCreate(kABGroupRecordType);
    EXPECT_FALSE(matches(group, kABFirstNameProperty, kABNotEqual, ann, 0));
    ABSearchElementRef novalue =
        ABPersonCreateSearchElement(kABFirstNameProperty, nullptr, nullptr, nullptr, kABNotEqual);
    EXPECT_FALSE(ABSearchElementMatchesRecord(novalue, nobody, 0));
    // A conjunction keeps its members after the caller gives them up.
    ABSearchElementRef yes =
        ABPersonCreateSearchElement(kABFirstNameProperty, nullptr, nullptr, &ann, kABNotEqual);
    // On this record the first term matches and the second does not, so "and" must fail while "or"
    // must succeed.
    ABSearchElementRef both[] = {yes, novalue};
    ABSearchElementRef all = ABSearchElementCreateWithConjunction(kABSearchAnd, both, 2),
                       any = ABSearchElementCreateWithConjunction(kABSearchOr, both, 2);
    // After these two releases the members live on through the references of the two conjunctions
    // alone.
    ABSearchElementRelease(yes);
    ABSearchElementRelease(novalue);
    EXPECT_FALSE(ABSearchElementMatchesRecord(all, nobody, 0));
    EXPECT_TRUE(ABSearchElementMatchesRecord(any, nobody, 0));
    ABSearchElementRelease(all);
    ABSearchElementRelease(any);
}

}  // namespace
