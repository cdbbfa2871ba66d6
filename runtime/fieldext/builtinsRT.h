// The field text extensions' rows of the function table: the field text measures textHeightSum,
// textMargins and textWidthMax and the conversions fieldToUTF8 and fieldToUTF16, which the program's
// start-up merges into the function dispatcher's table (sysfunRT.h).
#pragma once
#include "runtime/functions/sysfunRT.h"

#include <span>

extern const std::span<const FunctionRow> kFieldExtFunctions;
