// The editor's text, string and number helpers.
#include "editor/core/utilMP_text.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/core/utilMP_files.h"
#include "editor/core/utilMP_system.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/text/TextEncoding.h"
#include "platform/toolbox/Scrap.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/chartables.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/pathformRT.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace pellamy {

namespace {

// The default scripts of new objects, in string list 1000, and where the insertion point stands in
// each.
constexpr int16_t kMessageList = 1000;
constexpr int16_t kButtonScriptItem = 21, kMenuItemScriptItem = 22;
constexpr int16_t kButtonInsertion = 11, kMenuItemInsertion = 14;
// The script trailer's first word, its fourth, and the script window's rectangle.
constexpr int16_t kScriptTailMark = 13, kScriptTailWord = 2;
constexpr int16_t kScriptWindowTop = 60, kScriptWindowLeft = 20, kScriptWindowBottom = 322,
                  kScriptWindowRight = 532;
// The significant digits doubletostring writes.
constexpr int16_t kNumberDigits = 15;
constexpr uint8_t kBackspace = 8, kReturn = 13;

uint8_t fold(uint8_t c) {
    return lowertable[c];
}

// Both pointers must have length readable bytes, as no bounds are checked here. A length of 0
// matches anywhere, which callers must allow for.
bool matchesat(const uint8_t* text, const uint8_t* pattern, int32_t length) {
    for (int32_t i = 0; i < length; i++)
        if (fold(text[i]) != fold(pattern[i])) return false;
    return true;
}

// An invalid handle counts as empty, so handtostring gives an empty string for it and the diff
// functions treat it like a handle of no bytes.
Size handlesize(Handle h) {
    return HandleValid(h) ? GetHandleSize(h) : 0;
}

// The system's decimal separator: the current locale's, read once and kept; a period when the locale
// has none of one byte.
uint8_t decimalseparator() {
    EditorCoreOwn& own = coreown();
    // Zero means not asked yet. The period is stored before the locale is asked, so a failed
    // lookup is remembered too and isn't tried again.
    if (own.decimalseparator == 0) {
        std::u16string decimal, grouping;
        own.decimalseparator = '.';
        // Only a single printable ASCII character is taken, since stringtodouble compares one byte
        // at a time. A separator such as U+066B leaves the period in place.
        if (LocaleNumberSeparators(CurrentLocaleIdentifier(), &decimal, &grouping) && decimal.size() == 1 &&
            decimal[0] > ' ' && decimal[0] < 0x7F)
            own.decimalseparator = uint8_t(decimal[0]);
    }
    return own.decimalseparator;
}

// The bytes of text on the clipboard (0 when none).
int64_t cliplength() {
    ScrapRef scrap{};
    Size size = 0;
    if (GetCurrentScrap(&scrap) != noErr || GetScrapFlavorSize(scrap, kScrapFlavorTypeText, &size) != noErr)
        return 0;
    return size > 0 ? size : 0;
}

// Both must hold: the two-byte interface is switched on and a script is set. Otherwise
// utf2twobytestr leaves its string alone and utf2legacystr takes Mac Roman.
bool twobyteinuse() {
    return editorglobals.core.twobyteinterface != 0 && editorglobals.core.scriptcode16 != kScriptNone;
}

// The string forms: the string through a new handle; at most 255 bytes of the result come back, and the
// string stays when the conversion failed.
int16_t throughhandle(StringPtr s, int16_t (*convert)(Handle)) {
    Handle h;
    if (stringtonewh(s, &h)) return 1;
    const int16_t err = convert(h);
    // The string is written only after a conversion that reports 0. The handle belongs to this
    // function and is disposed of either way.
    if (err == 0) handtostring(h, s);
    DebugDisposeHandle(h);
    return err;
}

// UTF-8 into the encoding a character at a time, a character the encoding lacks taking its Mac Roman
// bytes instead: the runs of several scripts the system's multi-script conversion gives. False when a
// character fits neither (the handle unchanged).
bool multiscript(Handle h, TextEncoding script) {
    std::u16string units;
    if (!TextDecodeToUTF16(kTextEncodingUTF8, HandlePtr(h), size_t(GetHandleSize(h)), &units)) return false;
    std::string out;
    for (size_t i = 0; i < units.size();) {
        // A high surrogate takes the next unit with it, so a character such as U+1F600 (D83D DE00)
        // is encoded whole. Halves tried one at a time would fit neither encoding.
        const size_t n = (units[i] >= 0xD800 && units[i] < 0xDC00 && i + 1 < units.size()) ? 2 : 1;
        uint8_t bytes[16];
        TextEncodeResult r = TextEncodeFromUTF16(script, units.data() + i, n, 0, false, bytes, sizeof bytes);
        if (r.unitsConverted != n)
            r = TextEncodeFromUTF16(kTextEncodingMacRoman, units.data() + i, n, 0, false, bytes,
                                    sizeof bytes);
        // Converted bytes have gathered in out alone up to here, so giving up midway leaves the
        // handle's text untouched.
        if (r.unitsConverted != n) return false;
        out.append(reinterpret_cast<const char*>(bytes), r.bytesWritten);
        i += n;
    }
    return DebugPtrToXHand(out.data(), h, Size(out.size())) == noErr;
}

}  // namespace

// ---- strings and handles ----

void stringtohand(ConstStr255Param s, Handle h) {
    if (!HandleValid(h)) return;
    DebugPtrToXHand(s + 1, h, s[0]);
}

// The length byte limits the result to 255: a handle of 300 bytes gives its first 255. Nothing
// tells the caller that the rest was cut.
void handtostring(Handle h, StringPtr s) {
    const Size n = handlesize(h);
    s[0] = uint8_t(n > 255 ? 255 : n);
    if (s[0]) std::memcpy(s + 1, HandlePtr(h), s[0]);
}

std::string pstringtext(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

void textpstring(const std::string& text, StringPtr out) {
    out[0] = uint8_t(std::min<size_t>(text.size(), 255));
    std::memcpy(out + 1, text.data(), out[0]);
}

// On 0 the caller owns the new handle and must dispose of it; on 1 the out handle is empty and
// there is nothing to dispose of.
int16_t stringtonewh(ConstStr255Param s, Handle* out) {
    *out = DebugNewHandle(s[0]);
    if (!HandleValid(*out)) {
        *out = Handle{};
        return 1;
    }
    if (s[0]) std::memcpy(HandlePtr(*out), s + 1, s[0]);
    return 0;
}

// Copies into an existing handle, which must be valid. An invalid source counts as empty, so it
// empties the destination and still returns 0.
int16_t handtohand(Handle src, Handle dst) {
    const Size n = handlesize(src);
    if (!HandleValid(dst) || nomemory(n)) return 1;
    DebugSetHandleSize(dst, n);
    // The size is checked as well as the error, because the copy below would write past the block
    // if it hadn't grown.
    if (MemError() != noErr || GetHandleSize(dst) != n) return 1;
    if (n) std::memmove(HandlePtr(dst), HandlePtr(src), size_t(n));
    return 0;
}

// Returns the number of bytes added, which may be fewer than asked: with 250 bytes in s and 10 to
// add, 5 fit and 5 is returned.
int16_t appendstring(ConstStr255Param add, StringPtr s) {
    if (!PointerPasses(s)) return 0;
    const int16_t n = int16_t(add[0] < 255 - s[0] ? add[0] : 255 - s[0]);
    // The bytes move before the length byte changes, so a string can be appended to itself.
    std::memmove(s + 1 + s[0], add + 1, size_t(n));
    s[0] = uint8_t(s[0] + n);
    return n;
}

// Cuts at the first delimiter. For "ab,cd" the comma is at 3: mode 0 keeps "ab", the other modes
// keep "cd". Without a delimiter the string stays whole and the answer is false.
bool splitstring(StringPtr s, int16_t mode, uint8_t delimiter) {
    const void* at = s[0] ? std::memchr(s + 1, delimiter, s[0]) : nullptr;
    if (!at) return false;
    const int k = int(static_cast<const uint8_t*>(at) - s);  // 1-based position of the delimiter
    if (mode == 0) {
        s[0] = uint8_t(k - 1);
        return true;
    }
    int from = k + 1;
    // Mode 2 also drops one return right after the delimiter. The bound comes first because a
    // delimiter at the very end puts from one past the last byte; n is then 0 and the string
    // becomes empty.
    if (mode == 2 && from <= s[0] && s[from] == kReturn) from++;
    const int n = s[0] - from + 1;
    std::memmove(s + 1, s + from, size_t(n));
    s[0] = uint8_t(n);
    return true;
}

// Works in place: n never runs ahead of i, so no byte is overwritten before it has been read.
void StripNulls(StringPtr s) {
    int n = 0;
    for (int i = 1; i <= s[0]; i++)
        if (s[i]) s[++n] = s[i];
    s[0] = uint8_t(n);
}

// Ignores case. An empty string on either side is never a match, unlike the handle searches, where
// an empty pattern matches.
bool contains(ConstStr255Param a, ConstStr255Param b) {
    if (a[0] == 0 || b[0] == 0 || b[0] > a[0]) return false;
    // The last start tried is a[0] - b[0] + 1: with 5 bytes in a and 3 in b, positions 1 to 3.
    for (int at = 1; at + b[0] <= a[0] + 1; at++)
        if (matchesat(a + at, b + 1, b[0])) return true;
    return false;
}

// Offsets count from 0, and -1 means not found or a bad argument. Case is ignored. An empty
// pattern is found at start itself, even when start is the end of the text.
int32_t handsearch(Handle text, int32_t start, const uint8_t* pattern, int32_t length) {
    if (!HandleValid(text) || start < 0 || length < 0) return -1;
    const int32_t size = GetHandleSize(text);
    // The sum is made in 64 bits so that a large start and length can't wrap. Past this test size
    // - length is at least start.
    if (int64_t(start) + length > size) return -1;
    const uint8_t* p = HandlePtr(text);
    for (int32_t at = start; at <= size - length; at++)
        if (matchesat(p + at, pattern, length)) return at;
    return -1;
}

// Finds the last match that begins at or before start; the match itself may run on beyond start.
int32_t handsearchbackward(Handle text, int32_t start, const uint8_t* pattern, int32_t length) {
    if (!HandleValid(text) || start < 0 || length < 0) return -1;
    const int32_t size = GetHandleSize(text);
    const uint8_t* p = HandlePtr(text);
    // Start may lie at or past the end, as places where the pattern doesn't fit are passed over.
    // With 10 bytes, a pattern of 3 and start 10, the first place compared is 7.
    for (int32_t at = start; at >= 0; at--)
        if (int64_t(at) + length <= size && matchesat(p + at, pattern, length)) return at;
    return -1;
}

// True when the two differ. Bytes are compared exactly, so case matters here, unlike in the
// searches.
bool diffstring(Handle h, ConstStr255Param s) {
    const Size n = handlesize(h);
    return n != s[0] || (n && std::memcmp(HandlePtr(h), s + 1, size_t(n)) != 0);
}

bool diffhand(Handle a, Handle b) {
    const Size n = handlesize(a);
    return n != handlesize(b) || (n && std::memcmp(HandlePtr(a), HandlePtr(b), size_t(n)) != 0);
}

// ---- numbers ----

void stringtodouble(ConstStr255Param s, double* out) {
    *out = 0;
    // Every early return below leaves the 0 already stored, so a caller can't tell unreadable text
    // from a real zero.
    const uint8_t separator = decimalseparator();
    int first = 1, last = s[0];
    while (first <= last && s[first] == ' ') first++;
    while (last >= first && s[last] == ' ') last--;
    if (first > last) return;
    // Only a minus directly before the number is taken as a sign. A plus, or a space after the
    // minus, ends the reading with 0.
    const bool negative = s[first] == '-';
    if (negative) first++;
    double digits = 0;
    int places = 0, count = 0;
    bool point = false;
    for (int i = first; i <= last; i++) {
        const uint8_t c = s[i];
        if (c >= '0' && c <= '9') {
            // Digits before and after the point build one whole number, which is scaled once at
            // the end: "12.50" gives 1250 with 2 places, then 1250 / 100 = 12.5.
            digits = digits * 10 + (c - '0');
            count++;
            if (point) places++;
        } else if ((c == separator || c == '.') && !point) {
            // A period is accepted whatever the locale, so "1,5" and "1.5" both read as 1.5 where
            // the comma is the separator. A second point of either kind makes the result 0, so
            // grouped numbers such as "1.234,5" aren't read.
            point = true;
        } else {
            return;
        }
    }
    // Catches a lone "-" or ".", which pass the loop without a digit.
    if (count == 0) return;
    const double value = digits / std::pow(10.0, places);
    *out = negative ? -value : value;
}

void doubletostring(double x, StringPtr out) {
    // Negative zero equals 0 as well, so it is written as "0" without a sign.
    if (x == 0) {
        out[0] = 1;
        out[1] = '0';
        return;
    }
    // Fifteen digits hide the tail of binary fractions: 0.1 + 0.2 rounds to 0.3 at that length.
    const decform form{0, 0, kNumberDigits};
    decimal d;
    num2dec(&form, x, &d);
    mydec2str(&d, out);
}

// ---- encodings ----

namespace {

// The handle's text in another encoding, every character converted or nothing changed: 0, 1 when
// the text can't be read or a character has no form in the target, 2 when memory is short.
int16_t recode(Handle h, CFStringEncoding from, CFStringEncoding to) {
    if (!HandleValid(h)) return 1;
    std::string out;
    if (!recodetext(HandlePtr(h), size_t(GetHandleSize(h)), from, to, &out)) return 1;
    return DebugPtrToXHand(out.data(), h, Size(out.size())) == noErr ? 0 : 2;
}

}  // namespace

// The result is 0 whatever recode met. Text that couldn't be converted stays as UTF-8, and the
// caller gets no sign of it.
int16_t utf2macromanhand(Handle h) {
    recode(h, kCFStringEncodingUTF8, kCFStringEncodingMacRoman);
    return 0;
}

int16_t utf2twobytehand(Handle h) {
    if (!HandleValid(h)) return 0;
    const CFStringEncoding script = CFStringEncoding(editorglobals.core.scriptcode);
    const int16_t err = recode(h, kCFStringEncodingUTF8, script);
    // Reached when the text isn't valid UTF-8 or has a character the script lacks. If the
    // character-by-character way fails too, the handle keeps its text and the result is still 0;
    // only short memory in recode gives 1.
    if (err == 1) multiscript(h, script);
    return err == 2 ? 1 : 0;
}

int16_t twobyte2utfhand(Handle h) {
    const int32_t script = editorglobals.core.scriptcode;
    // With no script set there is nothing to convert from: the text stays and this counts as
    // success.
    if (script == kScriptNone || !HandleValid(h)) return 0;
    std::string out;
    if (!recodetext(HandlePtr(h), size_t(GetHandleSize(h)), CFStringEncoding(script), kCFStringEncodingUTF8,
                    &out))
        return 1;
    if (!out.empty()) DebugPtrToXHand(out.data(), h, Size(out.size()));
    return 0;
}

int16_t macroman2utfhand(Handle h) {
    // Unreadable text and short memory both come back as 1.
    return recode(h, kCFStringEncodingMacRoman, kCFStringEncodingUTF8) ? 1 : 0;
}

int16_t utf2twobytestr(StringPtr s) {
    return twobyteinuse() ? throughhandle(s, utf2twobytehand) : 0;
}

int16_t utf2legacystr(StringPtr s) {
    return twobyteinuse() ? throughhandle(s, utf2twobytehand) : throughhandle(s, utf2macromanhand);
}

int16_t utf2macromanstr(StringPtr s) {
    return throughhandle(s, utf2macromanhand);
}

// The interface setting isn't looked at here, unlike in utf2twobytestr; the script test inside
// twobyte2utfhand alone decides whether the text changes.
int16_t twobyte2utfstr(StringPtr s) {
    return throughhandle(s, twobyte2utfhand);
}

int16_t macroman2utfstr(StringPtr s) {
    return throughhandle(s, macroman2utfhand);
}

// ---- simple text records ----

void teinsert(const void* text, int32_t length, TEHandle te) {
    MessageBoxSeam& box = messageboxseam();
    int32_t start = 0, end = 0;
    box.TEGetSelection(te, &start, &end);
    const int32_t size = box.TEGetTextLength(te);
    // The new text is added and replaces nothing, so its full length counts against the limit,
    // with no allowance for a selection as in tepaste.
    if (length < 0 || int64_t(size) + length > kTextEditLimit) {
        PYBeep(kLimitBeep);
        return;
    }
    std::string whole;
    if (Handle h = box.TEGetText(te); HandleValid(h))
        whole.assign(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    // A start outside the text falls back to its end, since std::string::insert throws for a
    // position past the end.
    if (start < 0 || start > int32_t(whole.size())) start = int32_t(whole.size());
    whole.insert(size_t(start), static_cast<const char*>(text), size_t(length));
    box.TESetText(whole.data(), int32_t(whole.size()), te);
    // The whole text was just replaced, so the insertion point is set again, behind the new bytes:
    // start 3 and length 4 put it at 7.
    box.TESetSelect(start + length, start + length, te);
}

void tepaste(TEHandle te) {
    MessageBoxSeam& box = messageboxseam();
    int32_t start = 0, end = 0;
    box.TEGetSelection(te, &start, &end);
    // The paste replaces the selection, so those bytes are deducted: a full field with 10 bytes
    // selected still takes 10 from the clipboard. cliplength is 64 bits wide, which keeps the sum
    // from overflowing.
    if (box.TEGetTextLength(te) + cliplength() - (end - start) > kTextEditLimit) {
        PYBeep(kLimitBeep);
        return;
    }
    box.TEPaste(te);
}

void tekey(uint8_t ch, TEHandle te) {
    MessageBoxSeam& box = messageboxseam();
    int32_t start = 0, end = 0;
    box.TEGetSelection(te, &start, &end);
    // Backspace skips the test, so text at the limit can still be shortened.
    if (ch != kBackspace && box.TEGetTextLength(te) - (end - start) + 1 > kTextEditLimit) {
        PYBeep(kLimitBeep);
        return;
    }
    box.TEKey(ch, te);
}

// ---- engine instances ----

namespace {

// An invalid instance reads as having no flags set.
uint32_t flagsword(WEReference we) {
    const WERec* r = _WERecOf(we);
    return r ? r->refValue : 0;
}

void setflags(WEReference we, uint32_t bits, bool on) {
    if (WERec* r = _WERecOf(we)) r->refValue = on ? (r->refValue | bits) : (r->refValue & ~bits);
}

int64_t selectionlength(WEReference we) {
    int32_t start = 0, end = 0;
    WEGetSelection(&start, &end, we);
    return int64_t(end) - start;
}

}  // namespace

void weinsert(const void* text, int32_t length, WEReference we) {
    if (!_WERecOf(we)) return;
    // The limit is tested against the whole present text; a selection isn't deducted here as it is
    // in wepaste.
    if (length < 0 || int64_t(WEGetTextLength(we)) + length > kEngineTextLimit) {
        PYBeep(kLimitBeep);
        return;
    }
    LongRect before{};
    WEGetDestRect(&before, we);
    WEInsert(text, length, Handle{}, Handle{}, we);
    LongRect after{};
    WEGetDestRect(&after, we);
    // Puts the rectangle back at its old top while keeping the new height. With the top going from
    // 10 to -30 and the bottom at 170, the bottom becomes 210 and the top 10, still 200 high. The
    // bottom must be worked out first, while after.top holds its new value.
    after.bottom += before.top - after.top;
    after.top = before.top;
    WESetDestRect(&after, we);
    SetWERecDirtyFlag(we, 1);
}

void wepaste(WEReference we) {
    if (!_WERecOf(we)) return;
    if (int64_t(WEGetTextLength(we)) + cliplength() - selectionlength(we) > kEngineTextLimit) {
        PYBeep(kLimitBeep);
        return;
    }
    WEPaste(we);
    SetWERecDirtyFlag(we, 1);
}

void wekey(uint8_t ch, WEReference we) {
    if (!_WERecOf(we)) return;
    if (ch != kBackspace && int64_t(WEGetTextLength(we)) - selectionlength(we) + 1 > kEngineTextLimit) {
        PYBeep(kLimitBeep);
        return;
    }
    // The modifiers come from the shell's current event and not from the caller, so this must be
    // called while the key's own event is still there.
    WEKey(ch, editorglobals.shell.event.modifiers, we);
    SetWERecDirtyFlag(we, 1);
}

void weconfigure(bool returnonly, bool scrolling, bool horizontal, bool objects, WEReference we) {
    WERec* r = _WERecOf(we);
    if (!r) return;
    // The hook is touched when returns-only is wanted or was on before. An instance that never had
    // it goes through without a removal.
    if (returnonly || (r->refValue & kWEReturnsOnly)) {
        setflags(we, kWEReturnsOnly, returnonly);
        // The word is read after setflags, so the stored property already has the new returns-only
        // bit.
        const uint32_t word = r->refValue;
        WESetProperty(kWEPropertyCreator, FourCC("dont"), 4, &word, we);
        if (returnonly)
            WEInstallCrOnlyHook(we);
        else
            WERemoveCrOnlyHook(we);
    }
    if (scrolling) {
        setflags(we, kWEScrollHook, true);
        WEFeatureFlag(featureAutoScroll, weBitSet, we);
        // The horizontal setting counts only together with scrolling; without it both hook bits
        // are cleared, whatever horizontal says.
        setflags(we, kWEHorizontalHook, horizontal);
    } else {
        WEFeatureFlag(featureAutoScroll, weBitClear, we);
        setflags(we, kWEScrollHook | kWEHorizontalHook, false);
    }
    setflags(we, kWEAllowObjects, objects);
}

void SetAllowObjectsFlag(WEReference we, bool flag) {
    setflags(we, kWEAllowObjects, flag);
}

// Changes the bit alone and leaves automatic scrolling as it is. A later weconfigure sets the same
// bit again from its own arguments.
void SetMultiColumnListFlag(WEReference we, bool flag) {
    setflags(we, kWEHorizontalHook, flag);
}

int16_t GetMultiColumnListFlag(WEReference we) {
    return (flagsword(we) & kWEHorizontalHook) ? 1 : 0;
}

// ---- other ----

bool isabort() {
    return CheckEventQueueForUserCancel();
}

// Builds the script text with its trailer straight behind it. A kind other than button or menu
// item gets empty text and insertion point 0. The caller owns the handle, which is empty when
// memory is short.
Handle newscript(int16_t kind) {
    Str255 text = {0};
    int16_t insertion = 0;
    if (kind == kScriptButton) {
        editorstring(kMessageList, kButtonScriptItem, text);
        insertion = kButtonInsertion;
    } else if (kind == kScriptMenuItem) {
        editorstring(kMessageList, kMenuItemScriptItem, text);
        insertion = kMenuItemInsertion;
    }
    const ScriptTail tail{{kScriptTailMark, editorglobals.core.scriptfont, editorglobals.core.scripttextsize,
                           kScriptTailWord, insertion, 0, 0, 0, kScriptWindowTop, kScriptWindowLeft,
                           kScriptWindowBottom, kScriptWindowRight}};
    Handle h = DebugNewHandle(text[0] + Size(sizeof tail));
    if (!HandleValid(h)) return Handle{};
    std::memcpy(HandlePtr(h), text + 1, text[0]);
    // The trailer starts right after the text, at an odd offset when the text length is odd, so it
    // is copied as bytes and not stored through a typed pointer.
    std::memcpy(HandlePtr(h) + text[0], &tail, sizeof tail);
    return h;
}

}  // namespace pellamy
