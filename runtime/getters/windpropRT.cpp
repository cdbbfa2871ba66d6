// The window property getters (see windpropRT.h).
#include "runtime/getters/windpropRT.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/commands/pendingRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/getters/objpropRT.h"
#include "runtime/getters/propnamesRT.h"
#include "runtime/getters/spotreadRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_words.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace {

// A spot's opacity as the pictures subsystem reads it (its picture record's, or its opacity block's).
int16_t spotopacity(const ObjectDescriptor& desc, fred* value) {
    // The picture hook writes its answer as text into a temporary handle, which is turned into the
    // value. The conversion's error is held until the handle is disposed, so that failure does not
    // leak it.
    SpotBytes s;
    if (!readspot(&desc, &s)) return kErrNotASpot;
    Handle text = DebugNewHandle(0);
    if (!text) return kErrNoMemory;
    mainglobals.hooks.getter.pictureinfo(s.b, text, atom_opacity);
    const int16_t err = handtonewfred(text, value);
    DebugDisposeHandle(text);
    return err;
}

// Windows and the backdrop store transparency, the complement of opacity: a stored 30 reads as an
// opacity of 70.
constexpr int32_t kFullOpacity = 100;

float bigfloat(const uint8_t* p) {
    uint32_t bits;
    // Copying the bytes avoids an unaligned read. The stored order is big-endian, so a
    // little-endian host swaps them: 3F 80 00 00 becomes 1.0.
    std::memcpy(&bits, p, sizeof bits);
    if constexpr (std::endian::native == std::endian::little) bits = __builtin_bswap32(bits);
    return std::bit_cast<float>(bits);
}

// This and the next two readers require a whole WindObject before reading at an offset. A missing
// or short record gives nil or 0, which the getters turn into defaults such as opacity 100 or
// title bar "top".
Handle windowalt(Handle windata) {
    if (!validhandle(windata) || size_t(GetHandleSize(windata)) < sizeof(WindObject)) return nilhandle;
    return peekhandle(HandlePtr(windata), offsetof(WindObject, altdata));
}

int32_t windflags(Handle windata) {
    if (!validhandle(windata) || size_t(GetHandleSize(windata)) < sizeof(WindObject)) return 0;
    return peek32(HandlePtr(windata), offsetof(WindObject, flags));
}

// The offset must lie within WindObject with two bytes to spare, as the check covers the record's
// size and not the offset.
int16_t windword(Handle windata, size_t off) {
    if (!validhandle(windata) || size_t(GetHandleSize(windata)) < sizeof(WindObject)) return 0;
    return peek16(HandlePtr(windata), off);
}

// The largest rectangle the window may take: the bounds of the display that holds most of it.
Rect maxrect(WindowRef window) {
    WindowSeam& w = windowseam();
    int16_t device = w.greatestareadevice(window);
    // Displays are numbered from 1, so a window that lies on none is measured against the first.
    if (device <= 0) device = 1;
    Rect r{};
    w.devicebounds(device, &r);
    return r;
}

// The first switch reads properties from the window's data and works for a closed window too; the
// second needs an open one. The last default answers with the tool name for any id not handled
// above, so a newly routed property needs its own case.
int16_t windowvalue(int32_t id, const WindRecord& r, fred* value) {
    const bool open = r.window != 0;
    switch (id) {
    case atom_themebackground: {
        Str255 text{};
        themebackgroundtext(uint16_t(windword(r.windata, offsetof(WindObject, themebackground))), text);
        return stringtonewfred(text, value);
    }
    case atom_opacity:
        return longtonewfred(kFullOpacity - windword(r.windata, offsetof(WindObject, transparency)), value);
    case atom_shadowblur: {
        char text[32];
        // The %g format drops trailing zeros and keeps six significant digits: 3.0 reads as "3"
        // and 2.5 as "2.5".
        std::snprintf(text, sizeof text, "%g", double(windowblur(r.windata)));
        return textonewfred(text, value);
    }
    case atom_shadowoffset: {
        float h = 0, v = 0;
        windowoffset(r.windata, &h, &v);
        char text[64];
        std::snprintf(text, sizeof text, "%g,%g", double(h), double(v));
        return textonewfred(text, value);
    }
    case atom_lockrecent:
        return booltonewfred((windflags(r.windata) & windlockrecent) != 0, value);
    default:
        break;
    }
    // The rest belong to an open window (the current one when none is named).
    if (!open) return kErrNoSuchWindow;
    switch (id) {
    case atom_lockscreen:
        // QuickDraw draws while the pen's visibility level is 0, so any other level reads as a
        // locked screen.
        return booltonewfred(GetPortPenVisibility(GetWindowPort(r.window)) != 0, value);
    case atom_editbackground:
        return booltonewfred(r.theback != 0, value);
    case atom_hilitecolor:
        return longtonewfred(r.hilitecolor, value);
    case atom_maximumrect: {
        const Rect m = maxrect(r.window);
        return rectonewfred(&m, value);
    }
    default: {  // tool
        Str255 name{};
        lowtooltotext(r.thetool, name);
        return stringtonewfred(name, value);
    }
    }
}

}  // namespace

bool livewindrecord(WindowRef window, WindRecord* out) {
    if (!window) return false;
    WindowSeam& w = windowseam();
    // The seam ends the table with a null record, which stops the loop. The record is copied out,
    // so the caller holds no pointer into the table.
    for (int16_t i = 0; const WindRecord* r = w.windowrecord(i); i++)
        if (r->window == window) {
            *out = *r;
            return true;
        }
    return false;
}

float windowblur(Handle windata) {
    const Handle block = getaltdata(windowalt(windata), altshadowblur);
    // The block must be exactly one float long; any other size counts as no blur.
    if (!validhandle(block) || GetHandleSize(block) != 4) return 0;
    return bigfloat(HandlePtr(block));
}

// Both results are zeroed first, so a caller gets a defined offset even when the block is missing
// or has the wrong size.
void windowoffset(Handle windata, float* h, float* v) {
    *h = *v = 0;
    const Handle block = getaltdata(windowalt(windata), altshadowoffset);
    if (!validhandle(block) || GetHandleSize(block) != 8) return;
    *h = bigfloat(HandlePtr(block));
    *v = bigfloat(HandlePtr(block) + 4);
}

const char* titlebarname(int32_t flags) {
    const bool left = flags & windtitleleft, none = flags & windtitlenone;
    // The two flags together mean a fourth state, so the pair is tested before either flag alone.
    // With neither set the bar is "top".
    return left && none ? "invisible" : none ? "none" : left ? "left" : "top";
}

void themebackgroundtext(uint16_t word, StringPtr out) {
    char text[32];
    // The high byte is read as signed and wins over the low one: 0xFF00 gives "-1", 0x0203 gives
    // "2", and 0x0003 gives the name listed for code 3.
    if (word >> 8)
        std::snprintf(text, sizeof text, "%d", int(int8_t(word >> 8)));
    else
        std::snprintf(text, sizeof text, "%s", codename(themebackgroundnames(), word & 0xFF));
    cstrtopstr(text, out);
}

// A resolved object is answered first. Any failure to resolve one falls through to the forms
// without an object, so the resolver's own error is not reported from here.
int16_t propwind(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                 fred* value) {
    const int32_t id = handlerword(atom)->id;
    ObjectDescriptor desc{};
    if (getprologue(context, atom, script, vartable, count, &desc) == 0) {
        const uint16_t kind = desc.kind;
        WindRecord r = desc.wind;
        int16_t answer = kErrBadParameter;
        if (kind == kObjectWindow) {
            // The window table's record replaces the descriptor's copy when the window is listed.
            // Otherwise the copy stays as it was, so the result needs no test.
            livewindrecord(r.window, &r);
            answer = windowvalue(id, r, value);
        } else if (kind == kObjectSpot && id == atom_opacity) {
            // A spot's opacity is its picture information's, which the pictures keep.
            answer = spotopacity(desc, value);
        }
        // The answer is complete before the descriptor is written back, since the reads above work
        // from it.
        writeobj(&desc);
        return answer;
    }
    if (atom->id != atom_the) return kErrGlobalWithoutThe;
    *count = 2;
    if (id == atom_opacity) {
        // Only *the opacity of the backDrop*.
        if (atom[2].id != atom_of || atom[3].id != atom_the || atom[4].id != atom_backdrop)
            return kErrBadParameter;
        *count = 5;
        return longtonewfred(kFullOpacity - mainglobals.appshell.backdroptransparency, value);
    }
    // With no object named, lockRecent is the application's setting, so it must be taken before
    // the current window is asked for its own flag.
    if (id == atom_lockrecent) return booltonewfred(mainglobals.appshell.lockRecent != 0, value);
    const WindRecord* current = windowseam().currentwindowrecord();
    if (!current) return kErrNoSuchWindow;
    return windowvalue(id, *current, value);
}

// Unlike the getter above, this has no form without an object: a failed resolve is returned as it
// is, and an object other than a window is a bad parameter.
int16_t proptitle(HierSlot* context, Atom* atom, const uint8_t* script, Handle vartable, int32_t* count,
                  fred* value) {
    ObjectDescriptor desc{};
    if (int16_t err = getprologue(context, atom, script, vartable, count, &desc)) return err;
    int16_t answer = kErrBadParameter;
    if (desc.kind == kObjectWindow) answer = textonewfred(titlebarname(windflags(desc.wind.windata)), value);
    writeobj(&desc);
    return answer;
}
