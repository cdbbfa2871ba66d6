// The spots of a card drawn into a PDF page (see pdfspotRT.h).
#include "runtime/rendering/pdfspotRT.h"

#include "platform/quartz/QDVector.h"
#include "runtime/core/mainglobals.h"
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

}  // namespace

bool pdfexportingto(CGrafPtr port) {
    const RenderingState& r = mainglobals.rendering;
    return r.pdfexporting && r.pdfcontext && QDVectorContext() == r.pdfcontext && QDVectorPort() == port;
}

void pdfdrawspot(int16_t mode, Handle spots, int16_t index, RgnHandle update, CGrafPtr port) {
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
    SpotRecord spot;
    if (!getspotat(spots, index, &spot)) return;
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
