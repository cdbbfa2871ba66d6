// Document conversion (see docconvertRT.h): the readers of platform/documents give a document's styled
// runs, written here as RTF into the handle or into a new RTFD package.
#include "runtime/cocoabridge/docconvertRT.h"

#include "platform/documents/RTFDPackage.h"
#include "platform/documents/RichText.h"
#include "platform/documents/WebArchive.h"
#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/errors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The bytes in place of the handle's: 0, or the memory error with the handle as it was.
int16_t replacebytes(Handle h, const std::string& bytes) {
    return int16_t(PtrToXHand(bytes.data(), h, Size(bytes.size())));
}

// The package's path in the handle as zero-ended UTF-8; a handle that cannot take it answers its memory
// error, and the package is removed again.
int16_t packagepath(const std::string& package, Handle h) {
    std::string path = package;
    path += '\0';
    if (const int16_t err = replacebytes(h, path)) {
        DocumentRemovePackage(package);
        return err;
    }
    return 0;
}

// A new package of the RTF in the temporary folder, its path in the handle. A package that cannot be
// made answers kErrNotConvertible; the handle is unchanged on any failure.
int16_t writepackage(const std::string& rtf, Handle h) {
    std::string package;
    if (!DocumentWritePackage(temporaryrtfdfolder(), rtf, &package)) return kErrNotConvertible;
    return packagepath(package, h);
}

bool unusable(Handle h) {
    return !HandleIsLive(h);
}

// The runs of an HTML page as a package.
int16_t htmlpackage(const uint8_t* bytes, size_t length, Handle h) {
    std::vector<DocumentRun> runs;
    if (!DocumentHTMLToRuns(bytes, length, &runs)) return kErrNotConvertible;
    return writepackage(DocumentRunsToRTF(runs), h);
}

}  // namespace

std::string temporaryrtfdfolder() {
    return DocumentTemporaryFolder();
}

std::string systemtextbytes(CFStringRef s) {
    if (!s) return {};
    const CFStringEncoding encoding = mainglobals.valuecore.twobyte && mainglobals.valuecore.scriptcode != 0
                                          ? CFStringEncoding(mainglobals.valuecore.scriptcode)
                                          : kCFStringEncodingMacRoman;
    const CFIndex n = CFStringGetLength(s);
    std::string bytes(size_t(CFStringGetMaximumSizeForEncoding(n, encoding)), '\0');
    CFIndex used = 0;
    CFStringGetBytes(s, CFRangeMake(0, n), encoding, mainglobals.valuecore.lossychar, false,
                     reinterpret_cast<uint8_t*>(bytes.data()), CFIndex(bytes.size()), &used);
    CFRelease(s);
    bytes.resize(size_t(used));
    std::string text;
    for (size_t i = 0; i < bytes.size(); i++) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        text += bytes[i] == '\n' ? '\r' : bytes[i];
    }
    return text;
}

namespace {

// The data shape: the bundle's document bytes in place of the handle's. No slot or no result: 0 with
// the handle unchanged; otherwise the memory error of the replacement.
int16_t dataresult(Handle h, DocumentData convert) {
    if (unusable(h)) return nilHandleErr;
    if (!convert || GetHandleSize(h) == 0) return 0;
    CFDataRef d = convert(HandlePtr(h), CFIndex(GetHandleSize(h)));
    if (!d) return 0;
    const int16_t err = int16_t(PtrToXHand(CFDataGetBytePtr(d), h, Size(CFDataGetLength(d))));
    CFRelease(d);
    return err;
}

// The text shape: the bundle's plain text in the system text encoding (the lossy-conversion byte for
// what it cannot hold) in place of the handle's, every CR LF and then every LF made a CR.
int16_t textresult(Handle h, DocumentText convert) {
    if (unusable(h)) return nilHandleErr;
    if (!convert || GetHandleSize(h) == 0) return 0;
    CFStringRef s = convert(HandlePtr(h), CFIndex(GetHandleSize(h)));
    if (!s) return 0;
    const std::string text = systemtextbytes(s);
    return replacebytes(h, text);
}

// The table as bound, or one with every slot null before binding.
constexpr CocoaProcs kUnbound{};
const CocoaProcs& procs() {
    return cocoaprocs() ? *cocoaprocs() : kUnbound;
}

}  // namespace

int16_t convertrtftohtml(Handle data) {
    return dataresult(data, procs().CreateHTMLFromRTFData);
}

int16_t convertrtftowordxml(Handle data) {
    return dataresult(data, procs().CreateWordXMLFromRTFData);
}

int16_t convertrtftotext(Handle data) {
    return textresult(data, procs().CreateRawTextFromRTFData);
}

int16_t convertwordxmltotext(Handle data) {
    return textresult(data, procs().CreateRawTextFromWordXMLData);
}

int16_t converthtmltotext(Handle data) {
    return textresult(data, procs().CreateRawTextFromHTML);
}

int16_t convertwordtortf(Handle data) {
    return dataresult(data, procs().CreateRTFDataFromWordData);
}

int16_t convertwordtotext(Handle data) {
    return textresult(data, procs().CreateRawTextFromWordData);
}

int16_t convertpdftotext(Handle data) {
    return textresult(data, procs().CreateRawTextFromPDFData);
}

int16_t convertwebarchivetotext(Handle data) {
    return textresult(data, procs().CreateRawTextFromWebArchive);
}

namespace {

// The package shape: the bundle's package for the handle's bytes, its path in place of them. No slot
// or no result: kErrNotConvertible with the handle unchanged.
int16_t packageresult(Handle h, DocumentPackage convert) {
    if (unusable(h)) return nilHandleErr;
    if (GetHandleSize(h) == 0) return 0;
    CFStringRef path = convert ? convert(HandlePtr(h), CFIndex(GetHandleSize(h))) : nullptr;
    if (!path) return kErrNotConvertible;
    const CFIndex n = CFStringGetLength(path);
    std::string bytes(size_t(CFStringGetMaximumSizeForEncoding(n, kCFStringEncodingUTF8)), '\0');
    CFIndex used = 0;
    CFStringGetBytes(path, CFRangeMake(0, n), kCFStringEncodingUTF8, 0, false,
                     reinterpret_cast<uint8_t*>(bytes.data()), CFIndex(bytes.size()), &used);
    CFRelease(path);
    bytes.resize(size_t(used));
    return packagepath(bytes, h);
}

}  // namespace

int16_t convertwordtortfd(Handle data) {
    return packageresult(data, procs().CreateRTFDPackageFromWordData);
}

int16_t convertwordxmltortfd(Handle data) {
    return packageresult(data, procs().CreateRTFDPackageFromWordXML);
}

int16_t convertwebarchivedatatortfd(Handle data) {
    return packageresult(data, procs().CreateRTFDPackageFromWebArcData);
}

int16_t converthtmltortfd(Handle data) {
    return packageresult(data, procs().CreateRTFDPackageFromHTML);
}

int16_t convertpdftortfd(Handle path) {
    if (unusable(path)) return nilHandleErr;
    mainglobals.hooks.bridge.hfs2posix(path);
    return packageresult(path, procs().CreateRTFDPackageFromPDF);
}

int16_t convertrtftoword(Handle data) {
    return dataresult(data, procs().CreateWordDataFromRTFData);
}

int16_t convertrtfdtoword(Handle path) {
    return dataresult(path, procs().CreateWordDataFromRTFDPackage);
}

int16_t convertrtftowebarchive(Handle data) {
    return dataresult(data, procs().CreateWebArchiveFromRTFData);
}

int16_t convertrtfdtowordxml(Handle path) {
    return dataresult(path, procs().CreateWordXMLFromRTFDPackage);
}

int16_t convertrtfdtohtml(Handle path) {
    return dataresult(path, procs().CreateHTMLFromRTFDPackage);
}

int16_t convertrtfdtowebarchive(Handle path) {
    return dataresult(path, procs().CreateWebArchiveFromRTFDPackage);
}

int16_t converthtmltortf(Handle* data) {
    if (!data || unusable(*data)) return nilHandleErr;
    const DocumentData convert = procs().CreateRTFDataFromHTML;
    if (!convert || GetHandleSize(*data) == 0) return 0;
    CFDataRef d = convert(HandlePtr(*data), CFIndex(GetHandleSize(*data)));
    if (!d) return 0;
    Handle h = NewHandle(Size(CFDataGetLength(d)));
    if (!h) {
        CFRelease(d);
        return memFullErr;
    }
    std::memcpy(HandlePtr(h), CFDataGetBytePtr(d), size_t(CFDataGetLength(d)));
    CFRelease(d);
    DisposeHandle(*data);
    *data = h;
    return 0;
}

int16_t convertwordxmltortf(Handle data) {
    if (unusable(data)) return nilHandleErr;
    if (GetHandleSize(data) == 0) return 0;
    std::vector<DocumentRun> runs;
    if (!DocumentWordXMLToRuns(HandlePtr(data), size_t(GetHandleSize(data)), &runs))
        return kErrNotConvertible;
    return replacebytes(data, DocumentRunsToRTF(runs));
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
    return replacebytes(data, DocumentRunsToRTF(runs));
}
