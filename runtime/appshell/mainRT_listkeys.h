// The keyboard of lists (list dialogs and list fields): `navigatelist` moves the selection with the
// arrow keys and scrolls with the page, home and end keys; `searchlist` selects the first cell that
// begins with what was just typed (type-select); `LSearchIndirect` finds the next cell from a given one
// that begins with a text. Cells take their text from the list's row record (listfieldRT.h), or from
// the list's own cell data when it has none; the prefix test ignores ASCII case.
//
// Type-select keeps the list typed into last, the typed bytes and the tick of the last key in the
// type-ahead fields of mainglobals.mousetools, which the listKey command's type-ahead uses too: a person
// types into one list at a time. Main thread only.
#pragma once
#include "platform/toolbox/Lists.h"
#include "platform/toolbox/ToolboxEvents.h"

#include <cstdint>

// Keys further apart than this many ticks start a new typed text.
inline constexpr uint32_t kSearchListPause = 90;

// 1 when the key (the event's character, the command key of its modifiers) moved the selection or
// scrolled the list; the event then becomes a null event. 0 for keys it does not take.
int16_t navigatelist(EventRecord* event, ListHandle list);
// 1 when the key is one of type-select (a letter, digit, white space, punctuation or backspace), even
// when no cell matched (nothing is then selected); 0 otherwise.
int16_t searchlist(EventRecord* event, ListHandle list);
// The type-ahead prefix after the key, typed into the list (mainglobals.mousetools' fields): a
// backspace takes the last byte away, any other key is added, and another list or a pause longer than
// kSearchListPause starts the prefix again. False, the prefix emptied after a beep, when it is full.
bool typeaheadprefix(uint32_t list, uint8_t key);
// From *cell, column by column and in each from *cell's row, the first cell whose text begins with the
// bytes: 1 with *cell set to it, 0 when none or *cell lies outside the list.
int16_t LSearchIndirect(const uint8_t* text, int16_t length, const void* proc, Cell* cell, ListHandle list);
// The list dialogs' match procedure, of the list search's shape: 0 when the cell begins with the search
// text's bytes, compared exactly (letter case and diacritical marks count), 1 otherwise; an empty cell
// or one shorter than the text never matches.
int16_t PlistRTasklistmatchproc(const void* cell, const void* text, int16_t celllength, int16_t textlength);
