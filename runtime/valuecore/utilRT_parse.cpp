// Parsers of text handles, byte comparisons, owning copies and the result texts.
#include "runtime/valuecore/utilRT_parse.h"
#include "runtime/types/errors.h"

#include "platform/resources/Resources.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/chartables.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The handle's first 255 bytes without trailing NULs; empty for a nil handle.
void handtext(Handle h, Str255 s) {
    s[0] = 0;
    if (validhandle(h)) handtostring(h, s);
}

bool equalfolded(ConstStr255Param s, const char* word) {
    size_t n = std::strlen(word);
    if (s[0] != n) return false;
    for (size_t i = 0; i < n; i++)
        if (lowertable[s[1 + i]] != lowertable[uint8_t(word[i])]) return false;
    return true;
}

// Replaces the result text's contents with the bytes after the memory-pressure hook agrees; false when
// it refuses or the handle cannot grow.
bool setresult(const uint8_t* bytes, Size n) {
    Handle h = mainglobals.valuecore.resulttext;
    if (!validhandle(h)) return false;
    if (n == 0 && GetHandleSize(h) == 0) return true;  // already empty: each arithmetic step clears it
    if (nomemory(n)) return false;
    SetHandleSize(h, n);
    if (MemError() != noErr || GetHandleSize(h) != n) return false;
    if (n) std::memcpy(HandlePtr(h), bytes, size_t(n));
    return true;
}

// Reads "a,b,..." the way strtok and atoi do: runs of commas are one separator, leading ones skipped,
// each field's leading white space, sign and digits read, the rest of it ignored; the low 16 bits kept.
int readfields(Handle h, int16_t* fields, int want) {
    Size n = GetHandleSize(h);
    if (nomemory(n + 1)) return -1;
    Handle scratch = DebugNewHandle(n + 1);
    std::memcpy(HandlePtr(scratch), HandlePtr(h), size_t(n));
    HandlePtr(scratch)[n] = 0;
    const char* p = reinterpret_cast<const char*>(HandlePtr(scratch));
    size_t len = std::strlen(p);
    int got = 0;
    if (len > size_t(want == 2 ? 2 : 6)) {
        size_t i = 0;
        while (got < want) {
            while (i < len && p[i] == ',') i++;
            if (i >= len) break;
            size_t end = i;
            while (end < len && p[end] != ',') end++;
            char field[64];
            size_t k = end - i < sizeof field - 1 ? end - i : sizeof field - 1;
            std::memcpy(field, p + i, k);
            field[k] = 0;
            long v = std::strtol(field, nullptr, 10);
            fields[got++] = int16_t(uint16_t(uint64_t(v)));
            i = end;
        }
    }
    DebugDisposeHandle(scratch);
    return got;
}

}  // namespace

int16_t handtobool(Handle h, int16_t* flag) {
    Str255 s;
    handtext(h, s);
    *flag = 0;
    if (equalfolded(s, "true")) {
        *flag = 1;
        return 0;
    }
    return equalfolded(s, "false") ? 0 : errorvalue(kErrNotTrueOrFalse, s);
}

int16_t handtolong(Handle h, int32_t* value) {
    Str255 s;
    handtext(h, s);
    return stringtolong(s, value);
}

int16_t handtodouble(Handle h, double* value) {
    Str255 s;
    handtext(h, s);
    return stringtodouble(s, value);
}

int16_t handtolonglong(Handle h, int64_t* value) {
    Str255 s;
    handtext(h, s);
    if (s[0] == 0) {
        *value = 0;
        return 0;
    }
    if (stringisnumber(s) != 1) return errorvalue(kErrNotInteger, s);
    char text[256];
    std::memcpy(text, s + 1, s[0]);
    text[s[0]] = 0;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text, &end, 10);
    // A value beyond the 64-bit range is no number here rather than a clamped one.
    if (end == text || errno == ERANGE) return errorvalue(kErrNotInteger, s);
    *value = v;
    return 0;
}

bool handtopoint(Handle h, Point* pt) {
    if (!validhandle(h)) return false;
    int16_t f[2];
    int got = readfields(h, f, 2);
    if (got < 0) return false;
    *pt = Point{0, 0};
    if (got < 2) return false;
    pt->h = f[0];
    pt->v = f[1];
    return true;
}

bool handtorect(Handle h, Rect* r) {
    if (!validhandle(h)) return false;
    int16_t f[4];
    int got = readfields(h, f, 4);
    if (got < 0) return false;
    *r = Rect{0, 0, 0, 0};
    if (got < 4) return false;
    r->left = f[0];
    r->top = f[1];
    r->right = f[2];
    r->bottom = f[3];
    return true;
}

bool equalme(const void* bytes, int32_t count, Handle h) {
    bool hnil = !validhandle(h);
    if (!bytes && hnil) return true;
    if (!bytes || hnil) return false;
    if (count != GetHandleSize(h)) return false;
    return count == 0 || std::memcmp(bytes, HandlePtr(h), size_t(count)) == 0;
}

bool fredisblank(const fred* cell) {
    static const uint8_t kZero[sizeof(fred)] = {};
    return std::memcmp(cell, kZero, sizeof(fred)) == 0;
}

int16_t copyfred(fred* cell) {
    if (cell->kind == kFredOwner) return 0;
    Handle h = cell->texthand;
    if (validhandle(h))
        DebugHandToHand(&h);
    else
        h = nilhandle;
    cell->texthand = h;
    cell->kind = kFredOwner;
    cell->target = nilhandle;
    return 0;
}

void nsdresult(int16_t code) {
    if (!mainglobals.valuecore.allowmathresults) return;
    int16_t item;
    switch (code) {
    case 1:
        item = 122;
        break;
    case 2:
        item = 121;
        break;
    case 3:
        item = 120;
        break;
    case 4:
        item = 119;
        break;
    default:
        setresult(nullptr, 0);
        return;
    }
    Str255 s;
    GetIndString(s, kResultList, item);
    setresult(s + 1, s[0]);
}

void filesystemerrtext(ConstStr255Param item, int16_t code, StringPtr out) {
    // The item may come from a project's resources, so it is never used as a format: the number goes in
    // place of its first "%d" (or "%ld", "%hd", "%i") through a fixed format, and follows the text when
    // the item has none.
    const char* t = reinterpret_cast<const char*>(item + 1);
    int n = item[0];
    int at = -1, plen = 0;
    for (int i = 0; i + 1 < n && at < 0; i++) {
        if (t[i] != '%') continue;
        for (const char* p : {"%d", "%i", "%ld", "%hd"}) {
            int k = int(std::strlen(p));
            if (i + k <= n && std::memcmp(t + i, p, size_t(k)) == 0) {
                at = i;
                plen = k;
                break;
            }
        }
    }
    char text[600];
    if (at >= 0)
        std::snprintf(text, sizeof text, "%.*s%d%.*s", at, t, int(code), n - at - plen, t + at + plen);
    else
        std::snprintf(text, sizeof text, "%.*s%s%d", n, t, n ? " " : "", int(code));
    cstrtopstr(text, out);
}

int16_t resultfilesystemerr(int16_t code) {
    Str255 item, text;
    GetIndString(item, kResultList, kResultFileSystemError);
    filesystemerrtext(item, code, text);
    if (!HandleValid(mainglobals.valuecore.resulttext)) return 1;
    return setresult(text + 1, text[0]) ? 0 : kErrNoMemory;
}

int16_t cfSetResult(CFStringRef s) {
    return cfstrtohand(s, mainglobals.valuecore.resulttext);
}
