// Tunes without playing them: the note scanner's events for the note texts' forms, the tempo, and the
// header built for an instrument. What plays is heard through the player (testing/scripts/playtune.py).
#include "runtime/media/PtuneRT.h"
#include "runtime/media/mediaown.h"

#include "platform/media/Tunes.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A note event of the scanner (part 1, velocity 100) and a rest.
uint32_t note(int32_t pitch, int32_t duration) {
    std::vector<uint32_t> e;
    appendnote(&e, pitch, duration);
    return e[0];
}

std::vector<uint32_t> scan(std::initializer_list<const char*> texts, NoteScan* state = nullptr) {
    NoteScan local;
    NoteScan* s = state ? state : &local;
    std::vector<uint32_t> events;
    for (const char* t : texts)
        scannotes(s, reinterpret_cast<const uint8_t*>(t), int32_t(std::char_traits<char>::length(t)),
                  &events);
    return events;
}

TEST(PtuneRT, NoteTextsGiveTheirEvents) {
    using V = std::vector<uint32_t>;
    struct Row {
        const char* why;
        std::initializer_list<const char*> texts;
        V events;
        int16_t polyphony;
    };
    const Row rows[] = {
        {"three notes at the default quarter",
         {"c d e"},
         V{note(60, 300), 300, note(62, 300), 300, note(64, 300), 300},
         1},
        {"a chord of halves", {"c+e+gh"}, V{note(60, 600), note(64, 600), note(67, 600), 600}, 3},
        {"a dotted quarter stays", {"cq. d"}, V{note(60, 450), 450, note(62, 450), 450}, 1},
        {"sharps and flats", {"e# b# cb"}, V{note(64, 300), 300, note(72, 300), 300, note(60, 300), 300}, 1},
        {"an octave digit stays", {"a5 c"}, V{note(81, 300), 300, note(72, 300), 300}, 1},
        {"pitches by number", {"60 200"}, V{note(60, 300), 300, note(60, 300), 300}, 1},
        {"a rest and a triplet eighth", {"ze3 c"}, V{100, note(60, 100), 100}, 1},
        {"capitals, returns and the texts carry over",
         {"C5H\rd", "e"},
         V{note(72, 600), 600, note(74, 600), 600, note(76, 600), 600},
         1},
        {"a sharp pitch and the durations w s t x",
         {"60#w 61bs 62t 63x"},
         V{note(61, 1200), 1200, note(60, 75), 75, note(62, 37), 37, note(63, 18), 18},
         1},
        {"notes past the eleventh of a chord are not kept",
         {"c+d+e+f+g+a+b+c+d+e+f+g+a"},
         V{note(60, 300), note(62, 300), note(64, 300), note(65, 300), note(67, 300), note(69, 300),
           note(71, 300), note(60, 300), note(62, 300), note(64, 300), note(65, 300), 300},
         13},
        {"everything after the duration up to a space is passed over",
         {"cqxyz# d"},
         V{note(60, 300), 300, note(62, 300), 300},
         1},
    };
    for (const Row& r : rows) {
        NoteScan s;
        EXPECT_EQ(scan(r.texts, &s), r.events) << r.why;
        EXPECT_EQ(s.polyphony, r.polyphony) << r.why;
    }
}

TEST(PtuneRT, NotesOutsideTheEventFieldsTakeTwoWords) {
    std::vector<uint32_t> e;
    appendnote(&e, 100, 300);   // above the note event's pitches
    appendnote(&e, 60, 32767);  // longer than its durations
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0] >> 28, 9u);
    EXPECT_EQ((e[0] & 0xFFFF) >> 8, 100u);
    EXPECT_EQ(e[1] & kExtendedDurationMax, 300u);
    EXPECT_EQ(e[3] & kExtendedDurationMax, 32767u);
    // A duration beyond the longest is held to it; a zero one to 1.
    NoteScan s;
    s.q = s.duration = 40000;
    EXPECT_EQ(scan({"c z"}, &s), (std::vector<uint32_t>{e[2], e[3], 32767, 32767}));
}

// Any bytes scan without a fault, and every event is a note, an extended note or a rest.
TEST(PtuneRT, AnyTextScans) {
    std::string text;
    uint32_t seed = 7;
    for (int i = 0; i < 4000; i++) {
        seed = seed * 1103515245 + 12345;
        text.push_back(char(seed >> 16));
    }
    NoteScan s;
    std::vector<uint32_t> events;
    scannotes(&s, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()), &events);
    for (size_t i = 0; i < events.size(); i++) {
        const uint32_t top = events[i] >> 28;
        EXPECT_TRUE(top == 0 || top == 2 || top == 9 || (top == 8 && i > 0)) << i;
    }
}

struct TuneHeader : ::testing::Test {
    TuneHeader() { mainglobals.own.media.reset(); }
    ~TuneHeader() override { mainglobals.own.media.reset(); }
};

TEST_F(TuneHeader, NamesTheInstrumentAndThePolyphony) {
    int16_t err = -1;
    Handle h = buildtuneheader(74, 3, &err);
    ASSERT_TRUE(HandleIsLive(h)) << err;
    ASSERT_EQ(GetHandleSize(h), kTuneHeaderBytes);
    const uint8_t* p = HandlePtr(h);
    const std::vector<uint8_t> head(p, p + 12), tail(p + 88, p + 96);
    EXPECT_EQ(head, (std::vector<uint8_t>{0xF0, 0x01, 0x00, 0x17, 0, 0, 0, 3, 0, 1, 0, 0}));
    EXPECT_EQ(tail, (std::vector<uint8_t>{0xC0, 0x01, 0x00, 0x17, 0x60, 0, 0, 0}));
    const uint8_t* tone = p + kNoteRequestTone;
    EXPECT_EQ(tone[kToneGMNumber + 3], 74);
    EXPECT_EQ(tone[kToneInstrumentNumber + 3], 74);
    EXPECT_GT(tone[kToneInstrumentName], 0);  // the sound font's name of the instrument
    EXPECT_EQ(err, 0);
    DisposeHandle(h);
    // A number beyond the instruments, the variations and the drum kits has no tone.
    EXPECT_FALSE(HandleIsLive(buildtuneheader(kHighestInstrument, 1, &err)));
    EXPECT_EQ(err, kErrColourRange);
}

}  // namespace
