// The least text engine: instances that hold one text in one style and draw it as plain lines with
// the QuickDraw text calls, inside the destination rectangle, wrapped at word breaks unless told not
// to, lines ending at returns. It stands behind the text-engine seam until the styled-text engine
// lands: the rendering draws text graphics through it. Editing, selection drawing, style runs, embedded
// objects and measuring beyond lines are not here. Main thread only.
#pragma once
#include "runtime/seams/TextEngineSeam.h"

// The engine (one for the process); install it with settextengine(&plaintextengine()).
TextEngineSeam& plaintextengine();
