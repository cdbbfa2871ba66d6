// The editor's temporary offscreen worlds: decoded pictures drawn once into a world of their own and
// kept in the picture buffer list, so that cards redraw quickly; and the row bytes of the shared
// offscreen buffer. The rest of the shared buffer is the runtime's (runtime/rendering/offscreenRT.h),
// whose TempBuffer record these share. Main thread only.
#pragma once
#include "runtime/rendering/offscreenRT.h"

#include <cstdint>

namespace pellamy {

// The colour table a temporary world takes from the card being edited: the background's when the
// current card's 16-bit colour field is greater than the background's, else the card's.
CTabHandle tempbufferclut(int16_t cardfield, int16_t backgroundfield, CTabHandle cardclut,
                          CTabHandle backclut);
// Makes a world of the depth (1, 8, 16 or 32; any other depth makes a 1-bit world) over the rectangle,
// with the colour table of the card the loaded layout window edits (none while no layout window is
// loaded): 1 with the record filled, 0 when no world could be made. The picture code makes its
// buffers here in the editor (editorglobals.hooks.refs.newbuffer).
int16_t CreateTempBuffer(int16_t depth, const Rect* r, TempBuffer* buffer);
// Disposes of the record's world when the address and the world are non-null.
void DeleteTempBuffer(TempBuffer* buffer);
// The shared offscreen buffer's row bytes (the low 14 bits); 0 without a buffer.
int16_t GetRB();

}  // namespace pellamy
