// The canvas of the card layout editor: drawing the objects of an object array (a layer's SpotRecords,
// index 0 at the back) with the editor's marks on them.
#pragma once
#include <cstdint>

namespace pellamy {

// Which empty objects a redraw outlines in gray: a mode's own kind while it is being laid out, none for
// a plain redraw, every kind when the outlines are asked for.
enum OutlineMode : int16_t {
    kOutlineGraphics = 0,
    kOutlineButtons = 1,
    kOutlineFields = 2,
    kOutlineNone = 3,
    kOutlineAll = 4,
};

}  // namespace pellamy
