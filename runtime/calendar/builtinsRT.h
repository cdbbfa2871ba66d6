// The calendar library's rows of the function table: calendar(s), event(s), task(s), toDo(s), complete and
// incomplete, which the program's start-up merges into the dispatcher's table (sysfunRT.h).
#pragma once
#include "runtime/functions/sysfunRT.h"

#include <span>

extern const std::span<const FunctionRow> kCalendarFunctions;
