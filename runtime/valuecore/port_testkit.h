// Test support: a QuickDraw port of the test's own, made current while the test runs, and its text
// style as one short text.
#pragma once
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"

#include <cstdint>
#include <string>

// A new port made current; the port that was current before is current again when it goes.
struct PortOfItsOwn {
    GrafPtr saved = 0;
    CGrafPtr port = CreateNewPort();
    PortOfItsOwn() {
        GetPort(&saved);
        SetPort(port);
    }
    ~PortOfItsOwn() {
        SetPort(saved);
        DisposePort(port);
    }
    PortOfItsOwn(const PortOfItsOwn&) = delete;
    PortOfItsOwn& operator=(const PortOfItsOwn&) = delete;
    // "font size face" of the port.
    std::string style() const {
        int16_t font = 0, size = 0;
        uint8_t face = 0;
        GetPortTextStyle(port, &font, &size, &face);
        return std::to_string(font) + " " + std::to_string(size) + " " + std::to_string(face);
    }
};
