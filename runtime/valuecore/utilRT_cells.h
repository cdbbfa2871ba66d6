// The value cell's lifetimes: setting a cell up, releasing it (with the write-back of a variable's
// copy), copying a value from cell to cell, handing a text handle to a cell, and freeing the name
// handles of parsed card and menu references.
//
// A kind 7 or 11 cell is either a variable's own value cell (its target is the handle that holds it) or
// a 64-byte copy of one that shares its text handle; releasing the copy writes its value back. Any
// operation that frees a copy's text handle while the variable's cell holds it too clears the
// variable's field as well, so no cell keeps a freed handle. Main thread only.
#pragma once
#include "runtime/types/fred.h"

struct CardForm;
struct MenuTray;

// Clears the cell and sets it up empty of that kind and type; only kind 8 allocates: inline text up to
// 31 bytes, a text handle of the length for type 4 or longer type 5 text.
void newfred(fred* cell, uint16_t kind, int16_t type, int32_t length);
// disposfred's work for a cell that holds something: a kind 8 cell with a handle, a kind 7 or 11 cell.
void releaseheld(fred* cell);
// Releases the cell (kind 10). A kind 8 cell frees its handle; a kind 7 or 11 cell writes its value
// back into the cell it is bound to; other kinds free nothing. Releasing twice does nothing more. Inline:
// most cells released hold nothing (a number, a short text, a view), and only forget their handle.
inline void disposfred(fred* cell) {
    const uint16_t kind = cell->kind;
    if (kind == kFredBound || kind == kFredConstant || (kind == kFredOwner && cell->texthand))
        return releaseheld(cell);
    cell->texthand = nilhandle;
    cell->kind = kFredReleased;
}
// `disposfred`, then clears the whole cell.
void forgetfred(fred* cell);
// Frees a variable's own value cell: its text handle, then the handle holding it. No write-back.
void killfred(Handle cellhandle);
// Copies the source's value into the destination, which keeps its kind and target. A constant
// destination, or the same cell, is left alone.
void fredtofred(const fred* source, fred* destination);
// The cell takes the handle's text: 32 bytes and more by keeping the handle, less inline (the handle is
// then freed). 270 for a constant (the caller keeps the handle); 0 otherwise.
int16_t givehandtofred(Handle h, fred* cell);
// Free the name handles of a card reference's four parts, and of a menu reference's two.
void disposeform(CardForm* form);
void disposetray(MenuTray* tray);

// The cell a kind 7 or 11 cell is bound to (nullptr when there is none).
fred* boundcell(const fred* cell);
// Frees the cell's own text handle and clears the field; for a copy sharing its handle with its
// variable's cell, the variable's field is cleared too. A view (kind 9) only forgets its handle.
void dropfredhand(fred* cell);
