// The commands that move between cards and keep a project's records: "go" (`comgo`), "save"
// (`comsave`) and "revert" (`comrevert`), with the target parser `scangoto`. "quit" is the shell's
// (runtime/appshell/builtinsRT.h).
//
// The card change, the save and the revert themselves work on the shell's window table, which sits
// above this subsystem: the player installs the shell's as the window command seam at start-up.
// Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/cardform.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

int16_t comgo(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comsave(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comrevert(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);

// Parses a go target starting at the atom into a zeroed form: 0, or a script error.
int16_t scangoto(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, CardForm* form);

// What save writes: the current card, the current project, or every open project.
enum SaveForm : int16_t { savecard = 0, saveproject = 1, saveall = 2 };

// The card change through the shell's window table (windowcommandseam().gotowindow).
int16_t gotocard(CardForm* form);
