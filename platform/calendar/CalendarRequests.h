// The request records that cross the bridge between the runtime and the calendar bundle (10.5.bundle):
// the runtime zeroes one, fills it, calls one calendar function with it and releases what it holds; the
// bundle reads the inputs and leaves one new string in `result`. Both sides include this header.
//
// The fields keep their order and widths; the object slots (strings, dates) and the alarm's path are
// pointer-sized, as addresses are on this system, so the records are larger than 44, 444 and 352 bytes.
// The recurrence record holds no address and keeps its 76 bytes.
#pragma once
#include "platform/cf/CFObjects.h"
#include "platform/foundation/CFCore.h"

#include <cstddef>
#include <cstdint>

using CalDateRef = CFDateRef;

// The list sizes of the three field lists, and the highest field code of each.
inline constexpr int kCalendarFieldCount = 7;
inline constexpr int kEventFieldCount = 18;
inline constexpr int kTaskFieldCount = 13;
inline constexpr uint8_t kCalendarFieldMax = 6;
inline constexpr uint8_t kEventFieldMax = 17;
inline constexpr uint8_t kTaskFieldMax = 12;

// Field codes (the same number means the title and the uid in all three lists).
enum CalFieldCode : uint8_t {
    kFieldTitle = 1,
    kFieldUID = 2,
    // calendars
    kFieldType = 3,
    kFieldColor = 4,
    kFieldCantModify = 5,
    kFieldNotes = 6,
    // events and tasks
    kFieldCalendar = 3,
    kFieldDateStamp = 4,
    kFieldURL = 5,
    kFieldItemNotes = 6,
    kFieldHasAlarm = 7,
    kFieldAlarms = 8,
    // events
    kFieldAttendees = 9,
    kFieldIsAllDay = 10,
    kFieldIsDetached = 11,
    kFieldIsRecurring = 12,
    kFieldLocation = 13,
    kFieldRecurrence = 14,
    kFieldStartDate = 15,
    kFieldEndDate = 16,
    kFieldOccurrenceDate = 17,
    // tasks
    kFieldDueDate = 9,
    kFieldPriority = 10,
    kFieldCompleted = 11,
    kFieldCompletedDate = 12,
};

#pragma pack(push, 4)
struct RecurrenceRequest {
    int16_t interval;
    int16_t frequency;  // the atom of day, week, month, year or none; 0: none given
    int32_t count;
    double endDate;  // seconds since 2001; 0: none
    int16_t weekOfMonth;
    uint8_t days[32];
    uint8_t months[13];
    uint8_t reserved[13];
};
#pragma pack(pop)
static_assert(sizeof(RecurrenceRequest) == 76);
static_assert(offsetof(RecurrenceRequest, frequency) == 2 && offsetof(RecurrenceRequest, endDate) == 8);
static_assert(offsetof(RecurrenceRequest, weekOfMonth) == 16 && offsetof(RecurrenceRequest, days) == 18);
static_assert(offsetof(RecurrenceRequest, months) == 50 && offsetof(RecurrenceRequest, reserved) == 63);

struct AlarmRequest {
    int16_t kind;       // the atom of the action word; 0: no alarm
    uint8_t text[256];  // short string: the e-mail address or the sound name
    uint16_t reserved;
    double absoluteTrigger;  // seconds since 2001; 0: none
    double relativeTrigger;  // seconds from the item's time, negative before
    char* path;              // from malloc, NUL-ended: the file or script of an open or run alarm
};

// An alarm with the span of the change (0 this occurrence, 1 and the future ones, 2 all of them).
struct AlarmRequestWithSpan {
    AlarmRequest alarm;
    int16_t span;
};

struct CalendarRequest {
    CFStringRef result;
    uint32_t flags;  // bit 0: red, green and blue hold a colour
    CFStringRef title;
    CFStringRef calendarUUID;
    CFTypeRef reserved16;
    CFStringRef notes;
    uint16_t red, green, blue;
    uint8_t reserved30;
    uint8_t itemDelimiter;
    uint8_t lineDelimiter;
    uint8_t reserved33;
    int16_t calendarType;  // the atom of all, local, birthday, distributed, exchange, IMAP or subscription
    uint8_t fields[kCalendarFieldCount];
    uint8_t reserved43;
};

struct EventRequest {
    CFStringRef result;
    uint32_t reserved4;
    CFStringRef title;
    CFStringRef calendarUUID;
    CFStringRef itemUUID;
    CFTypeRef reserved20;
    CFStringRef url;  // the URL's text
    CFTypeRef reserved28[3];
    CFStringRef location;
    CFTypeRef reserved44;
    CalDateRef startDate;
    CalDateRef endDate;
    CalDateRef occurrenceDate;
    uint8_t reserved60;
    uint8_t isAllDay;
    uint16_t reserved62;
    RecurrenceRequest recurrence;
    AlarmRequestWithSpan alarm;
    uint16_t reserved422;
    uint8_t itemDelimiter;
    uint8_t lineDelimiter;
    uint8_t fields[kEventFieldCount];
};

struct TaskRequest {
    CFStringRef result;
    uint32_t reserved4;
    CFStringRef title;
    CFStringRef calendarUUID;
    CFStringRef itemUUID;
    CFTypeRef reserved20;
    CFStringRef url;
    CFTypeRef reserved28[3];
    CalDateRef dueDate;
    CalDateRef completedDate;
    uint8_t reserved48;
    uint8_t completed;
    uint8_t priority;  // 0 to 9
    uint8_t reserved51;
    AlarmRequestWithSpan alarm;
    uint32_t reserved332;
    uint8_t itemDelimiter;
    uint8_t lineDelimiter;
    uint8_t fields[kTaskFieldCount];
    uint8_t reserved351;
};
