// Allocation wrappers: every block the runtime takes comes through here.
//
// What follows is the player's policy (kAllocateRounded, the default). Under the
// editor's (kAllocateExact) a request takes exactly its bytes; a failed one writes the failure line
// below to standard error and answers nil, and nothing is purged, retried or made fatal. The editor's
// pass-through wrappers (resizes, copies, appends, disposal, sizes) test nothing and answer the
// platform's error as it is.
//
// Handles and pointer blocks of n bytes are first reserved as (n / 4096) * 4096 + 4096 bytes and then set
// to n, so each is born with headroom. A failed request asks the memory-pressure hook `nomemory` to make
// room and retries once when it answers 0; what still fails goes to `checkerr`, which ends the program.
// Disposal wrappers test the handle first and answer 1 for one that is not valid.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/core/hooks_lower.h"

#include <cstddef>
#include <string>

inline constexpr char kAllocationFailureLine[] = "Oops! Failed allocation...";

// How the wrappers take memory. The player's round each request up to whole 4096-byte pages, purge
// and retry once, and hand a failure to the fatal path; the editor's take exactly the bytes asked for,
// write one failure line and answer nothing, and their pass-through wrappers answer the platform's
// error without testing or purging. A program's start-up sets it; the player keeps the first.
enum AllocationPolicy : uint8_t { kAllocateRounded = 0, kAllocateExact = 1 };
void setallocationpolicy(AllocationPolicy policy);
AllocationPolicy allocationpolicy();

// The runtime's validity rule: the handle passes the pointer test and so does its master pointer.
inline bool validhandle(Handle h) {
    return HandleValid(h);
}
bool validpointer(const void* p);
inline bool validregion(RgnHandle r) {
    return validhandle(r);
}

// The reservation for a request of n bytes.
Size reservesize(Size n);

Handle DebugNewHandle(Size n);
Handle DebugNewHandleClear(Size n);
// DebugSetHandleSize's steps after the resize of a valid handle failed, and for a handle that is not
// valid, under the policy in force.
OSErr resizefailed(Handle h, Size n);
OSErr resizeinvalid(Handle h, Size n);
// Resizes a valid handle at once, in line: a run of appends to a text resizes it once for each, and
// almost every such resize stays within the bytes its block has taken. Both policies resize a valid
// handle alike until the resize fails.
inline OSErr DebugSetHandleSize(Handle h, Size n) {
    if (!HandleValid(h)) return resizeinvalid(h, n);
    SetHandleSize(h, n);
    return LMGetMemErr() == noErr ? noErr : resizefailed(h, n);
}
OSErr DebugHandToHand(Handle* h);
// Kept for the editor, which calls it.
OSErr DebugPtrToHand(const void* src, Handle* h, Size len);
OSErr DebugPtrAndHand(const void* src, Handle h, Size len);
OSErr DebugHandAndHand(Handle src, Handle dst);
OSErr DebugPtrToXHand(const void* src, Handle h, Size len);
RgnHandle DebugNewRgn();
Ptr DebugNewPtr(Size n);
Ptr DebugNewPtrClear(Size n);
// Kept for the editor's project store, which calls it.
OSErr DebugSetPtrSize(Ptr p, Size n);
OSErr DebugDisposeRgn(RgnHandle r);
OSErr DebugDisposeHandle(Handle h);
OSErr DebugForgetHandle(Handle* h);
Size DebugGetHandleSize(Handle h);
void DebugDisposePtr(Ptr p);
// Kept for the editor's project store, which calls it.
Size DebugGetPtrSize(Ptr p);
bool DebugEqualString(ConstStr255Param a, ConstStr255Param b, bool caseSensitive, bool diacSensitive);
// Kept for the editor, which calls it.
void DebugBlockMoveData(const void* src, void* dst, Size len);
// Kept for the editor, which calls it.
void DebugBlockZero(void* dst, Size len);
// The standard library's allocators: a request that leaves errno at ENOMEM ends the program (-108);
// the block (nil then) is answered.
void* DebugMalloc(size_t n);
void* DebugCalloc(size_t count, size_t size);
void* DebugRealloc(void* p, size_t n);
void DebugFree(void* p);
void* AllocateVirtualMemory(Size n);
int32_t DeallocateVirtualMemory(void* p, Size n);

// Core Foundation references: release and clear. cfKillf and cfReleasef take a nil-ended list.
using CFTypeRef = const void*;
void cfKill(CFTypeRef* ref);
void cfKillf(CFTypeRef* first, ...);
void cfReleasef(CFTypeRef first, ...);
// The release call behind the three routines above is CFRelease.

// The memory-pressure purge. `nomemory(n)` is told the size of a request that failed or that a text or
// array routine is about to make; it answers 0 when the caller may go on (retry or grow), non-zero when
// no room could be made. It asks mainglobals.hooks.memory.nomemory (the record cache's purge); while
// none is installed it answers 0.
int16_t nomemory(int32_t bytes);
// nomemory for a size computed in 64 bits (a stored size times a factor): a size past 32 bits is asked
// as the largest request, so it cannot wrap into a small or negative one.
int16_t nomemoryfor(int64_t bytes);

// The bytes of a handle as a string: empty for one that is not valid.
std::string handletext(Handle h);
// Sets the handle to the bytes of the string: false when it cannot be resized (or is not valid).
bool sethandletext(Handle h, const std::string& text);
