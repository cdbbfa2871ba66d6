// The editor's first bundle's frame, as its conversions (the runtime bundle's source) see it.
#pragma once

// The reporter of the editor's callback record, or nullptr before InitCarbonCallbacks.
using PellamyReporter = void (*)(const void* exception, const char* name, const char* reason,
                                 const char* file, const char* function, int line);
PellamyReporter pellamyreporter();
