// Encoding conversions of handles and short strings, and the language tests.
#include "runtime/valuecore/intlRT_convert.h"
#include "runtime/types/errors.h"

#include "platform/text/Locale.h"
#include "platform/text/ScriptManager.h"
#include "platform/toolbox/Menus.h"
#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

bool twobytemode() {
    return mainglobals.valuecore.twobyte != 0 && mainglobals.valuecore.scriptcode != 0;
}

// The East Asian Help-menu titles, each in its script's encoding.
const uint8_t kJapaneseHelp[] = {6, 0x83, 0x77, 0x83, 0x8B, 0x83, 0x76};
const uint8_t kKoreanHelp[] = {6, 0xB5, 0xB5, 0xBF, 0xF2, 0xB8, 0xBB};
const uint8_t kSimplifiedHelp[] = {4, 0xB0, 0xEF, 0xD6, 0xFA};
const uint8_t kTraditionalHelp[] = {8, 0xBB, 0xB2, 0xA7, 0x55, 0xBB, 0xA1, 0xA9, 0xFA};

bool helptitleis(const uint8_t* want) {
    Str255 title = {0};
    const MenuRef help = GetMenuHandle(kHMHelpMenuID);
    if (!help) return false;
    GetMenuTitle(help, title);
    return std::memcmp(title, want, size_t(want[0]) + 1) == 0;
}

bool localecodes(char* language, char* script) {
    language[0] = script[0] = 0;
    return TextCurrentLocaleCodes(language, script, nullptr);
}

// Converts a short string through a handle; on any error the string is unchanged.
int16_t convertstr(StringPtr s, CFStringEncoding from, CFStringEncoding to) {
    Handle h;
    if (int16_t err = stringtonewh(s, &h)) return err;
    int16_t err = converthandle(h, from, to);
    if (err == 0) handtostring(h, s);
    DebugDisposeHandle(h);
    return err;
}

}  // namespace

// ---- Core Foundation string helpers ----

CFMutableStringRef CFStringCreateMutableWithCString(CFAllocatorRef alloc, const char* text,
                                                    CFStringEncoding encoding) {
    if (!text) return nullptr;
    CFStringRef s = CFStringCreateWithCString(alloc, text, encoding);
    if (!s) return nullptr;
    CFMutableStringRef m = CFStringCreateMutableCopy(alloc, 0, s);
    CFRelease(s);
    return m;
}

CFMutableStringRef CFStringCreateMutableWithBytes(CFAllocatorRef alloc, const uint8_t* bytes, CFIndex count,
                                                  CFStringEncoding encoding) {
    if (count < 0 || (count && !bytes)) return nullptr;
    CFStringRef s = CFStringCreateWithBytes(alloc, bytes, count, encoding, false);
    if (!s) return nullptr;
    CFMutableStringRef m = CFStringCreateMutableCopy(alloc, 0, s);
    CFRelease(s);
    return m;
}

bool CFStringGetLossyCString(CFStringRef s, char* buffer, CFIndex size, CFStringEncoding encoding) {
    if (!s || !validpointer(buffer) || size <= 0) return false;
    CFIndex length = CFStringGetLength(s);
    CFIndex used = 0;
    CFIndex done = CFStringGetBytes(s, CFRangeMake(0, length), encoding, lossyconversionbyte(), false,
                                    reinterpret_cast<uint8_t*>(buffer), size - 1, &used);
    buffer[used] = 0;
    return done == length;
}

OSErr cfconvertextencoding(Handle h, CFStringEncoding from, CFStringEncoding to) {
    if (!validhandle(h)) return mFulErr;
    CFMutableStringRef s =
        CFStringCreateMutableWithBytes(kCFAllocatorDefault, HandlePtr(h), GetHandleSize(h), from);
    if (!s) return mFulErr;
    // CR LF and lone LF become CR.
    CFIndex n = CFStringGetLength(s);
    const UniChar* u = CFStringGetCharactersPtr(s);
    std::vector<UniChar> lines;
    lines.reserve(size_t(n));
    for (CFIndex i = 0; i < n; i++) {
        if (u[i] == '\r' && i + 1 < n && u[i + 1] == '\n') {
            lines.push_back('\r');
            i++;
        } else {
            lines.push_back(u[i] == '\n' ? UniChar('\r') : u[i]);
        }
    }
    CFRelease(s);
    CFStringRef t = CFStringCreateWithCharacters(kCFAllocatorDefault, lines.data(), CFIndex(lines.size()));
    if (!t) return mFulErr;
    CFIndex max = CFStringGetMaximumSizeForEncoding(CFStringGetLength(t), to);
    if (max < 0 || max > INT32_MAX) {
        CFRelease(t);
        return memFullErr;
    }
    if (OSErr err = DebugSetHandleSize(h, Size(max))) {
        CFRelease(t);
        return err;
    }
    CFIndex used = 0;
    CFStringGetBytes(t, CFRangeMake(0, CFStringGetLength(t)), to, lossyconversionbyte(), false, HandlePtr(h),
                     max, &used);
    CFRelease(t);
    // Only what was written stays, so a text that converted to nothing becomes empty.
    return DebugSetHandleSize(h, Size(used));
}

// ---- handles ----

namespace {

// The bytes of UTF-8 text converted a piece at a time; a piece ends before a character's first byte.
constexpr Size kConvertPiece = 65536;

// The end of the piece of UTF-8 that starts at `from` of the first `n` bytes: at most kConvertPiece
// bytes on, moved back to the start of a character. -1 when no start is near, which valid UTF-8 rules
// out (a character has at most three bytes after its first).
Size pieceend(const uint8_t* p, Size from, Size n) {
    Size end = std::min(n, from + kConvertPiece);
    for (int back = 0; end < n && (p[end] & 0xC0) == 0x80; back++, end--)
        if (back == 3) return -1;
    return end;
}

// converthandle from UTF-8 to an encoding of at most one byte a character, for a long text: a piece at a
// time, written over the text in place (a piece's characters never take more bytes than its UTF-8), so
// that no copy of the whole text is made. The answer and the text are the whole conversion's: the text
// up to its first NUL is read; text that is not UTF-8 is left as it was; without loss a character the
// encoding lacks empties the text; with loss its place takes the loss byte (or, with none, the text ends
// before it).
int16_t convertutf8inplace(Handle h, CFStringEncoding to) {
    const Size size = GetHandleSize(h);
    const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(HandlePtr(h), 0, size_t(size)));
    const Size n = nul ? Size(nul - HandlePtr(h)) : size;
    const bool lossy = mainglobals.valuecore.allowlossy != 0;
    // First every piece is read, so that text that is not UTF-8 is left untouched.
    for (Size at = 0; at < n;) {
        const Size end = pieceend(HandlePtr(h), at, n);
        if (end < 0) return kErrNotConvertible;
        CFStringRef piece = CFStringCreateWithBytes(kCFAllocatorDefault, HandlePtr(h) + at, CFIndex(end - at),
                                                    kCFStringEncodingUTF8, false);
        if (!piece) return kErrNotConvertible;
        const CFIndex length = CFStringGetLength(piece);
        const bool whole = lossy || CFStringGetBytes(piece, CFRangeMake(0, length), to, 0, false, nullptr, 0,
                                                     nullptr) == length;
        CFRelease(piece);
        if (!whole) {
            DebugSetHandleSize(h, 0);
            return kErrNotConvertible;
        }
        at = end;
    }
    // Then each piece is converted and written where the text so far ends.
    const uint8_t loss = lossy ? lossyconversionbyte() : 0;
    Size out = 0;
    for (Size at = 0; at < n;) {
        const Size end = pieceend(HandlePtr(h), at, n);
        CFStringRef piece = CFStringCreateWithBytes(kCFAllocatorDefault, HandlePtr(h) + at, CFIndex(end - at),
                                                    kCFStringEncodingUTF8, false);
        const CFIndex length = CFStringGetLength(piece);
        CFIndex used = 0;
        const CFIndex done = CFStringGetBytes(piece, CFRangeMake(0, length), to, loss, false,
                                              HandlePtr(h) + out, CFIndex(end - out), &used);
        CFRelease(piece);
        out += Size(used);
        if (done != length) {
            DebugSetHandleSize(h, out);
            return kErrNotConvertible;
        }
        at = end;
    }
    return DebugSetHandleSize(h, out) ? kErrNotConvertible : 0;
}

}  // namespace

int16_t converthandle(Handle h, CFStringEncoding from, CFStringEncoding to) {
    if (from == to) return 0;
    if (!validhandle(h)) return kErrNotConvertible;
    if (from == kCFStringEncodingUTF8 && CFStringGetMaximumSizeForEncoding(1, to) == 1 &&
        GetHandleSize(h) > kConvertPiece)
        return convertutf8inplace(h, to);
    Size before = GetHandleSize(h);
    bool hadnul = before > 0 && HandlePtr(h)[before - 1] == 0;
    if (nullterminate(h)) return kErrNotConvertible;
    CFStringRef s =
        CFStringCreateWithCString(kCFAllocatorDefault, reinterpret_cast<const char*>(HandlePtr(h)), from);
    if (!s) {
        // Leave the text as it was: only a NUL added here comes off.
        if (!hadnul) stripnullterminator(h);
        return kErrNotConvertible;
    }
    CFIndex max = CFStringGetMaximumSizeForEncoding(CFStringGetLength(s), to);
    if (max < 0 || max >= INT32_MAX) {
        CFRelease(s);
        if (!hadnul) stripnullterminator(h);
        return kErrNotConvertible;
    }
    Size room = Size(max) + 1;
    DebugSetHandleSize(h, room);
    char* p = reinterpret_cast<char*>(HandlePtr(h));
    p[0] = 0;
    bool ok = mainglobals.valuecore.allowlossy ? CFStringGetLossyCString(s, p, room, to)
                                               : CFStringGetCString(s, p, room, to);
    CFRelease(s);
    DebugSetHandleSize(h, strnlen(reinterpret_cast<const char*>(HandlePtr(h)), room));
    return ok ? 0 : kErrNotConvertible;
}

CFStringEncoding systemencoding() {
    return twobytemode() ? CFStringEncoding(mainglobals.valuecore.scriptencoding) : kCFStringEncodingMacRoman;
}

int16_t utf2macromanhand(Handle h) {
    return converthandle(h, kCFStringEncodingUTF8, kCFStringEncodingMacRoman);
}
int16_t macroman2utfhand(Handle h) {
    return converthandle(h, kCFStringEncodingMacRoman, kCFStringEncodingUTF8);
}
int16_t twobyte2utfhand(Handle h) {
    return converthandle(h, mainglobals.valuecore.scriptencoding, kCFStringEncodingUTF8);
}
int16_t utf2twobytehand(Handle h) {
    return twobytemode() ? converthandle(h, kCFStringEncodingUTF8, mainglobals.valuecore.scriptencoding) : 0;
}
int16_t makeutfhand(Handle h) {
    return converthandle(h, systemencoding(), kCFStringEncodingUTF8);
}
int16_t deutfhand(Handle h) {
    return converthandle(h, kCFStringEncodingUTF8, systemencoding());
}

// ---- short strings ----

int16_t macroman2utfstr(StringPtr s) {
    return convertstr(s, kCFStringEncodingMacRoman, kCFStringEncodingUTF8);
}
int16_t twobyte2utfstr(StringPtr s) {
    return convertstr(s, mainglobals.valuecore.scriptencoding, kCFStringEncodingUTF8);
}
int16_t utf2macromanstr(StringPtr s) {
    return convertstr(s, kCFStringEncodingUTF8, kCFStringEncodingMacRoman);
}
int16_t utf2twobytestr(StringPtr s) {
    return twobytemode() ? convertstr(s, kCFStringEncodingUTF8, mainglobals.valuecore.scriptencoding) : 0;
}
int16_t cfstrtotwobytestr(CFStringRef cf, StringPtr s) {
    CFIndex used = 0;
    CFStringGetBytes(cf, CFRangeMake(0, CFStringGetLength(cf)), kCFStringEncodingUTF8, 0, false, s + 1, 255,
                     &used);
    s[0] = uint8_t(used);
    return utf2twobytestr(s);
}
int16_t utf2legacystr(StringPtr s) {
    return convertstr(s, kCFStringEncodingUTF8, systemencoding());
}
int16_t makeutfstr(StringPtr s) {
    return convertstr(s, systemencoding(), kCFStringEncodingUTF8);
}
int16_t deutfstr(StringPtr s) {
    return convertstr(s, kCFStringEncodingUTF8, systemencoding());
}

// ---- the user's language ----

bool aTwoByteScriptIsInstalled() {
    return GetScriptManagerVariable(smEnabled) > 1 && GetScriptManagerVariable(smDoubleByte) != 0;
}

bool localizedForJapanese() {
    char language[16], script[16];
    return localecodes(language, script) && std::strcmp(language, "ja") == 0;
}

bool localizedForKorean() {
    char language[16], script[16];
    return localecodes(language, script) && std::strcmp(language, "ko") == 0;
}

bool localizedForSimplifiedChinese() {
    char language[16], script[16];
    return localecodes(language, script) && std::strcmp(language, "zh") == 0 &&
           (script[0] == 0 || std::strcmp(script, "Hans") == 0);
}

bool localizedForTraditionalChinese() {
    char language[16], script[16];
    return localecodes(language, script) && std::strcmp(language, "zh") == 0 &&
           std::strcmp(script, "Hant") == 0;
}

bool menuBarIsJapanese() {
    return helptitleis(kJapaneseHelp);
}
bool menuBarIsKorean() {
    return helptitleis(kKoreanHelp);
}
bool menuBarIsChineseSimplified() {
    return helptitleis(kSimplifiedHelp);
}
bool menuBarIsChineseTraditional() {
    return helptitleis(kTraditionalHelp);
}

bool needAsianEllipses() {
    return helptitleis(kJapaneseHelp) || helptitleis(kKoreanHelp) || helptitleis(kSimplifiedHelp) ||
           helptitleis(kTraditionalHelp);
}
