// Short strings, text handles, end marks, array handles, message texts and ROT13.
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/types/errors.h"

#include "platform/resources/Resources.h"
#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/valuecoreown.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {
// The pointer holds only while the block stays put, so the code below takes it again after a call
// that may resize the handle.
inline uint8_t* data(Handle h) {
    return HandlePtr(h);
}
}  // namespace

// ---- short strings ----

StringPtr pstrcpy(StringPtr dst, ConstStr255Param src) {
    std::memmove(dst, src, size_t(src[0]) + 1);
    return dst;
}

void stringtostring(ConstStr255Param src, StringPtr dst) {
    pstrcpy(dst, src);
}

StringPtr pstrcat(StringPtr dst, ConstStr255Param src) {
    for (int i = 1; i <= src[0] && dst[0] < 255; i++) dst[++dst[0]] = src[i];
    return dst;
}

void appendstring(ConstStr255Param src, StringPtr dst) {
    // With 100 bytes in `dst` and 200 in `src`, room is 155 and the result stops at 255. The
    // length byte is raised last, because the copy uses the old one to find the end of the text.
    int room = 255 - dst[0];
    int n = src[0] < room ? src[0] : room;
    std::memmove(dst + 1 + dst[0], src + 1, size_t(n));
    dst[0] = uint8_t(dst[0] + n);
}

OSErr handtostring(Handle h, StringPtr dst) {
    dst[0] = 0;
    if (!validhandle(h)) return noErr;
    Size n = GetHandleSize(h);
    // The cut to 255 comes before the NULs are dropped, so zeros beyond the cut play no part: 300
    // bytes with zeros from offset 250 on give a length of 250.
    if (n > 255) n = 255;
    std::memcpy(dst + 1, data(h), size_t(n));
    while (n > 0 && dst[n] == 0) n--;
    dst[0] = uint8_t(n);
    return noErr;
}

void appendtruncatehandtostring(Handle h, StringPtr dst) {
    if (!validhandle(h)) return;
    int32_t L = dst[0];
    int64_t n = GetHandleSize(h);
    const uint8_t* p = data(h);
    if (L + n <= 255) {
        std::memcpy(dst + 1 + L, p, size_t(n));
        dst[0] = uint8_t(L + n);
        return;
    }
    // Elide the middle. A destination already holding 253 bytes or more has room for the periods only
    // (or not even for all three): never copy a negative count.
    int32_t r = 252 - L;
    if (r < 0) r = 0;
    // Of the 255 bytes, 3 are kept for the periods and the rest is split between the start and the
    // end of the text. With `L` at 250 that leaves 2, so `123456` becomes `1...6`.
    int32_t head = r / 2, tail = r - r / 2;
    if (tail > n - head) tail = int32_t(n - head);
    uint8_t* out = dst + 1 + L;
    std::memcpy(out, p, size_t(head));
    out += head;
    // The periods get what is left: 3 with `L` at 252, 1 at 254 and none at 255.
    int32_t dots = 255 - L - head - tail;
    if (dots > 3) dots = 3;
    for (int i = 0; i < dots; i++) *out++ = '.';
    std::memcpy(out, p + n - tail, size_t(tail));
    dst[0] = uint8_t(L + head + dots + tail);
}

int32_t strnlen(const char* s, int32_t limit) {
    int32_t n = 0;
    while (n < limit && s[n]) n++;
    return n;
}

char* cstrtrim(char** s) {
    // Trims in place: the end mark is written into the caller's buffer and `*s` moves past the
    // leading spaces. The buffer must be writable, and a caller that has to free it needs its own
    // copy of the old pointer. Tabs and other blanks stay.
    char* p = *s;
    while (*p == ' ') p++;
    size_t n = std::strlen(p);
    while (n > 0 && p[n - 1] == ' ') n--;
    p[n] = 0;
    *s = p;
    return p;
}

void cstrtopstr(const char* src, StringPtr dst) {
    size_t n = std::strlen(src);
    if (n > 255) n = 255;
    std::memcpy(dst + 1, src, n);
    dst[0] = uint8_t(n);
}

// ---- text handles ----

OSErr stringtohand(ConstStr255Param s, Handle h) {
    if (!h || !HandlePtr(h)) return 1;
    if (nomemory(s[0]) != 0) return kErrNoMemory;
    if (DebugSetHandleSize(h, s[0]) != noErr) return kErrNoMemory;
    std::memcpy(data(h), s + 1, s[0]);
    return noErr;
}

OSErr stringtopresizedhand(ConstStr255Param s, Handle h) {
    if (!s || !h || !HandlePtr(h)) return 1;
    // The caller sized the block; a shorter one takes what fits.
    Size n = std::min<Size>(s[0], GetHandleSize(h));
    std::memcpy(data(h), s + 1, size_t(n));
    return noErr;
}

OSErr stringandhand(ConstStr255Param s, Handle h) {
    if (!h || !HandlePtr(h)) return 1;
    if (s[0] == 0) return noErr;
    if (nomemory(s[0]) != 0) return kErrNoMemory;
    return PtrAndHand(s + 1, h, s[0]) == noErr ? noErr : kErrNoMemory;
}

OSErr appendstringtohand(ConstStr255Param s, Handle h) {
    return PtrAndHand(s + 1, h, s[0]) == noErr ? noErr : kErrNoMemory;
}

OSErr appendcharhand(Handle h, uint8_t c) {
    return PtrAndHand(&c, h, 1) == noErr ? noErr : kErrNoMemory;
}

OSErr handtohand(Handle src, Handle dst) {
    if (!validhandle(src) || !validhandle(dst)) return kErrNoMemory;
    Size n = GetHandleSize(src);
    if (nomemory(n) != 0) return kErrNoMemory;
    if (DebugSetHandleSize(dst, n) != noErr) return kErrNoMemory;
    // Both pointers are taken after the resize, which may have moved the block.
    std::memmove(data(dst), data(src), size_t(n));
    return noErr;
}

// Replaces the bytes from `s` up to `e` with `k` new ones in two steps, removal and then growth:
// `XY` over 2..3 of `abcde` gives `abXYde`. The removal is not undone when the growth is refused,
// so on an error the text may already be shorter.
OSErr doinsert(const void* bytes, int32_t k, Handle h, int32_t s, int32_t e) {
    if (!validhandle(h)) return kErrNoMemory;
    Size size = GetHandleSize(h);
    if (k < 0) k = 0;
    // Offsets outside the text are brought into it so that nothing is read or written past its end.
    if (s < 0) s = 0;
    if (s > size) s = size;
    // A reversed range becomes a plain insertion at `s`: 3 and 1 insert at 3 and remove nothing.
    if (e < s) e = s;
    if (e > size) e = size;
    if (e > s) {
        std::memmove(data(h) + s, data(h) + e, size_t(size - e));
        size -= e - s;
        SetHandleSize(h, size);
    }
    if (k == 0) return noErr;
    // The new bytes may lie in the handle's own block, which can move when it grows.
    uint8_t* base = data(h);
    const uint8_t* src = static_cast<const uint8_t*>(bytes);
    bool inside = src >= base && src < base + size;
    size_t at = inside ? size_t(src - base) : 0;
    if (OSErr err = growtext(h, size, k)) return err;
    base = data(h);
    std::memmove(base + s + k, base + s, size_t(size - s));
    if (inside) {
        // The source moved up by k bytes if it stood at or after the insertion point.
        src = base + at + (at >= size_t(s) ? size_t(k) : 0);
        // Take 3 bytes from offset 1 of `abcde`, inserted at 2: the source `bcd` is now split,
        // with `b` below the gap and `cd` at offset 5. The two parts are copied separately, giving
        // `abbcdcde`.
        if (at < size_t(s) && at + size_t(k) > size_t(s)) {
            // It straddled the insertion point: its tail is now k bytes higher.
            size_t first = size_t(s) - at;
            std::memmove(base + s, base + at, first);
            std::memmove(base + s + first, base + s + k, size_t(k) - first);
            return noErr;
        }
    }
    std::memmove(base + s, src, size_t(k));
    return noErr;
}

void myreplacechar(Handle h, int32_t, uint8_t oldc, uint8_t newc) {
    if (!validhandle(h)) return;
    uint8_t* p = data(h);
    Size n = GetHandleSize(h);
    for (Size i = 0; i < n; i++)
        if (p[i] == oldc) p[i] = newc;
}

OSErr appendstop(Handle h) {
    static const uint8_t stop[2] = {13, 0};
    // Adds both bytes even after an existing end mark, and passes on the error of `PtrAndHand`
    // unchanged.
    return PtrAndHand(stop, h, 2);
}

// Adds the mark only when the last byte differs, so repeated calls add it once; an empty handle
// gets one too.
static OSErr terminate(Handle h, uint8_t mark) {
    if (!validhandle(h)) return noErr;
    Size n = GetHandleSize(h);
    if (n > 0 && data(h)[n - 1] == mark) return noErr;
    return PtrAndHand(&mark, h, 1) == noErr ? noErr : kErrNoMemory;
}

OSErr crterminate(Handle h) {
    return terminate(h, 13);
}
OSErr nullterminate(Handle h) {
    return terminate(h, 0);
}

void stripnullterminator(Handle h) {
    if (!validhandle(h)) return;
    Size n = GetHandleSize(h);
    if (n > 0 && data(h)[n - 1] == 0) SetHandleSize(h, n - 1);
}

void stripnullterminators(Handle h) {
    if (!validhandle(h)) return;
    Size n = GetHandleSize(h);
    const uint8_t* p = data(h);
    Size m = n;
    while (m > 0 && p[m - 1] == 0) m--;
    if (m != n) SetHandleSize(h, m);
}

// ---- array handles ----

OSErr qadd(Handle h, int32_t* index, int16_t z) {
    if (!validhandle(h) || z <= 0) return memAdrErr;
    // A negative index changes nothing. One past the count becomes the count, an append, and the
    // caller sees the corrected value through `index`.
    if (*index < 0) return MemError();
    int32_t m = GetHandleSize(h) / z;
    if (*index > m) *index = m;
    // Grow ten entries ahead when the count is a multiple of the entry size, so that a run of
    // insertions finds room.
    if (m % z == 0) {
        int64_t ahead = int64_t(m + 10) * z;
        if (ahead <= 0x7FFFFFFF && nomemory(int32_t(ahead)) == 0) SetHandleSize(h, Size(ahead));
    }
    int64_t want = int64_t(m + 1) * z;
    if (want > 0x7FFFFFFF || nomemory(int32_t(want)) != 0) return memFullErr;
    SetHandleSize(h, Size(want));
    if (MemError() != noErr) {
        SetHandleSize(h, m * z);
        return memFullErr;
    }
    uint8_t* p = data(h);
    // Opens a slot without clearing it; the caller writes the new entry. With 3 entries of 4 bytes
    // and index 1, 8 bytes move from offset 4 to 8.
    std::memmove(p + int64_t(*index + 1) * z, p + int64_t(*index) * z, size_t(m - *index) * size_t(z));
    return MemError();
}

OSErr qdelete(Handle h, int32_t index, int16_t z) {
    if (!validhandle(h) || z <= 0) return memAdrErr;
    int32_t m = GetHandleSize(h) / z;
    if (index < 0 || index >= m) return MemError();
    uint8_t* p = data(h);
    std::memmove(p + int64_t(index) * z, p + int64_t(index + 1) * z, size_t(m - index - 1) * size_t(z));
    SetHandleSize(h, (m - 1) * z);
    return MemError();
}

// ---- message texts and ROT13 ----

StringPtr upstrsrc(int16_t item) {
    // The next call overwrites this buffer, so a caller that keeps the text must copy it first.
    // `resultstr` has its own buffer, so one text of each can be in use together.
    StringPtr buffer = valuecoreown().upstrsrcbuffer;
    GetIndString(buffer, 1005, item);
    return buffer;
}

StringPtr resultstr(int16_t item) {
    StringPtr buffer = valuecoreown().resultstrbuffer;
    GetIndString(buffer, kResultList, item);
    return buffer;
}

int16_t putresultitem(int16_t item) {
    Handle& result = mainglobals.valuecore.resulttext;
    if (!HandleIsLive(result)) result = DebugNewHandle(0);
    if (!HandleIsLive(result)) return kErrNoMemory;
    return stringtohand(resultstr(item), result) ? kErrNoMemory : int16_t(0);
}

int32_t rot_p(uint8_t* bytes, int32_t count) {
    for (int32_t i = 0; i < count; i++) {
        uint8_t c = bytes[i];
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter) continue;
        // Clearing bit 0x20 folds both cases for the comparison, while the shift is applied to `c`
        // and keeps its case: `m` goes to `z` and `N` to `A`. A second pass restores the text.
        uint8_t upper = uint8_t(c & ~0x20);
        bytes[i] = uint8_t(upper <= 'M' ? c + 13 : c - 13);
    }
    return count;
}

void rot_h(Handle h) {
    if (!validhandle(h)) return;
    Size n = GetHandleSize(h);
    if (n > 0) rot_p(data(h), n);
}

// ---- encodings ----

uint8_t lossyconversionbyte() {
    return mainglobals.valuecore.lossychar;
}

int16_t bytesperchar(int32_t format) {
    switch (format) {
    case 0:
    case 4:
    case 5:
        return 2;
    case 3:
    case 6:
    case 7:
        return 4;
    default:
        return 1;
    }
}
