// File types and name extensions (see filetypesRT.h).
#include "runtime/filesystem/filetypesRT.h"

#include "platform/files/Files.h"
#include "platform/launch/Applications.h"
#include "platform/memory/Memory.h"
#include "runtime/valuecore/pathformRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/core/mainglobals.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <initializer_list>

namespace {

// When a row applies.
enum class When { always, controldrag, drag, dragnoshift };

// One row of a type table: when its condition holds, any of its extensions stands for its type.
// Extensions are written with their dot; the type is four characters, padded with a space where
// needed, and the fifth byte is the terminator of the literal.
struct TypeRow {
    When when;
    std::initializer_list<const char*> extensions;
    const char type[5];
};

// The first table, tried in order; the first match wins.
const TypeRow kTypeRows[] = {
    {When::always,
     {".TEXT", ".TXT", ".TXTN", ".UTXT", ".LOG", ".C", ".H", ".M", ".P", ".R", ".CP", ".CPP"},
     "TEXT"},
    {When::controldrag, {".HTM", ".HTML", ".WEBARCHIVE"}, "TEXT"},
    {When::always, {".PHP", ".XML", ".SH", ".TTXT", ".TTRO", ".APPLESCRIPT"}, "TEXT"},
    {When::always, {".PICT"}, "PICT"},
    {When::always, {".RTF"}, "RTF "},
    {When::dragnoshift, {".HTM", ".HTML"}, "RTF "},
    {When::drag, {".WEBARCHIVE"}, "RTF "},
    {When::always, {".HTM", ".HTML"}, "HTML"},
    {When::always, {".DOC"}, "W8BN"},
    {When::always, {".DOCX"}, "DOCX"},
    {When::always, {".WEBARCHIVE"}, "weba"},
    {When::always, {".PDF"}, "PDF "},
    {When::always, {".TEXTCLIPPING"}, "clpt"},
    {When::always, {".RTFD"}, "RTFD"},
    {When::always, {".PLIST"}, "plst"},
    {When::always, {".SCPT"}, "osas"},
};

// The property editor's table.
const TypeRow kEditorRows[] = {
    {When::always,
     {".TEXT", ".TXT", ".TXTN", ".UTXT", ".LOG",        ".C",   ".H",   ".M",    ".P",    ".R",
      ".CP",   ".CPP", ".HTM",  ".HTML", ".WEBARCHIVE", ".PHP", ".XML", ".TTXT", ".TTRO", ".APPLESCRIPT"},
     "TEXT"},
    {When::always, {".PICT"}, "PICT"},
    {When::always, {".RTF"}, "RTF "},
    {When::always, {".DOC"}, "W8BN"},
    {When::always, {".DOCX"}, "DOCX"},
    {When::always, {".RTFD"}, "RTFD"},
    {When::always, {".PLIST"}, "plst"},
    {When::always, {".SCPT"}, "osas"},
};

// Packs the four characters with the first in the highest byte: "PICT" becomes 0x50494354. The
// casts to uint8_t keep a character above 127 from being sign-extended over the bytes beside it.
OSType code(const char (&c)[5]) {
    return OSType(uint8_t(c[0])) << 24 | OSType(uint8_t(c[1])) << 16 | OSType(uint8_t(c[2])) << 8 |
           OSType(uint8_t(c[3]));
}

// Case ignored, diacritical marks respected.
bool sameextension(ConstStr255Param ext, const char* row) {
    // The row's C string becomes a length-prefixed one for the comparison: byte 0 is the count,
    // the text starts at byte 1.
    Str255 s;
    s[0] = uint8_t(std::strlen(row));
    std::memcpy(s + 1, row, s[0]);
    return DebugEqualString(ext, s, false, true);
}

// Rows whose condition fails are passed over, so an extension can fall through to a later row.
// ".html" gives HTML outside a drag; during one it gives TEXT with control down, "RTF " with no
// key and HTML with shift. A row with a condition must therefore stand before the `always` row for
// the same extension.
template <size_t N> OSType lookup(const TypeRow (&rows)[N], ConstStr255Param ext, DragKeys keys) {
    const bool drag = mainglobals.appshell.curdrag != 0;
    for (const TypeRow& row : rows) {
        // The keys count only while curdrag is non-zero; outside a drag they are ignored even if
        // the caller passes them.
        const bool applies =
            row.when == When::always || (row.when == When::controldrag && drag && keys.control) ||
            (row.when == When::drag && drag) || (row.when == When::dragnoshift && drag && !keys.shift);
        if (!applies) continue;
        for (const char* e : row.extensions)
            if (sameextension(ext, e)) return code(row.type);
    }
    return 0;
}

}  // namespace

OSType FileTypeFromExtension(ConstStr255Param extension, DragKeys keys) {
    return lookup(kTypeRows, extension, keys);
}

// The editor's rows are all unconditional, so neither a drag nor its keys change this answer.
OSType upFileTypeFromExtension(ConstStr255Param extension) {
    return lookup(kEditorRows, extension, DragKeys{});
}

// Walks back from the end to the last dot; positions start at 1 because byte 0 is the length. In
// "archive.tar.gz" the length is 14 and the dot is at 12, so 14 - 12 + 1 = 3 bytes, ".gz", are
// copied. `out` must not be the same buffer as `name`, whose length the first line would wipe.
void grabfilextension(ConstStr255Param name, StringPtr out) {
    out[0] = 0;
    for (size_t i = name[0]; i >= 1; i--) {
        if (name[i] != '.') continue;
        out[0] = uint8_t(name[0] - i + 1);
        std::memcpy(out + 1, name + i, out[0]);
        return;
    }
}

OSType FileExtensionToType(ConstStr255Param name, DragKeys keys) {
    Str255 ext;
    grabfilextension(name, ext);
    // A name that is nothing but a dot and text, such as ".hidden", counts as an extension here,
    // unlike in FSTypeAndExtension.
    return ext[0] ? FileTypeFromExtension(ext, keys) : 0;
}

void grabpathextension(const char* path, char* out) {
    constexpr size_t kMaxPath = 8181;
    constexpr size_t kMaxExtension = 255;
    out[0] = 0;
    const size_t n = std::strlen(path);
    if (n > kMaxPath) return;
    const char* dot = std::strrchr(path, '.');
    if (!dot) return;
    // The length includes the dot: "/tmp/notes.1a" has 13 bytes and its dot at offset 10, which
    // gives 3.
    const size_t len = size_t(path + n - dot);
    // 255 bytes and the terminator just fill the 256 that `out` holds.
    if (len > kMaxExtension) return;
    bool digits = true;
    // Ends true for ".2009", which is taken for a number and not an extension, and false for
    // ".1a".
    for (const char* c = dot + 1; *c; c++) digits = digits && std::isdigit(uint8_t(*c));
    if (len == 1 || digits) return;
    // The extra byte is the path's own terminator.
    std::memcpy(out, dot, len + 1);
}

namespace {

// Launch Services' answer for an item it cannot tell the kind of.
constexpr OSErr kLSApplicationNotFoundErr = -10814;

// A text of the desktop's (UTF-8) as a short MacRoman string of at most 255 bytes; empty when it has
// no MacRoman form.
void shorttext(const std::string& utf8, StringPtr out) {
    std::string roman;
    out[0] = 0;
    if (!recodetext(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(), kCFStringEncodingUTF8,
                    kCFStringEncodingMacRoman, &roman))
        return;
    out[0] = uint8_t(std::min<size_t>(roman.size(), 255));
    std::memcpy(out + 1, roman.data(), out[0]);
}

}  // namespace

// Makes up to two looks at the item, both resting on one path and one stat. The first reads the
// Finder information and the name, the second asks for the content type, and each runs only if one
// of its outputs (or `flag`, for the first) is wanted.
OSErr FSTypeAndExtension(const FSRef* ref, OSType* type, OSType* creator, StringPtr extension, StringPtr kind,
                         StringPtr contenttype, int16_t flag) {
    OSErr status = noErr;
    std::string path;
    OSErr there = FSRefMakePath(ref, &path);
    struct stat st {};
    // stat follows links, so a link whose target is missing counts as an item that is not there.
    if (!there && stat(path.c_str(), &st) != 0) there = FSErrorFromErrno(errno);
    if (type || creator || extension || flag) {
        FileInfo info{};
        std::string name;
        status = there ? there : FSGetFinderInfo(ref, &info);
        if (!status) status = FSRefGetName(ref, &name);
        if (!status) {
            if (type) *type = info.fileType;
            if (creator) *creator = info.fileCreator;
            if (extension) {
                // A leading dot starts a hidden name, not an extension.
                const size_t dot = name.rfind('.');
                extension[0] = 0;
                // The dot must have text on both sides: ".profile" and "ends." have no extension
                // here.
                if (dot != std::string::npos && dot > 0 && dot + 1 < name.size()) {
                    Str255 text;
                    shorttext(name.substr(dot + 1), text);
                    // The dot takes one byte of the 255, which leaves 254 for the text.
                    extension[0] = uint8_t(1 + std::min<uint8_t>(text[0], 254));
                    extension[1] = '.';
                    std::memcpy(extension + 2, text + 1, size_t(extension[0] - 1));
                }
            }
        }
    }
    if (kind || contenttype) {
        std::string mime, description;
        const bool known = there == noErr && ContentTypeOf(path, &mime, &description);
        // This replaces the status of the first look: a file whose type and creator were read well
        // still answers -10814 when its content type is unknown.
        status = known ? noErr : there ? there : kLSApplicationNotFoundErr;
        if (kind) shorttext(known ? description : std::string(), kind);
        if (contenttype) shorttext(known ? mime : std::string(), contenttype);
    }
    return status;
}

bool isprojectchoice(const char* name, OSType type, bool folder) {
    static constexpr char kProjectExtensions[] = ",tv45,tp45,proj,project,";
    if (folder || type == FourCC("ZIRi") || type == FourCC("MDPx")) return true;
    const char* dot = std::strrchr(name, '.');
    if (!dot) return false;
    // The commas on both sides make the search match whole entries: ",tv45," is in the list, while
    // ",tv4," and ",pro," are not.
    std::string ext = ",";
    for (const char* c = dot + 1; *c; c++) ext += char(std::tolower(uint8_t(*c)));
    ext += ",";
    return std::strstr(kProjectExtensions, ext.c_str()) != nullptr;
}

std::vector<std::string> parsedocs(const std::vector<std::string>& hfspaths, const std::string& editorname) {
    static constexpr char kMessage[] = "openUserProject \"";
    std::vector<std::string> messages;
    for (const std::string& path : hfspaths) {
        // The leaf is what follows the last ":", or the whole path when it has none.
        std::string leaf = path.substr(path.rfind(':') == std::string::npos ? 0 : path.rfind(':') + 1);
        // The sizes are compared first because std::equal reads as many characters of editorname
        // as the leaf has. An empty editorname skips no file.
        if (!editorname.empty() && leaf.size() == editorname.size() &&
            std::equal(leaf.begin(), leaf.end(), editorname.begin(),
                       [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); }))
            continue;
        // A double quote or a line end in a file's name would end the literal and let the rest of the name
        // run as script: each is spelled out with the constant of that character instead.
        std::string quoted;
        // A path a"b comes out as "a" & quote & "b": the literal is closed, the constant joined
        // on, and a new literal opened. A carriage return and a line feed both become return.
        for (char c : path) {
            if (c == '"')
                quoted += "\" & quote & \"";
            else if (c == '\r' || c == '\n')
                quoted += "\" & return & \"";
            else
                quoted += c;
        }
        messages.push_back(kMessage + quoted + "\"");
    }
    return messages;
}
