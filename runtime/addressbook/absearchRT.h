// The address book's search language: a condition text such as
//     home email ends with "@example.org" and (birthday within 7 days)
// lexed into atoms of its own (`AbAtomId`) and parsed into one search element of platform/contacts.
//
// A condition is terms joined by "and" and "or" ("and" binds closer), optionally led by one
// parenthesised expression. A term is a subject (a property word or name, a label, an address key, a
// label and a property or key, or a show-as word), a comparison and a quoted value or, after "within",
// a number of days, weeks, months or years. Keywords ignore case; label short names and property names
// are taken as written. Only the condition's first line is searched.
//
// The settled cases: every term starts with no label, key or value of the one before; a label short name
// without a keyword of its own ("manager") stands for its row's label; a number as the value of a term
// that is no date form is its text, read as a quoted value would be; a quoted value after "within", an
// atom after a term that is none of "and", "or", ")" and a line end, "and" or "or" starting an
// expression, "()" and a parenthesised head followed directly by a term are error 3; an interval of
// more than 2^31 - 1 seconds is that many. The parse keeps its elements on its own frame, so a search
// that the condition's evaluation starts does not disturb another. Main thread only.
#pragma once
#include "platform/contacts/ABSearchElement.h"
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"

#include <cstdint>

struct HierSlot;

// The atom ids of the search language besides its keywords' (which are listed with the keyword table).
enum AbAtomId : int16_t {
    abLineEnd = 0,
    abEnd = 1,
    abQuoted = 2,
    abNumber = 3,
    abSign = 4,
    abOpen = 5,
    abClose = 6,
    abWord = 7,
    abPropertyName = 8,
    abLabelName = 9,
    abPlus = 103,
    abLess = 104,
    abGreater = 105,
    abLessOrEqual = 106,
    abGreaterOrEqual = 107,
    abEquals = 112,
    abNotEqual = 113,
};

// Builds the keyword hash table of the library's state when it is not built: 0, or 1 when the table
// overflowed (the entries placed serve later searches; "Error! Token hash table overflow!" is written to
// the debug log).
int16_t abhashkeywords();

// Parses the condition text (the script's encoding, a CR and a NUL ending it) for records of the type
// (kABPersonRecordType or kABGroupRecordType). 0 with a new element the caller releases, or none for an
// empty condition; or 3, 50, 88, 111, 272, 37. The keyword table must be built.
int16_t abSearchText(const uint8_t* text, int32_t length, const char* recordtype,
                     ABSearchElementRef* element);

// Evaluates the operand at the atoms (one factor) and parses its text as above: the atoms it used in
// *used.
int16_t abSearchCondition(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars,
                          const char* recordtype, int32_t* used, ABSearchElementRef* element);
