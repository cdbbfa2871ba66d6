// The editor's memory wrappers and handle helpers.
#include "editor/core/memoryMP.h"

#include "editor/core/mainglobalsMP.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"

#include <algorithm>
#include <cstring>

namespace pellamy {

namespace {
const char kModule[] = "utilMP";

// The loose rule's range: below it small numbers, not addresses.
bool loose(uint32_t v) {
    return v >= 0x7FFFu && v != 0xFFFFFFFFu;
}

// Counts a request; past the limit the record caches are asked to free twice the total (the total
// itself where doubling would pass 32 bits) and the count starts again.
void account(Size n) {
    uint32_t& total = editorglobals.core.alloctotal;
    total += uint32_t(n);
    if (total <= kAllocTotalLimit) return;
    uint32_t want = total > 0x3FFFFFFFu ? total : total * 2;
    editorglobals.hooks.memory.purgemem(int32_t(std::min<uint32_t>(want, INT32_MAX)));
    total = 0;
}
}  // namespace

void setupeditormemory() {
    setallocationpolicy(kAllocateExact);
    editorglobals.core.alloctotal = kAllocTotalAtStartup;
}

Handle myNewHandle(Size n) {
    account(n);
    return NewHandle(n);
}

Handle myNewHandleClear(Size n) {
    account(n);
    return NewHandleClear(n);
}

void mySetHandleSize(Handle h, Size n) {
    account(n);
    SetHandleSize(h, n);
}

Handle DebugTempNewHandle(Size n, OSErr* err) {
    Handle h = NewHandle(n);
    *err = LMGetMemErr();
    if (*err == noErr && HandleValid(h)) return h;
    std::fputs(kAllocationFailureLine, stderr);
    std::fputc('\n', stderr);
    return nilhandle;
}

OSErr DebugHPurge(Handle h) {
    HPurge(h);
    return HandleIsLive(h) ? noErr : nilHandleErr;
}

OSErr DebugHNoPurge(Handle h) {
    HNoPurge(h);
    return HandleIsLive(h) ? noErr : nilHandleErr;
}

OSErr DebugEmptyHandle(Handle h) {
    // The strict rule: a live id with a block, marked purgeable.
    if (!PointerPasses32(h.id) || !HandleValid(h) || !HandlePurgeable(h)) return kPurgeRefused;
    EmptyHandle(h);
    if (HandleValid(h)) checkerr(LMGetMemErr(), kModule, "DebugEmptyHandle", __LINE__);
    return noErr;
}

OSErr DebugReallocateHandle(Handle h, Size n) {
    if (!PointerPasses32(h.id) || !HandleIsLive(h) || HandleValid(h) || !HandlePurgeable(h))
        return kPurgeRefused;
    ReallocateHandle(h, n);
    if (!HandleValid(h)) checkerr(LMGetMemErr(), kModule, "DebugReallocateHandle", __LINE__);
    return noErr;
}

bool ishandlevalid(Handle h) {
    return loose(h.id) && HandleValid(h);
}

bool ispointervalid(const void* p) {
    uintptr_t v = reinterpret_cast<uintptr_t>(p);
    return v >= 0x7FFFu && v != UINTPTR_MAX && v != 0xFFFFFFFFu;
}

int16_t handtonewh(Handle src, Handle* out) {
    *out = nilhandle;
    Size n = ishandlevalid(src) ? GetHandleSize(src) : 0;
    if (::nomemory(n)) return 1;  // the editor's nomemory, through the runtime's hook
    Handle copy = DebugNewHandle(n);
    if (!copy) return 1;
    if (n) std::memcpy(HandlePtr(copy), HandlePtr(src), size_t(n));
    *out = copy;
    return 0;
}

OSErr nullterminate(Handle h) {
    if (!h) return noErr;
    if (!ishandlevalid(h)) return 1;
    Size n = GetHandleSize(h);
    if (n > 0 && HandlePtr(h)[n - 1] == 0) return noErr;
    return appendcharhand(h, 0);
}

void stripnullterminator(Handle h) {
    if (!ishandlevalid(h)) return;
    Size n = GetHandleSize(h);
    if (n > 1 && HandlePtr(h)[n - 1] == 0) SetHandleSize(h, n - 1);
}

OSErr stringandhand(ConstStr255Param s, Handle h) {
    if (!h) return 1;
    if (s[0] == 0) return noErr;
    return PtrAndHand(s + 1, h, s[0]);
}

bool equalhand(Handle h, ConstStr255Param s) {
    Str255 text;
    handtostring(h, text);
    return text[0] == s[0] && equalchars(text + 1, s + 1, s[0]);
}

}  // namespace pellamy
