// The say command's clauses as the queued entry keeps them (voice, limits, mode), its errors and
// result messages, the stop forms, and the poll that speaks the queue in order (into a WAV sink).
#include "runtime/media/speechRT.h"

#include "platform/media/SoundOutput.h"
#include "platform/speech/Synthesis.h"
#include "runtime/commands/comRT_testkit.h"
#include "runtime/types/errors.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using comkit::CommandTest;

// Runs say lines through the command kit and checks the speech queue they leave behind, entry by
// entry. The fixture gives a test its own empty queue and result handle in mainglobals, with
// speech marked as available. Its helpers copy the queue out and read an entry's text and voice,
// so the checks compare plain values. Apart from the last test, nothing calls checkspeech, so
// entries stay as the command queued them; the last test drives the poll by hand until the queue
// is empty.
struct Say : CommandTest {
    // Initialised with the fixture object, before SetUp replaces these four globals, so it is
    // handed their earlier values.
    KeepState<Handle, int16_t, int16_t, Handle> keepspeech{
        mainglobals.appshell.speechqueue, mainglobals.functions.speechcount,
        mainglobals.appshell.hasTextToSpeechMgr, mainglobals.valuecore.resulttext};
    void SetUp() override {
        CommandTest::SetUp();
        mainglobals.appshell.speechqueue = NewHandle(0);
        mainglobals.functions.speechcount = 0;
        mainglobals.appshell.hasTextToSpeechMgr = 1;
        mainglobals.valuecore.resulttext = NewHandle(0);
    }
    void TearDown() override {
        // Must come first: stopspeech works on the queue handle that the next line disposes of.
        stopspeech(1);
        DisposeHandle(mainglobals.appshell.speechqueue);
        DisposeHandle(mainglobals.valuecore.resulttext);
        CommandTest::TearDown();
    }
    // A snapshot of the records: it keeps its size and flags when the queue changes later, but the
    // text handles in it are still the live entries' own. A handle of 64 bytes gives two entries.
    std::vector<SpeechEntry> queue() const {
        std::vector<SpeechEntry> out(size_t(GetHandleSize(mainglobals.appshell.speechqueue)) /
                                     sizeof(SpeechEntry));
        if (!out.empty())
            std::memcpy(out.data(), HandlePtr(mainglobals.appshell.speechqueue), out.size() * sizeof out[0]);
        return out;
    }
    // Takes the length from the handle's size, as the text has no terminator. Call it while the
    // entry is still queued.
    std::string text(const SpeechEntry& e) const {
        return std::string(reinterpret_cast<const char*>(HandlePtr(e.text)), size_t(GetHandleSize(e.text)));
    }
    // An unknown voice gives an empty name, so a comparison with a real voice's name fails instead
    // of reading an unfilled description.
    static std::string voicename(const VoiceSpec& v) {
        VoiceDescription d;
        return GetVoiceDescription(&v, &d) == 0 ? d.name : "";
    }
    static int16_t gender(const VoiceSpec& v) {
        VoiceDescription d;
        return GetVoiceDescription(&v, &d) == 0 ? d.gender : -1;
    }
};

TEST_F(Say, ClausesAreQueuedWithTheirLimitsAndVoice) {
    VoiceDescription fallback;
    // A null voice asks for the default voice's description; the rows without a voice are compared
    // with its name.
    ASSERT_EQ(GetVoiceDescription(nullptr, &fallback), 0);
    // Rates and pitches are the whole numbers expected after limiting: 2000 words per minute is
    // kept as 1000, 3 as 5, pitch 0 as 1 and pitch 120 as 98. A 0 here means the clause was absent
    // and the voice's own value applies.
    const struct Case {
        const char* line;
        int32_t rate, pitch;
        OSType mode;
        const char* voice;  // the voice's name, or "female"/"male" for its gender
    } cases[] = {
        {"say \"hi\"", 0, 0, modeText, nullptr},
        {"say \"hi\" at 2000 words per minute", 1000, 0, modeText, nullptr},
        {"say \"hi\" at 3 wpm pitch 0", 5, 1, modeText, nullptr},
        {"say \"hi\" pitch 120 using phonemes at 150", 150, 98, modePhonemes, nullptr},
        {"say \"hi\" using text with \"DEFAULT\" voice", 0, 0, modeText, nullptr},
        {"say \"hi\" with \"alicia\"", 0, 0, modeText, "Alicia"},
        {"say \"hi\" with female voice", 0, 0, modeText, "female"},
        {"say \"hi\" with male", 0, 0, modeText, "male"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(kit.call(c.line), 0) << c.line;
        EXPECT_EQ(kit.result(), "") << c.line;
        const std::vector<SpeechEntry> q = queue();
        ASSERT_EQ(q.size(), 1u) << c.line;
        EXPECT_EQ(mainglobals.functions.speechcount, 1);
        const SpeechEntry& e = q[0];
        EXPECT_EQ(text(e), "hi");
        // The entry holds 16.16 fixed point, so a rate of 5 is stored as 5 << 16, which is 327680.
        EXPECT_EQ(e.rate, c.rate << 16) << c.line;
        EXPECT_EQ(e.pitch, c.pitch << 16) << c.line;
        EXPECT_EQ(e.mode, c.mode) << c.line;
        EXPECT_EQ(e.pending, 1);
        EXPECT_EQ(e.started, 0);
        EXPECT_EQ(e.channel, 0);
        if (!c.voice)
            EXPECT_EQ(voicename(e.voice), fallback.name) << c.line;
        else if (std::string(c.voice) == "female" || std::string(c.voice) == "male")
            EXPECT_EQ(gender(e.voice), std::string(c.voice) == "female" ? kFemale : kMale) << c.line;
        else
            EXPECT_EQ(voicename(e.voice), c.voice) << c.line;
        // Empties the queue, since the next line's check expects exactly one entry.
        stopspeech(1);
    }
}

TEST_F(Say, ErrorsAndResultMessagesQueueNothing) {
    const struct Case {
        const char* line;
        int16_t answer;
    } cases[] = {
        {"say \"x\" at 200 words minute", kErrExpectedPer},
        {"say \"x\" at 200 words per hour", kErrExpectedMinute},
        {"say \"x\" using words", kErrExpectedTextOrPhonemes},
        {"say stop now", kErrExpectedEndOfLine},
        {"say \"x\" loudly", kErrBadParameter},
        {"say \"x\" into y now", kErrExpectedEndOfLine},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit.call(c.line), c.answer) << c.line;
        EXPECT_TRUE(queue().empty()) << c.line;
    }
    // A voice that cannot be found is no command error: the call answers 0 and the reason is left
    // in the result.
    EXPECT_EQ(kit.call("say \"x\" with \"No Such Voice\" voice"), 0);
    EXPECT_EQ(kit.result(), "No installed voice has that name or gender.");
    EXPECT_TRUE(queue().empty());
    EXPECT_EQ(mainglobals.functions.speechcount, 0);
    // Cleared last, because the checks above need speech to be available.
    mainglobals.appshell.hasTextToSpeechMgr = 0;
    EXPECT_EQ(kit.call("say \"x\""), 0);
    EXPECT_EQ(kit.result(), "Speech is not available on this machine.");
    EXPECT_TRUE(queue().empty());
}

TEST_F(Say, IntoPutsPhonemesAndSpeaksNothing) {
    ASSERT_EQ(kit.call("say \"hello world\" into ph"), 0);
    EXPECT_FALSE(kit.var("ph").empty());
    // The exact phonemes are not pinned down; it is enough that the plain word is gone, which
    // shows the text was converted and not just copied.
    EXPECT_EQ(kit.var("ph").find("hello"), std::string::npos) << kit.var("ph");
    EXPECT_TRUE(queue().empty());
}

TEST_F(Say, StopDropsWhatIsSpokenAndStopAllTheRest) {
    for (const char* line : {"say \"one\"", "say \"two\"", "say \"three\""}) ASSERT_EQ(kit.call(line), 0);
    // The first has been handed to the synthesizer (no channel: nothing to stop).
    SpeechEntry first = queue()[0];
    // Marked by hand, so that the stop forms can be tested without playing sound or waiting for a
    // poll.
    first.pending = 0, first.started = 1;
    std::memcpy(HandlePtr(mainglobals.appshell.speechqueue), &first, sizeof first);
    // Plain stop drops the started entry and leaves the pending ones in their order.
    ASSERT_EQ(kit.call("say stop"), 0);
    std::vector<SpeechEntry> q = queue();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(text(q[0]), "two");
    EXPECT_EQ(text(q[1]), "three");
    EXPECT_EQ(mainglobals.functions.speechcount, 2);
    ASSERT_EQ(kit.call("say stop all"), 0);
    EXPECT_TRUE(queue().empty());
    EXPECT_EQ(mainglobals.functions.speechcount, 0);
    // Stopping an empty queue again must leave the count at 0, not take it below.
    ASSERT_EQ(kit.call("say stop all"), 0);
    EXPECT_EQ(mainglobals.functions.speechcount, 0);
}

TEST_F(Say, ThePollSpeaksTheQueueInOrder) {
    // The process id in the name keeps test runs going on at the same time from writing to one
    // file.
    const std::string sink = "/tmp/tv_say_" + std::to_string(getpid()) + ".wav";
    setenv(kAudioSinkVariable, ("wav:" + sink).c_str(), 1);
    ASSERT_EQ(kit.call("say \"one\""), 0);
    ASSERT_EQ(kit.call("say \"two\""), 0);
    checkspeech();
    std::vector<SpeechEntry> q = queue();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].started, 1);
    EXPECT_NE(q[0].channel, 0);
    EXPECT_EQ(q[1].pending, 1);  // the first still speaks
    // A pass made while the first text is still being spoken must not start the second.
    checkspeech();
    EXPECT_EQ(queue()[1].pending, 1);
    // Once the first has been spoken a pass releases it, and the next pass starts the second.
    for (int i = 0; i < 500 && mainglobals.functions.speechcount == 2; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        checkspeech();
    }
    ASSERT_EQ(mainglobals.functions.speechcount, 1);
    q = queue();
    EXPECT_EQ(text(q[0]), "two");
    // Releasing and starting take separate passes: the one that dropped "one" left "two" waiting.
    EXPECT_EQ(q[0].pending, 1);
    checkspeech();
    EXPECT_EQ(queue()[0].started, 1);
    for (int i = 0; i < 500 && mainglobals.functions.speechcount; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        checkspeech();
    }
    EXPECT_EQ(mainglobals.functions.speechcount, 0);
    EXPECT_EQ(SpeechBusySystemWide(), 0);
    // The output is closed before its file is removed.
    SndCloseOutput();
    std::remove(sink.c_str());
    // The variable belongs to the whole process, so later tests would otherwise inherit this sink.
    unsetenv(kAudioSinkVariable);
}

}  // namespace
