// The spots of a card drawn into a PDF page (see pdfspotRT.h).
#include "runtime/rendering/pdfspotRT.h"
#include "runtime/rendering/renderingown.h"

#include "platform/quartz/QDVector.h"
#include "platform/toolbox/Appearance.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/rendering/crutchRT.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/portsRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/rendering/spotimageRT.h"

#include <algorithm>

namespace {

// How far past its extent a spot's image reaches (a shadow, a focus ring, a control's edge).
constexpr int16_t kImageMargin = 4;

// The focus ring's stroke: its line width, its opacity and the blur of its halo, drawn around the
// spot's outline grown by kRingOutset.
constexpr CGFloat kRingWidth = 3, kRingAlpha = 0.5, kRingBlur = 2;
constexpr int16_t kRingOutset = 1;

// Strokes the focus ring of the spot into the PDF page: the outline of its rectangle grown by
// kRingOutset, in the theme's focus colour multiplied with the page, with a halo of the same colour,
// composed alone in a layer so that the halo lies under the whole ring once.
void strokefocusring(const SpotRecord* spot) {
    Rect r = spotbounds(spot);
    InsetRect(&r, -kRingOutset, -kRingOutset);
    if (EmptyRect(&r)) return;
    int16_t height = 0;
    const CGContextRef c = QDVectorBeginCGContext(&height);
    if (!c) return;
    const RGBColor focus = ThemeBrushColor(kThemeBrushFocusHighlight);
    const CGFloat red = focus.red / 65535.0, green = focus.green / 65535.0, blue = focus.blue / 65535.0;
    CGContextSetShouldAntialias(c, true);
    CGContextSetBlendMode(c, kCGBlendModeMultiply);
    CGContextSetRGBStrokeColor(c, red, green, blue, 1);
    CGContextSetRGBShadow(c, CGSize{0, 0}, kRingBlur, red, green, blue, 1);
    const CGRect ring = CGRectMake(r.left, height - r.bottom, r.right - r.left, r.bottom - r.top);
    CGContextBeginTransparencyLayerWithRect(
        c, CGRectMake(ring.origin.x - kRingWidth, ring.origin.y - kRingWidth,
                      ring.size.width + 2 * kRingWidth, ring.size.height + 2 * kRingWidth));
    CGContextSetLineWidth(c, kRingWidth);
    CGContextSetLineJoin(c, kCGLineJoinRound);
    CGContextSetAlpha(c, kRingAlpha);
    CGContextStrokeRect(c, ring);
    CGContextEndTransparencyLayer(c);
    QDVectorEndCGContext(c);
}

}  // namespace

bool pdfexportingto(CGrafPtr port) {
    const RenderingState& r = mainglobals.rendering;
    return r.pdfexporting && r.pdfcontext && QDVectorContext() == r.pdfcontext && QDVectorPort() == port;
}

void pdfdrawspot(int16_t mode, Handle spots, int16_t index, RgnHandle update, CGrafPtr port) {
    SpotRecord spot;
    if (!getspotat(spots, index, &spot)) return;
    // The flag is the outer spot's again when this one is done (a group's members come through here).
    uint8_t& stroked = renderingown().pdfringstroked;
    struct RingFlag {
        uint8_t& flag;
        uint8_t was;
        ~RingFlag() { flag = was; }
    } ringflag{stroked, stroked};
    ringflag.flag = 0;
    const bool shown = spothasflag(&spot, spotflagvisible) ||
                       (windowflags(mainglobals.appshell.currwind) & windshowinvisibles);
    if (shown && spothasflag(&spot, spotflagfocushilite)) {
        strokefocusring(&spot);
        ringflag.flag = 1;
    }
    // A spot drawn inside another (the members of a group) belongs to the group of the outer one.
    if (QDVectorInGroup()) {
        lowdrawspots(mode, spots, index, update, 0, port);
        return;
    }
    QDVectorGroupBegin();
    lowdrawspots(mode, spots, index, update, 0, port);
    if (QDVectorGroupEnd(QDVectorGroupFaithful())) return;
    // Some of its drawing has no vector form: the spot goes in as an image of what it draws, made off
    // the bound port so that nothing of it is translated.
    Rect frame;
    lowcalc(&spot, &frame);
    InsetRect(&frame, -kImageMargin, -kImageMargin);
    Rect bounds;
    GetPortBounds(port, &bounds);
    if (!SectRect(&frame, &bounds, &frame)) return;
    const CGImageRef image =
        recordpicture(frame, [&] { lowimagespots(mode, spots, index, RgnHandle{}, currport()); });
    QDVectorDrawImage(image, &frame);
    CGImageRelease(image);
}
