// The functions of libical.so.3 that the tree calls, each bound on its first call (LazyLibraries.h),
// so that a program loads the library only when it first uses it. Written by
// tools/lazycalls/makecalls.py from calls.txt: change the list and run it again.
#include <cstdarg>

#include <libical/ical.h>

#include "platform/lazylibs/LazyLibraries.h"

namespace {

// Forwards iCalendar calls to libical, with one cached handle and one cached pointer for each
// function. Callers parse text into a tree of components, properties, parameters and values, or
// build such a tree and print it. Putting a node into the tree hands its ownership to the parent,
// so freeing the root frees what hangs below it. Times, durations and recurrence rules travel as
// whole structs instead, and an iterator turns a rule and a start time into single occurrences.
void* library() {
    static void* const lib = requiredlibrary("libical.so.3");
    return lib;
}

}  // namespace

// Taking the pointer type from ical.h matters doubly here, since many functions pass or return
// structs by value: header and loaded library must agree on the layout, or fields would be read
// from the wrong places.
#define TV_BIND(name) requiredsymbol<decltype(&::name)>(library(), #name)

int(icalattach_get_is_url)(icalattach* a0) {
    static const auto call = TV_BIND(icalattach_get_is_url);
    return call(a0);
}

// Meaningful only when icalattach_get_is_url returns nonzero, because an attachment can hold
// inline data instead. The string belongs to the attachment.
const char*(icalattach_get_url)(icalattach* a0) {
    static const auto call = TV_BIND(icalattach_get_url);
    return call(a0);
}

icalattach*(icalattach_new_from_url)(const char* a0) {
    static const auto call = TV_BIND(icalattach_new_from_url);
    return call(a0);
}

void(icalattach_unref)(icalattach* a0) {
    static const auto call = TV_BIND(icalattach_unref);
    call(a0);
}

// The parent a0 owns a1 from here on, so the caller must not free it separately. A component that
// already has a parent must be removed from it or cloned before it can be added elsewhere.
void(icalcomponent_add_component)(icalcomponent* a0, icalcomponent* a1) {
    static const auto call = TV_BIND(icalcomponent_add_component);
    call(a0, a1);
}

void(icalcomponent_add_property)(icalcomponent* a0, icalproperty* a1) {
    static const auto call = TV_BIND(icalcomponent_add_property);
    call(a0, a1);
}

// The _r form returns a buffer that the caller owns and must give back through
// icalmemory_free_buffer, not through another allocator's free.
char*(icalcomponent_as_ical_string_r)(icalcomponent* a0) {
    static const auto call = TV_BIND(icalcomponent_as_ical_string_r);
    return call(a0);
}

void(icalcomponent_free)(icalcomponent* a0) {
    static const auto call = TV_BIND(icalcomponent_free);
    call(a0);
}

// When an event has no DTEND, libical works the end out from DTSTART and DURATION: a start of
// 10:00 with PT1H30M gives 11:30.
struct icaltimetype(icalcomponent_get_dtend)(icalcomponent* a0) {
    static const auto call = TV_BIND(icalcomponent_get_dtend);
    return call(a0);
}

struct icaltimetype(icalcomponent_get_dtstamp)(icalcomponent* a0) {
    static const auto call = TV_BIND(icalcomponent_get_dtstamp);
    return call(a0);
}

struct icaltimetype(icalcomponent_get_dtstart)(icalcomponent* a0) {
    static const auto call = TV_BIND(icalcomponent_get_dtstart);
    return call(a0);
}

struct icaltimetype(icalcomponent_get_due)(icalcomponent* a0) {
    static const auto call = TV_BIND(icalcomponent_get_due);
    return call(a0);
}

// Starts a walk whose position is kept inside a0 itself, and icalcomponent_get_next_component
// moves that position on. Two interleaved walks over the children of one component therefore
// disturb each other.
icalcomponent*(icalcomponent_get_first_component)(icalcomponent* a0, icalcomponent_kind a1) {
    static const auto call = TV_BIND(icalcomponent_get_first_component);
    return call(a0, a1);
}

icalproperty*(icalcomponent_get_first_property)(icalcomponent* a0, icalproperty_kind a1) {
    static const auto call = TV_BIND(icalcomponent_get_first_property);
    return call(a0, a1);
}

icalcomponent*(icalcomponent_get_next_component)(icalcomponent* a0, icalcomponent_kind a1) {
    static const auto call = TV_BIND(icalcomponent_get_next_component);
    return call(a0, a1);
}

// Uses the property position stored in a0 by icalcomponent_get_first_property, so the same kind
// should be passed to both. When removing properties during a walk, fetch the next one before
// removing the current one, or the stored position moves and an entry can be skipped.
icalproperty*(icalcomponent_get_next_property)(icalcomponent* a0, icalproperty_kind a1) {
    static const auto call = TV_BIND(icalcomponent_get_next_property);
    return call(a0, a1);
}

struct icaltimetype(icalcomponent_get_recurrenceid)(icalcomponent* a0) {
    static const auto call = TV_BIND(icalcomponent_get_recurrenceid);
    return call(a0);
}

enum icalproperty_status(icalcomponent_get_status)(icalcomponent* a0) {
    static const auto call = TV_BIND(icalcomponent_get_status);
    return call(a0);
}

const char*(icalcomponent_get_uid)(icalcomponent* a0) {
    static const auto call = TV_BIND(icalcomponent_get_uid);
    return call(a0);
}

icalcomponent_kind(icalcomponent_isa)(const icalcomponent* a0) {
    static const auto call = TV_BIND(icalcomponent_isa);
    return call(a0);
}

icalcomponent*(icalcomponent_new_clone)(icalcomponent* a0) {
    static const auto call = TV_BIND(icalcomponent_new_clone);
    return call(a0);
}

icalcomponent*(icalcomponent_new_valarm)() {
    static const auto call = TV_BIND(icalcomponent_new_valarm);
    return call();
}

// The new calendar is empty. The iCalendar format requires PRODID and VERSION in it, so the caller
// adds them with icalproperty_new_prodid and icalproperty_new_version.
icalcomponent*(icalcomponent_new_vcalendar)() {
    static const auto call = TV_BIND(icalcomponent_new_vcalendar);
    return call();
}

icalcomponent*(icalcomponent_new_vevent)() {
    static const auto call = TV_BIND(icalcomponent_new_vevent);
    return call();
}

icalcomponent*(icalcomponent_new_vtimezone)() {
    static const auto call = TV_BIND(icalcomponent_new_vtimezone);
    return call();
}

icalcomponent*(icalcomponent_new_vtodo)() {
    static const auto call = TV_BIND(icalcomponent_new_vtodo);
    return call();
}

// Unlinks a1 without freeing it, which gives its ownership back to the caller.
void(icalcomponent_remove_component)(icalcomponent* a0, icalcomponent* a1) {
    static const auto call = TV_BIND(icalcomponent_remove_component);
    call(a0, a1);
}

void(icalcomponent_remove_property)(icalcomponent* a0, icalproperty* a1) {
    static const auto call = TV_BIND(icalcomponent_remove_property);
    call(a0, a1);
}

// Gives signed seconds: PT1H30M becomes 3600 + 1800 = 5400, and a reminder 15 minutes ahead,
// -PT15M, becomes -900.
int(icaldurationtype_as_int)(struct icaldurationtype a0) {
    static const auto call = TV_BIND(icaldurationtype_as_int);
    return call(a0);
}

struct icaldurationtype(icaldurationtype_from_int)(int a0) {
    static const auto call = TV_BIND(icaldurationtype_from_int);
    return call(a0);
}

struct icaldurationtype(icaldurationtype_null_duration)() {
    static const auto call = TV_BIND(icaldurationtype_null_duration);
    return call();
}

// The header's icalerrno is a macro that dereferences this result, so plain reads of icalerrno
// also pass through here. The value stays set until it is cleared, so call icalerror_clear_errno
// before an operation whose own error is to be told apart from an older one.
icalerrorenum*(icalerrno_return)() {
    static const auto call = TV_BIND(icalerrno_return);
    return call();
}

void(icalerror_clear_errno)() {
    static const auto call = TV_BIND(icalerror_clear_errno);
    call();
}

void(icalmemory_free_buffer)(void* a0) {
    static const auto call = TV_BIND(icalmemory_free_buffer);
    call(a0);
}

const char*(icalparameter_get_cn)(const icalparameter* a0) {
    static const auto call = TV_BIND(icalparameter_get_cn);
    return call(a0);
}

// Refers to a time zone from a date property such as DTSTART. The TZID property made by
// icalproperty_new_tzid is the other end of that link, naming the zone inside its VTIMEZONE, and
// the two strings must match.
icalparameter*(icalparameter_new_tzid)(const char* a0) {
    static const auto call = TV_BIND(icalparameter_new_tzid);
    return call(a0);
}

icalparameter*(icalparameter_new_value)(icalparameter_value a0) {
    static const auto call = TV_BIND(icalparameter_new_value);
    return call(a0);
}

// Returns null when no component could be read. A component returned is owned by the caller and
// goes back through icalcomponent_free.
icalcomponent*(icalparser_parse_string)(const char* a0) {
    static const auto call = TV_BIND(icalparser_parse_string);
    return call(a0);
}

void(icalproperty_add_parameter)(icalproperty* a0, icalparameter* a1) {
    static const auto call = TV_BIND(icalproperty_add_parameter);
    call(a0, a1);
}

void(icalproperty_free)(icalproperty* a0) {
    static const auto call = TV_BIND(icalproperty_free);
    call(a0);
}

enum icalproperty_action(icalproperty_get_action)(const icalproperty* a0) {
    static const auto call = TV_BIND(icalproperty_get_action);
    return call(a0);
}

icalattach*(icalproperty_get_attach)(const icalproperty* a0) {
    static const auto call = TV_BIND(icalproperty_get_attach);
    return call(a0);
}

const char*(icalproperty_get_attendee)(const icalproperty* a0) {
    static const auto call = TV_BIND(icalproperty_get_attendee);
    return call(a0);
}

struct icaltimetype(icalproperty_get_completed)(const icalproperty* a0) {
    static const auto call = TV_BIND(icalproperty_get_completed);
    return call(a0);
}

struct icaltimetype(icalproperty_get_exdate)(const icalproperty* a0) {
    static const auto call = TV_BIND(icalproperty_get_exdate);
    return call(a0);
}

icalparameter*(icalproperty_get_first_parameter)(icalproperty* a0, icalparameter_kind a1) {
    static const auto call = TV_BIND(icalproperty_get_first_parameter);
    return call(a0, a1);
}

int(icalproperty_get_priority)(const icalproperty* a0) {
    static const auto call = TV_BIND(icalproperty_get_priority);
    return call(a0);
}

struct icalrecurrencetype(icalproperty_get_rrule)(const icalproperty* a0) {
    static const auto call = TV_BIND(icalproperty_get_rrule);
    return call(a0);
}

// The struct holds either an absolute time or a duration relative to the event. A null time marks
// the second case, so test it with icaltime_is_null_time before choosing which field to use.
struct icaltriggertype(icalproperty_get_trigger)(const icalproperty* a0) {
    static const auto call = TV_BIND(icalproperty_get_trigger);
    return call(a0);
}

const char*(icalproperty_get_tzid)(const icalproperty* a0) {
    static const auto call = TV_BIND(icalproperty_get_tzid);
    return call(a0);
}

icalvalue*(icalproperty_get_value)(const icalproperty* a0) {
    static const auto call = TV_BIND(icalproperty_get_value);
    return call(a0);
}

// Makes a property of the given kind without a value; icalproperty_set_value then supplies one and
// passes its ownership to the property.
icalproperty*(icalproperty_new)(icalproperty_kind a0) {
    static const auto call = TV_BIND(icalproperty_new);
    return call(a0);
}

icalproperty*(icalproperty_new_action)(enum icalproperty_action a0) {
    static const auto call = TV_BIND(icalproperty_new_action);
    return call(a0);
}

// The property takes its own reference to a0, so the caller still drops the one it got from
// icalattach_new_from_url with icalattach_unref.
icalproperty*(icalproperty_new_attach)(icalattach* a0) {
    static const auto call = TV_BIND(icalproperty_new_attach);
    return call(a0);
}

icalproperty*(icalproperty_new_attendee)(const char* a0) {
    static const auto call = TV_BIND(icalproperty_new_attendee);
    return call(a0);
}

icalproperty*(icalproperty_new_description)(const char* a0) {
    static const auto call = TV_BIND(icalproperty_new_description);
    return call(a0);
}

icalproperty*(icalproperty_new_dtstart)(struct icaltimetype a0) {
    static const auto call = TV_BIND(icalproperty_new_dtstart);
    return call(a0);
}

icalproperty*(icalproperty_new_priority)(int a0) {
    static const auto call = TV_BIND(icalproperty_new_priority);
    return call(a0);
}

icalproperty*(icalproperty_new_prodid)(const char* a0) {
    static const auto call = TV_BIND(icalproperty_new_prodid);
    return call(a0);
}

icalproperty*(icalproperty_new_rrule)(struct icalrecurrencetype a0) {
    static const auto call = TV_BIND(icalproperty_new_rrule);
    return call(a0);
}

icalproperty*(icalproperty_new_status)(enum icalproperty_status a0) {
    static const auto call = TV_BIND(icalproperty_new_status);
    return call(a0);
}

icalproperty*(icalproperty_new_summary)(const char* a0) {
    static const auto call = TV_BIND(icalproperty_new_summary);
    return call(a0);
}

icalproperty*(icalproperty_new_trigger)(struct icaltriggertype a0) {
    static const auto call = TV_BIND(icalproperty_new_trigger);
    return call(a0);
}

icalproperty*(icalproperty_new_tzid)(const char* a0) {
    static const auto call = TV_BIND(icalproperty_new_tzid);
    return call(a0);
}

icalproperty*(icalproperty_new_uid)(const char* a0) {
    static const auto call = TV_BIND(icalproperty_new_uid);
    return call(a0);
}

icalproperty*(icalproperty_new_version)(const char* a0) {
    static const auto call = TV_BIND(icalproperty_new_version);
    return call(a0);
}

void(icalproperty_set_value)(icalproperty* a0, icalvalue* a1) {
    static const auto call = TV_BIND(icalproperty_set_value);
    call(a0, a1);
}

void(icalrecur_iterator_free)(icalrecur_iterator* a0) {
    static const auto call = TV_BIND(icalrecur_iterator_free);
    call(a0);
}

icalrecur_iterator*(icalrecur_iterator_new)(struct icalrecurrencetype a0, struct icaltimetype a1) {
    static const auto call = TV_BIND(icalrecur_iterator_new);
    return call(a0, a1);
}

// Each call yields the next occurrence and a null time marks the end: a daily rule with COUNT=3
// gives three times, then the null one. A rule without COUNT or UNTIL has no such early end, so
// the caller needs a limit of its own. The iterator is released with icalrecur_iterator_free.
struct icaltimetype(icalrecur_iterator_next)(icalrecur_iterator* a0) {
    static const auto call = TV_BIND(icalrecur_iterator_next);
    return call(a0);
}

char*(icalrecurrencetype_as_string_r)(struct icalrecurrencetype* a0) {
    static const auto call = TV_BIND(icalrecurrencetype_as_string_r);
    return call(a0);
}

// Needed before filling a rule by hand: unused entries of the BYxxx arrays are marked with a
// special maximum value, not with zero, so a zeroed struct would not read as an empty rule.
void(icalrecurrencetype_clear)(struct icalrecurrencetype* a0) {
    static const auto call = TV_BIND(icalrecurrencetype_clear);
    call(a0);
}

enum icalrecurrencetype_weekday(icalrecurrencetype_day_day_of_week)(short int a0) {
    static const auto call = TV_BIND(icalrecurrencetype_day_day_of_week);
    return call(a0);
}

// Splits the same packed number as icalrecurrencetype_day_day_of_week, weekday plus 8 times the
// position, with Sunday as 1. The second Tuesday is 2 * 8 + 3 = 19, giving position 2 and weekday
// 3; the last Friday is -14, giving -1 and 6. Position 0 means every such weekday.
int(icalrecurrencetype_day_position)(short int a0) {
    static const auto call = TV_BIND(icalrecurrencetype_day_position);
    return call(a0);
}

// Text that can't be parsed yields a rule whose frequency is ICAL_NO_RECURRENCE, so check that
// field before making an iterator.
struct icalrecurrencetype(icalrecurrencetype_from_string)(const char* a0) {
    static const auto call = TV_BIND(icalrecurrencetype_from_string);
    return call(a0);
}

// The zone a1 says how to read the clock time in a0. A null time gives 0, the same as the start of
// 1970, so it must be tested for beforehand.
time_t(icaltime_as_timet_with_zone)(const struct icaltimetype a0, const icaltimezone* a1) {
    static const auto call = TV_BIND(icaltime_as_timet_with_zone);
    return call(a0, a1);
}

int(icaltime_compare)(const struct icaltimetype a0, const struct icaltimetype a1) {
    static const auto call = TV_BIND(icaltime_compare);
    return call(a0, a1);
}

// A nonzero a1 asks for a date without a time of day. The zone still counts, because one instant
// can fall on different days in different zones.
struct icaltimetype(icaltime_from_timet_with_zone)(const time_t a0, const int a1, const icaltimezone* a2) {
    static const auto call = TV_BIND(icaltime_from_timet_with_zone);
    return call(a0, a1, a2);
}

int(icaltime_is_null_time)(const struct icaltimetype a0) {
    static const auto call = TV_BIND(icaltime_is_null_time);
    return call(a0);
}

struct icaltimetype(icaltime_null_date)() {
    static const auto call = TV_BIND(icaltime_null_date);
    return call();
}

struct icaltimetype(icaltime_null_time)() {
    static const auto call = TV_BIND(icaltime_null_time);
    return call();
}

// Looks up by location, such as Europe/London, whereas the _from_tzid variant expects the full
// TZID that libical writes for its own zones. Either way the zone belongs to the library and must
// not be freed by the caller.
icaltimezone*(icaltimezone_get_builtin_timezone)(const char* a0) {
    static const auto call = TV_BIND(icaltimezone_get_builtin_timezone);
    return call(a0);
}

icaltimezone*(icaltimezone_get_builtin_timezone_from_tzid)(const char* a0) {
    static const auto call = TV_BIND(icaltimezone_get_builtin_timezone_from_tzid);
    return call(a0);
}

// The VTIMEZONE returned belongs to the zone, so put a copy from icalcomponent_new_clone into a
// calendar; adding the original would let the calendar free it.
icalcomponent*(icaltimezone_get_component)(icaltimezone* a0) {
    static const auto call = TV_BIND(icaltimezone_get_component);
    return call(a0);
}

const char*(icaltimezone_get_location)(icaltimezone* a0) {
    static const auto call = TV_BIND(icaltimezone_get_location);
    return call(a0);
}

const char*(icaltimezone_get_tzid)(icaltimezone* a0) {
    static const auto call = TV_BIND(icaltimezone_get_tzid);
    return call(a0);
}

icaltimezone*(icaltimezone_get_utc_timezone)() {
    static const auto call = TV_BIND(icaltimezone_get_utc_timezone);
    return call();
}

// Without the _r suffix the text sits in a temporary buffer that libical reuses, so copy it if it
// must last, and don't free it.
const char*(icalvalue_as_ical_string)(const icalvalue* a0) {
    static const auto call = TV_BIND(icalvalue_as_ical_string);
    return call(a0);
}

const char*(icalvalue_get_text)(const icalvalue* a0) {
    static const auto call = TV_BIND(icalvalue_get_text);
    return call(a0);
}

// Tells which typed getter fits; icalvalue_get_text, for one, expects a text value.
icalvalue_kind(icalvalue_isa)(const icalvalue* a0) {
    static const auto call = TV_BIND(icalvalue_isa);
    return call(a0);
}

// Prints as a bare day, such as 20240305, where icalvalue_new_datetime adds the time of day. In a
// property that defaults to date-time, a VALUE=DATE parameter must go with it, which
// icalparameter_new_value can make.
icalvalue*(icalvalue_new_date)(struct icaltimetype a0) {
    static const auto call = TV_BIND(icalvalue_new_date);
    return call(a0);
}

icalvalue*(icalvalue_new_datetime)(struct icaltimetype a0) {
    static const auto call = TV_BIND(icalvalue_new_datetime);
    return call(a0);
}

icalvalue*(icalvalue_new_text)(const char* a0) {
    static const auto call = TV_BIND(icalvalue_new_text);
    return call(a0);
}

icalvalue*(icalvalue_new_uri)(const char* a0) {
    static const auto call = TV_BIND(icalvalue_new_uri);
    return call(a0);
}
