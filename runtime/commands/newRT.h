// The new command for buttons, fields, graphics, cards, backgrounds and windows (`comnew`), compact, and
// the store work behind them: inserting into a window's paged card list or a paged directory, and the
// records of a new card, background or window. Menus answer that they are not available yet; new folder
// and new project go to the file system's hooks, calendar items to the calendar service's (which answers
// that it is not available until it is installed). Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/layouts.h"

#include <cstddef>
#include <cstdint>

struct ProjectContext;

// The room a new object may need on the project's volume; without it nothing is made.
inline constexpr uint32_t kNewRoomBytes = 30000;

// Inserts one entry into a window's card list / a directory's racks at a position (the number of entries
// before it): the first page is made when there is none, and a page that grows past its most entries
// gives its last entry to the next page when that has room, else to a new page after it. The owner
// record is marked changed. 0 or kErrDamagedRecord for a table that does not fit its record.
int16_t addcardentry(ProjectContext* project, Handle windrecord, int32_t windid, int32_t position,
                     const CardListEntry* entry);
int16_t addbookentry(ProjectContext* project, Handle directory, int32_t directoryid, int32_t position,
                     const BookEntry* entry);

// Removes the entry at a position (from 0) of a window's card list / a directory's racks: the page
// shrinks and a page left empty is deleted with its entry in the owner's table. The owner record is
// marked changed; its counts of cards or entries are the caller's. 0 or kErrDamagedRecord.
int16_t removecardentry(ProjectContext* project, Handle windrecord, int32_t windid, int32_t position);
int16_t removebookentry(ProjectContext* project, Handle directory, int32_t directoryid, int32_t position);
// Removes a directory's entry as removebookentry does and counts it out of the directory's entries (never
// below 0). 0, or the first error (the steps after it are not taken).
int16_t dropbookentry(ProjectContext* project, Handle directory, int32_t directoryid, int32_t position);

// Makes a card record of the background and enters it in the window's card list at the position; the
// window record (held by the caller) counts it and gives its id. The card takes `backtexts` (nil for an
// empty list). Store failures are fatal.
int16_t newcard(ProjectContext* project, Handle windrecord, int32_t windid, int32_t position,
                int32_t backrecord, int32_t backid, Handle backtexts);
// Makes a background record of the window's card size, its id before that of its first card, and the
// first card at the position.
int16_t newback(ProjectContext* project, Handle windrecord, int32_t windid, int32_t position);

// The window record's next object id, taken, and one more counted in the window's count of cards or
// backgrounds at `countoffset` (in the window record).
int32_t takenextid(Handle windrecord, size_t countoffset);

// The first id a window's objects, and the windows of a project, draw.
inline constexpr int32_t kFirstObjectId = 100;
// A new window: closeBox, zoomBox, resizable and draggable; 540 by 360 on a screen wider than 1,023
// pixels, else 400 by 300. The screen assumed when there is no display.
inline constexpr int32_t kNewWindowFlags = 15;
inline constexpr int16_t kNarrowScreen = 1023;
inline constexpr int16_t kWideWindowWidth = 540, kWideWindowHeight = 360;
inline constexpr int16_t kNarrowWindowWidth = 400, kNarrowWindowHeight = 300;
inline constexpr int16_t kDefaultScreenWidth = 1024, kDefaultScreenHeight = 768;

// Makes a window record, centred on the screen, and enters it in the window directory (held by the
// caller) at the position, with the directory's next window id.
int16_t newind(ProjectContext* project, Handle directory, int32_t position, const Rect* screen);

// The id for a spot of the list: `wanted` when it is at least 100 and free, else one more than the
// highest id in the list, at least 100.
int32_t uniqueid(Handle spots, int32_t wanted);

// Goes to the card after the current one (card 1 after the last): after an insertion right after the
// current card this shows the new card. The go hook's answer.
int16_t bumpcard();

int16_t comnew(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);

// compact: removes the free space of the current window's project file (nothing for a locked project).
// Words after it are error 19; a store failure is fatal, for the store may be half moved.
int16_t compact(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
