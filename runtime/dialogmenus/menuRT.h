// Project menus in use: the sixteen menu sets of menu lines and the commands that change them (insert
// and remove of menus and items, enable and disable, protect and unprotect, doMenu and popUp), and the
// Dock menu.
//
// A line holds its project's menu directory (record 2) and the menu record in the record cache for as
// long as it exists; `deleteline` alone releases them. The current set (mainglobals.appshell.menuSet)
// makes up the menu bar (menubarRT.h): the menu ID of line i is i + 1. Attached lines (kind 4 and
// below) stand behind the bar's menus after each reorder. Record-store failures while a line is made
// or released are fatal (module "menuRT"). Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/cardform.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

struct ProjectContext;

// ---- the menu sets ----
// At start-up: every set empty, set 0 current.
void initmenusets();
// The current set's lines (the message box seam answers with these).
int16_t menulinecount();
const MenuLine* menulineat(int16_t i);
// Puts the menu the tray names into the current set as a line of the kind: a bar or Help menu at the
// 0-based position, an attached line at the end with the position as its item. A menu already in the
// set moves; a second Help menu, or a second submenu on one item, replaces the first. With rebuild the
// set is reordered and the bar built and drawn. 0, 113 for a menu hung from itself, or the error of
// the tray's resolution.
int16_t lowinsert(MenuTray* tray, ProjectContext* ownerpath, int32_t ownermenu, int16_t position,
                  int16_t kind, int16_t rebuild);
// Removes line n (from 0) of the current set and releases its records.
void deleteline(int16_t n);
// Drops attached lines whose owner left the set, then moves attached lines behind the bar's menus.
void reorderlines();
// Removes the project's lines from every set (without force a protected menu stays, with message 107
// of list 1007 in the result), then builds and draws the bar.
void killprojmenus(ProjectContext* project, int16_t force);
// Removes every line of the current set (without force the protected ones stay); the bar is not built.
void closemenus(int16_t force);
// A reference to a menu or a menu item at the atoms: `me`, words, or a value holding such a text. Adds
// the atoms used to *count; the tray of the menu and the 1-based item (0 when no item is named).
int16_t scanmenu(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars, int32_t* count,
                 MenuTray* tray, int32_t* item);
// The current set's index of the project's menu, or -1.
int16_t findline(ProjectContext* project, int32_t menunum);

// ---- the commands ----
// The menu forms of insert and remove, given the atom after the command word (after "the").
int16_t insertmenu(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars);
int16_t removemenu(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars);
// The insert and remove commands: their script forms go to the using scripts, remove's filter forms to
// the picture filters (mainglobals.hooks.filtercommand), its movie form disposes of the movies of a
// window; every other form goes to insertmenu and removemenu.
int16_t cominsert(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars);
int16_t comremove(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars);
// The clear and delete commands of a menu or menu item reference (the descriptor is released): a menu
// leaves every menu set and the project (record and directory entry, written at once), the later menus of
// the project moving up one number; an item leaves its menu as "remove" takes it. 0 or an error.
int16_t menuclear(ObjectDescriptor* desc);
int16_t comenabdisab(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars);
int16_t comprotect(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars);
int16_t comunprotect(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars);
int16_t comdomenu(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars);
int16_t compopup(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars);

// ---- the Dock menu ----
// The dockMenu setter's worker: `none` takes the Dock menu away, a menu reference makes it the Dock menu.
int16_t setdockmenu(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars);
// Makes the menu of the line (project and menu number filled in) the Dock menu, replacing any other.
void setdockmenuline(const MenuLine* line);
void removedockmenu();
// 1 when a Dock menu is set and the line names its menu.
int16_t isdockmenuline(const MenuLine* line);
// The Dock menu's line for the senders: false when there is none.
bool dockmenuline(MenuLine* line);

// ---- the menus' global properties ----
// Sets lockMenus (false builds and draws the bar), menuSet (1 to 10 or editor1 to editor6; the bar is
// built and drawn anew unless lockMenus is set), showAllFonts and wysiwygFontMenu (the Font menu is made
// anew) and dockMenu, from the atoms of the new value.
int16_t setmenuglobal(HierSlot* context, Atom* value, const uint8_t* script, Handle vars, int16_t prop);

// At quit: every line of every set goes, and the Dock menu, so that each project's records are given
// back and its file closes with what changed in its menus.
void closeallmenus();

// A property of the line's menu or of one of its items changed: the bar is built and drawn anew when the
// menu is in the current set, and the Dock menu made anew when it is the Dock menu.
void menuchanged(const MenuLine* line);
