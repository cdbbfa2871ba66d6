// Field text geometry: where a field's text, scroll bars and ruler strip lie inside its rectangle (the
// text margins, the vertical and horizontal scroll bar rectangles, the ruler strip, and the destination
// and view rectangles of its text instance), and the field's stored scroll values.
//
// Everything that draws, measures, scrolls or clicks into a field asks these functions, so the rules
// are defined here once. They read a copy of a 98-byte spot record (host order), the scroll bar widths
// of mainglobals and the current card window's tool, and never change the spot (the scroll setters
// excepted, which write only their own words). Main thread only.
#pragma once
#include "platform/quickdraw/QDTypes.h"
#include "runtime/seams/TextEngineSeam.h"

#include <cstdint>

// The height of the ruler strip of a text field that shows its ruler.
inline constexpr int16_t kRulerStripHeight = 31;
// The largest scroll of a list field, in rows or columns.
inline constexpr int32_t kListScrollLimit = 32000;

// The widths of the scroll bars of scrolling fields and of list fields
// (mainglobals.appshell.scrollbarwidth and listscrollbarwidth), which every program that draws fields
// sets at its start.
inline constexpr int16_t kFieldScrollBarWidth = 15, kListFieldScrollBarWidth = 11;

// The width of the field's scroll bars from its size code: 15 (large), 11 (small) or 0 (none).
int16_t fieldbarwidth(const uint8_t* spot);
// The text margins (top, left, bottom, right): the distances from the inside of the field's frame to
// its text.
void fldmargins(const uint8_t* spot, Rect* margins);
// The vertical scroll bar's rectangle, the horizontal one's (list fields) and the ruler strip's (the
// zero rectangle for a spot that shows none).
void controlrect(const uint8_t* spot, Rect* r);
void hcontrolrect(const uint8_t* spot, Rect* r);
void rulercontrolrect(const uint8_t* spot, Rect* r);
// The text instance's destination and view rectangles.
void ldestview(const uint8_t* spot, LongRect* dest, LongRect* view);

// The field's vertical scroll: pixels for a text field (at least 0), rows for a list field (0 to
// 32000); other spots are left alone and read 0. setfieldscroll answers the value stored.
int32_t getfieldscroll(const uint8_t* spot);
int32_t setfieldscroll(uint8_t* spot, int32_t value);
// The horizontal scroll of a list field in table mode (0 to 32000); 0 and nothing stored otherwise.
int32_t getfieldhscroll(const uint8_t* spot);
int32_t setfieldhscroll(uint8_t* spot, int32_t value);
