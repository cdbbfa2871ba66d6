// The services the native controls' builders share: the control font of a spot (its text font, size and
// style, with the user properties "aquaFont", an explicit "name,size", and "__textFont", the name of the
// font last given to its control), and the pop-up menus built from "popupData": items split at semicolons
// and returns, each at most 255 bytes, with their metacharacters, marks and small icons. Main thread only.
//
// An item's metacharacters: "(" at the first position disables the item; "<" followed by B, O, I, S or U
// gives it that style; "!" at the first or second-to-last position marks it with the next character;
// "^" there (followed by a character above "/" that is neither ";" nor "<") gives it the icon of that
// character; "/" always shows as itself. Anywhere else these characters show as typed. Byte 0xA0 ends
// the item's text: the character after it, less "0", is the number of its small icon (not after the
// lead byte of a two-byte character, except at the first position).
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Menus.h"
#include "runtime/types/layouts.h"

#include <cstdint>

// The meta fonts (kControlFont...) and the theme font sizes (kTheme...FontSize) are the Control
// Manager's (Controls.h).
// The first id a menu made for a control may take.
inline constexpr MenuID kFirstControlMenuID = 20000;

// Resolves the record's meta fonts and sizes in place: 1 when the record is settled, 0 when it names a
// specific font at an explicit size.
int16_t GetFontSize(ControlFontStyleRec* record);
// The record from the spot: "aquaFont" overrides (and is written into the spot's text font and size),
// else the meta fonts are resolved and a specific font falls back to "__textFont"; an existing
// "__textFont" keeps the final font's name. Nothing is defined here: a spot without "__textFont" (made
// by the text setter when a font is given) draws in its font number as it is.
void OverrideControlFont(SpotRecord* spot, ControlFontStyleRec* record);
// Gives the spot's live control the spot's font (its text font, size and style through
// OverrideControlFont), and every button of a radio group too; nothing in a metal window, where the
// controls keep the theme's font, or for a spot without a control.
void setcontrolfont(SpotRecord* spot);
// The font, size and face to draw the control's text with: its control font (the meta fonts resolved
// to the theme's system font at its sizes) over the given ones, which stay where it says nothing.
void controlfontfor(ControlRef control, int16_t* font, int16_t* size, uint8_t* face);
// Cuts the item at its small-icon marker: true with the icon number when it is above 0; false, the item
// unchanged, without a marker or for an empty item.
bool SmallIcon(StringPtr item, int16_t* icon);
// Appends the items of the text (semicolons and returns between them, empty ones skipped) with their
// metacharacters applied.
void AppendSanitizedItems(MenuRef menu, Handle text);
// The spot's pop-up menu from "popupData" (its items, or for the resource form the names of the
// resources of its type, popupresourcenames), with the first free id from 20000 and the title; `selected`
// the item chosen: the spot's value when sharedHilite is false (its name then becomes that item), else
// the first item equal to the title ignoring case, else 1. Nil (menuID 0) without "popupData", for an
// empty one or when no menu can be made; the caller owns the menu.
MenuRef populateMenu(SpotRecord* spot, ConstStr255Param title, int16_t* selected, MenuID* menuID);

// The side of the pictures made from a button's black-and-white icon.
inline constexpr int16_t kIconPictSide = 32;
// A picture of 32 by 32 pixels of the spot's black-and-white icon (its icon field's 'ICON', from the
// current project, then the shared project), the icon faded when the spot is disabled, on white; nil
// when memory is short, there is no such icon or the picture cannot be made. The caller owns it.
PicHandle GetIconAsPICT(const SpotRecord* spot);
// The same from the application's 'ICON' resource of the low 16 bits of the icon field.
PicHandle GetIconResourceAsPICT(const SpotRecord* spot);

// Gives the control the image its widget shows on the desktop (kControlContentImageTag) of its content
// (an icon family or colour icon, or a picture drawn on white), at its natural size scaled down,
// proportions kept, to fit the box (the control's rectangle less a small margin); a control without
// content, or a box without room, loses its image.
inline constexpr int16_t kContentImageInset = 4;
void setcontentimage(ControlRef control, const Rect* box);
