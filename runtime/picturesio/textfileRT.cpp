// Field text files (see textfileRT.h).
#include "runtime/picturesio/textfileRT.h"

#include "platform/documents/WebArchive.h"
#include "platform/files/Files.h"
#include "platform/loader/Consent.h"
#include "platform/text/TextEncoding.h"
#include "platform/text/UTF8.h"
#include "runtime/cocoabridge/docconvertRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/fieldext/rtfwriteRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr OSType kFormats[] = {kTextFileText,    kTextFileUTF8, kTextFileUTF16,
                               kTextFileRTF,     kTextFileRTFD, kTextFileWord,
                               kTextFileWordXML, kTextFileHTML, kTextFileWebArchive};
constexpr uint8_t kBold = 1, kItalic = 2, kUnderline = 4;  // the face bits the HTML shows
constexpr uint8_t kLineBreak = '\r';                       // the stored text's paragraph end

bool known(OSType format) {
    for (OSType f : kFormats)
        if (f == format) return true;
    return false;
}

// The encoding the stored text is in: the two-byte script's while one is active, else MacRoman.
TextEncoding storedencoding() {
    const AppShellState& shell = mainglobals.appshell;
    return shell.twoByteMode && shell.twobytescriptcode ? TextEncoding(shell.twobytescriptcode)
                                                        : kTextEncodingMacRoman;
}

// The stored bytes of [start, end) of the instance.
std::string rangebytes(int32_t start, int32_t end, WEReference we) {
    TextEngineSeam& te = textengine();
    const Handle text = te.WEGetText(we);
    const int32_t length = te.WEGetTextLength(we);
    start = std::clamp<int32_t>(start, 0, length);
    end = std::clamp<int32_t>(end, start, length);
    if (!HandleIsLive(text) || GetHandleSize(text) < end) return std::string();
    return std::string(reinterpret_cast<const char*>(HandlePtr(text)) + start, size_t(end - start));
}

std::u16string tounicode(const std::string& bytes) {
    std::u16string units;
    if (!TextDecodeToUTF16(storedencoding(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                           &units))
        TextDecodeToUTF16(kTextEncodingMacRoman, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                          &units);
    return units;
}

// [start, end) of the instance as the engine gives it in Unicode (kWEUnicodeFormatUTF8 or
// kWEUnicodeFormatUTF16 with its flags): 0, or the engine's error with nothing in *out.
int16_t unicoderange(int32_t start, int32_t end, int16_t format, uint32_t flags, WEReference we,
                     std::string* out) {
    const int32_t length = ::WEGetTextLength(we);
    start = std::clamp<int32_t>(start, 0, length);
    end = std::clamp<int32_t>(end, start, length);
    const Handle units = NewHandle(0);
    if (!units) return kErrNoMemory;
    const OSErr err =
        ::WEGetTextRangeAsUnicode(start, end, units, nilhandle, nilhandle, 0, format, flags, we);
    if (!err) out->assign(reinterpret_cast<const char*>(HandlePtr(units)), size_t(GetHandleSize(units)));
    DisposeHandle(units);
    return err;
}

void escapehtml(std::string* out, const std::string& utf8) {
    for (char c : utf8) {
        switch (c) {
        case '&':
            *out += "&amp;";
            break;
        case '<':
            *out += "&lt;";
            break;
        case '>':
            *out += "&gt;";
            break;
        case '"':
            *out += "&quot;";
            break;
        default:
            *out += c;
        }
    }
}

// The HTML page of the range: a paragraph for each paragraph of the text, each style run a span with
// its face, size and colour.
std::string htmlof(int32_t start, int32_t end, WEReference we) {
    std::string body;
    bool open = false;
    const int32_t length = ::WEGetTextLength(we);
    start = std::clamp<int32_t>(start, 0, length);
    end = std::clamp<int32_t>(end, start, length);
    int32_t at = start;
    while (at < end) {
        WERunInfo run{};
        ::WEGetRunInfo(at, &run, we);
        const int32_t stop = std::clamp<int32_t>(run.runEnd, at + 1, end);
        const std::string bytes = rangebytes(at, stop, we);
        size_t from = 0;
        while (from <= bytes.size()) {
            size_t cr = bytes.find(char(kLineBreak), from);
            const std::string piece =
                bytes.substr(from, cr == std::string::npos ? std::string::npos : cr - from);
            if (!piece.empty()) {
                if (!open) body += "<p>", open = true;
                char style[160];
                std::snprintf(style, sizeof style, "font-size:%dpx;color:#%02x%02x%02x%s%s%s", run.pointSize,
                              run.textColor.red >> 8, run.textColor.green >> 8, run.textColor.blue >> 8,
                              (run.faceBits & kBold) ? ";font-weight:bold" : "",
                              (run.faceBits & kItalic) ? ";font-style:italic" : "",
                              (run.faceBits & kUnderline) ? ";text-decoration:underline" : "");
                body += "<span style=\"";
                body += style;
                body += "\">";
                const std::u16string units = tounicode(piece);
                escapehtml(&body, TextUTF16ToUTF8(units.data(), units.size()));
                body += "</span>";
            }
            if (cr == std::string::npos) break;
            body += open ? "</p>\n" : "<p></p>\n";
            open = false;
            from = cr + 1;
        }
        at = stop;
    }
    if (open) body += "</p>\n";
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n</head>\n<body>\n" + body +
           "</body>\n</html>\n";
}

// The bytes written whole over the file's old contents; false when it cannot be made or written.
bool writewhole(const std::string& path, const void* data, size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    bool ok = true;
    while (size > 0 && ok) {
        const ssize_t w = ::write(fd, p, size);
        ok = w > 0;
        if (ok) p += w, size -= size_t(w);
    }
    return ::close(fd) == 0 && ok;
}

void settype(const std::string& path, OSType type) {
    FSRef ref{};
    Boolean folder = false;
    if (FSPathMakeRef(path.c_str(), &ref, &folder) != 0 || folder) return;
    FileInfo info{};
    FSGetFinderInfo(&ref, &info);
    // A type the name's extension already implies needs no Finder information of its own.
    if (info.fileType == type && info.fileCreator == 0) return;
    info.fileType = type;
    info.fileCreator = 0;
    FSSetFinderInfo(&ref, &info);
}

// The RTF of the instance in a new handle (the caller disposes it), or none when the writer fails.
Handle rtfof(int32_t start, int32_t end, WEReference we, const char* footer, const char* package = nullptr) {
    Handle rtf = DebugNewHandle(0);
    if (!HandleIsLive(rtf)) return nilhandle;
    const int32_t err = package ? RTFDWriteHandleFolder(start, end, we, rtf, package, footer)
                                : RTFWriteHandleCrutch(start, end, we, rtf, footer, 1);
    if (err != 0) {
        DebugDisposeHandle(rtf);
        return nilhandle;
    }
    return rtf;
}

// A temporary instance of the field's stored text, configured as the field is; the caller disposes it.
WEReference storedinstance(const uint8_t* spot) {
    TextEngineSeam& te = textengine();
    Rect b;
    std::memcpy(&b, spot + spotboundsoff, sizeof b);
    const LongRect r{b.top, b.left, b.bottom, b.right};
    WEReference we = 0;
    if (te.WENew(&r, &r, 0, &we) != 0 || !we) return 0;
    const int16_t style = peek16(spot, spottypeoff);
    const bool text = style == spotfield || style == spotscrollingfield;
    te.weconfigure(fieldnowrap(spot) != 0, style == spotscrollingfield, true, fieldisreadonly(spot) != 0,
                   fieldismonostyle(spot) != 0, we);
    uint8_t copy[sizeof(SpotRecord)];
    std::memcpy(copy, spot, sizeof copy);
    Handle userprops = peekhandle(copy, spotuserpropsoff);
    if (text)
        wenewunpacktext(copy, we);
    else if (HandleValid(peekhandle(copy, spotdataoff)))
        weunpacktext(peekhandle(copy, spotdataoff), &userprops, we, 1);
    return we;
}

}  // namespace

int16_t FSWESave(int32_t start, int32_t end, const std::string& path, OSType format, uint32_t flags,
                 WEReference we, const char* footer) {
    if (!known(format)) return kErrNoImageImporter;
    if (path.empty() || !we) return kErrFileNotMade;
    // The user's answers about externals are no file a script's export may write.
    if (IsExternalsConsentStore(path.c_str())) return kErrFileNotMade;
    TextEngineSeam& te = textengine();
    const int32_t length = te.WEGetTextLength(we);
    std::string target = path;
    if (format == kTextFileRTFD) {
        // The package: a folder of the given name holding the text as TXT.rtf.
        struct stat st {};
        if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return kErrFileNotMade;
        if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kErrNoSuchVolume;
        target = path + "/" + kRTFDText;
    }
    std::string bytes;
    switch (format) {
    case kTextFileText:
        bytes = rangebytes(start, end, we);
        break;
    // Unicode comes from the engine, which turns paragraph ends and object characters into their
    // Unicode forms in UTF-16; a conversion that fails writes nothing.
    case kTextFileUTF8:
        if (int16_t err = unicoderange(start, end, kWEUnicodeFormatUTF8, 0, we, &bytes)) return err;
        break;
    case kTextFileUTF16: {
        const uint32_t order = kWEUnicodeByteOrderMark | ((flags & kTextFileSwapped) ? kWEUnicodeSwapped : 0);
        if (int16_t err = unicoderange(start, end, kWEUnicodeFormatUTF16, order, we, &bytes)) return err;
        break;
    }
    case kTextFileRTF:
    case kTextFileRTFD: {
        // An RTFD package's pictures go into its folder as files.
        Handle rtf = rtfof(0, length, we, footer, format == kTextFileRTFD ? path.c_str() : nullptr);
        if (!rtf) return kErrNoMemory;
        bytes.assign(reinterpret_cast<const char*>(HandlePtr(rtf)), size_t(GetHandleSize(rtf)));
        DebugDisposeHandle(rtf);
        break;
    }
    case kTextFileWord:
    case kTextFileWordXML: {
        // A Word document is the range's RTF through the bridge's writer of that kind. The writer
        // leaves the handle as it was when it cannot convert: then nothing is written.
        Handle doc = rtfof(start, end, we, footer);
        if (!doc) return kErrNoMemory;
        const std::string rtf(reinterpret_cast<const char*>(HandlePtr(doc)), size_t(GetHandleSize(doc)));
        int16_t err = format == kTextFileWord ? convertrtftoword(doc) : convertrtftowordxml(doc);
        if (err == 0) bytes.assign(reinterpret_cast<const char*>(HandlePtr(doc)), size_t(GetHandleSize(doc)));
        DebugDisposeHandle(doc);
        if (err == 0 && (bytes.empty() || bytes == rtf)) err = kErrNotConvertible;
        if (err) return err;
        break;
    }
    case kTextFileHTML:
        bytes = htmlof(start, end, we);
        break;
    case kTextFileWebArchive: {
        std::vector<uint8_t> archive;
        if (!DocumentWebArchive(htmlof(start, end, we), &archive)) return kErrNoMemory;
        bytes.assign(archive.begin(), archive.end());
        break;
    }
    default:
        break;
    }
    if (!writewhole(target, bytes.data(), bytes.size())) return kErrFileNotMade;
    settype(target, format == kTextFileRTFD ? kTextFileRTF : format);
    return 0;
}

int16_t exportfieldtext(ObjectDescriptor* desc, const std::string& path, OSType format) {
    if (!known(format)) return kErrNoImageImporter;
    if (desc->kind != kObjectSpot || !HandleIsLive(desc->spotlist)) return kErrNotASpot;
    const Size at = Size(desc->spotindex) * Size(sizeof(SpotRecord));
    if (desc->spotindex < 0 || GetHandleSize(desc->spotlist) < at + Size(sizeof(SpotRecord)))
        return kErrNotASpot;
    uint8_t spot[sizeof(SpotRecord)];
    std::memcpy(spot, HandlePtr(desc->spotlist) + at, sizeof spot);
    const int16_t style = peek16(spot, spottypeoff);
    const bool text = style == spotfield || style == spotscrollingfield;
    TextEngineSeam& te = textengine();
    WEReference we = 0;
    bool temporary = false;
    if (fieldseam().readisfield(desc) && mainglobals.appshell.openfieldtext)
        we = mainglobals.appshell.openfieldtext;
    else if (text && desc->wind.window && peek32(spot, spottextinstanceoff))
        we = WEReference(peek32(spot, spottextinstanceoff));
    else
        we = storedinstance(spot), temporary = true;
    if (!we) return kErrNoMemory;
    const int16_t err = FSWESave(0, te.WEGetTextLength(we), path, format, 0, we, nullptr);
    if (temporary) te.WEDispose(we);
    return err;
}
