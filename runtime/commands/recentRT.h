// The card history: the recent-cards list that every arrival at a card adds to, the forth list that
// "go back" fills for "go forth", and the stack of "push" and "pop".
//
// A list is one handle of entries, the newest first, each a 16-bit length (host order) and that many
// bytes of a card's long reference text (no terminator); an empty list is a handle of size 0. Before
// an entry is added to a list of more than 10000 bytes its oldest entry goes (one per addition). The
// lists live in `mainglobals` for the life of the program and are never stored. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/cardform.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

inline constexpr int32_t kRecentLimit = 10000;

// Puts a copy of the text in front of the list (made when nil); nothing for a text that is no valid
// handle or holds 65536 bytes or more.
void handinsert(Handle* list, Handle text);
// Takes the first entry off into a new handle (*text; nil when none). A list smaller than 2 bytes, or
// whose first length runs past its end, is emptied.
void handcut(Handle list, Handle* text);
// Drops the oldest entry of a list of more than kRecentLimit bytes.
void trimlist(Handle list);
// A copy of the first entry of the recent-cards list when the list holds more than that entry, else nil.
void getrecent(Handle* text);
// Records the arrival at the current card (not twice in a row; nothing while the history is off).
void addrecent();
// The forms of "go back" (and "go recent") and "go forth": the card to go to in the cleared form
// (which names the current card when there is none); 0 or the parser's error.
int16_t backcard(HierSlot* context, Handle vars, CardForm* form);
int16_t forthcard(HierSlot* context, Handle vars, CardForm* form);
// Parses a reference text (the caller's; it is not changed) into the form, a bare project allowed: 0, or
// the tokenizer's or the parse's error.
int16_t parseform(HierSlot* context, Handle vars, Handle text, CardForm* form);

// "push" and "pop".
int16_t compush(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t compop(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
