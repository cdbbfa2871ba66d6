// The address book's row of the function table: the contacts function, which the program's start-up
// merges into the dispatcher's table (sysfunRT.h).
#pragma once
#include "runtime/functions/sysfunRT.h"

#include <span>

extern const std::span<const FunctionRow> kAddressBookFunctions;
