// Recent files: the projects the user opened or saved, remembered as alias files in a folder of their
// own inside the editor's preferences folder, and shown in the File menu's Open Recent submenu (menu
// 14). The list in memory is built again from the folder whenever the submenu may have changed (at
// start-up, after a file is added and after Clear; the desktop gives no menu-opening event to build it
// in); files that are no longer there, duplicates and the files beyond the preference's maximum are
// deleted from the folder then. Each remembered project also goes to the desktop's own list of recent
// documents (GtkRecentManager) when a display is open. Main thread only.
#pragma once
#include "editor/core/mainglobalsMP.h"
#include "platform/memory/MacTypes.h"
#include "platform/toolbox/Menus.h"

#include <cstdint>
#include <string>

namespace pellamy {

// The Finder flag of an alias file.
inline constexpr uint16_t kIsAliasFlag = 0x8000;
// The texts: the folder's name and the submenu's item (list 1000), the clear item (list 1002).
inline constexpr int16_t kRecentFolderText = 43, kRecentMenuText = 44, kClearRecentText = 77;
// The resource of an alias file's alias.
inline constexpr int16_t kAliasResourceId = 0;
// The "Maximum Recent Files" range and the "Sort Recent Files By" values.
inline constexpr int16_t kLeastRecentFiles = 5, kMostRecentFiles = 100;
inline constexpr int16_t kSortRecentByName = 0, kSortRecentByDate = 1;

// A file's place as the file layer names it: volume, folder id and name (UTF-8, length-prefixed).
struct RecentPlace {
    int16_t vrefnum = 0;
    int32_t dirid = 0;
    Str255 name = {0};
};

// One entry of the recent list, in menu order.
struct RecentItem {
    Str255 display = {0};   // the item's text: the target's name, or its path when two names are equal
    uint32_t date = 0;      // the alias file's modification date (seconds)
    RecentPlace aliasfile;  // the alias file in the recent folder
    RecentPlace target;     // the project it resolved to
};

// Remembers the file: 0, or the error of making its references. `name` may be changed to the
// numbered name the alias file takes.
int16_t addToRecentsMenus(int16_t vrefnum, int32_t dirid, StringPtr name);
// Writes one alias file of the target into the folder: 0 or the file system's error.
int16_t DoSaveAlias(const std::string& target, int16_t vrefnum, int32_t dirid, ConstStr255Param name);
// Builds the recent list from the folder and the submenu from the list.
void fillrecentmenu();
// Sorts two entries by name (the targets' names, then volume and folder), respectively by date (the
// later first): below 0, 0 or above 0.
int sortrecentitemsbyname(const RecentItem* a, const RecentItem* b);
int sortrecentitemsbydate(const RecentItem* a, const RecentItem* b);
// Deletes the submenu's items, the alias file of every listed entry, and the list.
void ClearRecentItems(MenuRef menu);
// The number of entries of the recent list, and a copy of entry `index` (from 1): false past the end.
int16_t recentcount();
bool recentat(int16_t index, RecentItem* item);
// The target of entry `index` as a path; empty when there is none.
std::string recentpath(int16_t index);
// Shortens a path longer than 255 bytes by putting an ellipsis for its middle, so that it fits.
void shortenpath(const std::string& path, StringPtr out);

}  // namespace pellamy
