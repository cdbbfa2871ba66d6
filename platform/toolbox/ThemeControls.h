// Theme controls drawn in the flat theme: one drawing for each kind of platform control a button can
// be shown as (push, check box, radio, bevel, pop-up, round, slider, tabs, image well, disclosure
// button, scroll bar, progress, indeterminate and relevance bars, little arrows, chasing arrows,
// disclosure triangle, group boxes, pop-up arrow, placard, window and list headers, separator, data
// browser, segmented control, combo box and search field), in a rectangle of the current port, with
// the control's title, value and state.
//
// The look: light grey faces framed in mid grey, the value parts (checks, thumbs, bars, the selected
// segment) in the focus blue; pressed faces darken, inactive controls draw their frames, text and
// blues in light greys. The port's pen, colours and text settings are put back afterwards. Main
// thread only; no state.
#pragma once
#include "platform/quickdraw/Icons.h"
#include "platform/quickdraw/QuickDraw.h"

#include <cstdint>

enum ThemeControlKind : int16_t {
    kThemeControlPush = 1,
    kThemeControlCheckBox,
    kThemeControlRadio,
    kThemeControlBevel,
    kThemeControlPopup,
    kThemeControlRound,
    kThemeControlSlider,
    kThemeControlTabs,
    kThemeControlImageWell,
    kThemeControlDisclosureButton,
    kThemeControlScrollBar,
    kThemeControlProgress,
    kThemeControlIndeterminate,
    kThemeControlRelevance,
    kThemeControlLittleArrows,
    kThemeControlChasingArrows,
    kThemeControlDisclosureTriangle,
    kThemeControlPrimaryGroup,
    kThemeControlSecondaryGroup,
    kThemeControlPopupArrow,
    kThemeControlPlacard,
    kThemeControlWindowHeader,
    kThemeControlListHeader,
    kThemeControlSeparator,
    kThemeControlDataBrowser,
    kThemeControlSegmented,
    kThemeControlComboBox,
    kThemeControlSearchField
};

inline constexpr int16_t kThemeStateActive = 0, kThemeStateInactive = 1, kThemeStatePressed = 2;
// Orientations of a pop-up arrow.
inline constexpr int16_t kThemeArrowEast = 0, kThemeArrowWest = 1, kThemeArrowNorth = 2, kThemeArrowSouth = 3;
// Title alignment: -2 left, -1 right, anything else centred.
inline constexpr int16_t kThemeAlignLeft = -2, kThemeAlignRight = -1;

// A data browser's column as the flat theme draws it: its title (length-prefixed MacRoman, or none),
// its width and its title's justification (-2 left, 1 centre, -1 right; anything else left).
struct ThemeBrowserColumn {
    const uint8_t* title = nullptr;
    int16_t width = 0;
    int16_t justification = 0;
};
// The height of a data browser's header and of each of its rows.
inline constexpr int16_t kThemeBrowserHeaderHeight = 17, kThemeBrowserRowHeight = 18;

struct ThemeControlInfo {
    int16_t state = kThemeStateActive;
    int32_t value = 0, minimum = 0, maximum = 0, viewsize = 0;
    bool mixed = false;              // a check box or radio button in the mixed state
    int16_t orientation = 0;         // the pop-up arrow's direction
    int16_t tickmarks = 0;           // a slider's tick marks
    uint16_t frame = 0;              // an indeterminate bar's or chasing arrows' animation frame
    const uint8_t* title = nullptr;  // a length-prefixed MacRoman title, or none
    int16_t font = 0, size = 0;      // 0: the application font, 12 points
    uint8_t face = 0;
    int16_t align = 0;
    // A data browser's columns, left to right; none draws the header empty.
    const ThemeBrowserColumn* columns = nullptr;
    int16_t columncount = 0;
    // The tabs of a tabs control or the segments of a segmented control, left to right (length-prefixed
    // MacRoman titles), the one numbered `value` selected; without them the control shows its title
    // as one tab or segment.
    const uint8_t* const* items = nullptr;
    int16_t itemcount = 0;
    uint32_t itemsoff = 0;  // bit k set: item k + 1 is disabled (drawn in greys)
    // The graphic of a push button, bevel button, round button or image well: an image or a picture
    // (none: a blank face). A bevel button places its title beside it by `align`: centred below it,
    // left (and the default) on its right, right on its left; a push button shows it at the right end
    // of its face, or at the left end for right-aligned text.
    const IconImage* image = nullptr;
    PicHandle picture = nilhandle;
    // A group box's title: its text, or a check box (showing the value) or a pop-up button (showing the
    // title, the text of the item chosen) standing in the gap of the frame's top edge.
    int16_t grouptitle = 0;
};
inline constexpr int16_t kThemeGroupTitleText = 0, kThemeGroupTitleCheckBox = 1, kThemeGroupTitlePopup = 2;
// The rectangle a group box's title check box or pop-up takes in the box r: from 8 pixels in on the top
// edge, as tall as a check box (18) or a pop-up (20) and as wide as its mark or arrows and its title in
// the info's font (at most to 8 pixels short of the right edge); the frame's top edge runs through its
// middle. False with an empty rectangle for a text title. The port's text settings are kept.
bool ThemeGroupTitleRect(const Rect* r, const ThemeControlInfo* info, Rect* out);

// Draws the control; paramErr for an unknown kind or a missing rectangle or record.
OSStatus DrawThemeControl(int16_t kind, const Rect* r, const ThemeControlInfo* info);

// A scroll bar's thumb as DrawThemeControl places it (before its inset): false with an empty rectangle
// when the bar has no range. ThemeScrollBarValueAt answers the value that puts the thumb's middle at
// `along` (the coordinate along the bar), kept within the range.
bool ThemeScrollBarThumb(const Rect* r, const ThemeControlInfo* info, Rect* thumb);
int32_t ThemeScrollBarValueAt(const Rect* r, const ThemeControlInfo* info, int16_t along);
