// The state of the bundle 10.6 (Frameworks/10.6.bundle): one record, `loomwork106`, valid when
// default-constructed.
#pragma once
#include "platform/foundation/CFCore.h"
#include "platform/foundation/LoomworkTypes.h"

struct Loomwork106State {
    // The find pasteboard: this system has no find text shared between programs, so the bundle keeps
    // one of its own for the host (a string it holds one reference to, or none).
    CFStringRef findstring = nullptr;
    // The host's choosers that the open and save panels show (openPanels.cpp), copied in by
    // InitPanelCallbacks; until then every panel answers as cancelled.
    PanelCallbacks panels{};
    // Test switch: the folder the volume panel finds the mounted volumes in, in place of the system's
    // (empty: the system's).
    char volumesfolder[256] = {};
};
extern constinit Loomwork106State loomwork106;
