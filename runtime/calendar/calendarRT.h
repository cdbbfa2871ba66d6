// The calendar, event and task functions: each reads its argument grammar, fills a request record of
// the calendar bundle (platform/calendar/CalendarRequests.h), calls one slot of the bridge's `cal`
// table and answers the bundle's listing text as its value.
#pragma once
#include "platform/calendar/CalendarRequests.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

// ---- field lists ----
// Read a field list from the atom up to, not including, ")": the list is cleared, *count is the atoms
// consumed; 0, or 3 for an unknown word, a field named twice or ")" straight after a comma. An empty list
// holds the title alone.
int16_t calendarfields(const Atom* atom, int32_t* count, uint8_t* fields);
int16_t eventfields(const Atom* atom, int32_t* count, uint8_t* fields);
int16_t taskfields(const Atom* atom, int32_t* count, uint8_t* fields);

// ---- releasing the records ----
// Release every object the record holds (the result too) and zero it; safe to call twice.
void disposcalendar(CalendarRequest* request);
void disposevent(EventRequest* request);
void dispostask(TaskRequest* request);

// ---- the functions ----
int16_t funcalendars(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                     fred* value);
int16_t funevents(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                  fred* value);
int16_t funtasks(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                 fred* value);

// ---- the calendar properties ----
// The getter of the calendar properties: "[the] P of|in (calendar | event | task) [with uuid] operand",
// an event's occurring phrase after it; the bundle's text of the property as the value (empty for a
// property the object does not have, and for another object word). 0, 5, 237, 238, 2 or the bundle's and
// evaluator's errors.
int16_t propcalendar(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                     fred* value);
// The setter: the object phrase by property (an alarm's number and span, a recurrence's span), "to" and
// the value (an alarm clause, a recurrence clause or a whole expression), then the end of the statement.
// 0, 2, 5, 7, 19, 238, 249, 250, 251 or the bundle's and evaluator's errors.
int16_t setcalendar(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int16_t prop);

// ---- the delete command's calendar forms ----
// "delete alarm [n] of ...", "delete the alarms of ...", "delete calendar x", "delete [all | future]
// event(s) x [occurring on date]", "delete task x", from the word after "delete". 0, 2, 5, 87, 158, 209,
// 238, 251 or the bundle's and evaluator's errors (a calendar's deletion answers 0 whatever the store
// says).
int16_t deletecaldata(HierSlot* context, Atom* word, const uint8_t* script, Handle vars);

// ---- clauses ----
// One alarm clause into the zeroed request; *count the atoms consumed. 0, 2, 7, 73, 87 or the evaluator's
// error; the path is freed on an error.
int16_t evalalarm(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                  AlarmRequest* request);
// One recurrence clause into the zeroed request. 0, 2, 5, 55, 87, 209 or the evaluator's error.
int16_t evalrecurrence(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                       RecurrenceRequest* request);
// The task clauses of the new task command up to the end of the statement into the request (whose
// delimiters and field list are set). 0, 2, 246, 209, 165, 238 or the evaluator's error.
int16_t evaltask(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                 TaskRequest* r);

// ---- the new command's calendar forms ----
// "new calendar [with clauses]", "new event with clauses", "new task with clauses", "new alarm for ...":
// the new item's uid goes into "it" (not for an alarm). The atoms start at the word after "new".
int16_t newcaldata(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars);
