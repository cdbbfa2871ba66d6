// The menu bar and the message box window as the main loop, the commands and the setters reach them: the
// bar built from the current menus and drawn, the Font menu made again, the bar and the box shown and
// hidden, and a menu or menu item deleted.
//
// Every call is the implementation's to give. The player installs the dialogs-and-menus subsystem's;
// until then the not-available one (seams_pending.h) builds, draws, shows and hides nothing, and
// deleting a menu releases its descriptor and answers kErrDialogsNotAvailable. Main thread only.
#pragma once
#include <cstdint>

struct ObjectDescriptor;

class MenuBarSeam {
  public:
    virtual ~MenuBarSeam() = default;

    // The menu bar built again from the current menu set, and drawn.
    virtual void buildmenubar() = 0;
    virtual void drawmenubar() = 0;
    // The Font menu made again from the fonts installed now.
    virtual void updatefontmenu() = 0;
    virtual void showmenu() = 0;
    virtual void hidemenu() = 0;
    virtual void showmes() = 0;
    virtual void hidemes() = 0;
    // Deletes the menu or menu item the descriptor names and releases the descriptor: 0 or an error.
    virtual int16_t menuclear(ObjectDescriptor* desc) = 0;
};

// The installed menu bar (mainglobals.seams.menubar), else the not-available one.
MenuBarSeam& menubarseam();
