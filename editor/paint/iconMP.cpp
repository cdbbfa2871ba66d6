// The icon and cursor editors; see iconMP.h.
#include "editor/paint/iconMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/utilMP_system.h"
#include "editor/shell/dialogMP_items.h"
#include "editor/shell/screenMP.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/Scrap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace pellamy::paint {

namespace {

// The top-left corner of a dialog item's rectangle (the grids are placed by it alone).
Point corner(InfoDialog* d, int16_t item) {
    // An item that infoitem doesn't find gives the dialog's own origin, so a grid still gets a
    // place.
    const DialogItem* i = infoitem(d, item);
    return i ? Point{i->rect.top, i->rect.left} : Point{0, 0};
}

// The editors draw black on white whatever the dialog's drawing left in the port.
void blackonwhite() {
    const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBForeColor(&black);
    RGBBackColor(&white);
    PenNormal();
}

// The rectangle stops at the last cell's edge and leaves out the gap after it: 16 cells span 16 *
// 8 - 1 = 127 pixels. PtInRect takes offsets 0 to 126, and dividing these by kCellStep gives 0 to
// 15, so a point inside needs no further clamping.
Rect gridrect(Point origin, int16_t side) {
    return Rect{origin.v, origin.h, int16_t(origin.v + side * kCellStep - 1),
                int16_t(origin.h + side * kCellStep - 1)};
}

// One plane drawn in fat bits: each set pixel a black cell, the grid framed.
void drawplane(const uint8_t* plane, int16_t side, Point origin, bool gray) {
    Rect frame = gridrect(origin, side);
    // Two pixels out, the one-pixel frame keeps a blank pixel between itself and the cells.
    InsetRect(&frame, -2, -2);
    FrameRect(&frame);
    Pattern pattern;
    if (gray)
        GetQDGlobalsGray(&pattern);
    else
        GetQDGlobalsBlack(&pattern);
    for (int16_t row = 0; row < side; row++)
        for (int16_t column = 0; column < side; column++) {
            const Rect cell{int16_t(origin.v + kCellStep * row), int16_t(origin.h + kCellStep * column),
                            int16_t(origin.v + kCellStep * row + kCellSide),
                            int16_t(origin.h + kCellStep * column + kCellSide)};
            // Clear pixels are erased rather than skipped, so a redraw also removes cells that
            // were set before.
            if (bitat(plane, side, row, column))
                FillRect(&cell, &pattern);
            else
                EraseRect(&cell);
        }
}

// One plane at actual size at the point, black on white.
void drawactual(const uint8_t* plane, int16_t side, Point origin, int16_t rowbytes) {
    const Rect r{0, 0, side, side};
    // The BitMap points at the plane itself without copying it. The cast only satisfies its
    // non-const field, since CopyBits just reads its source.
    const BitMap bits{const_cast<uint8_t*>(plane), rowbytes, r};
    const Rect to{origin.v, origin.h, int16_t(origin.v + side), int16_t(origin.h + side)};
    GrafPtr port;
    GetPort(&port);
    CopyBits(&bits, GetPortBitMapForCopyBits(port), &r, &to, srcCopy, nilhandle);
}

// ---- the icon editor ----

struct IconEdit {
    // The working copy: drags, Paste and Revert change this, and editicon copies it to the handle
    // on OK.
    uint8_t icon[kIconBytes] = {};
    Point grid{}, view{};
};

void drawicon(const InfoDialog* dialog) {
    // The same IconEdit that iconfilter changes, reached through the dialog, so a redraw shows the
    // edits so far.
    const auto* e = static_cast<const IconEdit*>(dialog->drawcontext);
    blackonwhite();
    Rect frame{e->view.v, e->view.h, int16_t(e->view.v + kIconSide), int16_t(e->view.h + kIconSide)};
    InsetRect(&frame, -2, -2);
    FrameRect(&frame);
    drawactual(e->icon, kIconSide, e->view, kIconSide / 8);
    drawplane(e->icon, kIconSide, e->grid, false);
}

}  // namespace

// Command-V pastes and a drag in the grid paints; Return, Enter, Escape and Command-period take the
// standard handling.
bool iconfilter(void* context, InfoDialog*, const InfoDialogEvent& ev, int16_t* item) {
    auto* e = static_cast<IconEdit*>(context);
    if (ev.kind == InfoDialogEvent::key) {
        // The comma sets the item and then returns true. The paste itself happens in editicon's
        // loop, the same way as for the Paste button.
        if (ev.command && (ev.character == 'v' || ev.character == 'V')) return *item = kIconPaste, true;
        return false;
    }
    *item = 0;
    // A press outside the grid returns false. A drag returns true with item 0, which matches none
    // of the items that editicon's loop acts on.
    return dragcells(e->icon, kIconSide, e->grid, Point{ev.v, ev.h}, Point{ev.upv, ev.uph}, ev.way);
}

namespace {

// The clipboard's picture drawn unscaled into the icon, centred when smaller: false without one.
bool pasteicon(uint8_t* icon) {
    ScrapRef scrap;
    Size size = 0;
    if (GetCurrentScrap(&scrap) != noErr ||
        GetScrapFlavorSize(scrap, kScrapFlavorTypePicture, &size) != noErr || size <= 0)
        return false;
    // This function owns the handle from here, so each later way out has to dispose of it.
    Handle picture = NewHandle(size);
    if (!picture) return false;
    if (GetScrapFlavorData(scrap, kScrapFlavorTypePicture, &size, HandlePtr(picture)) != noErr) {
        DisposeHandle(picture);
        return false;
    }
    Rect frame;
    QDGetPictureBounds(PicHandle(picture), &frame);
    // With the top-left corner moved to 0,0, right and bottom are the width and the height.
    OffsetRect(&frame, int16_t(-frame.left), int16_t(-frame.top));
    const int16_t w = frame.right, h = frame.bottom;
    // Each axis is centred on its own: a width of 20 gives 16 - 10 = 6, so the picture covers
    // columns 6 to 25. A side of 32 or more starts at 0, and what exceeds the icon is cut off.
    OffsetRect(&frame, w < kIconSide ? int16_t(kIconSide / 2 - (w >> 1)) : int16_t(0),
               h < kIconSide ? int16_t(kIconSide / 2 - (h >> 1)) : int16_t(0));
    const Rect whole{0, 0, kIconSide, kIconSide};
    CGrafPtr saved;
    GDHandle device;
    GetGWorld(&saved, &device);
    GWorldPtr world = 0;
    // The one-bit world lies directly over the icon's bytes, 4 to a row, so drawing into it
    // changes the icon and nothing is copied back.
    if (NewGWorldFromPtr(&world, 1, &whole, nilhandle, 0, 0, icon, kIconSide / 8) == noErr) {
        SetGWorld(world, 0);
        // Clears the old icon first; otherwise its pixels would remain around a smaller picture.
        EraseRect(&whole);
        DrawPicture(PicHandle(picture), &frame);
        // The saved port comes back before the world is disposed of, so the current port is not
        // left pointing at a freed one.
        SetGWorld(saved, device);
        DisposeGWorld(world);
    }
    DisposeHandle(picture);
    return true;
}

// ---- the cursor editor ----

struct CursorEdit {
    uint8_t image[kCursorPlaneBytes] = {}, mask[kCursorPlaneBytes] = {};
    // Row and column of the hot spot, both kept within 0 to 15 by readcursor and cursorfilter.
    int16_t hotv = 0, hoth = 0;
    Point imagegrid{}, maskgrid{}, hotgrid{}, white{}, gray{}, black{};
    bool trying = false;
};

// The result is signed: bytes 00 05 give 5, and FF FF give -1, which readcursor then clamps.
int16_t be16(const uint8_t* p) {
    return int16_t(uint16_t(p[0] << 8 | p[1]));
}
void putbe16(uint8_t* p, int16_t v) {
    p[0] = uint8_t(uint16_t(v) >> 8);
    p[1] = uint8_t(v);
}

// Called after each edit; it does nothing unless Try It is on, so callers needn't check.
void trycursor(const CursorEdit& e) {
    if (!e.trying) return;
    SetThemeCursor(kThemeArrowCursor);
    SetCursorImage(e.image, e.mask, Point{e.hotv, e.hoth});
}

// One preview: the cursor over a 24 x 24 square of the pattern, as the system draws it (the mask
// clears, the image inverts).
void drawlittle(const CursorEdit& e, Point at, const Pattern& background) {
    const Rect box{at.v, at.h, int16_t(at.v + 24), int16_t(at.h + 24)};
    FillRect(&box, &background);
    FrameRect(&box);
    const Rect r{0, 0, kCursorSide, kCursorSide};
    // The 16-pixel cursor sits in the 24-pixel box with a margin of 4 on each side.
    const Rect to{int16_t(at.v + 4), int16_t(at.h + 4), int16_t(at.v + 20), int16_t(at.h + 20)};
    GrafPtr port;
    GetPort(&port);
    const BitMap mask{const_cast<uint8_t*>(e.mask), 2, r}, image{const_cast<uint8_t*>(e.image), 2, r};
    // The mask must go first. Where it is set the background turns white, and the image then makes
    // black on it; an image pixel outside the mask inverts the background. In the other order the
    // mask would wipe out the image beneath it.
    CopyBits(&mask, GetPortBitMapForCopyBits(port), &r, &to, srcBic, nilhandle);
    CopyBits(&image, GetPortBitMapForCopyBits(port), &r, &to, srcXor, nilhandle);
}

void drawcursor(const InfoDialog* dialog) {
    const auto* e = static_cast<const CursorEdit*>(dialog->drawcontext);
    blackonwhite();
    drawplane(e->image, kCursorSide, e->imagegrid, false);
    drawplane(e->mask, kCursorSide, e->maskgrid, false);
    // The hot-spot grid repeats the image in gray, so that the black hot cell stands out.
    drawplane(e->image, kCursorSide, e->hotgrid, true);
    const Rect hot{int16_t(e->hotgrid.v + kCellStep * e->hotv), int16_t(e->hotgrid.h + kCellStep * e->hoth),
                   int16_t(e->hotgrid.v + kCellStep * e->hotv + kCellSide),
                   int16_t(e->hotgrid.h + kCellStep * e->hoth + kCellSide)};
    Pattern black, gray, white;
    GetQDGlobalsBlack(&black);
    GetQDGlobalsGray(&gray);
    GetQDGlobalsWhite(&white);
    // Filled after the grid, which would otherwise paint over it. The cell is black even where the
    // image's pixel is clear.
    FillRect(&hot, &black);
    drawlittle(*e, e->white, white);
    drawlittle(*e, e->gray, gray);
    drawlittle(*e, e->black, black);
}

}  // namespace

// A drag in the image or mask grid paints, a click in the hot-spot grid moves the hot spot; keys take
// the standard handling.
bool cursorfilter(void* context, InfoDialog*, const InfoDialogEvent& ev, int16_t* item) {
    auto* e = static_cast<CursorEdit*>(context);
    if (ev.kind == InfoDialogEvent::key) return false;
    *item = 0;
    const Point press{ev.v, ev.h};
    // A press in the image grid ends the test there, so one drag changes one plane, the one it
    // began in.
    if (dragcells(e->image, kCursorSide, e->imagegrid, press, Point{ev.upv, ev.uph}, ev.way) ||
        dragcells(e->mask, kCursorSide, e->maskgrid, press, Point{ev.upv, ev.uph}, ev.way)) {
        trycursor(*e);
        return true;
    }
    const Rect hot = gridrect(e->hotgrid, kCursorSide);
    if (!PtInRect(press, &hot)) return false;
    // A press in the gap after a cell counts for that cell: 59 pixels from the left edge gives 59
    // / 8 = column 7.
    e->hotv = int16_t((press.v - hot.top) / kCellStep);
    e->hoth = int16_t((press.h - hot.left) / kCellStep);
    trycursor(*e);
    return true;
}

namespace {

// Serves both the opening and Revert. It replaces the planes and the hot spot but leaves the grid
// places and the Try It state alone; data shorter than 2 * 32 + 4 = 68 bytes changes nothing.
void readcursor(Handle data, CursorEdit* e) {
    if (GetHandleSize(data) < 2 * kCursorPlaneBytes + 4) return;
    const uint8_t* p = HandlePtr(data);
    if (!p) return;
    std::memcpy(e->image, p, kCursorPlaneBytes);
    std::memcpy(e->mask, p + kCursorPlaneBytes, kCursorPlaneBytes);
    // A stored hot spot outside the image is pulled to its edge, 20 to 15 and -1 to 0, and OK
    // stores the clamped value.
    e->hotv = std::clamp<int16_t>(be16(p + 2 * kCursorPlaneBytes), 0, kCursorSide - 1);
    e->hoth = std::clamp<int16_t>(be16(p + 2 * kCursorPlaneBytes + 2), 0, kCursorSide - 1);
}

}  // namespace

// Rows follow each other without padding, so side must be a multiple of 8 for them to start on a
// byte. In a 32-wide plane, row 1, column 4 is bit 36: byte 4, mask 0x08. Nothing checks the
// range; the caller must keep row and column inside the plane.
bool bitat(const uint8_t* plane, int16_t side, int16_t row, int16_t column) {
    const int32_t n = int32_t(row) * side + column;
    return (plane[n >> 3] & (0x80 >> (n & 7))) != 0;
}

void setbit(uint8_t* plane, int16_t side, int16_t row, int16_t column, bool on) {
    const int32_t n = int32_t(row) * side + column;
    if (on)
        plane[n >> 3] = uint8_t(plane[n >> 3] | (0x80 >> (n & 7)));
    else
        plane[n >> 3] = uint8_t(plane[n >> 3] & ~(0x80 >> (n & 7)));
}

bool dragcells(uint8_t* plane, int16_t side, Point origin, Point press, Point release,
               const std::vector<Point>& way) {
    const Rect grid = gridrect(origin, side);
    if (!PtInRect(press, &grid)) return false;
    // Outside the grid this returns false and leaves row and column as they were.
    const auto cellof = [&](Point p, int16_t* row, int16_t* column) {
        if (!PtInRect(p, &grid)) return false;
        *row = int16_t((p.v - grid.top) / kCellStep);
        *column = int16_t((p.h - grid.left) / kCellStep);
        return true;
    };
    int16_t row = 0, column = 0;
    cellof(press, &row, &column);
    // Decided once, before any pixel changes. Read again for each cell, the action would flip
    // whenever the way came back to a cell already painted.
    const bool on = !bitat(plane, side, row, column);
    // The way from the press through the points the mouse passed to the release, each stretch one pixel
    // at a time; a cell takes the action when the way enters it (editorglobals.paint.bitrect is the cell
    // taken last).
    Rect& last = editorglobals.paint.bitrect;
    // An empty rectangle holds no point, so the pressed cell is not mistaken for one already
    // taken.
    last = Rect{};
    std::vector<Point> stops{press};
    stops.insert(stops.end(), way.begin(), way.end());
    stops.push_back(release);
    for (size_t s = 1; s < stops.size(); s++) {
        const Point from = stops[s - 1];
        const int32_t dh = stops[s].h - from.h, dv = stops[s].v - from.v;
        // The longer axis sets the number of steps, so neighbouring points are at most a pixel
        // apart on either axis and no cell on the way is jumped. With dh 10 and dv 4, step 5 lies
        // 5 across and 2 down. A stretch of no length has 0 steps, hence the guards against
        // dividing by zero below.
        const int32_t steps = std::max(std::abs(dh), std::abs(dv));
        for (int32_t k = 0; k <= steps; k++) {
            const Point p{int16_t(from.v + (steps ? dv * k / steps : 0)),
                          int16_t(from.h + (steps ? dh * k / steps : 0))};
            // Points off the grid are passed over without ending the drag, so a way that leaves
            // and returns goes on painting with the same action.
            if (PtInRect(p, &last) || !cellof(p, &row, &column)) continue;
            setbit(plane, side, row, column, on);
            // Covers the full 8-pixel step, gap included, to match how cellof assigns points to
            // cells.
            last = Rect{int16_t(grid.top + kCellStep * row), int16_t(grid.left + kCellStep * column),
                        int16_t(grid.top + kCellStep * (row + 1)),
                        int16_t(grid.left + kCellStep * (column + 1))};
        }
    }
    last = Rect{};
    return true;
}

void cursormask(const uint8_t* image, uint8_t* mask) {
    // Both planes have 2 bytes a row; the size is 16 rows by one 16-bit word.
    CalcMask(image, mask, 2, 2, kCursorSide, 1);
}

int16_t editicon(Handle data) {
    // The exact size is required because the copies below move kIconBytes without checking again.
    if (!HandleIsLive(data) || GetHandleSize(data) != kIconBytes) return 0;
    SetThemeCursor(kThemeArrowCursor);
    IconEdit e;
    std::memcpy(e.icon, HandlePtr(data), kIconBytes);
    InfoDialog d;
    // Leaves before the menu bar is disabled, so there is nothing to turn back on.
    if (!loadinfodialog(kIconDialog, &d)) return 0;
    e.grid = corner(&d, kIconGrid);
    e.view = corner(&d, kIconView);
    d.drawing = drawicon;
    // The dialog keeps a pointer to e, so e has to live as long as the dialog runs.
    d.drawcontext = &e;
    const uint32_t menus = DisableMenuBar();
    int16_t item = 0;
    for (;;) {
        item = modalinfodialog(&d, iconfilter, &e);
        if (item == kInfoOK || item == kInfoCancel) break;
        // The handle's bytes stay untouched until OK, so they still hold the icon as it was on
        // opening.
        if (item == kIconRevert) std::memcpy(e.icon, HandlePtr(data), kIconBytes);
        if (item == kIconPaste && !pasteicon(e.icon)) PYBeep(5);
    }
    // Both OK and Cancel leave the loop through here, which pairs this with DisableMenuBar.
    ReEnableMenuBar(menus);
    if (item != kInfoOK) return 0;
    std::memcpy(HandlePtr(data), e.icon, kIconBytes);
    return 1;
}

int16_t editcursor(Handle data, int16_t id) {
    if (!HandleIsLive(data) || GetHandleSize(data) != kCursorBytes) return 0;
    SetThemeCursor(kThemeArrowCursor);
    CursorEdit e;
    readcursor(data, &e);
    InfoDialog d;
    if (!loadinfodialog(kCursorDialog, &d)) return 0;
    d.params[0] = std::to_string(id);
    e.imagegrid = corner(&d, kCursorImage);
    e.maskgrid = corner(&d, kCursorMaskGrid);
    e.hotgrid = corner(&d, kCursorHot);
    e.white = corner(&d, kCursorWhite);
    e.gray = corner(&d, kCursorGray);
    e.black = corner(&d, kCursorBlack);
    d.drawing = drawcursor;
    d.drawcontext = &e;
    const uint32_t menus = DisableMenuBar();
    int16_t item = 0;
    for (;;) {
        item = modalinfodialog(&d, cursorfilter, &e);
        if (item == kInfoOK || item == kInfoCancel) break;
        if (item == kCursorRevert) readcursor(data, &e);
        // Replaces the whole mask, including cells painted by hand.
        if (item == kCursorMask) cursormask(e.image, e.mask);
        if (item == kCursorTry) e.trying = true;
        if (item == kCursorStop) {
            e.trying = false;
            SetThemeCursor(kThemeArrowCursor);
        }
        // Runs after every item that keeps the dialog open, so Revert and Make Mask show in the
        // tried cursor at once.
        trycursor(e);
    }
    ReEnableMenuBar(menus);
    if (item != kInfoOK) return 0;
    // The pointer is taken from the handle again here rather than held while the dialog ran.
    uint8_t* p = HandlePtr(data);
    std::memcpy(p, e.image, kCursorPlaneBytes);
    std::memcpy(p + kCursorPlaneBytes, e.mask, kCursorPlaneBytes);
    // After the two planes come v at bytes 64 and 65 and h at 66 and 67: row 5, column 7 is stored
    // as 00 05 00 07.
    putbe16(p + 2 * kCursorPlaneBytes, e.hotv);
    putbe16(p + 2 * kCursorPlaneBytes + 2, e.hoth);
    return 1;
}

}  // namespace pellamy::paint
