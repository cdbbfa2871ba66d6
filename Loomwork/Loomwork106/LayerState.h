// The state of the bundle 10.6 (Frameworks/10.6.bundle): one record, `loomwork106`, valid when
// default-constructed.
#pragma once
#include "platform/foundation/CFCore.h"

struct Loomwork106State {
    // The find pasteboard: this system has no find text shared between programs, so the bundle keeps
    // one of its own for the host (a string it holds one reference to, or none).
    CFStringRef findstring = nullptr;
};
extern constinit Loomwork106State loomwork106;
