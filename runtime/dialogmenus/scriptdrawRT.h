// Drawing a script dialog into the current port at the dialog's own coordinates: its background, then
// each shown item by its kind (buttons, check boxes, radio buttons and scroll bars as theme controls,
// list boxes as their lines, static and edit text, 'cicn' or 'ICON' icons and 'PICT' pictures of the
// open resource files), and the user items through the draw procedure their item variable installed.
//
// The six figure procedures (slots 63 to 68) draw a frame, a double line, a gray line, a thick frame,
// a filled gray box and a gray frame in the item's rectangle; the user-action procedure (slot 62) reads
// the item variable when it draws: "p" the 'PICT' of the number after the separator, stretched into the
// item or, with ",p" after the number, fitted with its proportions; "t" the text after the separator in
// the settings font at size 9; "e" the item's rectangle grown by 2 erased; "z" nothing. A missing
// picture, variable or figure number draws nothing. Main thread only.
#pragma once
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/seams/MessageBoxSeam.h"

#include <cstdint>

struct ScriptDialogRecord;

inline constexpr int16_t kDialogListLineHeight = 16;  // a list box's rows as drawn

// Runs the drawing in an offscreen port of the size and copies its pixels out (0xFFRRGGBB, rows top to
// bottom), as the display's drawn dialogs show them.
void drawtopixels(int16_t width, int16_t height, void (*draw)(void* context), void* context,
                  uint32_t* pixels);
// Draws the whole dialog.
void drawscriptdialog(const ScriptDialogRecord& dialog);
// Draws user item n by its procedure (none: nothing).
void drawuseritem(const ScriptDialogRecord& dialog, int16_t n);
// The destination of a picture fitted with its proportions into the item's rectangle: the full width
// or height, centred on the other.
Rect fitpicture(const Rect& frame, const Rect& item);

// The user-item procedures of the callback table in the platform's shape (dialog, item), for
// externals that draw a script dialog's items themselves: the dialog is the script dialog's number,
// the drawing goes into the current port, and a number that names no live script dialog or an item
// it does not have draws nothing. Slot 62 reads the item variable as drawuseritem does; slots 63 to
// 68 draw their figure whatever the item's variable says.
void PdialogRTdialoguseraction(DialogRef dialog, int16_t item);
void PdialogRTdrawBox(DialogRef dialog, int16_t item);
void PdialogRTdrawDblLine(DialogRef dialog, int16_t item);
void PdialogRTdrawGrayLine(DialogRef dialog, int16_t item);
void PdialogRTdrawModalBox(DialogRef dialog, int16_t item);
void PdialogRTdrawGrayBox(DialogRef dialog, int16_t item);
void PdialogRTdrawGrayLineBox(DialogRef dialog, int16_t item);
