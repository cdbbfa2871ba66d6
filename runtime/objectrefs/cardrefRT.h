// Card references: the parser that reads *card 3 of bkgnd "Intro" of window 2 of project "Demo"* from
// lexed atoms into a `CardForm` (`buildform`, with the part parsers `viewcard` and `viewstack`), and the
// numbering of a window's backgrounds in the order its card list first uses them.
//
// A part's value is one factor of the expression evaluator, which sits above this subsystem: the
// interpreter's `factor`, `anyfact` and `expression` are mainglobals.hooks.refeval (RefEvaluators),
// built at start-up.
//
// Relative and bare parts take their default position from the current window record, even when the
// reference names another window or project (*next card of window 2* is the card after the current
// window's card number).
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/core/hooks_lower.h"
#include "runtime/types/atom.h"
#include "runtime/types/atomids.h"
#include "runtime/types/cardform.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>
#include <string>

struct ProjectContext;

// The current-object marker: the card (background) the named window shows now.
inline constexpr int32_t currentmarker = -99;

// `FormHow` codes.
enum FormHow : int16_t {
    hownone = 0,
    howlast = 1,
    howmiddle = 2,
    howany = 3,
    howprevious = 4,
    hownext = 5,
    hownumber = 6,
    howid = 7,
    howname = 8
};

// Object kinds `viewcard` answers.
inline constexpr int16_t partcard = 4, partback = 5, partwind = 6;

// The first atom is the end of the reference (end of line or of text).
inline bool atomends(const Atom* a) {
    return a->id <= 1;
}

// Steps a part past the "of" that ties it to the part before (the first part has none), counting it in
// consumed; false where a later part does not begin with it.
inline bool pastof(Atom** a, int32_t* consumed, int16_t first) {
    if (first) return true;
    if ((*a)->id != atom_of) return false;
    ++*a;
    *consumed += 1;
    return true;
}

// The how an ordinal word gives a part: last, any and middle; a number for the others.
int16_t ordinalhow(int32_t id);
// Names the part by `name`, a handle it takes (its old name is freed): kErrNoMemory where there is none.
int16_t namepart(FormPart* part, Handle name);
// A part named by id: the factor at the atom after the word "id" gives the part's id (howid). consumed
// grows by the word and the factor's atoms.
int16_t viewpartid(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                   FormPart* part);
// Names a part by a value, which it frees.
using PartValueProc = int16_t (*)(fred* cell, FormPart* part);
// The rest of a part from its kind word at `a`: the ordinal or relative form read before that word (how
// and value; how hownone for none), the kind alone (the part numbered `bare`), "id" and a factor, or an
// expression whose value `byvalue` names the part by. consumed grows by the atoms used.
int16_t viewpartrest(HierSlot* context, Atom* a, const uint8_t* script, Handle vartable, int32_t* consumed,
                     FormPart* part, int16_t how, int32_t value, int32_t bare, PartValueProc byvalue);

// Parses a whole card reference. direct 1: the atoms begin at the reference; 0: at the "of"/"in" that
// ties it to what was parsed before. consumed receives the atoms used. On an error what was parsed stays
// in the form for the caller's `disposeform`.
int16_t buildform(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                  CardForm* form, int16_t direct);
// One card, background or window part; with first 0 it must begin with "of"/"in". kind 0: none found.
int16_t viewcard(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                 int16_t* kind, FormPart* part, int16_t first);
// Reads the card, background or window part at `atom` (its first word) once, for the handler compiler,
// as viewcard reads it, when it is named by an ordinal, by a relative word, by nothing, by plain digits
// (after "id" too) or by a quoted literal, which every pass reads the same. False for any other part.
// viewcard answers a part kept so from the running handler's form (mainglobals.hooks.refeval.keptcard)
// in place of reading it, the current window's position read again where the parse reads it.
bool keepcard(const Atom* atom, const uint8_t* script, KeptCard* kept);
// One project part (the project word optional); an empty part is the current project.
int16_t viewstack(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* consumed,
                  FormPart* part);

// A parsed part as a person writes it, for a message, after the word that names its kind: *card 9*,
// *window "Notes"*, *background id 3*, *last card*; the word alone for a part without a form.
std::string partreftext(const char* word, const FormPart& part);

// The record id of the window's background of that number, and the reverse; 60 when there is none, 37
// when memory is short. windobject is the window's unpacked record.
int16_t backnumtoid(ProjectContext* project, Handle windobject, int32_t number, int32_t* recordid);
int16_t backidtobacknum(ProjectContext* project, Handle windobject, int32_t recordid, int32_t* number);
