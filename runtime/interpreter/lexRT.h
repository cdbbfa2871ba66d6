// The lexer: Vedudaz text to an atom list, in one pass.
//
// An atom list is a handle of Atoms with no count: atoms of id 0 end lines and an atom of id 1 ends the
// list, which is then sized exactly. Besides the atoms the lexer
//   - drops comments ("--" to the end of the line; a comment line of its own leaves no trace) and joins a
//     line ending in "¬" (0xC2) to the next;
//   - drops the line end before a "then" that begins a line, and puts one before an "else" inside a line;
//   - reads "card window" as "this window";
//   - links the names of the "on" and of the "function" handlers of a script into two chains, when it is
//     given the script's HierSlot, and marks each built-in command or function that a script handles in
//     the handler flags of mainglobals (set, never cleared);
//   - links every try to its catch and its end try, and every switch to its cases and its end switch.
//
// The lexer reads exactly the text it is given: a stop handle (text, CR, NUL) ends at its NUL, and
// atomizetext stops at the length it is told (a script handle without its 24-byte trailer). Past the
// bytes it is given it reads the end of a stop handle, a CR and a NUL, without reading past them: bare
// bytes give the atoms that the stop handle of the same text gives, but that the end-of-line atom of
// that CR covers no byte and the end atom stands at the text's end. A NUL ends the list with the end
// atom alone, inside a line or not, and so does a continuation that takes the stop's CR.
//
// The three that lex a message (tokenize, buildmess, buildlongmess) end a line that the text leaves
// open that way with an end-of-line atom that covers no byte, before the end atom: a statement of a
// message always finds its line's end before the list's.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/atomids.h"
#include "runtime/types/hierslot.h"

inline constexpr int32_t atomgrowth = 1024;  // atoms added each time a list is full

// Appends a copy of *atom (its link set to -1, text null) at *count, growing the list by 1,024 atoms
// when *count has reached *capacity. An atom that cannot be placed is dropped.
void addatom(Handle list, Atom* atom, int32_t* count, int32_t* capacity);

// Lexes a stop handle into `list`, whose size is the starting capacity; 0, or 37 when the list cannot
// be grown or given its final size. With a slot the handler chains are built and the slot's two chain
// heads filled where they still hold -1.
int16_t atomize(Handle stop, Handle list, HierSlot* slot);

// The same over the first `length` bytes of `text` (cut to the handle's size).
int16_t atomizetext(Handle text, int32_t length, Handle list, HierSlot* slot);

// Appends CR and NUL to `text` (which stays two bytes longer), makes a new list for 32 atoms and lexes
// into it without a slot, as a message. 0 or 37; *list is nil when no list could be made.
int16_t tokenize(Handle text, Handle* list);

// A new stop handle of the message and a new list for 16 atoms lexed from it; the caller disposes both.
// When no stop handle can be had, *stop is nil and *list holds only the end atom.
void buildmess(ConstStr255Param message, Handle* stop, Handle* list);
void buildlongmess(Handle message, Handle* stop, Handle* list);
