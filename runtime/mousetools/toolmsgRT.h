// The messages by which the object tools report what they did: a new spot gets "newButton",
// "newField" or "newGraphic" (`newmessage`, and `sendnewspotmessage` for a spot another window's card
// or background took), a double click, a drag and a resize the message of the spot's kind
// (`dclickmessage`, `dragmessage`, `resizemessage`), painting "cardPaint" or "newGraphic" then
// "openPaint" (`cardpaintmessage`), every press of the pointer tool "pointerDown"
// (`sendpointerdown`). The operations that report a change mark the current card's (the list is its
// cardspots) or background's record changed first, so that the change is saved. Messages go through
// the spot and card senders, which send nothing while lockMessages is set. Main thread only; no state.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/rendering/paintRT.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// The codes the creation and paint operations hand over: a paint operation made a new bitmap graphic
// (the last spot of the list), or nothing was made. 0 is success; anything else an error.
inline constexpr int16_t kToolNewBitmap = kPaintNewBitmap, kToolMadeNothing = kPaintNoBitmap;
// The card, window or spot lists changed while a message ran: the click ends, silently.
inline constexpr int16_t kToolListsChanged = -991;

// A creation's code: the new spot (the list's last) gets the message of its kind. 0 for a cancelled
// creation or an empty list; another non-zero code is answered unchanged.
int16_t newmessage(Handle list, int16_t code);
// A paint operation's code: "cardPaint" to the card for 0; "newGraphic" and, when that answers 0,
// "openPaint" to the new bitmap graphic for kToolNewBitmap; 0 for kToolMadeNothing.
int16_t cardpaintmessage(Handle list, int16_t code);
int16_t dclickmessage(Handle list, int16_t index);
// A locked spot gets no drag message (0).
int16_t dragmessage(Handle list, int16_t index);
int16_t resizemessage(Handle list, int16_t index);
// "pointerDown" to the card (tocard set) or the spot; the port and pen are put back when the port
// still exists.
int16_t sendpointerdown(int16_t tocard, Handle list, int16_t index);
// The new message to the last spot of a list of another open window's record (its script read afresh),
// that window's record current for the send.
int16_t sendnewspotmessage(const WindRecord* record, Handle list);
// Empties clickText, clickLine and clickChunk and forgets the field object clicked.
void clearclicks();
// Always 0 (false): the callback table's slot 58.
// Kept for the callback procedure table, which calls it.
int16_t PtoolsRTfalseproc();
