// The text attributes of the selection in the layout window: loading the text attribute state
// (TextAttributeState, layoutdataMP.h) from what is being edited (which attributes are the same over the
// whole selection and what they are), applying the chosen attributes to it (the selected text of the
// open field or text graphic, the whole text of selected fields and text graphics, the records of
// selected buttons, recursively through selected groups, or the paint text's size), and the command-key
// shortcuts. Works on the loaded layout window; main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/seams/TextEngineSeam.h"

#include <cstdint>

namespace pellamy::pedit {

// The uniformity mask's bits: the eight style bits, then font, size, alignment and line height.
inline constexpr int16_t kAttrStyleBits = 0x00FF, kAttrFont = 0x0100, kAttrSize = 0x0200, kAttrAlign = 0x0400,
                         kAttrLineHeight = 0x0800, kAttrAll = -1;
// The alignments.
inline constexpr int16_t kAlignLeft = -2, kAlignRight = -1, kAlignDefault = 0, kAlignCentre = 1,
                         kAlignFull = 2;
// The sizes a size step keeps within.
inline constexpr int16_t kSmallestSize = 2, kLargestSize = 32760;

// Loads the state from the current editing target of the list.
void getspotfont(Handle list);
// Applies the state to the current editing target of the list.
void setspotfont(Handle list);
// A command-key shortcut: the state loaded, changed by the key, applied, the size step back to 0.
void textshort(Handle list, int16_t key);

// Loads the state from one text instance (its selection); narrows it by one.
void getonetxt(WEReference we);
void getregtxt(WEReference we);
// Loads from the first selected object that carries text attributes; narrows by every selected one.
void getfirst(Handle list);
void getrest(Handle list);
// Applies the state to one text instance of object `index` of the list.
void setregutil(Handle list, int32_t index, WEReference we);

// The comparison of one set of attributes with the state, clearing the mask bits of what differs
// (style bits; a font also every style bit; a size also the font; an alignment also the size).
void narrowattributes(int16_t font, int16_t size, int16_t style, int16_t align);
// A button's text attributes changed by the state: the font, size, style and alignment fields.
void applytobutton(int16_t* font, int16_t* size, int16_t* style, int16_t* align);

}  // namespace pellamy::pedit
