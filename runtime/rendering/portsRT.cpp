// Scratch ports, buffer arithmetic, patterns, proximity tests and the small helpers of the card
// windows and the rendering code.
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/renderingown.h"

#include "platform/quickdraw/QDText.h"
#include "runtime/core/mainglobals.h"
#include "runtime/seams/WindowSeam.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kAllowTabsBit = 1u << 22;
// Fixed keeps the integer part in the high 16 bits, so 72 pixels per inch is 0x00480000.
constexpr Fixed k72dpi = 72 << 16;

}  // namespace

// The previous port is not saved here: a caller takes it from currport() beforehand and makes it
// current again before closeport.
void openport(CGrafPtr* port) {
    *port = CreateNewPort();
    SetPort(*port);
}

void closeport(CGrafPtr port) {
    DisposePort(port);
}

CGrafPtr currport() {
    GrafPtr p;
    GetPort(&p);
    return p;
}

int16_t getdepth() {
    PixMapHandle pm = GetDevicePixMap(GetGDevice());
    // With no pixel map for the current device the depth is 0, which callers can tell from a real
    // depth.
    return pm ? pm->pixelSize : 0;
}

void setstdprocs(CQDProcs* procs) {
    SetStdCProcs(procs);
}

void setstandarderaseprocs(CGrafPtr port) {
    // A null procedure record returns the port to QuickDraw's standard drawing procedures.
    SetPortGrafProcs(port, nullptr);
}

void restcolor() {
    const RGBColor black{0, 0, 0}, white{65535, 65535, 65535};
    RGBForeColor(&black);
    RGBBackColor(&white);
}

void restcolorpat() {
    restcolor();
    Pattern white;
    GetQDGlobalsWhite(&white);
    BackPat(&white);
}

void penstandard(void (*get)(Pattern*)) {
    Pattern p;
    get(&p);
    PenPat(&p);
}

FontInfo usetoolfont() {
    const RenderingState& r = mainglobals.rendering;
    TextFont(r.textfont);
    TextSize(r.textsize);
    TextFace(uint8_t(r.textstyle));
    FontInfo font{};
    // GetFontInfo measures the text settings of the current port, so it has to follow the three
    // Text calls.
    GetFontInfo(&font);
    return font;
}

void grayoutline(const Rect& r) {
    Pattern grey;
    std::memcpy(grey.pat, mainglobals.appshell.graypattern, 8);
    PenPat(&grey);
    // Works on a copy, so the caller's rectangle stays as it is: {10, 10, 20, 22} is framed as {9,
    // 9, 21, 23}. The gray pen pattern remains set in the port afterwards.
    Rect outline = r;
    InsetRect(&outline, -1, -1);
    FrameRect(&outline);
}

void calcsizewidth(const Rect* r, int32_t* bytes, int16_t* rowbytes, int16_t depth) {
    int32_t w = int32_t(r->right) - r->left, h = int32_t(r->bottom) - r->top;
    int32_t rb;
    switch (depth) {
    case 8:
        // Adding 3 and clearing the low two bits rounds up to a multiple of 4: width 10 gives 13,
        // then 12.
        rb = (w + 3) & 0xFFFC;
        break;
    case 16:
        rb = 2 * w;
        break;
    case 32:
        rb = 4 * w;
        break;
    default:
        // One bit per pixel in whole 16-pixel words of two bytes: width 10 gives 2 bytes, width 17
        // gives 4.
        rb = ((w + 15) >> 4) * 2;
        break;
    }
    *rowbytes = int16_t(rb);
    *bytes = int32_t(int16_t(rb)) * h;
}

void fixpixmap(int16_t colorflag) {
    if (!mainglobals.rendering.hascolor || !colorflag) return;
    PixMapHandle pm = GetPortPixMap(currport());
    if (!pm) return;
    pm->pmVersion = 0;
    pm->packType = 0;
    pm->packSize = 0;
    pm->hRes = pm->vRes = k72dpi;
    pm->pixelType = 0;
    pm->pixelSize = 8;
    pm->cmpCount = 1;
    pm->cmpSize = 8;
    pm->pixelFormat = 0;
    pm->pmExt = 0;
    // The port's pixel map refers to the shared colour table itself. In colour, setportbits
    // carries this handle over.
    pm->pmTable = mainglobals.rendering.curclut;
}

void setportbits(const BitMap* bits, int16_t colorflag) {
    CGrafPtr port = currport();
    PixMapHandle pm = GetPortPixMap(port);
    if (!pm) return;
    // Starts from the port's present description, so fields not assigned below survive. In the
    // colour case that includes the component layout and colour table, which is why fixpixmap must
    // have run first with the same flag.
    PixMap next = *pm;
    next.baseAddr = bits->baseAddr;
    next.bounds = bits->bounds;
    next.rowBytesLong = bits->rowBytes & kRowBytesMask;
    if (mainglobals.rendering.hascolor && colorflag) {
        // The flag in rowBytes marks a pixel map as opposed to a plain bitmap; getportbits tests
        // it and strips it again.
        next.rowBytes = int16_t(bits->rowBytes | kPixMapFlag);
        next.pixelFormat = 8;
        next.pixelSize = 8;
    } else {
        next.rowBytes = int16_t(bits->rowBytes & kRowBytesMask);
        next.pixelFormat = 1;
        next.pixelSize = 1;
        next.cmpCount = 1;
        next.cmpSize = 1;
        next.pmTable = nilhandle;
    }
    SetPortPix(&next);
    // The visible region takes the buffer's own bounds, which keeps drawing from running past the
    // pixels the caller supplied.
    RgnHandle vis = NewRgn();
    RectRgn(vis, &bits->bounds);
    SetPortVisibleRegion(port, vis);
    DisposeRgn(vis);
    SetPortBounds(port, &bits->bounds);
}

void getportbits(BitMap* bits) {
    CGrafPtr port = currport();
    PixMapHandle pm = GetPortPixMap(port);
    if (pm && (pm->rowBytes & kPixMapFlag)) {
        bits->baseAddr = pm->baseAddr;
        bits->rowBytes = int16_t(pm->rowBytes & 0x7FFF);
        bits->bounds = pm->bounds;
        return;
    }
    // A port without the pixel-map flag answers with its plain bitmap, or with a zeroed record if
    // there is none.
    const BitMap* b = GetPortBitMapForCopyBits(port);
    *bits = b ? *b : BitMap{};
}

int16_t localpt(Point a, Point b, int16_t n) {
    Rect r;
    Pt2Rect(a, a, &r);
    // An outset of the empty rectangle: InsetRect would empty it first.
    r.left = int16_t(r.left - n), r.right = int16_t(r.right + n);
    r.top = int16_t(r.top - n), r.bottom = int16_t(r.bottom + n);
    // With n = 0 the rectangle is still empty, so even b equal to a answers 0.
    return PtInRect(b, &r) ? 1 : 0;
}

int16_t ptinline(Point a, Point b, Point p, int16_t n) {
    Rect r;
    Pt2Rect(a, b, &r);
    r.left = int16_t(r.left - n), r.right = int16_t(r.right + n);
    r.top = int16_t(r.top - n), r.bottom = int16_t(r.bottom + n);
    // The distance test below measures to the endless line through a and b; this rectangle is what
    // limits it to the neighbourhood of the segment.
    if (!PtInRect(p, &r)) return 0;
    // For a horizontal or vertical segment the rectangle is the whole answer. Leaving here also
    // keeps the slope finite and nonzero for the divisions below.
    if (a.h == b.h || a.v == b.v) return 1;
    double m = double(b.v - a.v) / double(b.h - a.h);
    double t = a.v - m * a.h;
    double k = p.v + p.h / m;
    // The line is v = m·h + t and its perpendicular through p is v = k - h/m; they meet at the
    // foot (fh, fv). For a = (0, 0), b = (v 10, h 20), p = (v 6, h 10): m = 0.5, t = 0, k = 26, so
    // the foot is h 10.4, v 5.2.
    double fh = (k - t) / (m + 1 / m);
    double fv = k - fh / m;
    int32_t dh = p.h - int32_t(std::trunc(fh)), dv = p.v - int32_t(std::trunc(fv));
    // Compares squares, which needs no root. The foot above truncates to (v 5, h 10), giving 0 + 1
    // < 4 for n = 2. The comparison is strict, so a distance of exactly n is outside.
    return dh * dh + dv * dv < int32_t(n) * n ? 1 : 0;
}

void copypat(const Pattern* source, Pattern* destination) {
    std::memcpy(destination->pat, source->pat, 8);
}

Pattern* initpat(uint32_t first, uint32_t second, Pattern* destination) {
    for (int i = 0; i < 4; i++) {
        // Shifting takes the high byte first whatever the machine's byte order: 0x01020304 fills
        // pat[0] to pat[3] with 1, 2, 3, 4.
        destination->pat[i] = uint8_t(first >> (24 - 8 * i));
        destination->pat[4 + i] = uint8_t(second >> (24 - 8 * i));
    }
    return destination;
}

int16_t compat(const Pattern* a, const Pattern* b) {
    return std::memcmp(a->pat, b->pat, 8) == 0 ? 1 : 0;
}

void swaphandle(Handle a, Handle b) {
    Handle temp = a;
    // HandToHand replaces temp with a new handle to a copy of a's contents. Until it succeeds
    // nothing has been changed, so leaving here needs no clean-up.
    if (HandToHand(&temp) != noErr) return;
    Size bsize = GetHandleSize(b);
    SetHandleSize(a, bsize);
    if (MemError()) {
        DisposeHandle(temp);
        return;
    }
    // The pointers are fetched after the resize because resizing can move a block; an empty block
    // skips the copy.
    if (bsize) std::memcpy(HandlePtr(a), HandlePtr(b), size_t(bsize));
    Size tsize = GetHandleSize(temp);
    SetHandleSize(b, tsize);
    if (MemError()) {
        // Put a back as it was.
        SetHandleSize(a, tsize);
        if (!MemError() && tsize) std::memcpy(HandlePtr(a), HandlePtr(temp), size_t(tsize));
        DisposeHandle(temp);
        return;
    }
    if (tsize) std::memcpy(HandlePtr(b), HandlePtr(temp), size_t(tsize));
    DisposeHandle(temp);
}

void setdefaultail(TextTrailer* trailer) {
    trailer->font = mainglobals.rendering.textfont;
    trailer->size = mainglobals.rendering.textsize;
    trailer->face = mainglobals.rendering.textstyle;
}

void setRTFSizeScaleFactor(float factor) {
    // The factor is kept in the shared rendering record, where it starts at 1 and holds until the
    // next call.
    renderingown().rtfsizescale = factor;
}

float rtfSizeScaleFactor() {
    return renderingown().rtfsizescale;
}

int16_t fldusestabs(const SpotRecord* spot) {
    int32_t flags;
    // Copies the four bytes out instead of dereferencing an int32_t pointer, so the field's
    // position in the record need not be aligned.
    std::memcpy(&flags, reinterpret_cast<const uint8_t*>(spot) + offsetof(SpotRecord, flags), 4);
    return (uint32_t(flags) & kAllowTabsBit) ? 1 : 0;
}
