// The text functions of several arguments and the byte workers (see funtextRT.h).
#include "runtime/functions/funtextRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/functions/sysfunRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/codecRT.h"
#include "runtime/valuecore/intlRT_chunks.h"
#include "runtime/valuecore/intlRT_convert.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The arguments of one call, released on every path.
struct Args {
    // Five cells fit the widest calls, replace (3 required and 2 optional arguments) and
    // flattenText (1 and 4). A handler that takes more needs a larger array.
    fred v[5]{};
    int16_t given = 0;
    ~Args() {
        // Releases as many cells as `given` counts, the number arguments() reports, so a handler
        // can return at any later point without cleaning up itself.
        for (int16_t i = 0; i < given; i++) disposfred(&v[i]);
    }
};

// A handle that is disposed unless it is handed on.
struct Owned {
    Handle h{};
    ~Owned() {
        if (h) DebugDisposeHandle(h);
    }
    // Clears the holder before handing the handle over, so the destructor finds nil and the
    // receiver is the sole owner.
    Handle release() {
        Handle r = h;
        h = nilhandle;
        return r;
    }
};

const uint8_t* bytes(Handle h) {
    return h ? HandlePtr(h) : nullptr;
}
// Nil counts as an empty text, here and in bytes(). The optional sets of lowflatten rely on this.
int32_t size(Handle h) {
    return h ? int32_t(GetHandleSize(h)) : 0;
}

// A new handle of exactly n bytes, the memory hook asked first; nil when refused.
Handle newbytes(int64_t n) {
    // The range tests must stay in front of the cast: a larger size would be cut to 32 bits before
    // nomemory() saw it. Zero is accepted and makes an empty handle.
    if (n < 0 || n > kMaxHandleSize || nomemory(int32_t(n)) != 0) return nilhandle;
    Handle h = DebugNewHandle(Size(n));
    return h && HandleIsLive(h) ? h : nilhandle;
}

// The result handle becomes the value (a text in a handle, whatever its length).
int16_t givetext(Handle h, fred* value) {
    // Callers finish the new text before coming here, so a handler that fails earlier leaves the
    // old value in its cell.
    disposfred(value);
    newfred(value, kFredOwner, kFredHandText, 0);
    // A handle the fresh cell already holds would leak if it were simply overwritten. From the
    // next line on the cell owns h, and the caller must not dispose it.
    if (value->texthand) DebugDisposeHandle(value->texthand);
    value->texthand = h;
    value->type = kFredHandText;
    return 0;
}

// The text's UTF-8 bytes, read from the cell in the system text encoding; false when no string can be
// made.
bool utf8of(fred* cell, std::string* out) {
    CFStringRef s = nullptr;
    if (fredtonewcfstring(cell, &s) != 0 || !s) return false;
    const CFIndex n = CFStringGetLength(s);
    CFIndex used = 0;
    // With a null buffer this call only measures. The second call must use the same encoding and
    // loss byte, or its output would not match the size reserved from `used`.
    CFStringGetBytes(s, CFRangeMake(0, n), kCFStringEncodingUTF8, lossyconversionbyte(), false, nullptr, 0,
                     &used);
    out->assign(size_t(used), '\0');
    CFStringGetBytes(s, CFRangeMake(0, n), kCFStringEncodingUTF8, lossyconversionbyte(), false,
                     reinterpret_cast<uint8_t*>(out->data()), used, &used);
    CFRelease(s);
    return true;
}

bool validutf8(const std::string& s) {
    // Core Foundation returns null for bytes that are not valid UTF-8, so creating the string is
    // the whole test.
    CFStringRef c = CFStringCreateWithBytes(nullptr, reinterpret_cast<const uint8_t*>(s.data()),
                                            CFIndex(s.size()), kCFStringEncodingUTF8, false);
    if (!c) return false;
    CFRelease(c);
    return true;
}

int hexdigit(uint8_t c) {
    return codechexdigit(c);
}

constexpr const char* kHexDigits = kCodecHexDigits;

// The bytes a URL carries as they are: letters, digits, the unreserved marks and the reserved
// delimiters; every other byte (space, "%", the unsafe marks, controls and every byte of a non-ASCII
// character) is escaped.
bool urllegal(uint8_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    // strchr also finds the zero that ends its string, so without the first test a zero byte would
    // pass as legal instead of becoming "%00".
    return c != 0 && std::strchr("-_.!~*'();/?:@&=+$,#", c) != nullptr;
}

}  // namespace

std::string celltext(fred* cell) {
    Handle h{};
    // A failed read and a missing text both give an empty string; callers cannot tell them apart.
    if (fredtonewh(cell, &h) != 0 || !h) return {};
    std::string s(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    DebugDisposeHandle(h);
    return s;
}

int16_t cellutf8(fred* cell, std::string* out) {
    Handle h = nilhandle;
    int16_t err = fredtonewh(cell, &h);
    // The cell is released before the error is looked at, so it is spent after this call whether
    // the call succeeds or not.
    disposfred(cell);
    if (err) return err;
    if (!HandleIsLive(h)) return kErrNoMemory;
    // The conversion works on the handle itself and may change its length, so the size is read
    // afterwards. *out is written only on success.
    err = makeutfhand(h);
    if (!err) out->assign(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    DebugDisposeHandle(h);
    return err;
}

void setresulttext(const std::string& s) {
    Handle& result = mainglobals.valuecore.resulttext;
    if (!HandleIsLive(result)) result = DebugNewHandle(0);
    if (!HandleIsLive(result)) return;
    SetHandleSize(result, Size(s.size()));
    // The size is compared because growing the handle can fail, and copying then would run past
    // the old block.
    if (GetHandleSize(result) == Size(s.size()) && !s.empty())
        std::memcpy(HandlePtr(result), s.data(), s.size());
}

// ---- replicate ----

int16_t funreplicate(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                     fred* value) {
    Args a;
    if (int16_t err = arguments(context, atom, text, vars, 2, 0, a.v, &a.given, count)) return err;
    // The count is read whole: one beyond 32 bits is out of range, never cut to its low bits.
    int64_t times = 0;
    if (int16_t err = fredtolonglong(&a.v[1], &times)) return err;
    if (times < 0 || times > INT32_MAX) return kErrOutOfRange;
    Owned src;
    if (fredtonewh(&a.v[0], &src.h) != 0 || !src.h) return kErrNoMemory;
    const int64_t len = size(src.h);
    const int64_t total = len * int64_t(times);  // 64 bits: the product of two 32-bit sizes
    if (total > kMaxHandleSize) return kErrNoMemory;
    Owned out;
    out.h = newbytes(total);
    if (!out.h) return kErrNoMemory;
    uint8_t* p = HandlePtr(out.h);
    // The total is 0 for an empty text or a count of 0, and nothing is copied. Otherwise the count
    // is at least 1, so the first copy fits.
    if (total > 0) {
        // Doubling copies: the filled part is copied onto the rest.
        std::memcpy(p, bytes(src.h), size_t(len));
        int64_t filled = len;
        while (filled < total) {
            // n never exceeds `filled`, so source and target do not overlap, as memcpy requires.
            // For "ab" five times the total is 10: `filled` goes 2, 4, 8, and the last step copies
            // only 2 bytes.
            const int64_t n = filled < total - filled ? filled : total - filled;
            std::memcpy(p + filled, p, size_t(n));
            filled += n;
        }
    }
    return givetext(out.release(), value);
}

// ---- replace ----

Handle repl_hand(Handle text, Handle find, Handle replacement, int32_t start, int32_t count) {
    const int32_t n = size(text), f = size(find), r = size(replacement);
    if (start < 0) start = 0;
    // Matches are collected before anything is built, so the output can be allocated once at its
    // exact size.
    std::vector<int32_t> matches;
    // A count of 0 or an empty find gives a plain copy, and a negative count means no limit. An
    // empty find must not enter the loop, where `at` would stop advancing.
    if (count != 0 && f > 0) {
        int32_t at = start;
        // When find is longer than the text, n - f is negative and the loop does not run.
        while (at <= n - f) {
            // A null replacement makes Munger search without changing the text; it returns the
            // offset of the match, or a negative number.
            const int32_t found = Munger(text, at, bytes(find), f, nullptr, 0);
            if (found < 0) break;
            matches.push_back(found);
            if (count > 0 && int32_t(matches.size()) >= count) break;
            // Going on after the match keeps matches apart: "aa" in "aaaa" is found at 0 and 2,
            // not at 1.
            at = found + f;
        }
    }
    // Replacing "aa" by "b" in "aaaa" gives 4 + (1 - 2) * 2 = 2 bytes. The 64-bit sum lets
    // newbytes() refuse a result that is too long.
    const int64_t total = int64_t(n) + (int64_t(r) - f) * int64_t(matches.size());
    Handle out = newbytes(total);
    if (!out) return nilhandle;
    uint8_t* p = HandlePtr(out);
    const uint8_t* t = bytes(text);
    int32_t from = 0;
    int64_t w = 0;
    for (int32_t m : matches) {
        // Copies the untouched bytes between two matches. `from` walks the source and `w` the
        // output; they drift apart when find and replacement differ in length.
        std::memcpy(p + w, t + from, size_t(m - from));
        w += m - from;
        if (r) std::memcpy(p + w, bytes(replacement), size_t(r));
        w += r;
        from = m + f;
    }
    if (n > from) std::memcpy(p + w, t + from, size_t(n - from));
    return out;
}

int16_t funreplace(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                   fred* value) {
    Args a;
    if (int16_t err = arguments(context, atom, text, vars, 3, 2, a.v, &a.given, count)) return err;
    // The defaults search from the first byte and replace without limit.
    int32_t start = 0, times = -1;
    if (a.given > 3)
        if (int16_t err = fredtolong(&a.v[3], &start)) return err;
    if (a.given > 4)
        if (int16_t err = fredtolong(&a.v[4], &times)) return err;
    Owned t, f, r;
    if (fredtonewh(&a.v[0], &t.h) != 0 || fredtonewh(&a.v[1], &f.h) != 0 || fredtonewh(&a.v[2], &r.h) != 0)
        return 0;  // no memory: the value stays as it came
    if (size(f.h) == 0) return givetext(t.release(), value);
    // A start beyond the end moves back to the last byte: 99 in "aaaa" searches from byte 3. An
    // empty text gives -1 here, which repl_hand raises to 0.
    if (start >= size(t.h)) start = size(t.h) - 1;
    Handle out = repl_hand(t.h, f.h, r.h, start, times);
    if (!out) return 0;
    return givetext(out, value);
}

// ---- the pads ----

int16_t funpad(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count, fred* value) {
    // After "the", the function's own word is the next atom. The id decides further down which
    // side is padded.
    const int32_t id = atom->id == atom_the ? atom[1].id : atom->id;
    Args a;
    if (int16_t err = arguments(context, atom, text, vars, 2, 1, a.v, &a.given, count)) return err;
    int32_t width = 0;
    if (int16_t err = fredtolong(&a.v[1], &width)) return err;
    std::string fill = " ";
    if (a.given > 2) {
        fill = celltext(&a.v[2]);
        if (fill.size() > 2) return kErrBadParameter;
        // Two bytes are accepted only as one two-byte character, so that each pad adds exactly one
        // character to the width.
        if (fill.size() == 2 && !isleadbyte(uint8_t(fill[0]))) return kErrBadParameter;
    }
    // In 64 bits: a width near the 32-bit limits less the length does not overflow.
    const int64_t wanted = int64_t(width) - int64_t(readlength(&a.v[0]));
    Owned src;
    if (fredtonewh(&a.v[0], &src.h) != 0 || !src.h) return kErrNoMemory;
    // A text already as wide as asked comes back whole and is not cut; an empty fill also leaves
    // it unchanged.
    if (wanted <= 0 || fill.empty()) return givetext(src.release(), value);
    const int64_t len = size(src.h);
    // The width counts characters but the handle counts bytes, so each missing character costs the
    // size of the fill.
    const int64_t total = len + wanted * int64_t(fill.size());
    if (total > kMaxHandleSize) return kErrBadParameter;  // wider than any text can be
    const int32_t pads = int32_t(wanted);                 // below the handle limit, so within 32 bits
    Owned out;
    out.h = newbytes(total);
    if (!out.h) return kErrNoMemory;
    uint8_t* p = HandlePtr(out.h);
    int64_t w = 0;
    auto put = [&](int32_t times) {
        for (int32_t i = 0; i < times; i++) {
            std::memcpy(p + w, fill.data(), fill.size());
            w += int64_t(fill.size());
        }
    };
    // Any id other than the two named puts all pads on the right. Centring rounds the left half
    // down: 3 pads make 1 left and 2 right.
    const int32_t left = id == atom_padleft ? pads : id == atom_padcenter ? pads / 2 : 0;
    put(left);
    std::memcpy(p + w, bytes(src.h), size_t(len));
    w += len;
    put(pads - left);
    return givetext(out.release(), value);
}

// ---- flattenText ----

int16_t lowflatten(Handle text, int16_t keepreturns, Handle extra, Handle drop, Handle keep, Handle* out) {
    *out = nilhandle;
    // Gives the length up to the first zero byte, so the text and the first two sets end there.
    auto upto0 = [](Handle h) {
        const uint8_t* p = bytes(h);
        const int32_t n = size(h);
        const void* z = n ? std::memchr(p, 0, size_t(n)) : nullptr;
        return z ? int32_t(static_cast<const uint8_t*>(z) - p) : n;
    };
    bool white[256] = {}, dropped[256] = {}, kept[256] = {};
    // Codes 0 to 32 take in the controls, so tabs, returns and line feeds count as white beside
    // the space.
    for (int c = 0; c <= 32; c++) white[c] = true;
    white[202] = true;  // the no-break space
    for (int32_t i = 0, n = upto0(extra); i < n; i++) white[bytes(extra)[i]] = true;
    for (int32_t i = 0, n = upto0(drop); i < n; i++) dropped[bytes(drop)[i]] = true;
    for (int32_t i = 0, n = size(keep); i < n; i++) kept[bytes(keep)[i]] = true;

    const int32_t n = upto0(text);
    Handle h = newbytes(n);
    if (!h) return kErrNoMemory;
    const uint8_t* t = bytes(text);
    uint8_t* p = HandlePtr(h);
    int32_t i = 0, w = 0;
    while (i < n && !kept[t[i]] && (white[t[i]] || dropped[t[i]])) i++;
    // `inrun` is true while the last byte written stands for a run of white space. `linebreak`
    // remembers a return or line feed met since the last byte copied as it was.
    bool inrun = false, linebreak = false;
    for (; i < n; i++) {
        const uint8_t c = t[i];
        // Noted before the drop test, so a dropped return still counts: with keepreturns, the
        // white byte that opens the run after it is written as a return.
        if (c == 13 || c == 10) linebreak = true;
        // Skipping leaves `inrun` alone, so a dropped byte between two spaces does not split the
        // run: "a - b" without "-" becomes "a b".
        if (dropped[c]) continue;
        if (!white[c] || kept[c]) {
            p[w++] = c;
            inrun = linebreak = false;
        } else if (!inrun) {
            p[w++] = keepreturns && linebreak ? 13 : ' ';
            inrun = true;
        }
    }
    while (w > 0 && white[p[w - 1]] && !kept[p[w - 1]]) w--;
    // Each input byte writes at most one output byte, so the handle made for the whole text was
    // large enough and is only shrunk here.
    SetHandleSize(h, w);
    *out = h;
    return 0;
}

int16_t funflattentext(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                       fred* value) {
    Args a;
    if (int16_t err = arguments(context, atom, text, vars, 1, 4, a.v, &a.given, count)) return err;
    int16_t keepreturns = 0;
    if (a.given > 1)
        if (int16_t err = fredtobool(&a.v[1], &keepreturns)) return err;
    Owned t, sets[3];
    if (fredtonewh(&a.v[0], &t.h) != 0) return kErrNoMemory;
    // The third to fifth arguments fill the sets in order; those not given stay nil and act as
    // empty sets.
    for (int16_t k = 0; k < 3 && k + 2 < a.given; k++)
        if (fredtonewh(&a.v[k + 2], &sets[k].h) != 0) return kErrNoMemory;
    Handle out{};
    if (int16_t err = lowflatten(t.h, keepreturns, sets[0].h, sets[1].h, sets[2].h, &out)) return err;
    return givetext(out, value);
}

// ---- urlEncode and urlDecode ----

int16_t fununrlencodewithoptions(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars,
                                 int32_t* count, fred* value) {
    Args a;
    if (int16_t err = arguments(context, atom, text, vars, 1, 2, a.v, &a.given, count)) return err;
    std::string s, leave, also;
    if (!utf8of(&a.v[0], &s) || (a.given > 1 && !utf8of(&a.v[1], &leave)) ||
        (a.given > 2 && !utf8of(&a.v[2], &also)))
        return kErrNoMemory;
    bool plain[256];
    for (int c = 0; c < 256; c++) plain[c] = urllegal(uint8_t(c));
    for (unsigned char c : also) plain[c] = false;
    // Runs after `also` so that a byte named in both lists stays unescaped. Bytes from 128 up are
    // passed over, which keeps every part of a non-ASCII character escaped.
    for (unsigned char c : leave)
        if (c < 128) plain[c] = true;
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s) {
        if (plain[c]) {
            out += char(c);
        } else {
            out += '%';
            // The high half comes first: "<" is 60, or 3 * 16 + 12, and becomes "%3C".
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 15];
        }
    }
    disposfred(value);
    return charstonewfred(out.data(), int32_t(out.size()), value);
}

int16_t fununrldecodewithoptions(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars,
                                 int32_t* count, fred* value) {
    Args a;
    if (int16_t err = arguments(context, atom, text, vars, 1, 1, a.v, &a.given, count)) return err;
    std::string s, leave;
    if (!utf8of(&a.v[0], &s) || (a.given > 1 && !utf8of(&a.v[1], &leave))) return kErrNoMemory;
    bool keep[256] = {};
    for (unsigned char c : leave) keep[c] = true;
    std::string out;
    out.reserve(s.size());
    bool malformed = false;
    for (size_t i = 0; i < s.size(); i++) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // A digit beyond the end of the text reads as -1, so a trailing "%2" is malformed and
        // nothing past the string is read.
        const int hi = i + 1 < s.size() ? hexdigit(uint8_t(s[i + 1])) : -1;
        const int lo = i + 2 < s.size() ? hexdigit(uint8_t(s[i + 2])) : -1;
        if (hi < 0 || lo < 0) {
            malformed = true;
            break;
        }
        const uint8_t c = uint8_t(hi << 4 | lo);
        // The test is on the decoded byte. A kept one is copied as its three source characters, so
        // the case of its digits survives.
        if (keep[c])
            out.append(s, i, 3);
        else
            out += char(c);
        // Steps over the two digits; the loop's own step passes the percent sign.
        i += 2;
    }
    // The incoming text survives this in a.v[0], from which the failure branch restores it.
    disposfred(value);
    if (malformed || !validutf8(out)) {
        // No string results: the text comes back as it was, and the result says why.
        if (!HandleIsLive(mainglobals.valuecore.resulttext))
            mainglobals.valuecore.resulttext = DebugNewHandle(0);
        stringtohand(resultstr(kResultBadEscape), mainglobals.valuecore.resulttext);
        fredtofred(&a.v[0], value);
        return 0;
    }
    return charstonewfred(out.data(), int32_t(out.size()), value);
}

// ---- rot13 and hexadecimal ----

int16_t funrot13(HierSlot*, Atom*, const uint8_t*, Handle, int32_t, fred* value) {
    if (mainglobals.valuecore.resulttext) SetHandleSize(mainglobals.valuecore.resulttext, 0);
    Handle h{};
    if (fredtonewh(value, &h) != 0 || !h || !HandleIsLive(h)) return kErrNoMemory;
    // Rotates the private copy in place; the cell is replaced only afterwards.
    rot_h(h);
    return givetext(h, value);
}

int16_t lowhextostring(Handle text, Handle* out) {
    *out = nilhandle;
    const int32_t n = size(text);
    // Two digits make a byte, so half the length is the upper bound; white space only lowers it.
    Handle h = newbytes(n / 2);
    if (!h) return kErrNoMemory;
    int32_t w = 0;
    // A text of one byte is not examined at all and gives an empty result, even if it is no digit.
    if (n >= 2) {
        const uint8_t* t = bytes(text);
        uint8_t* p = HandlePtr(h);
        int high = -1;
        for (int32_t i = 0; i < n; i++) {
            const uint8_t c = t[i];
            if (c == 13 || c == 10 || c == ' ' || c == 9) continue;
            const int d = hexdigit(c);
            if (d < 0) {
                DebugDisposeHandle(h);
                return kErrColourRange;
            }
            // The first digit of a pair waits in `high`, across white space if need be. With
            // "6a6B7" the pairs give 6A and 6B, and the lone 7 is never written.
            if (high < 0) {
                high = d;
            } else {
                p[w++] = uint8_t(high << 4 | d);
                high = -1;
            }
        }
    }
    SetHandleSize(h, w);
    *out = h;
    return 0;
}

int16_t lowstringtohex(Handle text, Handle* out) {
    *out = nilhandle;
    const int64_t n = size(text);
    // Asks for 20000 bytes more than the output needs, so a text can be refused although its
    // digits alone would fit.
    if (2 * n + 20000 > kMaxHandleSize || nomemory(int32_t(2 * n + 20000)) != 0) return kErrNoMemory;
    Handle h = newbytes(2 * n);
    if (!h) return kErrNoMemory;
    const uint8_t* t = bytes(text);
    uint8_t* p = HandlePtr(h);
    for (int64_t i = 0; i < n; i++) {
        // Two output bytes per input byte, high half first: "z" is 122, or 7 * 16 + 10, and gives
        // "7A".
        p[2 * i] = uint8_t(kHexDigits[t[i] >> 4]);
        p[2 * i + 1] = uint8_t(kHexDigits[t[i] & 15]);
    }
    *out = h;
    return 0;
}
