// The drawing-pass state and the window tests on it.
#include "runtime/rendering/drawpassRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/types/layouts.h"

#include <bit>
#include <cstring>

namespace {

Handle windowalt(const WindRecord* w) {
    if (!w || !HandleValid(w->windata) || GetHandleSize(w->windata) < Size(sizeof(WindObject)))
        return nilhandle;
    return peekhandle(HandlePtr(w->windata), offsetof(WindObject, altdata));
}

// The conditions the Quartz and the shadow tests share: a window, a deep offscreen buffer, no picture
// being recorded (the ports record none), no capture and no clipboard image, and the antialias flag.
bool quartzconditions(const WindRecord* w) {
    if (!w) return false;
    if (!mainglobals.rendering.offscreen.gOffWorld || mainglobals.appshell.bufferMode < 32) return false;
    const DrawPass& p = drawpass();
    if (p.capturing || p.clipboardimage) return false;
    return ((w ? windowflags(*w) : 0) & windantialiased) != 0;
}

// A big-endian 32-bit float of an alternate-data block.
float befloat(const uint8_t* p) {
    uint32_t u;
    std::memcpy(&u, p, 4);
    if constexpr (std::endian::native == std::endian::little) u = __builtin_bswap32(u);
    return std::bit_cast<float>(u);
}

// The window's alternate-data block of the kind when it is exactly `size` bytes; nil otherwise.
Handle altblock(const WindRecord* w, int32_t kind, Size size) {
    Handle list = windowalt(w);
    if (!HandleValid(list)) return nilhandle;
    Handle block = getaltdata(list, kind);
    return HandleValid(block) && GetHandleSize(block) == size ? block : nilhandle;
}

}  // namespace

DrawPass& drawpass() {
    return mainglobals.rendering.pass;
}

RgnHandle drawpassregion() {
    DrawPass& p = drawpass();
    if (!p.passregion) p.passregion = NewRgn();
    return p.passregion;
}

RgnHandle drawscratchregion() {
    DrawPass& p = drawpass();
    if (!p.scratch) p.scratch = NewRgn();
    return p.scratch;
}

void setdrawpassquartz(const WindRecord* w) {
    cleardrawpassquartz();
    if (!windowUsesQuartz(w)) return;
    DrawPass& p = drawpass();
    p.gWindowUsesQuartz = 1;
    p.gWindowHasShadows = windowHasShadows(w);
    if (p.gWindowHasShadows) {
        p.gWindowBlur = windowShadowBlur(w);
        windowShadowOffset(w, &p.gWindowShadowOffset[0], &p.gWindowShadowOffset[1]);
    }
}

void cleardrawpassquartz() {
    DrawPass& p = drawpass();
    p.gWindowUsesQuartz = 0;
    p.gWindowHasShadows = 0;
    p.gWindowBlur = 0;
    p.gWindowShadowOffset[0] = p.gWindowShadowOffset[1] = 0;
}

void setspotbeingdrawn(Handle list, int16_t index) {
    drawpass().drawlist = list;
    drawpass().drawindex = index;
}

void clearspotbeingdrawn() {
    setspotbeingdrawn(nilhandle, -1);
}

int16_t windowUsesQuartz(const WindRecord* w) {
    return quartzconditions(w) ? 1 : 0;
}

int16_t windowHasShadows(const WindRecord* w) {
    return quartzconditions(w) && ((w ? windowflags(*w) : 0) & windshadows) ? 1 : 0;
}

float windowShadowBlur(const WindRecord* w) {
    if (!windowHasShadows(w)) return 0;
    Handle block = altblock(w, altshadowblur, 4);
    return block ? befloat(HandlePtr(block)) : 0;
}

void windowShadowOffset(const WindRecord* w, float* width, float* height) {
    *width = *height = 0;
    if (!windowHasShadows(w)) return;
    Handle block = altblock(w, altshadowoffset, 8);
    if (!block) return;
    *width = befloat(HandlePtr(block));
    *height = -befloat(HandlePtr(block) + 4);
}

bool PdrawRTmatchproc(const RGBColor* rgb, int32_t* position) {
    *position = rgb->red == 0xFFFF && rgb->green == 0xFFFF && rgb->blue == 0xFFFF ? 0 : 1;
    return true;
}
