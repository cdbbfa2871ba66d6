// The convert command: rewrites a container's content in another date, time or number form.
//
//   convert x to long date            convert x to date and time       convert x to seconds
//   convert x to short date using "fr_FR"    convert x to currency    convert x from currency
//
// The forms are named by phrases of one or two words, looked up in `cvtable`. Dates and times are read
// and written by datesRT, numbers by numkindRT. A conversion that produces no text leaves the container
// alone and says why in the result text. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

// One phrase of the table: its first word's atom, its second word's atom (0 for a one-word phrase) and
// the form code (a date form of datesRT.h or a number kind of numkindRT.h). Three zeros end the table.
struct CvEntry {
    int16_t first;
    int16_t second;
    int16_t code;
};
static_assert(sizeof(CvEntry) == 6, "cvtable entries are three 16-bit numbers");
extern const CvEntry cvtable[];

// The handler of "convert" (the command handler shape of syscomRT.h).
int16_t comconvert(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
