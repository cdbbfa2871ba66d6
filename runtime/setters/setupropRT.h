// User property setters: `setuserprop` serves *set the price of card 3 to 10* for a property word that
// is no keyword; `lowsetuserprop` and `lowsetuserpropidx` write a defined property's value by name or
// position for the define command and externals; `lowmoveuprops` and `shuffleuprops` move a whole list
// from one spot to another.
//
// Properties are created and removed only by the define command: setting one that is not defined is
// error 68, and names beginning with two underscores are the runtime's and refused. A failed set keeps
// the old value. A magic property of a button (the one its native control is made from) set by the set
// command rebuilds the control at once on a shown card (a live combo box or search field takes its new
// items in place) and the button takes its control's bounds; written by the define command, the
// button's controls are flushed and the next draw builds them. A multicolumn scrolling list's
// "columnWidth" or "columnPad" defined or set gives its live list its columns again. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

int16_t setuserprop(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int16_t prop);

// The value's text into the object's defined property (the descriptor is the caller's, resolved and
// held): 0; 68 (no list, no such name or position); 2 (an object that carries no user properties:
// the shared project, the application, an embedded object); or the value's memory error.
int16_t lowsetuserprop(const ObjectDescriptor* desc, ConstStr255Param name, fred* value);
int16_t lowsetuserpropidx(const ObjectDescriptor* desc, int32_t index, fred* value);

// The columns of a multicolumn scrolling list field with a live list come from its "columnWidth" and
// "columnPad": once one of them (`magic`) is defined or set, its list is made again from its text in
// list mode (as a change of style does), the cells chosen kept chosen and its scroll brought back
// within its columns, so that its cell width and the columns it can scroll to follow at once. Nothing
// for any other spot or property.
void magiclistcolumns(const ObjectDescriptor* desc, bool magic);

// The spot's list replaced by `list` (its old one disposed with names and values), the holding record
// marked changed; the descriptor is released here. A native button of a kind that reads magic
// properties (radio button, bevel, pop-up, tabs, group boxes, data browser, segmented, combo box,
// search field) gets value, minimum and maximum 0 (a bevel button maximum 10) and its controls are
// flushed. 0.
int16_t lowmoveuprops(ObjectDescriptor* desc, Handle list);
// In the card's (kind 4) or else the background's spot list, spot `to` receives the list of spot
// `from`, which is left with none; positions from 0. The answer of lowmoveuprops, or 11 for a position
// outside the list (the descriptor released).
int16_t shuffleuprops(ObjectDescriptor* desc, int32_t from, int32_t to);
