// What the calendar functions and the new command's calendar forms share: a request's start, and the
// call of a slot of the bundle's `cal` table.
#pragma once
#include "platform/calendar/CalendarRequests.h"
#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/errors.h"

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
