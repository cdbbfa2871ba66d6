// The hardware profiler: facts about the machine (model, processor, memory, caches, serial number)
// read from the system profiler's report (the platform's, SystemProfiler.h), made at most once per form
// in the life of the process.
//
// The profiler's data-type argument, the label read in the plain report and the keys read in the XML
// report are items of message list 1016 (its first item, the profiler's command, is not needed: the
// platform makes the report itself). Main thread only.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>
#include <string>

// Selectors: 3 the plain report's labelled line; 4 and 6 to 17 the XML key of item 5 (for 4) or of the
// item of the selector's number (7 is a number, formatted as text).
inline constexpr int16_t kProfilerMachineLong = 3;
inline constexpr int16_t kProfilerMachine = 4;
inline constexpr int16_t kProfilerPhysicalMemory = 9;

// The answer keeps the caller's default unless the report gives a value; a key the XML report lacks
// gives "Unknown". 0; 212 when the plain report's command cannot be started; 37 when memory runs out.
// An XML report that is no property list leaves the answer and puts a description in the result text.
int16_t hardware_profiler(int16_t selector, StringPtr answer);

// Drops both cached reports, so the next call runs the profiler again.
void resetprofiler();
