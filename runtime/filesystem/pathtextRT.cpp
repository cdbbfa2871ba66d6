// Path texts in their styles and encodings, file URLs and the path-text tests (see pathtextRT.h).
#include "runtime/filesystem/pathtextRT.h"

#include "platform/files/Files.h"
#include "platform/text/PercentEscape.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/pathformRT.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace {

// Most path conversions here hand a text in a handle to convertPathTypeAndEncoding, which rewrites
// it in place, and the small named converters only fix the styles and encodings of that call. The
// lookups by volume and folder number first get a POSIX path from FSFolderPath, then copy it into
// a handle and run posixutf2hfs on it to reach the HFS form. File URLs are handled apart from
// this, as plain strings escaped and unescaped byte by byte. The splitters and tests look only at
// bytes such as ":" and never touch the disk.
int hexdigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

int16_t allowUnixCallbacks() {
    return mainglobals.appshell.allowUnixCallbacks;
}

// ---- conversions ----

std::string systemtext(const uint8_t* bytes, size_t n, CFStringEncoding from) {
    CFStringRef s = CFStringCreateWithBytes(nullptr, bytes, CFIndex(n), from, false);
    // MacRoman gives every byte a character, so input that is malformed in the stated encoding
    // still yields text instead of being lost.
    if (!s) s = CFStringCreateWithBytes(nullptr, bytes, CFIndex(n), kCFStringEncodingMacRoman, false);
    if (!s) return std::string();
    const CFIndex units = CFStringGetLength(s);
    CFIndex used = 0;
    // The first call has no buffer and only measures; the second fills a string of exactly that
    // size.
    CFStringGetBytes(s, CFRangeMake(0, units), current_text_encoding(), '?', false, nullptr, 0, &used);
    std::string out(size_t(used), '\0');
    CFStringGetBytes(s, CFRangeMake(0, units), current_text_encoding(), '?', false,
                     reinterpret_cast<uint8_t*>(out.data()), used, &used);
    out.resize(size_t(used));
    CFRelease(s);
    std::string lines;
    lines.reserve(out.size());
    for (size_t i = 0; i < out.size(); i++) {
        // Dropping the return of a pair leaves its line feed, which the next pass turns into a
        // return: "a\r\nb\nc" becomes "a\rb\rc".
        if (out[i] == '\r' && i + 1 < out.size() && out[i + 1] == '\n') continue;
        lines += out[i] == '\n' ? '\r' : out[i];
    }
    return lines;
}

std::string posixtofileurl(const std::string& posix) {
    // "%" is not among the characters left as they are, so a literal one becomes "%25" and
    // survives the way back; "/" is, so the path keeps its separators.
    return "file://" + PercentEscaped(posix, "-._~/!$&'()*+,;=:@");
}

// The output is assigned only once the whole URL has decoded, so a false answer leaves the
// caller's string as it was.
bool fileurltoposix(const std::string& url, std::string* posix) {
    std::string rest;
    if (url.compare(0, 8, "file:///") == 0)
        rest = url.substr(7);
    else if (url.compare(0, 17, "file://localhost/") == 0)
        rest = url.substr(16);
    else
        return false;
    std::string out;
    for (size_t i = 0; i < rest.size(); i++) {
        if (rest[i] != '%') {
            out += rest[i];
            continue;
        }
        // Two digits must follow the "%": in "/a%2" the "%" is at 2 and the size is 4, so the
        // escape is refused before anything past the end is read.
        if (i + 2 >= rest.size()) return false;
        const int hi = hexdigit(rest[i + 1]), lo = hexdigit(rest[i + 2]);
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return false;
        out += char(hi * 16 + lo);
        i += 2;
    }
    *posix = out;
    return true;
}

// None of these converters reports a result. A text that cannot be converted stays in the handle
// unchanged, so a caller that must know has to look at the text afterwards.
void posixutf2posixutf(Handle path) {
    convertPathTypeAndEncoding(path, kCFURLPOSIXPathStyle, kCFStringEncodingUTF8, kCFURLPOSIXPathStyle,
                               kCFStringEncodingUTF8);
}
void posix2posixutf(Handle path) {
    convertPathTypeAndEncoding(path, kCFURLPOSIXPathStyle, kCFStringEncodingMacRoman, kCFURLPOSIXPathStyle,
                               kCFStringEncodingUTF8);
}
void posixutf2posix(Handle path) {
    convertPathTypeAndEncoding(path, kCFURLPOSIXPathStyle, kCFStringEncodingUTF8, kCFURLPOSIXPathStyle,
                               kCFStringEncodingMacRoman);
}
void posix2posix(Handle path) {
    convertPathTypeAndEncoding(path, kCFURLPOSIXPathStyle, kCFStringEncodingMacRoman, kCFURLPOSIXPathStyle,
                               kCFStringEncodingMacRoman);
}
// The HFS side follows the current text encoding, as in hfs2posixutf, whereas posix2hfs and
// hfs2posix stay with MacRoman even while a two-byte script is active.
void posixutf2hfs(Handle path) {
    convertPathTypeAndEncoding(path, kCFURLPOSIXPathStyle, kCFStringEncodingUTF8, kCFURLHFSPathStyle,
                               current_text_encoding());
}
void posix2hfs(Handle path) {
    convertPathTypeAndEncoding(path, kCFURLPOSIXPathStyle, kCFStringEncodingMacRoman, kCFURLHFSPathStyle,
                               kCFStringEncodingMacRoman);
}
void hfs2posix(Handle path) {
    convertPathTypeAndEncoding(path, kCFURLHFSPathStyle, kCFStringEncodingMacRoman, kCFURLPOSIXPathStyle,
                               kCFStringEncodingMacRoman);
}
void hfs2posixutf(Handle path) {
    convertPathTypeAndEncoding(path, kCFURLHFSPathStyle, current_text_encoding(), kCFURLPOSIXPathStyle,
                               kCFStringEncodingUTF8);
}

int16_t newgetlongpath(ConstStr255Param name, int16_t vrefnum, int32_t dirid, Handle* out, int32_t reserved,
                       CFStringRef* url) {
    (void)reserved;
    // Both outputs are cleared before the first lookup, so a caller never finds an old handle or
    // string in them after a later error.
    if (!out) return kErrNoSuchPath;
    *out = nilhandle;
    if (url) *url = nullptr;
    std::string posix;
    if (FSFolderPath(vrefnum, dirid, &posix) != noErr) return kErrNoSuchPath;
    if (name && name[0] > 0) {
        std::string leaf;
        // The name must be a single component: a slash, "." or ".." would lead to an item outside
        // the folder or to the folder itself.
        if (!recodetext(name + 1, name[0], current_text_encoding(), kCFStringEncodingUTF8, &leaf) ||
            leaf.find('/') != std::string::npos || leaf == "." || leaf == "..")
            return kErrNoSuchPath;
        // The root is already "/", one character long, so it gets no second slash: "/" and "tmp"
        // give "/tmp", "/tmp" and "a" give "/tmp/a".
        posix += (posix.size() > 1 ? "/" : "") + leaf;
    }
    struct stat st {};
    // Existence is checked before the handle is allocated, so a missing item leaves nothing to
    // dispose.
    if (::stat(posix.c_str(), &st) != 0) return kErrNoSuchPath;
    Handle h = NewHandle(Size(posix.size()));
    if (!HandleIsLive(h)) return kErrNoMemory;
    std::memcpy(HandlePtr(h), posix.data(), posix.size());
    posixutf2hfs(h);
    *out = h;
    // The URL is built from the UTF-8 path, not from the converted handle, so it does not depend
    // on the text encoding.
    if (url) *url = CFStringCreateWithCString(nullptr, posixtofileurl(posix).c_str(), kCFStringEncodingUTF8);
    return 0;
}

int16_t getpath(StringPtr out, int16_t room, int16_t vrefnum, int32_t dirid) {
    if (!out || room < 1) return 0;
    // Emptied first, so each early return below leaves a valid empty string. With no room even for
    // the length byte, nothing is written.
    out[0] = 0;
    std::string posix;
    if (FSFolderPath(vrefnum, dirid, &posix) != noErr) return 0;
    Handle h = NewHandle(Size(posix.size()));
    if (!HandleIsLive(h)) return 0;
    std::memcpy(HandlePtr(h), posix.data(), posix.size());
    posixutf2hfs(h);
    std::string hfs = handletext(h);
    DisposeHandle(h);
    // The closing ":" lets the loop treat the last name like the others, and guarantees that the
    // search for the end of a name finds one.
    if (hfs.empty() || hfs.back() != ':') hfs += ':';
    // Whole names only: a name and its ":" go in while both fit, and nothing deeper after one that
    // does not.
    size_t left = size_t(std::min<int>(room - 1, 255)), at = 0, written = 0;
    // With "tmp:ab:" and a room of 7, 6 bytes are left after the length byte: "tmp:" takes 4,
    // "ab:" needs 3 of the remaining 2, so the result is "tmp:".
    while (at < hfs.size()) {
        const size_t end = hfs.find(':', at);
        const size_t n = end - at + 1;
        if (n > left) break;
        std::memcpy(out + 1 + written, hfs.data() + at, n);
        written += n, left -= n, at = end + 1;
    }
    out[0] = uint8_t(written);
    return 0;
}

int16_t tildexpand(Handle path) {
    if (!validhandle(path)) return kErrNoMemory;
    // The size is tested first because an empty handle has no first byte to read.
    if (GetHandleSize(path) == 0 || HandlePtr(path)[0] != '~') return 0;
    const std::string expanded = tildexpanded(handletext(path));
    return sethandletext(path, expanded) ? int16_t(0) : kErrNoMemory;
}

// ---- splitting and tests ----

int16_t handispath(Handle text) {
    if (!validhandle(text)) return 0;
    const Size n = GetHandleSize(text);
    return n > 0 && std::memchr(HandlePtr(text), ':', size_t(n)) ? 1 : 0;
}

// The folder may be null when only the leaf is wanted; the leaf pointer is required. An invalid
// path handle counts as empty text and gives an empty leaf.
OSErr splitnames(Handle path, Handle* folder, Handle* leaf) {
    if (folder) *folder = nilhandle;
    *leaf = nilhandle;
    const std::string text = validhandle(path) ? handletext(path) : std::string();
    const size_t colon = text.rfind(':');
    const std::string last = colon == std::string::npos ? text : text.substr(colon + 1);
    if (folder && colon != std::string::npos) {
        // The count includes the ":" itself: for "A:B" it is at 1, so two bytes, "A:", go to the
        // folder and "B" to the leaf.
        if (OSErr err = PtrToHand(text.data(), folder, Size(colon + 1))) return err;
    }
    return PtrToHand(last.data(), leaf, Size(last.size()));
}

int16_t shortsplitnames(ConstStr255Param path, StringPtr folder, StringPtr leaf) {
    size_t n = 0;
    while (n < path[0] && path[1 + n] != 13 && path[1 + n] != 0) n++;
    // A value equal to n means no ":" was found, since a real position is at most n - 1.
    size_t colon = n;
    // The index counts from the length byte, so the character at i has the zero-based position i -
    // 1. In "Disk:a:b" the last ":" is at index 7, position 6, which gives a folder of 7 bytes and
    // a leaf of 1.
    for (size_t i = n; i > 0; i--)
        if (path[i] == ':') {
            colon = i - 1;
            break;
        }
    const size_t start = colon == n ? 0 : colon + 1;
    folder[0] = uint8_t(colon == n ? 0 : colon + 1);
    std::memcpy(folder + 1, path + 1, folder[0]);
    leaf[0] = uint8_t(n - start);
    std::memcpy(leaf + 1, path + 1 + start, leaf[0]);
    return leaf[0];
}

int16_t pathHasLongComponent(const char* path) {
    if (!path) return 0;
    size_t run = 0;
    for (const char* c = path; *c; c++) {
        // Each ":" restarts the count, so only a single name can reach the limit, not the whole
        // path: 31 bytes pass, the 32nd answers 1.
        run = *c == ':' ? 0 : run + 1;
        if (run >= 32) return 1;
    }
    return 0;
}
