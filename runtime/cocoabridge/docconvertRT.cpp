// Document conversion (see docconvertRT.h): the readers of platform/documents give a document's styled
// runs, written here as RTF into the handle or into a new RTFD package.
#include "runtime/cocoabridge/docconvertRT.h"

#include "platform/documents/WebArchive.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/errors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

// The text file of an RTFD package, and how many random names are tried before making one fails.
constexpr char kPackageText[] = "TXT.rtf";
constexpr int kPackageNameTries = 64;
// What a document's text is written in unless a run gives its own size: 12 points, in half points.
constexpr int32_t kDefaultHalfPoints = 24;
constexpr char kRTFHead[] = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}}\\f0";

// One UTF-16 unit as "\uN?" (N signed, as RTF gives it).
void putunit(uint32_t unit, std::string* out) {
    *out += "\\u";
    *out += std::to_string(int32_t(int16_t(uint16_t(unit))));
    *out += '?';
}

// The run's text: RTF's own characters escaped, line ends as paragraphs, tabs as tabs, other control
// characters dropped, and every character past ASCII as its Unicode value (a byte that is no UTF-8
// as "?").
void puttext(const std::string& text, std::string* out) {
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const uint8_t c = p[i];
        if (c < 0x80) {
            i++;
            if (c == '\\' || c == '{' || c == '}') {
                *out += '\\';
                *out += char(c);
            } else if (c == '\n') {
                *out += "\\par\n";
            } else if (c == '\t') {
                *out += "\\tab ";
            } else if (c >= 0x20 && c != 0x7F) {
                *out += char(c);
            }
            continue;
        }
        const size_t extra = c >= 0xC2 && c < 0xE0   ? 1
                             : c >= 0xE0 && c < 0xF0 ? 2
                             : c >= 0xF0 && c < 0xF5 ? 3
                                                     : 0;
        uint32_t cp = extra == 3 ? c & 0x07u : extra == 2 ? c & 0x0Fu : c & 0x1Fu;
        bool valid = extra != 0;
        for (size_t k = 1; valid && k <= extra; k++) {
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80)
                valid = false;
            else
                cp = cp << 6 | (p[i + k] & 0x3Fu);
        }
        if (valid && ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                      (cp >= 0xD800 && cp <= 0xDFFF)))
            valid = false;
        if (!valid) {
            *out += '?';
            i++;
            continue;
        }
        i += extra + 1;
        if (cp >= 0x10000) {
            putunit(0xD800 + ((cp - 0x10000) >> 10), out);
            putunit(0xDC00 + ((cp - 0x10000) & 0x3FF), out);
        } else {
            putunit(cp, out);
        }
    }
}

// The bytes in place of the handle's: 0, or the memory error with the handle as it was.
int16_t replacebytes(Handle h, const std::string& bytes) {
    return int16_t(PtrToXHand(bytes.data(), h, Size(bytes.size())));
}

bool writewhole(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += size_t(w);
    }
    return ::close(fd) == 0 && done == bytes.size();
}

// A new package of the RTF in the temporary folder, its path in the handle as zero-ended UTF-8.
// A package that cannot be made answers kErrNotConvertible; a handle that cannot take the path, its
// memory error (the package is then removed again). The handle is unchanged on any failure.
int16_t writepackage(const std::string& rtf, Handle h) {
    std::random_device random;
    const std::string folder = temporaryrtfdfolder();
    std::string package;
    for (int tries = 0; package.empty() && tries < kPackageNameTries; tries++) {
        char name[32];
        std::snprintf(name, sizeof name, "%8lu.rtfd", static_cast<unsigned long>(random() % 100000000u));
        const std::string candidate = folder + "/" + name;
        if (::mkdir(candidate.c_str(), 0700) == 0)
            package = candidate;
        else if (errno != EEXIST)
            break;
    }
    if (package.empty()) return kErrNotConvertible;
    const std::string text = package + "/" + kPackageText;
    if (!writewhole(text, rtf)) {
        ::unlink(text.c_str());
        ::rmdir(package.c_str());
        return kErrNotConvertible;
    }
    std::string path = package;
    path += '\0';
    if (const int16_t err = replacebytes(h, path)) {
        ::unlink(text.c_str());
        ::rmdir(package.c_str());
        return err;
    }
    return 0;
}

bool unusable(Handle h) {
    return !HandleIsLive(h);
}

// The runs of an HTML page as a package.
int16_t htmlpackage(const uint8_t* bytes, size_t length, Handle h) {
    std::vector<DocumentRun> runs;
    if (!DocumentHTMLToRuns(bytes, length, &runs)) return kErrNotConvertible;
    return writepackage(documentrunsrtf(runs), h);
}

}  // namespace

std::string temporaryrtfdfolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = tmp && *tmp ? tmp : "/tmp";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string documentrunsrtf(const std::vector<DocumentRun>& runs) {
    std::string out = kRTFHead;
    out += "\\fs";
    out += std::to_string(kDefaultHalfPoints);
    out += ' ';
    for (const DocumentRun& r : runs) {
        out += '{';
        if (r.bold) out += "\\b";
        if (r.italic) out += "\\i";
        if (r.underline) out += "\\ul";
        if (r.size > 0) out += "\\fs" + std::to_string(r.size * 2);
        if (out.back() != '{') out += ' ';  // the space ends the last control word
        puttext(r.text, &out);
        out += '}';
    }
    out += "}";
    return out;
}

int16_t convertwordtortfd(Handle data) {
    if (unusable(data)) return nilHandleErr;
    return GetHandleSize(data) == 0 ? int16_t(0) : int16_t(kErrNotConvertible);
}

int16_t convertwordxmltortf(Handle data) {
    if (unusable(data)) return nilHandleErr;
    if (GetHandleSize(data) == 0) return 0;
    std::vector<DocumentRun> runs;
    if (!DocumentWordXMLToRuns(HandlePtr(data), size_t(GetHandleSize(data)), &runs))
        return kErrNotConvertible;
    return replacebytes(data, documentrunsrtf(runs));
}

int16_t converthtmlandbasetortfd(Handle data, Handle base) {
    (void)base;  // the base names relative pictures, which are left out
    if (unusable(data)) return nilHandleErr;
    if (GetHandleSize(data) == 0) return 0;
    const std::string page(reinterpret_cast<const char*>(HandlePtr(data)), size_t(GetHandleSize(data)));
    return htmlpackage(reinterpret_cast<const uint8_t*>(page.data()), page.size(), data);
}

int16_t convertwebarchivefiletortfd(Handle path) {
    if (unusable(path)) return nilHandleErr;
    if (GetHandleSize(path) == 0) return 0;
    std::string name(reinterpret_cast<const char*>(HandlePtr(path)), size_t(GetHandleSize(path)));
    while (!name.empty() && name.back() == '\0') name.pop_back();
    if (name.empty() || name.find('\0') != std::string::npos) return kErrNotConvertible;
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return kErrNotConvertible;
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        bytes.append(chunk, size_t(got));
    }
    ::close(fd);
    std::string page;
    if (!DocumentWebArchivePage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &page))
        return kErrNotConvertible;
    return htmlpackage(reinterpret_cast<const uint8_t*>(page.data()), page.size(), path);
}

int16_t convertwebarchivetortfd(Handle path) {
    if (unusable(path)) return nilHandleErr;
    mainglobals.hooks.bridge.hfs2posix(path);
    return convertwebarchivefiletortfd(path);
}

int16_t convertpdftortf(Handle data) {
    if (unusable(data)) return nilHandleErr;
    if (GetHandleSize(data) == 0) return 0;
    std::string text;
    if (!DocumentPDFToText(HandlePtr(data), size_t(GetHandleSize(data)), &text)) return kErrNotConvertible;
    std::vector<DocumentRun> runs(1);
    runs[0].text = std::move(text);
    return replacebytes(data, documentrunsrtf(runs));
}
