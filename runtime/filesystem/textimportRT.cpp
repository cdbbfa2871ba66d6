// Field text import (see textimportRT.h).
#include "runtime/filesystem/textimportRT.h"

#include "platform/documents/Documents.h"
#include "platform/documents/RichText.h"
#include "platform/documents/WebArchive.h"
#include "platform/documents/WordBinary.h"
#include "platform/files/Files.h"
#include "runtime/filesystem/filetypesRT.h"
#include "runtime/filesystem/pathtextRT.h"
#include "runtime/filesystem/userfilesRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kPackageText[] = "TXT.rtf";  // the RTF text inside an RTFD package
constexpr char kPDFSignature[] = "%PDF-";
constexpr size_t kPDFSignatureLength = 5;
constexpr char kBinaryPlist[] = "bplist00";
constexpr size_t kBinaryPlistLength = 8;
constexpr int64_t kMaxImport = int64_t(1) << 31;
constexpr OSType kTypeRTF = 0x52544620;    // 'RTF '
constexpr OSType kTypeUTF16 = 0x75747874;  // 'utxt'

struct ExtensionRow {
    const char* extension;
    int16_t code;
};
// The codes of the file name extensions; any other is kImportOther.
constexpr ExtensionRow kExtensions[] = {
    {"pict", kImportPICT},    {"pic", kImportPICT},    {"pct", kImportPICT},
    {"gif", kImportGIF},      {"jpeg", kImportJPEG},   {"jpg", kImportJPEG},
    {"text", kImportText},    {"txt", kImportText},    {"rtf", kImportRTF},
    {"rtfd", kImportRTFD},    {"htm", kImportHTML},    {"html", kImportHTML},
    {"utxt", kImportUTF16},   {"utf8", kImportUTF8},   {"doc", kImportWord},
    {"docx", kImportWordXML}, {"odt", kImportWordXML}, {"webarchive", kImportWebArchive},
    {"pdf", kImportPDF},
};

bool beginswith(const std::string& bytes, const char* signature, size_t n) {
    return bytes.size() > 7 && bytes.compare(0, n, signature, n) == 0;
}

// Where a file of the path text is: the file commands' reading of it, then for a bare name the folders
// searched for it (`wide`: all four). False when none has it.
bool locate(const std::string& pathtext, bool wide, std::string* posix, bool* folder) {
    std::vector<std::string> places;
    Handle h = DebugNewHandle(Size(pathtext.size()));
    if (!HandleIsLive(h)) return false;
    if (!pathtext.empty()) std::memcpy(HandlePtr(h), pathtext.data(), pathtext.size());
    std::string p;
    if (userfilepath(h, &p) == noErr) places.push_back(p);
    DebugDisposeHandle(h);
    std::string name;
    const bool bare = pathtext.find(':') == std::string::npos && pathtext.find('/') == std::string::npos;
    if (bare && !pathtext.empty() &&
        recodetext(reinterpret_cast<const uint8_t*>(pathtext.data()), pathtext.size(),
                   current_text_encoding(), kCFStringEncodingUTF8, &name)) {
        const char* home = std::getenv("HOME");
        if (home) places.push_back(std::string(home) + "/Desktop/" + name);
        places.push_back(projectfolderpath() + "/" + name);
        if (wide) {
            char exe[4096];
            const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
            if (n > 0) {
                std::string app(exe, size_t(n));
                places.push_back(app.substr(0, app.rfind('/')) + "/" + name);
            }
            if (home) places.push_back(std::string(home) + "/Documents/" + name);
        }
    }
    for (const std::string& place : places) {
        struct stat st {};
        if (::stat(place.c_str(), &st) == 0) {
            *posix = place;
            *folder = S_ISDIR(st.st_mode);
            return true;
        }
    }
    return false;
}

// The whole of a regular file: 0, 191 when it cannot be opened or read, 224 for 2 GB or more.
int16_t readwhole(const std::string& posix, std::string* bytes) {
    switch (FSReadWholeFile(posix, uint64_t(kMaxImport) - 1, bytes)) {
    case noErr:
        return 0;
    case fsDataTooBigErr:
        return kErrFileTooLarge;
    default:
        return kErrRTFNotStreamed;
    }
}

// Hands the bytes to the setter in a new handle: 0 or 37.
int16_t give(int16_t kind, const std::string& bytes, ImportedText* out) {
    Handle h = DebugNewHandle(Size(bytes.size()));
    if (!HandleIsLive(h)) return kErrNoMemory;
    if (!bytes.empty()) std::memcpy(HandlePtr(h), bytes.data(), bytes.size());
    out->kind = kind;
    out->bytes = h;
    return 0;
}

// The RTF text of a package with the package as the place of its attachments.
int16_t givepackage(const std::string& rtf, const std::string& folder, ImportedText* out) {
    if (int16_t err = give(kImportedRTF, rtf, out)) return err;
    Handle f = DebugNewHandle(Size(folder.size() + 1));
    if (!HandleIsLive(f)) {
        DebugDisposeHandle(out->bytes);
        *out = ImportedText{};
        return kErrNoMemory;
    }
    std::memcpy(HandlePtr(f), folder.c_str(), folder.size() + 1);
    out->folder = f;
    return 0;
}

// A document's shown text (UTF-8) as plain text; a document its reader refuses cannot be read (191).
int16_t givetext(bool read, const std::string& utf8, ImportedText* out) {
    return read ? give(kImportedPlain, utf8, out) : int16_t(kErrRTFNotStreamed);
}

// The styled runs of a document of the code's kind: HTML, Word 97, Word XML or OpenDocument text (one
// code for both zip kinds), or a web archive's page. False for bytes that are no such document.
bool documentruns(int16_t code, const std::string& bytes, std::vector<DocumentRun>* runs) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    switch (code) {
    case kImportHTML:
        return DocumentHTMLToRuns(p, bytes.size(), runs);
    case kImportWord:
        return DocumentWordToRuns(p, bytes.size(), runs);
    case kImportWordXML:
        return DocumentWordXMLToRuns(p, bytes.size(), runs) ||
               DocumentOpenDocumentToRuns(p, bytes.size(), runs);
    case kImportWebArchive: {
        std::string page;
        return DocumentWebArchivePage(p, bytes.size(), &page) &&
               DocumentHTMLToRuns(reinterpret_cast<const uint8_t*>(page.data()), page.size(), runs);
    }
    default:
        return false;
    }
}

// A converted document as the RTF of its styled text, so that the field keeps its bold, italic,
// underline and sizes; bytes that are no such document cannot be read (191).
int16_t documenttext(int16_t code, const std::string& bytes, ImportedText* out) {
    std::vector<DocumentRun> runs;
    if (!documentruns(code, bytes, &runs)) return kErrRTFNotStreamed;
    return give(kImportedRTF, DocumentRunsToRTF(runs), out);
}

// Content of a format that needs handling: converted documents become their text, PDF data its text
// (data that is no PDF is RTF as it is), RTF is parsed, a binary property list becomes its XML text.
int16_t convert(int16_t code, std::string& bytes, ImportedText* out) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    std::string text;
    switch (code) {
    case kImportHTML:
    case kImportWordXML:
    case kImportWord:
    case kImportWebArchive:
        // Data that is no such document is read as the RTF it may be.
        if (const int16_t err = documenttext(code, bytes, out); err != kErrRTFNotStreamed) return err;
        return give(kImportedRTF, bytes, out);
    case kImportPDF:
        if (beginswith(bytes, kPDFSignature, kPDFSignatureLength))
            return givetext(DocumentPDFToText(p, bytes.size(), &text), text, out);
        return give(kImportedRTF, bytes, out);
    case kImportRTF:
        return give(kImportedRTF, bytes, out);
    case kImportUTF8:
        if (beginswith(bytes, kBinaryPlist, kBinaryPlistLength) &&
            DocumentBinaryPlistToXML(p, bytes.size(), &text))
            return give(kImportedPlain, text, out);
        return give(kImportedPlain, bytes, out);
    case kImportRaw:
        return give(kImportedRaw, bytes, out);
    default:
        return give(kImportedPlain, bytes, out);
    }
}

// The file step: the code from the extension, the file found and read, and its content converted.
int16_t importfile(int16_t code, bool explicittext, const std::string& pathtext, ImportedText* out) {
    const size_t slash = pathtext.find_last_of(":/");
    const std::string leaf = slash == std::string::npos ? pathtext : pathtext.substr(slash + 1);
    const int16_t byname = importcodeofname(reinterpret_cast<const uint8_t*>(leaf.data()), leaf.size());
    if (code == kImportText) code = explicittext ? kImportOther : byname;
    const bool rtfd = byname == kImportRTFD;
    const bool viapackage = code == kImportRTF || code == kImportRTFD || code == kImportHTML ||
                            code == kImportWord || code == kImportWordXML || code == kImportWebArchive;
    std::string posix;
    bool folder = false;
    if (!locate(pathtext, !viapackage, &posix, &folder)) return kErrNoSuchVolume;
    std::string base;
    if (folder) {
        // A folder is read only as an RTFD package, by its RTF text.
        if (code != kImportRTF && code != kImportRTFD && !(code == kImportRaw && rtfd))
            return kErrRTFNotStreamed;
        base = posix;
        posix += std::string("/") + kPackageText;
    }
    std::string bytes;
    if (int16_t err = readwhole(posix, &bytes)) return err;
    if (code == kImportRaw) return give(kImportedRaw, bytes, out);
    if (code == kImportRTF || code == kImportRTFD)
        return base.empty() ? give(kImportedRTF, bytes, out) : givepackage(bytes, base, out);
    if (bytes.empty()) return 0;  // the field stays as it was
    if (code == kImportOther || code == kImportText) {
        // The file's own type may say what it holds.
        FSRef ref{};
        Boolean isfolder = false;
        FileInfo info{};
        if (FSPathMakeRef(posix.c_str(), &ref, &isfolder) == noErr && FSGetFinderInfo(&ref, &info) == noErr) {
            if (info.fileType == kTypeRTF && !explicittext) return give(kImportedRTF, bytes, out);
            if (info.fileType == kTypeUTF16 && !explicittext) code = kImportUTF16;
        }
        if (code == kImportOther) code = kImportText;
    }
    if (code != kImportWebArchive && beginswith(bytes, kBinaryPlist, kBinaryPlistLength)) {
        std::string xml;
        if (DocumentBinaryPlistToXML(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &xml))
            return give(kImportedPlain, xml, out);
    }
    switch (code) {
    case kImportPDF:
        return convert(code, bytes, out);
    case kImportHTML:
    case kImportWord:
    case kImportWordXML:
    case kImportWebArchive:
        // A file named as a document is read only as one: anything else cannot be read (191).
        return documenttext(code, bytes, out);
    case kImportPICT:
    case kImportGIF:
    case kImportJPEG:
        return give(kImportedRaw, bytes, out);
    default:
        return give(kImportedPlain, bytes, out);
    }
}

}  // namespace

int16_t importcodeofname(const uint8_t* name, size_t length) {
    size_t dot = length;
    while (dot > 0 && name[dot - 1] != '.') dot--;
    if (dot == 0) return kImportOther;
    std::string ext;
    for (size_t i = dot; i < length; i++) ext += char(std::tolower(name[i]));
    for (const ExtensionRow& row : kExtensions)
        if (ext == row.extension) return row.code;
    return kImportOther;
}

int16_t importfieldtext(int16_t code, uint8_t explicittext, uint8_t isfile, Handle source,
                        ImportedText* out) {
    *out = ImportedText{};
    std::string bytes;
    if (HandleIsLive(source)) {
        bytes.assign(reinterpret_cast<const char*>(HandlePtr(source)), size_t(GetHandleSize(source)));
        DebugDisposeHandle(source);
    }
    if (isfile) return importfile(code, explicittext != 0, bytes, out);
    return convert(code, bytes, out);
}
