// File URLs and their descriptors (see furlRT.h).
#include "runtime/filesystem/furlRT.h"

#include "runtime/filesystem/pathtextRT.h"
#include "runtime/filesystem/userfilesRT.h"
#include "platform/text/PercentEscape.h"

#include <climits>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

// Converts between file URLs, paths, FSRefs and typed descriptors, with the URL text as the common
// middle form. isurltext decides whether a text is taken as it stands or goes through escaped
// first, and furlresolve makes a URL absolute before furltofsref looks the item up. A coercion
// into 'furl' builds a URL string and wraps it with FURLCreateDescFromCFURL; one out of 'furl'
// either recodes the text or resolves it to a reference. Nothing is kept between calls, and
// failures come back as OSErr codes, an empty string or false.
constexpr OSType kTypeFURL = FourCC("furl");
constexpr OSType kTypeText = FourCC("TEXT");
constexpr OSType kTypeStyledText = FourCC("STXT");
constexpr OSType kTypeUnicodeText = FourCC("utxt");
constexpr OSType kTypeFSRef = FourCC("fsrf");

bool istext(OSType t) {
    return t == kTypeText || t == kTypeStyledText || t == kTypeUnicodeText;
}

// True when every byte is one a URL may hold as it stands (or a "%" escape), and it has a scheme or is a
// path: the test a URL string must pass before it is taken unescaped.
bool isurltext(const std::string& s) {
    if (s.empty()) return false;
    for (size_t i = 0; i < s.size(); i++) {
        const unsigned char c = uint8_t(s[i]);
        if (c <= ' ' || c >= 0x7F || std::strchr("\"<>\\^`{|}", c)) return false;
        // A "%" needs two hex digits inside the string: in "a%20" i + 2 is 3 and the size 4, so it
        // passes; in "a%2" 3 reaches the size and it fails.
        if (c == '%' &&
            (i + 2 >= s.size() || !std::isxdigit(uint8_t(s[i + 1])) || !std::isxdigit(uint8_t(s[i + 2]))))
            return false;
    }
    return true;
}

// Percent escapes for every byte that is not a URL character (the "%" itself among them).
std::string escaped(const std::string& s) {
    return PercentEscaped(s, "-._~/!$&'()*+,;=:@?#");
}

// The folder URL of a POSIX folder path, ending in "/".
std::string folderurl(const std::string& posix) {
    std::string url = posixtofileurl(posix);
    if (url.empty() || url.back() != '/') url += '/';
    return url;
}

// The components of a URL path with "." dropped and ".." climbing; false when ".." climbs past the root.
bool normalised(const std::string& path, std::string* out) {
    std::vector<std::string> parts;
    size_t start = 1;
    // The "<=" lets an empty last part through, which keeps a closing slash: "/a/" reaches start
    // 3, equal to its size, and comes out as "/a/". An empty part further in is dropped, so
    // "/a//b" becomes "/a/b".
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (part != "." && !(part.empty() && end < path.size())) {
            parts.push_back(part);
        }
        start = end + 1;
    }
    out->clear();
    for (const std::string& p : parts) *out += "/" + p;
    // Climbing back to the root leaves no parts: "/a/.." gives "/".
    if (out->empty()) *out = "/";
    return true;
}

}  // namespace

std::string furlresolve(const std::string& url, const std::string& base) {
    std::string posix;
    if (fileurltoposix(url, &posix)) return url;
    // Another scheme is no file URL, relative or not.
    const size_t colon = url.find(':');
    // Without a "/" find gives npos, which is greater than any position, so "mailto:x" is refused.
    // In "a/b:c" the slash comes first and the colon is just part of a name.
    if (colon != std::string::npos && url.find('/') > colon) return std::string();
    std::string basepath;
    if (!fileurltoposix(base, &basepath)) return std::string();
    if (url.empty()) return base;
    std::string joined;
    if (url[0] == '/') {
        joined = url;
    } else {
        const std::string folder = posixtofileurl(basepath.substr(0, basepath.rfind('/') + 1));
        joined = folder.substr(7) + url;  // the escaped folder path, then the escaped relative part
    }
    std::string clean;
    if (!normalised(joined, &clean)) return std::string();
    const std::string absolute = "file://" + clean;
    // Parsed once more, so that only a text fileurltoposix accepts is returned.
    return fileurltoposix(absolute, &posix) ? absolute : std::string();
}

OSErr furltofsref(const std::string& url, const std::string& base, FSRef* ref) {
    const std::string absolute = furlresolve(url, base);
    std::string posix;
    if (absolute.empty() || !fileurltoposix(absolute, &posix)) return kErrFURLBadParameter;
    // Every lookup failure is reported as fnfErr, whatever code the file system gave.
    return FSPathMakeRef(posix.c_str(), ref, nullptr) == noErr ? OSErr(noErr) : OSErr(fnfErr);
}

OSErr FURLCreateFromFSRef(const FSRef* ref, std::string* url) {
    std::string posix;
    if (FSRefMakePath(ref, &posix) != noErr) return kErrFURLBadParameter;
    *url = FSRefIsFolder(ref) ? folderurl(posix) : posixtofileurl(posix);
    return noErr;
}

OSErr FURLCreateFromComponents(Handle pathorname, int16_t vrefnum, int32_t dirid, std::string* url) {
    // Cleared first, so a failure leaves an empty URL and not the caller's old text.
    url->clear();
    if (!HandleIsLive(pathorname) || GetHandleSize(pathorname) == 0) return fnfErr;
    const Size n = GetHandleSize(pathorname);
    // A ":" standing alone does not count as a folder mark.
    const bool folder = HandlePtr(pathorname)[n - 1] == ':' && n > 1;
    std::string posix;
    if (handispath(pathorname)) {
        // A path: read as the file commands read it.
        if (userfilepath(pathorname, &posix) != noErr) return fnfErr;
    } else {
        // A name in the folder, which must be there.
        std::string dir, name;
        if (FSFolderPath(vrefnum, dirid, &dir) != noErr) return fnfErr;
        // The limit of 255 applies to the UTF-8 bytes after recoding, not to the characters given.
        // A zero byte is refused because it would end the path early wherever it is read as a C
        // string.
        if (!recodetext(HandlePtr(pathorname), size_t(n), current_text_encoding(), kCFStringEncodingUTF8,
                        &name) ||
            name.empty() || name.size() > 255 || name.find('\0') != std::string::npos)
            return fnfErr;
        // A "/" is an ordinary character in an HFS name but separates folders in a POSIX path, so
        // "a/b" becomes "a:b" and stays one item.
        for (char& c : name)
            if (c == '/') c = ':';
        // The root is replaced by an empty string to give "/name" and not "//name".
        posix = (dir == "/" ? std::string() : dir) + "/" + name;
    }
    *url = folder ? folderurl(posix) : posixtofileurl(posix);
    return noErr;
}

OSErr FURLCreateFileWithCFURL(const std::string& url, OSType type, OSType creator, FSRef* ref) {
    std::string posix;
    if (url.empty() || !fileurltoposix(url, &posix)) return kErrFURLBadParameter;
    while (posix.size() > 1 && posix.back() == '/') posix.pop_back();
    // "/home/ann/x.txt" splits at 9 into "/home/ann" and "x.txt"; "/x.txt" splits at 0, where the
    // parent has to be written as "/". The root alone leaves an empty name and is refused.
    const size_t slash = posix.rfind('/');
    const std::string parent = slash == 0 ? std::string("/") : posix.substr(0, slash);
    const std::string name = posix.substr(slash + 1);
    if (name.empty()) return kErrFURLObjectNotMade;
    FSRef folder{};
    Boolean isdir = false;
    // A parent that exists but is a file is answered like a missing one.
    if (FSPathMakeRef(parent.c_str(), &folder, &isdir) != noErr || !isdir) return fnfErr;
    int16_t vol = 0;
    int32_t dir = 0;
    if (FSFolderForPath(parent.c_str(), &vol, &dir) != noErr) return fnfErr;
    return FSCreateFile(vol, dir, name.c_str(), type, creator, ref);
}

OSErr FURLCreateDescFromCFURL(const std::string& url, FileDesc* desc) {
    if (url.empty()) return kErrFURLBadParameter;
    desc->type = kTypeFURL;
    // Text that already passes is not escaped again, so "a%20b" stays as it is, while "50% off"
    // becomes "50%25%20off".
    desc->data = isurltext(url) ? url : escaped(url);
    return noErr;
}

OSErr FURLCreateFromAEDesc(const FileDesc& desc, std::string* url) {
    url->clear();
    std::string text;
    if (desc.type == kTypeFURL) {
        text = desc.data;
    } else if (istext(desc.type)) {
        const CFStringEncoding from =
            desc.type == kTypeUnicodeText ? kCFStringEncodingUTF16 : current_text_encoding();
        if (!recodetext(reinterpret_cast<const uint8_t*>(desc.data.data()), desc.data.size(), from,
                        kCFStringEncodingUTF8, &text))
            return kErrFURLObjectNotMade;
        // A text that is no URL as it stands (a path with spaces) is taken escaped.
        if (!isurltext(text)) text = escaped(text);
    } else {
        return kErrFURLCoercion;
    }
    // This mainly guards the 'furl' branch, whose bytes are taken without escaping: a space in
    // them is an error here, though the same text as 'TEXT' would have been escaped.
    if (text.empty() || !isurltext(text)) return kErrFURLObjectNotMade;
    *url = text;
    return noErr;
}

OSErr FURLCoerceFURLPtrToDesc(const std::string& data, OSType wanted, FileDesc* out) {
    if (data.empty() || !isurltext(data)) return kErrFURLObjectNotMade;
    if (istext(wanted)) {
        const CFStringEncoding to =
            wanted == kTypeUnicodeText ? kCFStringEncodingUTF16 : current_text_encoding();
        std::string text;
        if (!recodetext(reinterpret_cast<const uint8_t*>(data.data()), data.size(), kCFStringEncodingUTF8, to,
                        &text))
            return kErrFURLNotInPath;
        // Only characters are produced, without style data, so a request for styled text is
        // answered as plain 'TEXT'.
        out->type = wanted == kTypeStyledText ? kTypeText : wanted;
        out->data = text;
        return noErr;
    }
    if (wanted == kTypeFSRef) {
        FSRef ref{};
        // No base is given here, so the data has to name the file absolutely. A URL that is no
        // file URL is reported as a missing file.
        if (OSErr err = furltofsref(data, std::string(), &ref))
            return err == kErrFURLBadParameter ? fnfErr : err;
        out->type = kTypeFSRef;
        out->data.assign(reinterpret_cast<const char*>(&ref), sizeof ref);
        return noErr;
    }
    return kErrFURLCoercion;
}

OSErr FURLCoerceDescToFURL(const FileDesc& desc, FileDesc* out) {
    std::string url;
    if (desc.type == kTypeFSRef) {
        FSRef ref{};
        // The size is checked before the copy, since the descriptor's bytes may have any length.
        if (desc.data.size() != sizeof ref) return kErrFURLCoercion;
        std::memcpy(&ref, desc.data.data(), sizeof ref);
        if (FURLCreateFromFSRef(&ref, &url) != noErr) return kErrFURLCoercion;
    } else if (desc.type == kTypeFURL || istext(desc.type)) {
        // The finer codes of the URL functions are folded into the one coercion error.
        if (FURLCreateFromAEDesc(desc, &url) != noErr) return kErrFURLCoercion;
    } else {
        return kErrFURLCoercion;
    }
    return FURLCreateDescFromCFURL(url, out) == noErr ? OSErr(noErr) : OSErr(kErrFURLObjectNotMade);
}

bool documentargument(const char* argument, std::string* hfs) {
    if (!argument) return false;
    const std::string arg = argument;
    std::string posix;
    if (arg.compare(0, 7, "file://") == 0) {
        if (!fileurltoposix(arg, &posix)) return false;
    } else if (arg[0] == '/' || arg.compare(0, 2, "./") == 0 || arg.compare(0, 3, "../") == 0 ||
               arg.compare(0, 2, "~/") == 0) {
        // realpath does not expand "~", so this has to come before it.
        posix = tildexpanded(arg);
    } else {
        return false;
    }
    char resolved[PATH_MAX];
    // Fails for an item that does not exist, and turns "./" and "../" forms and symbolic links
    // into one absolute path.
    if (!realpath(posix.c_str(), resolved)) return false;
    FSRef ref{};
    Boolean folder = false;
    if (FSPathMakeRef(resolved, &ref, &folder) != noErr) return false;
    *hfs = posixtohfsutf8(folder ? std::string(resolved) + "/" : std::string(resolved));
    return true;
}
