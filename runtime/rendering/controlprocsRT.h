// The three callback procedures that live native controls carry (controlspotRT.h puts them on): the
// colour procedure of autoBackground controls, which makes a control's background look like the spot
// it lies on, the draw handler of chasing arrows, which draws them over the window's theme background,
// and the draw handler of controls in metal windows, which gives the port the erase procedures the
// control's 'DAVA'/'Metl' property chooses while it is drawn.
//
// Each works in the control's own window: when that is not the current card window, its record is made
// current for the call and the current one put back afterwards. The handlers mark their entry and exit
// as platform event handlers (mainglobals.hooks.rendershell). Main thread only; no state.
#pragma once
#include "platform/toolbox/Controls.h"

#include <cstdint>

// The callback table's slots of the three procedures: fixed, since externals receive the table.
inline constexpr int16_t kSlotFindBehindColor = 267, kSlotSetIdlerBGProc = 436,
                         kSlotDrawMetalWindowControl = 439;

// What the colour procedure answers for a control the platform does not know.
inline constexpr OSStatus kErrBadControlColorProc = -30599;

// The colour procedure (ControlColorProcPtr): for the set-up-background message, the background of
// what lies behind the control's spot (its reference constant names it, negative for a background
// spot): a tab pane, a placard, a window or list header, a secondary group box, an image well's interior
// or a graphic's fill. 0 when it applied one (or the spot has empty bounds, or the control no owner);
// 1 for another message and for a spot that lies on nothing it knows (the port's background is then
// the window's theme brush); kErrBadControlColorProc for a control that is not valid. In a metal window
// the control's 'DAVA'/'Metl' and the port's erase procedures follow the answer.
OSStatus Pfindbehindcolor(ControlRef control, int16_t message, int16_t depth, bool isColorDevice);

// The draw handler of chasing arrows: the window's theme background set to its brush (getheme) while
// the next handler draws the control; eventNotHandledErr unless the control is valid and visible in a
// valid card window with a port.
OSStatus PdrawRTsetidlerBGproc(EventHandlerCallRef call, EventRef event, void* userdata);

// The draw handler of controls in metal windows, for a draw of the whole control: the port draws with
// the metal erase procedures unless the control's 'DAVA'/'Metl' is 0 (then the standard ones) while
// the next handler draws it; afterwards the port's procedures are put back when a click on a control
// spot is being tracked, else the standard ones. eventNotHandledErr for a part's draw, a window that is
// not metal or not a card window.
OSStatus PdrawRTDrawMetalWindowControl(EventHandlerCallRef call, EventRef event, void* userdata);

// Gives the port the erase procedures of metal windows: erasing paints the window's textured background.
void setmetaleraseprocs(CGrafPtr port);
