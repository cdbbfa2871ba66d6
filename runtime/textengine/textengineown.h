// The text engine's own state between calls: what only this library's code reads and writes (the
// styled-text engine's measuring cache, its drawing's selection region, its count of live instances
// ...), reached through textengineown() (the global record keeps the record,
// runtime/core/librarystate.h).
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "runtime/core/mainglobals.h"

#include <cstdint>
#include <string>
#include <vector>

struct TextEngineOwn {
    // The styled-text engine's measuring cache: a handle of font strikes (the widths and metrics of a
    // font, size and face, weRT_measure.cpp), made on first use, and the strike measured last.
    Handle strikes{};
    int32_t laststrike = -1;
    // The running width of the widest-line measure over the current paragraph (weRT_layout.cpp).
    int32_t runningwidth = 0;
    // The selection region of the instance being drawn and its port's hilite colour, rebuilt by each
    // drawing of lines (weRT_draw.cpp); one instance is drawn at a time.
    RgnHandle hiliteRgn{};
    RGBColor hiliteColor{};
    // The styled-text engine's live instances (made by WENew, not yet disposed): what leak tests count.
    int32_t instances = 0;
    // The scratch handle the clipboard copy builds each flavour in (weRT_stream.cpp), made by the first
    // copy and kept.
    Handle copyscratch{};
    // Whether the four input-method handlers are installed (weRT_inline.cpp).
    int16_t tsmhandlers = 0;
    // The languages runs name, each once: a run's language reference is its position here plus 1
    // (weRT_attributes.cpp).
    std::vector<std::string> locales;
};

// The record, made on first use.
inline TextEngineOwn& textengineown() {
    return mainglobals.own.textengine.made();
}
