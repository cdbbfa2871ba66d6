// Tab stops of field text: tab characters jump to stops a fixed number of pixels apart (the tab size),
// measured from the left edge of the text's destination rectangle. The text engine knows nothing of
// tabs; this module puts four hooks into an instance in place of its standard routines for drawing a
// run, for a pixel position to a character offset and back, and for finding line breaks, and keeps the
// tab size of each instance (the user information "tbsz", 36 when absent, at least 1 when read).
//
// While the hooks are installed the instance's property ("DAVA", "tabs") holds 1. While the shell
// pastes (mainglobals.fieldext.pasting) no tab size is written, so pasted RTF never changes it.
#pragma once
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/textengine/weRT.h"

#include <cstdint>

// The tab size of an instance without its own, and the user information and property that hold it.
inline constexpr int32_t kDefaultTabSize = 36;
inline constexpr OSType kPropTabs = FourCC("tabs");  // kTagTabSize: TextEngineSeam.h

// Installs the tab size (0: the global default), the tab marker and the four hooks (the no-wrap line
// break for an instance that does not wrap); the first error of the engine, later steps skipped.
OSErr WEInstallTabHooks(WEReference we, int16_t tabsize);
// Removes the marker, the hooks (the engine's own routines come back) and the tab size.
OSErr WERemoveTabHooks(WEReference we);
bool WEIsTabHooks(WEReference we);
int32_t WEGetTabSize(WEReference we);
bool WEHasTabSize(WEReference we);
// Stores the tab size (0: the global default); nothing while pasting. The caller lays the text out
// again.
OSErr WESetTabSize(int32_t tabsize, WEReference we);
// Gives every open text field of every open window the global default tab size, and lays it out again.
void resetglobaltabs();
int16_t parsingRTF();
void setParsingRTF(int16_t flag);

// The pixels a tab that begins x pixels right of the destination's left edge advances: at least 1, at
// most the tab size (a whole tab size on a stop).
int32_t TabAdvance(int32_t x, int32_t tabsize);

// The hooks, with the text engine's hook signatures.
void _WETabDrawText(const uint8_t* text, int32_t length, Fixed slop, int16_t position, WEReference we);
int16_t _WETabPixelToChar(const uint8_t* text, int32_t length, Fixed slop, Fixed* width, bool* leadingEdge,
                          int16_t position, int32_t callerValue, WEReference we);
int16_t _WETabCharToPixel(const uint8_t* text, int32_t length, Fixed slop, int32_t offset, int16_t direction,
                          int16_t position, int16_t callerValue, WEReference we);
uint8_t _WETabLineBreak(const uint8_t* text, int32_t textLength, int32_t runStart, int32_t runEnd,
                        Fixed* width, int32_t* breakOffset, WEReference we);

// The text engine's upcall (FieldExtHooks::installtabhooks).
int16_t installtabhooks(WEReference we, int16_t tabsize);

// The coloured erase: registered as an instance's erase routine ('eras'), or removed (the engine's own
// erase returns). Nothing in the runtime installs it.
OSErr WEInstallEraseHook(WEReference we);
OSErr WERemoveEraseHook(WEReference we);
// Erases the rectangle in the theme's normal drawing state, then leaves black on white.
void _WEColorizedErase(const Rect* r, WEReference we);
