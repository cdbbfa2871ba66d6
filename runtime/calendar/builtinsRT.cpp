// The calendar library's rows of the function table (see builtinsRT.h).
#include "runtime/calendar/builtinsRT.h"

#include "runtime/calendar/calendarRT.h"
#include "runtime/types/atomids.h"

namespace {

// Singular and plural share a function, which rereads the word itself: "calendars()" lists, while
// "calendar(" without a uuid answers kErrBadParameter.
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

// Each key is the command word and the object word after it; deletecaldata is handed the object
// word and branches on it.
constexpr FormRow kFormRows[] = {
    {{atom_new, atom_calendar}, newcaldata, "newcaldata"},
    {{atom_new, atom_event}, newcaldata, "newcaldata"},
    {{atom_new, atom_task}, newcaldata, "newcaldata"},
    {{atom_new, atom_alarm}, newcaldata, "newcaldata"},
    {{atom_delete, atom_calendar}, deletecaldata, "deletecaldata"},
};

// One function serves every row because it passes the property's atom on to the bundle: "the color
// of calendar x" asks kCalGetCalendarProperty for atom_color. The calendar of an event or task has
// no row here, since funcalendars hands that phrase to propcalendarphrase.
constexpr GetterRow kGetterRows[] = {
    {atom_alarms, propcalendar, "propcalendar"},
    {atom_attendees, propcalendar, "propcalendar"},
    {atom_calendartype, propcalendar, "propcalendar"},
    {atom_color, propcalendar, "propcalendar"},
    {atom_completed, propcalendar, "propcalendar"},
    {atom_completeddate, propcalendar, "propcalendar"},
    {atom_datestamp, propcalendar, "propcalendar"},
    {atom_duedate, propcalendar, "propcalendar"},
    {atom_enddate, propcalendar, "propcalendar"},
    {atom_hasalarm, propcalendar, "propcalendar"},
    {atom_isallday, propcalendar, "propcalendar"},
    {atom_isdetached, propcalendar, "propcalendar"},
    {atom_isrecurring, propcalendar, "propcalendar"},
    {atom_notes, propcalendar, "propcalendar"},
    {atom_occurrencedate, propcalendar, "propcalendar"},
    {atom_priority, propcalendar, "propcalendar"},
    {atom_recurrence, propcalendar, "propcalendar"},
    {atom_startdate, propcalendar, "propcalendar"},
    {atom_url, propcalendar, "propcalendar"},
    {atom_uid, propcalendar, "propcalendar"},
};

// A property with a getter but no row here, such as atom_uid or atom_datestamp, cannot be set
// through this table. The singular atom_alarm is listed, not atom_alarms, because setcalendar
// tests for it to read an alarm number and clause.
constexpr SetterRow kSetterRows[] = {
    {atom_alarm, setcalendar, "setcalendar"},      {atom_color, setcalendar, "setcalendar"},
    {atom_completed, setcalendar, "setcalendar"},  {atom_completeddate, setcalendar, "setcalendar"},
    {atom_duedate, setcalendar, "setcalendar"},    {atom_enddate, setcalendar, "setcalendar"},
    {atom_hasalarm, setcalendar, "setcalendar"},   {atom_isallday, setcalendar, "setcalendar"},
    {atom_notes, setcalendar, "setcalendar"},      {atom_priority, setcalendar, "setcalendar"},
    {atom_recurrence, setcalendar, "setcalendar"}, {atom_startdate, setcalendar, "setcalendar"},
    {atom_url, setcalendar, "setcalendar"},
};

}  // namespace

// The spans only view the arrays above, which last as long as the program. Being const, they would
// be local to this file without the extern declarations in the header.
const std::span<const FunctionRow> kCalendarFunctions = kFunctionRows;
const std::span<const GetterRow> kCalendarGetters = kGetterRows;
const std::span<const SetterRow> kCalendarSetters = kSetterRows;
const std::span<const FormRow> kCalendarForms = kFormRows;
