// Serial devices: finding one among the tty devices the kernel lists, and opening, writing and closing
// it with termios at the settings of the serial control word.
//
// A device is an entry of /sys/class/tty with a device behind it; a legacy UART port the kernel lists
// without hardware (its "type" 0) is none. USB modems (ttyACM, the communications class) are modems;
// the others (ttyS, ttyUSB, ttyAMA …) plain RS-232 lines. Entries are taken in the order of their names.
//
// Each step of the open, the write and the close says what it does in the system log while `log` is
// true (SystemLog.h), in the texts the runtime has always logged. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The kinds of device a search asks for.
enum SerialKind : int16_t { kSerialRS232, kSerialModem, kSerialAny };

// The groups of the serial control word: speed (bits 0-9), data bits (10-11), parity (12-13), stop
// bits (14-15), a return after the number (16), the port (17: 1 a plain RS-232 device, 0 a modem).
inline constexpr uint32_t kSerialSpeedMask = 0x3FF, kSerialReturnBit = 1u << 16,
                          kSerialPrinterPort = 1u << 17;
inline constexpr int32_t kSerialDataShift = 10, kSerialParityShift = 12, kSerialStopShift = 14;
// The word at start-up: 38400 baud, 8 data bits, no parity, one stop bit, a return, the modem port.
inline constexpr uint32_t kSerialDefaultControl = 0x14C01;
// The longest a write or the drain before a close waits for the line (flow control may hold it).
inline constexpr int32_t kSerialWriteTicks = 120;

// The /dev path of the first device of the kind (up to 255 bytes), or empty when there is none.
std::string SerialFindDevice(SerialKind kind, bool log);

// Opens the device for reading and writing, takes it for this program alone and sets it up from the
// control word: raw, a read waiting for one byte or one second, the speed, RTS/CTS flow control, the
// data bits, one stop bit, the parity, then DTR and the handshake lines. The descriptor, or -1 (the
// device closed again) when a step fails or the word holds a speed or stop-bit setting the port
// refuses. The settings the device had are kept for SerialClosePort.
int32_t BSDOpenSerialPort(const char* path, uint32_t control, bool log);

// Writes the bytes whole, waiting at most kSerialWriteTicks for the line to take them: the count
// written, or -1 with errno (ETIMEDOUT when the line never took them).
int64_t SerialWrite(int32_t fd, const uint8_t* bytes, size_t count);

// Waits (up to kSerialWriteTicks) for what was written to go, puts back the settings the device had
// and closes it.
void SerialClosePort(int32_t fd, bool log);

// Where the devices are looked for: the kernel's tty class and the device folder (for tests; empty
// texts give /sys/class/tty and /dev again; a root is cut to 255 bytes).
void SerialSetDeviceRoots(const std::string& ttyclass, const std::string& devices);
