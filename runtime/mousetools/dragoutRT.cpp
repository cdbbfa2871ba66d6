// Drags of field text and of spots out of card windows, their send procedures, and the drop caret.
#include "runtime/mousetools/dragoutRT.h"
#include "runtime/mousetools/mousetoolsown.h"

#include "platform/toolbox/Feedback.h"
#include "platform/quickdraw/Icons.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/mousetools/dragseamRT.h"
#include "runtime/mousetools/dragstateRT.h"
#include "runtime/mousetools/scrollbarRT.h"
#include "runtime/appshell/mainRT_field.h"
#include "runtime/commands/clipRT.h"
#include "runtime/functions/funRT.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/reftextRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/rendering/controlspotRT.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/iconRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/setters/setpictRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/textengine/weRT.h"
#include "runtime/textengine/weRT_dragimage.h"
#include "runtime/types/atomids.h"
#include "runtime/types/pictinfo.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr OSType kFlavourText = FourCC("TEXT"), kFlavourStyle = FourCC("styl"),
                 kFlavourPicture = FourCC("PICT"), kFlavourSoup = FourCC("SOUP");
// WEGetPoint's direction argument: the paragraph's own.
constexpr int16_t kParagraphDirection = 50;
// _WEAllocate's kind for a handle the engine may grow.
constexpr int16_t kAllocateGrowable = 2;
constexpr uint8_t kReturn = 13;
// The packed text of fields and text graphics: a 16-bit style count, 20-byte style elements, the text,
// then a 14-byte trailer.
constexpr Size kPackedStyleElement = 20, kPackedTrailer = 14, kPackedCount = 2;
// A style scrap of one run: its count and one 20-byte element.
constexpr Size kStyleScrapOneRun = kPackedCount + kPackedStyleElement;
static_assert(sizeof(TextTrailer) == size_t(kPackedTrailer) && sizeof(RGBColor) == 6);

DragStateRecord& ds() {
    return mousetoolsown().drag;
}

void* weref(uint32_t we) {
    return reinterpret_cast<void*>(uintptr_t(we));
}
uint32_t wefrom(void* refCon) {
    return uint32_t(reinterpret_cast<uintptr_t>(refCon));
}

// The flags of the flavours a drag out offers: sender-only while allowDragExport is false.
FlavorFlags exportflags() {
    return mainglobals.appshell.allowDragExport ? 0 : flavorSenderOnly;
}

void setdragobject(const ObjectDescriptor* desc) {
    Handle text = mainglobals.appshell.dragobject;
    if (!text) return;
    SetHandleSize(text, 0);
    buildspotid(desc, atom_long, text);
}
void emptydragobject() {
    if (mainglobals.appshell.dragobject) SetHandleSize(mainglobals.appshell.dragobject, 0);
}

// The bytes of a region's bounds as the item's bounds.
void setitembounds(DragRef drag, RgnHandle region) {
    Rect b;
    GetRegionBounds(region, &b);
    SetDragItemBounds(drag, 1, &b);
}

// The region made a 1-pixel ring of itself.
void ringof(RgnHandle region) {
    RgnHandle inner = NewRgn();
    CopyRgn(region, inner);
    InsetRgn(inner, 1, 1);
    DiffRgn(region, inner, region);
    DisposeRgn(inner);
}

}  // namespace

bool dragtext(Point where, bool* ran) {
    *ran = false;
    const AppShellState& a = mainglobals.appshell;
    EventRecord event{};
    event.what = a.theevent.what;
    event.where = where;
    event.modifiers = uint16_t(a.theevent.modifiers);
    event.when = a.theevent.when;
    clearDragVars();
    const WEReference we = a.openfieldtext;
    if (!we || a.openfield < 0) return false;
    WERec* r = _WERecOf(we);
    if (!r) return false;
    RgnHandle hilite = WEGetHiliteRgn(r->selFrom, r->selTo, we);
    if (!hilite) return false;
    bool result = false, started = false;
    if (PtInRgn(event.where, hilite)) {
        const Point local = event.where;
        event.where = cardtoglobal(local);
        DragStateRecord& d = ds();
        d.dragread = ObjectDescriptor{};
        d.dragread.kind = kObjectSpot;
        d.dragread.spotlist = a.openfieldlist;
        d.dragread.spotindex = a.openfield;
        d.dragread.wind = a.currwind;
        d.dragread.spotowner =
            a.openfieldlist == a.currwind.cardspots ? a.currwind.cardid : a.currwind.backid;
        OffsetRgn(hilite, int16_t(event.where.h - local.h), int16_t(event.where.v - local.v));
        if (WaitMouseMoved(event.where)) {
            started = true;
            raisedragbusy();
            DragRef drag = 0;
            NewDrag(&drag);
            OSType flavours[kWEStandardFlavourCount + 1] = {};
            int32_t count = 0;
            bool ok = true;
            WEObjectReference object = 0;
            if (WEGetSelectedObject(&object, we) == noErr) {
                Handle data = NewHandle(0);
                bool dispose = true;
                OSType type = 0;
                ok = data && _WEStreamObject(kObjectDestDrag, &type, &data, &dispose, object) == noErr;
                if (dispose) _WEForgetHandle(&data);
                flavours[count++] = type;
            } else {
                r = _WERecOf(we);
                const bool mono = (r->featureWord & (1u << featureMonoStyled)) != 0;
                const OSType* list = mono ? _weMonoStyledFlavors : _weStandardFlavors;
                for (int32_t i = 0; list[i] && count < kWEStandardFlavourCount; i++)
                    flavours[count++] = list[i];
            }
            for (int32_t i = 0; ok && i < count; i++)
                ok = AddDragItemFlavor(drag, 1, flavours[i], nullptr, 0, exportflags()) == noErr;
            // The engine's own sender flavour, so that a drop on the same field is known as a move.
            if (ok)
                ok = AddDragItemFlavor(drag, 1, kWESenderFlavour, &we, Size(sizeof we), flavorSenderOnly) ==
                     noErr;
            if (ok) {
                SetDragSendProc(drag, MySendTextDataProc, weref(we));
                d.sourcerec = we;
                setitembounds(drag, hilite);
                // The selected text rides under the mouse, translucent, over the same hilite region
                // the drag started from (placed where the press was).
                GWorldPtr image = 0;
                RgnHandle imagergn = nilhandle;
                ok = _WEMakeDragImage(&image, &imagergn, we) == noErr;
                if (ok && image) SetDragImage(drag, image, hilite, Point{0, 0}, kDragStandardTranslucency);
                if (image) DisposeGWorld(image);
                if (imagergn) DisposeRgn(imagergn);
            }
            if (ok) {
                setdragobject(&d.dragread);
                const OSErr err = TrackDrag(drag, &event, hilite);
                emptydragobject();
                result = err == noErr;
                DragAttributes attributes = 0;
                GetDragAttributes(drag, &attributes);
                if (result && !(attributes & kDragInsideSenderApplication)) {
                    int16_t now = 0, down = 0, up = 0;
                    GetDragModifiers(drag, &now, &down, &up);
                    if (!((down | up) & kDragOptionKey) && DropLocationIsTrash(drag)) {
                        WEDelete(we);
                        mainglobals.appshell.openfieldchanged = 1;
                        SetWERecDirtyFlag(we, 1);
                    }
                }
            }
            DisposeDrag(drag);
        }
    }
    DisposeRgn(hilite);
    clearDragVars();
    if (started) lowerdragbusy();
    *ran = started;
    return result;
}

OSErr MySendTextDataProc(FlavorType type, void* refCon, DragItemRef item, DragRef drag) {
    const WEReference we = wefrom(refCon);
    if (!_WERecOf(we)) return noErr;
    Handle h = nilhandle;
    if (_WEAllocate(0, kAllocateGrowable, &h) != noErr) return noErr;
    bool dispose = true;
    WEObjectReference object = 0;
    if (WEGetSelectedObject(&object, we) != noErr) {
        if (WEStreamRange(-1, -1, type, type == kFlavourSoup ? uint32_t(kObjectDestDrag) : 0, h, we) == noErr)
            SetDragItemFlavorData(drag, item, type, HandlePtr(h), GetHandleSize(h), 0);
    } else {
        OSType got = 0;
        if (_WEStreamObject(kObjectDestDrag, &got, &h, &dispose, object) == noErr && got == type)
            SetDragItemFlavorData(drag, item, type, HandlePtr(h), GetHandleSize(h), 0);
    }
    if (dispose) _WEForgetHandle(&h);
    return noErr;
}

void weDrawCaret(int32_t offset, uint32_t we) {
    WERec* r = _WERecOf(we);
    if (!r || offset < 0) return;
    GrafPtr saved = 0;
    GetPort(&saved);
    SetPort(r->hostPort);
    PenNormal();
    LongPt lp{};
    int16_t lh = 0;
    WEGetPoint(offset, kParagraphDirection, &lp, &lh, we);
    int32_t v = lp.v + lh;
    const int32_t length = WEGetTextLength(we);
    if (offset != 0 && offset == length && uint8_t(WEGetChar(offset - 1, we)) == kReturn) v += lh;
    PenMode(patXor);
    RgnHandle clip = NewRgn();
    GetClip(clip);
    LongRect view;
    WEGetViewRect(&view, we);
    Rect vr;
    WELongRectToRect(&view, &vr);
    ClipRect(&vr);
    MoveTo(int16_t(lp.h - 1), int16_t(v - 1));
    Line(0, int16_t(1 - lh));
    SetClip(clip);
    DisposeRgn(clip);
    PenNormal();
    // The caret is drawn between the card's own drawings: its line is put on the screen now.
    const Rect line{int16_t(v - lh), int16_t(lp.h - 1), int16_t(v), int16_t(lp.h)};
    RgnHandle shown = NewRgn();
    RectRgn(shown, &line);
    QDFlushPortBuffer(r->hostPort, shown);
    DisposeRgn(shown);
    SetPort(saved);
}

namespace {

// The zone at the top and the bottom of a scrolling field in which a drag scrolls its text, and the
// most one tracking step scrolls it.
constexpr int16_t kEdgeZone = 16;

// The shared bar drawn once over the field's own bar at the field's new scroll, then parked off screen
// and hidden again: the field keeps no bar of its own while it is closed.
void showsharedbar(ControlRef bar, const WindRecord& w, const SpotRecord& s, int32_t value, int32_t maximum) {
    Rect r;
    controlrect(spotbytes(&s), &r);
    const Point scroll{int16_t(GetControl32BitValue(w.vercontrol)),
                       int16_t(GetControl32BitValue(w.horcontrol))};
    OffsetRect(&r, int16_t(-scroll.h), int16_t(-scroll.v));
    SetControlBounds(bar, &r);
    SetControl32BitMinimum(bar, 0);
    SetControl32BitMaximum(bar, maximum);
    SetControl32BitValue(bar, value);
    ShowControl(bar);
    Draw1Control(bar);
    SetControlBounds(bar, &kParkedBar);
    HideControl(bar);
}

// A drag resting near the top or bottom edge of a scrolling field scrolls its text: by the zone's
// height less the point's distance from the edge, within the field's scroll range; the field is drawn
// again where it moved. Up only when it is scrolled, down only while its text reaches below the view.
void edgescroll(Point pt, Handle list, int16_t index, uint32_t we) {
    SpotRecord s;
    if (!list || index < 0 || !getspotat(list, index, &s) || spottype(&s) != spotscrollingfield) return;
    // Only the field under the point: the caret of a field the drag left is taken away, never scrolled.
    const Rect b = spotbounds(&s);
    if (!PtInRect(pt, &b)) return;
    // The window's shared bar shows the new scroll; a window that cannot have one is not scrolled.
    const WindRecord& w = ds().targetdesk;
    if (!w.window || !IsValidWindowRef(w.window)) return;
    const ControlRef bar = sharedbar_v(w.window, &b);
    if (!bar) return;
    // The range is the text's height less the view's; the text's top lies the stored scroll above
    // the top it is moved from.
    const int32_t scroll = getfieldscroll(spotbytes(&s));
    LongRect dest, view;
    WEGetDestRect(&dest, we);
    WEGetViewRect(&view, we);
    const int32_t height = dest.bottom - dest.top, visible = view.bottom - view.top;
    int32_t next = scroll;
    if (pt.v < b.top + kEdgeZone && scroll != 0) {
        const int32_t distance = std::max<int32_t>(pt.v - b.top, 0);
        next = std::max<int32_t>(scroll - (kEdgeZone - distance), 0);
    } else if (pt.v >= b.bottom - kEdgeZone && height > visible + scroll) {
        const int32_t distance = b.bottom - pt.v;
        const int32_t step = distance <= 0 ? kEdgeZone : std::max<int32_t>(kEdgeZone - distance, 0);
        next = std::min<int32_t>(scroll + step, height - visible);
    }
    if (next == scroll) return;
    // The text is drawn through the drag window's port; the instance's own port and the current one
    // are put back after.
    GrafPtr saved = 0;
    GetPort(&saved);
    const CGrafPtr port = GetWindowPort(w.window);
    SetPort(port);
    TextEngineSeam& te = textengine();
    const GrafPtr oldport = te.WEGetPort(we);
    te.WESetPort(port, we);
    scrollfieldtext(list, index, we, dest.top + scroll, next);
    showsharedbar(bar, w, s, next, std::max<int32_t>(height - visible, 0));
    te.WESetPort(oldport, we);
    SetPort(saved);
}

}  // namespace

void DoInsertCaret(Point pt, Handle list, int16_t index, uint32_t we) {
    DragStateRecord& d = ds();
    const uint32_t now = TickCount();
    if (!_WERecOf(we)) return;
    edgescroll(pt, list, index, we);
    LongRect dest, view;
    WEGetDestRect(&dest, we);
    WEGetViewRect(&view, we);
    const auto inside = [&](const LongRect& r) {
        return pt.h >= r.left && pt.h < r.right && pt.v >= r.top && pt.v < r.bottom;
    };
    int32_t offset = -1;
    if (inside(dest) && inside(view)) {
        LongPt lp;
        WEPointToLongPoint(pt, &lp);
        int8_t edge = 0;
        offset = WEGetOffset(&lp, &edge, we);
        const int32_t length = WEGetTextLength(we);
        if (offset > 0 && offset < length) {
            const int32_t line = WEOffsetToLine(offset, we);
            int32_t start = 0, end = 0;
            WEGetLineRange(line, &start, &end, we);
            if (start == offset && uint8_t(WEGetChar(offset - 1, we)) != kReturn) {
                LongPt before{};
                int16_t lh = 0;
                WEGetPoint(offset - 1, kParagraphDirection, &before, &lh, we);
                if (pt.h > before.h) offset--;
            }
        }
    } else if (pt.v >= dest.bottom && pt.v < view.bottom && pt.h >= view.left && pt.h < view.right) {
        offset = WEGetTextLength(we);
    }
    d.insertposition = offset;
    if (offset != d.lastoffset) {
        d.carettime = now;
        d.caretshow = 1;
        d.lastoffset = offset;
    }
    if (now - d.carettime > kWECaretTicks) {
        d.caretshow = d.caretshow ? 0 : 1;
        d.carettime = now;
    }
    const int32_t show = d.caretshow == 1 ? offset : -1;
    if (show != d.caretoffset) {
        if (d.caretoffset != -1) weDrawCaret(d.caretoffset, we);
        if (show != -1) weDrawCaret(show, we);
        d.caretoffset = show;
    }
}

// ---- spots ----

namespace {

bool offerspicture(const SpotRecord& s) {
    const int16_t style = spottype(&s);
    if (spotkind(&s) == spotgraphic)
        return (style == spotrectangle || style == spotroundrect || style == spotoval ||
                style == spotpolygon || style == spottextgraphic || style == spotarc) &&
               spotaltdata(&s);
    if (spotkind(&s) == spotbutton) return style <= spotpolygon2 && spoticonid(&s) != 0;
    return false;
}
bool offerstext(const SpotRecord& s) {
    return spotkind(&s) == spotfieldkind || spottype(&s) == spottextgraphic;
}
bool suppliestext(const SpotRecord& s) {
    const int16_t style = spottype(&s);
    return style == spotfield || style == spotscrollingfield || style == spottextgraphic;
}

// A new region of the spot's outline by its shape (an oval's oval, a polygon's polygon), its bounds for
// a style that has none.
RgnHandle spotoutline(const SpotRecord& s) {
    RgnHandle rgn = getrgnfromspot(spotbytes(&s));
    if (!rgn) rgn = NewRgn();
    if (EmptyRgn(rgn)) {
        const Rect b = spotbounds(&s);
        RectRgn(rgn, &b);
    }
    return rgn;
}

// Adds the spot drag flavour (sender-only) with the descriptor.
bool addspotflavour(DragRef drag, const ObjectDescriptor* desc) {
    Handle h = nilhandle;
    if (packziri(desc, &h) != 0) return false;
    const bool ok = AddDragItemFlavor(drag, 1, kSpotDragFlavor, HandlePtr(h), GetHandleSize(h),
                                      flavorSenderOnly) == noErr;
    DisposeHandle(h);
    return ok;
}

// A style scrap of one run made from a packed text's trailer: count 1, the run from 0 with the line
// height (the trailer's text height, else the font's), the ascent, font, face, size and colour. The
// metrics are the current port's for that font, its own text style put back after.
void onerunscrap(const uint8_t* trailer, uint8_t* scrap) {
    TextTrailer t;
    std::memcpy(&t, trailer, sizeof t);
    GrafPtr port = 0;
    GetPort(&port);
    int16_t font = 0, size = 0;
    uint8_t face = 0;
    GetPortTextStyle(port, &font, &size, &face);
    TextFont(t.font);
    TextSize(t.size);
    TextFace(uint8_t(t.face));
    FontInfo fi{};
    GetFontInfo(&fi);
    TextFont(font);
    TextSize(size);
    TextFace(face);
    const int16_t count = 1, height = t.word2 > 0 ? t.word2 : int16_t(fi.ascent + fi.descent + fi.leading);
    const int32_t start = 0;
    const uint8_t runface = uint8_t(t.face), filler = 0;
    RGBColor colour{};
    unpackreserve(&t.color, &colour);
    uint8_t* p = scrap;
    const auto put = [&p](const void* v, size_t n) {
        std::memcpy(p, v, n);
        p += n;
    };
    put(&count, 2);
    put(&start, 4);
    put(&height, 2);
    put(&fi.ascent, 2);
    put(&t.font, 2);
    put(&runface, 1);
    put(&filler, 1);
    put(&t.size, 2);
    put(&colour, sizeof colour);
}

// ---- the picture of a graphic that keeps it in a file ----

// The storage mode of a picture kept in a file (its path the picture block), and the longest such file
// read for a drag.
constexpr int32_t kStorageFile = 1;
constexpr int64_t kLongestPictureFile = int64_t(256) << 20;

// The picture of the file the path names, read as the pictures subsystem reads a dropped file (a
// picture file, a bare picture or an image), supplied as the flavour; nothing when the file cannot be
// found or read or is no picture.
void supplyfilepicture(DragRef drag, DragItemRef item, Handle pathtext) {
    std::string path;
    if (!pathtext || !picturefilepath(pathtext, &path)) return;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return;
    const int64_t length = int64_t(in.tellg());
    if (length <= 0 || length > kLongestPictureFile || nomemoryfor(length)) return;
    Handle data = NewHandle(Size(length));
    if (!data) return;
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(HandlePtr(data)), length)) {
        DisposeHandle(data);
        return;
    }
    Handle picture = nilhandle;
    if (mainglobals.hooks.drops.readpicture(data, 0, &picture) != 0) {
        DisposeHandle(data);
        return;
    }
    SetDragItemFlavorData(drag, item, kFlavourPicture, HandlePtr(picture), GetHandleSize(picture), 0);
    DisposeHandle(picture);
}

// ---- the picture of a button's icon ----

// Icons are 32 pixels square; a black-and-white icon wants this much memory free to be drawn.
constexpr int16_t kIconSide = 32;
constexpr int64_t kIconRoom = 1024;
constexpr OSType kResourcePicture = FourCC("PICT");

int16_t icontransformof(const SpotRecord& s) {
    return spothasflag(&s, spotflagdisabled) ? kTransformDisabled : kTransformNone;
}

// A picture of the image plotted into the rectangle (its top left at 0,0) of an offscreen world erased
// to white; none when the image is empty or the world cannot be made.
PicHandle iconpicture(const IconImage& image, const Rect& r, int16_t transform) {
    GWorldPtr world = 0;
    if (image.width <= 0 || image.height <= 0 || NewGWorld(&world, 32, &r, nilhandle, 0, 0) != noErr ||
        !world)
        return nilhandle;
    CGrafPtr savedport = 0;
    GDHandle saveddevice = 0;
    GetGWorld(&savedport, &saveddevice);
    SetGWorld(world, 0);
    ClipRect(&r);
    EraseRect(&r);
    PlotIconImage(&image, &r, transform);
    SetGWorld(savedport, saveddevice);
    const PicHandle picture = PictFromWorld(world);
    DisposeGWorld(world);
    return picture;
}

// The colour icon's picture, 32 by 32, through the button's transform; the icon is disposed.
PicHandle GetPictFromCicn(const SpotRecord& s, CIconHandle icon) {
    const IconImage image = ciconimage(icon);
    DisposeHandle(icon);
    return iconpicture(image, Rect{0, 0, kIconSide, kIconSide}, icontransformof(s));
}

// The picture of the project's black-and-white icon of the button's id, its set bits black on white;
// none when the icon is missing or memory is short.
PicHandle GetPictFromICON(const SpotRecord& s) {
    if (nomemoryfor(kIconRoom)) return nilhandle;
    uint8_t bits[kBWIconBytes] = {};
    if (!geticon(spoticonid(&s), bits)) return nilhandle;
    IconImage image;
    image.width = image.height = kIconSide;
    image.argb.resize(size_t(kIconSide) * kIconSide);
    for (int32_t y = 0; y < kIconSide; y++)
        for (int32_t x = 0; x < kIconSide; x++)
            image.argb[size_t(y * kIconSide + x)] =
                (bits[y * (kIconSide / 8) + x / 8] & (0x80 >> (x % 8))) ? 0xFF000000u : 0xFFFFFFFFu;
    return iconpicture(image, Rect{0, 0, kIconSide, kIconSide}, icontransformof(s));
}

// The icon family's picture, 32 pixels square, or as narrow or low as the button when it is smaller.
PicHandle familypicture(const SpotRecord& s, IconFamilyRef family) {
    IconImage image;
    const OSErr err = DecodeIconFamily(HandlePtr(family), int32_t(GetHandleSize(family)), kIconSide, &image);
    DisposeHandle(family);
    if (err != noErr) return nilhandle;
    const Rect b = spotbounds(&s);
    Rect r{0, 0, kIconSide, kIconSide};
    if (b.right - b.left < kIconSide) r.right = int16_t(b.right - b.left);
    if (b.bottom - b.top < kIconSide) r.bottom = int16_t(b.bottom - b.top);
    if (r.right <= 0 || r.bottom <= 0) return nilhandle;
    return iconpicture(image, r, icontransformof(s));
}

// The picture of a button's icon, from the first source that has the button's icon id: with showFill
// an icon family, a colour icon, a picture resource, else the black-and-white icon; without it a colour
// icon, else the black-and-white icon. None for an icon id of 0 or when no source has it.
PicHandle buttonpicture(const SpotRecord& s) {
    const int32_t id = spoticonid(&s);
    if (id == 0) return nilhandle;
    CIconHandle cicon = nilhandle;
    if (spotshowfill(&s)) {
        IconFamilyRef family = nilhandle;
        if (geticns(id, &family)) return familypicture(s, family);
        if (getcicon(id, &cicon)) return GetPictFromCicn(s, cicon);
        Handle picture = nilhandle;
        if (getresourcecopy(kResourcePicture, id, &picture)) return PicHandle(picture);
        return GetPictFromICON(s);
    }
    if (getcicon(id, &cicon)) return GetPictFromCicn(s, cicon);
    return GetPictFromICON(s);
}

// The picture of a spot drag: of the selected spots for a drag of them, of the embedded picture of an
// image graphic, of a button's icon. Nothing for other spots, a picture kept in a file, or one that
// cannot be made.
void supplypicture(DragRef drag, DragItemRef item, const ObjectDescriptor* desc, const SpotRecord& s) {
    if (desc->kind == kObjectWindow) {
        Handle selected = NewHandle(0);
        if (!selected) return;
        if (copyspots(desc->spotlist, selected, kSpotsSelected) == 0)
            if (Handle pic = mainglobals.hooks.drops.spotspicture(selected)) {
                SetDragItemFlavorData(drag, item, kFlavourPicture, HandlePtr(pic), GetHandleSize(pic), 0);
                DisposeHandle(pic);
            }
        dumpspot(selected);
        return;
    }
    if (spotkind(&s) == spotbutton) {
        const PicHandle picture = buttonpicture(s);
        if (!picture) return;
        Rect frame{};
        QDGetPictureBounds(picture, &frame);
        if (!EmptyRect(&frame))
            SetDragItemFlavorData(drag, item, kFlavourPicture, HandlePtr(picture), GetHandleSize(picture), 0);
        DisposeHandle(picture);
        return;
    }
    if (spotkind(&s) != spotgraphic) return;
    const Handle alt = spotaltdata(&s);
    const Handle info = getaltdata(alt, altpictinfo);
    PictInfo pi{};
    if (info && GetHandleSize(info) >= Size(sizeof pi)) std::memcpy(&pi, HandlePtr(info), sizeof pi);
    if (pi.storageMode == kStorageFile) {
        supplyfilepicture(drag, item, getaltdata(alt, altpicture));
        return;
    }
    if (pi.storageMode != 0) return;
    const Handle data = getaltdata(alt, altpicture);
    if (data && GetHandleSize(data) > 0)
        SetDragItemFlavorData(drag, item, kFlavourPicture, HandlePtr(data), GetHandleSize(data), 0);
}

bool runspotdrag(const EventRecord* event, RgnHandle region, DragRef drag, int16_t index) {
    DragStateRecord& d = ds();
    SetDragSendProc(drag, MySendSpotDataProc, &d.dragread);
    setitembounds(drag, region);
    ObjectDescriptor named = d.dragread;
    named.kind = kObjectSpot;
    named.spotindex = index;
    setdragobject(&named);
    const OSErr err = TrackDrag(drag, event, region);
    emptydragobject();
    DisposeDrag(drag);
    return err == noErr;
}

}  // namespace

bool PickSpot(const EventRecord* event, ObjectDescriptor* desc) {
    SpotRecord s;
    if (!getspotat(desc->spotlist, desc->spotindex, &s) || !spothasflag(&s, spotflagallowdrag)) {
        clearDragVars();
        return false;
    }
    if (!mainglobals.appshell.lockCursor) SetThemeCursor(kThemeArrowCursor);
    clearDragVars();
    // The spot's outline in global coordinates.
    RgnHandle outline = spotoutline(s);
    const Rect b = spotbounds(&s);
    const Point global = cardtoglobal(Point{b.top, b.left});
    OffsetRgn(outline, int16_t(global.h - b.left), int16_t(global.v - b.top));
    bool result = false, started = false;
    if (WaitMouseMoved(event->where)) {
        started = true;
        raisedragbusy();
        DragRef drag = 0;
        NewDrag(&drag);
        DragStateRecord& d = ds();
        d.dragread = *desc;
        bool ok = addspotflavour(drag, &d.dragread);
        if (ok && offerspicture(s))
            ok = AddDragItemFlavor(drag, 1, kFlavourPicture, nullptr, 0, exportflags()) == noErr;
        if (ok && offerstext(s)) {
            ok = AddDragItemFlavor(drag, 1, kFlavourText, nullptr, 0, exportflags()) == noErr &&
                 AddDragItemFlavor(drag, 1, kFlavourStyle, nullptr, 0, exportflags()) == noErr;
        }
        // The spot's picture rides under the mouse; without one the drag shows the outline's ring.
        GWorldPtr image = 0;
        RgnHandle imagergn = nilhandle;
        MakeSpotDragImage(&image, &imagergn, desc->spotlist, desc->spotindex);
        if (ok && image)
            SetDragImage(drag, image, imagergn, Point{0, 0},
                         DragImageFlags(mainglobals.appshell.translucentDragOpacity));
        else
            ringof(outline);
        if (image) DisposeGWorld(image);
        if (imagergn) DisposeRgn(imagergn);
        if (ok)
            result = runspotdrag(event, outline, drag, desc->spotindex);
        else
            DisposeDrag(drag);
    }
    DisposeRgn(outline);
    clearDragVars();
    if (started) lowerdragbusy();
    return result;
}

bool PickSelectedSpots(const EventRecord* event, ObjectDescriptor* desc) {
    clearDragVars();
    RgnHandle region = NewRgn();
    bool any = false;
    const int16_t n = spotcount(desc->spotlist);
    for (int16_t i = 0; i < n; i++) {
        SpotRecord s;
        if (!getspotat(desc->spotlist, i, &s) || spotselect(&s) == 0 || !spothasflag(&s, spotflagallowdrag))
            continue;
        RgnHandle one = spotoutline(s);
        UnionRgn(region, one, region);
        DisposeRgn(one);
        any = true;
    }
    bool result = false;
    if (any && WaitMouseMoved(event->where)) {
        if (!mainglobals.appshell.lockCursor) SetThemeCursor(kThemeArrowCursor);
        Rect b;
        GetRegionBounds(region, &b);
        const Point global = cardtoglobal(Point{b.top, b.left});
        OffsetRgn(region, int16_t(global.h - b.left), int16_t(global.v - b.top));
        raisedragbusy();
        DragRef drag = 0;
        NewDrag(&drag);
        DragStateRecord& d = ds();
        desc->kind = kObjectWindow;
        d.dragread = *desc;
        const bool ok = addspotflavour(drag, &d.dragread) &&
                        AddDragItemFlavor(drag, 1, kFlavourPicture, nullptr, 0, exportflags()) == noErr;
        ringof(region);
        if (ok)
            result = runspotdrag(event, region, drag, desc->spotindex);
        else
            DisposeDrag(drag);
        lowerdragbusy();
    }
    DisposeRgn(region);
    clearDragVars();
    return result;
}

OSErr MySendSpotDataProc(FlavorType type, void* refCon, DragItemRef item, DragRef drag) {
    const ObjectDescriptor* desc = static_cast<const ObjectDescriptor*>(refCon);
    if (type == kSpotDragFlavor) return noErr;  // given with the flavour
    if (type != kFlavourPicture && type != kFlavourText && type != kFlavourStyle) return badDragFlavorErr;
    SpotRecord s{};
    if (!desc) return noErr;
    // The selected spots' picture needs no spot under the mouse.
    const bool named = getspotat(desc->spotlist, desc->spotindex, &s);
    if (type == kFlavourPicture && (named || desc->kind == kObjectWindow)) {
        supplypicture(drag, item, desc, s);
        return noErr;
    }
    if (!named || type == kFlavourPicture) return noErr;
    if (!suppliestext(s)) return noErr;
    const Handle data = spotdata(&s);
    if (!data) return noErr;
    const Size size = GetHandleSize(data);
    if (size < kPackedCount + kPackedTrailer) return noErr;
    int16_t count = 0;
    std::memcpy(&count, HandlePtr(data), sizeof count);
    const Size styles = count > 0 ? kPackedStyleElement * count : 0;
    if (kPackedCount + styles + kPackedTrailer > size) return noErr;  // damaged: nothing is given
    if (type == kFlavourText) {
        SetDragItemFlavorData(drag, item, type, HandlePtr(data) + kPackedCount + styles,
                              size - kPackedCount - styles - kPackedTrailer, 0);
        return noErr;
    }
    if (count > 0) {
        SetDragItemFlavorData(drag, item, type, HandlePtr(data), kPackedCount + styles, 0);
        return noErr;
    }
    uint8_t scrap[kStyleScrapOneRun] = {};
    onerunscrap(HandlePtr(data) + size - kPackedTrailer, scrap);
    SetDragItemFlavorData(drag, item, type, scrap, kStyleScrapOneRun, 0);
    return noErr;
}

bool pickspots(ObjectDescriptor* desc, int16_t selected) {
    if (!mainglobals.appshell.allowDragAndDrop) return false;
    EventRecord event{};
    event.what = mouseDown;
    event.where = cardtoglobal(mainglobals.appshell.theevent.where);
    event.modifiers = uint16_t(mainglobals.appshell.theevent.modifiers);
    return selected ? PickSelectedSpots(&event, desc) : PickSpot(&event, desc);
}

OSErr MakeSpotDragImage(GWorldPtr* world, RgnHandle* region, Handle list, int16_t index) {
    *world = 0;
    *region = NewRgn();
    SpotRecord s;
    if (!getspotat(list, index, &s)) return noErr;
    Rect b = spotbounds(&s);
    // Buttons of these styles draw a pixel below their bounds.
    constexpr int16_t kFirstTallStyle = 201, kLastTallStyle = 215;
    constexpr uint32_t kTallStyles = 0x6A61;
    const int16_t style = spottype(&s);
    if (spotkind(&s) == spotbutton && style >= kFirstTallStyle && style <= kLastTallStyle &&
        ((kTallStyles >> (style - kFirstTallStyle)) & 1))
        b.bottom++;
    RectRgn(*region, &b);
    const Point global = cardtoglobal(Point{b.top, b.left});
    const int64_t area = int64_t(b.right - b.left) * int64_t(b.bottom - b.top);
    if (area > 0 && area <= int64_t(mainglobals.appshell.translucentDragLimit)) {
        // The spot drawn alone into a world over its own bounds, so that it draws in place.
        GWorldPtr made = 0;
        if (NewGWorld(&made, 32, &b, nilhandle, 0, kNativeEndianPixMap) == noErr && made) {
            CGrafPtr savedport = 0;
            GDHandle saveddevice = 0;
            GetGWorld(&savedport, &saveddevice);
            SetGWorld(made, 0);
            EraseRect(&b);
            RgnHandle clip = NewRgn();
            RectRgn(clip, &b);
            // A hidden spot is dragged as it would show: the window shows invisible spots for the
            // drawing, and a live control the drawing made for a hidden button does not stay behind.
            const Handle windata = mainglobals.appshell.currwind.windata;
            const bool flagged = validhandle(windata) && GetHandleSize(windata) >= Size(sizeof(WindObject));
            const int32_t flags = flagged ? peek32(HandlePtr(windata), offsetof(WindObject, flags)) : 0;
            if (flagged) poke32(HandlePtr(windata), offsetof(WindObject, flags), flags | windshowinvisibles);
            lowdrawspots(3, list, index, clip, 1, made);
            if (flagged && validhandle(windata) && GetHandleSize(windata) >= Size(sizeof(WindObject)))
                poke32(HandlePtr(windata), offsetof(WindObject, flags), flags);
            SpotRecord drawn;
            if (!spothasflag(&s, spotflagvisible) && !(flags & windshowinvisibles) &&
                getspotat(list, index, &drawn) && isversion4spot(spotbytes(&drawn))) {
                dumpspotcontrol(&drawn);
                putspotat(list, index, &drawn);
            }
            DisposeRgn(clip);
            SetGWorld(savedport, saveddevice);
            *world = made;
        }
    }
    OffsetRgn(*region, int16_t(global.h - b.left), int16_t(global.v - b.top));
    return noErr;
}
