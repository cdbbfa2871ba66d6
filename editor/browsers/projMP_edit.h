// The project browser's Edit menu and its new entries: Cut, Copy, Paste and Clear of whole objects
// (projMP_whole.h), Select All, New window, menu or resource, and the walks that open, script or show
// the info of each selected entry. New entries go in at the insertion row of the shown list, which then
// moves after them, so that a run of New commands makes the entries in order. Each works on the
// project browser's working copy (editorglobals.browsers.four).
#pragma once
#include "platform/memory/MacTypes.h"

#include <cstdint>

namespace pellamy {

// The Edit menu's items on the windows and menus lists. The resources list's menu has no Script item:
// its items from 13 on stand one lower.
inline constexpr int16_t kFourCut = 4, kFourCopy = 5, kFourPaste = 6, kFourClear = 7, kFourSelectAll = 9,
                         kFourNew = 11, kFourOpen = 12, kFourScript = 13, kFourInfo = 14,
                         kFourProjectScript = 16, kFourProjectInfo = 17;
inline constexpr int16_t kFourResourcesFirstShifted = 13;
// Messages of the project browser's list (kProjectMessages): the question before a Clear, in another
// project and in the shared project (also before a Cut there), and the memory a New wants.
inline constexpr int16_t kMsgClearObjects = 26, kMsgClearSharedObjects = 30, kMsgNoMemoryForNew = 35;
// The memory a new window, menu or resource wants free.
inline constexpr int32_t kNewEntryMemory = 64000;
// The new resource dialog and its types, in the order of its radio buttons.
inline constexpr int16_t kNewResourceDialog = 650;
inline constexpr OSType kTypeIcon = 0x49434F4E, kTypeCursor = 0x43555253, kTypeColourTable = 0x636C7574;
// The data of a new icon and of a new cursor: zero bytes of their sizes.
inline constexpr int32_t kNewIconBytes = 128, kNewCursorBytes = 68;
// The new window's frame: its top left, its size the "Card Height" and "Card Width" preferences; the
// browsers' new frames stand this far right and down of the project browser's.
inline constexpr int16_t kNewWindowTop = 60, kNewWindowLeft = 40, kNewFrameOffset = 60;
inline constexpr int16_t kCardBrowserWider = 6;
// A new window's flags and next card or background id.
inline constexpr int32_t kNewWindowFlags = 15, kNewWindowNextId = 100;

// The item of the windows and menus lists' Edit menu that item `item` of the menu of list mode `mode`
// stands for.
int16_t fouritem(int16_t mode, int16_t item);

// The project browser's own Edit menu (the card browser has its own doedit).
namespace projMP {
// Edit menu item `item` of the shown list; other items do nothing.
void doedit(int16_t item);
}  // namespace projMP

// A new window at the insertion row of the windows list: 1, or 0 when memory was short (after its
// alert).
int16_t newind();
// A new menu at the insertion row of the menus list; nothing when memory is short (after its alert).
void newmenu();
// Asks for the type of a new resource and adds it at the insertion row of the resources list; nothing
// when the user cancels or memory is short.
void newxres();
// Inserts the entry of a new object (record id, id number, resource type or 0) at the insertion row
// of the shown list, counting it in the directory, and makes it the only selected entry; the insertion
// row moves after it.
void addutil(int32_t recordid, int32_t idnumber, OSType type);

}  // namespace pellamy
