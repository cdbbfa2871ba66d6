// The document conversions of the bundle: RTF, HTML, Word XML documents (.docx), binary Word
// documents (.doc), web archives and PDF read into their styled runs and written in another of those
// formats, as plain text, or as an RTFD package in the temporary folder (platform/documents). Each
// takes the document's bytes without copying them; NULL bytes or none, a document no reader takes,
// a path that is not valid in its member's encoding, a file that cannot be read, or an exception give
// NULL. What the runs do not hold (fonts, colours, paragraph formats, pictures) is left out.
#include "Loomwork/LoomworkExports.h"
#include "Loomwork/LoomworkFrame.h"
#include "Loomwork/SpellText.h"
#include "platform/documents/Documents.h"
#include "platform/documents/RTFDPackage.h"
#include "platform/documents/RichText.h"
#include "platform/documents/WebArchive.h"
#include "platform/documents/WordBinary.h"

#include <cstdlib>
#include <cstring>

namespace {

using Reader = bool (*)(const uint8_t*, size_t, std::vector<DocumentRun>*);
using Writer = std::string (*)(const std::vector<DocumentRun>&);

CFDataRef convert(const uint8_t* bytes, CFIndex length, Reader read, Writer write) {
    if (!bytes || length <= 0) return nullptr;
    std::vector<DocumentRun> runs;
    if (!read(bytes, size_t(length), &runs)) return nullptr;
    const std::string out = write(runs);
    return CFDataCreate(nullptr, reinterpret_cast<const uint8_t*>(out.data()), CFIndex(out.size()));
}

CFStringRef text(const uint8_t* bytes, CFIndex length, Reader read) {
    if (!bytes || length <= 0) return nullptr;
    std::vector<DocumentRun> runs;
    if (!read(bytes, size_t(length), &runs)) return nullptr;
    return LWNewString(DocumentRunsText(runs));
}

// ---- readers beside the styled ones ----

bool pdfruns(const uint8_t* bytes, size_t length, std::vector<DocumentRun>* runs) {
    runs->clear();
    std::vector<std::string> pages;
    if (!DocumentPDFPages(bytes, length, &pages)) return false;
    // Pages follow one another with nothing between them.
    std::string text;
    for (const std::string& page : pages) text += page;
    if (!text.empty()) runs->push_back(DocumentRun{text});
    return true;
}

bool webarchiveruns(const uint8_t* bytes, size_t length, std::vector<DocumentRun>* runs) {
    std::string page;
    if (!DocumentWebArchivePage(bytes, length, &page)) return false;
    return DocumentHTMLToRuns(reinterpret_cast<const uint8_t*>(page.data()), page.size(), runs);
}

bool starts(const uint8_t* bytes, size_t length, const void* signature, size_t n) {
    return length >= n && std::memcmp(bytes, signature, n) == 0;
}

// The reader that knows the document by its first bytes: a web archive, RTF, a Word document of
// either kind, OpenDocument text, or a page that begins with markup. False for anything else.
bool anyruns(const uint8_t* bytes, size_t length, std::vector<DocumentRun>* runs) {
    if (starts(bytes, length, "bplist00", 8)) return webarchiveruns(bytes, length, runs);
    if (starts(bytes, length, "{\\rtf", 5)) return DocumentRTFToRuns(bytes, length, runs);
    if (starts(bytes, length, kCompoundFileSignature, sizeof kCompoundFileSignature))
        return DocumentWordToRuns(bytes, length, runs);
    if (starts(bytes, length, "PK\x03\x04", 4))
        return DocumentWordXMLToRuns(bytes, length, runs) || DocumentOpenDocumentToRuns(bytes, length, runs);
    size_t i = 0;
    if (starts(bytes, length, "\xEF\xBB\xBF", 3)) i = 3;
    while (i < length && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) i++;
    return i < length && bytes[i] == '<' && DocumentHTMLToRuns(bytes, length, runs);
}

// ---- packages ----

// The runs written as RTF into a new package: its path, or NULL.
CFStringRef package(const std::vector<DocumentRun>& runs) {
    std::string path;
    if (!DocumentWritePackage(DocumentTemporaryFolder(), DocumentRunsToRTF(runs), &path)) return nullptr;
    CFStringRef s = LWNewString(path);
    if (!s) DocumentRemovePackage(path);
    return s;
}

CFStringRef topackage(const uint8_t* bytes, CFIndex length, Reader read) {
    if (!bytes || length <= 0) return nullptr;
    std::vector<DocumentRun> runs;
    if (!read(bytes, size_t(length), &runs)) return nullptr;
    return package(runs);
}

// The POSIX path of (bytes, length) in the encoding; false when the bytes are not valid in it or hold
// a zero byte.
bool pathof(const uint8_t* bytes, CFIndex length, CFStringEncoding encoding, std::string* path) {
    if (!bytes || length <= 0 || std::memchr(bytes, 0, size_t(length))) return false;
    CFStringRef s = CFStringCreateWithBytes(nullptr, bytes, length, encoding, false);
    if (!s) return false;
    *path = LWUTF8(s);
    CFRelease(s);
    return true;
}

// The file at the path read by the reader.
bool fileruns(const uint8_t* bytes, CFIndex length, CFStringEncoding encoding, Reader read,
              std::vector<DocumentRun>* runs) {
    std::string path, data;
    if (!pathof(bytes, length, encoding, &path) || !DocumentReadFile(path, &data)) return false;
    return read(reinterpret_cast<const uint8_t*>(data.data()), data.size(), runs);
}

// The RTF of the package whose path (Mac OS Roman) is given, as runs.
bool packageruns(const uint8_t* bytes, CFIndex length, std::vector<DocumentRun>* runs) {
    std::string path, rtf;
    if (!pathof(bytes, length, kCFStringEncodingMacRoman, &path) || !DocumentReadPackage(path, &rtf))
        return false;
    return DocumentRTFToRuns(reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size(), runs);
}

CFDataRef newdata(const std::string& bytes) {
    return CFDataCreate(nullptr, reinterpret_cast<const uint8_t*>(bytes.data()), CFIndex(bytes.size()));
}

std::string webarchive(const std::vector<DocumentRun>& runs) {
    std::vector<uint8_t> bytes;
    if (!DocumentWebArchive(DocumentRunsToHTML(runs), &bytes)) return {};
    return std::string(bytes.begin(), bytes.end());
}

CFDataRef packageto(const uint8_t* bytes, CFIndex length, Writer write) {
    std::vector<DocumentRun> runs;
    if (!packageruns(bytes, length, &runs)) return nullptr;
    const std::string out = write(runs);
    return out.empty() ? nullptr : newdata(out);
}

}  // namespace

CFDataRef CreateHTMLFromRTFData(const uint8_t* bytes, CFIndex length) {
    return LW_GUARDED(CFDataRef(nullptr), LWMaybeInjected();
                      return convert(bytes, length, DocumentRTFToRuns, DocumentRunsToHTML););
}

CFDataRef CreateWordXMLFromRTFData(const uint8_t* bytes, CFIndex length) {
    return LW_GUARDED(CFDataRef(nullptr), LWMaybeInjected();
                      return convert(bytes, length, DocumentRTFToRuns, DocumentRunsToWordXML););
}

CFDataRef CreateRTFDataFromWordXMLData(const uint8_t* bytes, CFIndex length) {
    return LW_GUARDED(CFDataRef(nullptr), LWMaybeInjected();
                      return convert(bytes, length, DocumentWordXMLToRuns, DocumentRunsToRTF););
}

CFStringRef CreateRawTextFromRTFData(const uint8_t* bytes, CFIndex length) {
    return LW_GUARDED(CFStringRef(nullptr), LWMaybeInjected();
                      return text(bytes, length, DocumentRTFToRuns););
}

CFStringRef CreateRawTextFromWordXMLData(const uint8_t* bytes, CFIndex length) {
    return LW_GUARDED(CFStringRef(nullptr), LWMaybeInjected();
                      return text(bytes, length, DocumentWordXMLToRuns););
}

CFStringRef CreateRawTextFromHTML(const uint8_t* bytes, CFIndex length) {
    return LW_GUARDED(CFStringRef(nullptr), LWMaybeInjected();
                      return text(bytes, length, DocumentHTMLToRuns););
}

// ---- binary Word ----

CFStringRef CreateRawTextFromWordData(const uint8_t* bytes, CFIndex length) {
    return LW_GUARDED(CFStringRef(nullptr), LWMaybeInjected();
                      return text(bytes, length, DocumentWordToRuns););
}

CFDataRef CreateRTFDataFromWordData(const uint8_t* bytes, CFIndex length) {
    return LW_GUARDED(CFDataRef(nullptr), LWMaybeInjected();
                      return convert(bytes, length, DocumentWordToRuns, DocumentRunsToRTF););
}

CFStringRef CreateRTFDPackageFromWordData(const uint8_t* bytes, CFIndex length) {
    return LW_GUARDED(CFStringRef(nullptr), LWMaybeInjected();
                      return topackage(bytes, length, DocumentWordToRuns););
}

CFStringRef CreateRTFDPackageFromWordXML(const uint8_t* bytes, CFIndex length) {
    return LW_GUARDED(CFStringRef(nullptr), LWMaybeInjected();
                      return topackage(bytes, length, DocumentWordXMLToRuns););
}

CFDataRef CreateWordDataFromRTFData(const uint8_t* bytes, CFIndex length) {
    return LW_GUARDED(CFDataRef(nullptr), LWMaybeInjected();
                      return convert(bytes, length, DocumentRTFToRuns, DocumentRunsToWord););
}

CFDataRef CreateWordDataFromRTFDPackage(const uint8_t* path, CFIndex length) {
    return LW_GUARDED(CFDataRef(nullptr), LWMaybeInjected();
                      return packageto(path, length, DocumentRunsToWord););
}

// ---- PDF ----

CFStringRef CreateRawTextFromPDFData(const uint8_t* bytes, CFIndex length) {
    return LW_GUARDED(CFStringRef(nullptr), LWMaybeInjected(); return text(bytes, length, pdfruns););
}

CFDataRef CreateRTFDataFromPDFData(const uint8_t* bytes, CFIndex length) {
    return LW_GUARDED(CFDataRef(nullptr), LWMaybeInjected();
                      return convert(bytes, length, pdfruns, DocumentRunsToRTF););
}

CFStringRef CreateRTFDPackageFromPDF(const uint8_t* path, CFIndex length) {
    return LW_GUARDED(
        CFStringRef(nullptr), LWMaybeInjected(); std::vector<DocumentRun> runs;
        if (!fileruns(path, length, kCFStringEncodingMacRoman, pdfruns, &runs)) return CFStringRef(nullptr);
        return package(runs););
}

// ---- HTML ----

// RTF stands for the flattened RTFD stream: a package of the document alone is its RTF.
CFDataRef CreateRTFDataFromHTML(const uint8_t* bytes, CFIndex length) {
    return LW_GUARDED(CFDataRef(nullptr), LWMaybeInjected();
                      return convert(bytes, length, DocumentHTMLToRuns, DocumentRunsToRTF););
}

CFStringRef CreateRTFDPackageFromHTML(const uint8_t* bytes, CFIndex length) {
    return LW_GUARDED(CFStringRef(nullptr), LWMaybeInjected();
                      return topackage(bytes, length, DocumentHTMLToRuns););
}

// The base names the folder of the page's relative references; they name pictures and links, which
// the runs leave out, so it is not read.
CFStringRef CreateRTFDPackageFromHTMLAndBase(const uint8_t* bytes, CFIndex length, const uint8_t* base,
                                             CFIndex baselength) {
    (void)base, (void)baselength;
    return LW_GUARDED(CFStringRef(nullptr), LWMaybeInjected();
                      return topackage(bytes, length, DocumentHTMLToRuns););
}

// ---- web archives ----

CFStringRef CreateRawTextFromWebArchive(const uint8_t* bytes, CFIndex length) {
    return LW_GUARDED(CFStringRef(nullptr), LWMaybeInjected(); return text(bytes, length, anyruns););
}

CFStringRef CreateRTFDPackageFromWebArcData(const uint8_t* bytes, CFIndex length) {
    return LW_GUARDED(CFStringRef(nullptr), LWMaybeInjected();
                      return topackage(bytes, length, webarchiveruns););
}

// A file that holds no document the readers know still gives a package, of an empty document.
CFStringRef CreateRTFDPackageFromWebArchive(const uint8_t* path, CFIndex length) {
    return LW_GUARDED(CFStringRef(nullptr), LWMaybeInjected(); std::string name, data;
                      if (!pathof(path, length, kCFStringEncodingUTF8, &name) ||
                          !DocumentReadFile(name, &data)) return CFStringRef(nullptr);
                      std::vector<DocumentRun> runs;
                      if (!anyruns(reinterpret_cast<const uint8_t*>(data.data()), data.size(), &runs))
                          runs.clear();
                      return package(runs););
}

CFDataRef CreateWebArchiveFromRTFData(const uint8_t* bytes, CFIndex length) {
    return LW_GUARDED(CFDataRef(nullptr), LWMaybeInjected(); std::vector<DocumentRun> runs;
                      if (!bytes || length <= 0 ||
                          !DocumentRTFToRuns(bytes, size_t(length), &runs)) return CFDataRef(nullptr);
                      const std::string out = webarchive(runs); return out.empty() ? nullptr : newdata(out););
}

// ---- from RTFD packages (their paths in Mac OS Roman) ----

CFDataRef CreateWordXMLFromRTFDPackage(const uint8_t* path, CFIndex length) {
    return LW_GUARDED(CFDataRef(nullptr), LWMaybeInjected();
                      return packageto(path, length, DocumentRunsToWordXML););
}

CFDataRef CreateHTMLFromRTFDPackage(const uint8_t* path, CFIndex length) {
    return LW_GUARDED(CFDataRef(nullptr), LWMaybeInjected();
                      return packageto(path, length, DocumentRunsToHTML););
}

CFDataRef CreateWebArchiveFromRTFDPackage(const uint8_t* path, CFIndex length) {
    return LW_GUARDED(CFDataRef(nullptr), LWMaybeInjected(); return packageto(path, length, webarchive););
}

// A new package in the temporary folder, made empty at once so that the name is the caller's alone.
CFStringRef TempRTFDPathName() {
    return LW_GUARDED(CFStringRef(nullptr), LWMaybeInjected(); std::string path;
                      if (!DocumentNewPackage(DocumentTemporaryFolder(), &path)) return CFStringRef(nullptr);
                      CFStringRef s = LWNewString(path); if (!s) DocumentRemovePackage(path); return s;);
}
