// The extractText function (see extractRT.h).
#include "runtime/filesystem/extractRT.h"

#include "platform/documents/Documents.h"
#include "platform/documents/RichText.h"
#include "platform/documents/WebArchive.h"
#include "platform/documents/WordBinary.h"
#include "platform/files/Files.h"
#include "runtime/core/mainglobals.h"
#include "runtime/fieldext/rtfwriteRT.h"
#include "runtime/filesystem/filetypesRT.h"
#include "runtime/filesystem/pathtextRT.h"
#include "runtime/valuecore/sniffRT.h"
#include "runtime/filesystem/userfilesRT.h"
#include "runtime/functions/funRT.h"
#include "runtime/functions/sysfunRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int64_t kMaxDocument = int64_t(1) << 31;

// How the bytes become the answer. `script` is a compiled script's source when its bytes are one (else
// the bytes as they are); `unreadable` a kind no reader here takes (clippings): the file cannot be
// opened as a document.
enum class Conversion {
    none,
    sniffed,
    plist,
    html,
    pdf,
    rtf,
    wordxml,
    word,
    webarchive,
    script,
    unreadable,
    empty
};

struct KindRow {
    const char* word;
    Conversion conversion;
};
// The kinds a second argument may name.
constexpr KindRow kKinds[] = {
    {"text", Conversion::none},
    {"utf8", Conversion::sniffed},
    {"utxt", Conversion::sniffed},
    {"rtf", Conversion::rtf},
    {"html", Conversion::html},
    {"doc", Conversion::word},
    {"docx", Conversion::wordxml},
    {"pdf", Conversion::pdf},
    {"webarchive", Conversion::webarchive},
    {"plist", Conversion::plist},
    {"applescript", Conversion::script},
};

struct TypeRow {
    char type[5];
    Conversion conversion;
};
// The file types when no kind is named.
constexpr TypeRow kTypes[] = {
    {"TEXT", Conversion::sniffed},    {"RTF ", Conversion::rtf},        {"HTML", Conversion::html},
    {"W8BN", Conversion::word},       {"WXBN", Conversion::wordxml},    {"DOCX", Conversion::wordxml},
    {"PDF ", Conversion::pdf},        {"weba", Conversion::webarchive}, {"osas", Conversion::script},
    {"clpt", Conversion::unreadable},
};

// The first bytes of a compiled script and of a binary property list.
constexpr char kCompiledScript[] = "FasdUAS ";
constexpr char kBinaryPlist[] = "bplist00";
constexpr char kPackageText[] = "TXT.rtf";  // the RTF text inside an RTFD package
constexpr size_t kSignatureLength = 8;
// The scratch instance the RTF is read into.
constexpr int32_t kScratchWidth = 1024;
constexpr int32_t kScratchHeight = 768;

OSType code(const char (&c)[5]) {
    return OSType(uint8_t(c[0])) << 24 | OSType(uint8_t(c[1])) << 16 | OSType(uint8_t(c[2])) << 8 |
           OSType(uint8_t(c[3]));
}

// The bytes read in the sniffed encoding, as system text.
std::string sniffedtext(Handle bytes) {
    const CFStringEncoding from = sniffEncoding(bytes);
    return systemtext(HandlePtr(bytes), size_t(GetHandleSize(bytes)), from);
}

// The first word of the kind argument, lower case.
std::string kindword(Handle h) {
    std::string w;
    const uint8_t* p = HandlePtr(h);
    Size i = 0, n = GetHandleSize(h);
    while (i < n && (p[i] == ' ' || p[i] == '"' || p[i] == '\t')) i++;
    while (i < n && p[i] != ' ' && p[i] != '"' && p[i] != '\t') w += char(std::tolower(p[i++]));
    return w;
}

bool beginswith(Handle bytes, const char* signature) {
    return GetHandleSize(bytes) >= Size(kSignatureLength) &&
           std::memcmp(HandlePtr(bytes), signature, kSignatureLength) == 0;
}

// The characters of an RTF document (line feeds as returns), read through the field text's RTF reader
// into a scratch instance that takes no embedded objects. False when the reader refuses the bytes.
bool rtftext(Handle rtf, std::string* out) {
    TextEngineSeam& te = textengine();
    const LongRect r{0, 0, kScratchHeight, kScratchWidth};
    WEReference we = 0;
    if (te.WENew(&r, &r, 0, &we) != noErr || !we) return false;
    te.WEFeatureFlag(featureNoRecalc, weBitSet, we);
    const bool read = RTFReadHandleCrutch(0, 0, we, rtf) == 0;
    if (read) {
        const Handle t = te.WEGetText(we);
        const int32_t n = te.WEGetTextLength(we);
        if (HandleIsLive(t) && n > 0) out->assign(reinterpret_cast<const char*>(HandlePtr(t)), size_t(n));
        for (char& c : *out)
            if (c == '\n') c = '\r';
    }
    te.WEDispose(we);
    return read;
}

// The document's text in UTF-8 from a reader, as system text; a document the reader refuses is a file
// that cannot be opened, and gives an empty text.
int16_t readertext(bool read, const std::string& utf8, fred* value) {
    if (!read) {
        putresultitem(kResultCannotOpen);
        return textvalue("", value);
    }
    return textvalue(
        systemtext(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(), kCFStringEncodingUTF8), value);
}

// A file of a type that names a document kind when its own type is none or plain text: the type its
// extension gives, when that is one of the document kinds.
OSType documenttype(OSType type, const std::string& posix) {
    if (type != 0 && type != code("TEXT")) return type;
    Str255 name, ext;
    std::string leaf = posix.substr(posix.rfind('/') + 1);
    if (leaf.size() > 255) leaf.resize(255);
    name[0] = uint8_t(leaf.size());
    std::memcpy(name + 1, leaf.data(), leaf.size());
    grabfilextension(name, ext);
    const OSType byname = ext[0] ? FileTypeFromExtension(ext) : 0;
    if (type == 0) return byname;
    for (const TypeRow& t : kTypes)
        if (byname == code(t.type)) return byname;
    return type;
}

}  // namespace

int16_t funextractext(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                      fred* value) {
    Atom* a = openparen(atom);
    if (!a) return kErrNoOpenParen;
    int32_t used = 0;
    Handle path = nilhandle;
    int16_t err = expressiontext(context, a, text, vars, &used, &path);
    if (err) return err;
    a += used;
    Handle kind = nilhandle;
    if (a->id == atom_comma) {
        err = expressiontext(context, a + 1, text, vars, &used, &kind);
        a += 1 + used;
    }
    if (!err && a->id != atom_rightparn) err = kErrNoCloseParen;
    *count = int32_t(a + 1 - atom);
    std::string posix;
    bool package = false;
    if (!err && HandleIsLive(path)) {
        // A trailing ":" goes; an RTFD package is read through its text member.
        Size n = GetHandleSize(path);
        if (n > 0 && HandlePtr(path)[n - 1] == ':') SetHandleSize(path, --n);
        if (userfilepath(path, &posix) != noErr) {
            putresultitem(kResultPictureMissing);
            posix.clear();
        } else if (posix.size() > 5 && strncasecmp(posix.c_str() + posix.size() - 5, ".rtfd", 5) == 0) {
            posix += std::string("/") + kPackageText;
            package = true;
        }
    }
    DebugForgetHandle(&path);
    Conversion conversion = Conversion::empty;
    if (!err && HandleIsLive(kind)) {
        const std::string w = kindword(kind);
        for (const KindRow& k : kKinds)
            if (w == k.word) conversion = k.conversion;
    }
    const bool haskind = HandleIsLive(kind);
    DebugForgetHandle(&kind);
    if (err || posix.empty()) return err;
    FSRef ref{};
    Boolean folder = false;
    if (FSPathMakeRef(posix.c_str(), &ref, &folder) != noErr) {
        // A package without its text member is a folder that cannot be opened as a document.
        const std::string packagefolder = posix.substr(0, posix.rfind('/'));
        if (!package || FSPathMakeRef(packagefolder.c_str(), &ref, &folder) != noErr) return kErrNoSuchVolume;
        putresultitem(kResultCannotOpen);
        return textvalue("", value);
    }
    int16_t fork = 0;
    if (folder || FSOpenFork(&ref, fsRdPerm, &fork) != noErr) {
        putresultitem(kResultCannotOpen);
        return 0;
    }
    if (!haskind) {
        FileInfo info{};
        FSGetFinderInfo(&ref, &info);
        // A plain text file (the file commands make every file 'TEXT') whose name says it is a document
        // of another kind is read as one.
        const OSType type = documenttype(info.fileType, posix);
        for (const TypeRow& t : kTypes)
            if (type == code(t.type)) conversion = t.conversion;
    }
    int64_t size = 0;
    FSGetForkSize(fork, &size);
    Handle bytes = size < kMaxDocument ? NewHandle(Size(size)) : nilhandle;
    uint32_t got = 0;
    const OSErr readerr =
        bytes && size ? FSReadFork(fork, fsFromStart, 0, uint32_t(size), HandlePtr(bytes), &got) : noErr;
    FSCloseFork(fork);
    if (!bytes) return kErrFileTooLarge;
    if ((readerr != noErr && readerr != eofErr) || int64_t(got) != size) {
        DisposeHandle(bytes);
        return kErrNoMemory;
    }
    switch (conversion) {
    case Conversion::none:
        return ownedvalue(0, bytes, value);
    case Conversion::sniffed: {
        const std::string s = sniffedtext(bytes);
        DisposeHandle(bytes);
        return textvalue(s, value);
    }
    case Conversion::plist: {
        // A binary property list is read in its text form.
        std::string xml;
        if (beginswith(bytes, kBinaryPlist) &&
            DocumentBinaryPlistToXML(HandlePtr(bytes), size_t(GetHandleSize(bytes)), &xml)) {
            DisposeHandle(bytes);
            bytes = NewHandle(Size(xml.size()));
            if (!bytes) return kErrNoMemory;
            if (!xml.empty()) std::memcpy(HandlePtr(bytes), xml.data(), xml.size());
        }
        for (Size i = 0; i < GetHandleSize(bytes); i++)
            if (HandlePtr(bytes)[i] == '\n') HandlePtr(bytes)[i] = '\r';
        return ownedvalue(0, bytes, value);
    }
    case Conversion::html:
    case Conversion::pdf:
    case Conversion::wordxml:
    case Conversion::word:
    case Conversion::webarchive: {
        // The document's shown text.
        std::string utf8;
        const uint8_t* p = HandlePtr(bytes);
        const size_t n = size_t(GetHandleSize(bytes));
        bool read = false;
        if (conversion == Conversion::html) read = DocumentHTMLToText(p, n, &utf8);
        if (conversion == Conversion::pdf) read = DocumentPDFToText(p, n, &utf8);
        if (conversion == Conversion::wordxml) read = DocumentWordXMLToText(p, n, &utf8);
        if (conversion == Conversion::word) {
            std::vector<DocumentRun> runs;
            read = DocumentWordToRuns(p, n, &runs);
            utf8 = DocumentRunsText(runs);
        }
        if (conversion == Conversion::webarchive) {
            std::string page;
            read = DocumentWebArchivePage(p, n, &page) &&
                   DocumentHTMLToText(reinterpret_cast<const uint8_t*>(page.data()), page.size(), &utf8);
        }
        DisposeHandle(bytes);
        return readertext(read, utf8, value);
    }
    case Conversion::rtf: {
        std::string chars;
        const bool read = rtftext(bytes, &chars);
        DisposeHandle(bytes);
        if (!read) putresultitem(kResultCannotOpen);
        return textvalue(chars, value);
    }
    case Conversion::script:
        // A script's source text is its bytes; a compiled one has no decompiler here.
        if (!beginswith(bytes, kCompiledScript)) return ownedvalue(0, bytes, value);
        [[fallthrough]];
    case Conversion::unreadable:
        DisposeHandle(bytes);
        putresultitem(kResultCannotOpen);
        return textvalue("", value);
    case Conversion::empty:
        break;
    }
    DisposeHandle(bytes);
    return textvalue("", value);
}
