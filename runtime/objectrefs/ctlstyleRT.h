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
