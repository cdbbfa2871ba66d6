// Theme brushes, drawing states and focus rings of the flat theme.
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/LayerState.h"

#include "platform/quickdraw/QDText.h"

#include <map>

namespace {

// Looks up flat-theme colours and applies them to the current port, and draws focus rings, frames
// and single lines of text. Brush and background colours pass from a table through devicecolour,
// which reduces them to black or white for monochrome devices; the drawing routines take no depth
// and use their colours directly. The pen and background setters leave their changes in the port,
// whereas the drawing routines save what they change and put it back. Saved drawing states are
// kept in plattoolbox under numeric ids, so a state must be taken before it can be set or disposed
// of.
struct BrushColour {
    ThemeBrush brush;
    RGBColor colour;
};
// The flat theme: window backgrounds are light greys, documents and lists white.
constexpr BrushColour kBrushes[] = {
    {kThemeBrushDialogBackgroundActive, {0xEEEE, 0xEEEE, 0xEEEE}},
    {2, {0xEEEE, 0xEEEE, 0xEEEE}},
    {kThemeBrushAlertBackgroundActive, {0xEEEE, 0xEEEE, 0xEEEE}},
    {4, {0xEEEE, 0xEEEE, 0xEEEE}},
    {kThemeBrushModelessDialogBackgroundActive, {0xE8E8, 0xE8E8, 0xE8E8}},
    {6, {0xE8E8, 0xE8E8, 0xE8E8}},
    {kThemeBrushUtilityWindowBackgroundActive, {0xF0F0, 0xF0F0, 0xF0F0}},
    {8, {0xF0F0, 0xF0F0, 0xF0F0}},
    {kThemeBrushListViewSortColumnBackground, {0xF4F4, 0xF4F4, 0xF4F4}},
    {kThemeBrushListViewBackground, {0xFFFF, 0xFFFF, 0xFFFF}},
    {kThemeBrushDragHilite, {0x7A7A, 0xA7A7, 0xE0E0}},
    {kThemeBrushDocumentWindowBackground, {0xFFFF, 0xFFFF, 0xFFFF}},
    {kThemeBrushFinderWindowBackground, {0xFFFF, 0xFFFF, 0xFFFF}},
    {kThemeBrushFocusHighlight, {0x3B3B, 0x9999, 0xFCFC}},
    {kThemeBrushScaleActive, {0x2222, 0x2222, 0x2222}},
    {kThemeBrushScaleInactive, {0x9999, 0x9999, 0x9999}},
    {kThemeBrushHelpTagBackground, {0xFFFF, 0xFFFF, 0xE0E0}},
    {kThemeBrushImageWellInterior, {0xFFFF, 0xFFFF, 0xFFFF}},
    {kThemeBrushImageWellInteriorMetal, {0xF4F4, 0xF4F4, 0xF4F4}},
    {kThemeBrushBlack, {0, 0, 0}},
    {kThemeBrushWhite, {0xFFFF, 0xFFFF, 0xFFFF}},
};
// The fallback of both lookups, ThemeBrushColor and ThemeBackgroundColor; light enough that
// monochrome turns it white.
constexpr RGBColor kUnknownBrush{0xDDDD, 0xDDDD, 0xDDDD};
constexpr RGBColor kInactiveFocus{0xBBBB, 0xBBBB, 0xBBBB};

using SavedState = PlatToolboxState::SavedState;
// The saved states by id; ids count up from 0x8000.
std::map<ThemeDrawingState, SavedState>& savedstates() {
    return plattoolbox.savedstates.get();
}

// Either condition is enough: a depth of 8 on a device without colour still gets black or white.
bool mono(int16_t depth, bool isColorDevice) {
    return depth <= 1 || !isColorDevice;
}
// Thresholds the plain average of the channels. The sum is 32-bit because three channels can
// overflow 16 bits. The focus colour (0x3B3B, 0x9999, 0xFCFC) averages 0x9B45 and so becomes
// white; 0x2222 grey becomes black.
RGBColor monochrome(const RGBColor& c) {
    uint32_t lum = (uint32_t(c.red) + c.green + c.blue) / 3;
    return lum >= 0x8000 ? RGBColor{0xFFFF, 0xFFFF, 0xFFFF} : RGBColor{0, 0, 0};
}
// The colour as a device of that depth shows it: black or white on a monochrome one.
RGBColor devicecolour(const RGBColor& c, int16_t depth, bool isColorDevice) {
    return mono(depth, isColorDevice) ? monochrome(c) : c;
}
// The background becomes `c` under a white pattern.
void backcolour(const RGBColor& c) {
    // A white pattern has no foreground bits, so erasing yields the background colour alone; a
    // pattern left from earlier drawing would mix the foreground in.
    Pattern white;
    GetQDGlobalsWhite(&white);
    BackPat(&white);
    RGBBackColor(&c);
}

// The pen and foreground colour a drawing routine changes and puts back when it is done.
struct SavedPen {
    PenState pen;
    RGBColor fore;
};
// Covers the pen and foreground only. A routine that also changes the clip or text style, as
// DrawThemeTextBox does, has to restore those itself.
SavedPen savepen() {
    SavedPen s;
    GetPenState(&s.pen);
    GetForeColor(&s.fore);
    return s;
}
void restorepen(const SavedPen& s) {
    RGBForeColor(&s.fore);
    SetPenState(&s.pen);
}

}  // namespace

// Searches row by row rather than indexing, since brush numbers have gaps and some are negative.
RGBColor ThemeBrushColor(ThemeBrush brush) {
    for (const BrushColour& b : kBrushes)
        if (b.brush == brush) return b.colour;
    return kUnknownBrush;
}

void SetThemeSelectionColor(const RGBColor* c) {
    LMSetHiliteRGB(c);
}

// The black pattern makes the pen paint solid foreground colour. Pen size and mode are not set
// here, so the caller's stay in force.
OSStatus SetThemePen(ThemeBrush brush, int16_t depth, bool isColorDevice) {
    const RGBColor c = devicecolour(ThemeBrushColor(brush), depth, isColorDevice);
    Pattern black;
    GetQDGlobalsBlack(&black);
    PenPat(&black);
    RGBForeColor(&c);
    return 0;
}

OSStatus SetThemeBackground(ThemeBrush brush, int16_t depth, bool isColorDevice) {
    backcolour(devicecolour(ThemeBrushColor(brush), depth, isColorDevice));
    return 0;
}

RGBColor ThemeBackgroundColor(ThemeBackgroundKind kind) {
    struct Row {
        ThemeBackgroundKind kind;
        uint16_t grey;
    };
    static constexpr Row kRows[] = {{kThemeBackgroundTabPane, kThemeGreyTabPane},
                                    {kThemeBackgroundPlacard, kThemeGreyHeader},
                                    {kThemeBackgroundWindowHeader, kThemeGreyHeader},
                                    {kThemeBackgroundListViewWindowHeader, kThemeGreyListHeader},
                                    {kThemeBackgroundSecondaryGroupBox, kThemeGreySecondaryGroup}};
    for (const Row& r : kRows)
        if (r.kind == kind) return RGBColor{r.grey, r.grey, r.grey};
    return kUnknownBrush;
}

OSStatus ApplyThemeBackground(ThemeBackgroundKind kind, const Rect* bounds, bool, int16_t depth,
                              bool isColorDevice) {
    // Rejects unknown kinds before the lookup, which would otherwise paint the fallback grey. The
    // range matches the rows of ThemeBackgroundColor, so a new kind needs both a row there and a
    // wider range here. The bounds are only checked for null.
    if (!bounds || kind < kThemeBackgroundTabPane || kind > kThemeBackgroundSecondaryGroupBox)
        return paramErr;
    backcolour(devicecolour(ThemeBackgroundColor(kind), depth, isColorDevice));
    return 0;
}

OSStatus GetThemeDrawingState(ThemeDrawingState* state) {
    ThemeDrawingState& next = plattoolbox.nextdrawingstate;
    SavedState s{};
    GetPenState(&s.pen);
    GetForeColor(&s.fore);
    GetBackColor(&s.back);
    GrafPtr port;
    GetPort(&port);
    s.textmode = GetPortTextMode(port);
    *state = next++;
    // After 0xFFFFFFFF the counter wraps to 0 and restarts at 0x8000, which keeps 0 and the low
    // numbers from being handed out.
    if (next == 0) next = 0x8000;
    savedstates()[*state] = s;
    return 0;
}

// Restores into whichever port is current, not necessarily the one the state was taken from. An
// unknown or already disposed id gives paramErr and leaves the port untouched; without disposeNow
// the same state can be set again.
OSStatus SetThemeDrawingState(ThemeDrawingState state, bool disposeNow) {
    auto& states = savedstates();
    auto it = states.find(state);
    if (it == states.end()) return paramErr;
    SetPenState(&it->second.pen);
    RGBForeColor(&it->second.fore);
    RGBBackColor(&it->second.back);
    TextMode(it->second.textmode);
    // Erased last, because the calls above still read through the iterator.
    if (disposeNow) states.erase(it);
    return 0;
}

// erase answers how many entries it removed, so disposing of the same id twice gives paramErr the
// second time.
OSStatus DisposeThemeDrawingState(ThemeDrawingState state) {
    return savedstates().erase(state) ? 0 : paramErr;
}

// Saves nothing itself: a caller that wants the old settings back takes a drawing state first.
OSStatus NormalizeThemeDrawingState() {
    PenNormal();
    const RGBColor black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBForeColor(&black);
    backcolour(white);
    TextMode(srcOr);
    return 0;
}

OSStatus DrawThemeFocusRegion(RgnHandle region, bool active) {
    if (!region) return paramErr;
    const SavedPen saved = savepen();
    RgnHandle ring = NewRgn(), inner = NewRgn();
    CopyRgn(region, ring);
    CopyRgn(region, inner);
    // Negative insets grow the region. A rectangle spanning 10 to 20 becomes 8 to 22, and
    // subtracting the untouched copy leaves a band two pixels wide outside it.
    InsetRgn(ring, -2, -2);
    DiffRgn(ring, inner, ring);
    // PaintRgn uses the pen's pattern and mode, so the caller's must not carry over into the ring.
    PenNormal();
    const RGBColor c = active ? ThemeBrushColor(kThemeBrushFocusHighlight) : kInactiveFocus;
    RGBForeColor(&c);
    PaintRgn(ring);
    DisposeRgn(ring);
    DisposeRgn(inner);
    restorepen(saved);
    return 0;
}

OSStatus DrawThemeFocusRect(const Rect* r, bool active) {
    if (!r) return paramErr;
    // A temporary region lets the rectangle share the ring drawing; it is released whatever the
    // result.
    RgnHandle rgn = NewRgn();
    RectRgn(rgn, r);
    OSStatus err = DrawThemeFocusRegion(rgn, active);
    DisposeRgn(rgn);
    return err;
}

OSStatus DrawThemeListBoxFrame(const Rect* r, bool active) {
    if (!r) return paramErr;
    const SavedPen saved = savepen();
    PenNormal();
    const RGBColor shade = active ? RGBColor{0x5000, 0x5000, 0x5000} : RGBColor{0xC000, 0xC000, 0xC000};
    // When inactive both colours are the same, which gives an even frame from the same line
    // drawing.
    const RGBColor light = active ? RGBColor{0x9000, 0x9000, 0x9000} : shade;
    Rect outer = *r;
    InsetRect(&outer, -1, -1);
    // The pen hangs right of and below its point, so the last column and row are one less than the
    // edges. For a rectangle from 10 to 50 across, outer spans 9 to 51 and the lines fall on
    // columns 9 and 50.
    const int16_t right = int16_t(outer.right - 1), bottom = int16_t(outer.bottom - 1);
    RGBForeColor(&shade);
    MoveTo(outer.left, bottom);
    LineTo(outer.left, outer.top);
    LineTo(right, outer.top);
    RGBForeColor(&light);
    // Starts one pixel below the top right corner, and the last line stops one short of the left
    // edge, so both corners keep the darker shade.
    MoveTo(right, int16_t(outer.top + 1));
    LineTo(right, bottom);
    LineTo(int16_t(outer.left + 1), bottom);
    restorepen(saved);
    return 0;
}

OSStatus DrawThemeEditTextFrame(const Rect* r, bool active) {
    if (!r) return paramErr;
    const SavedPen saved = savepen();
    PenNormal();
    const RGBColor grey = active ? RGBColor{0x8000, 0x8000, 0x8000} : RGBColor{0xC000, 0xC000, 0xC000};
    RGBForeColor(&grey);
    Rect outer = *r;
    // FrameRect draws inside its rectangle, so growing it by one puts the frame just outside the
    // caller's.
    InsetRect(&outer, -1, -1);
    FrameRect(&outer);
    restorepen(saved);
    return 0;
}

// All three pointers are written unchecked and must be valid; the callers here turn false into
// paramErr.
bool ThemeFontStyle(ThemeFontID font, int16_t* family, int16_t* size, uint8_t* face) {
    constexpr int16_t kViewsSize = 12, kLabelSize = 10;
    switch (font) {
    case kThemeSystemFont:
        *family = GetSysFont(), *size = 13, *face = normal;
        return true;
    case kThemeEmphasizedSystemFont:
        *family = GetSysFont(), *size = 13, *face = bold;
        return true;
    case kThemeSmallSystemFont:
        *family = GetSysFont(), *size = 11, *face = normal;
        return true;
    case kThemeSmallEmphasizedSystemFont:
        *family = GetSysFont(), *size = 11, *face = bold;
        return true;
    case kThemeViewsFont:
    case kThemeApplicationFont:
        *family = GetAppFont(), *size = kViewsSize, *face = normal;
        return true;
    case kThemeLabelFont:
        *family = GetSysFont(), *size = kLabelSize, *face = normal;
        return true;
    default:
        return false;
    }
}

OSStatus GetThemeTextDimensions(ConstStr255Param text, ThemeFontID font, Point* dimensions,
                                int16_t* baseline) {
    int16_t family = 0, size = 0;
    uint8_t face = 0;
    if (!text || !ThemeFontStyle(font, &family, &size, &face)) return paramErr;
    FontInfo info{};
    // Measures by family, size and face given as arguments, so the port's own text style need not
    // be switched.
    FetchFontInfo(family, size, face, &info);
    int16_t widths[256]{};
    CharWidthsIn(family, size, face, widths);
    int32_t width = 0;
    // A Pascal string: byte 0 holds the length and the characters start at 1. Empty text has width
    // 0 but still the full line height.
    for (int i = 1; i <= text[0]; i++) width += widths[text[i]];
    // Point takes the vertical part first. With ascent 10, descent 3 and leading 1 the height is
    // 14 and the baseline -4. Either result may be null if not wanted.
    if (dimensions) *dimensions = Point{int16_t(info.ascent + info.descent + info.leading), int16_t(width)};
    if (baseline) *baseline = int16_t(-(info.descent + info.leading));
    return 0;
}

OSStatus DrawThemeTextBox(ConstStr255Param text, ThemeFontID font, bool active, const Rect* box,
                          int16_t justification) {
    int16_t family = 0, size = 0;
    uint8_t face = 0;
    if (!text || !box || !ThemeFontStyle(font, &family, &size, &face)) return paramErr;
    Point dimensions{};
    int16_t baseline = 0;
    GetThemeTextDimensions(text, font, &dimensions, &baseline);
    CGrafPtr port = 0;
    GetPort(&port);
    int16_t oldfamily = 0, oldsize = 0;
    uint8_t oldface = 0;
    GetPortTextStyle(port, &oldfamily, &oldsize, &oldface);
    const int16_t oldmode = GetPortTextMode(port);
    const SavedPen saved = savepen();
    RgnHandle clip = NewRgn(), inside = NewRgn();
    GetClip(clip);
    RectRgn(inside, box);
    // Intersecting with the existing clip keeps the text inside what the caller already allowed,
    // not just inside the box.
    SectRgn(inside, clip, inside);
    SetClip(inside);
    TextFont(family);
    TextSize(size);
    TextFace(face);
    TextMode(srcOr);
    const RGBColor colour = active ? RGBColor{0, 0, 0} : kThemeTextInactive;
    RGBForeColor(&colour);
    int16_t h = box->left;
    const int16_t room = int16_t(box->right - box->left);
    // Text wider than the box gives a negative offset: room 60 and width 100 start 20 pixels left
    // of the box, and the clip trims both ends. Values other than 1 and -1 stay at the left.
    if (justification == 1) h = int16_t(box->left + (room - dimensions.h) / 2);
    if (justification == -1) h = int16_t(box->right - dimensions.h);
    // Measured up from the bottom, so in a box too short for the line the top of the text is cut.
    MoveTo(h, int16_t(box->bottom + baseline));
    DrawString(text);
    // The caller's clip goes back before its saved copy is disposed of.
    SetClip(clip);
    DisposeRgn(inside);
    DisposeRgn(clip);
    restorepen(saved);
    TextFont(oldfamily);
    TextSize(oldsize);
    TextFace(oldface);
    TextMode(oldmode);
    return 0;
}
