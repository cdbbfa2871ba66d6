// The record packer's legacy bitmap codec, picture information, text instances, live lists and native
// controls, and default text style:
//   - picture information, live lists given up and native controls released go to
//     mainglobals.hooks.spotlive (SpotLiveHooks, runtime/core/hooks_lower.h);
//   - text instances are disposed and live lists reloaded through the text engine and list seams
//     (runtime/seams);
//   - the default text style is the settings' default font (word 6 of 'STAT' 0, else 3), size 12, plain.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/core/hooks_lower.h"

#include <cstdint>

// The row-coded paint bitmaps (platform/quickdraw/PaintCoding.h), by the bounds: the stored stream of
// the pixel rows and the rows of a stored stream, each a new handle; nil when memory runs out. Packing
// clears the padding of the caller's rows first; a bitmap shorter than its bounds packs to an empty
// stream, and a damaged stream unpacks to an empty handle (nothing to draw).
Handle packcolor(const Rect* bounds, Handle data);
Handle packimage(const Rect* bounds, Handle data);
Handle unpackcolor(const Rect* bounds, Handle packed);
Handle unpackimage(const Rect* bounds, Handle packed);

// Picture information of an image spot (its second alternate data): the pictures subsystem's,
// mainglobals.hooks.spotlive.newpictinfo and .setpictinfo.
int16_t New_PictInfoHandle(uint8_t* spot);
int16_t SetPictInfoHandle(uint8_t* spot, Handle picture, int16_t mode);

// Run-time objects a spot refers to while a card is shown. setlistmode(spot, 0, 0): a list field lets
// its live list go and clears the reference at 78. forcelistload(spot, 1): a list field rebuilds its live
// list from its text.
void setlistmode(uint8_t* spot, int16_t a, int16_t b);
void forcelistload(uint8_t* spot, int16_t flag);

// The default text font, size and face written into a text trailer (bytes 4, 6 and 8).
void writedefaultail(uint8_t* trailer);

// Used by the packer's own code; exposed for the tests.
void disposespotlivetext(uint32_t instance);
void disposespotcontrol(uint8_t* spot);
