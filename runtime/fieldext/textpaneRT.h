// The scrolling text pane: a self-contained editable text area for dialogs and windows. A user-pane
// control hosts a styled-text engine instance with a live vertical scroll bar on its right, drawn with
// the theme's edit-text frame and focus ring. Its operations carry the prefix STUP, its pane
// procedures the prefix TP; the dialogs that use it call the procedures from their own event handling
// (draw, hit test, track, idle, keys, activation and focus).
//
// The pane data is a cleared block made for each control and kept as the control's reference value;
// the pane procedures do nothing for a control without it. Rectangles are the window's coordinates.
// Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/toolbox/Controls.h"
#include "runtime/textengine/weRT.h"

#include <cstdint>

struct STUPPaneData {
    ControlRef scrollBar;
    WEReference text;
    ControlRef pane;
    WindowRef window;
    CGrafPtr port;
    uint8_t focused;     // 1 while the pane has the keyboard focus
    uint8_t active;      // 1 while the control is active
    uint8_t textActive;  // whether the text instance is activated (focused and active)
    uint8_t spare;
    Rect hitRect;     // the bounds less the right 17 pixels
    Rect viewRect;    // the bounds inset by 2 on the left, top and bottom, by 20 on the right
    Rect scrollRect;  // right - 18 to right - 2, top + 2 to bottom - 2
    Rect focusRect;
    Rect frameRect;
    RgnHandle eraseRgn;  // the frame less the scroll bar
    uint32_t signature;  // kSTUPSignature
};

inline constexpr uint32_t kSTUPSignature = FourCC("STUP");
inline constexpr ResType kSTUPResource = FourCC("STUP"), kSTUPTextResource = FourCC("TEXT");
// The 'STUP' resource: font family, size, face and the id of the 'TEXT' resource, 16 bits each.
inline constexpr int32_t kSTUPResourceSize = 8;
// The parts: the text, the scroll bar; the focus part that gives the pane the focus, and the ones
// that toggle it.
inline constexpr int16_t kSTUPTextPart = 1, kSTUPScrollPart = 2, kSTUPFocusPart = 100, kSTUPFocusNext = -1,
                         kSTUPFocusPrevious = -2;
// The edit commands of STUPDoEditCommand.
inline constexpr int16_t kSTUPCut = 1, kSTUPCopy = 2, kSTUPPaste = 3, kSTUPClear = 4;
// How tall the text's destination is made.
inline constexpr int32_t kSTUPDestHeight = 5000;

// A visible user pane in the window with the bounds, opened as a text pane.
OSStatus STUPCreateControl(WindowRef window, const Rect* bounds, ControlRef* control);
// Makes the pane data, the scroll bar and the text instance of a user-pane control.
OSStatus STUPOpenControl(ControlRef control);
// Disposes of the scroll bar, the text and the pane data; Dispose also of the control.
OSStatus STUPCloseControl(ControlRef control);
OSStatus STUPDisposeControl(ControlRef control);
bool IsSTUPControl(ControlRef control);
// The whole text into the handle, in place of its contents; the error of the copy.
OSStatus STUPGetText(ControlRef control, Handle text);
OSStatus STUPSetText(ControlRef control, const uint8_t* text, int32_t length);
OSStatus STUPSetFont(ControlRef control, int16_t font, int16_t size, int16_t face);
void STUPSetSelection(ControlRef control, int32_t start, int32_t end);
// Cut, copy, paste or clear, then the selection scrolled into view; the scroll bar's value afterwards.
int32_t STUPDoEditCommand(ControlRef control, int16_t command);
// The font and text of a 'STUP' resource and its 'TEXT': 0, or resNotFound when either is missing
// (nothing changes then).
OSStatus STUPFillControl(ControlRef control, int16_t resid);

// The pane procedures.
void TPPaneDrawProc(ControlRef control, int16_t part);
int16_t TPPaneHitTestProc(ControlRef control, Point where);
int16_t TPPaneTrackingProc(ControlRef control, Point where, ControlActionUPP action);
// Kept for the callback procedure table, which calls it.
void TPPaneIdleProc(ControlRef control);
int16_t TPPaneKeyDownProc(ControlRef control, int16_t keyCode, int16_t charCode, int16_t modifiers);
void TPPaneActivateProc(ControlRef control, bool activating);
int16_t TPPaneFocusProc(ControlRef control, int16_t action);
bool TPTEClickLoopProc(WEReference we);
void TPScrollActionProc(ControlRef scrollbar, int16_t part);
// The scroll bar brought into line with the text: its maximum the lines less one; light, its value
// from where the text is scrolled; full, the text laid out again, the view a whole number of lines
// tall and the text scrolled to the value.
void TPRecalculateTextParams(STUPPaneData* pane, bool full);
// The pane data of a control, nullptr when it has none; valid until the next allocation.
STUPPaneData* STUPPaneOf(ControlRef control);
