// The shell's drawing services for the property setters (the drawing seam, DrawSeam.h): the rendering's
// spot geometry and selection, and the card windows' redraws, frames, moves and visibility. The player
// installs it. Main thread only.
#pragma once
#include "runtime/seams/DrawSeam.h"

DrawSeam& shelldrawing();
