// The editor's menu bar and its commands. The bar is shared by every editor window (on the desktop
// each window shows it as its own GTK menu bar): the application, File, Edit and Window menus stay,
// the front window's kind installs up to three menus of its own (ids 5 to 7), and the menu editor
// shows its preview menus (100 to 102). The menus are loaded from the editor's menu resources.
//
// A choice is one 32-bit value, the menu id in the high half and the item in the low half; a menu's
// state is a flags word, bit 0 the menu itself and bit n item n (modulo 32). The command key is
// Control on the desktop. Main thread only.
#pragma once
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/Menus.h"

#include <cstdint>

namespace pellamy {

// The menus by id.
inline constexpr int16_t kApplicationMenu = 1, kFileMenu = 2, kEditMenu = 3, kWindowMenu = 4;
inline constexpr int16_t kFirstWindowMenu = 5, kLastWindowMenu = 7, kHelpItemsMenu = 8, kArrowMenu = 11,
                         kRecentMenu = 14;
inline constexpr int16_t kFirstPreviewMenu = 100, kPreviewMenu = 101, kLastPreviewMenu = 102;
// The menu resources they are loaded from.
inline constexpr int16_t kApplicationMenuResource = 1, kFileMenuResource = 29, kEditMenuResource = 3,
                         kWindowMenuResource = 4, kHelpItemsResource = 31, kArrowMenuResource = 11,
                         kRecentMenuResource = 14;
// The items of the application menu and of the File menu.
inline constexpr int16_t kAboutItem = 1, kPreferencesItem = 3;
enum FileMenuItem : int16_t {
    kFileNew = 1,
    kFileOpen = 2,
    kFileRecent = 3,  // the Open Recent submenu
    kFileClose = 4,
    kFileCloseProject = 5,
    kFileCloseOthers = 6,
    kFileSave = 7,
    kFileSaveAs = 8,
    kFileCompact = 9,
    kFileRevert = 10,
    kFileImportResources = 12,
    kFileImportGraphic = 13,
    kFileImportBundles = 14,
    kFileImportIcons = 15,
    kFileImportSounds = 16,
    kFilePageSetup = 18,
    kFilePrint = 19,
    kFileRun = 21,
    kFileQuit = 22,
};
// The File menu's flags with no window in front, and with a window in front that is not the editor's.
inline constexpr uint32_t kFileFlagsNoWindow = 0x61D00F, kFileFlagsOtherWindow = 0x41D00F;
// The File menu's flags with a browser or the menu editor in front: the menu and items 1 to 10, 12, 14
// to 16, 18, 19, 21 and 22.
inline constexpr uint32_t kFileFlagsBrowser = 0x6DD7FF;
// The texts of the Window menu: its commands (list 1002) and its item while no window is open (list
// 1000).
inline constexpr int16_t kTileText = 76, kCollapseText = 90, kZoomText = 82, kZoomAllText = 83,
                         kNoWindowsText = 23;
// The help items (menu 8, copied into the Help menu), numbered by their place counted back from the
// last of them: the request page, the problem-report page, the help page and Syntax Lookup.
inline constexpr int16_t kHelpRequestPage = 0, kHelpProblemPage = -1, kHelpPage = -2, kHelpLookup = -4;
// The command key of Zoom All: the grave accent.
inline constexpr uint8_t kZoomAllKey = 0x60;

// Loads menu resource `resource` as a new menu of id `id` (not in the bar): its items, command keys,
// submenus and enabling; 0 when the resource is missing or damaged.
MenuRef loadmenu(int16_t resource, int16_t id);
// The same of the editor's own menu resource (editorresourcedata), for a window that shows the editor's
// items itself, in whichever program runs it.
MenuRef loadeditormenu(int16_t resource, int16_t id);
// Clears the bar and builds the editor's menus (application, File with Open Recent, Edit, Window; the
// arrow keys and the help items); 0, or -108.
int16_t initmenus();

// Replaces menu `id` in the bar by a fresh copy of the resource, before menu id + 1 when that is in the
// bar, else at the end, with every item enabled.
void installmenu(int16_t resource, int16_t id);
// Removes menu `id` from the bar when it is there.
void deletemenu(int16_t id);
// Removes and disposes of the menu editor's preview menus.
void deletedummy();
// Enables or disables the menu by bit 0 and each item n by bit n (modulo 32); nothing for no menu or
// one of 32768 items or more.
void applymenuflags(MenuRef menu, uint32_t flags);
// Makes the platform read the menu's command keys again.
void FlushMenuKeyCache(MenuRef menu);
// The Edit menu from four flags (0 disables): the selection's items 4, 5 and 7, item 1, item 2 and item
// 6; item 8 is always disabled.
void comeditmenu(int16_t selection, int16_t undo, int16_t redo, int16_t paste);
// File items 7 and 10 (Save and Revert), respectively 8 (Save As), disabled when the flag is 0; Run
// (21) disabled when no editor window is open.
void setsaveitem(int16_t flag);
void setsaveasitem(int16_t flag);
void setrunitem();
// The File menu's command keys that take Option (Close Project, Save As, Import Resources, Page Setup)
// and those that take Shift (Close Others and the three imports of icons, bundles and sounds).
void filemodifiers();
// Sets the menus up for the front window (before the menus are shown).
void menustate();
// Draws the bar again when it differs from what was last drawn.
void redrawmenubar();

// Rebuilds the Window menu: the open windows by kind, then Tile, Minimize, Zoom and Zoom All.
void buildwindmenu();
// Moves the Window menu's check mark to the window's item.
void checkwindow(WindowRef window);
// The window of Window menu item `item`, 0 for a separator or an item past the windows.
WindowRef windmenuwindow(int16_t item);
// Tile, or untile when the windows are tiled already.
void tilewindows();
// Zooms every window to its fitted size; when all were there already, restores them all.
void zoomall();

// The choice the command key makes in the bar's menus, or 0 (the menus are set up first).
int32_t menukey(uint8_t character, uint16_t modifiers);
// Opens the recent file of item `item` of the submenu; its last item clears the submenu.
void openrecentfile(int16_t menu, int16_t item);
// Runs a menu choice (a choice of menu 0 does nothing) and removes the menu highlight.
void docommand(int32_t choice);
// A help item other than Syntax Lookup (numbered as kHelpRequestPage and the rest): the request,
// problem-report and help pages would open in the browser, but this system has no such pages, so
// each beeps; any other item does nothing. The Help menu and the property window's Help menu both
// come here.
void openhelppage(int16_t item);

}  // namespace pellamy
