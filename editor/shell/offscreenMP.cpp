// The editor's temporary offscreen worlds (see offscreenMP.h).
#include "editor/shell/offscreenMP.h"

#include "platform/quickdraw/QuickDraw.h"

namespace pellamy {

void DeleteTempBuffer(TempBuffer* buffer) {
    if (!buffer || !buffer->world) return;
    ::DeleteTempBuffer(&buffer->world);
}

int16_t GetRB() {
    if (!LockOffScreenGWorld()) return 0;
    const PixMap* pm = GetOffScreenBits();
    // The mask drops the flag bits a PixMap keeps at the top of rowBytes. A null map gives 0 and
    // still reaches the unlock below.
    const int16_t rowbytes = pm ? int16_t(pm->rowBytes & kRowBytesMask) : int16_t(0);
    UnLockOffScreenGWorld();
    return rowbytes;
}

}  // namespace pellamy
