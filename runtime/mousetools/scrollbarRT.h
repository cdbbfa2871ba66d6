// Field scroll bars: the one live scroll bar of each card window, put up over the open field for the
// length of one interaction (a click on its bar, a navigation key) and put down again, the scroll range
// of a field's text instance, the scrolling itself and the clicks in an open field's area
// (`scrollclick`).
//
// Most of the time a scrolling field's bar is only an image the field drawing paints. The shared bar is
// the window property 'DAVA'/'tvrl' (a control reference), made on first use and kept for the window's
// life; `globcontrol` (mainglobals.mousetools) holds it while it is up, and `pintop`/`pinbot` the band
// of the field's view between its top and bottom margins as `recalcfldscroll` last measured it. The
// open field is the shell's (mainRT_field.h). Points are card coordinates, the bar's bounds window
// coordinates. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Windows.h"
#include "runtime/seams/TextEngineSeam.h"

#include <cstdint>

// The window property that keeps a card window's shared field scroll bar.
inline constexpr OSType kSharedBarTag = FourCC("tvrl");
// Where a shared bar waits when made without a place: far outside any window.
inline constexpr Rect kParkedBar{-32016, -32016, -32000, -32000};

// The window's shared bar, made invisible at `bounds` (window coordinates; nullptr the parking place)
// when the window has none or the one it had is gone. 0 when it cannot be made.
ControlRef sharedbar_v(WindowRef window, const Rect* bounds);
// The same bar, by the other name the window property has been reached by.
ControlRef sharedbar_h(WindowRef window, const Rect* bounds);

// The scroll range of the field at entry `index` of the list with the text instance `we`. An instance
// without a scroll bar only takes the field's destination and view rectangles, and 0 is answered. With
// `adjust` its text is first pulled to the band (text that fits, or whose top lies below the band's,
// to the band's top; text whose bottom rose above the band's bottom, down to it). The value (the view's
// top margin line less the text's top, within 0 to the maximum) becomes the stored scroll; with
// `update` the instance is drawn again when it changed. Answers 1 when the stored scroll changed; the
// outs (each may be nullptr) get the value, 0, the maximum and the band's height.
int16_t recalcfldscroll(Handle list, int16_t index, WEReference we, int16_t update, int16_t adjust,
                        int32_t* value, int32_t* minimum, int32_t* maximum, int32_t* viewsize);
// Puts the shared bar of the current card window up over the open field with the field's range: with
// `setbounds` at the field's bar rectangle, else where it is. The outs may be nullptr.
void controlup(Handle list, int32_t* value, int32_t* minimum, int32_t* maximum, int16_t setbounds);
// Stores the bar's value as the open field's scroll and puts the bar down: moved to the empty
// rectangle under an empty clip, its old area kept out of the next update, so nothing flashes.
void controldown(Handle list);
// Moves the open field's text to the shared bar's value and notes that it scrolled.
void scrolltext();
// The navigation keys of the open scrolling field: Home (1) and End (4) scroll to the top and the
// bottom, Page Up (11) and Page Down (12) by the view's height less 15. 1 when the key was one of them
// (a text that fits its view takes them and does not move), 0 for any other key or when the field has
// no bar.
int16_t handlenavkeys(int16_t key);
// The shared bar's action while it is tracked: the arrows step by fieldScrollStep, the page parts by
// the band's height, the thumb only moves the text to where the bar already is.
void PcreateRTcontrolscroll(ControlRef control, int16_t part);
// The bar of the field at entry `index` drawn afresh from its text (after a paste, a drop or a scroll
// set by a script): the shared bar is shown over it with the range and value its instance gives (the
// field's own instance when `we` is 0), drawn into the current card window, and its value, kept in the
// range, becomes the field's scroll; then it is hidden and parked. Non-scrolling fields only take their
// range. The outs (each may be nullptr) get the value, 0 and the maximum.
void updatewescrollbar(Handle list, int16_t index, int32_t* value, int32_t* minimum, int32_t* maximum,
                       WEReference we);
// The open field's bar after its text scrolled: put up, active when the text does not fit and the
// window is highlighted (else inactive, the value 0 when the text fits), drawn inside the card's
// interior and put down again (its value, where the text is, becoming the field's scroll).
void calfieldrect(Handle list);
// The engine scrolled the text of instance `we` by itself: when it is the open field's, the field's
// stored scroll follows its text and, unless the engine is tracking the mouse (a selection being
// dragged, when only the bar is drawn), the field is redrawn with its bar.
void PobjRTwescrollcallbackproc(WEReference we);
// A click at `where` in the open field's area: its bar (scrolls it), or its text (the caret and the
// selection, `*clicked` set). "scrollField" goes to the field when its text scrolled: its result, or
// the result of a field-object message the click sent; else 0.
int16_t scrollclick(Handle list, Point where, int16_t* clicked);
