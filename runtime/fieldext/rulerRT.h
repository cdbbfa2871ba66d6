// The ruler control: a custom control over the strip above a field's text that shows a scale in
// inches, centimetres, points or picas, the text's left and right edges, the field's default tab
// positions and four markers of the paragraph indents at the selection of the text instance it is
// bound to (the hanging indent, the right indent, the first-line indent and the box that moves the left
// and first-line indents together). Dragging a marker changes the ruler's own copies of the indents
// while the mouse moves, with a dotted guide line over the text and a small window showing the value,
// and writes the changed indents into the instance's selected paragraphs on release.
//
// The control's state is a RulerDataRec kept in a handle, attached to the control as its property
// 'rucr'/'ruda' (the handle's 4-byte id) and freed when the control is disposed. Everything is drawn
// into the ruler's own offscreen world and reaches the window in one copy. Coordinates of drawing and
// of the marker rectangles are control-local ((0, 0) the control's top-left corner); points and hit
// tests are in window coordinates. Indents are 16.16 points, one point a pixel. The instance is not
// owned: the caller disposes of the ruler before the instance goes. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/HelpTags.h"
#include "runtime/textengine/weRT.h"

#include <cstdint>

// Units codes and the points of each.
inline constexpr int16_t kRulerInches = 0, kRulerCentimetres = 1, kRulerPoints = 2, kRulerPicas = 3;
// Part codes of the markers.
inline constexpr int16_t kRulerNoPart = 0, kRulerHangingPart = 1, kRulerRightPart = 2, kRulerFirstPart = 3,
                         kRulerLeftBoxPart = 4;
// The control property that holds the record, and the string list of the markers' help tags (items 1
// to 4 short, 6 to 9 long).
inline constexpr OSType kRulerPropertyCreator = FourCC("rucr"), kRulerPropertyTag = FourCC("ruda");
inline constexpr int16_t kRulerHelpStrings = 200;
// The help tags: where they go beside the marker, and the answer for a control without ruler data.
inline constexpr int16_t kRulerHelpTagSide = 10;
inline constexpr OSStatus kRulerNoDataHelpErr = -850;
// The paragraph attribute of the tab stops, copied whole.
inline constexpr int32_t kWETabListSize = 164;

struct RulerDataRec {
    WEReference we;        // 'RUwe' the instance whose selection the ruler shows
    Fixed originOffset;    // 'RUlm' points from the scale's zero to the text's left edge
    int16_t minTextWidth;  // 'RUmt' points kept between the left markers and the right indent
    int16_t units;         // 'RUrt'
    int16_t tabInset;      // 'RUnt' kept and answered only
    uint8_t dragSounds;    // 'RUps'
    uint8_t helpTags;      // 'RUsh'
    uint8_t valuesWindow;  // 'RUsv'
    uint8_t discreteDrag;  // 'RUdi' dragged indents snap to the unit's step
    uint8_t userByte;      // 'RUud' kept and answered only
    uint8_t active;        // drawn with the active pens
    uint8_t defaultTab;    // 'RUdc' kept and answered only
    uint8_t oneParagraph;  // the selection lies within one paragraph
    GWorldPtr offscreen;   // the drawing buffer
    uint32_t port;         // 'Port' kept and answered only
    Rect offBounds;        // (0, 0, height, width) of the buffer
    int32_t textLeft;      // the instance's destination left when last noted
    int16_t draggedPart;   // the marker being dragged, 0 none
    int16_t labelFont;     // the label style of the scale's numbers and the values window
    int16_t labelSize;
    Fixed leftIndent;  // the ruler's copies of 'lein', 'riin' and 'fidt'
    Fixed rightIndent;
    Fixed firstIndent;
    uint8_t tabs[kWETabListSize];  // the copy of 'tabs'
};

// The control data of 'RUod': several settings at once, each applied when its flag is set.
struct RulerOptions {
    uint32_t flags;
    WEReference we;        // 0x1
    Fixed originOffset;    // 0x4
    int16_t minTextWidth;  // 0x2
    int16_t units;         // 0x40
    int16_t tabInset;      // 0x200
    uint8_t dragSounds;    // 0x8
    uint8_t helpTags;      // 0x10
    uint8_t valuesWindow;  // 0x20
    uint8_t discreteDrag;  // 0x80
    uint8_t userByte;      // 0x100
    uint8_t reserved;
};
static_assert(sizeof(RulerOptions) == 24 && offsetof(RulerOptions, minTextWidth) == 12 &&
              offsetof(RulerOptions, dragSounds) == 18);
inline constexpr uint32_t kRulerOptionEngine = 0x1, kRulerOptionMinTextWidth = 0x2, kRulerOptionOrigin = 0x4,
                          kRulerOptionDragSounds = 0x8, kRulerOptionHelpTags = 0x10,
                          kRulerOptionValuesWindow = 0x20, kRulerOptionUnits = 0x40,
                          kRulerOptionDiscreteDrag = 0x80, kRulerOptionUserByte = 0x100,
                          kRulerOptionTabInset = 0x200;
// What both callers pass: the instance, the minimum text width, the origin, the units and the tab inset.
inline constexpr uint32_t kRulerOptionsOfFields = 0x247;
inline constexpr int16_t kRulerMinTextWidth = 72;

// ---- the control ----
// The definition's messages (draw, hit test, initialise, dispose, region, tracking, features, data,
// activate, new-message support); 0 for the others.
int32_t RulerControlDefProc(int16_t message, ControlRef control, intptr_t param);
// A ruler over `bounds` of the window (window coordinates), bound by the options: 0 and the control
// hidden, or the initialisation's error with no control.
OSStatus CreateRulerControl(WindowRef window, const Rect* bounds, const RulerOptions* options,
                            ControlRef* control);

// ---- state ----
// The control's record in its handle; null for a control without one. The pointer is good until the
// next call that may allocate.
RulerDataRec* GetRulerDataRec(ControlRef control);
OSStatus InitializeRuler(ControlRef control);
void DisposeRuler(ControlRef control);
// -1 without a record, 0 for no options, else the status of reading the tab list (0 when the options
// bind no instance).
int16_t SetRulerOptions(ControlRef control, const RulerOptions* options);
// By tag, as the control data: -30591 for a size other than the tag's, -30581 for another tag or a
// control without a record. GetRulerData answers the field's width in *size.
int16_t SetRulerData(OSType tag, const void* data, int32_t size, ControlRef control);
int16_t GetRulerData(OSType tag, void* data, int32_t* size, ControlRef control);
void ActivateRuler(ControlRef control, bool active);
// Refresh the copies from the instance's selection start: true when an indent (the tab list or the
// one-paragraph flag) changed. A failed read counts as 0 (keeps the tab list).
bool UpdateRulerIndents(RulerDataRec* r);
bool UpdateRulerTabs(RulerDataRec* r);
// Whether the locale measures in metric units (false when it cannot tell), and its separators ('.'
// and ',' when it gives none); either out may be null.
bool usemetric();
void getseparators(char* decimal, char* grouping);

// ---- drawing ----
void DrawRuler(ControlRef control);
// The units of a field's ruler (a 98-byte spot record): its rulerUnits byte less one when set (1 to
// 4), else centimetres where the locale measures in metric units and inches otherwise.
int16_t rulerunits(const uint8_t* spot);
// The image of the field's ruler drawn into the current port over its ruler strip, for the instance's
// selection: a ruler made for the drawing and disposed after it (nothing for a field without a strip or
// instance, or without a current card window).
void wefakerulercontrol(const uint8_t* spot, uint32_t we, bool active);
// The bands of the ruler (control-local): the text band (top 6, bottom 24, the text's margin to its
// right edge), the scale band (from the scale's zero to the buffer's right) and the tab band.
Rect GetIndicatorTrackRect(const RulerDataRec* r);
Rect GetRulerMatrixRect(const RulerDataRec* r);
Rect GetTabTrackRect(const RulerDataRec* r);
// The marker's rectangle, control-local; empty for another part.
Rect GetIndicatorRect(int16_t part, const RulerDataRec* r);
// The value in the ruler's units ("1.250 in", "-0.500 cm", "36 pt", "3.00 pi") as a short string: 0,
// or 13 when the units are none of the four. GetFixedValueFromPascalString reads such a text back (0 for
// one it cannot read).
int16_t GetPascalStringFromFixedValue(Fixed value, const RulerDataRec* r, StringPtr out);
void GetFixedValueFromPascalString(Fixed* value, const RulerDataRec* r, ConstStr255Param text);

// ---- tracking ----
// The marker under the point (window coordinates): 0 outside the control or its markers.
int16_t GetPartPointedTo(Point where, ControlRef control);
// Tracks a click at the point (window coordinates): the dragged part when it wrote the field, else 0.
int16_t TrackRuler(ControlRef control, Point start);
// The horizontal limits of dragging the part (window coordinates); false for another part.
bool GetIndicatorDragCostraintRect(int16_t part, ControlRef control, Rect* out);
// Snaps the value to the step of the units (inches 9, centimetres 7, points 10, picas 12 points):
// toward the nearest step for a positive value (a half going down), toward zero for a negative one.
void MakeIndicatorDragDiscrete(int16_t units, Fixed* value);
// The help-tag content procedure installed on every ruler: for the marker under the global mouse, its
// rectangle in global coordinates and its short and long texts (string list 200, items part and part +
// 5); not provided away from the markers; kRulerNoDataHelpErr for a control without ruler data.
OSStatus RulerIndicatorHelpContentProc(ControlRef control, Point globalMouse, int16_t request,
                                       int16_t* outContentProvided, HMHelpContentRec* ioHelpContent);
// Where the values window of a drag goes (global coordinates) for the mouse at `where` (window
// coordinates): right of the mouse and below the control's top, kept on the desktop (the screens'
// bounds) however wide it is.
Point PlaceValuesWindow(Point where, ControlRef control, int16_t width);
