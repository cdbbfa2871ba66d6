// The music device and the tune players: which tones fit an instrument number, a queued tune's status
// and call-back once it has played, a loop that plays on until stopped, and sequences and headers that
// cannot be read. What a tune sounds like is heard through the player (testing/scripts/playtune.py).
#include "platform/media/Tunes.h"
#include "platform/media/SoundOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Shifting from 24 down to 0 puts the high byte first whatever the host's order: 0x21732000
// becomes 21 73 20 00.
std::vector<uint8_t> words(std::initializer_list<uint32_t> list) {
    std::vector<uint8_t> b;
    for (uint32_t w : list)
        for (int s : {24, 16, 8, 0}) b.push_back(uint8_t(w >> s));
    return b;
}

// A header of part 1 with the instrument.
std::vector<uint8_t> header(int32_t instrument) {
    // The size grows to 12 + 76 = 88 bytes, 22 words, so the tail appended below is word 23, the
    // length that head and tail both state. The fields left zero include the polyphony and the
    // names.
    std::vector<uint8_t> h = words({kNoteRequestHead});
    h.resize(kNoteRequestTone + kToneDescriptionBytes, 0);
    // The number goes in big-endian at bytes 84 to 87, the tone description's last four: for 80
    // they are 0, 0, 0, 80.
    for (int s : {24, 16, 8, 0})
        h[size_t(kNoteRequestTone + kToneGMNumber + 3 - s / 8)] = uint8_t(instrument >> s);
    for (uint8_t b : words({kNoteRequestTail, kTuneEndMarker})) h.push_back(b);
    return h;
}

// Atomic because the call-back writes them on the mixer's thread while the test polls. The
// reference value is stored before the count rises, so a test that sees the count also sees the
// value.
std::atomic<int32_t> gDone{0}, gRefcon{0};
void tuneplayed(const TuneStatus*, int32_t refcon) {
    gRefcon = refcon;
    gDone++;
}

struct TuneTest : ::testing::Test {
    std::string sink = ::testing::TempDir() + "tunes" + std::to_string(getpid()) + ".wav";
    TunePlayer tp = 0;
    void SetUp() override {
        setenv(kAudioSinkVariable, ("wav:" + sink).c_str(), 1);
        ASSERT_EQ(OpenTunePlayer(&tp), 0);
    }
    void TearDown() override {
        // The player goes before the output it plays on, and the file is removed only once the
        // output is closed. This also runs when SetUp fails, with tp still 0.
        CloseTunePlayer(tp);
        SndCloseOutput();
        unsetenv(kAudioSinkVariable);
        std::remove(sink.c_str());
    }
};

TEST_F(TuneTest, TonesFitByNumber) {
    NoteAllocator na = 0;
    MusicComponent mc = 0;
    uint32_t type = 0;
    ASSERT_EQ(OpenNoteAllocator(&na), 0);
    ASSERT_EQ(NAGetRegisteredMusicDevice(na, 1, &type, &mc), 0);
    EXPECT_EQ(NAGetRegisteredMusicDevice(na, 2, &type, &mc), invalidComponentErr);
    // Asked again so that mc is device 1's whatever the refused call left in it.
    ASSERT_EQ(NAGetRegisteredMusicDevice(na, 1, &type, &mc), 0);
    // 12805 is the fifth of bank 100 (12804 = 100 × 128 + 4), hence instrument 5. Numbers past the
    // last drum kit find nothing, yet the call still answers 0.
    struct Row {
        int32_t instrument, libindex;
        uint32_t fit;
    } rows[] = {
        {1, 1, kFitInstrumentNumber | kFitGMNumber},
        {128, 128, kFitInstrumentNumber | kFitGMNumber},
        {kFirstDrumKit, kFirstDrumKit, kFitInstrumentNumber},
        {128 * 100 + 5, 5, kFitGMNumber},  // a variation the font lacks: the instrument it varies
        {kLastDrumKit + 1, 0, 0},
        {0x3FFFF, 0, 0},
    };
    for (const Row& r : rows) {
        const std::vector<uint8_t> h = header(r.instrument);
        // Start values that no row expects, so a result left unwritten fails.
        int32_t libindex = -1;
        uint32_t fit = 99;
        ASSERT_EQ(MusicFindTone(mc, h.data() + kNoteRequestTone, &libindex, &fit), 0);
        EXPECT_EQ(libindex, r.libindex) << r.instrument;
        EXPECT_EQ(fit, r.fit) << r.instrument;
    }
}

TEST_F(TuneTest, QueuedTuneCallsBackOnceItHasPlayed) {
    const std::vector<uint8_t> h = header(80);
    ASSERT_EQ(TuneSetHeader(tp, h.data(), int32_t(h.size())), 0);
    // Two notes of a tenth of a second.
    const std::vector<uint8_t> seq = words({0x21732000 | 60, 60, 0x21772000 | 60, 60, kTuneEndMarker});
    gDone = 0;
    ASSERT_EQ(
        TuneQueue(tp, seq.data(), int32_t(seq.size()), 0x10000, 0, 0x7FFFFFFF, kTuneStartNow, tuneplayed, 7),
        0);
    TuneStatus s;
    ASSERT_EQ(TuneGetStatus(tp, &s), 0);
    EXPECT_EQ(s.queueCount, 1);
    // Only the rests advance time: 60 + 60 units, 0.2 second.
    EXPECT_EQ(s.queueTime, 120);
    // Waits at most 2 seconds, ten times the tune's length.
    for (int i = 0; i < 200 && gDone.load() == 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(gDone.load(), 1);
    EXPECT_EQ(gRefcon.load(), 7);
    ASSERT_EQ(TuneGetStatus(tp, &s), 0);
    EXPECT_EQ(s.queueTime, 0);
    EXPECT_EQ(TuneTask(tp), 0);  // lets the channel go
}

TEST_F(TuneTest, LoopPlaysUntilStopped) {
    // Part 1, pitch 28 + 32 = 60, velocity 100, 30 units long; the rest makes the loop 50 ms.
    const std::vector<uint8_t> seq = words({0x21732000 | 30, 30, kTuneEndMarker});
    gDone = 0;
    ASSERT_EQ(
        TuneQueue(tp, seq.data(), int32_t(seq.size()), 0x10000, 0, 0x7FFFFFFF, kTuneLoopUntil, tuneplayed, 1),
        0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // four times its length
    TuneStatus s;
    ASSERT_EQ(TuneGetStatus(tp, &s), 0);
    EXPECT_EQ(s.queueCount, 1);
    EXPECT_EQ(TuneStop(tp, 0), 0);
    ASSERT_EQ(TuneGetStatus(tp, &s), 0);
    EXPECT_EQ(s.queueCount, 0);
    EXPECT_EQ(gDone.load(), 0);
}

TEST_F(TuneTest, DamagedTunesAreRefused) {
    const std::vector<uint8_t> noend = words({0x21732000 | 30, 30});
    // An extended note whose second word starts with bits 01, not 10.
    const std::vector<uint8_t> cutnote = words({0x90010000, kTuneEndMarker});
    // The event claims 0x40 = 64 words where three are given.
    const std::vector<uint8_t> longevent = words({0xF0010040, 0, kTuneEndMarker});
    for (const auto* seq : {&noend, &cutnote, &longevent})
        EXPECT_EQ(TuneQueue(tp, seq->data(), int32_t(seq->size()), 0x10000, 0, 0x7FFFFFFF, 0, nullptr, 0),
                  badTuneErr);
    std::vector<uint8_t> h = header(1);
    // 40 bytes end inside the tone description.
    EXPECT_EQ(TuneSetHeader(tp, h.data(), 40), badTuneErr);
    // The sequence is bad too, so this also checks that the player is tested first.
    EXPECT_EQ(TuneQueue(0, noend.data(), 8, 0x10000, 0, 0, 0, nullptr, 0), invalidComponentErr);
}

}  // namespace
