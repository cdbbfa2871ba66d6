// Background field texts of cards. While the card layout editor shows a card, the background's spots
// hold that card's values: the text and text streams of every background field, and the hilite of every
// background button whose hilite is not shared. Leaving the card collects them into the card; showing a
// card puts its values back into the background's spots.
//
// A card keeps its texts in its `BackTextList` (entries back to back: spot id, length, `PackedText`),
// its fields' streams in alternate data 200 (spot id, length, the field's alternate-data list packed)
// and its unshared hilites in alternate data 201 (16-byte entries: spot id, length 8, hilite 64 or 0,
// the native control's value, 4 zero bytes).
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>

namespace pellamy {

// The list rewritten from the background's fields (kind 2), in spot order.
int16_t getbacktext(Handle backspots, Handle list);
// Every background field gets its text from the list, or the empty text (left-justified, the default
// font) when the card has none for it.
int16_t putbacktext(Handle backspots, Handle list);
// `out` gets the list's entries with empty texts that keep each text's first style.
void cleanbacktext(Handle list, Handle out);
// The streams of the background's text fields (styles 300, 301) and the hilites of its unshared buttons
// into the card's alternate data, replacing what it held of them; a card left with no entry keeps no
// list. 0, or 1 when memory runs out.
int16_t getbacktextextras(Handle backspots, Handle* cardalt);
// The background's text fields get new lists of their streams from the card (empty when it has none
// for them); its unshared buttons with an entry their hilites and native control values. Buttons
// without an entry keep their state. 0.
int16_t putbacktextextras(Handle backspots, Handle cardalt);

}  // namespace pellamy
