// What the canvas's files share and no other library reads.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/core/mainglobals.h"

namespace pellamy {

// The runtime's current window record made the layout window's for the length of a drawing call, so
// that the runtime's spot drawing draws the layout editor's layers with its differences: the edited
// layer, invisible objects shown or not, the layers' colour tables and the project whose records a
// drawing routine marks changed. Nested calls share the outermost record.
struct CanvasWindow {
    WindRecord saved{};
    Handle windata{};
    CanvasWindow();
    ~CanvasWindow();
    CanvasWindow(const CanvasWindow&) = delete;
    CanvasWindow& operator=(const CanvasWindow&) = delete;
};

// lowdrawspots of an object, which is left out when its drawing bounds miss the update region (none:
// drawn always). The layers are drawn so, with the port's visible region, which an update narrows to
// what needs drawing: typing in one field redraws that field and what overlaps it, no more.
void drawobject(int16_t mode, Handle spots, int16_t index, RgnHandle update);

}  // namespace pellamy
