// The program's private clipboards and the edit commands over them: the object clipboard (a spot list
// of independent copies in mainglobals.commands.objectclip), the card clipboard (one card's and its
// background's packed records, kept in memory with their sizes), and the copy, cut, paste, undo and
// redo commands, which try the text being edited first (through the textedit hook), then the selected
// spots or the named object. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// The spot selection modes of the spot-list operations: the unselected spots, the selected, all.
inline constexpr int16_t kSpotsUnselected = 0, kSpotsSelected = 1, kSpotsAll = 2;

// The operations the textedit hook is asked for (the text being edited: a text graphic, the open field,
// the message box).
inline constexpr int16_t kTextCopy = 0, kTextCut = 1, kTextPaste = 2, kTextClear = 3, kTextUndo = 4,
                         kTextRedo = 5, kTextPasteUnicode = 6;

// Appends a full copy of each spot of `source` the mode chooses to `dest`, in list order; a copy owns
// every block it names and no run-time reference. 37 when the memory-pressure hook refuses the
// estimate, else 0 or the error of the append that failed (what was appended stays).
int16_t copyspots(Handle source, Handle dest, int16_t mode);

// The put-down step before an operation on selected spots: painting and text-graphic editing end and
// the open field closes. 0 to go on; kErrMovedElsewhere when its messages changed the spots or left
// the field open; the error of closing.
int16_t putdownstuff();

// Copy, cut and paste of the selected spots. *done tells whether anything was copied, cut or pasted.
// copy and cut append to the object clipboard (the commands empty it first), background spots first
// and card spots only when the background is not being edited. Paste appends copies of the clipboard
// to the current card (or background while it is edited), selected, with new ids, centred in the
// window when they would lie outside it. 0, 37, or a delete message's error.
int16_t objectcopy(WindRecord* window, bool* done);
int16_t objectcut(WindRecord* window, bool* done);
int16_t objectpaste(bool* done);

// Resets a colour table to 256 entries valued 0 to 255, white first and black last, with the seed.
void cleanclut(Handle clut, int32_t seed);

// The card clipboard. cardcopy keeps the window record's current card with its background; cardpaste
// adds a new card made from them after the current card of the current window (with the background
// it came from when that is still in this window, else a new one) and goes to it. cardclipref sets
// *out to a new text naming the clipboard card, or nil when there is none. killall empties the object
// and card clipboards.
int16_t cardcopy(WindRecord* window);
int16_t cardpaste();
int16_t cardclipref(Handle* out);
void killall();
// Replaces the object clipboard's spots with copies of all spots of the list (the caller keeps it);
// the clipboard colour table stays. 0 or copyspots' error.
int16_t setobjectclip(Handle spots);

int16_t comcopy(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comcut(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t compaste(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comundo(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comredo(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
