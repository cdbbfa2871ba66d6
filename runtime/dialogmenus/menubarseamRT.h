// The dialogs-and-menus subsystem's implementation of the menu bar seam (runtime/seams/MenuBarSeam.h).
#pragma once

class MenuBarSeam;

// The one implementation, for the player's start-up table.
MenuBarSeam& dialogmenubar();
