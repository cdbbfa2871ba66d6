// The editor's temporary offscreen worlds: decoded pictures drawn once into a world of their own and
// kept in the picture buffer list, so that cards redraw quickly; and the row bytes of the shared
// offscreen buffer. The worlds are made by the runtime's CreateTempBuffer (runtime/rendering/
// offscreenRT.h), which takes the colour table of the card the loaded layout window edits through the
// editor's window seam (editor/layout/peditMP_view.h); the rest of the shared buffer is the runtime's
// too, whose TempBuffer record these share. Main thread only.
#pragma once
#include "runtime/rendering/offscreenRT.h"

#include <cstdint>

namespace pellamy {

// Disposes of the record's world when the address and the world are non-null.
void DeleteTempBuffer(TempBuffer* buffer);
// The shared offscreen buffer's row bytes (the low 14 bits); 0 without a buffer.
int16_t GetRB();

}  // namespace pellamy
