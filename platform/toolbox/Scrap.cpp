// The system clipboard: the scrap's flavours in this process, what the backend reads of another
// program's clipboard, and the conversions between our flavours and the targets other programs use.
#include "platform/toolbox/Scrap.h"
#include "platform/toolbox/LayerState.h"

#include "platform/memory/Memory.h"
#include "platform/quickdraw/ImageDecode.h"
#include "platform/text/TextEncoding.h"
#include "platform/toolbox/ToolboxBackend.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using Flavour = PlatToolboxState::ScrapFlavour;
using ScrapState = PlatToolboxState::ScrapState;

// Keeps one scrap in plattoolbox.scrap, shared by the program's own calls and the exchange with
// other programs. Calls that use the scrap run syncforeign first, so that another program's taking
// of the clipboard shows as a new reference before the caller's reference is compared. Flavours
// may be listed while still promised; resolve makes their bytes on demand, through the keeper for
// our own scrap or ScrapImportFlavor for another program's. In the other direction
// ScrapExportTargets lists what can be offered, and ScrapExportTarget makes one target's bytes
// when asked.
ScrapState& state() {
    return plattoolbox.scrap;
}

// A new, empty scrap: its reference changes, and it holds no flavours, keeper or other program's
// targets.
void emptyscrap(ScrapState& s) {
    s.ref++;
    s.flavours.clear();
    s.keeper = nullptr;
    s.keeperdata = nullptr;
    s.foreign = false;
    s.targets.clear();
}

// Written by ScrapPrivateTarget and read back by privatetype.
constexpr char kPrivatePrefix[] = "application/x-tolvane-flavour-";
// The targets of text other programs read and write, the first the one asked for first.
constexpr const char* kTextTargets[] = {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain"};
constexpr const char* kRTFTargets[] = {"text/rtf", "application/rtf"};
constexpr const char kHTMLTarget[] = "text/html";
constexpr const char kPNGTarget[] = "image/png";
constexpr const char kTIFFTarget[] = "image/tiff";
constexpr const char kJPEGTarget[] = "image/jpeg";
constexpr const char kGIFTarget[] = "image/gif";
constexpr const char kPDFTarget[] = "application/pdf";
// Image targets a picture is read from, in the order they are preferred.
constexpr const char* kImageTargets[] = {kPNGTarget, kTIFFTarget, kJPEGTarget, kGIFTarget};
// Image targets kept as flavours of their own beside the picture made from them.
struct RawImage {
    const char* target;
    ScrapFlavorType type;
};
constexpr RawImage kRawImages[] = {{kPNGTarget, kScrapFlavorTypePNG},
                                   {kTIFFTarget, kScrapFlavorTypeTIFF},
                                   {kJPEGTarget, FourCC("JPEG")},
                                   {kGIFTarget, FourCC("GIFf")}};
constexpr uint8_t kReturn = 13, kLineFeed = 10;
constexpr uint8_t kLossByte = '?';

// Takes in another program's taking of the clipboard: a new reference and its flavours, all promised.
void syncforeign() {
    ScrapState& s = state();
    const uint32_t changes = toolbox().scrapforeignchanges();
    // Only a difference matters, not its size: several takings since the last look count as one
    // new scrap.
    if (changes == s.foreignseen) return;
    s.foreignseen = changes;
    emptyscrap(s);
    // Must follow emptyscrap, which clears both foreign and targets.
    s.foreign = true;
    s.targets = toolbox().scrapforeigntargets();
    // Only the types are worked out here; no bytes are fetched until resolve needs them.
    for (ScrapFlavorType t : ScrapImportFlavors(s.targets)) s.flavours.push_back({t, 0, true, {}});
}

// The pointer leads into the flavours vector, so putting, erasing or clearing flavours can leave
// it dangling. A type occurs at most once, as PutScrapFlavor replaces and ScrapImportFlavors drops
// repeats.
Flavour* find(ScrapFlavorType type) {
    for (Flavour& f : state().flavours)
        if (f.type == type) return &f;
    return nullptr;
}

bool fetchforeign(const std::string& target, std::string* bytes, void*) {
    return toolbox().scrapforeigndata(target, bytes);
}

// The flavour with its bytes made: noTypeErr when the scrap holds none (or another program's clipboard
// cannot give it), badPromiseErr when our keeper gave nothing.
OSStatus resolve(ScrapFlavorType type, Flavour** out) {
    ScrapState& s = state();
    Flavour* f = find(type);
    if (!f) return noTypeErr;
    if (f->promised && s.foreign) {
        std::string bytes;
        if (!ScrapImportFlavor(type, s.targets, fetchforeign, nullptr, &bytes)) {
            // A flavour that could not be fetched is taken off the list, so later counts and lists
            // no longer show it and it is not asked for again.
            s.flavours.erase(s.flavours.begin() + (f - s.flavours.data()));
            return noTypeErr;
        }
        f->data = std::move(bytes);
        f->promised = false;
    } else if (f->promised) {
        // The keeper's result is not looked at; what counts is whether the flavour is still
        // promised afterwards.
        if (s.keeper) s.keeper(s.ref, type, s.keeperdata);
        // The keeper's PutScrapFlavor may have grown or cleared the vector, so the old pointer
        // cannot be used and the flavour is looked up anew.
        f = find(type);
        if (!f) return noTypeErr;
        if (f->promised) return badPromiseErr;
    }
    *out = f;
    return noErr;
}

// Goes through resolve, so it may run the promise keeper. On failure the caller's bytes are left
// untouched.
bool ownbytes(ScrapFlavorType type, std::string* bytes) {
    Flavour* f = nullptr;
    if (resolve(type, &f) != noErr) return false;
    *bytes = f->data;
    return true;
}

// True for a flavour that is only promised too, which lets targets be offered without running the
// keeper.
bool has(ScrapFlavorType type) {
    return find(type) != nullptr;
}

std::string utf16toutf8(const std::u16string& u) {
    // The first pass has no buffer and gives the byte count; the second writes into a string of
    // that size. Both must get the same text and options, or the size would not fit.
    const TextEncodeResult m =
        TextEncodeFromUTF16(kTextEncodingUTF8, u.data(), u.size(), kLossByte, false, nullptr, 0);
    std::string out(m.bytesWritten, '\0');
    TextEncodeFromUTF16(kTextEncodingUTF8, u.data(), u.size(), kLossByte, false,
                        reinterpret_cast<uint8_t*>(out.data()), out.size());
    return out;
}

// Lines end in a return here and in a line feed for other programs.
void returnstolinefeeds(std::u16string* u) {
    std::replace(u->begin(), u->end(), char16_t(kReturn), char16_t(kLineFeed));
}
void linefeedstoreturns(std::u16string* u) {
    std::u16string out;
    out.reserve(u->size());
    for (size_t i = 0; i < u->size(); i++) {
        const char16_t c = (*u)[i];
        // The return of a return and line feed pair is dropped and its line feed then becomes the
        // return, so "a\r\nb\nc" turns into "a\rb\rc". A return on its own is kept.
        if (c == kReturn && i + 1 < u->size() && (*u)[i + 1] == kLineFeed) continue;
        out.push_back(c == kLineFeed ? char16_t(kReturn) : c);
    }
    *u = std::move(out);
}

// The scrap's text in UTF-8 with line feeds: from its UTF-8, else its Unicode, else its MacRoman text.
bool owntext(std::string* utf8) {
    std::string bytes;
    std::u16string u;
    // The next flavour is tried only when this one is absent or its bytes cannot be had. Bytes
    // that are there but do not decode end the search with false.
    if (ownbytes(kScrapFlavorTypeUTF8, &bytes)) {
        if (!TextDecodeToUTF16(kTextEncodingUTF8, reinterpret_cast<const uint8_t*>(bytes.data()),
                               bytes.size(), &u))
            return false;
    } else if (ownbytes(kScrapFlavorTypeUnicode, &bytes)) {
        // Two bytes make one unit, and an odd last byte is dropped: 5 bytes give 2 units.
        u.assign(bytes.size() / 2, u'\0');
        std::memcpy(u.data(), bytes.data(), u.size() * 2);
    } else if (ownbytes(kScrapFlavorTypeText, &bytes)) {
        if (!TextDecodeToUTF16(kTextEncodingMacRoman, reinterpret_cast<const uint8_t*>(bytes.data()),
                               bytes.size(), &u))
            return false;
    } else {
        return false;
    }
    returnstolinefeeds(&u);
    *utf8 = utf16toutf8(u);
    return true;
}

bool hastext() {
    return has(kScrapFlavorTypeUTF8) || has(kScrapFlavorTypeUnicode) || has(kScrapFlavorTypeText);
}

// Plain text as an HTML document of its own.
std::string htmlfromtext(const std::string& utf8) {
    std::string out = "<html><head><meta charset=\"utf-8\"></head><body>";
    // Going byte by byte does not break up longer characters, since the bytes of a multi-byte
    // UTF-8 character are all 0x80 or above and match none of the cases. Line breaks are expected
    // as line feeds, which is what owntext gives.
    for (char c : utf8) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\n':
            out += "<br>";
            break;
        default:
            out += c;
        }
    }
    return out + "</body></html>";
}

// Our picture (or the image flavour itself) as a PNG or TIFF file.
bool imagefile(ScrapFlavorType raw, OSErr (*convert)(PicHandle, std::string*), std::string* bytes) {
    // A flavour already in the wanted format goes out as it is; only without it is the picture
    // converted.
    if (ownbytes(raw, bytes)) return true;
    std::string pict;
    if (!ownbytes(kScrapFlavorTypePicture, &pict)) return false;
    // The converters take a handle, so the picture's bytes are copied into a temporary one,
    // released whether or not the conversion worked.
    Handle h = NewHandle(Size(pict.size()));
    if (!h) return false;
    std::memcpy(HandlePtr(h), pict.data(), pict.size());
    const OSErr err = convert(h, bytes);
    DisposeHandle(h);
    return err == noErr;
}

bool hastarget(const std::vector<std::string>& targets, const char* target) {
    return std::find(targets.begin(), targets.end(), target) != targets.end();
}

// The order of the list decides, not that of the targets: given "text/plain" before "UTF8_STRING",
// the result for kTextTargets is still "UTF8_STRING". The pointer returned is the list's own
// entry, so it does not depend on the life of targets.
const char* firstof(const std::vector<std::string>& targets, const char* const* list, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (hastarget(targets, list[i])) return list[i];
    return nullptr;
}

bool privatetype(const std::string& target, ScrapFlavorType* type) {
    const size_t n = sizeof kPrivatePrefix - 1;
    // Exactly eight digits must follow the prefix; eight times four bits fill the 32-bit type
    // without overflow.
    if (target.size() != n + 8 || target.compare(0, n, kPrivatePrefix) != 0) return false;
    uint32_t v = 0;
    for (size_t i = n; i < target.size(); i++) {
        const char c = target[i];
        // Only lower-case digits count, as ScrapPrivateTarget writes them with %08x.
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return false;
        // Each digit moves the earlier ones up four bits: "54455854" runs through 0x5 and 0x54 to
        // 0x54455854.
        v = (v << 4) | uint32_t(d);
    }
    *type = v;
    return true;
}

// Another program's text as UTF-16 with returns.
bool foreigntext(const std::vector<std::string>& targets, ScrapFetch fetch, void* user, std::u16string* u) {
    const char* target = firstof(targets, kTextTargets, std::size(kTextTargets));
    std::string bytes;
    if (!target || !fetch(target, &bytes, user)) return false;
    if (!TextDecodeToUTF16(kTextEncodingUTF8, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                           u))
        return false;
    linefeedstoreturns(u);
    return true;
}

}  // namespace

OSStatus GetCurrentScrap(ScrapRef* scrap) {
    syncforeign();
    *scrap = state().ref;
    return noErr;
}

OSStatus ClearCurrentScrap() {
    // Marks another program's latest taking as seen. Left for the next call, it would empty the
    // scrap started here.
    syncforeign();
    ScrapState& s = state();
    emptyscrap(s);
    toolbox().scrapclaimed();
    return noErr;
}

OSStatus PutScrapFlavor(ScrapRef scrap, ScrapFlavorType type, ScrapFlavorFlags flags, Size size,
                        const void* data) {
    syncforeign();
    ScrapState& s = state();
    // If another program took the clipboard since the caller got its reference, syncforeign has
    // just changed the number and the put is refused.
    if (scrap != s.ref) return noScrapErr;
    if (size < 0) return paramErr;
    // The reference stays the same here, so the caller can go on putting flavours under the one it
    // holds.
    if (s.foreign) {
        // Writing over another program's clipboard takes it: its flavours go.
        s.foreign = false;
        s.flavours.clear();
        s.targets.clear();
    }
    // Null data makes a promise, whatever the size. Data with a size of 0 makes a real, empty
    // flavour.
    Flavour f{type, flags, data == nullptr, {}};
    if (data) f.data.assign(static_cast<const char*>(data), size_t(size));
    // A flavour of the same type is replaced where it stands, so the order of the flavours is
    // kept.
    if (Flavour* old = find(type))
        *old = std::move(f);
    else
        s.flavours.push_back(std::move(f));
    toolbox().scrapclaimed();
    return noErr;
}

OSStatus SetScrapPromiseKeeper(ScrapRef scrap, ScrapPromiseKeeper keeper, void* userData) {
    syncforeign();
    ScrapState& s = state();
    if (scrap != s.ref) return noScrapErr;
    // resolve looks up the keeper only when bytes are wanted, so it may be set after the promises
    // are put. Emptying the scrap forgets it, and userData must stay usable until then.
    s.keeper = keeper;
    s.keeperdata = userData;
    return noErr;
}

OSStatus GetScrapFlavorSize(ScrapRef scrap, ScrapFlavorType type, Size* byteCount) {
    *byteCount = 0;
    syncforeign();
    if (scrap != state().ref) return noScrapErr;
    Flavour* f = nullptr;
    // The size is known only from the bytes, so asking for it already runs the keeper or fetches
    // from the other program.
    if (OSStatus err = resolve(type, &f)) return err;
    *byteCount = Size(f->data.size());
    return noErr;
}

OSStatus GetScrapFlavorData(ScrapRef scrap, ScrapFlavorType type, Size* byteCount, void* destination) {
    syncforeign();
    if (scrap != state().ref) return noScrapErr;
    Flavour* f = nullptr;
    if (OSStatus err = resolve(type, &f)) {
        *byteCount = 0;
        return err;
    }
    // A negative count is taken as 0. With 10 bytes held and a count of 4, the first 4 are copied
    // and 4 is reported.
    const size_t n = std::min(f->data.size(), size_t(std::max<Size>(*byteCount, 0)));
    // With nothing to copy the destination is not touched.
    if (n) std::memcpy(destination, f->data.data(), n);
    *byteCount = Size(n);
    return noErr;
}

OSStatus GetScrapFlavorBytes(ScrapRef scrap, ScrapFlavorType type, std::string* bytes) {
    bytes->clear();
    syncforeign();
    if (scrap != state().ref) return noScrapErr;
    Flavour* f = nullptr;
    if (OSStatus err = resolve(type, &f)) return err;
    *bytes = f->data;
    return noErr;
}

OSStatus GetScrapFlavorCount(ScrapRef scrap, uint32_t* count) {
    *count = 0;
    syncforeign();
    if (scrap != state().ref) return noScrapErr;
    *count = uint32_t(state().flavours.size());
    return noErr;
}

OSStatus GetScrapFlavorInfoList(ScrapRef scrap, uint32_t* count, ScrapFlavorInfo info[]) {
    syncforeign();
    const ScrapState& s = state();
    if (scrap != s.ref) {
        *count = 0;
        return noScrapErr;
    }
    // *count is the room in info on entry: with room for 8 and 3 flavours, 3 entries are filled
    // and the rest left alone.
    const uint32_t n = std::min(*count, uint32_t(s.flavours.size()));
    for (uint32_t i = 0; i < n; i++) info[i] = {s.flavours[i].type, s.flavours[i].flags};
    *count = n;
    return noErr;
}

std::string ScrapPrivateTarget(ScrapFlavorType type) {
    // Eight digits and the closing zero.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", type);
    return std::string(kPrivatePrefix) + hex;
}

std::vector<std::string> ScrapExportTargets() {
    syncforeign();
    std::vector<std::string> out;
    const ScrapState& s = state();
    // While another program holds the clipboard there is nothing of ours to offer.
    if (s.foreign) return out;
    for (const Flavour& f : s.flavours)
        if (!(f.flags & kScrapFlavorMaskSenderOnly)) out.push_back(ScrapPrivateTarget(f.type));
    // Text alone is enough for the HTML target, because ScrapExportTarget can build a document
    // from it. HTML alone does not bring the plain text targets.
    if (hastext() || has(kScrapFlavorTypeHTML)) {
        if (hastext()) out.insert(out.end(), std::begin(kTextTargets), std::end(kTextTargets));
        out.push_back(kHTMLTarget);
    }
    if (has(kScrapFlavorTypeRTF)) out.insert(out.end(), std::begin(kRTFTargets), std::end(kRTFTargets));
    if (has(kScrapFlavorTypePicture) || has(kScrapFlavorTypePNG)) out.push_back(kPNGTarget);
    if (has(kScrapFlavorTypePicture) || has(kScrapFlavorTypeTIFF)) out.push_back(kTIFFTarget);
    if (has(kScrapFlavorTypePDF)) out.push_back(kPDFTarget);
    return out;
}

bool ScrapExportTarget(const std::string& target, std::string* bytes) {
    bytes->clear();
    syncforeign();
    if (state().foreign) return false;
    ScrapFlavorType type = 0;
    if (privatetype(target, &type)) {
        const Flavour* f = find(type);
        // The flags are checked before ownbytes, so a sender-only flavour asked for by its private
        // target does not run the keeper. f is not used after that call, which may move the
        // flavours.
        return f && !(f->flags & kScrapFlavorMaskSenderOnly) && ownbytes(type, bytes);
    }
    for (const char* t : kTextTargets)
        if (target == t) return owntext(bytes);
    for (const char* t : kRTFTargets)
        if (target == t) return ownbytes(kScrapFlavorTypeRTF, bytes);
    if (target == kHTMLTarget) {
        if (ownbytes(kScrapFlavorTypeHTML, bytes)) return true;
        std::string text;
        if (!owntext(&text)) return false;
        *bytes = htmlfromtext(text);
        return true;
    }
    if (target == kPNGTarget) return imagefile(kScrapFlavorTypePNG, PictureToPNG, bytes);
    if (target == kTIFFTarget) return imagefile(kScrapFlavorTypeTIFF, PictureToTIFF, bytes);
    if (target == kPDFTarget) return ownbytes(kScrapFlavorTypePDF, bytes);
    return false;
}

std::vector<ScrapFlavorType> ScrapImportFlavors(const std::vector<std::string>& targets) {
    std::vector<ScrapFlavorType> out;
    auto add = [&](ScrapFlavorType t) {
        // A type can come both from a private target and from a standard one; the first place it
        // got is kept.
        if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
    };
    for (const std::string& t : targets) {
        ScrapFlavorType type = 0;
        if (privatetype(t, &type)) add(type);
    }
    if (firstof(targets, kTextTargets, std::size(kTextTargets))) {
        add(kScrapFlavorTypeText);
        add(kScrapFlavorTypeUnicode);
        add(kScrapFlavorTypeUTF8);
    }
    if (firstof(targets, kRTFTargets, std::size(kRTFTargets))) add(kScrapFlavorTypeRTF);
    if (hastarget(targets, kHTMLTarget)) add(kScrapFlavorTypeHTML);
    if (firstof(targets, kImageTargets, std::size(kImageTargets))) add(kScrapFlavorTypePicture);
    // An "image/png" target thus gives two flavours, the converted picture and then the PNG file
    // itself.
    for (const RawImage& r : kRawImages)
        if (hastarget(targets, r.target)) add(r.type);
    if (hastarget(targets, kPDFTarget)) add(kScrapFlavorTypePDF);
    return out;
}

bool ScrapImportFlavor(ScrapFlavorType type, const std::vector<std::string>& targets, ScrapFetch fetch,
                       void* user, std::string* bytes) {
    bytes->clear();
    const std::string own = ScrapPrivateTarget(type);
    // The private target carries the flavour's bytes unchanged, so it goes before any conversion.
    if (hastarget(targets, own.c_str())) return fetch(own, bytes, user);
    std::u16string u;
    switch (type) {
    case kScrapFlavorTypeText: {
        if (!foreigntext(targets, fetch, user, &u)) return false;
        // Measured first and then written, as in utf16toutf8, but in MacRoman.
        const TextEncodeResult m =
            TextEncodeFromUTF16(kTextEncodingMacRoman, u.data(), u.size(), kLossByte, false, nullptr, 0);
        bytes->assign(m.bytesWritten, '\0');
        TextEncodeFromUTF16(kTextEncodingMacRoman, u.data(), u.size(), kLossByte, false,
                            reinterpret_cast<uint8_t*>(bytes->data()), bytes->size());
        return true;
    }
    case kScrapFlavorTypeUnicode:
        if (!foreigntext(targets, fetch, user, &u)) return false;
        bytes->assign(reinterpret_cast<const char*>(u.data()), u.size() * 2);
        return true;
    case kScrapFlavorTypeUTF8:
        if (!foreigntext(targets, fetch, user, &u)) return false;
        *bytes = utf16toutf8(u);
        return true;
    case kScrapFlavorTypeRTF: {
        const char* t = firstof(targets, kRTFTargets, std::size(kRTFTargets));
        return t && fetch(t, bytes, user);
    }
    case kScrapFlavorTypeHTML:
        return hastarget(targets, kHTMLTarget) && fetch(kHTMLTarget, bytes, user);
    case kScrapFlavorTypePDF:
        return hastarget(targets, kPDFTarget) && fetch(kPDFTarget, bytes, user);
    case kScrapFlavorTypePicture:
        for (const char* t : kImageTargets) {
            std::string image;
            // An image that cannot be fetched or decoded does not end the search; the next
            // preferred format is tried.
            if (!hastarget(targets, t) || !fetch(t, &image, user)) continue;
            PicHandle pic = nilhandle;
            if (ImageToPicture(reinterpret_cast<const uint8_t*>(image.data()), image.size(), &pic) != noErr)
                continue;
            // The bytes are copied out before the handle is released, as they live in its block.
            bytes->assign(reinterpret_cast<const char*>(HandlePtr(pic)), size_t(GetHandleSize(pic)));
            DisposeHandle(pic);
            return true;
        }
        return false;
    default:
        // PNG, TIFF, JPEG and GIF end up here and are handed over as the other program's file,
        // without conversion.
        for (const RawImage& r : kRawImages)
            if (r.type == type) return hastarget(targets, r.target) && fetch(r.target, bytes, user);
        return false;
    }
}

void ResetScrapForTesting() {
    ScrapState& s = state();
    // Counts earlier takings as seen, so that the next call does not bring another program's
    // flavours into the fresh scrap.
    s.foreignseen = toolbox().scrapforeignchanges();
    emptyscrap(s);
}
