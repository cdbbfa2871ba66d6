// Fill, pen and text colours with the dimmed looks, pen modes and shadow pens.
#include "runtime/rendering/colorRT.h"
#include "runtime/rendering/renderingown.h"

#include "runtime/core/mainglobals.h"
#include "runtime/types/objdesc.h"
#include "runtime/types/layouts.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/WindowSeam.h"

#include <cstring>

namespace {

// Sets the colours and the pen of the current port for drawing spots. The colour setters turn two
// table indexes into RGB values, replace both by greys when the drawing has to look dimmed, and
// install them in the port. Whether to dim is asked of the card window through the window seam, or
// of the recorded spot while a capture runs. The pen routines set transfer mode, pattern and op
// colour, and paintshadow combines them to draw a spot's shadow and then resets the pen. The
// results depend on the shared hascolor and curclut settings, and the caller must have chosen the
// port beforehand.
constexpr uint32_t kDisabledBit = 1u << 7;
constexpr int16_t kShadowGreyBase = 10;

// The ten shadow patterns as two words each, first half first.
const uint32_t kShadowFirst[10] = {0xFFFFFFFF, 0xDD77DD77, 0x55AA55AA, 0x88228822, 0x00880022,
                                   0x00AA00AA, 0x22118844, 0x08040201, 0x44881122, 0x00FF00FF};
// Entry 7 is the one whose second half differs from its first, since its diagonal runs over all
// eight rows. The others repeat after four rows.
const uint32_t kShadowSecond[10] = {0xFFFFFFFF, 0xDD77DD77, 0x55AA55AA, 0x88228822, 0x00880022,
                                    0x00AA00AA, 0x22118844, 0x80402010, 0x44881122, 0x00FF00FF};
// The grey levels of the colour shadows of styles 10 to 15.
const uint16_t kShadowGreys[6] = {0x4444, 0x7777, 0xAAAA, 0xDDDD, 0xFFFF, 0x0000};

struct GreyRule {
    uint16_t floor;
    uint16_t numerator, denominator;  // the grey lies this far from the brightness to white
};
constexpr GreyRule kFillRule{30000, 2, 3}, kPenRule{20000, 1, 2}, kTextRule{6000, 1, 2};

// Components below the floor are raised to it, then averaged, and the average moves toward white
// by the rule's fraction. Black under kFillRule averages 30000; a third of the remaining 35535 is
// 11845, twice that is 23690, and the grey is 53690. White has nothing left to add and stays
// 65535.
uint16_t grey(RGBColor* c, const GreyRule& rule) {
    auto raise = [&](uint16_t v) { return uint32_t(v < rule.floor ? rule.floor : v); };
    uint32_t avg = (raise(c->red) + raise(c->green) + raise(c->blue)) / 3;
    uint32_t g = avg + rule.numerator * ((65535 - avg) / rule.denominator);
    if (rule.numerator == 1) g = avg + (65535 - avg) / rule.denominator;
    if (g > 65535) g = 65535;
    c->red = c->green = c->blue = uint16_t(g);
    return uint16_t(g);
}

// An index that a valid curclut does not hold gives black here, whereas tablecolour goes on to the
// standard table. The standard table is fetched for the one lookup and has to be disposed again.
RGBColor tablecolor(uint8_t index) {
    RGBColor c{0, 0, 0};
    CTabHandle t = mainglobals.rendering.curclut;
    if (HandleValid(t)) {
        if (!CTabEntry(t, index, &c)) c = RGBColor{0, 0, 0};
        return c;
    }
    CTabHandle standard = GetCTable(8);
    CTabEntry(standard, index, &c);
    DisposeCTable(standard);
    return c;
}

bool spotdisabled(const void* spot) {
    if (!spot) return false;
    int32_t flags;
    // The spot arrives as an untyped pointer, so the flags are copied out bytewise, which needs no
    // alignment.
    std::memcpy(&flags, static_cast<const uint8_t*>(spot) + offsetof(SpotRecord, flags), 4);
    return (uint32_t(flags) & kDisabledBit) != 0;
}

// The window's state decides: inactive windows, and active ones whose root control is not, dim.
bool windowdims() {
    WindowSeam& ws = windowseam();
    WindowRef w = ws.currentcardwindow();
    if (!w) return false;
    if (!ws.IsWindowHilited(w)) return true;
    return !ws.IsRootControlActive(w);
}

void setcolors(uint8_t fore, uint8_t back, bool dim, const GreyRule& rule) {
    if (!mainglobals.rendering.hascolor) return;
    RGBColor f = tablecolor(fore), b = tablecolor(back);
    // Fore and back are greyed separately. Black on white becomes 53690 on 65535 under the fill
    // rule, so some contrast remains.
    if (dim) {
        grey(&f, rule);
        grey(&b, rule);
    }
    RGBForeColor(&f);
    RGBBackColor(&b);
}

}  // namespace

CaptureState& capturestate() {
    return renderingown().capture;
}

namespace {

// The colours, dimmed by the window's state with the rule; a capture dims them by its spot's own
// disabled state, with the fill's rule.
void setdrawingcolors(uint8_t fore, uint8_t back, const GreyRule& rule) {
    const CaptureState& cs = capturestate();
    if (cs.capturing)
        setcolors(fore, back, spotdisabled(cs.spot), kFillRule);
    else
        setcolors(fore, back, windowdims(), rule);
}

}  // namespace

void setfillforeback(uint8_t fore, uint8_t back) {
    setdrawingcolors(fore, back, kFillRule);
}

void setpenforeback(uint8_t fore, uint8_t back) {
    setdrawingcolors(fore, back, kPenRule);
}

// Text skips the capture test and keeps following the window, even while a spot is being recorded.
void setextforeback(uint8_t fore, uint8_t back) {
    setcolors(fore, back, windowdims(), kTextRule);
}

uint16_t grayFillRGB(RGBColor* c) {
    return grey(c, kFillRule);
}
uint16_t grayPenRGB(RGBColor* c) {
    return grey(c, kPenRule);
}
uint16_t grayTextRGB(RGBColor* c) {
    return grey(c, kTextRule);
}

void penmode(int16_t code) {
    // Codes 0 to 7 become the pattern modes 8 to 15, so 0 gives patCopy and 2 gives patXor. This
    // comes before the colour test because these modes work without colour too.
    if (code >= 0 && code <= 7) {
        PenMode(int16_t(code + 8));
        return;
    }
    if (!mainglobals.rendering.hascolor) {
        PenMode(patCopy);
        return;
    }
    if (code >= 256) {
        PenMode(transparent);
        return;
    }
    PenMode(code);
    RGBColor op;
    // These three modes read the port's op colour: the ceiling for addPin, the floor for subPin,
    // and the weight for blend, here about half. Other codes return early and leave the op colour
    // as it was.
    switch (code) {
    case addPin:
        op = RGBColor{65535, 65535, 65535};
        break;
    case subPin:
        op = RGBColor{0, 0, 0};
        break;
    case blend:
        op = RGBColor{32767, 32767, 32767};
        break;
    default:
        return;
    }
    OpColor(&op);
}

void shadowpat(int16_t style) {
    int16_t n = int16_t(style & 0xFF);
    Pattern p;
    if (mainglobals.rendering.hascolor && n >= kShadowGreyBase) {
        PenMode(blend);
        // A weight of 49151 out of 65535 mixes about three quarters of the grey with a quarter of
        // what lies beneath.
        RGBColor op{49151, 49151, 49151};
        OpColor(&op);
        GetQDGlobalsBlack(&p);
        PenPat(&p);
        // Styles beyond the grey table draw its first grey.
        int16_t level = int16_t(n - kShadowGreyBase);
        uint16_t g = kShadowGreys[level < 6 ? level : 0];
        RGBColor fg{g, g, g};
        RGBForeColor(&fg);
        return;
    }
    // Without colour the grey styles become style 0, the solid pattern. This also keeps n inside
    // the ten pattern entries.
    if (n >= kShadowGreyBase) n = 0;
    PenMode(patOr);
    for (int i = 0; i < 4; i++) {
        // The top byte of a word is the first row, whatever the machine's byte order: 0x08040201
        // gives the rows 08, 04, 02, 01.
        p.pat[i] = uint8_t(kShadowFirst[n] >> (24 - 8 * i));
        p.pat[4 + i] = uint8_t(kShadowSecond[n] >> (24 - 8 * i));
    }
    PenPat(&p);
}

bool paintshadow(const SpotRecord* spot, const Rect& bounds) {
    const int16_t s = spotshadow(spot);
    if (!s) return false;
    shadowpat(spotmode(spot));
    Rect moved = bounds;
    OffsetRect(&moved, s, s);
    PaintRect(&moved);
    // PenNormal undoes the pen mode and pattern from shadowpat but not the foreground colour, so a
    // grey style's colour stays in the port.
    PenNormal();
    return true;
}

size_t PutBytes(void* info, const void* bytes, size_t count) {
    Handle* data = static_cast<Handle*>(info);
    // Without a destination the bytes are dropped yet reported as taken. A failed append answers
    // 0, which tells the two apart when count is not zero.
    if (!data || count == 0) return count;
    if (!*data) *data = NewHandle(0);
    if (PtrAndHand(bytes, *data, Size(count)) != noErr) return 0;
    return count;
}

RGBColor tablecolour(uint8_t index) {
    RGBColor c{0, 0, 0};
    // An entry missing from the current table is looked up in the standard one before black is
    // used.
    if (HandleValid(mainglobals.rendering.curclut) && CTabEntry(mainglobals.rendering.curclut, index, &c))
        return c;
    CTabHandle standard = GetCTable(8);
    if (!CTabEntry(standard, index, &c)) c = RGBColor{0, 0, 0};
    DisposeCTable(standard);
    return c;
}

void spotforeback(const SpotRecord* spot, uint8_t fore, uint8_t back, void (*dimming)(uint8_t, uint8_t)) {
    // The dimming routine makes its own colour test, so the test below serves just the undimmed
    // path.
    if (spothasflag(spot, spotflagautodim)) {
        dimming(fore, back);
        return;
    }
    if (!mainglobals.rendering.hascolor) return;
    const RGBColor f = tablecolour(fore), b = tablecolour(back);
    RGBForeColor(&f);
    RGBBackColor(&b);
}
