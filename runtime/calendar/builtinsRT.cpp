// The calendar library's rows of the function table (see builtinsRT.h).
#include "runtime/calendar/builtinsRT.h"

#include "runtime/calendar/calendarRT.h"
#include "runtime/types/atomids.h"

namespace {

constexpr FunctionRow kFunctionRows[] = {
    {atom_calendar, funcalendars, "funcalendars"},
    {atom_calendars, funcalendars, "funcalendars"},
    {atom_event, funevents, "funevents"},
    {atom_events, funevents, "funevents"},
    {atom_task, funtasks, "funtasks"},
    {atom_tasks, funtasks, "funtasks"},
    {atom_complete, funtasks, "funtasks"},
    {atom_incomplete, funtasks, "funtasks"},
};

}  // namespace

const std::span<const FunctionRow> kCalendarFunctions = kFunctionRows;
