// Secured scripts: classifying a script by its header and restoring a secured copy's plain text.
#include "runtime/interpreter/secureRT.h"

#include "runtime/valuecore/utilRT_memory.h"

#include <cstring>

namespace {

uint32_t peek32be(const uint8_t* p) {
    // Each byte is widened before its shift, so a top byte of 0x80 or more never reaches a signed
    // int's sign bit.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

uint8_t rotr3(uint8_t b) {
    return uint8_t((b >> 3) | (b << 5));
}

}  // namespace

int16_t securescript(Handle script) {
    if (!validhandle(script) || GetHandleSize(script) < secureheadersize) return kScriptPlain;
    const uint8_t* p = HandlePtr(script);
    if (peek32be(p) != securemarker) return kScriptPlain;
    uint32_t variant = peek32be(p + 4);
    if (variant == 0) return kScriptSecured;
    if (variant == 0xFFFFFFFFu) return kScriptChained;
    return kScriptUnknown;
}

void restorebody(uint8_t* body, int32_t count, int16_t variant) {
    if (!body || count <= 0) return;
    if (variant == kCodePlain) {
        // The mask comes off before the rotation: stored 0xAF gives 0x08, then 0x01.
        for (int32_t i = 0; i < count; i++) body[i] = rotr3(uint8_t(body[i] ^ secureplainmask));
    } else if (variant == kCodeChained) {
        uint8_t state = securechainseed;
        for (int32_t i = 0; i < count; i++) {
            // The state advances on the stored byte, which the next line overwrites. A first byte
            // 0x6D restores to 0 and makes the state 0x8F.
            uint8_t stored = body[i];
            body[i] = uint8_t(stored ^ state);
            state = uint8_t(state * 5 + stored + 1);
        }
    }
}

// The header is neither checked nor changed, so a second call would transform the body again.
void codescript(Handle script, int16_t variant) {
    if (variant != kCodePlain && variant != kCodeChained) return;
    if (!validhandle(script)) return;
    Size size = GetHandleSize(script);
    // A 40-byte handle has bytes 8 to 15 restored.
    if (size <= secureheadersize + securetrailersize) return;
    restorebody(HandlePtr(script) + secureheadersize, int32_t(size - secureheadersize - securetrailersize),
                variant);
}
