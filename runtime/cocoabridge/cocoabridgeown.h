// The bridge's own state between calls: its tables of bundle functions, the folder it loads the bundles
// from, the decimal values it builds once and the locale string it keeps, reached through
// cocoabridgeown() (the global record keeps the record, runtime/core/librarystate.h). The rest of the
// runtime reaches the tables through nsd() and the binders (bridgetables.h).
#pragma once
#include "platform/foundation/CFCore.h"
#include "platform/foundation/NSDecimal.h"
#include "platform/memory/Memory.h"
#include "runtime/core/mainglobals.h"
#include "runtime/cocoabridge/nsdprocs.h"

#include <cstdint>
#include <string>

struct CocoaBridgeOwn {
    // The four tables of bundle functions (bridgetables.h), zero-filled until bound, and the pointers
    // through which the runtime reaches them: null until their binder ran.
    NSDProcs nsdblock{};
    CocoaProcs cocoablock{};
    void* calblock[kCalSlotCount] = {};
    void* panelsblock[kPanelsSlotCount] = {};
    NSDProcs* nsd = nullptr;
    CocoaProcs* cocoaprocs = nullptr;
    void** cal = nullptr;
    void** panels = nullptr;
    // The private Frameworks folder; empty: the executable's, found on first use. Start-up's reset of the
    // record keeps it.
    std::string folder;
    std::string failure;  // the name the last binding missed
    // The decimal layer's values built once through the `nsd` table: the angle factors (pi / 180 and
    // 180 / pi), the range limit of every result and its negative.
    NSDecimal anglefactor[2] = {};
    uint8_t anglefactorbuilt[2] = {};
    NSDecimal maxval{};
    NSDecimal minval{};
    uint8_t rangebuilt = 0;
    // The locale string of the last formatted number and the short string it was made from.
    Str255 localekey = {};
    CFStringRef localestring = nullptr;
};

// The record, made on first use.
inline CocoaBridgeOwn& cocoabridgeown() {
    return mainglobals.own.cocoabridge.made();
}
