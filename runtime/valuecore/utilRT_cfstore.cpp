// Platform strings and arrays into cells, lists of expressions, escaping and HFS paths.
#include "runtime/valuecore/utilRT_cfstore.h"
#include "runtime/types/errors.h"

#include "runtime/core/mainglobals.h"
#include "runtime/types/atom.h"
#include "runtime/types/atomids.h"
#include "runtime/valuecore/pathformRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_parse.h"
#include "runtime/valuecore/utilRT_store.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

CFStringEncoding scriptencoding() {
    return mainglobals.valuecore.twobyte && mainglobals.valuecore.scriptcode
               ? CFStringEncoding(uint16_t(mainglobals.valuecore.scriptcode))
               : kCFStringEncodingMacRoman;
}

// A new handle of the room the string needs in the encoding; nil when the memory-pressure hook refuses.
Handle roomfor(CFStringRef s, CFStringEncoding encoding) {
    CFIndex max = CFStringGetMaximumSizeForEncoding(CFStringGetLength(s), encoding);
    if (max < 0 || max >= INT32_MAX) return nilhandle;
    Size room = Size(max) + 1;
    if (nomemory(room)) return nilhandle;
    return DebugNewHandle(room);
}

// Converts the whole string into the room with the loss byte and cuts the handle to the bytes written.
void fillroom(CFStringRef s, Handle room, CFStringEncoding encoding) {
    CFIndex used = 0;
    CFStringGetBytes(s, CFRangeMake(0, CFStringGetLength(s)), encoding, mainglobals.valuecore.lossychar,
                     false, HandlePtr(room), GetHandleSize(room), &used);
    DebugSetHandleSize(room, Size(used));
}

// Empties the cell's text, keeping its kind.
void emptytext(fred* cell) {
    if (cell->type != kFredHandText) formatfred(cell, kFredShortText);
    if (cell->type == kFredShortText)
        cell->text[0] = 0;
    else if (validhandle(cell->texthand))
        DebugSetHandleSize(cell->texthand, 0);
}

void ownempty(fred* cell) {
    *cell = fred{};
    cell->kind = kFredOwner;
    cell->type = kFredShortText;
}

// The array's strings one per line; 0, or 37 when an append fails. An element that is no string adds
// an empty line; a character the script encoding lacks becomes the loss byte.
int16_t arraytext(CFArrayRef array, Handle* out) {
    *out = DebugNewHandle(0);
    CFIndex n = CFArrayGetCount(array);
    for (CFIndex i = 0; i < n; i++) {
        if (i > 0 && PtrAndHand("\r", *out, 1) != noErr) {
            DebugDisposeHandle(*out);
            *out = nilhandle;
            return kErrNoMemory;
        }
        auto s = static_cast<CFStringRef>(CFArrayGetValueAtIndex(array, i));
        if (CFGetTypeID(s) != CFStringGetTypeID()) continue;
        Handle room = roomfor(s, scriptencoding());
        if (!room) {
            DebugDisposeHandle(*out);
            *out = nilhandle;
            return kErrNoMemory;
        }
        fillroom(s, room, scriptencoding());
        OSErr err = HandAndHand(room, *out);
        DebugDisposeHandle(room);
        if (err != noErr) {
            DebugDisposeHandle(*out);
            *out = nilhandle;
            return kErrNoMemory;
        }
    }
    return 0;
}

bool isoctal(uint8_t c) {
    return c >= '0' && c <= '7';
}
int hexvalue(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Replaces the cell by an owning cell holding the new handle, short text inline.
void takeover(fred* cell, Handle h) {
    disposfred(cell);
    *cell = fred{};
    cell->kind = kFredOwner;
    cell->type = kFredHandText;
    cell->texthand = h;
    formatfred(cell, kFredShortText);
}

// Whether the array has lines to give a cell; when not, a missing array empties the cell (unless it is a
// constant) and an empty one leaves it as it is.
bool arrayhaslines(CFArrayRef array, fred* cell) {
    if (!array) {
        if (cell->kind != kFredConstant) emptytext(cell);
        return false;
    }
    return CFArrayGetCount(array) != 0;
}

}  // namespace

// ---- platform strings and arrays ----

int16_t CFStringtofred(CFStringRef s, fred* cell) {
    if (cell->kind == kFredConstant) return kErrReadOnly;
    if (!s) {
        emptytext(cell);
        return 0;
    }
    Handle room = roomfor(s, scriptencoding());
    if (!room) return kErrNoMemory;
    fillroom(s, room, scriptencoding());
    givehandtofred(room, cell);
    return 0;
}

int16_t CFStringtonewfred(CFStringRef s, fred* cell) {
    if (!s) return 0;
    Handle room = roomfor(s, scriptencoding());
    if (!room) return kErrNoMemory;
    disposfred(cell);
    ownempty(cell);
    fillroom(s, room, scriptencoding());
    givehandtofred(room, cell);
    return 0;
}

int16_t cfstringtonewUTF8fred(CFStringRef s, fred* cell) {
    if (!s) {
        ownempty(cell);
        return 0;
    }
    Handle room = roomfor(s, kCFStringEncodingUTF8);
    if (!room) return kErrNoMemory;
    ownempty(cell);
    fillroom(s, room, kCFStringEncodingUTF8);
    return givehandtofred(room, cell);
}

int16_t CFArraytonewfred(CFArrayRef array, fred* cell) {
    if (!arrayhaslines(array, cell)) return 0;
    Handle text;
    if (int16_t err = arraytext(array, &text)) return err;
    disposfred(cell);
    *cell = fred{};
    cell->kind = kFredOwner;
    cell->type = kFredHandText;
    cell->texthand = text;
    return 0;
}

int16_t CFArraytofred(CFArrayRef array, fred* cell) {
    if (!arrayhaslines(array, cell)) return 0;
    Handle text;
    if (int16_t err = arraytext(array, &text)) return err;
    handtofred(text, cell);
    DebugDisposeHandle(text);
    return 0;
}

// ---- lists of expressions ----

int16_t listonewh(ScriptContext* context, Atom* atoms, const uint8_t* script, void* target, int32_t* count,
                  Handle* out) {
    *count = 0;
    *out = DebugNewHandle(0);
    for (;;) {
        fred value{};
        int32_t used = 0;
        int16_t err = mainglobals.hooks.expression.list(context, atoms, script, target, &used, &value);
        if (err) {
            disposfred(&value);
            DebugDisposeHandle(*out);
            *out = nilhandle;
            return err;
        }
        *count += used;
        formatfred(&value, kFredHandText);
        atoms += used;
        bool more = atoms->id == atom_comma;
        OSErr e = validhandle(value.texthand) ? HandAndHand(value.texthand, *out) : noErr;
        if (more && e == noErr) e = PtrAndHand(",", *out, 1);
        disposfred(&value);
        if (e != noErr) {
            DebugDisposeHandle(*out);
            *out = nilhandle;
            return kErrNoMemory;
        }
        if (!more) return 0;
        (*count)++;
        atoms++;
    }
}

int16_t listonewfred(ScriptContext* context, Atom* atoms, const uint8_t* script, void* target, int32_t* count,
                     fred* cell) {
    disposfred(cell);
    ownempty(cell);
    Handle h;
    if (int16_t err = listonewh(context, atoms, script, target, count, &h)) return err;
    cell->type = kFredHandText;
    cell->texthand = h;
    return 0;
}

// ---- escaped text ----

Handle str_escape(Handle h) {
    if (!validhandle(h)) return nilhandle;
    Size n = GetHandleSize(h);
    if (n > INT32_MAX / 4) return nilhandle;
    Handle out = DebugNewHandle(n * 4);
    const uint8_t* src = HandlePtr(h);
    uint8_t* dst = HandlePtr(out);
    Size w = 0;
    static const char kLetters[] = "abtnvfr";
    for (Size i = 0; i < n; i++) {
        uint8_t c = src[i];
        if (c >= 7 && c <= 13) {
            dst[w++] = '\\';
            dst[w++] = uint8_t(kLetters[c - 7]);
        } else if (c == 27) {
            dst[w++] = '\\';
            dst[w++] = 'e';
        } else if (c == ' ' || c == '"' || c == '\'' || c == '\\') {
            dst[w++] = '\\';
            dst[w++] = c;
        } else if (c >= 33 && c <= 126) {
            dst[w++] = c;
        } else {
            dst[w++] = '\\';
            dst[w++] = uint8_t('0' + (c >> 6));
            dst[w++] = uint8_t('0' + ((c >> 3) & 7));
            dst[w++] = uint8_t('0' + (c & 7));
        }
    }
    DebugSetHandleSize(out, w);
    return out;
}

Handle str_unescape(Handle h) {
    if (!validhandle(h)) return nilhandle;
    Size n = GetHandleSize(h);
    Handle out = DebugNewHandle(n);
    const uint8_t* src = HandlePtr(h);
    uint8_t* dst = HandlePtr(out);
    Size w = 0, i = 0;
    while (w < n && i < n) {
        uint8_t c = src[i];
        if (c != '\\') {
            dst[w++] = c;
            i++;
            continue;
        }
        if (i + 1 >= n) {
            // A backslash that ends the text escapes nothing: it stays as it is.
            dst[w++] = c;
            i++;
            continue;
        }
        uint8_t e = src[i + 1];
        const char* letter = std::strchr("abtnvfre", e);
        if (e && letter) {
            static const uint8_t kBytes[] = {7, 8, 9, 10, 11, 12, 13, 27};
            dst[w++] = kBytes[letter - "abtnvfre"];
            i += 2;
        } else if (e == 'x') {
            int hi = i + 3 < n ? hexvalue(src[i + 2]) : -1;
            int lo = i + 3 < n ? hexvalue(src[i + 3]) : -1;
            if (hi >= 0 && lo >= 0) {
                dst[w++] = uint8_t(hi * 16 + lo);
                i += 4;
            } else {
                i += 2;  // nothing is written for the backslash and the x
            }
        } else if (isoctal(e) && i + 3 < n && isoctal(src[i + 2]) && isoctal(src[i + 3])) {
            dst[w++] = uint8_t(((e - '0') << 6) | ((src[i + 2] - '0') << 3) | (src[i + 3] - '0'));
            i += 4;
        } else {
            dst[w++] = e;  // a space, a quote, a backslash or any other byte: the byte itself
            i += 2;
        }
    }
    DebugSetHandleSize(out, w);
    return out;
}

namespace {

// The cell's text replaced by what `convert` makes of it.
int16_t convertfredtext(fred* cell, Handle (*convert)(Handle)) {
    formatfred(cell, kFredHandText);
    Handle h = cell->type == kFredHandText ? convert(cell->texthand) : nilhandle;
    if (!h) return kErrNoMemory;
    takeover(cell, h);
    return 0;
}

}  // namespace

int16_t escapefred(fred* cell) {
    return convertfredtext(cell, str_escape);
}

int16_t unescapefred(fred* cell) {
    return convertfredtext(cell, str_unescape);
}

// ---- paths ----

namespace {

// The cell's path text from one style to the other through the one converter, with the system text
// encoding on both sides; a text without the source style's separator is left as it is.
int16_t convertpathfred(fred* cell, int16_t from, int16_t to) {
    if (copyfred(cell) != 0) return kErrNoMemory;
    formatfred(cell, kFredHandText);
    if (cell->type != kFredHandText || !validhandle(cell->texthand)) return 0;
    const Handle h = cell->texthand;
    const Size n = GetHandleSize(h);
    const uint8_t separator = from == kCFURLHFSPathStyle ? ':' : '/';
    const bool tilde = from == kCFURLPOSIXPathStyle && n > 0 && HandlePtr(h)[0] == '~';
    if (n == 0 || (!tilde && !std::memchr(HandlePtr(h), separator, size_t(n)))) return 0;
    convertPathTypeAndEncoding(h, from, current_text_encoding(), to, current_text_encoding());
    return MemError() == memFullErr ? kErrNoMemory : int16_t(0);
}

}  // namespace

int16_t hfs2posixfred(fred* cell) {
    return convertpathfred(cell, kCFURLHFSPathStyle, kCFURLPOSIXPathStyle);
}

int16_t posix2hfsfred(fred* cell) {
    return convertpathfred(cell, kCFURLPOSIXPathStyle, kCFURLHFSPathStyle);
}
