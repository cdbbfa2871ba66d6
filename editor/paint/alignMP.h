// Aligning the selected objects of the layout editor's edited layer: on their left edges, horizontal
// centres or right edges and on their top edges, vertical centres or bottom edges, optionally spaced
// evenly along the other axis. The align dialog (2100) asks for the rule and remembers it for the next
// time (editorglobals.paint). Objects take part when they are selected and not locked. Main thread only.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>

namespace pellamy::paint {

// The rules: horizontal none, left edges, centres, right edges; vertical none, top, centres, bottom.
inline constexpr int16_t kAlignNone = 0, kAlignFirst = 1, kAlignCentre = 2, kAlignLast = 3;
// The align dialog and its items: the two radio groups and the uniform-spacing check box.
inline constexpr int16_t kAlignDialog = 2100, kAlignHorFirst = 3, kAlignHorLast = 6, kAlignVerFirst = 7,
                         kAlignVerLast = 10, kAlignUniform = 15;
// The locked bit of an object's flags.
inline constexpr uint32_t kLockedFlag = 0x1000;

// Saves the undo copy, asks for the rule in the align dialog and, on OK, aligns the objects.
void alignobj(Handle list);
// Aligns the selected, unlocked objects of the list by the rules, each invalidated where it was and
// where it goes. With uniform spacing and one object, that object is aligned on the reference alone.
void alignspots(Handle list, int16_t hor, int16_t ver, int16_t uniform);

}  // namespace pellamy::paint
