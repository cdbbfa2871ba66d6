// Speech channels heard through the WAV sink: what a channel speaks lands in the mix, lasts longer at
// a slower rate, and stops at once when the channel ends; the voices, their genders and the default.
#include "platform/speech/Synthesis.h"
#include "platform/media/SoundOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The sink is chosen when the first sound channel is made: each test program's process writes its own.
struct WavSink : ::testing::Test {
    std::string path = "/tmp/tv_speech_" + std::to_string(getpid()) + ".wav";
    // Set in the constructor, before the test body makes its first channel, because the sink is
    // read from the environment at that point.
    WavSink() { setenv(kAudioSinkVariable, ("wav:" + path).c_str(), 1); }
    ~WavSink() override {
        SndCloseOutput();
        std::remove(path.c_str());
        unsetenv(kAudioSinkVariable);
    }
    // The samples written so far, read afresh at each call, so two calls can bracket one
    // utterance. A file that does not exist yet gives an empty vector.
    std::vector<int16_t> frames() {
        std::ifstream f(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        std::vector<int16_t> out;
        // Skips the 44-byte WAV header, then joins little-endian pairs: bytes 34 12 (hex) give
        // 0x1234. A last odd byte is dropped.
        for (size_t i = 44; i + 1 < bytes.size(); i += 2)
            out.push_back(int16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8)));
        return out;
    }
};

// Polls for at most about ten seconds (1000 waits of 10 ms) and returns without a word if speech
// is still going on, so a caller that must know asks again.
void waitquiet() {
    for (int i = 0; i < 1000 && SpeechBusySystemWide(); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// The frames from the first to the last one louder than a whisper, and their loudness.
struct Span {
    size_t length = 0;
    double rms = 0;
};
Span spoken(const std::vector<int16_t>& f, size_t from) {
    size_t first = f.size(), last = 0;
    for (size_t i = from; i < f.size(); i++)
        if (std::abs(f[i]) > 300) first = std::min(first, i), last = i;
    Span s;
    if (first > last) return s;
    // Quiet samples between the two ends count too, so pauses add length and lower the loudness:
    // 0, 400, 0, -400, 0 gives length 3 and an rms near 327. The sum is a double because two
    // full-scale squares already overflow a 32-bit int.
    double sum = 0;
    for (size_t i = first; i <= last; i++) sum += double(f[i]) * f[i];
    s.length = last - first + 1;
    s.rms = std::sqrt(sum / double(s.length));
    return s;
}

TEST(SpeechVoices, GendersAndTheDefault) {
    int16_t count = 0;
    ASSERT_EQ(CountVoices(&count), 0);
    bool male = false, female = false;
    for (int16_t i = 1; i <= count; i++) {
        VoiceSpec v;
        ASSERT_EQ(GetIndVoice(i, &v), 0);
        VoiceDescription d;
        ASSERT_EQ(GetVoiceDescription(&v, &d), 0);
        EXPECT_FALSE(d.name.empty());
        male |= d.gender == kMale;
        female |= d.gender == kFemale;
    }
    EXPECT_TRUE(male && female);
    VoiceDescription d;
    ASSERT_EQ(GetVoiceDescription(nullptr, &d), 0);
    // buildengine takes the voice whose file is "en" as the default, and the list's first voice
    // when there is none; the name shows which was taken.
    EXPECT_NE(d.name.find("English"), std::string::npos) << d.name;
    VoiceSpec v;
    EXPECT_EQ(GetIndVoice(0, &v), voiceNotFound);
    EXPECT_EQ(GetIndVoice(int16_t(count + 1), &v), voiceNotFound);
    // Number 1 is in the list, so only the foreign creator can make these calls fail.
    v = VoiceSpec{FourCC("xxxx"), 1};
    EXPECT_EQ(GetVoiceDescription(&v, &d), voiceNotFound);
    SpeechChannel c = 0;
    EXPECT_EQ(NewSpeechChannel(&v, &c), voiceNotFound);
    EXPECT_EQ(c, 0);
}

TEST_F(WavSink, SpeechLandsInTheMixAndItsRateSetsItsLength) {
    const std::string text = "hello world, this is a test";
    std::vector<Span> spans;
    for (int32_t wpm : {100, 300}) {
        // Both rounds append to one file: the measurement starts where the earlier sound ended.
        const size_t from = frames().size();
        SpeechChannel c = 0;
        ASSERT_EQ(NewSpeechChannel(nullptr, &c), 0);
        // 16.16 fixed point: 100 words a minute is 6553600.
        ASSERT_EQ(SetSpeechRate(c, wpm << 16), 0);
        ASSERT_EQ(SpeakBuffer(c, text.data(), int32_t(text.size()), 0), 0);
        // Asked with no wait, so the channel must count as busy as soon as SpeakBuffer returns.
        EXPECT_EQ(SpeechBusySystemWide(), 1);
        waitquiet();
        EXPECT_EQ(SpeechBusySystemWide(), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the mixer's last block
        spans.push_back(spoken(frames(), from));
        EXPECT_EQ(DisposeSpeechChannel(c), 0);
    }
    EXPECT_GT(spans[0].rms, 1000);
    EXPECT_GT(spans[1].rms, 1000);
    // Three times the rate, well under half the length (pauses do not scale exactly).
    EXPECT_GT(spans[1].length, size_t(kMixRate) / 4);
    EXPECT_LT(spans[1].length * 2, spans[0].length);
}

TEST_F(WavSink, DisposingStopsAtOnceAndPhonemesAreSpoken) {
    SpeechChannel c = 0;
    ASSERT_EQ(NewSpeechChannel(nullptr, &c), 0);
    // Long enough to be still speaking when the channel is disposed of below.
    const std::string text(2000, 'a');
    ASSERT_EQ(SpeakBuffer(c, text.data(), int32_t(text.size()), 0), 0);
    EXPECT_EQ(SpeechBusySystemWide(), 1);
    EXPECT_EQ(DisposeSpeechChannel(c), 0);
    // No waitquiet here: the speech must be over when the dispose call returns. `c` keeps its old
    // number for the two calls that must refuse it.
    EXPECT_EQ(SpeechBusySystemWide(), 0);
    EXPECT_EQ(DisposeSpeechChannel(c), invalidChannel);
    EXPECT_EQ(SpeakBuffer(c, "x", 1, 0), invalidChannel);

    std::string phonemes;
    ASSERT_EQ(TextToPhonemes("hello world", 11, &phonemes), 0);
    EXPECT_FALSE(phonemes.empty());
    // Finding the plain spelling would mean the text came back untranslated.
    EXPECT_EQ(phonemes.find("hello"), std::string::npos) << phonemes;
    ASSERT_EQ(NewSpeechChannel(nullptr, &c), 0);
    // Each of these two calls has one wrong argument, first the mode and then the selector, so
    // each error has a single cause.
    EXPECT_EQ(SetSpeechInfo(c, soInputMode, FourCC("WORD")), speechParamErr);
    EXPECT_EQ(SetSpeechInfo(c, FourCC("rate"), modeText), siUnknownInfoType);
    // Must come before SpeakBuffer, or the mnemonics would be spoken as plain text.
    ASSERT_EQ(SetSpeechInfo(c, soInputMode, modePhonemes), 0);
    const size_t from = frames().size();
    ASSERT_EQ(SpeakBuffer(c, phonemes.data(), int32_t(phonemes.size()), 0), 0);
    waitquiet();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const Span s = spoken(frames(), from);
    EXPECT_GT(s.length, size_t(kMixRate) / 4);
    EXPECT_GT(s.rms, 1000);
    EXPECT_EQ(DisposeSpeechChannel(c), 0);
}

}  // namespace
