// The one converter of path texts between the two path styles and the script encodings, and the
// two-byte script state it asks (see pathformRT.h).
#include "runtime/valuecore/pathformRT.h"

#include "platform/files/Files.h"
#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kMaxComponent = 255;

// Splits at every occurrence of the separator (empty parts kept).
std::vector<std::string> split(const std::string& s, char sep) {
    // The result holds at least one part, even for an empty text, so callers may use back().
    // "a::b" split at ":" gives "a", "" and "b".
    std::vector<std::string> parts;
    size_t i = 0;
    for (;;) {
        const size_t j = s.find(sep, i);
        parts.push_back(s.substr(i, j == std::string::npos ? std::string::npos : j - i));
        if (j == std::string::npos) return parts;
        i = j + 1;
    }
}

std::string swapped(std::string name, char from, char to) {
    // Working byte by byte is sound for UTF-8, where ":" and "/" never occur inside a longer
    // character.
    for (char& c : name)
        if (c == from) c = to;
    return name;
}

std::string workingdirectory() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string("/");
}

}  // namespace

// ---- the two-byte script state ----

int16_t in_two_byte_world() {
    return mainglobals.appshell.twoByteMode;
}
int16_t two_byte_script() {
    return mainglobals.appshell.twobytescriptcode;
}
int16_t two_byte_script_is_active() {
    return in_two_byte_world() != 0 && two_byte_script() != 0 ? 1 : 0;
}
CFStringEncoding current_text_encoding() {
    return two_byte_script_is_active() ? CFStringEncoding(two_byte_script()) : kCFStringEncodingMacRoman;
}
CFStringEncoding current_path_encoding() {
    return two_byte_script_is_active() ? kCFStringEncodingUTF8 : kCFStringEncodingMacRoman;
}

// ---- conversions ----

bool recodetext(const uint8_t* bytes, size_t length, CFStringEncoding from, CFStringEncoding to,
                std::string* out) {
    out->clear();
    if (length == 0) return true;
    // Only MacRoman to itself is copied unchecked, as each byte there is a character. Other equal
    // pairs, such as UTF-8 to UTF-8, still go through the conversion, which turns away malformed
    // bytes.
    if (from == to && from == kCFStringEncodingMacRoman) {
        out->assign(reinterpret_cast<const char*>(bytes), length);
        return true;
    }
    if (length > size_t(INT32_MAX)) return false;
    CFStringRef s = CFStringCreateWithBytes(nullptr, bytes, CFIndex(length), from, false);
    if (!s) return false;
    const CFIndex units = CFStringGetLength(s);
    CFIndex used = 0;
    // With no buffer this call only measures. A loss byte of 0 makes it stop at the first
    // character the target cannot hold, so fewer units converted than given means failure.
    const CFIndex converted = CFStringGetBytes(s, CFRangeMake(0, units), to, 0, false, nullptr, 0, &used);
    bool ok = converted == units;
    if (ok) {
        out->resize(size_t(used));
        CFStringGetBytes(s, CFRangeMake(0, units), to, 0, false, reinterpret_cast<uint8_t*>(out->data()),
                         used, &used);
        out->resize(size_t(used));
    }
    CFRelease(s);
    return ok;
}

OSErr hfsutf8toposix(const std::string& hfs, const std::string& base, std::string* posix) {
    if (hfs.empty()) return bdNamErr;
    // Has to come before the split, which would take "/" for an item's name and turn it into ":".
    if (hfs == kRootPathText) {
        *posix = "/";
        return noErr;
    }
    std::vector<std::string> parts = split(hfs, ':');
    std::vector<std::string> path;
    size_t first = 0;
    if (hfs[0] == ':') {
        // Relative: from the base folder; the first empty part is the leading colon itself.
        for (const std::string& p : split(base, '/'))
            if (!p.empty()) path.push_back(p);
        first = 1;
    }
    // Dropped before the loop, or the final ":" of "a:" would climb out of a. The size test spares
    // the leading empty part: ":" alone yields the base folder itself, while "::" yields its
    // parent.
    if (parts.size() > first && parts.back().empty()) parts.pop_back();  // a folder's final ":"
    for (size_t i = first; i < parts.size(); i++) {
        const std::string& p = parts[i];
        if (p.empty()) {
            // "a::b" goes up one folder from a; past the root there is nothing.
            if (path.empty()) return bdNamErr;
            path.pop_back();
            continue;
        }
        if (p.size() > kMaxComponent || p == "." || p == "..") return bdNamErr;
        // The swap keeps a name's own "/" from reading as a separator: "a:b/c" becomes "/a/b:c".
        path.push_back(swapped(p, '/', ':'));
    }
    std::string out;
    for (const std::string& p : path) out += "/" + p;
    *posix = out.empty() ? std::string("/") : out;
    return noErr;
}

std::string posixtohfsutf8(const std::string& given) {
    // An empty path becomes the working directory plus "/", so it comes out as a folder path: in
    // /home/ann the result is "home:ann:".
    std::string posix = given.empty() || given[0] != '/' ? workingdirectory() + "/" + given : given;
    const bool folder = posix.size() > 1 && posix.back() == '/';
    std::vector<std::string> path;
    for (const std::string& p : split(posix, '/')) {
        if (p.empty() || p == ".") continue;
        if (p == "..") {
            // At the root ".." stays where it is, whereas hfsutf8toposix returns bdNamErr for "::"
            // past the root.
            if (!path.empty()) path.pop_back();
            continue;
        }
        path.push_back(swapped(p, ':', '/'));
    }
    std::string out;
    // Colons go only between components, because a leading one would make the path relative.
    for (size_t i = 0; i < path.size(); i++) out += (i ? ":" : "") + path[i];
    if (out.empty()) return kRootPathText;
    if (folder) out += ":";
    return out;
}

std::string tildexpanded(const std::string& posix) {
    if (posix.empty() || posix[0] != '~') return posix;
    const char* home = std::getenv("HOME");
    // Without HOME the "~" simply vanishes: "~/x" becomes "/x".
    return std::string(home ? home : "") + posix.substr(1);
}

void convertPathTypeAndEncoding(Handle path, int16_t fromstyle, CFStringEncoding fromenc, int16_t tostyle,
                                CFStringEncoding toenc) {
    if (!validhandle(path) || GetHandleSize(path) == 0) return;
    const std::string given = handletext(path);
    std::string utf8;
    // All path work is done in UTF-8. Each failure returns before sethandletext at the end, which
    // is what leaves the handle's text as it was.
    if (!recodetext(reinterpret_cast<const uint8_t*>(given.data()), given.size(), fromenc,
                    kCFStringEncodingUTF8, &utf8))
        return;
    // Expansion comes before the test for a leading "/", or "~/x" would be counted from the
    // working directory.
    if (fromstyle == kCFURLPOSIXPathStyle) utf8 = tildexpanded(utf8);
    // Through the absolute POSIX form, as a file URL of the source would go.
    std::string posix = utf8;
    if (fromstyle == kCFURLHFSPathStyle) {
        if (hfsutf8toposix(utf8, workingdirectory(), &posix) != noErr) return;
    } else if (posix[0] != '/') {
        posix = workingdirectory() + "/" + posix;
    }
    // An HFS target takes the absolute form back to colons: ":Notes" with /home/ann as working
    // directory goes through /home/ann/Notes to "home:ann:Notes".
    std::string target = tostyle == kCFURLHFSPathStyle ? posixtohfsutf8(posix) : posix;
    // A POSIX target loses one final "/", but the root, being that single character, keeps it.
    if (tostyle == kCFURLPOSIXPathStyle && target.size() > 1 && target.back() == '/') target.pop_back();
    std::string out;
    if (!recodetext(reinterpret_cast<const uint8_t*>(target.data()), target.size(), kCFStringEncodingUTF8,
                    toenc, &out))
        return;
    sethandletext(path, out);
}

bool splitposixpath(const std::string& p, int16_t* vrefnum, int32_t* dirid, Str255 name) {
    const size_t slash = p.rfind('/');
    // "Notes" gives folder ".", "/Notes" gives "/", and "/home/ann/Notes" gives "/home/ann".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
    const std::string leaf = slash == std::string::npos ? p : p.substr(slash + 1);
    // A path ending in "/" has an empty leaf and is refused; 255 is the most a Str255 length byte
    // can count. The leaf is tested first, so a bad one leaves vrefnum and dirid untouched.
    if (leaf.empty() || leaf.size() > 255 || FSFolderForPath(folder.c_str(), vrefnum, dirid) != 0)
        return false;
    name[0] = uint8_t(leaf.size());
    std::memcpy(name + 1, leaf.data(), leaf.size());
    return true;
}
