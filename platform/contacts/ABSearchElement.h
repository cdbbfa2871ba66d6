// Searching the address book: search elements, each either one comparison of a property of people or of
// groups (a term) or a conjunction of other elements, and the records of a book that match one.
//
// A term names a property and optionally a label (only the entries of a multi-valued property with
// exactly that label are compared), a key (the value under that key of an address) and a value, and
// the comparison. A record matches a term when one of the values the term selects compares true; the
// negative comparisons (not equal, does not contain, not within) match when none of the selected
// values compares true with their positive counterpart, so a record without the property matches
// them. A term without a value matches no record. A missing person flags number counts as 0.
//
// Texts compare by their UTF-8 bytes; the case-insensitive comparisons fold the ASCII letters only.
// Numbers compare as numbers, dates (days, "yyyy-mm-dd") by the day. For the interval comparisons the
// value is a number of seconds: "around today" takes the days that many seconds before or after
// today, "from today" those from today on; the yearless forms take the date's next or nearest day of
// the same month and day in any year.
//
// Elements are reference counted: a conjunction holds its own references to its members. Main thread
// only.
#pragma once
#include "platform/contacts/AddressBook.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The comparisons.
inline constexpr int32_t kABEqual = 0, kABNotEqual = 1, kABLessThan = 2, kABLessThanOrEqual = 3,
                         kABGreaterThan = 4, kABGreaterThanOrEqual = 5,
                         kABContainsSubStringCaseInsensitive = 8, kABPrefixMatchCaseInsensitive = 10,
                         kABDoesNotContainSubStringCaseInsensitive = 13, kABSuffixMatchCaseInsensitive = 16,
                         kABWithinIntervalAroundToday = 17, kABWithinIntervalAroundTodayYearless = 18,
                         kABNotWithinIntervalAroundToday = 19, kABNotWithinIntervalAroundTodayYearless = 20,
                         kABWithinIntervalFromToday = 21, kABWithinIntervalFromTodayYearless = 22,
                         kABNotWithinIntervalFromToday = 23, kABNotWithinIntervalFromTodayYearless = 24;

// The conjunctions.
inline constexpr int32_t kABSearchAnd = 0, kABSearchOr = 1;

// The properties a search may name that this book keeps for nobody (the instant messaging names),
// with the types the search language expects of them.
inline constexpr const char kABAIMInstantProperty[] = "AIMInstant", kABICQInstantProperty[] = "ICQInstant",
                            kABJabberInstantProperty[] = "JabberInstant",
                            kABMSNInstantProperty[] = "MSNInstant",
                            kABYahooInstantProperty[] = "YahooInstant";

struct ABSearchElement {
    int32_t references = 1;
    int32_t conjunction = -1;  // kABSearchAnd or kABSearchOr for a conjunction, -1 for a term
    std::vector<ABSearchElement*> members;
    std::string recordtype, property, label, key;
    bool haslabel = false, haskey = false, hasvalue = false;
    ABValue value;  // a text (a date as "yyyy-mm-dd") or a number (an interval in seconds)
    int32_t comparison = kABEqual;
};
using ABSearchElementRef = ABSearchElement*;

// The type of a property of the record type as a search sees it: the book's, else that of the
// properties above (the instant messaging names multi-valued texts, the other dates multi-valued dates).
int16_t ABSearchTypeOfProperty(const char* recordtype, const std::string& property);

// A new term for people (groups); the label, key and value are optional. The caller releases it.
ABSearchElementRef ABPersonCreateSearchElement(const std::string& property, const std::string* label,
                                               const std::string* key, const ABValue* value,
                                               int32_t comparison);
ABSearchElementRef ABGroupCreateSearchElement(const std::string& property, const std::string* label,
                                              const std::string* key, const ABValue* value,
                                              int32_t comparison);
// A new conjunction of the elements, in their order (each retained).
ABSearchElementRef ABSearchElementCreateWithConjunction(int32_t conjunction,
                                                        const ABSearchElementRef* members, size_t count);
void ABSearchElementRetain(ABSearchElementRef element);
// Gives up a reference (nullptr: nothing); the last frees the element and its references to members.
void ABSearchElementRelease(ABSearchElementRef element);

// Whether the record matches, with `today` the day the intervals count from (days since 1970-01-01).
bool ABSearchElementMatchesRecord(ABSearchElementRef element, const ABRecord& record, int64_t today);
// Today in local time, as days since 1970-01-01.
int64_t ABSearchToday();
// The records of the book that match, in the book's order.
std::vector<const ABRecord*> ABCopyArrayOfMatchingRecords(const ABAddressBook& book,
                                                          ABSearchElementRef element);

// The day of a "yyyy-mm-dd" text as days since 1970-01-01; false for any other text.
bool ABDayNumber(const std::string& text, int64_t* day);
