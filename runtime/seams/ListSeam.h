// Live lists of list fields and native controls of buttons, as the value layer and the record store
// call them. The native-controls subsystem installs its implementation at start-up; until then there
// are no live lists or controls and the calls do nothing. Main thread only.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>

using ControlRef = uint32_t;

class ListSeam {
  public:
    virtual ~ListSeam() = default;
    // Makes sure a list field has its live list, built from the field's text (the reference at byte 78
    // of the spot record); does nothing when no card window is current.
    virtual void forcelistload(uint8_t* spot, int16_t flag) {}
    // Scrolls the live list of a scrolling list field to the row (and, when the spot asks for horizontal
    // scrolling, the column) its record keeps.
    virtual void scrolltostored(uint8_t* spot) {}
    virtual void SetControlValue(ControlRef control, int16_t value) {}
    virtual void HiliteControl(ControlRef control, int16_t part) {}
};

ListSeam* setlistseam(ListSeam* seam);
ListSeam& listseam();
