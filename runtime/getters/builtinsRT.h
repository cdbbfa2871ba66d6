// The getters' rows of the function table: getSelected, hasSelected and commonProps, which the
// program's start-up merges into the function dispatcher's table (sysfunRT.h).
#pragma once
#include "runtime/functions/sysfunRT.h"

#include <span>

extern const std::span<const FunctionRow> kGetterFunctions;
