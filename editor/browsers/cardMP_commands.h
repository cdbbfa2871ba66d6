// The card browser's commands on its working copy: clicks in the list, keys, the Edit menu, the menu
// state, and the requests of the card layout editor (by record id, cycling, reveal).
#pragma once
#include "editor/shell/windowsMP.h"
#include "platform/memory/MacTypes.h"

#include <cstdint>

namespace pellamy {

// The modifier bits of an event.
inline constexpr uint16_t kCommandKey = 0x0100, kShiftKey = 0x0200, kOptionKey = 0x0800;
// The list's geometry: the rows start below the header, each kRowHeight high; the left margin sets the
// insertion row.
inline constexpr int16_t kListTop = 58, kRowHeight = 16, kMarginWidth = 13;
// Edit menu items.
inline constexpr int16_t kEditCut = 4, kEditCopy = 5, kEditPaste = 6, kEditClear = 7, kEditSelectAll = 9,
                         kEditNewCard = 11, kEditNewBackground = 16;
// Messages 16 and 17 of the browsers' list: the question before a Clear, elsewhere and in the shared
// project.
inline constexpr int16_t kMsgClearCards = 16, kMsgClearShared = 17;
// The layout editor's cycling directions are the window messages' (kCycleFirst … in windowsMP.h).
// Keys.
inline constexpr uint8_t kKeyDelete = 8, kKeyUp = 30, kKeyDown = 31;

// A single click at the point (port coordinates) with the event's modifiers: the insertion row in the
// left margin, else the selection of the rows. A click below the header and off the cards selects
// nothing. Answers the row the mouse tracking goes on from (the clicked card of a plain click, the
// anchor of a Shift-click), -1 when none follows.
int32_t cardclick(Point where, uint16_t modifiers);
// Delete clears the selected cards (after asking); the arrows move the selection.
void cardkey(uint8_t key);
// Edit menu items; other items do nothing.
void doedit(int16_t item);
// The first position whose card record id (or, with background set, background record id) is the
// record; -1 for none.
int32_t findrecord(int32_t record, bool background);
// The card the layout editor cycles to from position p of count cards.
int32_t cycletarget(int16_t direction, int32_t p, int32_t count);
// Selects only the card of the record and puts the insertion row after it; nothing when none.
void revealcard(int32_t cardrecord);

// The enable flags (bit 0 the menu, bit n item n) of the Edit menu and of the browser's own menu.
struct CardMenuState {
    uint32_t edit, browser;
};
CardMenuState cardmenustate();

}  // namespace pellamy
