// The menu bar and the message box window as the main loop, the commands and the setters reach them: the
// bar built from the current menus and drawn, the Font menu made again, the bar and the box shown and
// hidden, a menu or menu item deleted, a project's menus taken out, a menu's change shown and the menus'
// global properties set.
//
// Every call is the implementation's to give. The player installs the dialogs-and-menus subsystem's;
// until then the not-available one (seams_pending.h) builds, draws, shows and hides nothing, and
// deleting a menu releases its descriptor and answers kErrDialogsNotAvailable, as setting a menus'
// global property does. Main thread only.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>

struct Atom;
struct HierSlot;
struct MenuLine;
struct ObjectDescriptor;
struct ProjectContext;

class MenuBarSeam {
  public:
    virtual ~MenuBarSeam() = default;

    // The menu bar built again from the current menu set, and drawn.
    virtual void buildmenubar() = 0;
    virtual void drawmenubar() = 0;
    // The Font menu made again from the fonts installed now, and for a new locale identifier (nothing
    // while there is no Font menu).
    virtual void updatefontmenu() = 0;
    virtual void rebuildfontmenu(const char* oldkey, const char* newkey) = 0;
    virtual void showmenu() = 0;
    virtual void hidemenu() = 0;
    virtual void showmes() = 0;
    virtual void hidemes() = 0;
    // Deletes the menu or menu item the descriptor names and releases the descriptor: 0 or an error.
    virtual int16_t menuclear(ObjectDescriptor* desc) = 0;
    // Takes the project's menus out of every menu set, protected ones too, then builds and draws the
    // bar.
    virtual void killprojmenus(ProjectContext* project) = 0;
    // A property of the line's menu or of one of its items changed: the menu bar rebuilt (the menu in
    // the current set) and the Dock menu (the menu shown there).
    virtual void menuchanged(const MenuLine* line) = 0;
    // Sets one of the menus' global properties (lockMenus, menuSet, showAllFonts, wysiwygFontMenu,
    // dockMenu, by its atom id) from the atoms of the new value: 0 or a script error.
    virtual int16_t setmenuglobal(HierSlot* context, Atom* value, const uint8_t* script, Handle vars,
                                  int16_t prop) = 0;
};

// The installed menu bar (mainglobals.seams.menubar), else the not-available one.
MenuBarSeam& menubarseam();
