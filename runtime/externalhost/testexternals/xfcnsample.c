/* A sample external function for the host's tests and the benchmark: double(n) answers twice n;
   seven() answers a 7 followed by a NUL and more bytes; nothing() leaves no value. */
#include "runtime/externalhost/TolvaneExternal.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

TV_EXTERNAL_ENTRY void main(XCmdBlockPtr b) {
    char out[32];
    if (b->paramCount == 0) return;
    const char* arg = (const char*)TVHandlePtr(b->params[0]);
    if (!strcmp(arg, "seven")) {
        TVHandle h = TVNewHandle(6);
        memcpy(TVHandlePtr(h), "7\0more", 6);
        b->returnValue = h;
        return;
    }
    int n = snprintf(out, sizeof out, "%ld", 2 * atol(arg));
    TVHandle h = TVNewHandle(n + 1);
    memcpy(TVHandlePtr(h), out, (size_t)n + 1);
    b->returnValue = h;
}
