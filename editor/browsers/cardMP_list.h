// The card browser's card list: the entry of the card at a position, insertion at the insertion row,
// pages kept within their limit, and new cards and backgrounds. Each works on the card browser's
// working copy (editorglobals.browsers.card: the project, the held WindObject of the listed window, the
// selection flags, top row, visible rows and insertion row). Positions count from 0 across the pages in
// directory order.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/layouts.h"

#include <cstdint>

namespace pellamy {

// The string list of the browsers' messages, and its items used here.
inline constexpr int16_t kBrowserMessages = 1003;
inline constexpr int16_t kMsgNoMemoryForCard = 30;
// The packed size an entry of a new card records.
inline constexpr int32_t kNewCardSize = 108;
// The memory a new card or background wants free.
inline constexpr int32_t kNewCardMemory = 64000;

// 0 and the entry of the card at a position; 1 past the end (entry untouched).
int16_t getword(int32_t position, CardListEntry* entry);
// The entry of the card at a position; past the end is fatal, the crash log naming the step.
CardListEntry entryat(int32_t position, const char* step);
// Writes it; 1 past the end, nothing written.
int16_t putword(int32_t position, const CardListEntry* entry);
// Inserts the entry at the insertion row (the window's first page made when it has none). The window's
// card count and the insertion row are the caller's.
void insertword(const CardListEntry* entry);
// Brings every page back to at most 100 entries.
void bumpage();
// A new card on the given background at the insertion row, with the given background texts (taken
// over); it becomes the selection and the insertion row moves past it.
void addcard(int32_t backrecord, int32_t backid, Handle backtexts);
// A new card on the background of the card before the insertion row (of the first card at row 0); a
// new background when the window has none. 0, or 1 when memory is short or the card before is damaged in
// the file (with its message).
int16_t newcard();
// A new background of the window's size and its first card at the insertion row.
void newback();
// The window's card count.
int32_t cardentries();
// Whether the card of a row, or its background, does not read whole from the project (damaged in the
// file): true after the message that says so; the caller leaves the row alone.
bool unreadablerow(int32_t position);
// The entry of a row whose card or background is to be opened: false, after the message that says why,
// when the row does not read whole (unreadablerow) or there is no memory to open it.
bool openablerow(int32_t position, const char* step, CardListEntry* entry);
// Shows message `item` of the browsers' list with the stop icon.
void browsermessage(int16_t item);
// Asks with message `item` in a caution alert with OK and Cancel: true for OK.
bool browserwarning(int16_t item);

}  // namespace pellamy
