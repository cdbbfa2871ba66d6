// The backdrop: one window behind every card window that covers the main screen and shows a theme
// brush, a pattern in two colours or a picture read from a file (`setbackdrop`, the backDrop setting),
// drawn into the window's surface (`drawbackdrop`) and given up with its record (`disposebackdrop`).
//
// The window is the platform's (kBackdropWindowKind): headless its surface is the image, with a
// display the gtk backend shows it below the program's other windows. Its record is the window property
// 'DAVA' 'BDrp' (BackdropRecord, runtime/types/layouts.h), which the backDrop getter reads; the window
// is `mainglobals.appshell.backDrop`. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

// set the backDrop to none | black | white | phrase [, phrase …]: 0, 2 for a phrase word that is none
// of the backdrop's, or an evaluation error (the previous backdrop stays then). A picture file that is
// not found or cannot be read leaves the previous backdrop, with the result text saying so.
int16_t setbackdrop(HierSlot* context, Atom* value, const uint8_t* script, Handle vars);
// Draws the record of the window into its surface: false when the window has no backdrop record.
bool drawbackdrop(WindowRef window);
// Frees what the record holds, removes it and disposes the window.
void disposebackdrop(WindowRef window);

// The most pattern and colour numbers the phrases take.
inline constexpr int32_t kBackdropPatterns = 64, kBackdropColours = 256;
