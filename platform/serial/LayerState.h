// The serial layer's state: one record, `platserial`, valid when default-constructed.
#pragma once
#include <termios.h>

#include <string>

struct PlatSerialState {
    struct termios original {};     // the open port's settings before BSDOpenSerialPort changed them
    bool saved = false;             // `original` holds them
    std::string ttyclass, devices;  // SerialSetDeviceRoots's roots, empty for the system's
};
extern constinit PlatSerialState platserial;
