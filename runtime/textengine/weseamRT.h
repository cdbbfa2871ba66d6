// The styled-text engine as the text-engine seam: each call of the seam answered by the engine's own
// routines on its instances (weRT.h), with the field-wide conventions the seam's callers rely on: an
// alignment formats the whole text, a face given to a style replaces the old one, a style scrap given
// to an empty text sets the style it types in, and fonts are named and found through the window seam.
// Main thread only.
#pragma once
#include "runtime/seams/TextEngineSeam.h"

// The engine (one for the process): the player may install it as mainglobals.seams.textengine, and so
// may a test (putting back what was there).
TextEngineSeam& weengine();
