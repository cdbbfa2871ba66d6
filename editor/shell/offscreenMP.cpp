// The editor's temporary offscreen worlds (see offscreenMP.h).
#include "editor/shell/offscreenMP.h"

#include "editor/core/mainglobalsMP.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/types/layouts.h"

#include <cstddef>
#include <cstring>

namespace pellamy {

namespace {

bool gooddepth(int16_t depth) {
    return depth == 1 || depth == 8 || depth == 16 || depth == 32;
}

// The 16-bit colour field of a card or background record: the same place in both.
constexpr size_t kColourField = offsetof(CardObject, reserved14);
int16_t colourfield(Handle record) {
    if (!record || GetHandleSize(record) < Size(kColourField + 2)) return 0;
    int16_t v;
    std::memcpy(&v, HandlePtr(record) + kColourField, sizeof v);
    return v;
}

// The colour table of the card the loaded layout window edits; none while no layout window is loaded.
CTabHandle layoutclut() {
    const EditorLayoutState& layout = editorglobals.layout;
    if (!layout.window) return nilhandle;
    const LayoutEditorData& d = layout.mirror;
    return tempbufferclut(colourfield(d.cardrecord), colourfield(d.backrecord), d.cardclut, d.backclut);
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
    const CTabHandle table = layoutclut();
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
