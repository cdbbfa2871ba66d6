// A picture from the system clipboard taken apart into graphic objects for the object clipboard
// (`pictospot`). In colour a pre-pass first looks for a colour table the picture brings: the first
// of its pixel maps that carries a table of its own (an indexed pixel map deeper than one bit, its
// table not empty) gives the clipboard colour table, and `clipboard colours from picture` is set, so
// that a paste offers the table to the project. A picture without one (shapes, text, one-bit
// bitmaps and direct pixels only) is read through the default colour table and offers nothing. The
// objects are then gathered by the runtime's picture reader (getlayer) through that table.
// Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QuickDraw.h"

namespace pellamy::pedit {

// A new spot list (possibly empty) of the objects the picture draws; fills the clipboard colour
// table the runtime's reader gathers through (editorglobals.commands.clipclut) and sets
// layoutstate().clipfrompicture to 1 when that table came from one of the picture's pixel maps.
Handle pictospot(PicHandle picture);
// Whether a bits operation's source is a pixel map that brings a colour table of its own.
bool ownclut(const BitMap* source);
// The bits procedure of the colour pre-pass: while the clipboard colour table is empty, the first
// source with a table of its own gives it. Draws nothing.
void PscrapMPgrabits(const BitMap* source, const Rect* srcRect, const Rect* dstRect, int16_t mode,
                     RgnHandle mask);

}  // namespace pellamy::pedit
