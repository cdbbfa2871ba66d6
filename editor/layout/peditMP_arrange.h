// The layout window's arrangement menu (menu 6): the drawing order of the selected objects (to back, to
// front, backward, forward), the align dialog, the scale dialog, grouping graphics into one group
// graphic and ungrouping, locking and unlocking; and the menu's enabling and check marks. Works on the
// edited layer's spot list of the loaded layout window; main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/toolbox/Menus.h"

#include <cstdint>

namespace pellamy::pedit {

// The arrangement menu's items.
inline constexpr int16_t kArrangeToBack = 1, kArrangeToFront = 2, kArrangeBackward = 3, kArrangeForward = 4,
                         kArrangeNudge = 6, kArrangeAlign = 7, kArrangeScale = 8, kArrangeGroup = 10,
                         kArrangeUngroup = 11, kArrangeLock = 13, kArrangeUnlock = 14;

// Runs item 1 to 14 of the arrangement menu on the list; other items do nothing.
void spotalt2(Handle list, int16_t item);
// The check marks and enabled items of the arrangement menu.
void spotalt2flags(Handle list, MenuRef menu);

// The commands on their own (spotalt2 runs them after saving the undo copy).
void spotback(Handle list);
void spotfront(Handle list);
void spotbackward(Handle list);
void spotforward(Handle list);
// 0 grouped; 1 refused (a selected object is no graphic: message 23 of list 1004 shown).
int16_t groupselection(Handle list);
void ungroupselection(Handle list);
void spotlock(Handle list, bool locked);
// The scale factors' check over the selected, unlocked objects: 0 they fit, 60 an edge would pass
// 32767 or a size would collapse, 59 a bitmap would leave too little memory (the item of list 1004).
int16_t scalecheck(Handle list, double sx, double sy, int32_t available);
// Scales the selected, unlocked objects by the factors (after scalecheck passed).
void scaleapply(Handle list, double sx, double sy);

}  // namespace pellamy::pedit
