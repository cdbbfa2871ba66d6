// The settings a native control keeps in its button's spot record: the control style word (size, bevel
// style, behaviour, content type, orientation, offset contents) and a scrolling field's scroll bar size.
// The readers answer 0 for a spot whose style has no such setting; the writers change only the bits of
// their setting. The property getters and setters read and write them; the native controls build a
// control from them.
//
// The control style word: bits 0-3 the orientation or content type, bits 4-5 the bevel behaviour
// (0 push, 1 toggle, 2 sticky, 3 popup), bit 6 offset contents, bits 8-9 the control size (on a data
// browser bits 8-11 non-zero mean the column view), bits 12-15 the bevel style. Spot records are the
// 98-byte records of a spot list, host order. Main thread only; no state.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/Controls.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// The bevel behaviours as the readers answer them and the writers take them.
inline constexpr int16_t kBevelPush = 0, kBevelToggle = 0x100, kBevelSticky = 0x200, kBevelPopup = 0x400;
// The data browser views.
inline constexpr OSType kBrowserListView = FourCC("lstv");
inline constexpr OSType kBrowserColumnView = FourCC("clmv");

uint16_t controlstyleword(const uint8_t* spot);
void setcontrolstyleword(uint8_t* spot, uint16_t word);

// A version-4 bevel button's behaviour (kBevel...); 0 for any other spot.
int16_t getBevelBtnBehavior(const uint8_t* spot);
void setBevelBtnBehavior(uint8_t* spot, int16_t behavior);
// A version-4 data browser's view (kBrowser...); kBrowserListView for any other spot.
OSType getDataBrowserBehavior(const uint8_t* spot);
void setDataBrowserBehavior(uint8_t* spot, OSType view);
// A version-4 bevel button's style, 0 to 15; 0 for any other spot.
int16_t getBevelStyle(const uint8_t* spot);
void setBevelStyle(uint8_t* spot, int16_t style);
// The content type of a style that has one (hascontentype), 0 to 15.
int16_t getContentType(const uint8_t* spot);
void setContentType(uint8_t* spot, int16_t type);
// The orientation code of a slider, tabs or popup arrow, 0 to 15.
int16_t getOrientation(const uint8_t* spot);
void setOrientation(uint8_t* spot, int16_t orientation);
// The control size of a style that has one (hasize), 0 to 3; a progress or indeterminate bar answers 2
// for its size 2 and 0 for every other.
int16_t getTabOrArrowOrBtnSize(const uint8_t* spot);
void setTabOrArrowOrBtnSize(uint8_t* spot, int16_t size);
// Bit 6 of a version-4 bevel button's word; 0 for any other spot.
int16_t getBevelButtonOffsetContent(const uint8_t* spot);
void setBevelButtonOffsetContent(uint8_t* spot, int16_t flag);
// A scrolling field's or scrolling list's scroll bar size: 0 large, 1 small, 2 none (3 unknown).
int16_t getScrollBarSize(const uint8_t* spot);
void setScrollBarSize(uint8_t* spot, int16_t size);

// ---- Button kinds, the native-control test and the spot's control life ----

// The button kinds that have no name of their own in spotpredRT.h.
enum NativeButtonKind : int16_t {
    buttonpush = 201,
    buttonrelevancebar = 216,
    buttonlittlearrows = 217,
    buttonchasingarrows = 218,
    buttondisclosuretriangle = 219,
    buttonplacard = 223,
    buttonnone224 = 224,
    buttonwindowheader = 225,
    buttonlistheader = 226,
    buttonnone227 = 227,
    buttonseparator = 228
};
inline constexpr int16_t kFirstControlKind = 201, kLastControlKind = 232;
// Control and window properties of creator 'DAVA' (with 'SHnd' and 'SpID' of spotpredRT.h): may animate,
// the rectangle the control was last put at, the metal erase choice.
inline constexpr OSType tagAnim = FourCC("Anim"), tagRect = FourCC("Rect"), tagMetl = FourCC("Metl");

// Whether a new button of the kind is a native control from the start: 201, 203-207, 209-220, 222,
// 223, 225, 226, 230-232 (221, 228 and 229 have controls but start as legacy buttons).
bool typeisversion4(int16_t kind);
// A button record made a native control with its kind's first range and value (the spare byte kept,
// no live control); and back into a legacy button with a white fill and a black pen.
void make4spot(uint8_t* spot);
void make3spot(uint8_t* spot);

// The spot's bounds; a legacy button that shows its pen, inset by the pen's width and height.
void buttonrect(const uint8_t* spot, Rect* r);
// Whether the rectangle, grown by 6 on every side, meets the window's visible scroll bar controls.
bool touchesScrollbar(const WindRecord* window, const Rect* r);
// Whether the spot's live control takes idle time: a native control with a control, visible or its
// window shows invisibles, with the default flag or of kind 214, 215, 218, 231 or 232.
bool controlWantsIdle(const uint8_t* spot);
// The native control at (list, index) inside a container spot: a tabs, image well, secondary group,
// placard or header button, or a filled rectangle, round rectangle, oval, line, polygon or arc graphic
// without alternate data, behind it in its list or (for a card spot) anywhere in the background. true
// with list and index replaced by the container's; false, unchanged, when it lies on none.
bool spotparent(Handle* list, int16_t* index);
// Bits 4n to 4n+3 of the value for n 0 to 2, bits 12-15 for any larger n; the high or low nibble of
// the byte.
int16_t getnibblexofshort(int16_t value, uint16_t n);
int16_t getnibblexofbyte(uint8_t value, int16_t high);
// The push button's default ring (control data 'dflt'); -50 for no control.
OSStatus SetPushButtonDefaultState(ControlRef control, uint8_t state);
// The window property 'DAVA'/'Anim': set to the flag when it is non-zero, removed otherwise.
void setWindowHasIdlersFlag(WindowRef window, uint8_t flag);
