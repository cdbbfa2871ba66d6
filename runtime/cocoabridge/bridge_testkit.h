// For tests of code that computes with decimals: binds the bridge from the bundle this build made, once,
// and again after a test reset the global record (which holds the tables).
#pragma once
#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/core/mainglobals.h"

#ifdef TV_TEST_FRAMEWORKS_DIR
// 0 when the bridge is bound, else InitCocoaBundles' answer.
inline int16_t bindbridgefortests() {
    if (mainglobals.cocoabridge.bridgebundles[0] && nsd()) return 0;
    setprivateframeworksfolder(TV_TEST_FRAMEWORKS_DIR);
    return InitCocoaBundles();
}
#endif
