// Link objects: the link record's conversion into an `Iota`, and the sizing, drawing, tracking,
// clicking and releasing of text, image and alias links.
#include "runtime/fieldext/linkRT.h"

#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/time/Timing.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/fieldext/iotaRT.h"
#include "runtime/fieldext/objectsRT.h"
#include "runtime/fieldext/underlineRT.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/rendering/colorRT.h"
#include "runtime/rendering/dimRT.h"
#include "runtime/seams/MediaSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr OSType kPictureImage = FourCC("PICT");

// A four-character code as four bytes in reading order, and back.
void codebytes(OSType code, uint8_t out[4]) {
    out[0] = uint8_t(code >> 24);
    out[1] = uint8_t(code >> 16);
    out[2] = uint8_t(code >> 8);
    out[3] = uint8_t(code);
}
OSType codeof(const uint8_t* b) {
    return OSType(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]));
}
// The code a 4-byte alternate-data block holds, 0 when there is none.
OSType altcode(const IotaHeader& rec, int32_t kind) {
    const Handle h = getaltdata(Handle{rec.altdata}, kind);
    if (!HandleIsLive(h) || GetHandleSize(h) < 4) return 0;
    return codeof(HandlePtr(h));
}

// A handle of the bytes (nil when memory is short) into *out.
void newbytes(const void* bytes, int32_t n, Handle* out) {
    *out = DebugNewHandle(Size(n));
    if (HandleIsLive(*out) && n > 0) std::memcpy(HandlePtr(*out), bytes, size_t(n));
}

Handle field(const uint8_t* linkrecord, size_t at) {
    return Handle{uint32_t(peek32(linkrecord, at))};
}

// The text state and colours of the port, kept and put back around link drawing.
struct TextState {
    int16_t font = 0, size = 0;
    uint8_t face = 0;
    RGBColor fore{}, back{};
    TextState() {
        GrafPtr port;
        GetPort(&port);
        GetPortTextStyle(port, &font, &size, &face);
        GetForeColor(&fore);
        GetBackColor(&back);
    }
    ~TextState() {
        TextFont(font);
        TextSize(size);
        TextFace(face);
        RGBForeColor(&fore);
        RGBBackColor(&back);
    }
    TextState(const TextState&) = delete;
    TextState& operator=(const TextState&) = delete;
};

// The run at the object's offset, and whether it carries the object.
bool runof(WEObjectReference object, WEExtRunInfo* info) {
    *info = WEExtRunInfo{};
    const int32_t offset = WEGetObjectOffset(object);
    const WEReference we = WEGetObjectOwner(object);
    if (offset < 0 || !_WERecOf(we)) return false;
    _WEGetExtRunInfo(offset, info, we);
    return info->style.ts.embeddedObject == object;
}

// The run's font, size and face with underline.
void runfont(const WEExtRunInfo& info) {
    TextFont(info.style.ts.fontFamily);
    TextSize(info.style.ts.pointSize);
    TextFace(uint8_t(info.style.ts.faceBits | underline));
}

std::string textof(Handle h) {
    if (!HandleIsLive(h)) return "";
    return std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
}

// The link's text in the colour at the frame's left, on the run's baseline.
void drawtextat(Handle content, const Rect& frame, const WEExtRunInfo& info, const RGBColor& colour) {
    RGBForeColor(&colour);
    runfont(info);
    MoveTo(frame.left, int16_t(frame.top + info.style.runAscent));
    DrawLinkText(HandlePtr(content), int32_t(GetHandleSize(content)), 0, 0, &info);
}

Rect shortrect(const LongRect& r) {
    return Rect{int16_t(r.top), int16_t(r.left), int16_t(r.bottom), int16_t(r.right)};
}

// The flushing of a tracking pass: the owner's port and the timed flush when one waits.
void trackflush(WEReference we, uint32_t now) {
    GrafPtr port = 0;
    if (const WERec* r = _WERecOf(we)) port = r->hostPort;
    if (port) EconomyFlush(port, nilhandle);
    if (mainglobals.appshell.flushpending) checkflush(now);
}

// The sound poll's turn in a tracking pass, once more than its few ticks have passed since the last, and
// the movies' poll.
void soundturn(uint32_t now, uint32_t* lastturn) {
    if (now - *lastturn <= kSoundPollTicks) return;
    *lastturn = now;
    if (MediaSeam& media = mediaseam(); media.soundisplaying()) media.checksound(now);
    // The movies go on as well: they are offered a null event, as the main loop offers its passes'.
    const EventRecord idle{};
    mediaseam().checkmovies(&idle);
}

// Follows the mouse over the frame until the button is released; `changed` runs first and then each
// time the mouse enters or leaves. Whether it was inside at the last reading.
template <typename Changed> bool track(WEObjectReference object, const Rect& frame, Changed changed) {
    // The mouse is read in the coordinates of the port the link is drawn in, as the frame is.
    WindowSeam& ws = windowseam();
    const GrafPtr keptport = ws.GetPort();
    GrafPtr port;
    GetPort(&port);
    ws.SetPort(port);
    Point where{};
    bool down = _WETrackMouse(&where);
    bool inside = PtInRect(where, &frame);
    changed(inside);
    uint32_t lastturn = 0;
    while (down) {
        down = _WETrackMouse(&where);
        const bool in = PtInRect(where, &frame);
        if (in != inside) {
            inside = in;
            changed(inside);
        }
        const uint32_t now = TickCount();
        trackflush(WEGetObjectOwner(object), now);
        soundturn(now, &lastturn);
    }
    ws.SetPort(keptport);
    return inside;
}

// The values of an alias link's click message after the index: the id and the kind.
struct ClickValues {
    Handle values[2] = {};
    int16_t count = 2;
    explicit ClickValues(const IotaHeader& rec) {
        const std::string id = std::to_string(rec.objectid);
        newbytes(id.data(), int32_t(id.size()), &values[0]);
        uint8_t kind[4];
        codebytes(rec.subtype, kind);
        newbytes(kind, 4, &values[1]);
    }
    ~ClickValues() {
        for (int16_t i = 0; i < count; i++)
            if (HandleIsLive(values[i])) DebugDisposeHandle(values[i]);
    }
    ClickValues(const ClickValues&) = delete;
    ClickValues& operator=(const ClickValues&) = delete;
};

}  // namespace

int16_t InstallHyperlinkObjects(WEReference we) {
    return installobjecthandlers(we, {kLinkText, kLinkImage, kLinkAlias}, HandleNewIota, HandleDisposeIota,
                                 HandleDrawIota, HandleClickIota);
}

OSType GetLinkType(const IotaHeader& rec) {
    return altcode(rec, altlinkkind);
}

OSType GetLinkTypeOfData(Handle iotadata) {
    if (!HandleIsLive(iotadata) || GetHandleSize(iotadata) != Size(sizeof(IotaHeader))) return 0;
    IotaHeader rec;
    std::memcpy(&rec, HandlePtr(iotadata), sizeof rec);
    return GetLinkType(rec);
}

OSType GetLinkImageType(const IotaHeader& rec) {
    const OSType type = altcode(rec, altlinkimage);
    return type ? type : kPictureImage;
}

bool islinktype(OSType type) {
    return type == kLinkText || type == kLinkImage || type == kLinkAlias;
}

OSErr linkintoiota(OSType type, Handle linkrecord, IotaHeader* rec) {
    if (!HandleIsLive(linkrecord) || GetHandleSize(linkrecord) != kLinkRecordSize) return kErrWENoSuchHandler;
    const uint8_t* p = HandlePtr(linkrecord);
    if (codeof(p) != type) return kErrWENoSuchHandler;
    Handle kind = DebugNewHandle(4);
    if (!HandleIsLive(kind)) return memFullErr;
    codebytes(type, HandlePtr(kind));
    // The alternate data: the address (not for alias links), the type, the image type (image links).
    p = HandlePtr(linkrecord);
    const Handle address = field(p, kLinkAddress), image = field(p, kLinkImageType);
    const bool keepaddress = type != kLinkAlias && HandleIsLive(address);
    const bool keepimage = type == kLinkImage && HandleIsLive(image);
    AltEntry entries[3];
    int32_t n = 0;
    if (keepaddress) entries[n++] = AltEntry{altlinktarget, address};
    entries[n++] = AltEntry{altlinkkind, kind};
    if (keepimage) entries[n++] = AltEntry{altlinkimage, image};
    Handle alt = DebugNewHandle(Size(n) * Size(sizeof(AltEntry)));
    if (!HandleIsLive(alt)) {
        DebugDisposeHandle(kind);
        return memFullErr;
    }
    std::memcpy(HandlePtr(alt), entries, size_t(n) * sizeof(AltEntry));
    // What the link record holds and the new record does not keep goes with the link record.
    if (!keepaddress && HandleIsLive(address)) DebugDisposeHandle(address);
    if (!keepimage && HandleIsLive(image)) DebugDisposeHandle(image);
    // The new record's empty name gives way to the link's own.
    p = HandlePtr(linkrecord);
    if (const Handle name = field(p, kLinkName); HandleIsLive(name)) {
        if (HandleIsLive(Handle{rec->name})) DebugDisposeHandle(Handle{rec->name});
        rec->name = name.id;
    }
    rec->data = field(p, kLinkContent).id;
    rec->altdata = alt.id;
    rec->subtype = kIotaKindLink;
    DebugDisposeHandle(linkrecord);
    return noErr;
}

void sizelink(const IotaHeader& rec, WEObjectReference object, Point* size) {
    const OSType type = GetLinkType(rec);
    const Handle content{rec.data};
    if (type == kLinkAlias) {
        *size = Point{1, 1};
        return;
    }
    if (!HandleIsLive(content)) return;
    if (type == kLinkText) {
        const WEReference we = WEGetObjectOwner(object);
        const int32_t offset = WEGetObjectOffset(object);
        if (offset < 0 || !_WERecOf(we)) return;
        WEExtRunInfo info{};
        _WEGetExtRunInfo(offset, &info, we);
        TextState kept;
        runfont(info);
        const Size n = GetHandleSize(content);
        size->h = TextWidth(HandlePtr(content), 0, int16_t(n > 32767 ? 32767 : n));
        size->v = info.style.runHeight;
        if (WEObjectDesc* d = _WEObjectOf(object))
            d->objectBaseline = int16_t(info.style.runAscent - info.style.runHeight);
        return;
    }
    if (type == kLinkImage) {
        Rect bounds{};
        const OSType image = GetLinkImageType(rec);
        if (image == kPictureImage)
            QDGetPictureBounds(content, &bounds);
        else if (getimagebounds(content, image, &bounds) != noErr)
            return;
        size->v = int16_t(bounds.bottom - bounds.top);
        size->h = int16_t(bounds.right - bounds.left);
    }
}

OSErr drawlink(const Rect* dest, WEObjectReference object, const IotaHeader& rec) {
    const OSType type = GetLinkType(rec);
    const Handle content{rec.data};
    if (type == kLinkImage) {
        const OSType image = altcode(rec, altlinkimage);
        if (image == 0 || image == kPictureImage) {
            if (HandleIsLive(content)) DrawPicture(content, dest);
        } else {
            RgnHandle clip = NewRgn();
            if (clip) GetClip(clip);
            drawimagedata(content, image, dest, clip);
            if (clip) DisposeRgn(clip);
        }
        if (textShouldBeGrayed()) GrayOutBox(dest);
        return noErr;
    }
    if (type == kLinkText) {
        if (!HandleIsLive(content)) return kErrWENoSuchHandler;
        WEExtRunInfo info{};
        if (!runof(object, &info)) return kErrWENoSuchRun;
        TextState kept;
        RGBColor colour = kLinkNormalColor;
        if (textShouldBeGrayed()) grayTextRGB(&colour);
        if (mainglobals.fieldext.editorobjects) {
            // The editor draws link text with its text's own drawing routine, in the link colour.
            const WEReference we = WEGetObjectOwner(object);
            const WERec* r = _WERecOf(we);
            if (!r) return kErrWENoSuchRun;
            RGBForeColor(&colour);
            runfont(info);
            MoveTo(dest->left, int16_t(dest->top + info.style.runAscent));
            InvokeWEDrawTextUPP(HandlePtr(content), int32_t(GetHandleSize(content)), 0, 0, we,
                                r->drawTextHook ? r->drawTextHook : _WEStdDrawText);
            return noErr;
        }
        drawtextat(content, *dest, info, colour);
        return noErr;
    }
    if (type == kLinkAlias) {
        TextState kept;
        RGBBackColor(&kLinkTrackBackColor);
        EraseRect(dest);
    }
    return noErr;
}

void DrawLinkText(const uint8_t* text, int32_t length, Fixed slop, int16_t position,
                  const WEExtRunInfo* info) {
    if (!text || length <= 0) return;
    length = std::min<int32_t>(length, 32767);
    bool grouped = false;
    const uint8_t face = _WEUngroupPortFace(&grouped);
    Point start;
    GetPen(&start);
    // The run's extra underline style, by its stored code.
    OSType tag = 0;
    if (info)
        for (int32_t i = 0; _weUnderlineTags[i]; i++)
            if (i == info->style.ts.underlineStyle) tag = _weUnderlineTags[i];
    // Justified: the slop shared out among the spaces, the pen moved on by each space's share.
    const int32_t spaces = slop ? int32_t(std::count(text, text + length, uint8_t(' '))) : 0;
    int32_t from = 0, seen = 0;
    Fixed carried = 0;
    for (int32_t i = 0; spaces && i < length; i++) {
        if (text[i] != ' ') continue;
        DrawText(text, int16_t(from), int16_t(i + 1 - from));
        from = i + 1;
        seen++;
        carried += Fixed(int64_t(slop) * seen / spaces) - Fixed(int64_t(slop) * (seen - 1) / spaces);
        const int16_t whole = int16_t(carried >> 16);
        carried -= Fixed(whole) * 0x10000;
        Move(whole, 0);
    }
    DrawText(text, int16_t(from), int16_t(length - from));
    Point end;
    GetPen(&end);
    if (tag != 0 && tag != FourCC("deft")) DrawExtraUnderline(tag, start, end, text, length, position);
    MoveTo(end.h, end.v);
    if (!grouped) return;
    const int16_t width = TextWidth(text, 0, int16_t(length));
    TextFace(face);
    // The group line, as long as the text.
    if (!mainglobals.rendering.showgroups || text[0] == kCarriageReturn) return;
    drawgroupline(start, width);
}

bool TrackTextLink(const IotaHeader& rec, WEObjectReference object) {
    WEExtRunInfo info{};
    if (!runof(object, &info)) return false;
    LongRect lframe{};
    if (WEGetObjectFrame(object, &lframe) != noErr) return false;
    const Rect frame = shortrect(lframe);
    const Handle content{rec.data};
    TextState kept;
    RGBColor pressed = kLinkPressedColor;
    if (textShouldBeGrayed()) grayTextRGB(&pressed);
    auto paint = [&](const RGBColor& colour) {
        RGBBackColor(&kLinkTrackBackColor);
        EraseRect(&frame);
        if (HandleIsLive(content)) drawtextat(content, frame, info, colour);
    };
    const bool inside = track(object, frame, [&](bool in) { paint(in ? pressed : kLinkNormalColor); });
    paint(kLinkNormalColor);
    trackflush(WEGetObjectOwner(object), TickCount());
    return inside;
}

bool TrackImageLink(const IotaHeader&, WEObjectReference object) {
    LongRect lframe{};
    if (WEGetObjectFrame(object, &lframe) != noErr) return false;
    return track(object, shortrect(lframe), [](bool) {});
}

bool TrackLink(const IotaHeader& rec, WEObjectReference object) {
    const OSType type = GetLinkType(rec);
    if (type != kLinkImage && type != kLinkText) return false;
    ObjectClip clip;
    const Rect view = ownerview(object);
    if (!clip.begin(&view)) return false;
    const bool over = type == kLinkImage ? TrackImageLink(rec, object) : TrackTextLink(rec, object);
    clip.end();
    return over;
}

int32_t LinkClickTexts(const IotaHeader& rec, Handle texts[4]) {
    const Handle address = getaltdata(Handle{rec.altdata}, altlinktarget);
    if (!HandleIsLive(address)) return 0;
    // The id and the kind, the address and, for a text link, its text: every one a value of the message,
    // none of them ever read as script.
    const std::string id = std::to_string(rec.objectid);
    newbytes(id.data(), int32_t(id.size()), &texts[0]);
    uint8_t kind[4];
    codebytes(rec.subtype, kind);
    newbytes(kind, 4, &texts[1]);
    const std::string target = textof(address);
    newbytes(target.data(), int32_t(target.size()), &texts[2]);
    if (GetLinkType(rec) != kLinkText) return 3;
    const std::string shown = textof(Handle{rec.data});
    newbytes(shown.data(), int32_t(shown.size()), &texts[3]);
    return 4;
}

bool clicklink(Point, uint16_t modifiers, uint32_t, WEObjectReference object, const IotaHeader& rec) {
    const OSType type = GetLinkType(rec);
    const bool dbl = (modifiers & 1) != 0;
    if (type == kLinkAlias && dbl) {
        ClickValues v(rec);
        sendobjectclick("doubleClickFieldObject", object, v.values, v.count);
        return true;
    }
    if (!TrackLink(rec, object)) return false;
    Handle texts[4] = {};
    const int16_t n = int16_t(LinkClickTexts(rec, texts));
    if (n) sendobjectclick(dbl ? "doubleClickFieldObject" : "clickFieldObject", object, texts, n);
    for (int16_t i = 0; i < n; i++)
        if (HandleIsLive(texts[i])) DebugDisposeHandle(texts[i]);
    return n != 0;
}

void releaselinkcontent(const IotaHeader& rec) {
    const Handle content{rec.data};
    if (!HandleIsLive(content)) return;
    if (GetLinkType(rec) == kLinkImage && GetLinkImageType(rec) == kPictureImage)
        KillPicture(content);
    else
        DebugDisposeHandle(content);
}
