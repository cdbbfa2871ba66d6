// The card search hint and the project password.
//
// A card's `SearchHint` is a 256-bit mask in its card-list entry; `buildhash` feeds the characters of
// every field text of a spot list to the name-key module's `hash`, which is installed from above (the
// record store cannot link that module). In this runtime `hash` sets no bit, so hints stay zero and the
// find command searches every card.
//
// The project password belongs to the editor's build of the store: `checkpassword` grants access at
// once here. The password dialog's filter shows bullets in the dialog's text item while the typed
// characters go to a hidden text-edit record, `passte` (recordstoreown().passte); the code that runs
// the dialog makes that record with `newpasste` before and disposes of it with `disposepasste` after, which
// clears the typed password first. Dialogs and text-edit records are reached through the message-box seam.
// Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/seams/MessageBoxSeam.h"

#include <cstdint>

// Hashes the characters of every field spot's text (kind 2) of the spot list, in order, into the mask;
// the hash clears the mask and sets no bit. A field without a text, or with one shorter than 16 bytes,
// adds nothing.
void buildhash(uint32_t mask[8], Handle spots);
// 0: access granted.
int16_t checkpassword();

// Makes `passte`; disposes of it with its text cleared.
void newpasste();
void disposepasste();
// The modal password dialog's event filter: true when it decided the item hit, false to let the dialog
// handle the (possibly changed) event.
bool PtransMPpassfilter(DialogRef dialog, EventRecord* event, int16_t* itemhit);
