// The mixer and its sinks: sounds queued on channels are heard in the WAV file at the mix rate, in
// order and summed, call-backs come when their mark is reached, and a sink that cannot be opened
// answers noHardwareErr at once.
#include "platform/media/SoundOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The sink setting for one test, with the sink closed before and after.
struct SinkSetting {
    explicit SinkSetting(const std::string& value) {
        EXPECT_EQ(SndCloseOutput(), 0);
        if (value.empty())
            unsetenv(kAudioSinkVariable);
        else
            setenv(kAudioSinkVariable, value.c_str(), 1);
    }
    ~SinkSetting() {
        EXPECT_EQ(SndCloseOutput(), 0);
        unsetenv(kAudioSinkVariable);
    }
};

std::string scratchpath(const char* name) {
    return ::testing::TempDir() + name + std::to_string(getpid()) + ".wav";
}

// The frames of a mono 16-bit WAV file the sink wrote (empty when its header is not that).
std::vector<int16_t> wavframes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> frames;
    if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF") return frames;
    const uint32_t rate = uint32_t(b[24] | b[25] << 8 | b[26] << 16 | b[27] << 24);
    const uint32_t bytes = uint32_t(b[40] | b[41] << 8 | b[42] << 16 | b[43] << 24);
    EXPECT_EQ(rate, uint32_t(kMixRate));
    EXPECT_EQ(bytes, b.size() - 44);
    for (size_t i = 44; i + 1 < b.size(); i += 2) frames.push_back(int16_t(b[i] | b[i + 1] << 8));
    return frames;
}

std::atomic<int32_t> gMarks{0};
std::atomic<int32_t> gLastParam{0};
void countmark(SndChannel, int32_t param) {
    gLastParam = param;
    gMarks++;
}

bool waitfor(const std::atomic<int32_t>& value, int32_t wanted) {
    for (int i = 0; i < 300 && value.load() < wanted; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return value.load() >= wanted;
}

TEST(SoundOutputTest, SinkThatCannotOpenAnswersAtOnce) {
    for (const char* setting : {"wav:/nonexistent-folder/out.wav", "wav:"}) {
        SinkSetting sink(setting);
        SndChannel c = 1;
        EXPECT_EQ(SndNewChannel(&c, nullptr), noHardwareErr) << setting;
        EXPECT_EQ(c, 0);
    }
    // Without a WAV file the mix goes to the desktop's device: a machine without one answers the same
    // error, and neither waits long.
    SinkSetting sink("");
    const auto start = std::chrono::steady_clock::now();
    SndChannel c = 0;
    const int16_t err = SndNewChannel(&c, nullptr);
    EXPECT_TRUE(err == 0 || err == noHardwareErr) << err;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    if (err == 0) {
        EXPECT_EQ(SndDisposeChannel(c), 0);
    }
}

TEST(SoundOutputTest, QueuedSoundsPlayInOrderAndCallBack) {
    const std::string path = scratchpath("mix");
    {
        SinkSetting sink("wav:" + path);
        gMarks = 0;
        SndChannel c = 0;
        ASSERT_EQ(SndNewChannel(&c, countmark), 0);
        // A ramp at half the mix rate, then a constant at the mix rate: the first is heard at twice its
        // length, its frames between the source's interpolated.
        SampledSound ramp;
        for (int16_t v = 1; v <= 1000; v++) ramp.frames.push_back(int16_t(v * 10));
        ramp.rate = kMixRate / 2.0;
        SampledSound flat;
        flat.frames.assign(500, -7000);
        ASSERT_EQ(SndPlaySound(c, ramp), 0);
        ASSERT_EQ(SndCallBack(c, 11), 0);
        ASSERT_EQ(SndPlaySound(c, flat), 0);
        ASSERT_EQ(SndCallBack(c, 12), 0);
        ASSERT_TRUE(waitfor(gMarks, 2));
        EXPECT_EQ(gLastParam.load(), 12);
        EXPECT_EQ(SndDisposeChannel(c), 0);
        EXPECT_EQ(SndDisposeChannel(c), badChannel);
    }
    const std::vector<int16_t> f = wavframes(path);
    std::remove(path.c_str());
    // Silent blocks may come first, mixed before the sounds were queued.
    size_t o = 0;
    while (o < f.size() && f[o] == 0) o++;
    ASSERT_EQ(o % size_t(kMixBlockFrames), 0u);
    ASSERT_GE(f.size(), o + 2500);
    for (size_t i = 0; i < 1998; i++) EXPECT_NEAR(f[o + i], 10 + double(i) * 5, 1) << i;
    for (size_t i = 2000; i < 2500; i++) EXPECT_EQ(f[o + i], -7000) << i;
    // The file is whole blocks, and what follows the sounds is silence.
    EXPECT_EQ(f.size() % size_t(kMixBlockFrames), 0u);
    for (size_t i = o + 2500; i < f.size(); i++) ASSERT_EQ(f[i], 0) << i;
}

TEST(SoundOutputTest, ChannelsAreSummedAndDisposingIsQuietNow) {
    const std::string path = scratchpath("sum");
    {
        SinkSetting sink("wav:" + path);
        gMarks = 0;
        SndChannel a = 0, b = 0;
        ASSERT_EQ(SndNewChannel(&a, countmark), 0);
        ASSERT_EQ(SndNewChannel(&b, countmark), 0);
        SampledSound loud, soft;
        loud.frames.assign(kMixRate * 10, 30000);  // ten seconds, cut short below
        soft.frames.assign(kMixBlockFrames * 4, 10000);
        ASSERT_EQ(SndPlaySound(a, loud), 0);
        ASSERT_EQ(SndCallBack(a, 1), 0);
        ASSERT_EQ(SndPlaySound(b, soft), 0);
        ASSERT_EQ(SndCallBack(b, 2), 0);
        ASSERT_TRUE(waitfor(gMarks, 1));
        EXPECT_EQ(gLastParam.load(), 2);
        EXPECT_EQ(SndDisposeChannel(a), 0);
        EXPECT_EQ(SndDisposeChannel(b), 0);
        EXPECT_EQ(gMarks.load(), 1);  // the long sound's mark never came
    }
    const std::vector<int16_t> f = wavframes(path);
    std::remove(path.c_str());
    // The two were queued a moment apart: all but a block of the short one is heard over the long one,
    // their sum clipped, and the long one stops when disposed.
    size_t o = 0;
    while (o < f.size() && f[o] == 0) o++;
    ASSERT_GE(f.size(), o + size_t(kMixBlockFrames) * 5);
    int32_t clipped = 0;
    for (size_t i = o; i < o + size_t(kMixBlockFrames) * 5; i++) clipped += f[i] == 32767;
    EXPECT_GE(clipped, kMixBlockFrames * 3);
    EXPECT_EQ(f.back(), 30000);
    EXPECT_LT(f.size(), size_t(kMixRate) * 5);
}

}  // namespace
