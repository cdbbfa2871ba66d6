// For tests of code that computes with decimals: binds the bridge once, from the bundle this build made.
#pragma once
#include "runtime/cocoabridge/bridgetables.h"

#ifdef TV_TEST_FRAMEWORKS_DIR
// Answers InitCocoaBundles' result of the first call (0 when the bridge is bound).
inline int16_t bindbridgefortests() {
    static const int16_t err = [] {
        setprivateframeworksfolder(TV_TEST_FRAMEWORKS_DIR);
        return InitCocoaBundles();
    }();
    return err;
}
#endif
