// Theme controls of the flat theme; see ThemeControls.h.
#include "platform/toolbox/ThemeControls.h"

#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDText.h"
#include "platform/toolbox/Appearance.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// ---- the palette of the look ----

constexpr uint16_t kFace = 0xF4F4, kFacePressed = 0xB8B8, kFaceInactive = 0xF8F8;
// Each grey is one 16-bit channel value, which grey() puts into red, green and blue alike.
constexpr uint16_t kFrame = 0x8080, kFrameInactive = 0xC4C4;
constexpr uint16_t kTrack = 0xDCDC, kPane = kThemeGreyTabPane, kHeader = kThemeGreyHeader, kWell = 0xFFFF;
constexpr uint16_t kText = 0x0000, kTextInactive = 0xA0A0;
constexpr uint16_t kBrowserStripe = 0xF2F2;  // every other row of a data browser
// The inactive counterpart of the blue is a plain grey, so an inactive control loses its hue
// without its drawing code having to choose another path.
constexpr RGBColor kBlue{0x3B3B, 0x9999, 0xFCFC}, kBlueInactive{0xC8C8, 0xC8C8, 0xC8C8};
constexpr RGBColor kBlueLight{0xA8A8, 0xCCCC, 0xFCFC};

// What a kind's drawing function gets: the control's info and the rectangle to draw in. The info
// is held by reference, so it must outlive the Look; code that needs an altered info copies it to
// a local first and builds a second Look on the copy.
struct Look {
    const ThemeControlInfo& info;
    Rect r;
    bool inactive() const { return info.state == kThemeStateInactive; }
    bool pressed() const { return info.state == kThemeStatePressed; }
    // A control has one state, so pressed and inactive cannot both hold; any state other than
    // these two gets the normal colours.
    uint16_t face() const { return pressed() ? kFacePressed : inactive() ? kFaceInactive : kFace; }
    uint16_t frame() const { return inactive() ? kFrameInactive : kFrame; }
    RGBColor blue() const { return inactive() ? kBlueInactive : kBlue; }
    uint16_t text() const { return inactive() ? kTextInactive : kText; }
};

// Sets the port's foreground colour, which the following paint, frame, line and text calls use
// until the next grey() or colour(). DrawThemeControl puts the caller's colour back at the end.
void grey(uint16_t g) {
    const RGBColor c{g, g, g};
    RGBForeColor(&c);
}
void colour(const RGBColor& c) {
    RGBForeColor(&c);
}

// The right edge is exclusive: the last column inside is right - 1, which is why lines drawn along
// an edge end there.
int16_t w(const Rect& r) {
    return int16_t(r.right - r.left);
}
int16_t h(const Rect& r) {
    return int16_t(r.bottom - r.top);
}
int16_t midv(const Rect& r) {
    // The sum is made in int, so it cannot overflow 16 bits; an odd sum is cut, so 10 and 21 give
    // 15.
    return int16_t((r.top + r.bottom) / 2);
}
int16_t midh(const Rect& r) {
    return int16_t((r.left + r.right) / 2);
}

// A face: the shape painted in the face colour and framed.
void roundface(const Look& l, const Rect& r, int16_t corner) {
    // The fill goes first, because the frame lies on the rectangle's own edge pixels and would be
    // painted over.
    grey(l.face());
    PaintRoundRect(&r, corner, corner);
    grey(l.frame());
    FrameRoundRect(&r, corner, corner);
}
void rectface(const Rect& r, uint16_t fill, uint16_t frame) {
    grey(fill);
    PaintRect(&r);
    grey(frame);
    FrameRect(&r);
}

// The value's share of the track, 0 to `length`.
int32_t share(const ThemeControlInfo& i, int32_t length) {
    // An empty or reversed range counts as no progress; this also keeps the division below from a
    // zero divisor.
    if (i.maximum <= i.minimum) return 0;
    const int64_t v = std::clamp<int64_t>(i.value, i.minimum, i.maximum);
    // Computed in 64 bits, so a wide range times the length cannot overflow, and rounded down:
    // value 50 in 0 to 200 over a length of 100 gives 50 * 100 / 200 = 25.
    return int32_t((v - i.minimum) * length / (int64_t(i.maximum) - i.minimum));
}

// A filled triangle with its point in the direction, centred in the box.
void triangle(const Rect& box, int16_t direction, int16_t side) {
    // The base is about `side` long and the depth about half of it: with side 8, half is 4, so an
    // east arrow has its base at ch - 2, from cv - 4 to cv + 4, and its tip at ch + 3. Points are
    // given vertical first.
    const int16_t ch = midh(box), cv = midv(box), half = int16_t(side / 2);
    Point p[3];
    switch (direction) {
    case kThemeArrowEast:
        p[0] = {int16_t(cv - half), int16_t(ch - half / 2)},
        p[1] = {int16_t(cv + half), int16_t(ch - half / 2)}, p[2] = {cv, int16_t(ch + half / 2 + 1)};
        break;
    case kThemeArrowWest:
        p[0] = {int16_t(cv - half), int16_t(ch + half / 2)},
        p[1] = {int16_t(cv + half), int16_t(ch + half / 2)}, p[2] = {cv, int16_t(ch - half / 2 - 1)};
        break;
    case kThemeArrowNorth:
        p[0] = {int16_t(cv + half / 2), int16_t(ch - half)},
        p[1] = {int16_t(cv + half / 2), int16_t(ch + half)}, p[2] = {int16_t(cv - half / 2 - 1), ch};
        break;
    // South, and also the shape for a direction that is none of the four.
    default:
        p[0] = {int16_t(cv - half / 2), int16_t(ch - half)},
        p[1] = {int16_t(cv - half / 2), int16_t(ch + half)}, p[2] = {int16_t(cv + half / 2 + 1), ch};
        break;
    }
    PolyHandle poly = NewPolyFromPoints(p, 3);
    PaintPoly(poly);
    // Framing in the same colour adds the outline's pixels to the filled inside. It draws with the
    // current pen, so a caller that widened the pen has to call PenNormal first.
    FramePoly(poly);
    KillPoly(poly);
}

// ---- the title ----

struct Font {
    int16_t font, size, ascent, descent;
};
// Sets the port's text font, size, face and mode and answers their measures. It must run before
// titlewidth, which measures in whatever font the port has. It restores nothing; the two public
// functions that lead here save and restore the text style around it.
Font usefont(const ThemeControlInfo& i) {
    // A font number of 1 or less selects the application font, and a size of 0 or less selects 12.
    Font f{i.font > 1 ? i.font : GetAppFont(), int16_t(i.size > 0 ? i.size : 12), 0, 0};
    TextFont(f.font);
    TextSize(f.size);
    TextFace(i.face);
    TextMode(srcOr);
    FontInfo fi;
    GetFontInfo(&fi);
    f.ascent = fi.ascent;
    f.descent = fi.descent;
    return f;
}
int16_t titlewidth(const ThemeControlInfo& i) {
    // The title is a length-prefixed string: byte 0 holds the count and the characters start at
    // byte 1. A null title is 0 wide.
    return i.title ? TextWidth(i.title + 1, 0, i.title[0]) : 0;
}

// Draws the title in the box: aligned by the info (or `align`), centred vertically; clipped to the box.
void title(const Look& l, const Rect& box, int16_t align) {
    if (!l.info.title || !l.info.title[0] || EmptyRect(&box)) return;
    const Font f = usefont(l.info);
    const int16_t tw = titlewidth(l.info);
    // Centring is the default for an alignment that is neither left nor right: a 40-pixel title in
    // a box from 0 to 100 starts at 50 - 20 = 30. A title wider than its box starts left of it and
    // is clipped at both ends.
    int16_t x = int16_t(midh(box) - tw / 2);
    if (align == kThemeAlignLeft) x = box.left;
    if (align == kThemeAlignRight) x = int16_t(box.right - tw);
    // The baseline that centres the line's full height: with the middle at 20, ascent 12 and
    // descent 4 it is 20 + 12 - 8 = 24, and the line reaches from 12 to 28.
    const int16_t y = int16_t(midv(box) + f.ascent - (f.ascent + f.descent) / 2);
    RgnHandle saved = NewRgn(), clip = NewRgn();
    GetClip(saved);
    RectRgn(clip, &box);
    // Intersecting with the clip already set keeps the text inside the caller's clip as well as
    // the box; the saved clip is put back after drawing.
    SectRgn(clip, saved, clip);
    SetClip(clip);
    grey(l.text());
    MoveTo(x, y);
    DrawText(l.info.title + 1, 0, l.info.title[0]);
    SetClip(saved);
    DisposeRgn(clip);
    DisposeRgn(saved);
}

// ---- the kinds ----

// ---- graphics of bevel buttons, round buttons and image wells ----

// The natural size of the info's graphic: the image's, or the picture frame's; 0 by 0 for none.
Point graphicsize(const ThemeControlInfo& i) {
    // An image with a real size comes before a picture. Point takes the vertical part first, hence
    // height before width.
    if (i.image && i.image->width > 0 && i.image->height > 0) return Point{i.image->height, i.image->width};
    if (i.picture) {
        Rect f;
        QDGetPictureBounds(i.picture, &f);
        if (!EmptyRect(&f)) return Point{h(f), w(f)};
    }
    return Point{0, 0};
}
// The graphic's rectangle at its natural size, scaled down (keeping its proportions) to fit the box,
// with its top-left corner at the box's; empty when there is none or no room.
Rect graphicrect(const ThemeControlInfo& i, const Rect& box) {
    const Point s = graphicsize(i);
    if (!s.h || !s.v || EmptyRect(&box)) return Rect{};
    int32_t gw = s.h, gh = s.v;
    // The order in each line matters: the other side is scaled with the old value before that
    // value is replaced. A graphic 64 wide and 32 high in a 20 by 20 box becomes 32 * 20 / 64 = 10
    // high and 20 wide; the height then already fits.
    if (gw > w(box)) gh = gh * w(box) / gw, gw = w(box);
    if (gh > h(box)) gw = gw * h(box) / gh, gh = h(box);
    // A very long, thin graphic can scale down to 0 on one side; it then counts as having no room.
    if (gw <= 0 || gh <= 0) return Rect{};
    return Rect{box.top, box.left, int16_t(box.top + gh), int16_t(box.left + gw)};
}
// Centres r in the box along both axes.
Rect centred(Rect r, const Rect& box) {
    // Moving keeps the size, so an empty rectangle stays empty and graphic() still skips it.
    OffsetRect(&r, int16_t(midh(box) - midh(r)), int16_t(midv(box) - midv(r)));
    return r;
}
// Draws the graphic into r: an inactive control's faded, a pressed one's darkened.
void graphic(const Look& l, const Rect& r) {
    if (EmptyRect(&r)) return;
    RgnHandle saved = NewRgn(), clip = NewRgn();
    GetClip(saved);
    // The clip is the whole control, not r, and is narrowed by the clip already set, so a graphic
    // cannot paint beyond either.
    RectRgn(clip, &l.r);
    SectRgn(clip, saved, clip);
    SetClip(clip);
    if (l.info.image) {
        // The state reaches an image through its transform; a picture, drawn below, looks the same
        // in each state.
        const int16_t transform = l.inactive()  ? kTransformDisabled
                                  : l.pressed() ? kTransformSelected
                                                : kTransformNone;
        PlotIconImage(l.info.image, &r, transform);
    } else if (l.info.picture) {
        DrawPicture(l.info.picture, &r);
    }
    SetClip(saved);
    DisposeRgn(clip);
    DisposeRgn(saved);
}

// The gap between a bevel button's graphic and its title, and the margin of its graphic.
constexpr int16_t kGraphicGap = 2, kGraphicMargin = 2;

// Draws the face, then takes one of three ways: title alone when no graphic fits, graphic alone
// when there is no title, or both, placed by the info's alignment. The graphic's place is settled
// first, and the title gets what remains.
void bevel(const Look& l) {
    roundface(l, l.r, 4);
    Rect r = l.r;
    InsetRect(&r, 3, 1);
    Rect room = l.r;
    // One pixel more than the margin, to clear the frame.
    InsetRect(&room, kGraphicMargin + 1, kGraphicMargin + 1);
    Rect g = graphicrect(l.info, room);
    if (EmptyRect(&g)) {
        title(l, r, l.info.align);
        return;
    }
    const bool titled = l.info.title && l.info.title[0];
    if (!titled) {
        graphic(l, centred(g, room));
        return;
    }
    // Needed here for the height of a line; title() sets the font again for itself when it draws.
    const Font f = usefont(l.info);
    if (l.info.align == 1) {
        // The graphic above, the title below it, the two centred together.
        const int16_t line = int16_t(f.ascent + f.descent);
        Rect above = room;
        // Keeps a line and the gap free under the graphic: in a room 40 high with a 16-pixel line,
        // 22 remain. The lower bound stops the rectangle from turning over on a low button; it is
        // then empty, no graphic is drawn, and the title still is.
        above.bottom = int16_t(std::max<int16_t>(above.top, int16_t(above.bottom - line - kGraphicGap)));
        g = graphicrect(l.info, above);
        const int16_t total = int16_t(h(g) + kGraphicGap + line);
        // The graphic, gap and line are centred as one block: a room from 3 that is 44 high, with
        // a 20-pixel graphic and a 16-pixel line, has total 38 and top 3 + 6 / 2 = 6. A block too
        // tall for the room starts at its top edge.
        const int16_t top = int16_t(room.top + std::max(0, (h(room) - total) / 2));
        g = centred(g, room);
        // Centring gave the horizontal place; this replaces only the vertical one.
        OffsetRect(&g, 0, int16_t(top - g.top));
        graphic(l, g);
        Rect below{int16_t(g.bottom + kGraphicGap), r.left, int16_t(g.bottom + kGraphicGap + line), r.right};
        title(l, below, 1);
        return;
    }
    // The branches below move the graphic sideways only, so the vertical centring done here stays.
    g = centred(g, room);
    if (l.info.align == kThemeAlignRight) {
        OffsetRect(&g, int16_t(room.right - g.right), 0);
        graphic(l, g);
        // The title ends at the gap before the graphic and is right-aligned, so the two stay
        // together at the right end.
        Rect left{r.top, r.left, r.bottom, int16_t(g.left - kGraphicGap)};
        title(l, left, kThemeAlignRight);
    } else {
        OffsetRect(&g, int16_t(room.left - g.left), 0);
        graphic(l, g);
        Rect right{r.top, int16_t(g.right + kGraphicGap), r.bottom, r.right};
        title(l, right, kThemeAlignLeft);
    }
}

// A push button's face with its title; with a graphic (its icon) the graphic sits at the right end
// of the face and the title in the rest, or, for right-aligned text, the graphic at the left end.
void push(const Look& l) {
    Rect r = l.r;
    // The corner grows with the height up to 12, so a button 10 high gets corners of 10 and fully
    // round ends.
    roundface(l, r, int16_t(std::min<int16_t>(h(r), 12)));
    InsetRect(&r, 4, 1);
    Rect room = l.r;
    InsetRect(&room, kGraphicMargin + 4, kGraphicMargin + 1);
    Rect g = graphicrect(l.info, room);
    if (EmptyRect(&g)) {
        title(l, r, l.info.align);
        return;
    }
    // Fixes the vertical place for each of the ways below; with a title, the graphic is then slid
    // to one end.
    g = centred(g, room);
    const bool titled = l.info.title && l.info.title[0];
    if (!titled) {
        graphic(l, g);
        return;
    }
    if (l.info.align == kThemeAlignRight) {
        OffsetRect(&g, int16_t(room.left - g.left), 0);
        graphic(l, g);
        r.left = int16_t(g.right + kGraphicGap);
    } else {
        OffsetRect(&g, int16_t(room.right - g.right), 0);
        graphic(l, g);
        r.right = int16_t(g.left - kGraphicGap);
    }
    // r has by now lost the graphic's end and the gap, so the info's alignment works within the
    // rest of the face.
    title(l, r, l.info.align);
}

// Draws the largest circle that fits, centred in the control, whatever the control's proportions.
void round(const Look& l) {
    const int16_t side = std::min(w(l.r), h(l.r));
    Rect c{int16_t(midv(l.r) - side / 2), int16_t(midh(l.r) - side / 2), 0, 0};
    c.bottom = int16_t(c.top + side), c.right = int16_t(c.left + side);
    grey(l.face());
    PaintOval(&c);
    grey(l.frame());
    FrameOval(&c);
    // The graphic inside the circle: within the square the circle holds.
    Rect in = c;
    // A square inside a circle leaves about 15 percent of the diameter free on each side, hence 3
    // / 20. With side 20 the inset is 3 + 1 = 4 and the graphic gets 12 by 12, within the roughly
    // 14 that would fit.
    const int16_t inset = int16_t(side * 3 / 20 + 1);
    InsetRect(&in, inset, inset);
    graphic(l, centred(graphicrect(l.info, in), in));
}

// The check box or radio button's 12-pixel mark at the left, its title after it.
void checkorradio(const Look& l, bool radio) {
    const int16_t side = 12, v = midv(l.r);
    Rect box{int16_t(v - side / 2), l.r.left, int16_t(v + side / 2), int16_t(l.r.left + side)};
    // A mixed control shows a mark even when its value is 0.
    const bool on = l.info.value != 0 || l.info.mixed;
    if (on && !l.inactive()) {
        colour(l.blue());
        radio ? PaintOval(&box) : PaintRoundRect(&box, 4, 4);
        colour(kBlue);
    } else {
        // Off, or inactive in either setting: a white field, or the pressed grey. An inactive mark
        // is therefore drawn in grey on white, not in white on blue.
        grey(l.pressed() ? kFacePressed : 0xFFFF);
        radio ? PaintOval(&box) : PaintRoundRect(&box, 4, 4);
    }
    grey(on && !l.inactive() ? 0x2A2A : l.frame());
    radio ? FrameOval(&box) : FrameRoundRect(&box, 4, 4);
    if (on) {
        grey(l.inactive() ? kTextInactive : 0xFFFF);
        // Value 2 draws the same dash as the mixed flag, in check boxes and radio buttons alike.
        if (l.info.mixed || l.info.value == 2) {
            Rect dash{int16_t(v - 1), int16_t(box.left + 3), int16_t(v + 1), int16_t(box.right - 3)};
            PaintRect(&dash);
        } else if (radio) {
            Rect dot = box;
            InsetRect(&dot, 4, 4);
            PaintOval(&dot);
        } else {
            // A 2-pixel pen hangs right of and below its point, so the coordinates are top-left
            // corners: with box.left 10 and v 20 the check mark runs (12, 19), (14, 22), (18, 16),
            // horizontal first.
            PenSize(2, 2);
            MoveTo(int16_t(box.left + 2), int16_t(v - 1));
            LineTo(int16_t(box.left + 4), int16_t(v + 2));
            LineTo(int16_t(box.right - 4), int16_t(box.top + 2));
            PenNormal();
        }
    }
    Rect t = l.r;
    // The mark's 12 pixels and this gap of 5 are also the first two parts of kGroupCheckRoom;
    // change them together.
    t.left = int16_t(box.right + 5);
    title(l, t, kThemeAlignLeft);
}

void popup(const Look& l) {
    roundface(l, l.r, 6);
    Rect arrows = l.r;
    // The arrow part is 18 wide, or the whole control when that is narrower.
    arrows.left = int16_t(std::max<int32_t>(l.r.left, l.r.right - 18));
    colour(l.blue());
    PaintRoundRect(&arrows, 6, 6);
    grey(l.frame());
    FrameRoundRect(&arrows, 6, 6);
    grey(0xFFFF);
    Rect up = arrows, down = arrows;
    up.bottom = midv(arrows), down.top = midv(arrows);
    // Each half moves a pixel towards the middle, which brings the two arrows closer together.
    OffsetRect(&up, 0, 1);
    OffsetRect(&down, 0, -1);
    triangle(up, kThemeArrowNorth, 6);
    triangle(down, kThemeArrowSouth, 6);
    Rect t = l.r;
    // These margins and the 18 of the arrows make up kGroupPopupRoom, which measures a pop-up in a
    // group box; change them together. In a very narrow control the rectangle is empty and title()
    // draws nothing.
    t.left = int16_t(t.left + 8), t.right = int16_t(arrows.left - 4);
    title(l, t, kThemeAlignLeft);
}

// A square counts as horizontal. Scroll bar drawing and the two public thumb functions all decide
// through this, so they agree about the direction.
bool horizontal(const Rect& r) {
    return w(r) >= h(r);
}

// Draws from back to front: track, filled part, tick marks, then the knob over them all. The
// value's distance along the track, `at`, places both the end of the fill and the knob's centre.
void slider(const Look& l) {
    const bool across = horizontal(l.r);
    const int16_t knob = int16_t(std::min<int16_t>(16, std::min(w(l.r), h(l.r))));
    Rect track = l.r;
    if (across) {
        track.top = int16_t(midv(l.r) - 2), track.bottom = int16_t(track.top + 4);
        // Half a knob is cut from each end, so the knob stays inside the control at both extremes:
        // from 0 to 100 with a 16-pixel knob the track runs from 8 to 92.
        track.left = int16_t(track.left + knob / 2), track.right = int16_t(track.right - knob / 2);
    } else {
        track.left = int16_t(midh(l.r) - 2), track.right = int16_t(track.left + 4);
        track.top = int16_t(track.top + knob / 2), track.bottom = int16_t(track.bottom - knob / 2);
    }
    rectface(track, kTrack, l.frame());
    const int32_t length = across ? w(track) : h(track);
    // Distance from the minimum's end, which is the left of a horizontal slider and the bottom of
    // a vertical one; vertical places are therefore taken from track.bottom upwards.
    const int32_t at = share(l.info, length);
    Rect filled = track;
    if (across)
        filled.right = int16_t(track.left + at);
    else
        filled.top = int16_t(track.bottom - at);
    colour(l.blue());
    if (!EmptyRect(&filled)) PaintRect(&filled);
    // A single mark is not drawn, which also keeps tickmarks - 1 from being a zero divisor.
    if (l.info.tickmarks > 1) {
        grey(l.frame());
        for (int16_t k = 0; k < l.info.tickmarks; k++) {
            // Multiplying before dividing puts the last mark exactly at the track's end: 5 marks
            // over 84 pixels fall at 0, 21, 42, 63 and 84.
            const int16_t pos =
                int16_t((across ? track.left : track.top) + int32_t(length) * k / (l.info.tickmarks - 1));
            if (across) {
                MoveTo(pos, int16_t(l.r.bottom - 4));
                LineTo(pos, int16_t(l.r.bottom - 1));
            } else {
                MoveTo(int16_t(l.r.right - 4), pos);
                LineTo(int16_t(l.r.right - 1), pos);
            }
        }
    }
    Rect k;
    if (across) {
        const int16_t x = int16_t(track.left + at);
        k = Rect{int16_t(midv(l.r) - knob / 2), int16_t(x - knob / 2), int16_t(midv(l.r) + knob / 2),
                 int16_t(x + knob / 2)};
    } else {
        const int16_t y = int16_t(track.bottom - at);
        k = Rect{int16_t(y - knob / 2), int16_t(midh(l.r) - knob / 2), int16_t(y + knob / 2),
                 int16_t(midh(l.r) + knob / 2)};
    }
    grey(l.pressed() ? kFacePressed : 0xFFFF);
    PaintOval(&k);
    grey(l.frame());
    FrameOval(&k);
}

// One item of a tabs or segmented control: its face (blue while selected) with its title.
void itemface(const Look& l, int16_t k, const Rect& r, int16_t corner, bool selected) {
    // A copy, so the title and state can be changed for this item alone. Its pointers still lead
    // to the caller's data, and `il` refers to it, so both stay local to this call.
    ThemeControlInfo item = l.info;
    item.title = l.info.items[k];
    // Bit k of itemsoff turns item k off: the value 5 turns off items 0 and 2. The test of k comes
    // before the shift, so items from 32 on follow the control's state. A clear bit does not wake
    // an item of an inactive control.
    if (k < 32 && (l.info.itemsoff >> k & 1)) item.state = kThemeStateInactive;
    const Look il{item, l.r};
    if (selected)
        colour(il.blue());
    else
        grey(il.face());
    PaintRoundRect(&r, corner, corner);
    grey(il.frame());
    FrameRoundRect(&r, corner, corner);
    Rect in = r;
    InsetRect(&in, 4, 0);
    title(il, in, 0);
}

void tabs(const Look& l) {
    const int16_t tab = 22;
    Rect pane = l.r;
    // The pane's top edge runs through the middle of the tabs. The pane is drawn first, so the
    // tabs cover that edge where they stand.
    pane.top = int16_t(std::min<int32_t>(l.r.bottom, l.r.top + tab / 2));
    rectface(pane, kPane, l.frame());
    const int16_t bottom = int16_t(std::min<int32_t>(l.r.bottom, l.r.top + tab));
    if (l.info.items && l.info.itemcount > 0) {
        // The tabs side by side, centred over the pane, each as wide as its title.
        usefont(l.info);
        int32_t total = 0;
        for (int16_t k = 0; k < l.info.itemcount; k++)
            total += (l.info.items[k] ? TextWidth(l.info.items[k] + 1, 0, l.info.items[k][0]) : 0) + 24;
        // Titles 40 and 56 wide make tabs of 64 and 80, total 144; around a middle of 100 the row
        // starts at 28. A row too wide for the control starts at its left edge instead.
        int32_t x = std::max<int32_t>(l.r.left, midh(l.r) - total / 2);
        // Tabs that would begin past the right edge are left out, and the one that crosses it is
        // cut there.
        for (int16_t k = 0; k < l.info.itemcount && x < l.r.right; k++) {
            usefont(l.info);
            const uint8_t* text = l.info.items[k];
            // Measured with the same font and padding as the total above; if the two differed, the
            // row would be off centre.
            const int32_t width = (text ? TextWidth(text + 1, 0, text[0]) : 0) + 24;
            const Rect t{l.r.top, int16_t(x), bottom, int16_t(std::min<int32_t>(l.r.right, x + width))};
            // The value counts items from 1, so a value of 0 selects none.
            itemface(l, k, t, 8, k + 1 == l.info.value);
            x += width;
        }
        return;
    }
    // Without items there is a single tab with the control's own title. The comma sets the font
    // before the width is measured; the 24 is 12 pixels for each side.
    const int16_t tw = int16_t((l.info.title ? (usefont(l.info), titlewidth(l.info)) : 0) + 24);
    Rect t{l.r.top, int16_t(midh(l.r) - tw / 2), bottom, int16_t(midh(l.r) + tw / 2)};
    t.left = std::max(t.left, l.r.left), t.right = std::min(t.right, l.r.right);
    colour(l.inactive() ? kBlueInactive : kBlue);
    PaintRoundRect(&t, 8, 8);
    grey(l.frame());
    FrameRoundRect(&t, 8, 8);
    Rect in = t;
    InsetRect(&in, 4, 0);
    title(l, in, 0);
}

void imagewell(const Look& l) {
    rectface(l.r, kWell, l.frame());
    Rect in = l.r;
    InsetRect(&in, 1, 1);
    grey(0xB0B0);
    // Up the left side and along the top, just inside the frame: a shadow that makes the well look
    // sunken.
    MoveTo(in.left, int16_t(in.bottom - 1));
    LineTo(in.left, in.top);
    LineTo(int16_t(in.right - 1), in.top);
    // With the first inset the graphic stands 3 pixels in, clear of the frame and the shadow.
    InsetRect(&in, 2, 2);
    graphic(l, centred(graphicrect(l.info, in), in));
}

void disclosurebutton(const Look& l) {
    const int16_t side = std::min<int16_t>(21, std::min(w(l.r), h(l.r)));
    Rect b{int16_t(midv(l.r) - side / 2), int16_t(midh(l.r) - side / 2), 0, 0};
    b.bottom = int16_t(b.top + side), b.right = int16_t(b.left + side);
    roundface(l, b, 6);
    grey(l.text());
    PenSize(2, 2);
    const int16_t ch = midh(b), cv = midv(b);
    // Turns the chevron over by its sign. With 1 the points lie at cv - 3, cv + 1, cv - 3, so the
    // middle one is lowest; with -1 they lie at cv + 1, cv - 3, cv + 1. The fixed -1 in each
    // allows for the 2-pixel pen, which hangs below its point.
    const int16_t d = l.info.value ? -1 : 1;  // open: pointing up
    MoveTo(int16_t(ch - 5), int16_t(cv - 2 * d - 1));
    LineTo(int16_t(ch - 1), int16_t(cv + 2 * d - 1));
    LineTo(int16_t(ch + 3), int16_t(cv - 2 * d - 1));
    PenNormal();
}

void scrollbar(const Look& l) {
    const bool across = horizontal(l.r);
    rectface(l.r, kTrack, l.frame());
    // The arrow boxes are squares with the bar's thickness as their side; ThemeScrollBarThumb
    // leaves out the same squares when it measures the track.
    const int16_t side = across ? h(l.r) : w(l.r);
    Rect first = l.r, last = l.r;
    if (across)
        first.right = int16_t(first.left + side), last.left = int16_t(last.right - side);
    else
        first.bottom = int16_t(first.top + side), last.top = int16_t(last.bottom - side);
    for (const Rect& a : {first, last}) rectface(a, kFace, l.frame());
    grey(l.text());
    triangle(first, across ? kThemeArrowWest : kThemeArrowNorth, 6);
    triangle(last, across ? kThemeArrowEast : kThemeArrowSouth, 6);
    // An inactive bar keeps its track and arrows but shows no thumb.
    if (l.inactive()) return;
    Rect thumb;
    if (!ThemeScrollBarThumb(&l.r, &l.info, &thumb)) return;
    // Narrowed across the bar only; its length stays what ThemeScrollBarThumb answers, so what is
    // seen matches what callers measure.
    InsetRect(&thumb, across ? 0 : 2, across ? 2 : 0);
    colour(kBlueLight);
    PaintRoundRect(&thumb, 6, 6);
    grey(l.frame());
    FrameRoundRect(&thumb, 6, 6);
}

// A bar is at most 14 pixels high, centred in its control: a control from 0 to 20 gets a track
// from 3 to 17. A lower control is used whole.
Rect bartrack(const Rect& r) {
    Rect t = r;
    if (h(r) > 14) {
        t.top = int16_t(midv(r) - 7);
        t.bottom = int16_t(t.top + 14);
    }
    return t;
}

void progress(const Look& l) {
    const Rect t = bartrack(l.r);
    rectface(t, kTrack, l.frame());
    Rect filled = t;
    InsetRect(&filled, 1, 1);
    // The inset above came first, so the share is of the width inside the frame: a track 102 wide
    // has 100 to fill. At the minimum the rectangle is empty and is not painted.
    filled.right = int16_t(filled.left + share(l.info, w(filled)));
    colour(l.blue());
    if (!EmptyRect(&filled)) PaintRect(&filled);
}

void indeterminate(const Look& l) {
    const Rect t = bartrack(l.r);
    rectface(t, kTrack, l.frame());
    Rect in = t;
    InsetRect(&in, 1, 1);
    RgnHandle saved = NewRgn(), clip = NewRgn();
    GetClip(saved);
    RectRgn(clip, &in);
    SectRgn(clip, saved, clip);
    // The stripes start and end outside the track, so the clip is what gives them their straight
    // ends.
    SetClip(clip);
    colour(l.inactive() ? kBlueInactive : kBlueLight);
    PaintRect(&in);
    colour(l.blue());
    // Diagonal stripes, 8 pixels apart, each frame 4 pixels on (three frames a stripe).
    PenSize(4, 1);
    // A shift of 12 would equal the step between stripes, so going from 8 back to 0 continues the
    // movement without a jump.
    const int16_t shift = int16_t((l.info.frame % 3) * 4);
    // A stripe leans right by the track's height, so the first has to start that far left of the
    // track and one step more; otherwise the shift would open a gap at the left end.
    for (int16_t x = int16_t(in.left - h(in) - 12 + shift); x < in.right; x = int16_t(x + 12)) {
        MoveTo(x, in.bottom);
        LineTo(int16_t(x + h(in)), in.top);
    }
    PenNormal();
    SetClip(saved);
    DisposeRgn(clip);
    DisposeRgn(saved);
}

void relevance(const Look& l) {
    const Rect t = bartrack(l.r);
    rectface(t, 0xFFFF, l.frame());
    Rect filled = t;
    InsetRect(&filled, 1, 1);
    filled.right = int16_t(filled.left + share(l.info, w(filled)));
    grey(l.inactive() ? 0xC8C8 : 0x6060);
    if (!EmptyRect(&filled)) PaintRect(&filled);
}

void littlearrows(const Look& l) {
    Rect b{int16_t(midv(l.r) - 11), int16_t(midh(l.r) - 6), int16_t(midv(l.r) + 11), int16_t(midh(l.r) + 7)};
    // The pair is 13 by 22 pixels at most; a smaller control cuts it down, and the halves are
    // taken from what is left.
    SectRect(&b, &l.r, &b);
    roundface(l, b, 6);
    Rect up = b, down = b;
    up.bottom = midv(b), down.top = midv(b);
    grey(l.frame());
    MoveTo(b.left, midv(b));
    LineTo(int16_t(b.right - 1), midv(b));
    grey(l.text());
    triangle(up, kThemeArrowNorth, 6);
    triangle(down, kThemeArrowSouth, 6);
}

// An arrow head on the circle of the rectangle at the angle (degrees clockwise from 12 o'clock),
// pointing on clockwise.
void arrowhead(const Rect& c, int32_t angle) {
    // The radius is a pixel short, to run along the middle of the 2-pixel arc that FrameArc draws
    // inside the rectangle. Angle 0 gives the top of the circle and 90 its right side.
    const double a = angle * std::numbers::pi / 180, r = (c.right - c.left) / 2.0 - 1;
    const double x = (c.left + c.right) / 2.0 + r * std::sin(a),
                 y = (c.top + c.bottom) / 2.0 - r * std::cos(a);
    const double tx = std::cos(a), ty = std::sin(a);   // along the circle
    const double nx = std::sin(a), ny = -std::cos(a);  // outwards
    auto at = [](double v, double h) { return Point{int16_t(std::lround(v)), int16_t(std::lround(h))}; };
    // The tip lies 4 pixels ahead along the circle, the base 1 behind and 3 to either side. At
    // angle 0 that is a tip at x + 4 and base corners at x - 1, 3 above and 3 below the circle's
    // line.
    Point p[3] = {at(y + 4 * ty, x + 4 * tx), at(y - ty + 3 * ny, x - tx + 3 * nx),
                  at(y - ty - 3 * ny, x - tx - 3 * nx)};
    PolyHandle poly = NewPolyFromPoints(p, 3);
    PaintPoly(poly);
    FramePoly(poly);
    KillPoly(poly);
}

void chasingarrows(const Look& l) {
    const int16_t side = std::min<int16_t>(16, std::min(w(l.r), h(l.r)));
    Rect c{int16_t(midv(l.r) - side / 2), int16_t(midh(l.r) - side / 2), 0, 0};
    c.bottom = int16_t(c.top + side), c.right = int16_t(c.left + side);
    grey(l.inactive() ? kTextInactive : 0x5050);
    // Two arcs with their heads, turned 45 degrees a frame.
    const int16_t turn = int16_t((l.info.frame % 8) * 45);
    PenSize(2, 2);
    // The arcs cover 30 to 180 and 210 to 360 degrees before turning, which leaves two gaps of 30
    // for the heads. The angles passed to arrowhead() are these arcs' ends, so they must change
    // together.
    FrameArc(&c, int16_t(30 + turn), 150);
    FrameArc(&c, int16_t(210 + turn), 150);
    // Back to a 1-pixel pen before the heads, whose outline would otherwise be thickened.
    PenNormal();
    arrowhead(c, 180 + turn);
    arrowhead(c, 360 + turn);
}

void disclosuretriangle(const Look& l) {
    Rect box{int16_t(midv(l.r) - 5), l.r.left, int16_t(midv(l.r) + 5), int16_t(l.r.left + 10)};
    grey(l.inactive() ? kTextInactive : 0x4040);
    // Any value but 0 counts as open and points the triangle down; 0 points it at the title.
    triangle(box, l.info.value ? kThemeArrowSouth : kThemeArrowEast, 8);
    Rect t = l.r;
    t.left = int16_t(box.right + 4);
    title(l, t, kThemeAlignLeft);
}

// The heights of a group box's title check box and pop-up, the room of the check box's mark and of
// the pop-up's arrows and margins beside their titles, and their inset from the box's left edge.
constexpr int16_t kGroupCheckHeight = 18, kGroupPopupHeight = 20, kGroupCheckRoom = 12 + 5 + 4,
                  kGroupPopupRoom = 8 + 4 + 18, kGroupTitleInset = 8;

// Measures in the info's font (set on the port).
Rect grouptitlerect(const ThemeControlInfo& i, const Rect& r) {
    const bool check = i.grouptitle == kThemeGroupTitleCheckBox;
    usefont(i);
    const int32_t want = titlewidth(i) + (check ? kGroupCheckRoom : kGroupPopupRoom);
    const int16_t left = int16_t(r.left + kGroupTitleInset);
    // The outer max comes last, so a box too narrow for the title gives an empty rectangle, never
    // one turned over. In a box from 0 to 200 a check box title 60 wide needs 60 + 21 = 81 and
    // runs from 8 to 89.
    const int16_t right =
        int16_t(std::max<int32_t>(left, std::min<int32_t>(r.right - kGroupTitleInset, left + want)));
    const int16_t bottom =
        int16_t(std::min<int32_t>(r.bottom, r.top + (check ? kGroupCheckHeight : kGroupPopupHeight)));
    return Rect{r.top, left, bottom, right};
}

// Asked by both group() and ThemeGroupTitleRect, so a rectangle is answered for exactly the group
// boxes that are drawn with a control in their title.
bool titlecontrol(const ThemeControlInfo& i) {
    return i.grouptitle == kThemeGroupTitleCheckBox || i.grouptitle == kThemeGroupTitlePopup;
}

void group(const Look& l, bool primary) {
    Rect box = l.r;
    Font f{};
    if (titlecontrol(l.info)) {
        // The check box or pop-up stands in the gap of the top edge, which runs through its middle.
        const Rect t = grouptitlerect(l.info, l.r);
        box.top = midv(t);
        rectface(box, primary ? kPane : kThemeGreySecondaryGroup, primary ? l.frame() : kFrameInactive);
        // Painting white over the control's place, 2 pixels wider on each side, opens the gap in
        // the frame just drawn; the control must be drawn after it.
        grey(0xFFFF);
        Rect under = t;
        under.left = int16_t(under.left - 2);
        under.right = int16_t(std::min<int32_t>(l.r.right, under.right + 2));
        PaintRect(&under);
        if (l.info.grouptitle == kThemeGroupTitleCheckBox)
            checkorradio(Look{l.info, t}, false);
        else
            popup(Look{l.info, t});
        return;
    }
    if (l.info.title && l.info.title[0]) {
        f = usefont(l.info);
        // The frame starts halfway down the title line: with ascent 12 and descent 4 it is 8
        // pixels below the control's top.
        box.top = int16_t(std::min<int32_t>(l.r.bottom, l.r.top + (f.ascent + f.descent) / 2));
    }
    rectface(box, primary ? kPane : kThemeGreySecondaryGroup, primary ? l.frame() : kFrameInactive);
    if (l.info.title && l.info.title[0]) {
        // Starts 8 pixels in and is 4 wider than the title, unless the box ends first. The width
        // is measured in the font that usefont set above.
        Rect t{l.r.top, int16_t(l.r.left + 8), int16_t(l.r.top + f.ascent + f.descent),
               int16_t(std::min<int32_t>(l.r.right - 8, l.r.left + 12 + titlewidth(l.info)))};
        grey(0xFFFF);
        Rect under = t;
        under.right = int16_t(std::min<int32_t>(l.r.right, under.right + 4));
        // Clears the frame's top line behind the title, so it has to come after the frame and
        // before the text.
        PaintRect(&under);
        title(l, t, kThemeAlignLeft);
    }
}

void popuparrow(const Look& l) {
    grey(l.inactive() ? kTextInactive : 0x2020);
    // At most 10 pixels, and no larger than the control's shorter side.
    const int16_t side = int16_t(std::min<int16_t>(10, std::min(w(l.r), h(l.r))));
    triangle(l.r, l.info.orientation, side);
}

void placard(const Look& l) {
    rectface(l.r, l.pressed() ? kFacePressed : kHeader, l.frame());
    Rect t = l.r;
    InsetRect(&t, 4, 0);
    title(l, t, l.info.align);
}

void windowheader(const Look& l) {
    grey(kHeader);
    PaintRect(&l.r);
    // A light line at the top and a frame line at the bottom; the sides stay open.
    grey(0xFFFF);
    MoveTo(l.r.left, l.r.top);
    LineTo(int16_t(l.r.right - 1), l.r.top);
    grey(l.frame());
    MoveTo(l.r.left, int16_t(l.r.bottom - 1));
    LineTo(int16_t(l.r.right - 1), int16_t(l.r.bottom - 1));
}

void listheader(const Look& l) {
    rectface(l.r, l.pressed() ? kFacePressed : kThemeGreyListHeader, l.frame());
    Rect t = l.r;
    InsetRect(&t, 5, 0);
    title(l, t, kThemeAlignLeft);
}

void separator(const Look& l) {
    grey(l.frame());
    // The line runs along the longer side, through the middle of the shorter.
    if (horizontal(l.r)) {
        MoveTo(l.r.left, midv(l.r));
        LineTo(int16_t(l.r.right - 1), midv(l.r));
    } else {
        MoveTo(midh(l.r), l.r.top);
        LineTo(midh(l.r), int16_t(l.r.bottom - 1));
    }
}

// A data browser: its rows striped below a header of its columns' titles, the columns divided in the
// header; the browser holds no items, so its rows are empty.
void databrowser(const Look& l) {
    rectface(l.r, 0xFFFF, l.frame());
    Rect rows = l.r;
    InsetRect(&rows, 1, 1);
    rows.top = int16_t(std::min<int32_t>(l.r.bottom, l.r.top + kThemeBrowserHeaderHeight));
    grey(kBrowserStripe);
    // k starts at 1 with the second row, so the odd ones are the striped rows and the first row
    // stays white. The last stripe is cut at the bottom of the rows.
    for (int32_t top = rows.top + kThemeBrowserRowHeight, k = 1; top < rows.bottom;
         top += kThemeBrowserRowHeight, k++) {
        if (!(k & 1)) continue;
        Rect stripe{int16_t(top), rows.left,
                    int16_t(std::min<int32_t>(top + kThemeBrowserRowHeight, rows.bottom)), rows.right};
        PaintRect(&stripe);
    }
    Rect head = l.r;
    head.bottom = int16_t(std::min<int32_t>(l.r.bottom, l.r.top + kThemeBrowserHeaderHeight));
    // Drawn after the rows, so the header covers the top of the browser's frame with its own.
    rectface(head, 0xF6F6, l.frame());
    int32_t left = head.left;
    for (int16_t k = 0; k < l.info.columncount && l.info.columns; k++) {
        const ThemeBrowserColumn& c = l.info.columns[k];
        // The last column takes all the room left in the header, whatever its own width; the
        // others are cut at the header's end.
        const int32_t right =
            k == l.info.columncount - 1 ? head.right : std::min<int32_t>(head.right, left + c.width);
        // Stops at a column without width or once the header is full; the columns after it are not
        // drawn.
        if (right <= left) break;
        // A copy for each column, so that title() can draw the column's text with the control's
        // font and state.
        ThemeControlInfo one = l.info;
        one.title = c.title;
        Rect t{head.top, int16_t(left + 4), head.bottom, int16_t(right - 4)};
        title(Look{one, head}, t,
              c.justification == 1    ? int16_t(0)
              : c.justification == -1 ? kThemeAlignRight
                                      : kThemeAlignLeft);
        // No divider at the header's end, where the frame already stands.
        if (right < head.right) {
            grey(l.frame());
            MoveTo(int16_t(right - 1), int16_t(head.top + 3));
            LineTo(int16_t(right - 1), int16_t(head.bottom - 4));
        }
        left = right;
    }
}

void segmented(const Look& l) {
    if (l.info.items && l.info.itemcount > 0) {
        // The segments share the control's width, the selected one blue.
        roundface(l, l.r, 8);
        const int32_t n = l.info.itemcount, width = w(l.r);
        for (int32_t k = 0; k < n; k++) {
            // Each segment ends where the next begins, so rounding leaves no gaps: 100 pixels for
            // 3 segments divide at 0, 33, 66 and 100.
            const Rect s{l.r.top, int16_t(l.r.left + width * k / n), l.r.bottom,
                         int16_t(l.r.left + width * (k + 1) / n)};
            if (k + 1 == l.info.value) {
                itemface(l, int16_t(k), s, 8, true);
                continue;
            }
            // An unselected segment draws only its title and divider, over the one face already
            // drawn for the whole control.
            ThemeControlInfo item = l.info;
            item.title = l.info.items[k];
            Rect in = s;
            InsetRect(&in, 4, 0);
            title(Look{item, l.r}, in, 0);
            // The divider belongs to the segment on its right, so the first has none, and neither
            // does the selected one, whose own frame marks its edges.
            if (k > 0) {
                grey(l.frame());
                MoveTo(s.left, int16_t(s.top + 1));
                LineTo(s.left, int16_t(s.bottom - 2));
            }
        }
        return;
    }
    roundface(l, l.r, 8);
    // Without items the control is a single button, blue while its value is not 0. The fill is a
    // pixel smaller, to leave the frame visible.
    if (l.info.value) {
        Rect on = l.r;
        InsetRect(&on, 1, 1);
        colour(l.blue());
        PaintRoundRect(&on, 7, 7);
    }
    Rect t = l.r;
    InsetRect(&t, 6, 0);
    title(l, t, 0);
}

void combobox(const Look& l) {
    Rect text = l.r;
    // The arrow part takes 18 pixels; in a narrower control it takes everything, and the empty
    // text part then gets no title.
    text.right = int16_t(std::max<int32_t>(l.r.left, l.r.right - 18));
    rectface(text, 0xFFFF, l.frame());
    Rect arrow = l.r;
    arrow.left = text.right;
    colour(l.blue());
    PaintRoundRect(&arrow, 6, 6);
    grey(l.frame());
    FrameRoundRect(&arrow, 6, 6);
    grey(0xFFFF);
    triangle(arrow, kThemeArrowSouth, 6);
    Rect t = text;
    InsetRect(&t, 4, 0);
    title(l, t, kThemeAlignLeft);
}

void searchfield(const Look& l) {
    // A corner as large as the height makes the ends half circles.
    const int16_t corner = h(l.r);
    grey(0xFFFF);
    PaintRoundRect(&l.r, corner, corner);
    grey(l.frame());
    FrameRoundRect(&l.r, corner, corner);
    // The magnifier: a ring and its handle.
    const int16_t v = midv(l.r), x = int16_t(l.r.left + 6);
    Rect lens{int16_t(v - 5), x, int16_t(v + 3), int16_t(x + 8)};
    grey(l.inactive() ? kTextInactive : 0x6060);
    FrameOval(&lens);
    PenSize(2, 2);
    MoveTo(int16_t(x + 6), int16_t(v + 2));
    LineTo(int16_t(x + 9), int16_t(v + 5));
    PenNormal();
    Rect t = l.r;
    // Starts after the magnifier and stops where the rounded end begins.
    t.left = int16_t(x + 14), t.right = int16_t(t.right - corner / 2);
    ThemeControlInfo placeholder = l.info;
    placeholder.state = kThemeStateInactive;  // the placeholder text is grey
    title(Look{placeholder, l.r}, t, kThemeAlignLeft);
}

// Pairs a kind with its drawing function. Lambdas without captures convert to this pointer type,
// which lets one function serve two kinds with a different flag.
struct KindRow {
    int16_t kind;
    void (*draw)(const Look&);
};
// The one place that decides which kinds exist: DrawThemeControl looks a kind up here and answers
// paramErr for one without a row.
constexpr KindRow kKinds[] = {
    {kThemeControlPush, push},
    {kThemeControlCheckBox, [](const Look& l) { checkorradio(l, false); }},
    {kThemeControlRadio, [](const Look& l) { checkorradio(l, true); }},
    {kThemeControlBevel, bevel},
    {kThemeControlPopup, popup},
    {kThemeControlRound, round},
    {kThemeControlSlider, slider},
    {kThemeControlTabs, tabs},
    {kThemeControlImageWell, imagewell},
    {kThemeControlDisclosureButton, disclosurebutton},
    {kThemeControlScrollBar, scrollbar},
    {kThemeControlProgress, progress},
    {kThemeControlIndeterminate, indeterminate},
    {kThemeControlRelevance, relevance},
    {kThemeControlLittleArrows, littlearrows},
    {kThemeControlChasingArrows, chasingarrows},
    {kThemeControlDisclosureTriangle, disclosuretriangle},
    {kThemeControlPrimaryGroup, [](const Look& l) { group(l, true); }},
    {kThemeControlSecondaryGroup, [](const Look& l) { group(l, false); }},
    {kThemeControlPopupArrow, popuparrow},
    {kThemeControlPlacard, placard},
    {kThemeControlWindowHeader, windowheader},
    {kThemeControlListHeader, listheader},
    {kThemeControlSeparator, separator},
    {kThemeControlDataBrowser, databrowser},
    {kThemeControlSegmented, segmented},
    {kThemeControlComboBox, combobox},
    {kThemeControlSearchField, searchfield},
};

}  // namespace

// Where the thumb stands between the arrow boxes, across the bar's full thickness; false, with an
// empty rectangle, when there is nothing to scroll or no track. `thumb` is written before the
// checks, so it must not be null. Both drawing and ThemeScrollBarValueAt depend on this result.
bool ThemeScrollBarThumb(const Rect* r, const ThemeControlInfo* info, Rect* thumb) {
    *thumb = Rect{};
    if (!r || !info || info->maximum <= info->minimum) return false;
    const bool across = horizontal(*r);
    const int16_t side = across ? h(*r) : w(*r);
    const int32_t track = (across ? w(*r) : h(*r)) - 2 * side;
    if (track <= 0) return false;
    const int64_t range = int64_t(info->maximum) - info->minimum;
    // A view size that is not set counts as 10 units of the value.
    const int64_t view = info->viewsize > 0 ? info->viewsize : 10;
    // The thumb takes the view's share of the whole content. A bar 200 by 16 has a track of 168;
    // with range 150 and view 50 the thumb is 168 * 50 / 200 = 42 long. It is at least as long as
    // the bar is thick, but that bound is held to the track, since clamp needs its lower limit not
    // above its upper.
    const int32_t length =
        int32_t(std::clamp<int64_t>(track * view / (range + view), std::min<int32_t>(side, track), track));
    // The value moves the thumb over the track less its own length, so at the maximum its end
    // meets the arrow box. In the same bar, value 75 gives 63 of 126, and the thumb starts at 16 +
    // 63 = 79.
    const int32_t at = (across ? r->left : r->top) + side + share(*info, track - length);
    *thumb = across ? Rect{r->top, int16_t(at), r->bottom, int16_t(at + length)}
                    : Rect{int16_t(at), r->left, int16_t(at + length), r->right};
    return true;
}

// The reverse of ThemeScrollBarThumb: the value that would put the thumb's middle at `along`, a
// coordinate in the same system as r. Without a thumb it is the minimum, or 0 without an info.
int32_t ThemeScrollBarValueAt(const Rect* r, const ThemeControlInfo* info, int16_t along) {
    Rect thumb;
    if (!ThemeScrollBarThumb(r, info, &thumb)) return info ? info->minimum : 0;
    const bool across = horizontal(*r);
    const int16_t side = across ? h(*r) : w(*r);
    const int32_t length = across ? w(thumb) : h(thumb);
    const int32_t room = (across ? w(*r) : h(*r)) - 2 * side - length;
    // A thumb that fills its track cannot move; this also keeps the division below from a zero
    // divisor.
    if (room <= 0) return info->minimum;
    const int32_t from = along - ((across ? r->left : r->top) + side) - length / 2;
    const int64_t range = int64_t(info->maximum) - info->minimum;
    // Adding half the room rounds to the nearest value. In the bar 200 by 16 with range 150 and a
    // 42-pixel thumb, along = 100 gives from = 100 - 16 - 21 = 63 and (63 * 150 + 63) / 126 = 75.
    // Points beyond either end give the minimum or maximum.
    const int64_t v = info->minimum + (int64_t(std::clamp(from, 0, room)) * range + room / 2) / room;
    return int32_t(std::clamp<int64_t>(v, info->minimum, info->maximum));
}

// The place of the check box or pop-up in a group box's title, as group() draws it. False, with an
// empty rectangle if `out` is given, for a group box without such a control.
bool ThemeGroupTitleRect(const Rect* r, const ThemeControlInfo* info, Rect* out) {
    if (out) *out = Rect{};
    if (!r || !info || !out || !titlecontrol(*info)) return false;
    GrafPtr port;
    GetPort(&port);
    int16_t font, size;
    uint8_t face;
    // Measuring sets the title's font on the current port, so the port's text style is saved here
    // and put back before returning.
    GetPortTextStyle(port, &font, &size, &face);
    const int16_t mode = GetPortTextMode(port);
    *out = grouptitlerect(*info, *r);
    TextFont(font);
    TextSize(size);
    TextFace(face);
    TextMode(mode);
    return true;
}

// Looks up the kind's function and runs it in the current port, with the port's pen, colours and
// text style saved before and restored after, so the drawing functions may change them freely.
// Those that change the clip restore it themselves.
OSStatus DrawThemeControl(int16_t kind, const Rect* r, const ThemeControlInfo* info) {
    if (!r || !info) return paramErr;
    const KindRow* row = nullptr;
    for (const KindRow& k : kKinds)
        if (k.kind == kind) row = &k;
    // Checked before the rectangle, so an unknown kind is an error even when there would be
    // nothing to draw.
    if (!row) return paramErr;
    if (EmptyRect(r)) return noErr;
    GrafPtr port;
    GetPort(&port);
    PenState pen;
    GetPenState(&pen);
    RGBColor fore, back;
    GetForeColor(&fore);
    GetBackColor(&back);
    int16_t font, size;
    uint8_t face;
    GetPortTextStyle(port, &font, &size, &face);
    const int16_t mode = GetPortTextMode(port);
    // The drawing functions count on a 1-pixel pen in the normal mode at their start, whatever pen
    // the caller had set.
    PenNormal();
    row->draw(Look{*info, *r});
    TextFont(font);
    TextSize(size);
    TextFace(face);
    TextMode(mode);
    RGBForeColor(&fore);
    RGBBackColor(&back);
    SetPenState(&pen);
    return noErr;
}
