// The dial command: the touch tones as a WAV sink hears them (each key's two frequencies, how long each
// sounds, the pause of a comma), the dial string a modem on a pseudo-terminal receives with the port's
// closing time, the failures of the serial way, and what reaches the log.
#include "runtime/osservices/dialRT.h"

#include "platform/media/SoundOutput.h"
#include "platform/resources/AppResources.h"
#include "platform/resources/Resources.h"
#include "platform/process/SystemLog.h"
#include "platform/serial/SerialPorts.h"
#include "platform/time/Timing.h"
#include "runtime/commands/comRT_testkit.h"
#include "runtime/types/errors.h"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using comkit::CommandTest;

std::vector<std::string> gLogged;

void logged(int16_t, const char* line) {
    gLogged.push_back(line);
}

struct Dial : CommandTest {
    KeepState<Handle, Handle, int32_t, int32_t> keep{
        mainglobals.valuecore.resulttext, mainglobals.recordstore.settings,
        mainglobals.appshell.serialControl, mainglobals.appshell.dialingTime};
    fs::path root;
    void SetUp() override {
        CommandTest::SetUp();
        mainglobals.valuecore.resulttext = NewHandle(0);
        mainglobals.recordstore.settings = NewHandleClear(64);
        mainglobals.appshell.serialControl = int32_t(kSerialDefaultControl);
        mainglobals.appshell.dialingTime = 400;
        gLogged.clear();
        SetSystemLogSink(logged);
        root = fs::path(::testing::TempDir()) / ("dial" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "dev");
    }
    void TearDown() override {
        checkdialing(1, TickCount());
        SetSystemLogSink(nullptr);
        SerialSetDeviceRoots("", "");
        DisposeHandle(mainglobals.valuecore.resulttext);
        DisposeHandle(mainglobals.recordstore.settings);
        fs::remove_all(root);
        CommandTest::TearDown();
    }
    // The log switch: the settings record's last word.
    void setlog(int16_t on) { std::memcpy(HandlePtr(mainglobals.recordstore.settings) + 62, &on, 2); }
    // A device of the kernel's tty class whose /dev entry is the pseudo-terminal's other side.
    void device(const std::string& name, const std::string& slave) {
        fs::create_directories(root / "class" / name / "device");
        fs::create_symlink(slave, root / "dev" / name);
        SerialSetDeviceRoots((root / "class").string(), (root / "dev").string());
    }
    // A modem on a pseudo-terminal as ttyACM0, with the log on: whether the terminal opened. The test
    // closes both ends.
    bool openmodem(int* master, int* slave) {
        char name[256] = {};
        if (openpty(master, slave, name, nullptr, nullptr) != 0) return false;
        device("ttyACM0", name);
        setlog(1);
        return true;
    }
};

// The keys heard in a mono 16-bit WAV file at the mix rate, 10 ms at a time, as runs of a key ('-' for
// silence) with their lengths in milliseconds.
std::vector<std::pair<char, int>> heard(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<int16_t> frames((bytes.size() - 44) / 2);
    std::memcpy(frames.data(), bytes.data() + 44, frames.size() * 2);
    const double rows[] = {697, 770, 852, 941}, columns[] = {1209, 1336, 1477, 1633};
    const char keys[4][5] = {"123A", "456B", "789C", "*0#D"};
    auto power = [&](size_t at, size_t n, double hz) {
        const double k = 2 * std::cos(2 * M_PI * hz / kMixRate);
        double s1 = 0, s2 = 0;
        for (size_t i = 0; i < n; i++) {
            const double s = frames[at + i] / 32768.0 + k * s1 - s2;
            s2 = s1, s1 = s;
        }
        return s1 * s1 + s2 * s2 - k * s1 * s2;
    };
    std::vector<std::pair<char, int>> runs;
    const size_t window = kMixRate / 100;
    for (size_t at = 0; at + window <= frames.size(); at += window) {
        int row = 0, column = 0;
        for (int i = 1; i < 4; i++) {
            if (power(at, window, rows[i]) > power(at, window, rows[row])) row = i;
            if (power(at, window, columns[i]) > power(at, window, columns[column])) column = i;
        }
        const bool loud = power(at, window, rows[row]) > 100 && power(at, window, columns[column]) > 100;
        const char key = loud ? keys[row][column] : '-';
        if (!runs.empty() && runs.back().first == key)
            runs.back().second += 10;
        else
            runs.push_back({key, 10});
    }
    // A window that straddles two keys can read as either: a run that short goes to its neighbour.
    std::vector<std::pair<char, int>> out;
    for (const auto& r : runs) {
        if (r.second <= 10 && !out.empty())
            out.back().second += r.second;
        else if (!out.empty() && out.back().first == r.first)
            out.back().second += r.second;
        else
            out.push_back(r);
    }
    // Silence before the first tone is the sound output starting (longer on a loaded machine), and
    // silence after the last is its closing: neither is part of what was dialled.
    while (!out.empty() && out.back().first == '-') out.pop_back();
    if (!out.empty() && out.front().first == '-') out.erase(out.begin());
    return out;
}

std::string sequence(const std::vector<std::pair<char, int>>& runs) {
    std::string s;
    for (const auto& r : runs) s += r.first;
    return s;
}

TEST_F(Dial, TouchTonesSoundTheirKeysForTheirTimes) {
    const std::string sink = (root / "tones.wav").string();
    setenv(kAudioSinkVariable, ("wav:" + sink).c_str(), 1);
    // Lower-case letters play as capitals; other characters are passed over.
    ASSERT_EQ(kit.call("dial \"12#a*x\""), 0);
    SndCloseOutput();
    std::vector<std::pair<char, int>> runs = heard(sink);
    EXPECT_EQ(sequence(runs), "12#A*");
    // Each tone until the next one stopped it (10 ticks), the last one whole (0.2 s).
    for (size_t i = 0; i + 1 < runs.size(); i++) EXPECT_NEAR(runs[i].second, 167, 20) << runs[i].first;
    EXPECT_NEAR(runs.back().second, 200, 20);

    // A comma waits 60 ticks: the tone before it plays out and silence holds until the next.
    std::remove(sink.c_str());
    ASSERT_EQ(kit.call("dial \"1,2\""), 0);
    SndCloseOutput();
    runs = heard(sink);
    ASSERT_EQ(sequence(runs), "1-2");
    EXPECT_NEAR(runs[0].second, 200, 20);
    EXPECT_NEAR(runs[0].second + runs[1].second, 1167, 30);
    unsetenv(kAudioSinkVariable);
    EXPECT_EQ(GetHandleSize(mainglobals.valuecore.resulttext), 0);
}

// A tone that is no format-2 sound ends the number with result message 22; the tones before it sound.
TEST_F(Dial, AnUnplayableToneEndsTheNumberAfterTheTonesBeforeIt) {
    static const uint8_t kFormatOne[] = {0, 1, 0, 0};
    static const AppResource kMine[] = {
        {FourCC("snd "), int16_t(kToneDigits + 2), "", kFormatOne, sizeof kFormatOne}};
    SetProgramResources(kMine, 1);
    const std::string sink = (root / "cut.wav").string();
    setenv(kAudioSinkVariable, ("wav:" + sink).c_str(), 1);
    ASSERT_EQ(kit.call("dial \"123\""), 0);
    SndCloseOutput();
    unsetenv(kAudioSinkVariable);
    SetProgramResources(nullptr, 0);
    EXPECT_EQ(sequence(heard(sink)), "1");
    EXPECT_GT(GetHandleSize(mainglobals.valuecore.resulttext), 0);
}

// A comma before the first tone waits too: the sink hears a second of silence before the tone.
TEST_F(Dial, ACommaBeforeTheFirstToneWaits) {
    const std::string sink = (root / "lead.wav").string();
    setenv(kAudioSinkVariable, ("wav:" + sink).c_str(), 1);
    ASSERT_EQ(kit.call("dial \",12\""), 0);
    SndCloseOutput();
    unsetenv(kAudioSinkVariable);
    std::ifstream f(sink, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 44u);
    std::vector<int16_t> frames((bytes.size() - 44) / 2);
    std::memcpy(frames.data(), bytes.data() + 44, frames.size() * 2);
    size_t silent = 0;
    while (silent < frames.size() && frames[silent] == 0) silent++;
    EXPECT_GE(silent, size_t(kMixRate * 95 / 100)) << "at least the comma's second, less a little";
    EXPECT_EQ(sequence(heard(sink)), "12");
}

TEST_F(Dial, AModemGetsTheDialStringAndThePortClosesWhenDue) {
    int master = -1, slave = -1;
    ASSERT_TRUE(openmodem(&master, &slave));
    ASSERT_EQ(kit.call("dial \"555,1212\" with modem"), 0);
    char seen[64] = {};
    ASSERT_GT(read(master, seen, sizeof seen - 1), 0);
    EXPECT_STREQ(seen, "ATDT555,1212\r");
    ASSERT_NE(mainglobals.appshell.dialport, 0);
    // The dialing time and 120 ticks for the comma.
    const int64_t left = int64_t(mainglobals.appshell.dialclose) - int64_t(TickCount());
    EXPECT_GE(left, 515);
    EXPECT_LE(left, 520);
    EXPECT_NE(std::find(gLogged.begin(), gLogged.end(), "Wrote 13 bytes: \"ATDT555,1212\\r\"\n"),
              gLogged.end());

    checkdialing(0, TickCount());
    EXPECT_NE(mainglobals.appshell.dialport, 0) << "not due yet";
    checkdialing(0, mainglobals.appshell.dialclose + 1);
    EXPECT_EQ(mainglobals.appshell.dialport, 0);
    EXPECT_EQ(mainglobals.appshell.dialclose, 0u);
    EXPECT_EQ(gLogged.back(), "Serial Port Closed.\n");

    // A command of the script's own, and no return after the number.
    mainglobals.appshell.serialControl = int32_t(kSerialDefaultControl & ~kSerialReturnBit);
    ASSERT_EQ(kit.call("dial 42 with modem \"ATDP\""), 0);
    std::memset(seen, 0, sizeof seen);
    ASSERT_GT(read(master, seen, sizeof seen - 1), 0);
    EXPECT_STREQ(seen, "ATDP42");
    close(master);
    close(slave);
}

TEST_F(Dial, TheSerialWayFailsWith221) {
    int master = -1, slave = -1;
    ASSERT_TRUE(openmodem(&master, &slave));
    const struct {
        const char* what;
        uint32_t control;
    } cases[] = {
        // The printer port wants a plain line: the modem there is not looked for.
        {"the printer port", kSerialDefaultControl | kSerialPrinterPort},
        {"1800 baud", (kSerialDefaultControl & ~kSerialSpeedMask) | 62},
        {"two stop bits", kSerialDefaultControl | (3u << 14)},
    };
    for (const auto& c : cases) {
        mainglobals.appshell.serialControl = int32_t(c.control);
        gLogged.clear();
        EXPECT_EQ(kit.call("dial 5551234 with modem"), kErrDialFailed) << c.what;
        EXPECT_EQ(mainglobals.appshell.dialport, 0) << c.what;
        EXPECT_EQ(std::find(gLogged.begin(), gLogged.end(),
                            "IOServices doesn't list any modems, looking for any serial device instead...\n"),
                  gLogged.end());
    }
    // With the log off nothing reaches the log.
    setlog(0);
    gLogged.clear();
    mainglobals.appshell.serialControl = int32_t(kSerialDefaultControl);
    EXPECT_EQ(kit.call("dial 5551234 with modem"), 0);
    EXPECT_TRUE(gLogged.empty());
    close(master);
    close(slave);
}

TEST_F(Dial, OtherWordsAreError2) {
    for (const char* line : {"dial 1 with phone", "dial 1 with modem \"ATDT\" now", "dial 1 2"})
        EXPECT_EQ(kit.call(line), kErrBadParameter) << line;
    EXPECT_EQ(mainglobals.appshell.dialport, 0);
}

}  // namespace
