// The calendar library's rows of the function table: calendar(s), event(s), task(s), toDo(s), complete and
// incomplete, which the program's start-up merges into the dispatcher's table (sysfunRT.h), and of the
// property tables.
#pragma once
#include "runtime/commands/formsRT.h"
#include "runtime/functions/sysfunRT.h"
#include "runtime/getters/propRT.h"
#include "runtime/setters/setRT.h"

#include <span>

extern const std::span<const FunctionRow> kCalendarFunctions;
// The calendar library's rows of the getter and setter tables: the calendar properties, which the
// start-up merges into the getters' and setters' tables.
extern const std::span<const GetterRow> kCalendarGetters;
extern const std::span<const SetterRow> kCalendarSetters;
// Its forms of new and delete (formsRT.h): calendars, events, tasks and alarms.
extern const std::span<const FormRow> kCalendarForms;
