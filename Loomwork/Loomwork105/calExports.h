// The calendar functions Loomwork-10.5 (Frameworks/10.5.bundle) exports by their unmangled names, over
// the vdir store of platform/calendar. The runtime looks them up by name into its `cal` table; the
// request records are platform/calendar/CalendarRequests.h. Every function answers 0 or an error number.
#pragma once
#include "Loomwork/LoomworkExports.h"
#include "platform/calendar/CalendarRequests.h"

#include <cstdint>

extern "C" {
// ---- calendars ----
LW_EXPORT int16_t GetCalendars(CalendarRequest* request);
LW_EXPORT int16_t GetCalendarWithUUID(CalendarRequest* request);
// 1 when a calendar has the title *name gives (the title is then replaced by that calendar's uid), else 0.
LW_EXPORT int16_t GetCalendarUUIDFromName(CFStringRef* name);
// ---- events ----
LW_EXPORT int16_t GetCalendarEvents(EventRequest* request);
LW_EXPORT int16_t GetCalendarEventsWithUUID(EventRequest* request);
LW_EXPORT int16_t GetCalendarEventsInDateRange(EventRequest* request);
// ---- tasks ----
LW_EXPORT int16_t GetCalendarTasks(TaskRequest* request);
LW_EXPORT int16_t GetCalendarTaskWithUUID(TaskRequest* request);
LW_EXPORT int16_t GetCalendarUncompletedTasks(TaskRequest* request);
LW_EXPORT int16_t GetCalendarUncompletedTasksDueBy(TaskRequest* request);
LW_EXPORT int16_t GetCalendarUncompletedTasksDueOn(TaskRequest* request);
LW_EXPORT int16_t GetCalendarUncompletedTasksDueBefore(TaskRequest* request);
LW_EXPORT int16_t GetCalendarTasksCompletedSince(TaskRequest* request);
// ---- creating and deleting ----
LW_EXPORT int16_t CreateCalendar(CalendarRequest* request);
LW_EXPORT int16_t CreateCalEvent(EventRequest* request);
LW_EXPORT int16_t CreateCalTask(TaskRequest* request);
LW_EXPORT int16_t DeleteCalendar(CFStringRef uid);
LW_EXPORT int16_t DeleteCalEvent(CFStringRef uid, CalDateRef occurrence, int16_t span);
LW_EXPORT int16_t DeleteCalTask(CFStringRef uid);
// ---- properties ----
LW_EXPORT int16_t GetCalendarProperty(CFStringRef uid, int32_t atom, CFStringRef* text);
LW_EXPORT int16_t GetEventProperty(CFStringRef uid, CalDateRef occurrence, int32_t atom,
                                   CFStringRef itemDelimiter, CFStringRef lineDelimiter, CFStringRef* text);
LW_EXPORT int16_t GetTaskProperty(CFStringRef uid, int32_t atom, CFStringRef itemDelimiter,
                                  CFStringRef lineDelimiter, CFStringRef* text);
LW_EXPORT int16_t SetCalendarProperty(CFStringRef uid, int32_t atom, CFStringRef value);
LW_EXPORT int16_t SetEventProperty(CFStringRef uid, CalDateRef occurrence, int16_t span, int32_t atom,
                                   CFStringRef value);
LW_EXPORT int16_t SetTaskProperty(CFStringRef uid, int32_t atom, CFStringRef value);
// ---- alarms and recurrence ----
LW_EXPORT int16_t SetEventAlarm(CFStringRef uid, CalDateRef occurrence, int16_t position,
                                AlarmRequestWithSpan* alarm);
LW_EXPORT int16_t SetTaskAlarm(CFStringRef uid, int16_t position, AlarmRequestWithSpan* alarm);
LW_EXPORT int16_t DeleteEventAlarm(CFStringRef uid, CalDateRef occurrence, int16_t span, int16_t position);
LW_EXPORT int16_t DeleteTaskAlarm(CFStringRef uid, int16_t position);
LW_EXPORT int16_t SetEventRecurrence(CFStringRef uid, RecurrenceRequest* request);
}
