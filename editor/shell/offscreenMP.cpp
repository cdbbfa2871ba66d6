// The editor's temporary offscreen worlds (see offscreenMP.h).
#include "editor/shell/offscreenMP.h"

#include "platform/quickdraw/QuickDraw.h"

namespace pellamy {

namespace {

bool gooddepth(int16_t depth) {
    return depth == 1 || depth == 8 || depth == 16 || depth == 32;
}

}  // namespace

CTabHandle tempbufferclut(int16_t cardfield, int16_t backgroundfield, CTabHandle cardclut,
                          CTabHandle backclut) {
    return cardfield > backgroundfield ? backclut : cardclut;
}

int16_t CreateTempBuffer(int16_t depth, const Rect* r, TempBuffer* buffer) {
    if (!gooddepth(depth)) depth = 1;
    buffer->depth = depth;
    buffer->bounds = *r;
    // The card layout editor, which holds the card being edited, is not built yet: no colour table.
    const CTabHandle table = nilhandle;
    GWorldPtr world = 0;
    if (NewGWorld(&world, depth, &buffer->bounds, table, 0, 0) != noErr || !world) return 0;
    buffer->world = world;
    buffer->pixMap = GetGWorldPixMap(world);
    buffer->rowBytes = int16_t(buffer->pixMap->rowBytes & kRowBytesMask);
    return 1;
}

void DeleteTempBuffer(TempBuffer* buffer) {
    if (!buffer || !buffer->world) return;
    ::DeleteTempBuffer(&buffer->world);
}

int16_t GetRB() {
    if (!LockOffScreenGWorld()) return 0;
    const PixMap* pm = GetOffScreenBits();
    const int16_t rowbytes = pm ? int16_t(pm->rowBytes & kRowBytesMask) : int16_t(0);
    UnLockOffScreenGWorld();
    return rowbytes;
}

}  // namespace pellamy
