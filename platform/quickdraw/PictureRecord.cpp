// Picture recording: OpenPicture and ClosePicture, and the opcodes the standard drawing procedures
// write while the current port records (see Pictures.h).
#include "platform/quickdraw/LayerState.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDInternal.h"
#include "platform/quickdraw/QDText.h"

#include <algorithm>
#include <cstring>
#include <vector>

using qdi::Port;

namespace {

PlatQuickDrawState::Recording& rec() {
    return platquickdraw.picture;
}

template <class T> bool differ(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) != 0;
}

// The current port when it records and what it draws is drawing (no region or polygon being made).
Port* recorder() {
    PlatQuickDrawState::Recording& r = rec();
    if (!r.port) return nullptr;
    GrafPtr id = 0;
    GetPort(&id);
    if (id != r.port || RgnRecording() || platquickdraw.poly.open) return nullptr;
    return qdi::port(id);
}

// Whether the pen draws: it is shown and not empty.
bool pendraws(const Port* p) {
    return p->pnVis >= 0 && p->pnSize.h > 0 && p->pnSize.v > 0;
}

// The clip as the picture draws with it: the port's clip (met with the mask, when given) inside the
// frame, written when it is not the one written last.
void giveclip(const Port* p, RgnHandle mask) {
    PlatQuickDrawState::Recording& r = rec();
    RgnHandle clip = NewRgn();
    if (!clip) return void(r.w.err = memFullErr);
    RectRgn(clip, &r.w.frame);
    SectRgn(clip, p->clipRgn, clip);
    if (mask) SectRgn(clip, mask, clip);
    const uint8_t* bytes = HandlePtr(clip);
    const size_t n = size_t(GetHandleSize(clip));
    if (r.fresh || r.clip.size() != n || std::memcmp(r.clip.data(), bytes, n) != 0) {
        PictClipRgn(&r.w, clip);
        r.clip.assign(bytes, bytes + n);
    }
    DisposeRgn(clip);
}

void givecolours(const Port* p) {
    PlatQuickDrawState::Recording& r = rec();
    if (r.fresh || differ(r.fg, p->fg)) PictRGBFore(&r.w, &(r.fg = p->fg));
    if (r.fresh || differ(r.bg, p->bg)) PictRGBBack(&r.w, &(r.bg = p->bg));
    if (r.fresh || differ(r.op, p->op)) PictOpColor(&r.w, &(r.op = p->op));
}

void givepen(const Port* p) {
    PlatQuickDrawState::Recording& r = rec();
    if (r.fresh || differ(r.pnSize, p->pnSize)) PictPenSize(&r.w, (r.pnSize = p->pnSize).h, p->pnSize.v);
    if (r.fresh || r.pnMode != p->pnMode) PictPenMode(&r.w, r.pnMode = p->pnMode);
    if (r.fresh || differ(r.pnPat, p->pnPat)) PictPenPat(&r.w, &(r.pnPat = p->pnPat));
}

void givetext(const Port* p) {
    PlatQuickDrawState::Recording& r = rec();
    if (r.fresh || r.txFont != p->txFont) PictTextFont(&r.w, r.txFont = p->txFont);
    if (r.fresh || r.txFace != p->txFace) PictTextFace(&r.w, r.txFace = p->txFace);
    if (r.fresh || r.txSize != p->txSize) PictTextSize(&r.w, r.txSize = p->txSize);
    if (r.fresh || r.txMode != p->txMode) PictTextMode(&r.w, r.txMode = p->txMode);
}

// The settings a drawing operation draws with, given the first time all of them, so that the picture
// draws alike into any port.
void givesettings(const Port* p, RgnHandle mask = nilhandle) {
    giveclip(p, mask);
    givecolours(p);
    givepen(p);
    givetext(p);
    if (rec().fresh) PictFillPat(&rec().w, &rec().fillPat);
    rec().fresh = false;
}

// The port that records a shape verb, its settings given: none when the verb draws nothing.
Port* shapeport(GrafVerb verb, const Pattern* fill) {
    Port* p = recorder();
    if (!p || verb < kQDGrafVerbFrame || verb > kQDGrafVerbFill) return nullptr;
    if ((verb == kQDGrafVerbFrame || verb == kQDGrafVerbPaint) && !pendraws(p)) return nullptr;
    givesettings(p);
    PlatQuickDrawState::Recording& r = rec();
    if (verb == kQDGrafVerbFill && fill && differ(r.fillPat, *fill)) PictFillPat(&r.w, &(r.fillPat = *fill));
    return p;
}

}  // namespace

OSErr OpenPicture(const Rect* frame) {
    PlatQuickDrawState::Recording& r = rec();
    if (r.port || !frame || EmptyRect(frame)) return paramErr;
    r = PlatQuickDrawState::Recording{};
    if (OSErr err = PictOpen(&r.w, frame)) {
        PictClose(&r.w);
        return err;
    }
    GrafPtr id = 0;
    GetPort(&id);
    r.port = id;
    return noErr;
}

PicHandle ClosePicture() {
    PlatQuickDrawState::Recording& r = rec();
    if (!r.port) return nilhandle;
    PicHandle pic = PictClose(&r.w);
    r = PlatQuickDrawState::Recording{};
    return pic;
}

bool IsPortPictureBeingDefined(CGrafPtr port) {
    return port != 0 && rec().port == port;
}

void qdi::picrect(GrafVerb verb, const Rect* r, const Pattern* fill) {
    if (shapeport(verb, fill)) PictRect(&rec().w, verb, r);
}
void qdi::picrrect(GrafVerb verb, const Rect* r, int16_t ow, int16_t oh, const Pattern* fill) {
    if (shapeport(verb, fill)) PictRoundRect(&rec().w, verb, r, ow, oh);
}
void qdi::picoval(GrafVerb verb, const Rect* r, const Pattern* fill) {
    if (shapeport(verb, fill)) PictOval(&rec().w, verb, r);
}
void qdi::picarc(GrafVerb verb, const Rect* r, int16_t start, int16_t arc, const Pattern* fill) {
    if (shapeport(verb, fill)) PictArc(&rec().w, verb, r, start, arc);
}
// A polygon's points beyond what the opcode's 16-bit size holds are not recorded.
void qdi::picpoly(GrafVerb verb, const std::vector<Point>& points, const Pattern* fill) {
    constexpr size_t kMostPoints = (0x7FFF - 10) / 4;
    if (points.empty() || !shapeport(verb, fill)) return;
    PictPoly(&rec().w, verb, points.data(), int16_t(std::min(points.size(), kMostPoints)));
}
void qdi::picrgn(GrafVerb verb, RgnHandle rgn, const Pattern* fill) {
    if (HandleValid(rgn) && shapeport(verb, fill)) PictRgn(&rec().w, verb, rgn);
}

void qdi::picline(Point from, Point to) {
    Port* p = recorder();
    if (!p || !pendraws(p)) return;
    givesettings(p);
    PictLine(&rec().w, from, to);
}

// Text longer than one opcode holds goes in runs of 255 bytes, each where the one before it ended.
void qdi::pictext(const uint8_t* text, int16_t count, Point at) {
    Port* p = recorder();
    if (!p || p->pnVis < 0 || count <= 0) return;
    givesettings(p);
    for (int16_t done = 0; done < count;) {
        const uint8_t n = uint8_t(std::min<int16_t>(int16_t(count - done), 255));
        PictText(&rec().w, at, reinterpret_cast<const char*>(text + done), n);
        at.h = int16_t(at.h + TextWidth(text, done, n));
        done = int16_t(done + n);
    }
}

void qdi::piccomment(int16_t kind, int16_t dataSize, Handle data) {
    if (!recorder()) return;
    const int16_t n = HandleValid(data) ? int16_t(std::clamp<Size>(dataSize, 0, GetHandleSize(data))) : 0;
    PictComment(&rec().w, kind, n ? HandlePtr(data) : nullptr, n);
}

// The part of the source that lies in its bounds, onto the part of the destination it maps to.
void qdi::picbits(const PixMap* src, const Rect* srcRect, const Rect* dstRect, int16_t mode, RgnHandle mask) {
    Port* p = recorder();
    if (!p || !src->baseAddr) return;
    Rect sr, dr = *dstRect;
    if (!SectRect(srcRect, &src->bounds, &sr) || EmptyRect(dstRect)) return;
    if (!EqualRect(&sr, srcRect)) {
        dr = sr;
        MapRect(&dr, srcRect, dstRect);
    }
    givesettings(p, mask);
    PictWriter* w = &rec().w;
    if (src->pixelSize == 1)
        PictPackBits1(w, src, &sr, &dr, mode);
    else if (src->pixelSize == 8)
        PictPackBits8(w, src, &sr, &dr, mode);
    else
        PictDirectBits(w, src, &sr, &dr, mode);
}
