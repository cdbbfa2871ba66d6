// What the calendar functions and the new command's calendar forms share: a request's start, the call
// of a slot of the bundle's `cal` table, and the reading of an operand.
#pragma once
#include "platform/calendar/CalendarRequests.h"
#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/atom.h"
#include "runtime/types/errors.h"
#include "runtime/types/hierslot.h"
#include "runtime/valuecore/utilRT_cells.h"

#include <cstdint>

// A request before its words are read: the delimiters of the moment, and the title as the one field.
template <class R> void startrequest(R* r) {
    r->itemDelimiter = uint8_t(mainglobals.valuecore.itemdelimiter);
    r->lineDelimiter = uint8_t(mainglobals.valuecore.linedelimiter);
    r->fields[0] = kFieldTitle;
}

// The bundle function of the slot called with the request: its answer, or kErrNotBuiltYet while the
// bundle has none.
template <class R> int16_t callslot(int slot, R* request) {
    void** cal = caltable();
    if (!cal || !cal[slot]) return kErrNotBuiltYet;
    return reinterpret_cast<int16_t (*)(R*)>(cal[slot])(request);
}

// A reader of an operand's value: an expression, a factor, a date.
using OperandReader = int16_t (*)(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars,
                                  int32_t* count, fred* value);

// An operand read and its value converted into *out: the reader's error or the conversion's; the value
// is released either way.
template <class T>
int16_t readoperand(OperandReader read, HierSlot* context, Atom* atom, const uint8_t* script, Handle vars,
                    int32_t* count, int16_t (*convert)(fred*, T*), T* out) {
    fred cell{};
    if (int16_t err = read(context, atom, script, vars, count, &cell)) return err;
    const int16_t err = convert(&cell, out);
    disposfred(&cell);
    return err;
}
