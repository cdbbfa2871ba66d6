// The find command's services of the shell: the card's field texts put into their records before a
// search, and a match shown in the current card window (its field scrolled to it, the find rectangle
// set around it and framed; the card window's redraw frames the find rectangle again while its window
// is the find frame window). Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/toolbox/Windows.h"

#include <cstdint>

// Ends painting and text-graphic editing, closes the open field (with its message) and packs the
// current card's and background's field texts into their records: 0 or the closing's error.
int16_t findputdown();
// Shows the match [begin, end) of entry `index` of the spot list of the current card window.
void findshow(Handle list, int16_t index, int32_t begin, int32_t end);
// Frames the find rectangle in the current port when the record's window is the find frame window
// (what a redraw of the card window does after drawing the card).
void framefind(WindowRef window);
// The highlight hook externals get: unites the rectangle into the find rectangle (an empty one, with
// its top and left at 32767, takes the rectangle whole).
void PfindRTmyhook(const Rect* r);
