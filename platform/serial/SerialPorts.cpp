// Serial devices (see SerialPorts.h).
#include "platform/serial/SerialPorts.h"

#include "platform/process/SystemLog.h"
#include "platform/serial/LayerState.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <vector>

// One record serves the whole layer, so it keeps the original settings of one port at a time: a
// second open replaces what the first one saved.
constinit PlatSerialState platserial;

// SerialRate.cpp.
bool SerialSetOtherRate(int fd, long rate);

namespace {

void say(bool log, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A message is cut to 511 characters. The arguments are evaluated before the call, so an errno
// passed in is the one the failed step left.
void say(bool log, const char* format, ...) {
    if (!log) return;
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    WriteSystemLog(kSystemLogNotice, line);
}

std::string ttyclass() {
    return platserial.ttyclass[0] ? platserial.ttyclass : "/sys/class/tty";
}

std::string devices() {
    return platserial.devices[0] ? platserial.devices : "/dev";
}

// Whether the class entry has hardware behind it: a device link, and for a UART port a known type.
bool hasdevice(const std::string& entry) {
    struct stat st {};
    // stat follows links, so a link whose target is gone counts as no device.
    if (stat((entry + "/device").c_str(), &st) != 0) return false;
    std::ifstream type(entry + "/type");
    int value = -1;
    // A type of 0 means no hardware and 4, for example, a real UART. An entry whose type file is
    // absent or holds no number is accepted on its device link alone.
    if (type >> value) return value != 0;
    return true;
}

bool ismodem(const std::string& name) {
    return name.rfind("ttyACM", 0) == 0;
}

std::vector<std::string> listed(SerialKind kind) {
    std::vector<std::string> names;
    const std::string root = ttyclass();
    DIR* dir = opendir(root.c_str());
    // A class folder that can't be opened gives an empty list, which callers treat as no devices.
    if (!dir) return names;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name.empty() || name[0] == '.' || !hasdevice(root + "/" + name)) continue;
        // kSerialAny passes both tests, so it takes modems and plain lines alike.
        if ((kind == kSerialModem && !ismodem(name)) || (kind == kSerialRS232 && ismodem(name))) continue;
        names.push_back(name);
    }
    closedir(dir);
    // readdir returns entries in no set order; sorting makes the choice repeatable. The order is
    // by character, so ttyACM1 comes before ttyS1, and ttyS10 before ttyS2.
    std::sort(names.begin(), names.end());
    return names;
}

// Reads errno as it stands, so it has to be called before anything else can change it.
const char* why() {
    return std::strerror(errno);
}

// The baud rate of the speed group's value; 0 for a value the port refuses (1800 and 3600 among them).
// The rates termios has no constant for are set with the next one up first, then exactly at the end.
speed_t baud(uint32_t value, long* rate) {
    // A row pairs the control word's value with the true rate and the termios constant set first:
    // 14 gives a rate of 7200 with B9600, while 1 gives 38400 with B38400.
    static constexpr struct {
        uint32_t value;
        long rate;
        speed_t speed;
    } kSpeeds[] = {{380, 300, B300},   {189, 600, B600},   {94, 1200, B1200},  {46, 2400, B2400},
                   {22, 4800, B4800},  {14, 7200, B9600},  {10, 9600, B9600},  {6, 14400, B19200},
                   {4, 19200, B19200}, {2, 28800, B38400}, {1, 38400, B38400}, {0, 57600, B57600}};
    for (const auto& s : kSpeeds) {
        if (s.value != value) continue;
        *rate = s.rate;
        return s.speed;
    }
    // No row uses B0, so 0 can't be mistaken for a speed. The caller's rate is left untouched.
    return 0;
}

bool apply(int32_t fd, const struct termios& t) {
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

// The format arrives as a variable and has to hold one %d and six %lu, in that order, to match the
// arguments.
void logattrs(bool log, const char* format, int32_t fd, const struct termios& t) {
    say(log, format, fd, (unsigned long)t.c_iflag, (unsigned long)t.c_oflag, (unsigned long)t.c_cflag,
        (unsigned long)t.c_lflag, (unsigned long)cfgetispeed(&t), (unsigned long)cfgetospeed(&t));
}

// Whether a modem-line call failed only because the device has no modem lines (a pseudo-terminal).
bool nolines() {
    // Looks at errno from the call just before it, so nothing may come between the two.
    return errno == ENOTTY || errno == EINVAL;
}

// The shared way out once the descriptor is open: it closes it and gives the -1 the open returns,
// so a step that fails leaks nothing.
int32_t failed(int32_t fd, bool log) {
    say(log, "Closing serial port...");
    close(fd);
    return -1;
}

}  // namespace

void SerialSetDeviceRoots(const std::string& classroot, const std::string& deviceroot) {
    // The roots live in fixed arrays; snprintf cuts a longer text to 255 bytes and still ends it
    // with a zero.
    std::snprintf(platserial.ttyclass, sizeof platserial.ttyclass, "%s", classroot.c_str());
    std::snprintf(platserial.devices, sizeof platserial.devices, "%s", deviceroot.c_str());
}

std::string SerialFindDevice(SerialKind kind, bool log) {
    say(log, "Searching list of serial devices.");
    std::vector<std::string> names = listed(kind);
    // Only the modem search falls back to other devices; a search for a plain line never ends up
    // with a modem.
    if (names.empty() && kind == kSerialModem) {
        say(log, "IOServices doesn't list any modems, looking for any serial device instead...\n");
        names = listed(kSerialAny);
    }
    if (names.empty()) {
        say(log, kind == kSerialRS232 ? "IOServices reports no non-modem serial devices available.\n"
                                      : "IOServiceMatching reports there are no modems ot other serial "
                                        "devices available.\n");
        return std::string();
    }
    say(log, "Obtaining path to first installed device.");
    for (const std::string& name : names) {
        const std::string path = devices() + "/" + name;
        // A path that is too long is passed over for the next name, not cut, since a cut path
        // would name another device.
        if (path.size() > 255) continue;
        say(log, "Target device BSD path: %s\n", path.c_str());
        return path;
    }
    return std::string();
}

int32_t BSDOpenSerialPort(const char* path, uint32_t control, bool log) {
    say(log, "Opening serial port...");
    // O_NONBLOCK keeps the open from waiting for a carrier signal, O_NOCTTY keeps the port from
    // becoming the controlling terminal, and O_CLOEXEC keeps programs started later from
    // inheriting the descriptor.
    const int32_t fd = open(path, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        say(log, "Error opening serial port: %s - %s(%d).\n", path, why(), errno);
        return -1;
    }
    say(log, "Locking serial port.");
    if (ioctl(fd, TIOCEXCL) == -1) {
        say(log, "Error setting TIOCEXCL - %s(%d).\n", why(), errno);
        return failed(fd, log);
    }
    // Back to blocking once the open is through; the VMIN and VTIME settings below govern reads
    // only in this mode. F_SETFL doesn't touch the access mode, so 0 leaves the port readable and
    // writable.
    if (fcntl(fd, F_SETFL, 0) == -1) {
        say(log, "Error clearing O_NONBLOCK - %s(%d).\n", why(), errno);
        return failed(fd, log);
    }
    say(log, "Fetching current port settings.");
    if (tcgetattr(fd, &platserial.original) == -1) {
        say(log, "Error getting tty attributes - %s(%d).\n", why(), errno);
        return failed(fd, log);
    }
    // Set only after the settings were read, so SerialClosePort never writes an empty record to a
    // port.
    platserial.saved = true;
    struct termios t = platserial.original;
    logattrs(log, "Device File Descriptor: %d, Attrs: %lu, %lu, %lu, %lu, %lu, %lu\n", fd, t);
    say(log, "Current input baud rate is %ld, current output baud rate is %ld\n", (long)cfgetispeed(&t),
        (long)cfgetospeed(&t));
    // Raw mode also resets the character size and parity, so it has to come before the data bits
    // and parity are set.
    cfmakeraw(&t);
    t.c_cc[VMIN] = 1;
    // VTIME counts tenths of a second: 10 is one second.
    t.c_cc[VTIME] = 10;

    long rate = 0;
    // The default word 0x14C01 has 1 in its low ten bits, which gives 38400.
    const speed_t speed = baud(control & kSerialSpeedMask, &rate);
    if (!speed) {
        say(log, "Unsupported bitrate set in serialcontrol.");
        return failed(fd, log);
    }
    say(log, "Setting input baud rate to %ld, output baud rate to %ld...\n", rate, rate);
    // From here each setting is applied by its own call, so a failure is logged against the step
    // that caused it. The changes gather in t, and each call sends the earlier ones again.
    if (cfsetspeed(&t, speed) == -1 || !apply(fd, t)) {
        say(log, "Error setting tty baud rate - %s(%d).\n", why(), errno);
        return failed(fd, log);
    }
    say(log, "Setting RTS flow control of input, CTS flow control of output...\n");
    t.c_cflag |= CRTSCTS;
    if (!apply(fd, t)) {
        say(log, "Error setting tty flow control - %s(%d).\n", why(), errno);
        return failed(fd, log);
    }
    // The two-bit value isn't in order of size: 0 is 5 bits, 1 is 7, 2 is 6 and 3 is 8. The
    // default word 0x14C01 gives 3, so 8 bits. Both tables must keep the same order.
    static constexpr tcflag_t kSizes[] = {CS5, CS7, CS6, CS8};
    static constexpr int kBits[] = {5, 7, 6, 8};
    const uint32_t data = (control >> kSerialDataShift) & 3;
    say(log, "Setting data bits to %d...\n", kBits[data]);
    // The size is a field of several bits, so the old one is cleared before the new one goes in.
    t.c_cflag = (t.c_cflag & ~tcflag_t(CSIZE)) | kSizes[data];
    if (!apply(fd, t)) {
        say(log, "Error setting data bits - %s(%d).\n", why(), errno);
        return failed(fd, log);
    }
    // Only the value 1, one stop bit, is taken; 0, 2 and 3 fail the open.
    if (((control >> kSerialStopShift) & 3) != 1) {
        say(log, "Unsupported stop bits option set in serialcontrol.");
        return failed(fd, log);
    }
    say(log, "Setting stop bits to %d...\n", 1);
    t.c_cflag &= ~tcflag_t(CSTOPB);
    if (!apply(fd, t)) {
        say(log, "Error setting stop bits - %s(%d).\n", why(), errno);
        return failed(fd, log);
    }
    // 0 is no parity, 1 odd and 3 even; 2 is refused.
    const uint32_t parity = (control >> kSerialParityShift) & 3;
    if (parity == 2) {
        say(log, "Unsupported parity option set in serialcontrol.");
        return failed(fd, log);
    }
    say(log, "Setting parity to %s...\n", parity == 1 ? "odd" : parity == 3 ? "even" : "none");
    if (parity == 1)
        t.c_cflag |= PARENB | PARODD;
    else if (parity == 3)
        t.c_cflag = (t.c_cflag | PARENB) & ~tcflag_t(PARODD);
    else
        t.c_cflag &= ~tcflag_t(PARENB | PARODD);
    if (!apply(fd, t)) {
        say(log, "Error setting parity to - %s(%d).\n", why(), errno);
        return failed(fd, log);
    }
    static constexpr long kOtherRates[] = {7200, 14400, 28800};
    // This has to follow the last apply: t still names the neighbouring constant rate, so applying
    // it again would undo the exact one. For 7200 that would put back 9600.
    if (std::find(std::begin(kOtherRates), std::end(kOtherRates), rate) != std::end(kOtherRates) &&
        !SerialSetOtherRate(fd, rate)) {
        say(log, "Error setting tty baud rate - %s(%d).\n", why(), errno);
        return failed(fd, log);
    }
    logattrs(log, "New port settings: %d, Attrs: %lu, %lu, %lu, %lu, %lu, %lu\n", fd, t);

    // The modem lines. A device without them (a pseudo-terminal) goes on without.
    int dtr = TIOCM_DTR;
    if (ioctl(fd, TIOCMBIS, &dtr) == -1 && !nolines()) {
        say(log, "Error asserting DTR - %s(%d).\n", why(), errno);
        return failed(fd, log);
    }
    // DTR was raised just above and is dropped here, then raised again with the other lines, so
    // the device sees it change.
    if (ioctl(fd, TIOCMBIC, &dtr) == -1 && !nolines()) {
        say(log, "Error clearing DTR - %s(%d).\n", why(), errno);
        return failed(fd, log);
    }
    int lines = TIOCM_DTR | TIOCM_RTS | TIOCM_CTS | TIOCM_DSR;
    // TIOCMSET replaces the whole set of lines, where the two calls above touched DTR alone.
    if (ioctl(fd, TIOCMSET, &lines) == -1 && !nolines()) {
        say(log, "Error setting handshake lines - %s(%d).\n", why(), errno);
        return failed(fd, log);
    }
    // Cleared so that a device without modem lines logs 0 and not the set asked for above.
    lines = 0;
    if (ioctl(fd, TIOCMGET, &lines) == -1 && !nolines()) {
        say(log, "Error getting handshake lines - %s(%d).\n", why(), errno);
        return failed(fd, log);
    }
    say(log, "Handshake lines set to %d\n", lines);
    return fd;
}

int64_t SerialWrite(int32_t fd, const uint8_t* bytes, size_t count) {
    // One deadline covers the whole write, not each piece: 120 ticks at 60 a second make 2000 ms.
    // A count of 0 returns 0 without touching the port.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kSerialWriteTicks * 1000 / 60);
    size_t done = 0;
    while (done < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The time left is cut to whole milliseconds, so less than one counts as run out. Bytes
        // may already have gone by then; the -1 doesn't tell how many.
        if (left.count() <= 0) {
            errno = ETIMEDOUT;
            return -1;
        }
        pollfd p{fd, POLLOUT, 0};
        const int ready = poll(&p, 1, int(left.count()));
        // A signal only restarts the wait; the time left is worked out again from the deadline, so
        // signals can't stretch it.
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            errno = ETIMEDOUT;
            return -1;
        }
        if (ready < 0 || (p.revents & (POLLERR | POLLNVAL))) return -1;
        // One byte at a time once the line is slow, so that a full line never blocks the write.
        const ssize_t n = write(fd, bytes + done, std::min<size_t>(count - done, 64));
        // Nothing was taken, so the same bytes are offered again after another poll.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) return -1;
        done += size_t(n);
    }
    return int64_t(done);
}

void SerialClosePort(int32_t fd, bool log) {
    say(log, "Restoring port settings...\n");
    // What is still queued for the line gets the write's time to go; flow control may hold it for good,
    // so the rest is dropped rather than waited for.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kSerialWriteTicks * 1000 / 60);
    int queued = 0;
    // If the queue can't be read at all, queued stays 0 and the loop ends at once.
    while (ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (queued > 0) {
        errno = ETIMEDOUT;
        say(log, "Error waiting for drain - %s(%d).\n", why(), errno);
        tcflush(fd, TCOFLUSH);
    } else if (tcdrain(fd) == -1) {
        say(log, "Error waiting for drain - %s(%d).\n", why(), errno);
    }
    // Comes after the drain because TCSANOW takes effect at once: bytes still queued would
    // otherwise go out at the old speed and format.
    if (platserial.saved && tcsetattr(fd, TCSANOW, &platserial.original) == -1)
        say(log, "Error resetting tty attributes - %s(%d).\n", why(), errno);
    // Keeps a later close from putting these settings on another port.
    platserial.saved = false;
    close(fd);
    say(log, "Serial Port Closed.\n");
}
