/*
 * Checks the serial layer without hardware: device searches run over a made-up class folder, and
 * opens, writes and closes over a pseudo-terminal. The fixture sends the system log to a global
 * list, so tests can check the messages as well as the results. Log sink and device roots are
 * process-wide, which is why each test sets them up and puts them back.
 */
#include "platform/serial/SerialPorts.h"

#include "platform/process/SystemLog.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> gLines;

// Copies the text, because the line the serial code passes is a buffer on its own stack.
void take(int16_t, const char* line) {
    gLines.push_back(line);
}

// A pseudo-terminal pair standing for the device: the test holds the master side.
struct Line {
    // Keeping the slave open holds the terminal alive after the port's own descriptor is closed,
    // so its settings can still be read afterwards.
    int master = -1, slave = -1;
    std::string path;
    Line() {
        char name[256] = {};
        EXPECT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        path = name;
    }
    ~Line() {
        close(master);
        close(slave);
    }
};

class SerialPorts : public ::testing::Test {
  protected:
    void SetUp() override {
        gLines.clear();
        SetSystemLogSink(take);
    }
    // Runs after a failed assertion too, so neither the sink nor the roots leak into the next
    // test. Empty roots bring back the system's.
    void TearDown() override {
        SetSystemLogSink(nullptr);
        SerialSetDeviceRoots("", "");
    }
};

TEST_F(SerialPorts, DevicesAreFoundByKindAmongThoseWithHardware) {
    const fs::path root = fs::path(::testing::TempDir()) / "serialroots";
    // Clears what an interrupted run may have left, which would otherwise turn up in the searches.
    fs::remove_all(root);
    // ttyS0 is a UART port the kernel lists without hardware; tty1 is a console, no device.
    for (const char* name : {"ttyS0", "ttyS1", "ttyUSB0", "ttyACM1", "tty1"}) {
        fs::create_directories(root / "class" / name);
        // tty1 gets a class entry but no device, so the search has to pass it over. ttyUSB0 and
        // ttyACM1 have a device but no type file, which is enough to be listed.
        if (std::string(name) != "tty1") fs::create_directories(root / "class" / name / "device");
    }
    std::ofstream(root / "class/ttyS0/type") << "0\n";
    std::ofstream(root / "class/ttyS1/type") << "4\n";
    SerialSetDeviceRoots((root / "class").string(), "/devices");
    EXPECT_EQ(SerialFindDevice(kSerialRS232, false), "/devices/ttyS1");
    EXPECT_EQ(SerialFindDevice(kSerialModem, false), "/devices/ttyACM1");
    // Any kind will do here, and ttyACM1 comes first by name.
    EXPECT_EQ(SerialFindDevice(kSerialAny, false), "/devices/ttyACM1");

    // Without a modem the modem search takes any device; without a plain line the plain one finds none.
    fs::remove_all(root / "class/ttyACM1");
    EXPECT_EQ(SerialFindDevice(kSerialModem, true), "/devices/ttyS1");
    EXPECT_EQ(gLines[1], "IOServices doesn't list any modems, looking for any serial device instead...\n");
    fs::remove_all(root / "class/ttyS1");
    fs::remove_all(root / "class/ttyUSB0");
    EXPECT_EQ(SerialFindDevice(kSerialRS232, false), "");
    EXPECT_EQ(SerialFindDevice(kSerialModem, false), "");
    fs::remove_all(root);
}

TEST_F(SerialPorts, TheControlWordSetsUpTheLineAndTheCloseRestoresIt) {
    Line line;
    struct termios before {};
    // Taken before the open, to compare with the settings after the close.
    ASSERT_EQ(tcgetattr(line.slave, &before), 0);
    const int32_t fd = BSDOpenSerialPort(line.path.c_str(), kSerialDefaultControl, true);
    ASSERT_GE(fd, 0);
    struct termios t {};
    ASSERT_EQ(tcgetattr(fd, &t), 0);
    EXPECT_EQ(cfgetospeed(&t), speed_t(B38400));
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CSTOPB), 0u);
    EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(t.c_cc[VMIN], 1);
    EXPECT_EQ(t.c_cc[VTIME], 10);
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(gLines.front(), "Opening serial port...");
    EXPECT_EQ(gLines.back().rfind("Handshake lines set to ", 0), 0u);

    SerialClosePort(fd, true);
    EXPECT_EQ(gLines.back(), "Serial Port Closed.\n");
    // Read through the slave, since fd is closed by now; both stand for the same terminal.
    ASSERT_EQ(tcgetattr(line.slave, &t), 0);
    EXPECT_EQ(t.c_lflag, before.c_lflag);
    EXPECT_EQ(t.c_cflag, before.c_cflag);

    // 9600 baud with odd parity (a pseudo-terminal keeps 8 data bits and no parity whatever it is told).
    const int32_t again =
        BSDOpenSerialPort(line.path.c_str(), (1u << 14) | (1u << 12) | (3u << 10) | 10, false);
    ASSERT_GE(again, 0);
    ASSERT_EQ(tcgetattr(again, &t), 0);
    EXPECT_EQ(cfgetospeed(&t), speed_t(B9600));
    EXPECT_NE(t.c_cflag & PARODD, 0u);
    SerialClosePort(again, false);
}

TEST_F(SerialPorts, SettingsThePortRefusesFailTheOpen) {
    Line line;
    const struct {
        const char* what;
        uint32_t control;
        const char* logged;
    } cases[] = {
        {"1800 baud", (kSerialDefaultControl & ~kSerialSpeedMask) | 62,
         "Unsupported bitrate set in serialcontrol."},
        {"3600 baud", (kSerialDefaultControl & ~kSerialSpeedMask) | 30,
         "Unsupported bitrate set in serialcontrol."},
        {"two stop bits", (kSerialDefaultControl & ~(3u << 14)) | (3u << 14),
         "Unsupported stop bits option set in serialcontrol."},
        {"parity 2", kSerialDefaultControl | (2u << 12), "Unsupported parity option set in serialcontrol."},
    };
    for (const auto& c : cases) {
        gLines.clear();
        EXPECT_EQ(BSDOpenSerialPort(line.path.c_str(), c.control, true), -1) << c.what;
        // Keeps the index below in range. The refusal is the last line but one, because closing
        // the port logs one more.
        ASSERT_GE(gLines.size(), 2u);
        EXPECT_EQ(gLines[gLines.size() - 2], c.logged) << c.what;
        EXPECT_EQ(gLines.back(), "Closing serial port...");
    }
    gLines.clear();
    EXPECT_EQ(BSDOpenSerialPort("/nonexistent/tty", kSerialDefaultControl, false), -1);
    EXPECT_TRUE(gLines.empty()) << "nothing is logged while the log is off";
}

TEST_F(SerialPorts, AWriteTheLineNeverTakesEndsAtItsTimeOut) {
    Line line;
    const int32_t fd = BSDOpenSerialPort(line.path.c_str(), kSerialDefaultControl, false);
    ASSERT_GE(fd, 0);
    const uint8_t text[] = "ATDT555\r";
    // The array ends with a zero byte that isn't sent: 8 of its 9 bytes go out.
    EXPECT_EQ(SerialWrite(fd, text, sizeof text - 1), int64_t(sizeof text - 1));
    char seen[16] = {};
    // The buffer starts as zeros, so the 8 bytes read are already ended for the text comparison.
    EXPECT_EQ(read(line.master, seen, sizeof seen), ssize_t(sizeof text - 1));
    EXPECT_STREQ(seen, "ATDT555\r");

    // Nobody reads the other side: the line fills and the write gives up.
    std::vector<uint8_t> lots(1 << 20, 'x');
    const auto start = std::chrono::steady_clock::now();
    // A mebibyte is far more than the terminal buffers, so some bytes go and the rest wait until
    // the two-second deadline. The five-second bound leaves room for a slow machine.
    EXPECT_EQ(SerialWrite(fd, lots.data(), lots.size()), -1);
    EXPECT_EQ(errno, ETIMEDOUT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    SerialClosePort(fd, false);
}

}  // namespace
