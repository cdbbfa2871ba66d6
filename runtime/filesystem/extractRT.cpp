// The extractText function (see extractRT.h).
#include "runtime/filesystem/extractRT.h"

#include "platform/documents/Documents.h"
#include "platform/files/Files.h"
#include "runtime/commands/pendingRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/filesystem/filetypesRT.h"
#include "runtime/filesystem/pathtextRT.h"
#include "runtime/filesystem/sniffRT.h"
#include "runtime/filesystem/userfilesRT.h"
#include "runtime/functions/funRT.h"
#include "runtime/functions/sysfunRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <strings.h>

#include <cstring>
#include <string>

namespace {

constexpr int16_t kNoPathTextItem = 56;
constexpr int16_t kCannotOpenItem = 13;
constexpr int64_t kMaxDocument = int64_t(1) << 31;

// How the bytes become the answer.
enum class Conversion { none, sniffed, plist, html, pdf, bridge, empty };

struct KindRow {
    const char* word;
    Conversion conversion;
};
// The kinds a second argument may name.
constexpr KindRow kKinds[] = {
    {"text", Conversion::none},   {"utf8", Conversion::sniffed},     {"utxt", Conversion::sniffed},
    {"rtf", Conversion::bridge},  {"html", Conversion::html},        {"doc", Conversion::bridge},
    {"docx", Conversion::bridge}, {"pdf", Conversion::pdf},          {"webarchive", Conversion::bridge},
    {"plist", Conversion::plist}, {"applescript", Conversion::none},
};

struct TypeRow {
    char type[5];
    Conversion conversion;
};
// The file types when no kind is named.
constexpr TypeRow kTypes[] = {
    {"TEXT", Conversion::sniffed}, {"RTF ", Conversion::bridge}, {"HTML", Conversion::html},
    {"W8BN", Conversion::bridge},  {"WXBN", Conversion::bridge}, {"DOCX", Conversion::bridge},
    {"PDF ", Conversion::pdf},     {"weba", Conversion::bridge}, {"osas", Conversion::bridge},
    {"clpt", Conversion::bridge},
};

OSType code(const char (&c)[5]) {
    return OSType(uint8_t(c[0])) << 24 | OSType(uint8_t(c[1])) << 16 | OSType(uint8_t(c[2])) << 8 |
           OSType(uint8_t(c[3]));
}

void setresultitem(int16_t item) {
    Handle& result = mainglobals.valuecore.resulttext;
    if (!HandleIsLive(result)) result = DebugNewHandle(0);
    if (HandleIsLive(result)) stringtohand(resultstr(item), result);
}

// Bytes in an encoding as text of the system text encoding with returns for line ends; characters it
// cannot spell become "?". Bytes not valid in the encoding are read as MacRoman.
std::string systemtext(const uint8_t* bytes, size_t n, CFStringEncoding from) {
    CFStringRef s = CFStringCreateWithBytes(nullptr, bytes, CFIndex(n), from, false);
    if (!s) s = CFStringCreateWithBytes(nullptr, bytes, CFIndex(n), kCFStringEncodingMacRoman, false);
    if (!s) return std::string();
    const CFIndex units = CFStringGetLength(s);
    CFIndex used = 0;
    CFStringGetBytes(s, CFRangeMake(0, units), current_text_encoding(), '?', false, nullptr, 0, &used);
    std::string out(size_t(used), '\0');
    CFStringGetBytes(s, CFRangeMake(0, units), current_text_encoding(), '?', false,
                     reinterpret_cast<uint8_t*>(out.data()), used, &used);
    out.resize(size_t(used));
    CFRelease(s);
    std::string lines;
    lines.reserve(out.size());
    for (size_t i = 0; i < out.size(); i++) {
        if (out[i] == '\r' && i + 1 < out.size() && out[i + 1] == '\n') continue;
        lines += out[i] == '\n' ? '\r' : out[i];
    }
    return lines;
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

}  // namespace

int16_t funextractext(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                      fred* value) {
    Atom* a = openparen(atom);
    if (!a) return kErrNoOpenParen;
    fred cell{};
    int32_t used = 0;
    if (int16_t err = expression(context, a, text, vars, &used, &cell)) return err;
    Handle path = nilhandle;
    int16_t err = fredtonewh(&cell, &path);
    disposfred(&cell);
    if (err) return err;
    a += used;
    Handle kind = nilhandle;
    if (a->id == atom_comma) {
        err = expression(context, a + 1, text, vars, &used, &cell);
        if (!err) err = fredtonewh(&cell, &kind);
        disposfred(&cell);
        a += 1 + used;
    }
    if (!err && a->id != atom_rightparn) err = kErrNoCloseParen;
    *count = int32_t(a + 1 - atom);
    std::string posix;
    if (!err && HandleIsLive(path)) {
        // A trailing ":" goes; an RTFD package is read through its text member.
        Size n = GetHandleSize(path);
        if (n > 0 && HandlePtr(path)[n - 1] == ':') SetHandleSize(path, --n);
        if (n > 5 && strncasecmp(reinterpret_cast<const char*>(HandlePtr(path)) + n - 5, ".rtfd", 5) == 0)
            DebugPtrAndHand(":TXT.rtf", path, 8);
        if (userfilepath(path, &posix) != noErr) {
            setresultitem(kNoPathTextItem);
            posix.clear();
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
    if (FSPathMakeRef(posix.c_str(), &ref, &folder) != noErr) return kErrNoSuchVolume;
    int16_t fork = 0;
    if (folder || FSOpenFork(&ref, fsRdPerm, &fork) != noErr) {
        setresultitem(kCannotOpenItem);
        return 0;
    }
    if (!haskind) {
        FileInfo info{};
        FSGetFinderInfo(&ref, &info);
        OSType type = info.fileType;
        // A plain text file (the file commands make every file 'TEXT') whose name says it is an HTML
        // page or a PDF document is read as one.
        if (type == 0 || type == code("TEXT")) {
            Str255 name, ext;
            std::string leaf = posix.substr(posix.rfind('/') + 1);
            if (leaf.size() > 255) leaf.resize(255);
            name[0] = uint8_t(leaf.size());
            std::memcpy(name + 1, leaf.data(), leaf.size());
            grabfilextension(name, ext);
            const OSType byname = ext[0] ? FileTypeFromExtension(ext) : 0;
            if (type == 0 || byname == code("HTML") || byname == code("PDF ")) type = byname;
        }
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
        for (Size i = 0; i < GetHandleSize(bytes); i++)
            if (HandlePtr(bytes)[i] == '\n') HandlePtr(bytes)[i] = '\r';
        return ownedvalue(0, bytes, value);
    }
    case Conversion::html:
    case Conversion::pdf: {
        // The document's shown text; one that cannot be read is a file that cannot be opened.
        std::string utf8;
        const uint8_t* p = HandlePtr(bytes);
        const size_t n = size_t(GetHandleSize(bytes));
        const bool read =
            conversion == Conversion::html ? DocumentHTMLToText(p, n, &utf8) : DocumentPDFToText(p, n, &utf8);
        DisposeHandle(bytes);
        if (!read) {
            setresultitem(kCannotOpenItem);
            return textvalue("", value);
        }
        return textvalue(
            systemtext(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(), kCFStringEncodingUTF8),
            value);
    }
    case Conversion::bridge:
        DisposeHandle(bytes);
        return notbuiltyet(kPendingFunction, atom->id == atom_the ? atom + 1 : atom, text);
    case Conversion::empty:
        break;
    }
    DisposeHandle(bytes);
    return textvalue("", value);
}
