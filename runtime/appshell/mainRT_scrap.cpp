// The system clipboard exchange and the clipboard seam: writedesk, readesk, tifftopict and the
// clipboard functions' answers over the toolbox's scrap and the clipboard subsystem's hooks.
#include "runtime/appshell/mainRT_scrap.h"

#include "platform/quickdraw/ImageDecode.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/toolbox/Scrap.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/getters/propsRT.h"
#include "runtime/rendering/drawpassRT.h"
#include "runtime/seams/DialogSeam.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"

#include <cstring>
#include <string>

namespace {

// The message of list 1000 shown when a picture on the clipboard is too large to be read.
constexpr int16_t kPictureTooLargeItem = 13;
// A picture of this many bytes or fewer holds no drawing: its size and frame alone.
constexpr int32_t kEmptyPictureBytes = 9;
// The picture frame's place in a picture: after its 16-bit size, top, left, bottom and right.
constexpr size_t kFrameOffset = 2;
constexpr int32_t kSpotBytes = 98;

ScrapRef currentscrap() {
    ScrapRef scrap = 0;
    GetCurrentScrap(&scrap);
    return scrap;
}

Handle objectclipboard() {
    const Handle h = mainglobals.hooks.clipboards.objectclipboard();
    return HandleIsLive(h) ? h : nilhandle;
}

int32_t objectcount() {
    const Handle h = objectclipboard();
    return h ? int32_t(GetHandleSize(h) / kSpotBytes) : 0;
}

// A new handle holding the bytes: 0, or kErrNoMemory.
int16_t newbytes(const std::string& bytes, Handle* out) {
    *out = NewHandle(Size(bytes.size()));
    if (!*out) return kErrNoMemory;
    if (!bytes.empty()) std::memcpy(HandlePtr(*out), bytes.data(), bytes.size());
    return 0;
}

// The flavour's bytes as a new handle, nil when the clipboard holds none or it cannot be read.
int16_t flavourvalue(OSType flavour, Handle* out) {
    *out = nilhandle;
    std::string bytes;
    if (GetScrapFlavorBytes(currentscrap(), flavour, &bytes) != noErr) return 0;
    return newbytes(bytes, out);
}

std::vector<ScrapFlavorInfo> flavourlist() {
    const ScrapRef scrap = currentscrap();
    uint32_t n = 0;
    if (GetScrapFlavorCount(scrap, &n) != noErr) return {};
    std::vector<ScrapFlavorInfo> info(n);
    if (GetScrapFlavorInfoList(scrap, &n, info.data()) != noErr) return {};
    info.resize(n);
    return info;
}

int16_t readint16(const uint8_t* p) {
    return int16_t(uint16_t(p[0] << 8 | p[1]));
}
void writeint16(uint8_t* p, int16_t v) {
    p[0] = uint8_t(uint16_t(v) >> 8);
    p[1] = uint8_t(v);
}

// A frame whose left lies right of its right side (or top below its bottom) becomes empty instead.
void normaliseframe(Handle pic) {
    uint8_t* f = HandlePtr(pic) + kFrameOffset;
    const int16_t top = readint16(f), left = readint16(f + 2), bottom = readint16(f + 4),
                  right = readint16(f + 6);
    if (left > right) writeint16(f + 2, right);
    if (top > bottom) writeint16(f, bottom);
}

// readesk's picture step: 1 when the picture was read (whatever came of it), 0 when it was refused.
int16_t readpicture(int32_t size) {
    const auto& hooks = mainglobals.hooks.clipboards;
    if (nomemory(size * 4)) {
        dialogseam().domessage(kMessageList, kPictureTooLargeItem, nullptr);
        return 0;
    }
    hooks.killall();
    Handle pic = nilhandle;
    if (flavourvalue(kScrapFlavorTypePicture, &pic) || !pic) return 0;
    if (GetHandleSize(pic) <= kEmptyPictureBytes) {
        DisposeHandle(pic);
        return 0;
    }
    normaliseframe(pic);
    Handle spots = nilhandle;
    if (hooks.pictospot(pic, &spots) == 0 && HandleIsLive(spots)) {
        hooks.setobjectclipboard(spots);
        DisposeHandle(spots);
    }
    DisposeHandle(pic);
    return 1;
}

// The card's rectangle in the window: (0, 0) to its height and width as its background stores them.
Rect cardrect(const WindRecord* w) {
    if (!HandleIsLive(w->backdata) || GetHandleSize(w->backdata) < Size(sizeof(BackObject))) return Rect{};
    const uint8_t* b = HandlePtr(w->backdata);
    return Rect{0, 0, peek16(b, offsetof(BackObject, height)), peek16(b, offsetof(BackObject, width))};
}

// Puts the PDF on the clipboard and disposes it.
void putpdf(ScrapRef scrap, Handle pdf) {
    if (!HandleIsLive(pdf)) return;
    PutScrapFlavor(scrap, kScrapFlavorTypePDF, kScrapFlavorMaskNone, GetHandleSize(pdf), HandlePtr(pdf));
    DisposeHandle(pdf);
}

class ShellClipboard : public ClipboardSeam {
  public:
    void clipname(StringPtr name) override {
        Handle card = nilhandle;
        if (cardclip(&card) == 0 && card) {
            DisposeHandle(card);
            setname(name, "cards");
            return;
        }
        checkscrap();
        if (objectcount() > 0)
            setname(name, "objects");
        else if (ScrapHasFlavor(kScrapFlavorTypeText) > 0)
            setname(name, "text");
        else
            setname(name, "empty");
    }
    int16_t cliptext(Handle* out) override { return flavourvalue(kScrapFlavorTypeText, out); }
    int16_t cliprtf(Handle* out) override { return flavourvalue(kScrapFlavorTypeRTF, out); }
    int16_t cardclip(Handle* out) override {
        *out = nilhandle;
        return mainglobals.hooks.clipboards.cardclip(out);
    }
    int16_t clipobject(int32_t n, Handle* out) override {
        *out = nilhandle;
        checkscrap();
        const Handle list = objectclipboard();
        if (n < 1 || n > objectcount()) return 0;
        ObjectDescriptor desc{};
        desc.kind = kObjectSpot;
        desc.wind = mainglobals.appshell.currwind;
        desc.spotlist = list;
        desc.spotindex = int16_t(n - 1);
        fred value{};
        int16_t err = GetSpotProps(&desc, &value);
        if (!err) err = fredtonewh(&value, out);
        disposfred(&value);
        return err;
    }
    int16_t clipflavor(int32_t n, Handle* out) override {
        *out = nilhandle;
        const std::vector<ScrapFlavorInfo> list = flavourlist();
        if (n < 1 || n > int32_t(list.size())) return 0;
        return flavourvalue(list[size_t(n - 1)].flavorType, out);
    }
    int16_t clipflavors(Handle* out) override {
        *out = nilhandle;
        std::string text;
        for (const ScrapFlavorInfo& f : flavourlist()) {
            if (!text.empty()) text += ',';
            for (int shift = 24; shift >= 0; shift -= 8) text += char(uint8_t(f.flavorType >> shift));
        }
        return text.empty() ? int16_t(0) : newbytes(text, out);
    }
    int32_t clipobjectcount() override {
        checkscrap();
        return objectcount();
    }
    int32_t clipflavorcount() override { return int32_t(flavourlist().size()); }
    uint32_t scrapreference() override { return currentscrap(); }
    void killall() override { mainglobals.hooks.clipboards.killall(); }
    int16_t readesk() override { return ::readesk(); }
    int16_t ClearCurrentScrap() override {
        return ::ClearCurrentScrap() == noErr ? 0 : kErrClipboardNotAvailable;
    }
    int16_t PutScrapFlavor(OSType flavour, const void* data, int32_t size) override {
        if (size < 0 || (size > 0 && !data)) return kErrBadParameter;
        const OSStatus err = ::PutScrapFlavor(currentscrap(), flavour, kScrapFlavorMaskNone, size, data);
        return err == noErr ? int16_t(0) : kErrClipboardNotAvailable;
    }
    int16_t GetScrapFlavor(OSType flavour, Handle* out) override {
        *out = nilhandle;
        std::string bytes;
        if (GetScrapFlavorBytes(currentscrap(), flavour, &bytes) != noErr) return kErrNoScrapFlavor;
        return newbytes(bytes, out);
    }
    void writedesk(const WindRecord* window) override { ::writedesk(window); }

  private:
    static void setname(StringPtr name, const char* text) {
        const size_t n = std::strlen(text);
        name[0] = uint8_t(n);
        std::memcpy(name + 1, text, n);
    }
};

ShellClipboard gShellClipboard;

}  // namespace

void writedesk(const WindRecord* record) {
    const WindRecord saved = mainglobals.appshell.currwind;
    mainglobals.appshell.currwind = *record;
    ::ClearCurrentScrap();
    const ScrapRef scrap = currentscrap();
    const auto& hooks = mainglobals.hooks.clipboards;
    // A window drawn through Quartz gives the whole card as a PDF first, one drawn through QuickDraw
    // a PDF of the copied spots' picture after that picture.
    const bool quartz = windowUsesQuartz(record) != 0;
    if (quartz) {
        const Rect card = cardrect(record);
        Handle pdf = nilhandle;
        if (hooks.cardpdf(&card, &pdf) == 0) putpdf(scrap, pdf);
    }
    const Handle clip = objectclipboard();
    Handle pic = nilhandle;
    if (clip && hooks.spotopic(clip, &pic) == 0 && HandleIsLive(pic)) {
        PutScrapFlavor(scrap, kScrapFlavorTypePicture, kScrapFlavorMaskNone, GetHandleSize(pic),
                       HandlePtr(pic));
        Handle pdf = nilhandle;
        if (!quartz && hooks.picturepdf(pic, &pdf) == 0) putpdf(scrap, pdf);
        // A failure to make the TIFF just leaves it out.
        std::string tiff;
        if (PictureToTIFF(pic, &tiff) == noErr)
            PutScrapFlavor(scrap, kScrapFlavorTypeTIFF, kScrapFlavorMaskNone, Size(tiff.size()), tiff.data());
        DisposeHandle(pic);
    }
    SaveScrapSeed();
    SaveDeskScrapSeed();
    mainglobals.appshell.currwind = saved;
}

int16_t readesk() {
    const int32_t picture = ScrapHasFlavor(kScrapFlavorTypePicture);
    if (picture > 0) return readpicture(picture);
    if (ScrapHasFlavor(kScrapFlavorTypeText) > 0) {
        messageboxseam().TEFromScrap();
        return 1;
    }
    return 0;
}

int16_t tifftopict(Handle tiff, Handle* out) {
    *out = nilhandle;
    if (!HandleIsLive(tiff)) return kErrBadImage;
    const uint8_t* data = HandlePtr(tiff);
    const size_t size = size_t(GetHandleSize(tiff));
    if (ImageFormatOf(data, size) != ImageFormat::tiff) return kErrNoImageImporter;
    Handle pic = nilhandle;
    if (ImageToPicture(data, size, &pic) != noErr || !HandleIsLive(pic)) return kErrBadImage;
    PictHeaderInfo info{};
    if (PictReadHeader(HandlePtr(pic), size_t(GetHandleSize(pic)), &info) != noErr ||
        info.frame.right <= info.frame.left || info.frame.bottom <= info.frame.top) {
        DisposeHandle(pic);
        return kErrBadImage;
    }
    *out = pic;
    return 0;
}

int32_t ScrapHasFlavor(OSType flavour) {
    Size size = 0;
    if (GetScrapFlavorSize(currentscrap(), flavour, &size) != noErr) return 0;
    return size;
}

ClipboardSeam& shellclipboard() {
    return gShellClipboard;
}
