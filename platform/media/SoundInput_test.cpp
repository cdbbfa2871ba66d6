// Sound input from the test source: the recording is a format-1 resource at the quality's rate and
// sample size holding the source's frames, a quality SndRecord does not take is refused, and a source
// that cannot be read answers noHardwareErr at once, as a missing device does.
#include "platform/media/SoundInput.h"
#include "platform/media/SoundData.h"
#include "platform/media/SoundOutput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A mono 16-bit WAV file of the frames at the rate.
std::string writewav(const std::vector<int16_t>& frames, uint32_t rate) {
    const std::string path = ::testing::TempDir() + "source" + std::to_string(getpid()) + ".wav";
    std::vector<uint8_t> b;
    auto le = [&b](uint32_t v, int n) {
        for (int i = 0; i < n; i++) b.push_back(uint8_t(v >> (8 * i)));
    };
    const uint32_t bytes = uint32_t(frames.size()) * 2;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    le(36 + bytes, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    le(16, 4), le(1, 2), le(1, 2), le(rate, 4), le(rate * 2, 4), le(2, 2), le(16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    le(bytes, 4);
    for (int16_t f : frames) le(uint16_t(f), 2);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
    return path;
}

template <class T> T at(Handle h, size_t off) {
    T v;
    std::memcpy(&v, HandlePtr(h) + off, sizeof v);
    return v;
}

struct SourceTest : ::testing::Test {
    std::vector<int16_t> frames;
    std::string path;
    SourceTest() {
        for (int i = 0; i < 1000; i++) frames.push_back(int16_t(i * 20 - 10000));
        path = writewav(frames, 22050);
        setenv(kAudioSourceVariable, ("wav:" + path).c_str(), 1);
    }
    ~SourceTest() override {
        unsetenv(kAudioSourceVariable);
        std::remove(path.c_str());
    }
};

TEST_F(SourceTest, RecordsTheSourceAtTheQuality) {
    EXPECT_TRUE(SoundInputDevice());
    struct Row {
        OSType quality;
        uint32_t rate;
        uint8_t encode;
        size_t frames;
    } rows[] = {
        {kQualityBest, 22050, 0x00, 1000}, {kQualityGood, 11025, 0x00, 500}, {kQualityCD, 44100, 0xFF, 2000}};
    for (const Row& r : rows) {
        Handle h = nilhandle;
        ASSERT_EQ(SndRecord(nullptr, Point{}, r.quality, &h), 0);
        EXPECT_EQ(at<int16_t>(h, 0), 1);  // format 1, host order
        EXPECT_EQ(at<uint16_t>(h, 12), 0x8051);
        EXPECT_EQ(at<int32_t>(h, 16), kRecordedHeaderOffset);
        const size_t hd = kRecordedHeaderOffset;
        EXPECT_EQ(at<uint32_t>(h, hd + 8), r.rate << 16);
        EXPECT_EQ(HandlePtr(h)[hd + 20], r.encode);
        if (r.encode == 0x00) {
            EXPECT_EQ(at<uint32_t>(h, hd + 4), r.frames);
            EXPECT_EQ(GetHandleSize(h), int32_t(hd + 22 + r.frames));
            EXPECT_EQ(HandlePtr(h)[hd + 22], uint8_t((frames[0] >> 8) + 128));
        } else {
            EXPECT_EQ(at<uint32_t>(h, hd + 22), r.frames);
            EXPECT_EQ(at<int16_t>(h, hd + 48), 16);
            EXPECT_EQ(GetHandleSize(h), int32_t(hd + 64 + 2 * r.frames));
            EXPECT_EQ(at<int16_t>(h, hd + 64 + 2 * 10), frames[5]);  // every other frame is the source's
        }
        DisposeHandle(h);
    }
    Handle h = nilhandle;
    EXPECT_EQ(SndRecord(nullptr, Point{}, 0x6A756E6B, &h), badFormat);
    EXPECT_FALSE(HandleIsLive(h));
}

TEST_F(SourceTest, UnreadableSourceIsNoDevice) {
    for (const char* setting : {"wav:/nonexistent/source.wav", "wav:", "pulse"}) {
        setenv(kAudioSourceVariable, setting, 1);
        EXPECT_FALSE(SoundInputDevice()) << setting;
        Handle h = nilhandle;
        EXPECT_EQ(SndRecord(nullptr, Point{}, kQualityBest, &h), noHardwareErr) << setting;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");  // a file that is no WAV file
    std::fputs("not a sound", f);
    std::fclose(f);
    setenv(kAudioSourceVariable, ("wav:" + path).c_str(), 1);
    Handle h = nilhandle;
    EXPECT_EQ(SndRecord(nullptr, Point{}, kQualityBest, &h), noHardwareErr);
}

}  // namespace
