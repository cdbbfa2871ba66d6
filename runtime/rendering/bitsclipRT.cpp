// The bits clipboard; see bitsclipRT.h.
#include "runtime/rendering/bitsclipRT.h"

#include "platform/quickdraw/ImageDecode.h"
#include "platform/quickdraw/Pictures.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/lassoRT.h"
#include "runtime/rendering/paintRT.h"
#include "runtime/rendering/painttoolsRT.h"
#include "runtime/seams/ClipboardSeam.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr OSType kPictFlavour = FourCC("PICT"), kTIFFFlavour = FourCC("TIFF");
// The short comment opcode of a picture and the size of a picture's own header (size and frame).
constexpr uint16_t kShortComment = 0x00A0;
// Two bytes of size and eight of frame. It is both the offset where the comment scan starts and
// the smallest picture a paste accepts.
constexpr int32_t kPictHeader = 10;

PaintState& ps() {
    return mainglobals.rendering.paint;
}

// Whether the picture carries the lasso comment: a short comment of that kind at an even offset.
bool lassopicture(Handle pic) {
    const uint8_t* p = HandlePtr(pic);
    const Size n = GetHandleSize(pic);
    // Every even offset is tried without decoding the opcodes in between. With kLassoComment at
    // 12345 (0x3039), the bytes looked for are 00 A0 30 39. Each try reads four bytes, so a
    // picture shorter than 14 bytes gives false.
    for (Size i = kPictHeader; i + 4 <= n; i += 2) {
        const uint16_t op = uint16_t(p[i] << 8 | p[i + 1]), kind = uint16_t(p[i + 2] << 8 | p[i + 3]);
        if (op == kShortComment && kind == uint16_t(kLassoComment)) return true;
    }
    return false;
}

}  // namespace

Handle selectionpicture() {
    PaintState& s = ps();
    if (s.paintspot < 0 || !(s.selecting || s.lassoing)) return nilhandle;
    // The selected pixels; for a lasso those outside the mask are made white.
    std::vector<uint8_t> pixels(HandlePtr(s.selectbits), HandlePtr(s.selectbits) + s.sourcesize);
    // Only the copy in pixels is changed, so the floating selection itself keeps its pixels
    // outside the mask.
    if (s.lassoing) {
        const uint8_t* m = HandlePtr(s.maskbits);
        const int32_t w = s.sourcerect.right - s.sourcerect.left, h = s.sourcerect.bottom - s.sourcerect.top;
        // The mask holds one bit per pixel, leftmost in the high bit, while the pixels take one
        // byte each. For x = 10 the test reads byte 1 of the mask row, shifted right by 5.
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++)
                if (!((m[size_t(y) * size_t(s.maskrowbytes) + size_t(x >> 3)] >> (7 - (x & 7))) & 1))
                    pixels[size_t(y) * size_t(s.rowbytes) + size_t(x)] = 0;
    }
    // A standard table is made only when the bitmap has no valid one of its own; standard stays
    // nil otherwise, so the disposal below never touches paintclut.
    CTabHandle standard = HandleValid(s.paintclut) ? CTabHandle(nilhandle) : GetCTable(kPaintDepth);
    PixMap pm{};
    pm.baseAddr = pixels.data();
    pm.rowBytes = int16_t(kPixMapFlag | s.rowbytes);
    pm.bounds = s.sourcerect;
    pm.pixelSize = kPaintDepth;
    pm.cmpCount = 1;
    pm.cmpSize = kPaintDepth;
    pm.pmTable = HandleValid(s.paintclut) ? CTabHandle(s.paintclut) : standard;
    PictWriter w;
    PicHandle pic = nilhandle;
    if (PictOpen(&w, &s.selectrect) == noErr) {
        // The comment is written ahead of the pixels, and lassopicture finds it again when the
        // picture is pasted.
        if (s.lassoing) PictComment(&w, kLassoComment, nullptr, 0);
        // Source and destination are the same rectangle, so the pixels are recorded unscaled.
        PictPackBits8(&w, &pm, &s.selectrect, &s.selectrect, srcCopy);
        pic = PictClose(&w);
    }
    if (standard) DisposeCTable(standard);
    return pic;
}

void copybits() {
    Handle pic = selectionpicture();
    // Leaving before the clear keeps the clipboard's old contents when there is no selection or
    // the picture could not be made.
    if (!pic) return;
    ClipboardSeam& clip = clipboardseam();
    clip.ClearCurrentScrap();
    clip.PutScrapFlavor(kPictFlavour, HandlePtr(pic), GetHandleSize(pic));
    // A TIFF of the same picture follows for the programs that read no pictures; a picture that cannot
    // be made into one leaves the picture alone on the clipboard.
    std::string tiff;
    if (PictureToTIFF(pic, &tiff) == noErr && !tiff.empty())
        clip.PutScrapFlavor(kTIFFFlavour, tiff.data(), int32_t(tiff.size()));
    DisposeHandle(pic);
}

void pastepicture(Handle pic) {
    PaintState& s = ps();
    if (s.paintspot < 0 || !HandleValid(pic) || GetHandleSize(pic) < kPictHeader) return;
    s.bitsdirty = 1;
    killtext();
    // The rectangle is the default; the lasso branch below or PpaintRTgathercom can replace it.
    s.pastekind = kPastedRect;
    Rect frame;
    QDGetPictureBounds(pic, &frame);
    // An inverted frame collapses to zero size, so the width and height computed below are not
    // negative.
    if (frame.left > frame.right) frame.left = frame.right;
    if (frame.top > frame.bottom) frame.top = frame.bottom;
    const bool lasso = lassopicture(pic);
    LayerPort sel;
    // An existing rectangular selection keeps its place and size, and the picture is scaled to it
    // even when it carries the lasso comment.
    if (s.selecting) {
        if (portup(s.selectbits, &sel)) {
            EraseRect(&s.selectrect);
            DrawPicture(pic, &s.selectrect);
            portdown(&sel);
        }
    } else {
        killasso();
        const int16_t w = int16_t(frame.right - frame.left), h = int16_t(frame.bottom - frame.top);
        Rect at;
        // For a bitmap from 0 to 400 and a picture 101 wide, left is 200 - 50 = 150 and right is
        // 251.
        at.left = int16_t((s.sourcerect.left + s.sourcerect.right) / 2 - w / 2);
        at.top = int16_t((s.sourcerect.top + s.sourcerect.bottom) / 2 - h / 2);
        at.right = int16_t(at.left + w);
        at.bottom = int16_t(at.top + h);
        // The selection is only the part of the picture that lies on the bitmap, while the drawing
        // below still uses the whole of at, so a larger picture is cropped and not shrunk.
        if (!SectRect(&at, &s.sourcerect, &s.selectrect)) return;
        if (portup(s.selectbits, &sel)) {
            EraseRect(&s.sourcerect);
            DrawPicture(pic, &at);
            portdown(&sel);
        }
        if (lasso) {
            s.pastekind = kPastedLasso;
            s.lassoing = 1;
            shrinkwrap();
        } else {
            s.selecting = 1;
        }
    }
    s.newselect = 0;
    redrawbmap();
}

void PpaintRTgathercom(int16_t kind, int16_t, Handle) {
    if (kind == kLassoComment) ps().pastekind = kPastedLasso;
}

void pastebits() {
    if (ps().paintspot < 0) return;
    Handle pic = nilhandle;
    if (clipboardseam().GetScrapFlavor(kPictFlavour, &pic) != 0 || !HandleValid(pic)) return;
    pastepicture(pic);
    // pastepicture does not dispose of the handle it is given, so it is released here.
    DisposeHandle(pic);
}
