// Drawing script dialogs and their user items (see scriptdrawRT.h).
#include "runtime/dialogmenus/scriptdrawRT.h"

#include "platform/quickdraw/Icons.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/Regions.h"
#include "platform/resources/ResourceFiles.h"
#include "platform/resources/Resources.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/ThemeControls.h"
#include "runtime/core/mainglobals.h"
#include "runtime/dialogmenus/scriptdialogRT.h"
#include "runtime/rendering/iconRT.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_read.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr ResType kPictType = 0x50494354, kColorIconType = 0x6369636E, kIconType = 0x49434F4E;
constexpr int16_t kHeader = 5;
constexpr int16_t kUserTextSize = 9;
constexpr int16_t kDefaultFont = 3;
constexpr size_t kSettingsFont = 12;                    // the settings' default font word
constexpr int16_t kLineHeight = kDialogListLineHeight;  // text items share the list rows' height

// The open files are searched before the application's own resources, so a script's resource wins
// over one with the same type and id. Null means neither has it. The callers here dispose of the
// handle they get.
Handle chainresource(ResType type, int16_t id) {
    if (Handle h = GetChainResource(type, id)) return h;
    return GetAppResourceHandle(type, id);
}

Rect asrect(const DialogRect& d) {
    return Rect{d.top, d.left, d.bottom, d.right};
}

// One 16-bit value fills all three channels: 0 is black, 0x8000 a middle grey. It changes the
// current port's foreground, which stays that way until something else sets it.
void ink(uint16_t grey) {
    const RGBColor c{grey, grey, grey};
    RGBForeColor(&c);
}

// Makes a Pascal string, its length in byte 0. The cut at 255 keeps the length within that byte:
// 300 characters become the first 255.
void title255(const std::string& s, Str255 out) {
    const size_t n = std::min<size_t>(s.size(), 255);
    out[0] = uint8_t(n);
    if (n) std::memcpy(out + 1, s.data(), n);
}

// Text broken into the rectangle's lines at spaces and returns, top down, clipped to it.
void textbox(const std::string& text, const Rect& r, int16_t lineheight) {
    // The port's clip is kept here and put back at the end, otherwise whatever is drawn next would
    // stay confined to this rectangle.
    RgnHandle saved = NewRgn();
    GetClip(saved);
    ClipRect(&r);
    FontInfo fi;
    GetFontInfo(&fi);
    // Text is drawn from its baseline, so the first line sits one ascent below the top. The loop's
    // test takes the ascent off again: a line whose top is still inside the rectangle is drawn,
    // and the clip cuts its lower part.
    int16_t y = int16_t(r.top + fi.ascent);
    const int16_t width = int16_t(r.right - r.left);
    size_t at = 0;
    while (at < text.size() && y - fi.ascent < r.bottom) {
        size_t end = at, lastspace = std::string::npos;
        while (end < text.size() && text[end] != '\r') {
            // The width is measured with the next character included. The test end > at lets at
            // least one character through, so a rectangle narrower than a letter still moves
            // forward instead of looping forever.
            if (TextWidth(text.data(), int16_t(at), int16_t(end + 1 - at)) > width && end > at) break;
            if (text[end] == ' ') lastspace = end;
            end++;
        }
        // An overfull line goes back to just after its last space; a word without one is split
        // where it overflows. With room for four characters, "ab cd" stops at index 4, returns to
        // 3, drops the trailing space and draws "ab"; "cd" starts the next line.
        if (end < text.size() && text[end] != '\r' && lastspace != std::string::npos) end = lastspace + 1;
        size_t shown = end;
        while (shown > at && (text[shown - 1] == ' ')) shown--;
        MoveTo(r.left, y);
        DrawText(text.data(), int16_t(at), int16_t(shown - at));
        // A return is stepped over, not drawn, so two in a row leave an empty line between them.
        at = end < text.size() && text[end] == '\r' ? end + 1 : end;
        y = int16_t(y + lineheight);
    }
    SetClip(saved);
    DisposeRgn(saved);
}

// Reads the item's variable at the time of drawing, not the model. Create is off, so drawing adds
// no variable to the table; a missing one gives an empty text, which useraction ignores.
std::string vartextof(const ScriptDialogRecord& d, int16_t n) {
    VarRecord rec{};
    if (getitemvars(d.vars, n, &rec, false) != 0) return std::string();
    Str255 s = {0};
    if (fred* cell = handfred(rec.cell)) fredtostring(cell, s);
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

int16_t settingsfont() {
    Handle s = mainglobals.recordstore.settings;
    // The size is checked first because the font word takes bytes 12 and 13: a block under 14
    // bytes gives the default font instead of a read past its end.
    if (HandleIsLive(s) && GetHandleSize(s) >= Size(kSettingsFont + 2))
        return peek16(HandlePtr(s), kSettingsFont);
    return kDefaultFont;
}

// The figures change the pen's size and pattern, so the pen state is saved and restored around
// them. An unknown figure number draws nothing.
void drawfigure(int16_t figure, const Rect& r) {
    PenState saved;
    GetPenState(&saved);
    PenNormal();
    ink(0);
    Pattern pat;
    switch (figure) {
    case 0:
        FrameRect(&r);
        break;
    case 1:
        MoveTo(r.left, r.top);
        DrawLineTo(r.right, r.top);
        MoveTo(r.left, int16_t(r.top + 2));
        DrawLineTo(r.right, int16_t(r.top + 2));
        break;
    case 2:
        GetQDGlobalsGray(&pat);
        PenPat(&pat);
        MoveTo(r.left, r.top);
        DrawLineTo(r.right, r.top);
        break;
    case 3:
        // QuickDraw frames inside the rectangle, so the thicker pen grows inward and leaves the
        // outer edge in place.
        PenSize(2, 2);
        FrameRect(&r);
        break;
    case 4:
        GetQDGlobalsLightGray(&pat);
        PenPat(&pat);
        PaintRect(&r);
        // Without this reset the frame would be drawn in the light grey pattern that filled the
        // box.
        PenNormal();
        FrameRect(&r);
        break;
    case 5:
        GetQDGlobalsGray(&pat);
        PenPat(&pat);
        FrameRect(&r);
        break;
    default:
        break;
    }
    SetPenState(&saved);
}

// The value character, in either case, picks the action and the text from index 5 is its argument.
// For "uvep\128,p" the character is p and the argument "128,p": picture 128, fitted to the item.
void useraction(const ScriptDialogRecord& d, int16_t n, const Rect& item) {
    const std::string t = vartextof(d, n);
    if (t.size() < 4) return;
    const char kind = char(std::tolower(static_cast<unsigned char>(t[3])));
    const std::string value = t.size() > size_t(kHeader) ? t.substr(kHeader) : std::string();
    if (kind == 'p') {
        long id = 0;
        char option = ' ';
        // The id alone is enough: the option then stays a space and the picture is stretched over
        // the item. With no number it returns before anything is erased.
        if (std::sscanf(value.c_str(), "%ld,%c", &id, &option) < 1) return;
        Handle pic = chainresource(kPictType, int16_t(id));
        if (!pic) return;
        Rect frame;
        QDGetPictureBounds(PicHandle{pic}, &frame);
        const Rect dst = option == 'p' ? fitpicture(frame, item) : item;
        // The whole item is erased, not just dst, since a fitted picture can leave margins where
        // an older one would show through.
        EraseRect(&item);
        DrawPicture(PicHandle{pic}, &dst);
        DisposeHandle(pic);
    } else if (kind == 't') {
        if (t.size() <= size_t(kHeader)) return;
        int16_t font = 0, size = 0;
        uint8_t face = 0;
        GrafPtr port;
        GetPort(&port);
        // The port's text style is restored afterwards because drawscriptdialog sets the font just
        // once, before its loop, and the items drawn later rely on it.
        GetPortTextStyle(port, &font, &size, &face);
        TextFont(settingsfont());
        TextSize(kUserTextSize);
        TextFace(0);
        ink(0);
        textbox(value, item, int16_t(kUserTextSize + 2));
        TextFont(font);
        TextSize(size);
        TextFace(face);
    } else if (kind == 'e') {
        Rect r = item;
        // A negative inset enlarges the rectangle by two pixels on each side, so the erased area
        // reaches past the item's own edge.
        InsetRect(&r, -2, -2);
        EraseRect(&r);
    }
}

// A colour icon is tried first; if it is missing or does not decode, the black and white icon of
// the same id is used.
void drawicon(int16_t id, const Rect& r, bool enabled) {
    if (Handle h = chainresource(kColorIconType, id)) {
        IconImage im;
        const bool ok = DecodeColorIcon(HandlePtr(h), GetHandleSize(h), &im) == noErr;
        DisposeHandle(h);
        if (ok) {
            PlotIconImage(&im, &r, enabled ? kTransformNone : kTransformDisabled);
            return;
        }
    }
    Handle h = chainresource(kIconType, id);
    if (!h) return;
    uint8_t bits[kBWIconBytes];
    const bool ok = ReadBWIcon(HandlePtr(h), GetHandleSize(h), bits) == noErr;
    DisposeHandle(h);
    if (!ok) return;
    ink(0);
    const Rect src{0, 0, 32, 32};
    // One bit a pixel makes a 32-pixel row 4 bytes. With srcOr the clear bits leave the background
    // as it is.
    BitMap bm{bits, 4, src};
    StdBits(&bm, &src, &r, srcOr, nilhandle);
}

void drawlist(const DialogItem& item, const Rect& r, bool active) {
    const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBForeColor(&white);
    PaintRect(&r);
    ink(0x8000);
    FrameRect(&r);
    RGBColor hilite;
    GetHiliteColor(&hilite);
    // From the first line shown (a list scrolled by the wheel) down.
    for (size_t row = size_t(std::max<int32_t>(item.toprow, 0)); row < item.lines.size(); row++) {
        // Rows are placed relative to the first one shown: with toprow 3, row 5 lies two line
        // heights below the top. The extra pixel clears the frame.
        const int16_t top =
            int16_t(r.top + 1 + (int32_t(row) - std::max<int32_t>(item.toprow, 0)) * kLineHeight);
        // A row that would not fit whole is left out, not clipped.
        if (top + kLineHeight > r.bottom) break;
        const Rect line{top, int16_t(r.left + 1), int16_t(top + kLineHeight), int16_t(r.right - 1)};
        // The selection may be shorter than the list; rows past its end count as not selected.
        if (row < item.selected.size() && item.selected[row]) {
            RGBForeColor(&hilite);
            PaintRect(&line);
        }
        ink(active ? 0 : 0x8000);
        const std::string& s = item.lines[row];
        MoveTo(int16_t(line.left + 3), int16_t(line.bottom - 4));
        DrawText(s.data(), 0, int16_t(std::min<size_t>(s.size(), 255)));
    }
}

// Item numbers start at 1 and n is not checked here: the caller must keep it between 1 and the
// number of items.
void drawitem(const ScriptDialogRecord& d, int16_t n) {
    const DialogItem& item = d.model.items[size_t(n - 1)];
    if (ItemHidden(item)) return;
    const Rect r = asrect(item.rect);
    const int16_t kind = ItemKind(item);
    const bool enabled = (item.type & kItemDisable) == 0;
    ThemeControlInfo info;
    Str255 title;
    title255(item.text, title);
    info.title = title;
    info.state = item.hilite == kControlInactive ? kThemeStateInactive : kThemeStateActive;
    info.value = item.value, info.minimum = item.minimum, info.maximum = item.maximum;
    switch (kind) {
    case kItemButton:
        DrawThemeControl(kThemeControlPush, &r, &info);
        // Item 1, when it is a button, gets the ring around it.
        if (n == 1) DrawThemeFocusRect(&r, info.state == kThemeStateActive);
        break;
    case kItemCheckBox:
        info.align = kThemeAlignLeft;
        DrawThemeControl(kThemeControlCheckBox, &r, &info);
        break;
    case kItemRadio:
        info.align = kThemeAlignLeft;
        DrawThemeControl(kThemeControlRadio, &r, &info);
        break;
    case kItemControl:
        if (item.definition == kControlListDefinition) {
            drawlist(item, r, info.state == kThemeStateActive);
        } else {
            info.title = nullptr;
            DrawThemeControl(kThemeControlScrollBar, &r, &info);
        }
        break;
    case kItemStaticText:
        ink(enabled ? 0 : 0x8000);
        textbox(item.text, r, kLineHeight);
        break;
    case kItemEditText: {
        Rect box = r;
        // The box is drawn two pixels outside the item's rectangle while the text wraps inside the
        // rectangle itself, which keeps the letters off the frame.
        InsetRect(&box, -2, -2);
        const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
        RGBForeColor(&white);
        PaintRect(&box);
        ink(0x8000);
        FrameRect(&box);
        ink(0);
        textbox(item.text, r, kLineHeight);
        if (d.model.focus == n) DrawThemeFocusRect(&box, true);
        break;
    }
    case kItemIcon:
        drawicon(item.resource, r, enabled);
        break;
    case kItemPicture:
        if (Handle pic = chainresource(kPictType, item.resource)) {
            DrawPicture(PicHandle{pic}, &r);
            DisposeHandle(pic);
        }
        break;
    case kItemUser:
        drawuseritem(d, n);
        break;
    default:
        break;
    }
}

}  // namespace

// Scales the frame to the largest size that fits r with its proportions kept, then centres it. A
// 200 by 100 frame in a 100 by 100 item at 0,0 becomes 100 by 50, moved down 25. If either is
// empty r comes back unchanged, which also avoids dividing by zero.
Rect fitpicture(const Rect& frame, const Rect& r) {
    const double fw = frame.right - frame.left, fh = frame.bottom - frame.top;
    const double w = r.right - r.left, h = r.bottom - r.top;
    Rect dst = r;
    if (fw <= 0 || fh <= 0 || w <= 0 || h <= 0) return dst;
    const double picture = fw / fh, item = w / h;
    if (picture > item) {
        dst.bottom = int16_t(std::trunc(dst.top + w / picture));
        OffsetRect(&dst, 0, int16_t((r.bottom - dst.bottom) / 2));
    } else {
        dst.right = int16_t(std::trunc(dst.left + picture * h));
        OffsetRect(&dst, int16_t((r.right - dst.right) / 2), 0);
    }
    return dst;
}

void drawuseritem(const ScriptDialogRecord& d, int16_t n) {
    if (n < 1 || n > int16_t(d.model.items.size())) return;
    const DialogItem& item = d.model.items[size_t(n - 1)];
    const Rect r = asrect(item.rect);
    // The slot less 63 is the figure: 65 gives figure 2, the single grey line. Slots outside 62 to
    // 68 draw nothing.
    if (item.procslot >= kSlotDrawBox && item.procslot < kSlotDrawBox + kUserFigures)
        drawfigure(int16_t(item.procslot - kSlotDrawBox), r);
    else if (item.procslot == kSlotUserAction)
        useraction(d, n, r);
}

namespace {

// The live dialog of the number and its item's rectangle; null when there is none.
const ScriptDialogRecord* useritem(DialogRef dialog, int16_t n, Rect* r) {
    // The reference carries the dialog's number, not a pointer, so it is looked up on each call
    // and a number with no live dialog draws nothing.
    const ScriptDialogRecord* d = scriptdialog(int32_t(dialog));
    if (!d || n < 1 || n > int16_t(d->model.items.size())) return nullptr;
    *r = asrect(d->model.items[size_t(n - 1)].rect);
    return d;
}

// The entry point chooses the figure here; the item's own slot is not consulted.
void figureitem(DialogRef dialog, int16_t n, int16_t figure) {
    Rect r;
    if (useritem(dialog, n, &r)) drawfigure(figure, r);
}

}  // namespace

void PdialogRTdialoguseraction(DialogRef dialog, int16_t item) {
    Rect r;
    if (const ScriptDialogRecord* d = useritem(dialog, item, &r)) useraction(*d, item, r);
}
void PdialogRTdrawBox(DialogRef dialog, int16_t item) {
    figureitem(dialog, item, 0);
}
void PdialogRTdrawDblLine(DialogRef dialog, int16_t item) {
    figureitem(dialog, item, 1);
}
void PdialogRTdrawGrayLine(DialogRef dialog, int16_t item) {
    figureitem(dialog, item, 2);
}
void PdialogRTdrawModalBox(DialogRef dialog, int16_t item) {
    figureitem(dialog, item, 3);
}
void PdialogRTdrawGrayBox(DialogRef dialog, int16_t item) {
    figureitem(dialog, item, 4);
}
void PdialogRTdrawGrayLineBox(DialogRef dialog, int16_t item) {
    figureitem(dialog, item, 5);
}

// Runs draw in an offscreen world and copies the result out. The caller's buffer must hold width
// times height pixels. If the world cannot be made, draw is not called and the buffer is left
// untouched.
void drawtopixels(int16_t width, int16_t height, void (*draw)(void* context), void* context,
                  uint32_t* pixels) {
    CGrafPtr savedport = 0;
    GDHandle saveddevice = 0;
    GetGWorld(&savedport, &saveddevice);
    GWorldPtr world = 0;
    const Rect bounds{0, 0, height, width};
    if (NewGWorld(&world, 32, &bounds, nilhandle, 0, 0) != noErr || !world) return;
    SetGWorld(world, 0);
    draw(context);
    // The world's 32-bit pixels hold 0xXXRRGGBB in host order: each row is copied whole, not read a
    // pixel at a time (a window of the display is drawn again after every key).
    const PixMap* pm = GetGWorldPixMap(world);
    if (pm && pm->baseAddr && pm->pixelSize == 32) {
        const int32_t rowbytes = PixRowBytes(pm);
        for (int16_t v = 0; v < height; v++) {
            uint32_t* out = pixels + size_t(v) * size_t(width);
            // The world's rows may be longer than width times 4 bytes, so the source advances by
            // rowbytes while the output is packed.
            std::memcpy(out, pm->baseAddr + int64_t(v) * rowbytes, size_t(width) * 4);
            // The top byte is forced to opaque: 0x00336699 becomes 0xFF336699.
            for (int16_t h = 0; h < width; h++) out[h] = 0xFF000000u | (out[h] & 0xFFFFFFu);
        }
    }
    // The old port is made current again before the world goes, so the current port is not one
    // that has been disposed of.
    SetGWorld(savedport, saveddevice);
    DisposeGWorld(world);
}

void drawscriptdialog(const ScriptDialogRecord& d) {
    const DialogRect& b = d.model.dialog.bounds;
    // Drawing is in the dialog's own coordinates: bounds from 100 to 300 down give a rectangle
    // from 0 to 200.
    const Rect all{0, 0, int16_t(b.bottom - b.top), int16_t(b.right - b.left)};
    const RGBColor back = ThemeBrushColor(kThemeBrushDialogBackgroundActive);
    // The background colour must be set before the items, because user items erase with it.
    RGBBackColor(&back);
    RGBForeColor(&back);
    PaintRect(&all);
    TextFont(0);
    TextSize(12);
    TextFace(0);
    // Items are drawn in number order, so where two overlap the higher number lies on top.
    for (int16_t n = 1; n <= int16_t(d.model.items.size()); n++) drawitem(d, n);
}
