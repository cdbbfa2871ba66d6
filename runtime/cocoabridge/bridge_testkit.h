// For tests of code that computes with decimals: binds the bridge once, from the bundle this build made.
#pragma once
#include "runtime/cocoabridge/bridgetables.h"
#include "runtime/core/mainglobals.h"

#ifdef TV_TEST_FRAMEWORKS_DIR
// Answers InitCocoaBundles' result of the first call (0 when the bridge is bound). The binding lasts
// for the process but the global record that holds its bundles does not (start-up, tvshutdown and
// tests reset it): the kit keeps a reference of its own and gives a reset record the bundles again.
inline int16_t bindbridgefortests() {
    static CFTypeRef bound[3] = {};
    static const int16_t err = [] {
        setprivateframeworksfolder(TV_TEST_FRAMEWORKS_DIR);
        const int16_t answer = InitCocoaBundles();
        for (int i = 0; i < 3; i++) bound[i] = CFRetain(mainglobals.bridgebundles[i]);
        return answer;
    }();
    for (int i = 0; i < 3; i++)
        if (!mainglobals.bridgebundles[i] && bound[i]) mainglobals.bridgebundles[i] = CFRetain(bound[i]);
    return err;
}
#endif
