// The serial layer's state: one record, `platserial`, valid when default-constructed.
#pragma once
#include <termios.h>

struct PlatSerialState {
    struct termios original {};  // the open port's settings before BSDOpenSerialPort changed them
    bool saved = false;          // `original` holds them
    char ttyclass[256] = {}, devices[256] = {};  // SerialSetDeviceRoots's roots, empty for the system's
};
extern constinit PlatSerialState platserial;
