// The clear command (`comclear`), which the delete command hands the forms it does not take itself:
// the selected spots, a spot named by a reference, the current card (with its background when no other
// card of the window has it) and the result. Each deletion announces itself first ("deleteButton",
// "deleteField", "deleteGraphic"; "deleteCard" and "deleteBackground") unless messages are locked, and
// a handler of those messages that changes the card or its spots stops it with nothing deleted. The
// project's records stay consistent: the window's paged card list and counts, and the spot lists of the
// card and background, marked changed. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// The clear command, given the atom after the command word (the end of the line for a bare clear).
int16_t comclear(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);

// Ends the editing of the open field before spots go: 0 to go on, kErrMovedElsewhere when its closing
// message changed the spots or left the field open, or the closing message's error.
int16_t closeopenfield();
// Sends the delete messages to the selected spots of the list, in list order: 0, a message's error, or
// kErrMovedElsewhere when a handler changed the spots meanwhile (the rest get no message).
int16_t sendelete(WindowRef window, Handle list);
// Deletes the selected spots of the window's background and (unless the background is being edited)
// card after their messages, without drawing or marking a record: 0, a message's error, or
// kErrMovedElsewhere when a handler changed the spots (nothing is deleted then).
int16_t deleteselected(WindRecord* window);
// The clear of selected spots: what is open put down, then deleteselected, then the window redrawn and
// both records marked changed. 0, a message's error; a handler that changed the spots ends it with 0
// and nothing deleted.
int16_t objectclear(WindRecord* window);
// Disposes the selected spots of a list of the window's card or background (owner: its record id) with
// everything they own, dropping their compiled scripts, and takes them out of it; the others keep
// their order.
void dumpselectedspots(WindRecord* window, Handle list, int32_t owner);
// Deletes the current card of the current window: kErrOnlyCard for a window of one card,
// kErrCantDeleteCard / kErrCantDeleteBackground for a card or a background that would go with it whose
// cantDelete is set; 0 and nothing done for a locked project; a message's error. The next card (the
// first after the last) becomes current.
int16_t cardclear();
