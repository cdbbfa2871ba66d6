// Search elements and matching (see ABSearchElement.h).
#include "platform/contacts/ABSearchElement.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr int64_t kSecondsPerDay = 86400;

constexpr struct {
    const char* name;
    int16_t type;
} kSearchOnlyProperties[] = {
    {kABAIMInstantProperty, kABStringProperty | kABMultiValueMask},
    {kABICQInstantProperty, kABStringProperty | kABMultiValueMask},
    {kABJabberInstantProperty, kABStringProperty | kABMultiValueMask},
    {kABMSNInstantProperty, kABStringProperty | kABMultiValueMask},
    {kABYahooInstantProperty, kABStringProperty | kABMultiValueMask},
};

// Days from 1970-01-01 to a Gregorian date, negative before it. Years are counted from March,
// which puts the leap day last, in eras of 400 years or 146097 days. For 1970-01-01, y becomes
// 1969, era 4, yoe 369 and doy 306; these add up to 719468 and the result is 0. A day past the end
// of its month carries over: Feb 29 2023 gives the number of Mar 1.
int64_t daysfromcivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400, yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

// The civil year of a day number, by the inverse steps. Day 0 gives era 4, yoe 369 and mp 10;
// months 10 and 11 are January and February, which belong to the next civil year, hence 1970.
int64_t yearofday(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097, doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
    return yoe + era * 400 + (mp >= 10);
}

// Comparing the length read, stored by %n, with the text's size refuses trailing characters, such
// as a time after the date.
bool readday(const std::string& text, int* y, int* m, int* d) {
    int used = 0;
    if (std::sscanf(text.c_str(), "%5d-%2d-%2d%n", y, m, d, &used) != 3 || size_t(used) != text.size())
        return false;
    return *m >= 1 && *m <= 12 && *d >= 1 && *d <= 31;
}

// The has flags tell an argument that was not given from an empty one: an empty label selects
// entries whose label is empty, a null one selects entries of every label.
ABSearchElementRef newterm(const char* type, const std::string& property, const std::string* label,
                           const std::string* key, const ABValue* value, int32_t comparison) {
    auto* e = new ABSearchElement;
    e->recordtype = type;
    e->property = property;
    if (label) e->label = *label, e->haslabel = true;
    if (key) e->key = *key, e->haskey = true;
    if (value) e->value = *value, e->hasvalue = true;
    e->comparison = comparison;
    return e;
}

// Only ASCII letters fold, whatever the locale; the bytes of other UTF-8 letters stay as they are,
// so É and é differ.
char fold(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}
std::string folded(std::string s) {
    for (char& c : s) c = fold(c);
    return s;
}

// The positive comparison of a negative one (the same for a positive one), and whether it was negative.
int32_t positive(int32_t comparison, bool* negated) {
    *negated = true;
    // Negation is taken off here and applied by matchesterm to the answer over all values, so the
    // comparing functions handle positive comparisons only.
    switch (comparison) {
    case kABNotEqual:
        return kABEqual;
    case kABDoesNotContainSubStringCaseInsensitive:
        return kABContainsSubStringCaseInsensitive;
    case kABNotWithinIntervalAroundToday:
        return kABWithinIntervalAroundToday;
    case kABNotWithinIntervalAroundTodayYearless:
        return kABWithinIntervalAroundTodayYearless;
    case kABNotWithinIntervalFromToday:
        return kABWithinIntervalFromToday;
    case kABNotWithinIntervalFromTodayYearless:
        return kABWithinIntervalFromTodayYearless;
    default:
        *negated = false;
        return comparison;
    }
}

template <typename T> bool ordered(int32_t comparison, const T& a, const T& b) {
    switch (comparison) {
    case kABEqual:
        return a == b;
    case kABLessThan:
        return a < b;
    case kABLessThanOrEqual:
        return a <= b;
    case kABGreaterThan:
        return a > b;
    case kABGreaterThanOrEqual:
        return a >= b;
    default:
        return false;
    }
}

// Equality and order go by exact bytes, case included; only the three text matches fold case. An
// empty wanted text is contained in every text.
bool comparetext(int32_t comparison, const std::string& have, const std::string& want) {
    switch (comparison) {
    case kABContainsSubStringCaseInsensitive:
        return folded(have).find(folded(want)) != std::string::npos;
    case kABPrefixMatchCaseInsensitive:
        return have.size() >= want.size() && folded(have.substr(0, want.size())) == folded(want);
    case kABSuffixMatchCaseInsensitive:
        // The size check comes first because the unsigned difference would wrap for a shorter text
        // and substr would throw.
        return have.size() >= want.size() && folded(have.substr(have.size() - want.size())) == folded(want);
    default:
        return ordered(comparison, have, want);
    }
}

// The day of that month and day in the year (Feb 29 of a common year falls on Mar 1).
int64_t inyear(int64_t year, int m, int d) {
    return daysfromcivil(year, m, d);
}

bool comparedate(int32_t comparison, const std::string& have, const ABValue& want, int64_t today) {
    int y = 0, m = 0, d = 0;
    if (!readday(have, &y, &m, &d)) return false;
    const int64_t day = daysfromcivil(y, m, d);
    // The interval is given in seconds and cut to whole days: 100000 gives 1.
    const int64_t span = int64_t(want.number) / kSecondsPerDay;
    switch (comparison) {
    case kABWithinIntervalAroundToday:
        return std::llabs(day - today) <= span;
    case kABWithinIntervalFromToday:
        return day >= today && day - today <= span;
    case kABWithinIntervalAroundTodayYearless: {
        const int64_t year = yearofday(today);
        // The nearest anniversary can lie across New Year: with today 2024-01-02, a date of Dec 30
        // and a span of 5 days, the one in 2024 is 363 days off but the one in 2023 only 3.
        for (int64_t k = year - 1; k <= year + 1; k++)
            if (std::llabs(inyear(k, m, d) - today) <= span) return true;
        return false;
    }
    case kABWithinIntervalFromTodayYearless: {
        const int64_t year = yearofday(today);
        int64_t next = inyear(year, m, d);
        // This year's day has passed, so next year's counts: on 2024-12-30, Jan 2 becomes
        // 2025-01-02, 3 days ahead. A day that is today stays, at distance 0.
        if (next < today) next = inyear(year + 1, m, d);
        return next - today <= span;
    }
    default: {
        int64_t wanted = 0;
        return ABDayNumber(want.text, &wanted) && ordered(comparison, day, wanted);
    }
    }
}

// Whether one value of the property (of the base type) compares true.
bool comparevalue(int16_t type, int32_t comparison, const ABValue& have, const ABValue& want, int64_t today) {
    switch (type) {
    case kABIntegerProperty:
    case kABRealProperty:
        return ordered(comparison, have.number, want.number);
    case kABDateProperty:
        return comparedate(comparison, have.text, want, today);
    default:
        return comparetext(comparison, have.text, want.text);
    }
}

// Gathers the values the term selects, asks whether any compares true, and flips the answer for a
// negative comparison. So "not equal" to a fails for a record with entries a and b, and holds for
// one where nothing was selected. A term without a value matches nothing, negative or not.
bool matchesterm(const ABSearchElement& e, const ABRecord& r, int64_t today) {
    if (!e.hasvalue || r.type != e.recordtype) return false;
    bool negated = false;
    const int32_t comparison = positive(e.comparison, &negated);
    const int16_t type = ABSearchTypeOfProperty(e.recordtype.c_str(), e.property);
    const int16_t base = int16_t(type & ~kABMultiValueMask);
    // The values the term selects: an address's under the key, else the values themselves.
    std::vector<ABValue> values;
    auto take = [&](const ABValue& v) {
        if (!e.haskey) {
            values.push_back(v);
            return;
        }
        for (const auto& [k, text] : v.dictionary)
            if (k == e.key) {
                ABValue one;
                one.text = text;
                values.push_back(one);
            }
    };
    const auto found = r.properties.find(e.property);
    if (found != r.properties.end()) {
        if (type & kABMultiValueMask) {
            for (const ABMultiEntry& entry : found->second.entries)
                if (!e.haslabel || entry.label == e.label) take(entry.value);
        } else {
            take(found->second.value);
        }
    } else if (e.property == kABPersonFlags) {
        // A record without stored flags is compared as if it had a default value, not as having
        // none.
        values.emplace_back();
    }
    // A value taken by key has only its text filled in, so it is compared as text whatever the
    // property's type.
    const int16_t compared = e.haskey ? kABStringProperty : base;
    bool any = false;
    for (const ABValue& v : values) any = any || comparevalue(compared, comparison, v, e.value, today);
    return negated ? !any : any;
}

}  // namespace

int16_t ABSearchTypeOfProperty(const char* recordtype, const std::string& property) {
    if (const int16_t type = ABTypeOfProperty(recordtype, property)) return type;
    if (std::strcmp(recordtype, kABPersonRecordType) != 0) return kABErrorInProperty;
    for (const auto& p : kSearchOnlyProperties)
        if (property == p.name) return p.type;
    return kABErrorInProperty;
}

ABSearchElementRef ABPersonCreateSearchElement(const std::string& property, const std::string* label,
                                               const std::string* key, const ABValue* value,
                                               int32_t comparison) {
    return newterm(kABPersonRecordType, property, label, key, value, comparison);
}

ABSearchElementRef ABGroupCreateSearchElement(const std::string& property, const std::string* label,
                                              const std::string* key, const ABValue* value,
                                              int32_t comparison) {
    return newterm(kABGroupRecordType, property, label, key, value, comparison);
}

ABSearchElementRef ABSearchElementCreateWithConjunction(int32_t conjunction,
                                                        const ABSearchElementRef* members, size_t count) {
    auto* e = new ABSearchElement;
    e->conjunction = conjunction;
    for (size_t i = 0; i < count; i++) {
        ABSearchElementRetain(members[i]);
        e->members.push_back(members[i]);
    }
    return e;
}

void ABSearchElementRetain(ABSearchElementRef element) {
    if (element) element->references++;
}

// The last release of a group also drops the reference it took to each member; a member held
// elsewhere lives on.
void ABSearchElementRelease(ABSearchElementRef element) {
    if (!element || --element->references > 0) return;
    for (ABSearchElementRef m : element->members) ABSearchElementRelease(m);
    delete element;
}

bool ABSearchElementMatchesRecord(ABSearchElementRef element, const ABRecord& record, int64_t today) {
    if (!element) return false;
    if (element->conjunction < 0) return matchesterm(*element, record, today);
    const bool all = element->conjunction == kABSearchAnd;
    // Stops at the first member that decides: a false one ends an And with false, a true one ends
    // any other group with true.
    for (ABSearchElementRef m : element->members)
        if (ABSearchElementMatchesRecord(m, record, today) != all) return !all;
    // Reached when no member decided: true for an And, false otherwise. A group without members
    // matches nothing, even as an And.
    return all && !element->members.empty();
}

// Uses the local calendar date; dividing the time by 86400 would give the UTC day, which can
// differ from it.
int64_t ABSearchToday() {
    const time_t now = std::time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    return daysfromcivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

// The pointers lead into the book's own records, so they are valid only while those stay in place.
// Today is read once, so all records are compared with the same day even if midnight passes.
std::vector<const ABRecord*> ABCopyArrayOfMatchingRecords(const ABAddressBook& book,
                                                          ABSearchElementRef element) {
    std::vector<const ABRecord*> out;
    const int64_t today = ABSearchToday();
    for (const auto& [id, r] : book.records)
        if (ABSearchElementMatchesRecord(element, r, today)) out.push_back(&r);
    return out;
}

bool ABDayNumber(const std::string& text, int64_t* day) {
    int y = 0, m = 0, d = 0;
    if (!readday(text, &y, &m, &d)) return false;
    *day = daysfromcivil(y, m, d);
    return true;
}
