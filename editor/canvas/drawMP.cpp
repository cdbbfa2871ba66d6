// The canvas's drawing routines (drawMP.h).
#include "editor/canvas/drawMP.h"
