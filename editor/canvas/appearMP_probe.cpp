// The probe of how the platform draws an empty image well (see appearMP.h): the player's probe, over
// a white background.
#include "editor/canvas/appearMP.h"

#include "platform/quickdraw/QuickDraw.h"
#include "editor/core/utilMP_system.h"
#include "runtime/rendering/buttonRT.h"

namespace pellamy {

bool emptywellwhite() {
    if (!RunningOnCarbonXdotfour()) return false;
    const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    return emptywelldrawswhite(&white);
}

}  // namespace pellamy
