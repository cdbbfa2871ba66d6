// Fast-find signatures: a card's 32-byte SearchHint, 256 bits set from the first three letters of each
// word its fields show. A search skips every card whose signature lacks a bit of the search text's own
// signature, so a card holding a word that begins with the search's words is never skipped. A
// letter's code is the name keys' (transformtable): accented letters count as their base letters.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>

namespace pellamy {

inline constexpr int32_t kSearchHintBytes = 32;
// Where a card's entry of its window's card list keeps its sizes and its signature.
inline constexpr int32_t kCardEntrySizes = 28;
inline constexpr int32_t kCardEntryHint = 32;

// Adds the words of the text to the signature.
void hash(uint8_t* signature, const uint8_t* text, int32_t length);
// Adds the text of every field of an unpacked spot list (98-byte spot records); nil does nothing.
void buildhash(uint8_t* signature, Handle spots);
// Whether a card with the signature may hold the search text whose signature is `search`: every bit of
// the search's is set in the card's.
bool hintmatches(const uint8_t* card, const uint8_t* search);

}  // namespace pellamy
