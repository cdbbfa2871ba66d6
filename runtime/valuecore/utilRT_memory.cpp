// Allocation wrappers over the platform's memory layer, with purge-and-retry and the fatal path.
#include "runtime/valuecore/utilRT_memory.h"

#include "platform/foundation/CFCore.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/valuecoreown.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

namespace {
const char kModule[] = "utilRT";
void release(CFTypeRef ref) {
    CFRelease(ref);
}

// The editor's policy (AllocationPolicy): exact sizes, one failure line, no purge, no fatal path.
bool exact() {
    return valuecoreown().allocation == kAllocateExact;
}

// The editor's allocation test: no memory error, and a block that passes the pointer test.
template <typename Block> Block exactblock(Block b, bool live) {
    // The caller works out `live` before the error is read here, so the validity tests must leave
    // the memory error as the allocation set it.
    if (LMGetMemErr() == noErr && live) return b;
    std::fputs(kAllocationFailureLine, stderr);
    std::fputc('\n', stderr);
    return Block{};
}

// The reservation and the size in one request: the platform takes only the n bytes from its allocator
// and the headroom when the handle grows into it.
Handle newhandle(Size n, bool clear, const char* fn, int line) {
    if (exact()) {
        Handle h = clear ? NewHandleClear(n) : NewHandle(n);
        return exactblock(h, validhandle(h));
    }
    Size r = reservesize(n);
    Handle h = NewHandleReserved(n, r, clear);
    if (!validhandle(h)) {
        // One retry is made when the hook answers 0. With no hook installed nomemory also answers
        // 0, so the second attempt still takes place.
        if (nomemory(r) == 0) h = NewHandleReserved(n, r, clear);
        if (!validhandle(h)) {
            OSErr err = LMGetMemErr();
            // A handle can fail the test with no error recorded; memFullErr then stands in, so
            // that the failure is not reported as noErr.
            checkerr(err ? err : memFullErr, kModule, fn, line);
            return nilhandle;  // the fatal path came back: answer nothing usable
        }
    }
    return h;
}

Ptr newptr(Size n, bool clear, const char* fn, int line) {
    if (exact()) {
        Ptr p = clear ? NewPtrClear(n) : NewPtr(n);
        return exactblock(p, validpointer(p));
    }
    // The block is requested at its rounded size and then set back to n, so 100 bytes are
    // allocated as 4096 and resized to 100. Unlike newhandle, this path makes no second attempt.
    Size r = reservesize(n);
    Ptr p = clear ? NewPtrClear(r) : NewPtr(r);
    if (!validpointer(p)) {
        checkerr(memFullErr, kModule, fn, line);
        return nullptr;
    }
    if (n < r) SetPtrSize(p, n);
    return p;
}
}  // namespace

// Wrappers that depend on the policy read it on each call, so a change takes effect from the next
// call.
void setallocationpolicy(AllocationPolicy policy) {
    valuecoreown().allocation = policy;
}

AllocationPolicy allocationpolicy() {
    return valuecoreown().allocation;
}

bool validpointer(const void* p) {
    return PointerPasses(p);
}

// Rounds up to the next multiple of 4096 strictly above n, so there is headroom even on an exact
// multiple: 100 gives 4096, 4096 gives 8192 and 5000 gives 8192.
Size reservesize(Size n) {
    // Signed 32-bit arithmetic as the allocator's callers expect; near 2^31 the sum overflows and the
    // exact size is taken instead.
    int64_t r = int64_t(n / 4096) * 4096 + 4096;
    // From 2147479552 upwards the rounded value would be 2147483648, one more than a Size of 32
    // bits holds. The sum is made in 64 bits so that this test can see it.
    if (r > INT32_MAX || r <= n) return n;
    return Size(r);
}

// The name and line handed down identify this wrapper, not its caller, in a failure report.
Handle DebugNewHandle(Size n) {
    return newhandle(n, false, "DebugNewHandle", __LINE__);
}
Handle DebugNewHandleClear(Size n) {
    return newhandle(n, true, "DebugNewHandleClear", __LINE__);
}

// Call this straight after the failed resize: under the exact policy the answer is whatever memory
// error is still recorded, and a memory call in between could replace it.
OSErr resizefailed(Handle h, Size n) {
    if (exact()) return LMGetMemErr();
    // A resize that succeeds leaves the block live and non-empty, so it needs no second validity test.
    if (nomemory(n) == 0) {
        SetHandleSize(h, n);
        if (LMGetMemErr() == noErr && validhandle(h)) return noErr;
    }
    return checkerr(LMGetMemErr(), kModule, "DebugSetHandleSize", __LINE__);
}

// Under the exact policy the platform judges the handle and its error is the answer; otherwise the
// handle is refused untouched.
OSErr resizeinvalid(Handle h, Size n) {
    if (!exact()) return memAdrErr;
    SetHandleSize(h, n);
    return LMGetMemErr();
}

OSErr DebugHandToHand(Handle* h) {
    if (exact()) return HandToHand(h);
    // `h` itself must pass before `h->id` is read. Arguments refused here give memAdrErr directly
    // and do not go through checkerr, which is kept for errors from the platform call.
    if (!validpointer(h) || !PointerPasses32(h->id)) return memAdrErr;
    OSErr err = HandToHand(h);
    return err ? checkerr(err, kModule, "DebugHandToHand", __LINE__) : noErr;
}

OSErr DebugPtrToHand(const void* src, Handle* h, Size len) {
    if (exact()) return PtrToHand(src, h, len);
    if (!validpointer(src) || !validpointer(h) || !validhandle(*h)) return memAdrErr;
    OSErr err = PtrToHand(src, h, len);
    return err ? checkerr(err, kModule, "DebugPtrToHand", __LINE__) : noErr;
}

OSErr DebugPtrAndHand(const void* src, Handle h, Size len) {
    if (exact()) return PtrAndHand(src, h, len);
    if (!validpointer(src) || !validhandle(h)) return memAdrErr;
    OSErr err = PtrAndHand(src, h, len);
    return err ? checkerr(err, kModule, "DebugPtrAndHand", __LINE__) : noErr;
}

OSErr DebugHandAndHand(Handle src, Handle dst) {
    if (exact()) return HandAndHand(src, dst);
    if (!validhandle(src) || !validhandle(dst)) return memAdrErr;
    OSErr err = HandAndHand(src, dst);
    return err ? checkerr(err, kModule, "DebugHandAndHand", __LINE__) : noErr;
}

// The arguments go to the platform untested under either policy, which decides just how an error
// is reported.
OSErr DebugPtrToXHand(const void* src, Handle h, Size len) {
    OSErr err = PtrToXHand(src, h, len);
    if (exact()) return err;
    return err ? checkerr(err, kModule, "DebugPtrToXHand", __LINE__) : noErr;
}

RgnHandle DebugNewRgn() {
    // An empty region: its size word (10) and an empty bounding box, big-endian.
    Handle r = NewHandleClear(10);
    if (!validhandle(r)) {
        checkerr(memFullErr, kModule, "DebugNewRgn", __LINE__);
        return r;
    }
    // Byte 1 is the low byte of the 16-bit size word, so the word reads 00 0A; the cleared bytes
    // after it already form the empty box.
    HandlePtr(r)[1] = 10;
    return r;
}

Ptr DebugNewPtr(Size n) {
    return newptr(n, false, "DebugNewPtr", __LINE__);
}
Ptr DebugNewPtrClear(Size n) {
    return newptr(n, true, "DebugNewPtrClear", __LINE__);
}

OSErr DebugSetPtrSize(Ptr p, Size n) {
    if (!validpointer(p)) return memAdrErr;
    SetPtrSize(p, n);
    return MemError();
}

OSErr DebugDisposeRgn(RgnHandle r) {
    if (!validregion(r)) return 1;
    DisposeHandle(r);
    return noErr;
}

OSErr DebugDisposeHandle(Handle h) {
    if (exact()) {
        DisposeHandle(h);
        return LMGetMemErr();
    }
    // The 1 is a plain nonzero answer meaning that nothing was disposed of. The exact policy
    // instead returns the platform's own error.
    if (!validhandle(h)) return 1;
    DisposeHandle(h);
    return noErr;
}

// Clearing the caller's variable makes a second call harmless, since a nil handle fails the
// validity test. A null argument or an invalid handle is no error.
OSErr DebugForgetHandle(Handle* h) {
    if (!h) return noErr;
    if (validhandle(*h)) DisposeHandle(*h);
    *h = nilhandle;
    return noErr;
}

Size DebugGetHandleSize(Handle h) {
    if (exact()) return GetHandleSize(h);
    return validhandle(h) ? GetHandleSize(h) : 0;
}

void DebugDisposePtr(Ptr p) {
    if (exact()) return DisposePtr(p);
    if (validpointer(p)) DisposePtr(p);
}

Size DebugGetPtrSize(Ptr p) {
    return GetPtrSize(p);
}

bool DebugEqualString(ConstStr255Param a, ConstStr255Param b, bool caseSensitive, bool diacSensitive) {
    // The platform's comparison: with case insensitivity, MacRoman letters fold to upper case; without
    // diacritical sensitivity, accented letters compare as their base letters.
    static const char kBase[128 + 1] = "AACENOUaaaaaaceeeeiiiinooooouuuu"  // 0x80-0x9F
                                       "\xa0\xa1\xa2\xa3\xa4\xa5\xa6\xa7\xa8\xa9\xaa\xab\xac\xad\xae"
                                       "O\xb0\xb1\xb2\xb3\xb4\xb5\xb6\xb7\xb8\xb9\xba\xbb\xbc\xbd\xbe"
                                       "o"
                                       "\xc0\xc1\xc2\xc3\xc4\xc5\xc6\xc7\xc8\xc9\xca"
                                       "AAOOo\xd0\xd1\xd2\xd3\xd4\xd5\xd6\xd7"
                                       "yY\xda\xdb\xdc\xdd\xde\xdf"
                                       "\xe0\xe1\xe2\xe3\xe4"
                                       "AEAEEIIIIOO\xf0"
                                       "OUUUi\xf6\xf7\xf8\xf9\xfa\xfb\xfc\xfd\xfe\xff";
    // The upper-case forms of MacRoman's accented small letters (0 where a byte is none): without case
    // sensitivity é equals É just as e equals E.
    static constexpr auto kUpper = [] {
        // Entries start at 0, which `upper` takes to mean that the byte has no upper-case form and
        // stays as it is.
        std::array<uint8_t, 256> t{};
        const uint8_t pairs[][2] = {{0x87, 0xE7}, {0x88, 0xCB}, {0x89, 0xE5}, {0x8A, 0x80}, {0x8B, 0xCC},
                                    {0x8C, 0x81}, {0x8D, 0x82}, {0x8E, 0x83}, {0x8F, 0xE9}, {0x90, 0xE6},
                                    {0x91, 0xE8}, {0x92, 0xEA}, {0x93, 0xED}, {0x94, 0xEB}, {0x95, 0xEC},
                                    {0x96, 0x84}, {0x97, 0xEE}, {0x98, 0xF1}, {0x99, 0xEF}, {0x9A, 0x85},
                                    {0x9B, 0xCD}, {0x9C, 0xF2}, {0x9D, 0xF4}, {0x9E, 0xF3}, {0x9F, 0x86},
                                    {0xBE, 0xAE}, {0xBF, 0xAF}, {0xCF, 0xCE}, {0xD8, 0xD9}};
        for (const auto& p : pairs) t[p[0]] = p[1];
        return t;
    }();
    auto upper = [](uint8_t c) -> uint8_t {
        if (c >= 'a' && c <= 'z') return uint8_t(c - 32);
        return kUpper[c] ? kUpper[c] : c;
    };
    if (!a || !b || a[0] != b[0]) return false;
    // Equal length bytes keep both reads inside their strings, and two empty strings skip the loop
    // and are equal. The counter is an int because a uint8_t could never exceed a length of 255.
    for (int i = 1; i <= a[0]; i++) {
        uint8_t x = a[i], y = b[i];
        // Base letters are taken before case is folded, because a base may itself be a small
        // letter: 0xF5 becomes i, then I. In the other order it would end as i, since kUpper has
        // no entry for 0xF5.
        if (!diacSensitive) {
            if (x >= 0x80) x = uint8_t(kBase[x - 0x80]);
            if (y >= 0x80) y = uint8_t(kBase[y - 0x80]);
        }
        if (!caseSensitive) {
            x = upper(x);
            y = upper(y);
        }
        if (x != y) return false;
    }
    return true;
}

void DebugBlockMoveData(const void* src, void* dst, Size len) {
    BlockMoveData(src, dst, len);
}
void DebugBlockZero(void* dst, Size len) {
    BlockZero(dst, len);
}

namespace {
// The block of one standard-library allocation; errno is cleared before it and tested after.
template <class F> void* stdalloc(const char* fn, int line, F alloc) {
    // A successful library call need not reset errno, so an ENOMEM left from earlier would
    // otherwise be blamed on this allocation.
    errno = 0;
    void* p = alloc();
    // The test is on errno and not on the pointer, because a request for zero bytes may return
    // null without having failed.
    if (errno == ENOMEM) checkerr(memFullErr, kModule, fn, line);
    return p;
}
}  // namespace

void* DebugMalloc(size_t n) {
    return stdalloc("DebugMalloc", __LINE__, [&] { return std::malloc(n); });
}
void* DebugCalloc(size_t count, size_t size) {
    return stdalloc("DebugCalloc", __LINE__, [&] { return std::calloc(count, size); });
}
// When this returns null for want of memory, the old block is still allocated and still belongs to
// the caller.
void* DebugRealloc(void* p, size_t n) {
    return stdalloc("DebugRealloc", __LINE__, [&] { return std::realloc(p, n); });
}
void DebugFree(void* p) {
    std::free(p);
}

void* AllocateVirtualMemory(Size n) {
    // Rounds up to whole 4096-byte units: 1 gives 4096 and 4097 gives 8192. The cast through
    // uint32_t reads a negative n as a large unsigned size instead of extending its sign.
    size_t len = (size_t(uint32_t(n)) + 4095) & ~size_t(4095);
    // mmap refuses a length of zero, so an empty request still gets one unit.
    if (len == 0) len = 4096;
    void* p = mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
        checkerr(-41, kModule, "AllocateVirtualMemory", __LINE__);
        return nullptr;
    }
    return p;
}

int32_t DeallocateVirtualMemory(void* p, Size n) {
    // This must stay the same rounding as in AllocateVirtualMemory, and callers must pass the same
    // n, or part of the mapping would remain: 5000 maps and unmaps 8192 bytes.
    size_t len = (size_t(uint32_t(n)) + 4095) & ~size_t(4095);
    if (len == 0) len = 4096;
    return munmap(p, len) == 0 ? 0 : errno;
}

void cfKill(CFTypeRef* ref) {
    if (!ref || !*ref) return;
    release(*ref);
    *ref = nullptr;
}

// The list must end with a null of pointer type, since va_arg reads a pointer each time. A later
// variable that holds null ends the list too, leaving those after it untouched; the first one may
// hold null without stopping the rest.
void cfKillf(CFTypeRef* first, ...) {
    cfKill(first);
    va_list ap;
    va_start(ap, first);
    for (;;) {
        CFTypeRef* v = va_arg(ap, CFTypeRef*);
        if (!v || !*v) break;
        release(*v);
        *v = nullptr;
    }
    va_end(ap);
}

// Takes the references themselves, so the caller's variables keep their old values and must not be
// used as owned references afterwards.
void cfReleasef(CFTypeRef first, ...) {
    if (first) release(first);
    va_list ap;
    va_start(ap, first);
    for (;;) {
        CFTypeRef r = va_arg(ap, CFTypeRef);
        if (!r) break;
        release(r);
    }
    va_end(ap);
}

// The answer 0 tells newhandle and resizefailed to try again; any other value makes them give up.
int16_t nomemory(int32_t bytes) {
    const NoMemoryHook purge = mainglobals.hooks.memory.nomemory;
    return purge ? purge(bytes) : 0;
}

int16_t nomemoryfor(int64_t bytes) {
    // Limits the count to what the hook's 32-bit argument holds: 3000000000 becomes 2147483647,
    // and a negative count becomes 0.
    return nomemory(int32_t(std::clamp<int64_t>(bytes, 0, INT32_MAX)));
}

std::string handletext(Handle h) {
    if (!validhandle(h)) return std::string();
    // Built from pointer and size, so zero bytes inside the block are kept and no terminator is
    // needed.
    return std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
}

bool sethandletext(Handle h, const std::string& text) {
    if (!validhandle(h)) return false;
    // Resize first and fetch the pointer afterwards, because a handle's block may move when it
    // grows. If the resize fails, no text is copied.
    SetHandleSize(h, Size(text.size()));
    if (MemError() != noErr) return false;
    if (!text.empty()) std::memcpy(HandlePtr(h), text.data(), text.size());
    return true;
}
