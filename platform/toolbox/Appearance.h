// The appearance layer's drawing calls: theme brushes (named colours of the flat theme) made the pen or
// the background of the current port, the theme drawing state of a port (its pen, colours, background
// pattern and text mode) saved, normalised and restored, and the keyboard-focus ring around a region or
// a rectangle. Acts on the current port. Main thread only.
#pragma once
#include "platform/quickdraw/QuickDraw.h"

#include <cstdint>

using ThemeBrush = int16_t;
inline constexpr ThemeBrush kThemeBrushDialogBackgroundActive = 1, kThemeBrushAlertBackgroundActive = 3,
                            kThemeBrushModelessDialogBackgroundActive = 5,
                            kThemeBrushUtilityWindowBackgroundActive = 7,
                            kThemeBrushListViewSortColumnBackground = 9, kThemeBrushListViewBackground = 10,
                            kThemeBrushDocumentWindowBackground = 15, kThemeBrushFinderWindowBackground = 16,
                            kThemeBrushFocusHighlight = 19, kThemeBrushBlack = -2, kThemeBrushWhite = -3;
// The pens of scales and indicators (active and inactive) and the background of help tags.
inline constexpr ThemeBrush kThemeBrushScaleActive = 20, kThemeBrushScaleInactive = 22,
                            kThemeBrushHelpTagBackground = 48;
// The ring drawn around the target of a drag.
inline constexpr ThemeBrush kThemeBrushDragHilite = 14;

// The interior of an image well, and the same in an inactive textured (metal) window.
inline constexpr ThemeBrush kThemeBrushImageWellInterior = 29, kThemeBrushImageWellInteriorMetal = 46;

// The backgrounds of the controls that hold others: the pane of tabs, a placard, a window header, a
// list header and a secondary group box. In the flat theme each is the plain grey its control paints
// (ThemeControls.cpp draws with the same greys).
using ThemeBackgroundKind = int16_t;
inline constexpr ThemeBackgroundKind kThemeBackgroundTabPane = 1, kThemeBackgroundPlacard = 2,
                                     kThemeBackgroundWindowHeader = 3,
                                     kThemeBackgroundListViewWindowHeader = 4,
                                     kThemeBackgroundSecondaryGroupBox = 5;
inline constexpr uint16_t kThemeGreyTabPane = 0xE8E8, kThemeGreyHeader = 0xECEC,
                          kThemeGreyListHeader = 0xF6F6, kThemeGreySecondaryGroup = 0xF0F0;
// Makes the background of the current port the kind's over `bounds` (a solid grey in the flat theme,
// whatever the bounds and the active state); monochrome white on a 1-bit or mono port. paramErr for
// an unknown kind.
OSStatus ApplyThemeBackground(ThemeBackgroundKind kind, const Rect* bounds, bool active, int16_t depth,
                              bool isColorDevice);
// The colour of a background kind in the flat theme (unknown kinds: the unknown brush's grey).
RGBColor ThemeBackgroundColor(ThemeBackgroundKind kind);

// The colour of a brush in the flat theme (unknown brushes are a light grey).
RGBColor ThemeBrushColor(ThemeBrush brush);
// The desktop theme's selection colour, given by the gtk module when it opens the display: it becomes
// the system highlight colour, the hilite colour of every port made from then on (LMSetHiliteRGB).
void SetThemeSelectionColor(const RGBColor* c);
// The brush becomes the pen (a solid pattern of its colour; black or white on a 1-bit or mono port)
// or the background (colour and a solid white background pattern).
OSStatus SetThemePen(ThemeBrush brush, int16_t depth, bool isColorDevice);
OSStatus SetThemeBackground(ThemeBrush brush, int16_t depth, bool isColorDevice);

// A saved drawing state of the current port; released with the restore (dispose) or DisposeThemeDrawingState.
using ThemeDrawingState = uint32_t;
OSStatus GetThemeDrawingState(ThemeDrawingState* state);
OSStatus SetThemeDrawingState(ThemeDrawingState state, bool disposeNow);
OSStatus DisposeThemeDrawingState(ThemeDrawingState state);
// Pen normal, black on white, white background pattern, text mode srcOr.
OSStatus NormalizeThemeDrawingState();

// The focus ring: two pixels of the focus colour just outside the region or rectangle (a light grey
// when inactive). The pen and colours of the port are left as they were.
OSStatus DrawThemeFocusRegion(RgnHandle region, bool active);
OSStatus DrawThemeFocusRect(const Rect* r, bool active);

// The edit-text frame: one pixel just outside the rectangle, mid grey when active, light grey when
// not. The pen and colours of the port are left as they were.
OSStatus DrawThemeEditTextFrame(const Rect* r, bool active);
// The list-box frame: one pixel just outside the rectangle, sunk into the window (dark grey on its
// top and left, mid grey on its bottom and right) when active, light grey all round when not. The pen
// and colours of the port are left as they were.
OSStatus DrawThemeListBoxFrame(const Rect* r, bool active);

// The theme fonts: the system font at 13 points (plain, and bold as the emphasized one), at 11 (plain
// and bold), the views font (the application font at 12) and the label font (the system font at 10).
using ThemeFontID = uint16_t;
inline constexpr ThemeFontID kThemeSystemFont = 0, kThemeSmallSystemFont = 1,
                             kThemeSmallEmphasizedSystemFont = 2, kThemeViewsFont = 3,
                             kThemeEmphasizedSystemFont = 4, kThemeApplicationFont = 5, kThemeLabelFont = 6;
// The port's font, size and face for a theme font; false (nothing set) for an unknown one.
bool ThemeFontStyle(ThemeFontID font, int16_t* family, int16_t* size, uint8_t* face);
// The size of the text drawn on one line in the theme font: its width, its height (ascent, descent and
// leading) and the offset from the bottom of that box up to the baseline, negative (the descent and
// leading, negated). paramErr for no text or an unknown font. The current port's text style is kept.
OSStatus GetThemeTextDimensions(ConstStr255Param text, ThemeFontID font, Point* dimensions,
                                int16_t* baseline);
// Draws the text on one line in the box, in the theme font, its baseline the box's bottom plus the
// baseline offset, from the box's left (teJustLeft), centred (teJustCenter 1) or to its right
// (teJustRight -1); black when active, grey when not. Clipped to the box; the port's pen, colours and
// text style are left as they were. paramErr for no text, no box or an unknown font.
OSStatus DrawThemeTextBox(ConstStr255Param text, ThemeFontID font, bool active, const Rect* box,
                          int16_t justification);
// The grey of inactive theme text.
inline constexpr RGBColor kThemeTextInactive{0xA0A0, 0xA0A0, 0xA0A0};

// The flat theme's measures by the Appearance metric numbers, in pixels: 0 for a number it has none
// of (callers give their own size then).
inline constexpr int16_t kThemeMetricScrollBarWidth = 0, kThemeMetricSmallScrollBarWidth = 1,
                         kThemeMetricCheckBoxHeight = 2, kThemeMetricRadioButtonHeight = 3,
                         kThemeMetricDisclosureButtonHeight = 17, kThemeMetricPushButtonHeight = 19,
                         kThemeMetricDisclosureButtonWidth = 22, kThemeMetricDisclosureTriangleHeight = 25,
                         kThemeMetricDisclosureTriangleWidth = 26, kThemeMetricLittleArrowsHeight = 27,
                         kThemeMetricLittleArrowsWidth = 28, kThemeMetricPopupButtonHeight = 30,
                         kThemeMetricRelevanceIndicatorHeight = 37, kThemeMetricLargeRoundButtonSize = 40,
                         kThemeMetricHSliderHeight = 41, kThemeMetricHSliderTickHeight = 42,
                         kThemeMetricNormalProgressBarThickness = 58,
                         kThemeMetricProgressBarShadowOutset = 60;
constexpr int32_t GetThemeMetric(int16_t metric) {
    // The sizes the flat theme draws its controls at (ThemeControls.cpp).
    constexpr struct {
        int16_t metric;
        int16_t pixels;
    } kMetrics[] = {
        {kThemeMetricScrollBarWidth, 15},           {kThemeMetricSmallScrollBarWidth, 11},
        {kThemeMetricCheckBoxHeight, 14},           {kThemeMetricRadioButtonHeight, 14},
        {kThemeMetricDisclosureButtonHeight, 21},   {kThemeMetricPushButtonHeight, 20},
        {kThemeMetricDisclosureButtonWidth, 21},    {kThemeMetricDisclosureTriangleHeight, 12},
        {kThemeMetricDisclosureTriangleWidth, 12},  {kThemeMetricLittleArrowsHeight, 22},
        {kThemeMetricLittleArrowsWidth, 13},        {kThemeMetricPopupButtonHeight, 20},
        {kThemeMetricRelevanceIndicatorHeight, 12}, {kThemeMetricHSliderHeight, 15},
        {kThemeMetricHSliderTickHeight, 7},         {kThemeMetricNormalProgressBarThickness, 14},
        {kThemeMetricProgressBarShadowOutset, 1},
    };
    for (const auto& m : kMetrics)
        if (m.metric == metric) return m.pixels;
    return 0;
}
