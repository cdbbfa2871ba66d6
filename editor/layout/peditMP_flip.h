// The layout window's object options menu (menu 7): flipping and quarter turns of the selected objects
// (lines, polygons, bitmaps, arcs, groups with their members; other styles turn their bounds), the
// reshaping modes of polygons and arcs, the editors of the layer (brushes, patterns, colour table, the
// text attributes of the selection) and, while a bitmap is painted, the paint selection's versions of
// these; and the menu's enabling and check mark. Works on the edited layer's spot list of the loaded
// layout window; main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/Menus.h"

#include <cstdint>

namespace pellamy::pedit {

// The object options menu's items (17, find, is the layout window's: kItemFindObjects).
inline constexpr int16_t kOptInvert = 1, kOptFatBits = 2, kOptFreeRotate = 4, kOptReshape = 5,
                         kOptArcAngles = 6, kOptFlipHorizontal = 7, kOptFlipVertical = 8, kOptRotateLeft = 9,
                         kOptRotateRight = 10, kOptBrushes = 12, kOptColourTable = 13, kOptPatterns = 14,
                         kOptTextAttributes = 15;

// Runs an item of the object options menu on the list: false when the layer's objects stay as they
// were (a cancelled text attributes dialog, the fat bits' view, the brush and pattern editors, which
// mark the project's header themselves).
bool spotalt3(Handle list, int16_t item);
// The check mark and enabled items of the object options menu.
void spotalt3flags(Handle list, MenuRef menu);

// Flips the selected, unlocked objects by the flip direction (editorglobals.store.flipdirection: 1 left
// to right, 0 top to bottom), saving the undo copy first.
void flip(Handle list);
// Mirrors a group's members (all of them) about the axis m of the flip direction.
void flipgroup(Handle members, int16_t axis);
// Turns the selected, unlocked objects a quarter by the rotation direction (editorglobals.shell.
// rotatedirection: 1 counter-clockwise, 0 clockwise), saving the undo copy first.
void rot(Handle list);
// Turns a group's members (all of them) about the centre of the group's bounds before the turn.
void rotgroup(Handle members, const Rect* bounds);
// Turns one bitmap object's bits and bounds; false (nothing changed) when no new bits could be made.
bool rotbits(uint8_t* spot);
// One object flipped or turned in place by its style (the record of a list entry, or a copy of one).
void flipone(uint8_t* spot);
void rotone(uint8_t* spot);

}  // namespace pellamy::pedit
