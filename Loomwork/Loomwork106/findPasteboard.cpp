// The find pasteboard and the font-smoothing setters of the third bundle. The find text is the
// bundle's own (this system has no pasteboard of find text shared between programs): what the host
// writes it reads back, for as long as the process runs.
#include "Loomwork/Loomwork106/Exports106.h"
#include "Loomwork/Loomwork106/LayerState.h"

constinit Loomwork106State loomwork106;

namespace {
// A new string of the text's characters (never the same object).
CFStringRef newcopy(CFStringRef text) {
    return CFStringCreateWithCharacters(nullptr, CFStringGetCharactersPtr(text), CFStringGetLength(text));
}
}  // namespace

uint8_t setGlobalFindString(CFStringRef text) {
    return LW_LATER_GUARDED(uint8_t(0), if (!text) return uint8_t(0); CFStringRef copy = newcopy(text);
                            if (!copy) return uint8_t(0);
                            if (loomwork106.findstring) CFRelease(loomwork106.findstring);
                            loomwork106.findstring = copy; return uint8_t(1););
}

uint8_t getGlobalFindString(CFStringRef* out) {
    return LW_LATER_GUARDED(uint8_t(0), if (!out || !loomwork106.findstring ||
                                            CFStringGetLength(loomwork106.findstring) == 0) return uint8_t(0);
                            CFStringRef copy = newcopy(loomwork106.findstring); if (!copy) return uint8_t(0);
                            *out = copy; return uint8_t(1););
}

void cgContextSetAllowsFontSmoothing(CGContextRef context, uint8_t allows) {
    CGContextSetAllowsFontSmoothing(context, allows != 0);
}

void cgContextSetAllowsFontSubpixelQuantization(CGContextRef context, uint8_t allows) {
    CGContextSetAllowsFontSubpixelQuantization(context, allows != 0);
}

void cgContextSetAllowsFontSubpixelPositioning(CGContextRef context, uint8_t allows) {
    CGContextSetAllowsFontSubpixelPositioning(context, allows != 0);
}
