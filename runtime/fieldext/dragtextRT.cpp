// Dragged text into text instances (see dragtextRT.h).
#include "runtime/fieldext/dragtextRT.h"

#include "platform/files/Files.h"
#include "platform/foundation/CFCore.h"
#include "platform/resources/ResourceFiles.h"
#include "platform/toolbox/Scrap.h"
#include "runtime/cocoabridge/docconvertRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/fieldext/rtfwriteRT.h"
#include "runtime/objectrefs/miscRT.h"
#include "runtime/recordstore/scrapflippersMP.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/sniffRT.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Head room the memory check asks for beyond a text's own bytes.
constexpr int32_t kTextRoom = 40000;
// A text clipping (".txtn"): two zero bytes, its flavour at 4, the text's byte count at 8, the text from 12.
constexpr size_t kClippingHeader = 12;
constexpr char kRTFDText[] = "TXT.rtf";
constexpr char kBinaryPlist[] = "bplist00";
// A web archive's file type.
constexpr OSType kTypeWebArchive = FourCC("weba");
// A compiled script file: its type, and the 8 bytes it begins with.
constexpr OSType kTypeCompiledScript = FourCC("osas");
constexpr char kCompiledScript[] = "FasdUAS ";
constexpr char kRTFSignature[] = "{\\rtf", kPDFSignature[] = "%PDF-", kZipSignature[] = "PK\x03\x04";
// A binary Word document is a compound file, which begins with these 8 bytes.
constexpr char kCompoundSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
// Word documents' file types: Word XML, Word 97 and later, and older binary Word.
constexpr OSType kFileTypeWordXML = FourCC("DOCX"), kFileTypeWord = FourCC("W8BN"),
                 kFileTypeWordOld = FourCC("WDBN");
// PDF text comes in points of the page, read a third larger than the RTF's sizes say.
constexpr float kPDFSizeScale = 1.3333334f;

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(uint8_t(c)));
    return s;
}
std::string extension(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : lower(name.substr(dot));
}

bool controlnow(DragRef drag) {
    uint16_t now = 0, down = 0, up = 0;
    if (dragseam().GetDragModifiers(drag, &now, &down, &up) != noErr) return false;
    return ((now | down | up) & kDragControlKey) != 0;
}

// Owns a handle for the time of a step.
struct Owned {
    Handle h = nilhandle;
    ~Owned() {
        if (HandleIsLive(h)) DisposeHandle(h);
    }
};

// The first 'styl' resource of the file's resource fork in host order, the fork opened read-only for
// the look and closed again (the current resource file put back): nil when the file has no fork, no
// such resource or a damaged one.
Handle firststylresource(const std::string& path) {
    FSRef ref{};
    Boolean isfolder = false;
    if (FSPathMakeRef(path.c_str(), &ref, &isfolder) != noErr || isfolder) return nilhandle;
    const ResFileRefNum saved = CurResFile();
    ResFileRefNum fork = -1;
    if (FSOpenResourceFile(&ref, fsRdPerm, &fork) != noErr) return nilhandle;
    Handle styl = nilhandle;
    int16_t id = 0;
    Str255 name{};
    if (Count1Resources(FourCC("styl")) > 0 && GetIndResInfo(FourCC("styl"), 1, &id, name))
        styl = Get1Resource(FourCC("styl"), id);
    CloseResFile(fork);
    if (saved > 0) UseResFile(saved);
    // The resource is stored big-endian; a damaged one is no style scrap.
    if (styl && endianswaptestylscrap(HandlePtr(styl), uint32_t(GetHandleSize(styl)), 0) != 0) {
        DisposeHandle(styl);
        styl = nilhandle;
    }
    return styl;
}

// The flavour's data into a new handle, with room for it checked first; memFullErr on a shortage.
int16_t readflavour(DragRef drag, DragItemRef item, OSType flavour, int32_t room, Owned* out) {
    Owned probe;
    probe.h = NewHandle(0);
    if (!probe.h) return memFullErr;
    if (const int16_t err = dragseam().GetFlavorData(drag, item, flavour, probe.h)) return err;
    if (nomemoryfor(int64_t(GetHandleSize(probe.h)) + room)) return memFullErr;
    out->h = probe.h;
    probe.h = nilhandle;
    return 0;
}

bool hasflavour(DragRef drag, DragItemRef item, OSType flavour) {
    return dragseam().GetFlavorData(drag, item, flavour, nilhandle) == noErr;
}

// The whole file into a handle, the memory check asked for its length and the room.
int16_t readfile(const std::string& path, int32_t room, Owned* out) {
    FSRef ref{};
    Boolean folder = false;
    if (const OSErr err = FSPathMakeRef(path.c_str(), &ref, &folder)) return err;
    int16_t fork = 0;
    if (const OSErr err = FSOpenFork(&ref, fsRdPerm, &fork)) return err;
    int64_t size = 0;
    OSErr err = FSGetForkSize(fork, &size);
    if (!err && (size > INT32_MAX - room || nomemoryfor(size + room))) err = memFullErr;
    Handle h = err ? nilhandle : NewHandle(Size(size));
    if (!err && !h) err = memFullErr;
    uint32_t got = 0;
    if (!err && size) err = FSReadFork(fork, fsFromStart, 0, uint32_t(size), HandlePtr(h), &got);
    FSCloseFork(fork);
    if (!err && got != uint64_t(size)) err = kErrBadFlavour;
    if (err) {
        if (h) DisposeHandle(h);
        return err;
    }
    out->h = h;
    return 0;
}

void keepbytes(Handle h, size_t from, size_t count) {
    std::memmove(HandlePtr(h), HandlePtr(h) + from, count);
    SetHandleSize(h, Size(count));
}

// Carriage return and line feed pairs, then lone line feeds, made carriage returns.
void returnsforlinefeeds(std::u16string* s) {
    std::u16string out;
    out.reserve(s->size());
    for (size_t i = 0; i < s->size(); i++) {
        const char16_t c = (*s)[i];
        if (c == u'\r' && i + 1 < s->size() && (*s)[i + 1] == u'\n') i++;
        out.push_back(c == u'\n' ? u'\r' : c);
    }
    *s = std::move(out);
}
void returnsforlinefeeds(Handle h) {
    const uint8_t* p = HandlePtr(h);
    const size_t n = size_t(GetHandleSize(h));
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; i++) {
        if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') i++;
        out.push_back(p[i] == '\n' ? '\r' : char(p[i]));
    }
    PtrToXHand(out.data(), h, Size(out.size()));
}

// The text at the end of the instance: read in the encoding its bytes look like, as Unicode, unless
// the control key asks for the bytes (with their styles) as they are or no string can be made.
int16_t inserttext(DragRef drag, Handle text, Handle styl, WEReference we) {
    if (!controlnow(drag)) {
        const CFStringEncoding from = sniffEncoding(text);
        if (CFStringRef s = CFStringCreateWithBytes(nullptr, HandlePtr(text), CFIndex(GetHandleSize(text)),
                                                    from, false)) {
            std::u16string units(reinterpret_cast<const char16_t*>(CFStringGetCharactersPtr(s)),
                                 size_t(CFStringGetLength(s)));
            CFRelease(s);
            returnsforlinefeeds(&units);
            const int32_t end = WEGetTextLength(we);
            return WEPut(end, end, units.data(), int32_t(units.size() * sizeof(char16_t)), kWEEncodingUnicode,
                         0, 0, nullptr, nullptr, we);
        }
    }
    return WEInsert(HandlePtr(text), int32_t(GetHandleSize(text)), styl, nilhandle, we);
}

void selectend(WEReference we) {
    const int32_t end = WEGetTextLength(we);
    WESetSelection(end, end, we);
}

// The text of a dropped text file of the type: a clipping's counted text, a binary property list's XML
// text, a compiled script's source text (the decompiler's failure refuses the item), or the whole file.
int16_t textfilebytes(const DraggedFileInfo& f, const std::string& path, OSType type, bool control,
                      Owned* text) {
    if (const int16_t err = readfile(path, kTextRoom, text)) return err;
    const std::string ext = extension(f.name);
    const uint8_t* p = HandlePtr(text->h);
    const size_t n = size_t(GetHandleSize(text->h));
    if (ext == ".txtn" && !control && n >= kClippingHeader) {
        const size_t count = be32(p + 8);
        if (p[0] == 0 && p[1] == 0 && be32(p + 4) == kScrapFlavorTypeUnicode && count <= n - kClippingHeader)
            keepbytes(text->h, kClippingHeader, count);
    } else if (ext == ".plist" && n >= 8 && std::memcmp(p, kBinaryPlist, 8) == 0) {
        return convertbinaryplist(text->h, nullptr);
    } else if (type == kTypeCompiledScript && n >= 8 && std::memcmp(p, kCompiledScript, 8) == 0) {
        FSRef ref{};
        if (const OSErr err = FSPathMakeRef(path.c_str(), &ref, nullptr)) return err;
        Handle source = nilhandle;
        const int16_t err = decompilescript(&ref, &source);
        // Without a decompiler no scripting component can read the script; one that fails did not run.
        if (err == kDecompileFailed)
            return mainglobals.objectrefs.decompilerpath ? int16_t(kErrScriptFailed)
                                                         : int16_t(kErrNoScriptLanguage);
        if (err) return err;
        DisposeHandle(text->h);
        text->h = source;
    }
    return 0;
}

// The RTF text of an RTFD package read into the instance, its attachments taken from the folder.
int16_t readrtfd(const std::string& folder, WEReference we) {
    Owned rtf;
    if (const int16_t err = readfile(folder + "/" + kRTFDText, kTextRoom, &rtf)) return err;
    const int32_t end = WEGetTextLength(we);
    RTFDReadHandleFolder(end, end, we, rtf.h, folder.c_str());
    return 0;
}

// A converted document's package read into the instance and deleted: the handle holds the package's
// path (zero-ended UTF-8) when the conversion answered 0. A document no converter reads adds nothing;
// a path that names no folder adds nothing either.
int16_t insertpackage(int16_t converted, Handle path, WEReference we) {
    if (converted == kErrNotConvertible) return 0;
    if (converted) return converted;
    const std::string folder(
        reinterpret_cast<const char*>(HandlePtr(path)),
        ::strnlen(reinterpret_cast<const char*>(HandlePtr(path)), size_t(GetHandleSize(path))));
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) return 0;
    const int16_t err = readrtfd(folder, we);
    std::filesystem::remove_all(folder, error);
    return err;
}

// A document converted to RTF in place, parsed into the instance at its end (with the RTF size scale
// factor in force for the time of the parse); a document no converter reads adds nothing.
int16_t insertconverted(int16_t converted, Handle rtf, float sizescale, WEReference we) {
    if (converted == kErrNotConvertible) return 0;
    if (converted) return converted;
    const float previous = rtfSizeScaleFactor();
    setRTFSizeScaleFactor(sizescale);
    const int32_t end = WEGetTextLength(we);
    const int32_t err = RTFReadHandleCrutch(end, end, we, rtf);
    setRTFSizeScaleFactor(previous);
    return int16_t(err);
}

}  // namespace

int16_t draggedfile(DragRef drag, DragItemRef item, DraggedFileInfo* info) {
    Owned data;
    if (const int16_t err = readflavour(drag, item, kDragFlavorTypeHFS, 0, &data)) return err;
    return readhfsflavor(HandlePtr(data.h), size_t(GetHandleSize(data.h)), info);
}

int16_t CollectOneDraggedTextItem(DragRef drag, uint16_t index, WEReference we) {
    DragItemRef item = 0;
    if (const int16_t err = dragseam().GetDragItemReferenceNumber(drag, index, &item)) return err;
    if (_WEReceiveDragItem(drag, item, WEGetTextLength(we), we) == noErr) {
        selectend(we);
        return 0;
    }
    selectend(we);
    const bool control = _WEIsControlDrag(drag);
    Owned text, styl;
    if (hasflavour(drag, item, kScrapFlavorTypeText)) {
        if (const int16_t err = readflavour(drag, item, kScrapFlavorTypeText, kTextRoom, &text)) return err;
        if (hasflavour(drag, item, kDragFlavourStyles))
            if (const int16_t err = readflavour(drag, item, kDragFlavourStyles, kTextRoom, &styl)) return err;
        return inserttext(drag, text.h, styl.h, we);
    }
    DraggedFileInfo file;
    if (const int16_t err = draggedfile(drag, item, &file)) return err;
    const OSType type = droppedfiletype(file, true, control);
    if (!isplaintexttype(type) && !(type == kFileTypeHTML && control)) return 0;
    if (const int16_t err = textfilebytes(file, file.path, type, control, &text)) return err;
    // A text file of another type than 'TEXT' may keep its styles in its resource fork.
    if (type != kScrapFlavorTypeText) styl.h = firststylresource(file.path);
    return inserttext(drag, text.h, styl.h, we);
}

int16_t CollectOneRTFItemIntoWERec(DragRef drag, uint16_t index, WEReference we) {
    const bool control = _WEIsControlDrag(drag);
    DragItemRef item = 0;
    if (const int16_t err = dragseam().GetDragItemReferenceNumber(drag, index, &item)) return err;
    selectend(we);
    const int32_t end = WEGetTextLength(we);
    if (hasflavour(drag, item, kScrapFlavorTypeRTF)) {
        Owned rtf;
        if (const int16_t err = readflavour(drag, item, kScrapFlavorTypeRTF, 100000, &rtf)) return err;
        if (control) {
            returnsforlinefeeds(rtf.h);
            return WEInsert(HandlePtr(rtf.h), int32_t(GetHandleSize(rtf.h)), nilhandle, nilhandle, we);
        }
        return int16_t(RTFReadHandleCrutch(end, end, we, rtf.h));
    }
    DraggedFileInfo file;
    if (const int16_t err = draggedfile(drag, item, &file)) return err;
    const OSType type = droppedfiletype(file, false, control);
    const bool rtfd = isrtfdfolder(file) || (type == FourCC("RTFD") && file.folder);
    if (rtfd && !control) return readrtfd(file.path, we);
    const bool html =
        type == kFileTypeHTML || extension(file.name) == ".html" || extension(file.name) == ".htm";
    // Word documents are converted with the control key too: they have no source to show.
    const bool word = type == kFileTypeWordXML || type == kFileTypeWord || type == kFileTypeWordOld;
    if (type != FourCC("RTF ") && type != FourCC("RTFD") && !word && !(isdocumenttype(type) && !control) &&
        !(html && !control) && !(type == kTypeWebArchive && !control))
        return 0;
    Owned bytes;
    if (const int16_t err = readfile(file.path, kTextRoom, &bytes)) return err;
    // The bytes say what the document is, whatever the name says: RTF, a Word XML archive, a binary Word
    // document, a PDF, a web archive, or (for an HTML name or type) a page. Each but RTF goes through its
    // conversion into RTF or into an RTFD package.
    const uint8_t* p = HandlePtr(bytes.h);
    const size_t n = size_t(GetHandleSize(bytes.h));
    const auto starts = [&](const char* sig, size_t length) {
        return n >= length && std::memcmp(p, sig, length) == 0;
    };
    const bool isrtf = starts(kRTFSignature, sizeof kRTFSignature - 1);
    if (!isrtf && starts(kZipSignature, sizeof kZipSignature - 1))
        return insertconverted(convertwordxmltortf(bytes.h), bytes.h, rtfSizeScaleFactor(), we);
    if (!isrtf && starts(kCompoundSignature, sizeof kCompoundSignature - 1)) {
        // Binary Word has no reader: its conversion's error refuses the drop.
        if (const int16_t err = convertwordtortfd(bytes.h)) return err;
        return insertpackage(0, bytes.h, we);
    }
    if (control) {
        returnsforlinefeeds(bytes.h);
        return WEInsert(HandlePtr(bytes.h), int32_t(GetHandleSize(bytes.h)), nilhandle, nilhandle, we);
    }
    if (!isrtf) {
        if (starts(kPDFSignature, sizeof kPDFSignature - 1))
            return insertconverted(convertpdftortf(bytes.h), bytes.h, kPDFSizeScale, we);
        if (starts(kBinaryPlist, sizeof kBinaryPlist - 1)) {
            Owned path;
            path.h = NewHandle(0);
            if (!path.h || PtrToXHand(file.path.data(), path.h, Size(file.path.size())) != noErr)
                return memFullErr;
            return insertpackage(convertwebarchivefiletortfd(path.h), path.h, we);
        }
        if (html) {
            Owned base;
            base.h = NewHandle(0);
            if (!base.h || PtrToXHand(file.path.data(), base.h, Size(file.path.size())) != noErr)
                return memFullErr;
            return insertpackage(converthtmlandbasetortfd(bytes.h, base.h), bytes.h, we);
        }
    }
    RTFReadHandleCrutch(end, end, we, bytes.h);  // a file that does not parse still counts as dropped
    return 0;
}

void weAdjustInsertPtForMove(int32_t* insertAt) {
    const WEReference we = mainglobals.appshell.openfieldtext;
    if (!we) return;
    int32_t start = 0, end = 0;
    WEGetSelection(&start, &end, we);
    _WEIntelligentCut(&start, &end, we);
    // Recalculation and drawing wait for the drop, which inserts the text and lays the field out.
    const int16_t recalc = WEFeatureFlag(featureNoRecalc, weBitSet, we);
    const int16_t redraw = WEFeatureFlag(featureNoRedraw, weBitSet, we);
    const auto spacelike = [&](int32_t at) {
        const int16_t c = WEGetChar(at, we);
        return c == ' ' || c == '\r';
    };
    const int32_t length = WEGetTextLength(we);
    if (end > start && end < length && (start == 0 || spacelike(start - 1)) && !spacelike(start) &&
        !spacelike(end - 1) && WEGetChar(end, we) == ' ')
        end++;
    if (start < *insertAt) *insertAt -= std::min(end, *insertAt) - start;
    _WEModify(start, end, 0, weAKDrag, kUndoTextChange, we);  // recorded for undo when the field keeps it
    _WEDeleteRange(start, end, we);
    mainglobals.appshell.openfieldchanged = 1;
    SetWERecDirtyFlag(we, 1);
    WEFeatureFlag(featureNoRedraw, redraw ? weBitSet : weBitClear, we);
    WEFeatureFlag(featureNoRecalc, recalc ? weBitSet : weBitClear, we);
}
