// The text under the mouse pointer for the functions mouseChar, mouseText, mouseObject and mouseChunk:
// measured at the pointer's position now (no click is needed), in the card window under it while that
// window's tool is the browse tool, on the frontmost spot there (the open field when the pointer is in
// it). Main thread only.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>

// What mousechunk answers, by the function asked.
inline constexpr int16_t kMouseChar = 0, kMouseText = 1, kMouseObject = 2, kMouseChunk = 3;

// The answer for `form` as a new handle in *text (the caller disposes it), nil for empty text: the
// character under the pointer (a text field of style 300 or 301, or a text graphic), the word or group
// of grouped characters there (at most 255 bytes), the long reference of the spot under the pointer
// (any spot), or "char N to M of " and that reference. Text past the last character, a spot that shows
// no text, a point outside the text's view, another tool or no card window under the pointer give nil.
// 0, or kErrNoMemory.
int16_t mousechunk(int16_t form, Handle* text);
