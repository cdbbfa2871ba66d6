// Constructors of new cells and new handles from native values, and the constant words.
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/types/errors.h"

#include "platform/text/DateText.h"
#include "platform/time/Timing.h"
#include "runtime/core/mainglobals.h"
#include "runtime/seams/MediaSeam.h"
#include "runtime/types/atom.h"
#include "runtime/types/atomids.h"
#include "runtime/valuecore/constantwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <thread>

namespace {

// Releases what the cell held and leaves it a blank owning cell.
void freshcell(fred* cell) {
    // A blank cell, which most callers give, holds nothing to release.
    if (cell->kind != kFredBlank) disposfred(cell);
    *cell = fred{};
    // The type is left for the caller to set, together with the value. Marking the cell as owner
    // here means that a handle stored in it afterwards belongs to the cell, so a constructor must
    // store a fresh copy or a handle it takes over, never one that somebody else will release.
    cell->kind = kFredOwner;
}

// Stores a short string's text into a fresh cell: inline below 32 bytes, else in a handle of exactly
// the text's length.
void putshort(fred* cell, ConstStr255Param s) {
    uint8_t n = s[0];
    if (n <= kFredInlineMax) {
        cell->type = kFredShortText;
        // The count byte travels with the text, so "abc" copies 4 bytes.
        std::memcpy(cell->text, s, size_t(n) + 1);
        return;
    }
    // The memory-pressure hook is not asked here, which is why stringtonewfred and the
    // constructors ending in it have no error of their own to answer.
    Handle h = DebugNewHandle(n);
    std::memcpy(HandlePtr(h), s + 1, n);
    cell->type = kFredHandText;
    cell->texthand = h;
}

// Appends text to a short string, cut so that the whole never exceeds 255 bytes.
void append(StringPtr s, const char* text) {
    size_t n = std::strlen(text);
    // With 250 bytes already in s and 10 to add, room is 5 and only the first 5 are taken. The
    // count byte therefore cannot wrap past 255.
    size_t room = 255 - s[0];
    if (n > room) n = room;
    std::memcpy(s + 1 + s[0], text, n);
    s[0] = uint8_t(s[0] + n);
}

// A new handle holding the bytes, after the memory-pressure hook agrees when `ask` is set.
int16_t newhand(const void* bytes, int32_t length, Handle* out, bool ask) {
    *out = nilhandle;
    if (length < 0) length = 0;
    // A refusal leaves *out nil, set above, so a caller that ignores the error number still holds
    // no stale handle.
    if (ask && nomemory(length)) return kErrNoMemory;
    Handle h = DebugNewHandle(length);
    // An empty token arrives from atomtext as a null pointer with length 0. The test keeps memcpy
    // away from that pointer, and the result is a valid handle of size 0, not nil.
    if (length) std::memcpy(HandlePtr(h), bytes, size_t(length));
    *out = h;
    return 0;
}

int16_t newtext(ConstStr255Param s, Handle* out) {
    return newhand(s + 1, s[0], out, true);
}

// The text with CR NUL or NUL behind it in a new handle.
int16_t newwithtail(const uint8_t* bytes, int32_t length, const char* tail, int32_t taillen, Handle* out) {
    *out = nilhandle;
    if (length < 0) length = 0;
    if (nomemory(length + taillen)) return kErrNoMemory;
    Handle h = DebugNewHandle(length + taillen);
    uint8_t* p = HandlePtr(h);
    if (length) std::memcpy(p, bytes, size_t(length));
    // The tail is copied by count and not as a C string, so the literal's own ending NUL can be
    // part of it: "\r" with 2 gives CR NUL, "" with 1 gives a single NUL.
    std::memcpy(p + length, tail, size_t(taillen));
    *out = h;
    return 0;
}

bool twobytemode() {
    // Both settings must be nonzero. A script code without the two-byte flag still means MacRoman.
    return mainglobals.valuecore.twobyte != 0 && mainglobals.valuecore.scriptcode != 0;
}

CFStringEncoding scriptencoding() {
    // The cast through uint16_t keeps the low 16 bits, so a code held as a negative number is not
    // sign-extended into a different encoding value.
    return twobytemode() ? CFStringEncoding(uint16_t(mainglobals.valuecore.scriptcode))
                         : kCFStringEncodingMacRoman;
}

// The platform's byte conversion of the whole string into `room` bytes with the loss byte, NUL behind;
// true when every character was converted.
bool lossyinto(CFStringRef s, uint8_t* buffer, CFIndex room, CFStringEncoding encoding) {
    CFIndex length = CFStringGetLength(s);
    CFIndex used = 0;
    // One byte of the room is held back for the NUL written below. The call answers how many
    // characters it consumed and puts the number of bytes in `used`; the two differ in multi-byte
    // encodings, so success is judged by characters.
    CFIndex done = CFStringGetBytes(s, CFRangeMake(0, length), encoding, mainglobals.valuecore.lossychar,
                                    false, buffer, room > 0 ? room - 1 : 0, &used);
    buffer[used] = 0;
    return done == length;
}

// Converts into a new handle of the room: exactly, else (when `lossy`) with the loss byte. Answers 0
// with the handle cut to the text (plus its NUL when `keepnul`), or 237 with the handle released.
int16_t converttonew(CFStringRef s, CFStringEncoding encoding, Size extra, bool lossy, bool keepnul,
                     Handle* out) {
    *out = nilhandle;
    CFIndex max = CFStringGetMaximumSizeForEncoding(CFStringGetLength(s), encoding);
    // CoreFoundation answers a negative size when the maximum cannot be expressed. The second test
    // is written as a subtraction so that adding `extra` afterwards cannot overflow 32 bits.
    if (max < 0 || max > INT32_MAX - extra) return kErrNotConvertible;
    Size room = Size(max) + extra;
    Handle h = DebugNewHandle(room);
    char* p = reinterpret_cast<char*>(HandlePtr(h));
    bool ok = CFStringGetCString(s, p, room, encoding);
    // A failed strict attempt may leave anything in the buffer, so the lossy one converts the
    // whole string again from the start of the same handle.
    if (!ok && lossy) ok = lossyinto(s, reinterpret_cast<uint8_t*>(HandlePtr(h)), room, encoding);
    if (!ok) {
        DebugDisposeHandle(h);
        return kErrNotConvertible;
    }
    // The room was sized for the worst case, so the real length is found by looking for the NUL,
    // bounded by the room.
    Size n = strnlen(reinterpret_cast<const char*>(HandlePtr(h)), room);
    // For "abc" the handle shrinks to 3 bytes, or to 4 with `keepnul`, where the NUL already in
    // place behind the text is simply kept.
    DebugSetHandleSize(h, keepnul && n < room ? n + 1 : n);
    *out = h;
    return 0;
}

}  // namespace

void drawmessage(fred* cell, int16_t mode) {
    mainglobals.hooks.value.drawmessage(cell, mode);
}

// ---- constants ----

constexpr ConstantRow kConstants[] = {
    {atom_true, "true", 4},      {atom_false, "false", 5},
    {atom_up, "up", 2},          {atom_down, "down", 4},
    {atom_empty, "", 0},         {atom_quote, "\"", 1},
    {atom_cr, "\r", 1},          {atom_space, " ", 1},
    {atom_tab, "\t", 1},         {atom_formfeed, "\f", 1},
    {atom_linefeed, "\n", 1},    {atom_pi, "3.141592653589793238462643383279502884", 38},
    {atom_zero, "0", 1},         {atom_one, "1", 1},
    {atom_two, "2", 1},          {atom_three, "3", 1},
    {atom_four, "4", 1},         {atom_five, "5", 1},
    {atom_six, "6", 1},          {atom_seven, "7", 1},
    {atom_eight, "8", 1},        {atom_nine, "9", 1},
    {atom_ten, "10", 2},         {atom_comma, ",", 1},
    {atom_colon, ":", 1},        {atom_null, "\0", 1},
    {atom_backspace, "\x08", 1}, {atom_forwarddelete, "\x7F", 1},
    {atom_leftarrow, "\x1C", 1}, {atom_rightarrow, "\x1D", 1},
    {atom_uparrow, "\x1E", 1},   {atom_downarrow, "\x1F", 1},
    {atom_pageup, "\x0B", 1},    {atom_pagedown, "\f", 1},
    {atom_homekey, "\x01", 1},   {atom_endkey, "\x04", 1},
    {atom_escapekey, "\x1B", 1},
};
static_assert(std::size(kConstants) == atom_lastconstant - atom_firstconstant + 1);

bool constanttext(int32_t id, const uint8_t** bytes, int32_t* length) {
    return constantwordtext(id, bytes, length);
}

int16_t constant(Atom* atom, int32_t* count, fred* value) {
    *count = 1;
    // The value cell is untouched on this error, while *count is already 1.
    if (!isatomconstant(atom->id)) return kErrNotAConstant;
    // true and false are truth values and up and down up/down values, not texts, so that arithmetic
    // refuses them as it refuses any truth value.
    switch (atom->id) {
    case atom_true:
    case atom_false:
        return booltonewfred(atom->id == atom_true, value);
    case atom_up:
    case atom_down:
        return fooltonewfred(atom->id == atom_down, value);
    default:
        break;
    }
    // Starting from null and 0 means that an id without text would yield an empty text cell, since
    // charstonewfred accepts a null pointer with a zero count.
    const uint8_t* bytes = nullptr;
    int32_t length = 0;
    constanttext(atom->id, &bytes, &length);
    return charstonewfred(bytes, length, value);
}

// ---- cells ----

int16_t stringtonewfred(ConstStr255Param s, fred* cell) {
    // The old value goes before s is read, so s must not point into this cell's own text.
    // charstonewfred copies first and has no such limit.
    freshcell(cell);
    putshort(cell, s);
    return 0;
}

int16_t charstonewfred(const void* bytes, int32_t count, fred* cell) {
    if (count < 0) count = 0;
    if (count && !bytes) return kErrNoMemory;
    Handle h = nilhandle;
    // The copy is made before the cell is cleared. The bytes may therefore lie in the cell's
    // present text, and a failure leaves the cell as it was.
    if (PtrToHand(bytes, &h, count) != noErr || !h) return kErrNoMemory;
    freshcell(cell);
    cell->type = kFredHandText;
    cell->texthand = h;
    return 0;
}

int16_t textonewfred(const char* text, fred* cell) {
    // A null pointer counts as empty text and gives an empty handle, not an error.
    size_t n = text ? std::strlen(text) : 0;
    if (n > size_t(INT32_MAX)) return kErrNoMemory;
    return charstonewfred(text, int32_t(n), cell);
}

int16_t phrasestonewfred(fred* cell) {
    freshcell(cell);
    // This is the state kept when no valid handle comes back: an empty inline text, still answered
    // with 0.
    cell->type = kFredShortText;
    Handle phrases = nilhandle;
    mediaseam().buildphrases(&phrases);
    if (!validhandle(phrases)) return 0;
    cell->type = kFredHandText;
    // The handle is taken over without a copy; from here on the cell owns it.
    cell->texthand = phrases;
    return 0;
}

int16_t handtonewfred(Handle h, fred* cell) {
    Handle copy;
    // Copying comes before freshcell, so h may even be the handle this cell holds now, and an
    // error leaves the cell unchanged.
    if (int16_t err = handtonewh(h, &copy)) return err;
    freshcell(cell);
    cell->type = kFredHandText;
    cell->texthand = copy;
    return 0;
}

int16_t atomtonewfred(const Atom* atom, const uint8_t* script, fred* cell) {
    const uint8_t* bytes;
    int32_t length;
    atomtext(atom, script, &bytes, &length);
    Handle h;
    // A null token or one without bytes becomes an empty text handle. As in handtonewfred, the
    // cell is cleared only after the copy has succeeded.
    if (int16_t err = newhand(bytes, length, &h, true)) return err;
    freshcell(cell);
    cell->type = kFredHandText;
    cell->texthand = h;
    return 0;
}

int16_t quotetonewfred(const Atom* atom, const uint8_t* script, fred* cell) {
    // A short literal is held inline, which spares making and freeing a handle each time it is read. One
    // with a tab stays in a handle: stored preferences tell the two apart by their tabs.
    const uint8_t* bytes;
    int32_t length;
    atomtext(atom, script, &bytes, &length);
    // The length counts both quotes: "hello" has 7 bytes and n is 5, and the longest literal kept
    // inline has 33. Only the closing quote is tested; the first byte is dropped as the opening
    // one.
    if (length >= 2 && bytes[length - 1] == '"' && length - 2 <= kFredInlineMax) {
        // The bytes are looked at for a tab as they are copied, one at a time: for so few bytes the
        // library's calls cost more than the copy.
        const int32_t n = length - 2;
        // The text is gathered in a local buffer because the cell must stay untouched until it is
        // known that there is no tab.
        uint8_t text[sizeof cell->text] = {};
        bool tab = false;
        for (int32_t i = 0; i < n; i++) {
            // Index 1 serves both sides: in the source it skips the opening quote, in the target
            // it leaves byte 0 free for the count.
            text[1 + i] = bytes[1 + i];
            tab |= bytes[1 + i] == '\t';
        }
        if (!tab) {
            freshcell(cell);
            cell->type = kFredShortText;
            text[0] = uint8_t(n);
            std::memcpy(cell->text, text, sizeof text);
            return 0;
        }
    }
    Handle h;
    // Literals that are long or hold a tab come here, and so does a token that is no literal;
    // quotetonewh refuses that one with kErrNotQuoted before the cell is cleared.
    if (int16_t err = quotetonewh(atom, script, &h)) return err;
    freshcell(cell);
    cell->type = kFredHandText;
    cell->texthand = h;
    return 0;
}

int16_t booltonewfred(int16_t flag, fred* cell) {
    freshcell(cell);
    cell->type = kFredBool;
    // Any nonzero flag is stored as the same true value, so cells made from 1 and from -1 compare
    // alike.
    cell->flag = flag != 0;
    return 0;
}

int16_t fooltonewfred(int16_t flag, fred* cell) {
    freshcell(cell);
    cell->type = kFredUpDown;
    cell->flag = flag != 0;
    return 0;
}

int16_t rectonewfred(const Rect* r, fred* cell) {
    // The longest result, four times -32768 with three commas, is 27 characters and a NUL, which
    // fits.
    char text[32];
    std::snprintf(text, sizeof text, "%hd,%hd,%hd,%hd", r->left, r->top, r->right, r->bottom);
    Str255 s = {0};
    append(s, text);
    return stringtonewfred(s, cell);
}

int16_t loctonewfred(int16_t h, int16_t v, fred* cell) {
    char text[16];
    std::snprintf(text, sizeof text, "%hd,%hd", h, v);
    Str255 s = {0};
    append(s, text);
    return stringtonewfred(s, cell);
}

int16_t quadtonewfred(const Point quad[4], fred* cell) {
    Str255 s = {0};
    for (int i = 0; i < 4; i++) {
        // Coordinates are 16-bit, so a point takes at most 14 characters with its leading comma
        // and the whole quad at most 55. The text is never cut by append, but above 31 bytes it
        // ends up in a handle.
        char text[24];
        std::snprintf(text, sizeof text, i ? ",%ld,%ld" : "%ld,%ld", long(quad[i].h), long(quad[i].v));
        append(s, text);
    }
    return stringtonewfred(s, cell);
}

int16_t restypetonewfred(OSType code, fred* cell) {
    // The code is unpacked from its high byte down, whatever the machine's byte order: 0x54455854
    // gives the four characters TEXT behind a count of 4.
    const uint8_t s[5] = {4, uint8_t(code >> 24), uint8_t(code >> 16), uint8_t(code >> 8), uint8_t(code)};
    return stringtonewfred(s, cell);
}

int16_t newtodayfred(fred* cell) {
    uint32_t now = 0;
    GetDateTime(&now);
    Str255 s;
    DateString(now, shortDate, s);
    return stringtonewfred(s, cell);
}

int16_t cfstrtonewfred(CFStringRef s, fred* cell) {
    freshcell(cell);
    cell->type = kFredShortText;
    if (!s) return 0;
    Handle h;
    if (int16_t err = converttonew(s, scriptencoding(), 10, mainglobals.valuecore.allowlossy != 0, false, &h))
        return err;
    cell->type = kFredHandText;
    cell->texthand = h;
    return 0;
}

int16_t buildints(Handle bytes, fred* cell) {
    *cell = fred{};
    cell->kind = kFredOwner;
    cell->type = kFredHandText;
    // The list grows by appending, so it needs a real handle of size 0 to start from. An invalid
    // or empty input leaves just that, an empty text.
    cell->texthand = DebugNewHandle(0);
    Size n = validhandle(bytes) ? GetHandleSize(bytes) : 0;
    for (Size i = 0; i < n; i++) {
        char part[8];
        // Each byte is read as unsigned, so the bytes 01 and FF give "1,255". The longest piece, a
        // comma and three digits, fits the buffer with its NUL.
        int len = std::snprintf(part, sizeof part, i ? ",%hd" : "%hd", short(HandlePtr(bytes)[i]));
        PtrAndHand(part, cell->texthand, len);
    }
    return 0;
}

int16_t buildpts(const void* spot, fred* cell) {
    *cell = fred{};
    cell->kind = kFredOwner;
    cell->type = kFredHandText;
    cell->texthand = DebugNewHandle(0);
    if (!spot) return 0;
    Handle poly;
    // Offset 62 is not a multiple of a handle's size, so the slot is copied bytewise and not read
    // through a Handle pointer.
    std::memcpy(&poly, static_cast<const uint8_t*>(spot) + 62, sizeof poly);  // the contents slot
    if (!validhandle(poly)) return 0;
    Size have = GetHandleSize(poly);
    // A QuickDraw polygon begins with a 2-byte size and an 8-byte bounding box; the points follow
    // at offset 10, 4 bytes each.
    if (have < 10) return 0;
    int16_t size;
    std::memcpy(&size, HandlePtr(poly), 2);
    // The polygon's own size word, but never more points than the handle holds.
    int32_t count = size >= 10 ? (int32_t(size) - 10) / 4 : 0;
    // A size word of 26 claims (26 - 10) / 4 = 4 points; if the handle has only 22 bytes, the
    // count drops to 3.
    if (count > (have - 10) / 4) count = (have - 10) / 4;
    for (int32_t i = 0; i < count; i++) {
        Point p;
        std::memcpy(&p, HandlePtr(poly) + 10 + 4 * i, sizeof p);
        char part[24];
        // A Point stores v before h in memory, but the text gives h first, so the fields are named
        // and not taken in stored order.
        int len = std::snprintf(part, sizeof part, "%s%d,%d", i ? "," : "", int(p.h), int(p.v));
        if (nomemory(len)) return kErrNoMemory;
        PtrAndHand(part, cell->texthand, len);
    }
    return 0;
}

// ---- handles ----

int16_t stringtonewh(ConstStr255Param s, Handle* out) {
    return newtext(s, out);
}

int16_t longtonewh(int32_t n, Handle* out) {
    char text[16];
    int len = std::snprintf(text, sizeof text, "%ld", long(n));
    return newhand(text, len, out, true);
}

int16_t loctonewh(int16_t h, int16_t v, Handle* out) {
    char text[24];
    int len = std::snprintf(text, sizeof text, "%ld,%ld", long(h), long(v));
    return newhand(text, len, out, true);
}

int16_t booltonewh(int16_t flag, Handle* out) {
    return flag ? newhand("true", 4, out, true) : newhand("false", 5, out, true);
}

int16_t atomtonewh(const Atom* atom, const uint8_t* script, Handle* out) {
    const uint8_t* bytes;
    int32_t length;
    atomtext(atom, script, &bytes, &length);
    return newhand(bytes, length, out, true);
}

int16_t quotetonewh(const Atom* atom, const uint8_t* script, Handle* out) {
    *out = nilhandle;
    const uint8_t* bytes;
    int32_t length;
    atomtext(atom, script, &bytes, &length);
    // The minimum of 2 keeps a lone quote from serving as both the opening and the closing one.
    if (length < 2 || bytes[length - 1] != '"') return kErrNotQuoted;
    // The bytes between the quotes are taken as they stand, with no escapes. The memory-pressure
    // hook is not asked, so kErrNotQuoted is the only error here.
    return newhand(bytes + 1, length - 2, out, false);
}

int16_t ptrtonewh(const void* bytes, int32_t count, Handle* out) {
    // Null is refused only when bytes are expected. A zero or negative count gives an empty
    // handle, whatever the pointer.
    if (count > 0 && !bytes) {
        *out = nilhandle;
        return kErrNoMemory;
    }
    return newhand(bytes, count, out, true);
}

int16_t handtonewh(Handle h, Handle* out) {
    *out = nilhandle;
    // An invalid source is an error here and not an empty text, so callers can tell it from a
    // valid handle of size 0.
    if (!validhandle(h)) return kErrNoMemory;
    Size n = GetHandleSize(h);
    if (nomemory(n)) return kErrNoMemory;
    Handle copy = DebugNewHandle(n);
    if (n) std::memcpy(HandlePtr(copy), HandlePtr(h), size_t(n));
    *out = copy;
    return 0;
}

int16_t stringtonewstoph(ConstStr255Param s, Handle* out) {
    return newwithtail(s + 1, s[0], "\r", 2, out);
}

int16_t handtonewstoph(Handle h, Handle* out) {
    if (!validhandle(h)) {
        *out = nilhandle;
        return kErrNoMemory;
    }
    return newwithtail(HandlePtr(h), GetHandleSize(h), "\r", 2, out);
}

int32_t handtonewnullh(Handle h, Handle* out) {
    if (!validhandle(h)) {
        *out = nilhandle;
        return 0;
    }
    Size n = GetHandleSize(h);
    if (newwithtail(HandlePtr(h), n, "", 1, out)) return 0;
    // Empty text answers 1 for its NUL, so 0 stands only for failure, an invalid source included.
    return n + 1;
}

int16_t cfstrtonewh(CFStringRef s, Handle* out) {
    *out = nilhandle;
    if (!s) return newhand(nullptr, 0, out, true);
    CFStringEncoding e = twobytemode() ? kCFStringEncodingUTF8 : kCFStringEncodingMacRoman;
    return converttonew(s, e, 10, false, false, out);
}

int16_t cfstrtonewnullh(CFStringRef s, Handle* out) {
    *out = nilhandle;
    // The count of 1 copies the NUL that ends the empty literal.
    if (!s) return newhand("", 1, out, true);
    return converttonew(s, scriptencoding(), 11, mainglobals.valuecore.allowlossy != 0, true, out);
}

// ---- other ----

int16_t cfstrtohand(CFStringRef s, Handle h) {
    if (!s || !validhandle(h)) return 0;
    CFIndex max = CFStringGetMaximumSizeForEncoding(CFStringGetLength(s), kCFStringEncodingMacRoman);
    if (max < 0 || max > INT32_MAX - 10) return kErrNoMemory;
    Size room = Size(max) + 10;
    if (nomemory(room)) return kErrNoMemory;
    // The caller's handle itself is resized, first to the worst case and then down to the text, so
    // references to it stay good. Until this resize has succeeded its old contents are intact;
    // after it they are overwritten.
    SetHandleSize(h, room);
    if (MemError() != noErr || GetHandleSize(h) != room) return kErrNoMemory;
    bool ok = lossyinto(s, HandlePtr(h), room, kCFStringEncodingMacRoman);
    DebugSetHandleSize(h, strnlen(reinterpret_cast<const char*>(HandlePtr(h)), room));
    return ok ? 0 : kErrNotConvertible;
}

int16_t stripnulls(Handle h) {
    if (!validhandle(h)) return 0;
    Size n = GetHandleSize(h);
    // A scratch of the full size covers the case where no byte is dropped.
    Handle scratch = DebugNewHandle(n);
    const uint8_t* src = HandlePtr(h);
    uint8_t* dst = HandlePtr(scratch);
    Size kept = 0;
    for (Size i = 0; i < n; i++)
        if (src[i]) dst[kept++] = src[i];
    // This replaces the contents of h and sets its size to the bytes kept: 61 00 62 becomes 61 62,
    // and a handle of nothing but NULs becomes empty.
    PtrToXHand(HandlePtr(scratch), h, kept);
    DebugDisposeHandle(scratch);
    return 0;
}

void debugput(ConstStr255Param s) {
    fred cell{};
    stringtonewfred(s, &cell);
    drawmessage(&cell, 0);
    // Text above 31 bytes sits in a handle the cell owns, so the cell must be released, and only
    // after drawing. The drawing hook gets a local cell and must not keep its address.
    disposfred(&cell);
    // The calling thread is held for about half a second, which leaves each message on view before
    // the next replaces it.
    Delay(30);
}

void debugmsg(ConstStr255Param s) {
    fred cell{};
    stringtonewfred(s, &cell);
    drawmessage(&cell, 1);
    disposfred(&cell);
}
