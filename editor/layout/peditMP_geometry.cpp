// The layout editor's shared geometry and window helpers (see peditMP_geometry.h).
#include "editor/layout/peditMP_geometry.h"

#include "editor/core/utilMP_files.h"
#include "editor/shell/dialogMP.h"
#include "editor/shell/screenMP.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/Windows.h"
#include "runtime/mousetools/createRT.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/rendering/spotgeomRT.h"
#include "runtime/types/layouts.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace pellamy::pedit {

namespace {

// The alert of a refused memory request: message 5 of list 1004.
constexpr int16_t kMemoryList = 1004, kOutOfMemory = 5;

}  // namespace

void arcbounds(const Rect& oval, int16_t start, int16_t arc, Rect* out) {
    ::arcbounds(&oval, start, arc, out);
}

void shiftrect(Rect* r, Point start, Point current) {
    if (GetCurrentKeyModifiers() & shiftKey) ::squarerect(r, start, current);
}

bool ReallyEmptyRect(const Rect& r) {
    return r.right == r.left && r.bottom == r.top;
}

bool hitmemory(int32_t bytes) {
    if (!nomemory(bytes)) return false;
    domessage(kMemoryList, kOutOfMemory, kStopAlert);
    return true;
}

Rect alertplace(const Rect& window, const Rect& over) {
    const int16_t width = int16_t(window.right - window.left), height = int16_t(window.bottom - window.top);
    const int16_t left = int16_t(over.left + (over.right - over.left - width) / 2);
    const int16_t top = int16_t(over.top + std::max(0, (over.bottom - over.top - height) / 3));
    return Rect{top, left, int16_t(top + height), int16_t(left + width)};
}

void doWindowTransition(WindowRef window, WindowRef other, int16_t action) {
    // The platform shows and hides at once (myTransitionWindow): the zoom out of the other window's
    // centre is not drawn, the placement over it (the alert position: centred across, a third of the
    // free height down) is kept.
    if (action == kTransitionShow && IsValidWindowRef(other)) {
        const Rect place = alertplace(WindowBounds(window), WindowBounds(other));
        SetWindowBounds(window, &place);
    }
    myTransitionWindow(window, action == kTransitionShow);
}

void xorgraypen() {
    Pattern gray;
    GetQDGlobalsGray(&gray);
    PenNormal();
    PenPat(&gray);
    PenMode(patXor);
}

Handle settingstext(const TextAttributeState& settings) {
    uint8_t packed[16];
    emptypackedtext(packed);
    const size_t trailer = sizeof packed - sizeof(TextTrailer);
    poke16(packed, trailer + offsetof(TextTrailer, just), settings.align);
    poke16(packed, trailer + offsetof(TextTrailer, font), settings.font);
    poke16(packed, trailer + offsetof(TextTrailer, size), settings.size);
    poke16(packed, trailer + offsetof(TextTrailer, face), settings.style);
    Handle text = NewHandle(sizeof packed);
    if (!HandleIsLive(text)) return nilhandle;
    std::memcpy(HandlePtr(text), packed, sizeof packed);
    return text;
}

}  // namespace pellamy::pedit
