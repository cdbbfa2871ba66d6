// The text of files dropped into script text (see dropRT.h).
#include "runtime/filesystem/dropRT.h"

#include "platform/documents/Documents.h"
#include "platform/files/Files.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/cocoabridge/docconvertRT.h"
#include "runtime/filesystem/fileopsRT.h"
#include "runtime/filesystem/filetypesRT.h"
#include "runtime/filesystem/pathtextRT.h"
#include "runtime/valuecore/sniffRT.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

// File types read as text, and with the command key (control up) the documents too.
constexpr OSType kTextTypes[] = {FourCC("TEXT"), FourCC("ttxt"), FourCC("ttro"), FourCC("utxt"),
                                 FourCC("HTML")};
constexpr OSType kDocumentTypes[] = {FourCC("W8BN"), FourCC("WDBN"), FourCC("weba"), FourCC("RTF "),
                                     FourCC("RTFD"), FourCC("PDF "), FourCC("DOCX")};
constexpr size_t kTxtnHeader = 12;

template <size_t N> bool listed(const OSType (&list)[N], OSType t) {
    for (OSType x : list)
        if (x == t) return true;
    return false;
}

bool readwhole(const std::string& posix, std::string* bytes) {
    FSRef ref{};
    int16_t fork = 0;
    if (FSPathMakeRef(posix.c_str(), &ref, nullptr) != noErr || FSOpenFork(&ref, fsRdPerm, &fork) != noErr)
        return false;
    int64_t size = 0;
    FSGetForkSize(fork, &size);
    bool ok = size >= 0 && size < (int64_t(1) << 31);
    if (ok) {
        bytes->resize(size_t(size));
        uint32_t got = 0;
        const OSErr err =
            size ? FSReadFork(fork, fsFromStart, 0, uint32_t(size), bytes->data(), &got) : noErr;
        ok = (err == noErr || err == eofErr) && got == uint32_t(size);
    }
    FSCloseFork(fork);
    return ok;
}

OSErr fillwith(const std::string& text, Handle fill) {
    return PtrToXHand(text.data(), fill, Size(text.size()));
}

// The item's path: HFS (a folder's ending in ":") in the path encoding, POSIX with the option key; a
// package's HFS path loses its final ":". Then in the system text encoding, after a return when it is
// not the drag's first item.
OSErr insertpath(const DroppedFile& item, bool folder, bool package, Handle fill) {
    std::string posix = item.posix;
    while (posix.size() > 1 && posix.back() == '/') posix.pop_back();
    if (posix.empty() || posix[0] != '/') return kErrBadFlavour;
    const bool option = item.keys & optionKey;
    std::string utf8 = option ? posix : posixtohfsutf8(folder ? posix + "/" : posix);
    if (!option && package && utf8.size() > 1 && utf8.back() == ':') utf8.pop_back();
    std::string text;
    if (!recodetext(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(), kCFStringEncodingUTF8,
                    current_text_encoding(), &text))
        return kErrBadFlavour;
    if (item.count > 1 && item.index > 0) text.insert(text.begin(), '\r');
    return fillwith(text, fill);
}

// A document's bytes made its plain text by the conversion of its type (the conversion's answer); the
// bytes as they are for a type that has none.
OSErr converted(OSType type, const std::string& bytes, Handle fill) {
    int16_t (*convert)(Handle) = nullptr;
    if (type == FourCC("RTF ") || type == FourCC("RTFD"))
        convert = convertrtftotext;
    else if (type == FourCC("DOCX"))
        convert = convertwordxmltotext;
    else if (type == FourCC("W8BN") || type == FourCC("WDBN"))
        convert = convertwordtotext;
    else if (type == FourCC("weba"))
        convert = convertwebarchivetotext;
    if (OSErr err = fillwith(bytes, fill)) return err;
    return convert ? convert(fill) : noErr;
}

}  // namespace

OSErr translatehfsproc(const DroppedFile& item, OSType requested, Handle fill) {
    if (requested != FourCC("TEXT")) return kErrBadFlavour;
    if (!HandleIsLive(fill)) return noErr;
    const bool shift = item.keys & shiftKey, command = item.keys & cmdKey, control = item.keys & controlKey;
    struct stat st {};
    if (lstat(item.posix.c_str(), &st) != 0) return FSErrorFromErrno(errno);
    const bool alias = S_ISLNK(st.st_mode);
    const bool folder = S_ISDIR(st.st_mode);
    FSRef ref{};
    bool package = false;
    if (!alias && FSPathMakeRef(item.posix.c_str(), &ref, nullptr) == noErr) package = FSRefIsPackage(&ref);
    // Contents only of a single plain file (or package) dropped with the command or control key.
    if (alias || (folder && !package) || item.count != 1 || !(command || control))
        return insertpath(item, folder, package, fill);
    // The type: the drag's, else the file's own; the extension's when it is none, an HTML file without
    // shift, or a package.
    OSType type = item.type;
    if (type == 0) {
        FileInfo info{};
        if (!package && FSGetFinderInfo(&ref, &info) == noErr) type = info.fileType;
    }
    std::string ext;
    if (type == 0 || type == FourCC("????") || (type == FourCC("HTML") && !shift) || package) {
        const std::string leaf = item.posix.substr(item.posix.rfind('/') + 1);
        const size_t dot = leaf.rfind('.');
        ext = dot == std::string::npos || leaf.size() - dot > 255 ? std::string() : leaf.substr(dot);
        Str255 e;
        e[0] = uint8_t(ext.size());
        std::memcpy(e + 1, ext.data(), ext.size());
        type = ext.empty() ? 0 : FileTypeFromExtension(e, DragKeys{control, shift});
    }
    bool text = listed(kTextTypes, type) || (command && !control && listed(kDocumentTypes, type));
    std::string bytes;
    if (package) {
        // A package is read only as an RTFD document, through its text member; else its path goes in.
        if (type != FourCC("RTFD") || !readwhole(item.posix + "/TXT.rtf", &bytes))
            return insertpath(item, folder, package, fill);
        text = true;
    } else if (!readwhole(item.posix, &bytes)) {
        return insertpath(item, folder, package, fill);
    }
    bool bplist = false;
    if (strcasecmp(ext.c_str(), ".plist") == 0 || (!shift && type == FourCC("weba")))
        bplist = bytes.compare(0, 8, "bplist00") == 0;
    else if (command && !control && strcasecmp(ext.c_str(), ".txtn") == 0 && bytes.size() >= kTxtnHeader &&
             bytes[0] == 0 && bytes[1] == 0 && bytes.compare(4, 4, "utxt") == 0) {
        // A text clipping: the length its header gives, from byte 12 on (no more than the file holds).
        const uint32_t n = uint32_t(uint8_t(bytes[8])) << 24 | uint32_t(uint8_t(bytes[9])) << 16 |
                           uint32_t(uint8_t(bytes[10])) << 8 | uint32_t(uint8_t(bytes[11]));
        bytes = bytes.substr(kTxtnHeader, n);
    }
    if (!text) return fillwith(bytes, fill);
    if (bplist && (shift || command) && type != FourCC("weba")) {
        std::string xml;
        if (DocumentBinaryPlistToXML(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &xml))
            bytes = xml;
    }
    if (control) return fillwith(bytes, fill);
    if (!shift) {
        // The bytes as text in the encoding they are found to be in.
        if (OSErr err = fillwith(bytes, fill)) return err;
        const CFStringEncoding from = sniffEncoding(fill);
        const std::string found(reinterpret_cast<const char*>(HandlePtr(fill)), size_t(GetHandleSize(fill)));
        return fillwith(systemtext(reinterpret_cast<const uint8_t*>(found.data()), found.size(), from), fill);
    }
    // Command and shift: the text the document shows. HTML and PDF are read here; the other documents
    // through the bridge's conversions, in place in the handle.
    std::string shown;
    bool read = false;
    if (type == FourCC("HTML"))
        read = DocumentHTMLToText(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &shown);
    else if (type == FourCC("PDF "))
        read = DocumentPDFToText(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &shown);
    else
        return converted(type, bytes, fill);
    if (!read) return kErrNoDocumentReader;
    return fillwith(
        systemtext(reinterpret_cast<const uint8_t*>(shown.data()), shown.size(), kCFStringEncodingUTF8),
        fill);
}
