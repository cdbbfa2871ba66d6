// The drag seam over the drag layer (platform/toolbox/Drag.h): the text engine's drags, and the mouse a
// drag follows, which is the tools' mouse (the real one, or the scripted one of the click and drag
// commands) in global coordinates. Main thread only.
#pragma once
#include "platform/quickdraw/QDTypes.h"
#include "runtime/seams/DragSeam.h"

// The drags the player installs as mainglobals.seams.drag.
DragSeam& toolboxdrags();
// The drag layer's mouse source: the tools' pointer (getmouse) as a global point, and whether the
// button is still down (stilldown).
bool dragmousesource(Point* global, void* user);
// A point of the current card window's card coordinates (scrolled) as a global one, and back.
Point cardtoglobal(Point card);
