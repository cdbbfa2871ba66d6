// The find command: matching a search text in the stored text of fields under the five find modes,
// the order in which the fields of a card and of its background are tried, searching a card other than
// the current one without showing it, and going on after the previous match (`comfind`).
//
// Fields are searched in their stored form: the text bytes of a field's packed text are read in place
// and no text instance is built for a field that is only searched. The state between finds is
// `commandsown().find` (FindState, commandsown.h); the five found texts, the find rectangle and the find
// frame window are fields of mainglobals that the found functions and the card window's redraw read. Showing
// a match (scrolling its field, framing it) is the shell's, reached through
// `mainglobals.hooks.command.findshow`. Main thread only; not re-entrant.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

// The find modes as atom ids: normal is 0 (each word at a word start, the found range running over the
// word it begins); chars (atom_characters), word (atom_word), string (atom_string), whole (atom_whole).
inline constexpr int16_t kFindNormal = 0;

// The bit of a spot's flags word that keeps a field out of every find (its dontSearch property).
inline constexpr int32_t kSpotDontSearch = 0x4000;

// Whether the 98-byte spot record is a field the find command may match: a field, no list field, and
// dontSearch not set.
bool findsearchable(const uint8_t* spot);

// Searches the text for the search text under the mode: true with *begin and *end the found range (byte
// offsets, end after the last byte). In normal, chars and word modes the search text is split at spaces
// and every word must occur (the range is the first word's); in string and whole modes the whole text is
// the one pattern. An empty search text, or one of spaces only, matches nothing in the split modes.
bool findintext(const uint8_t* text, int32_t textlen, const uint8_t* search, int32_t searchlen, int16_t mode,
                int32_t* begin, int32_t* end);

// The text of a field spot's packed text in place: its bytes and length (0 for no text or a damaged
// block).
const uint8_t* findfieldtext(const uint8_t* spot, int32_t* length);

// Scans the spot list from index `first` for a field of the layer (4 card, 5 background) holding the
// search text; the field the "in" clause named when one was named. True with findoff, findbeg and
// findend on the match; false with findoff 0 after a full scan.
bool findque(Handle list, int16_t first, int16_t layer, int16_t mode, const uint8_t* search, int32_t length);
// Searches card n (from 1) of the current window without going to it: its records are held through the
// record cache and its background fields given its texts. True with findincard 1 or 2 and the match.
// A card that could not be read because its project is busy (another process's commit holds readers
// off) is not searched: false, with *busy set to kErrProjectNotFound, so that the search stops there.
bool findcard(int32_t n, int16_t mode, const uint8_t* search, int32_t length, int16_t* busy);
// Searches the current card after the previous match (its rest of field, then the following fields),
// or from its first field when there is none; leaves findincard at 1, 2 or 0.
void findcurrent(const uint8_t* search, int32_t length, int16_t mode);
// Erases the frame of a shown match and forgets the match, so that the next find starts again at the
// first field of the current card.
void clearfind();

// "find" [chars | characters | word | whole | string] expression [in | of field]: 0 whether or not
// anything was found (the result says "Not found." when nothing was); 2 when the "in" clause names no
// field, 19 for words after the statement; the evaluator's, the reference's, the abort's and the card
// change's errors.
int16_t comfind(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
