// The field text extensions' own state between calls: what only this library's code reads and
// writes, reached through fieldextown() (the global record keeps the record,
// runtime/core/librarystate.h).
#pragma once
#include "runtime/core/mainglobals.h"

#include <cstdint>

struct FieldExtOwn {
    // Set for the whole of a field's printing (DoPrint).
    int16_t printingfield = 0;
    // The scrolling text pane being clicked (its pane data, nil none) and the scroll bar's value when a
    // drag of its thumb began.
    Handle clickedpane{};
    int32_t thumbstart = 0;
    // The descent of the picture being measured for an embedded object: set to 0 before it is played,
    // written by the picture-comment procedure while it plays (objectsRT.h).
    int16_t picturedescent = 0;
};

// The record, made on first use.
inline FieldExtOwn& fieldextown() {
    return mainglobals.own.fieldext.made();
}
