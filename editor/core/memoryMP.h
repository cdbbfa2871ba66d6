// The editor's memory: the accounting wrappers, purgeable handles, and the handle helpers whose
// editor forms differ from the runtime's.
//
// The editor allocates through the runtime's wrappers (utilRT_memory.h: DebugNewHandle, DebugSetHandleSize
// and the rest) under the exact policy its start-up sets (setupeditormemory): exact sizes, one failure
// line, nothing purged, retried or made fatal; the caller tests what it gets. The editor's compression
// is the runtime's (deflatehand, inflatehand): a text of at most 16,384 bytes makes a finished stream, a
// longer one an unfinished stream, which expands in full and answers -3.
//
// The handle helpers below have the same names and arguments as the runtime's, which stand beside them:
// a call inside namespace pellamy names which one it means (pellamy::nullterminate), as an unqualified
// call finds both and does not compile.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <cstdint>

namespace pellamy {

// The accounting wrappers' running total purges once it passes kAllocTotalLimit; the start-up sets it
// above, so that the first counted request asks for a purge.
inline constexpr uint32_t kAllocTotalLimit = 9'999'999;
inline constexpr uint32_t kAllocTotalAtStartup = 10'000'000;

// The program's start-up: the runtime's wrappers take the exact policy, the total starts high.
void setupeditormemory();

// ---- the accounting wrappers: count the request, purge on the total, allocate untested ----
Handle myNewHandle(Size n);
Handle myNewHandleClear(Size n);
void mySetHandleSize(Handle h, Size n);

// Temporary memory: a handle or nil; success also needs *err to be 0.
Handle DebugTempNewHandle(Size n, OSErr* err);

// ---- purgeable handles ----
OSErr DebugHPurge(Handle h);
OSErr DebugHNoPurge(Handle h);
// Empties a purgeable handle, keeping the handle: 0, or -112 when it is not a live purgeable handle.
OSErr DebugEmptyHandle(Handle h);
// Gives an emptied purgeable handle a block of n bytes: 0, or -112 when it still has one or is not
// purgeable.
OSErr DebugReallocateHandle(Handle h, Size n);
inline constexpr OSErr kPurgeRefused = memPurErr;

// ---- validity ----
// The loose rule: the value lies in 0x7FFF..0xFFFFFFFE; a handle also has a master pointer (a block).
bool ishandlevalid(Handle h);
bool ispointervalid(const void* p);

// ---- handle helpers ----
// A new handle with the source's bytes (an empty one for no source): 0, or 1 when memory is short.
int16_t handtonewh(Handle src, Handle* out);
// Appends a 0 byte unless the handle ends in one: 0; 1 for a handle that is not valid; 37 when it
// cannot grow. No handle: 0.
OSErr nullterminate(Handle h);
// Removes a last 0 byte from a handle of two bytes or more.
void stripnullterminator(Handle h);
// Appends the string's bytes: 0 or the platform's error; 1 for no handle.
OSErr stringandhand(ConstStr255Param s, Handle h);
// The handle's text as a short string (handtostring) equal to the string under character folding.
bool equalhand(Handle h, ConstStr255Param s);
using ::deflatehand;
using ::inflatehand;
using ::myequalstring;

}  // namespace pellamy
