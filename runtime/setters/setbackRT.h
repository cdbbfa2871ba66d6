// The card background setter `setback` (*set the background of card 2 to 3*: the card moves to the
// third background of its window, a background left without cards is deleted, and an open window shows
// the card on its new background), and the setters of a list field's selection, `sethilited`
// (hilitedLines: line numbers) and `sethilitedcells` (hilitedCells: column, row pairs), which replace the
// selection of the field's live list and redraw the field. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

int16_t setback(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop);
int16_t sethilited(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop);
int16_t sethilitedcells(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop);
