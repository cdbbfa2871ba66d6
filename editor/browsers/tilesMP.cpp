// The window-style tiles and the style picker (see tilesMP.h).
#include "editor/browsers/tilesMP.h"

#include "editor/core/mainglobalsMP.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/resources/Resources.h"
#include "platform/toolbox/Dialogs.h"

#include <string>

namespace pellamy {

namespace {

// Style to tile, and tile to style.
constexpr int16_t kStyleTiles[12] = {0, 1, 0, 4, 2, 3, 5, 6, 7, 8, 9, 10};
// Inverse of kStyleTiles except for style 2, which shares tile 0 with style 0: 2 becomes tile 0
// and comes back as style 0. Change the two tables together.
constexpr int16_t kTileStyles[kTileCount] = {0, 1, 4, 5, 3, 6, 7, 8, 9, 10, 11};
// The tiles' names on the terminal, in tile order.
constexpr const char* kTileNames[kTileCount] = {"standard",      "scrolling",    "plain",   "shadow",
                                                "dialog",        "palette",      "movable", "customWindow",
                                                "customPalette", "customDialog", "metal"};
// The items each style enables, bit k for kStyleItems[k]; styles 2, 3, 7, 9 and 10 none.
constexpr uint8_t kStyleChecks[12] = {0x3F, 0x3F, 0, 0, 0x20, 0x20, 0x1B, 0, 0x30, 0, 0, 0x3F};

// The chosen tile's ring.
constexpr int16_t kTileRing = 2;
constexpr ResType kPictType = FourCC("PICT");

// Right and bottom edges are outside, so a point on the line where two rectangles meet belongs to
// one of them only.
bool inside(Point p, const Rect& r) {
    return p.h >= r.left && p.h < r.right && p.v >= r.top && p.v < r.bottom;
}

}  // namespace

// A style outside 0 to 11 gets tile 0, so the result can always index the tile tables.
int16_t wdstyle2tilenum(int16_t style) {
    return style >= 0 && style < 12 ? kStyleTiles[style] : int16_t(0);
}

int16_t tilenum2wdstyle(int16_t tile) {
    return tile >= 0 && tile < kTileCount ? kTileStyles[tile] : kStyleStandard;
}

// Tiles fill row by row, one pixel in from the box's corner: tile kTilesPerRow starts the second
// row, at the left.
Rect tilerect(Point box, int16_t tile) {
    const int16_t top = int16_t(box.v + 1 + kTileRowPitch * (tile / kTilesPerRow));
    const int16_t left = int16_t(box.h + 1 + kTileColumnPitch * (tile % kTilesPerRow));
    return Rect{top, left, int16_t(top + kTileHeight), int16_t(left + kTileWidth)};
}

// Sets the shared rectangles that both drawing and hit testing read, so it has to run before
// either.
void placetiles(Point topleft) {
    EditorBrowsersState& b = editorglobals.browsers;
    b.pictbox =
        Rect{topleft.v, topleft.h, int16_t(topleft.v + kTileBoxHeight), int16_t(topleft.h + kTileBoxWidth)};
    for (int16_t n = 0; n < kTileCount; n++) b.tilehits[n] = tilerect(topleft, n);
}

// The tiles are laid out again from the corner kept in pictbox. A thetile out of range is reported
// as tile 0 but stays as it is.
void updatetile(InfoDialog*) {
    const EditorBrowsersState& b = editorglobals.browsers;
    placetiles(Point{b.pictbox.top, b.pictbox.left});
    const int16_t t = b.thetile >= 0 && b.thetile < kTileCount ? b.thetile : int16_t(0);
    SayOnDialogTerminal("tile " + std::to_string(t) + " " + kTileNames[t] + " chosen");
}

// Composes the tile offscreen and copies it over in one step. The offscreen world takes r as its
// bounds, so the same coordinates serve in both places. If the world can't be made or locked,
// nothing is drawn and the tile's hit rectangle stays unchanged.
void DrawMaskedTile(int16_t tile, const Rect& r) {
    if (tile < 0 || tile >= kTileCount) return;
    GWorldPtr world = 0;
    if (NewGWorld(&world, 32, &r, nilhandle, 0, 0) != noErr || !world) return;
    const PixMapHandle pixels = GetGWorldPixMap(world);
    if (!LockPixels(pixels)) {
        DisposeGWorld(world);
        return;
    }
    // Saved before the switch: this port is both what gets restored and where the pixels are
    // copied.
    CGrafPtr port;
    GDHandle device;
    GetGWorld(&port, &device);
    SetGWorld(world, 0);
    const RGBColor black{0, 0, 0}, white{65535, 65535, 65535};
    Pattern whitepattern;
    GetQDGlobalsWhite(&whitepattern);
    BackPat(&whitepattern);
    RGBForeColor(&black);
    RGBBackColor(&white);
    EraseRect(&r);
    editorglobals.browsers.tilehits[tile] = r;
    // Without the picture the tile comes out as the plain white just erased.
    if (Handle picture = GetAppResourceHandle(kPictType, int16_t(kTilePictures + tile)))
        DrawPicture(picture, &r);
    SetGWorld(port, device);
    CopyBits(reinterpret_cast<const BitMap*>(pixels), GetPortBitMapForCopyBits(port), &r, &r, srcCopy,
             nilhandle);
    UnlockPixels(pixels);
    DisposeGWorld(world);
}

void Pfiltertileredraw(const InfoDialog*) {
    const EditorBrowsersState& b = editorglobals.browsers;
    for (int16_t n = 0; n < kTileCount; n++) {
        Rect r = b.tilehits[n];
        DrawMaskedTile(n, r);
        if (n != b.thetile) continue;
        // Grown by the pen's width, because FrameRect draws inside its rectangle: the ring then
        // lies wholly around the tile and covers none of it.
        InsetRect(&r, -kTileRing, -kTileRing);
        PenSize(kTileRing, kTileRing);
        FrameRect(&r);
        PenNormal();
    }
}

// Answers 1 only for a press and release both inside a tile not yet chosen, so clicking the
// current tile changes nothing.
int16_t trackwdctl(Point down, Point up, int16_t tile) {
    const EditorBrowsersState& b = editorglobals.browsers;
    if (tile < 0 || tile >= kTileCount || tile == b.thetile) return 0;
    if (!inside(down, b.tilehits[tile])) return 0;
    return inside(up, b.tilehits[tile]) ? 1 : 0;
}

void setchecks(InfoDialog* d, int16_t style) {
    if (style < 0 || style > kStyleMetal) return;
    // Style 6 has 0x1B, binary 011011: items 0, 1, 3 and 4 are enabled, 2 and 5 disabled.
    for (int16_t k = 0; k < 6; k++) enableinfo(d, kStyleItems[k], (kStyleChecks[style] >> k) & 1);
}

bool filtertile(void*, InfoDialog* d, const InfoDialogEvent& e, int16_t* item) {
    if (e.kind == InfoDialogEvent::key) {
        if (e.character == kInfoEscape || e.command) return false;  // the standard editing keys
        if (d->model.focus >= kNumberItemsFirst && d->model.focus <= kNumberItemsLast &&
            !keynumber(e.character, false))
            return true;  // swallowed, after a beep
        if (keyabort(e.character)) {
            *item = kInfoOK;
            return true;
        }
        return false;
    }
    EditorBrowsersState& b = editorglobals.browsers;
    // thetile must be set before updatetile, which reports it. The answer stays false and the item
    // untouched even when a tile was chosen.
    for (int16_t n = 0; n < kTileCount; n++) {
        if (!trackwdctl(Point{e.v, e.h}, Point{e.upv, e.uph}, n)) continue;
        b.thetile = n;
        setchecks(d, tilenum2wdstyle(n));
        updatetile(d);
        break;
    }
    return false;
}

}  // namespace pellamy
