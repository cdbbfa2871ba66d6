// The picture of an instance's selected text that rides under the mouse while it is dragged.
#pragma once
#include "platform/quickdraw/QDTypes.h"
#include "runtime/textengine/weRT.h"

// The selection's hilite region in global coordinates (*region), and when its area is at most
// translucentDragLimit a 32-bit world (*world) holding the text as the instance's port shows it over
// the region's bounds (nil otherwise). memFullErr, and both nil, when there is no hilite region. The
// caller disposes of both.
OSErr _WEMakeDragImage(GWorldPtr* world, RgnHandle* region, WEReference we);
