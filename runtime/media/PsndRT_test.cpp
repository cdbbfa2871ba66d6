// The sound queue's bookkeeping without playing: the poll's 5-tick limit and what it releases, the
// stop form with nothing playing, and the volume at 0. What plays is heard through the player
// (testing/scripts/playsound.py).
#include "runtime/media/PsndRT.h"
#include "runtime/media/mediaown.h"

#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/types/atomids.h"
#include "testing/project/projectbuilder.h"
#include "testing/state/keepstate.h"
#include "testing/store/storecheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A fresh media record for the test, freed after it; and the result text in a handle of its own.
struct MediaFixture : ::testing::Test {
    KeepState<Handle, uint32_t, int16_t> keep{
        mainglobals.valuecore.resulttext, mainglobals.appshell.soundvolume, mainglobals.appshell.nofileplay};
    MediaFixture() {
        mainglobals.own.media.reset();
        mainglobals.valuecore.resulttext = NewHandle(0);
    }
    ~MediaFixture() override {
        mainglobals.own.media.reset();
        DisposeHandle(mainglobals.valuecore.resulttext);
    }
    // "play file" with nothing after it: what the play command answers.
    static int16_t playfile() {
        Atom words[2]{};
        words[0].id = atom_file;
        words[1].id = atom_endofline;
        return playsound(nullptr, words, nullptr, nilhandle);
    }
    std::string result() const {
        const Handle h = mainglobals.valuecore.resulttext;
        return std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    }
    std::string name() const {
        Str255 s{};
        soundname(s);
        return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
    }
};

TEST_F(MediaFixture, PollReleasesDoneEntriesAtMostEveryFiveTicks) {
    MediaOwn& own = mediaown();
    for (int16_t i : {0, 1}) {
        own.sndtable[i].sound = NewHandle(4);
        std::memcpy(own.sndtable[i].name, "\x03one", 4);
    }
    own.sndtable[0].done = 1;  // the channel played past the first; the second still plays
    own.tablcount = 2;
    own.lastime = 100;
    EXPECT_EQ(soundisplaying(), 1);
    checksound(104);
    EXPECT_EQ(own.tablcount.load(), 2);
    checksound(105);
    EXPECT_EQ(own.tablcount.load(), 1);
    EXPECT_FALSE(HandleIsLive(own.sndtable[0].sound));
    EXPECT_EQ(own.lastime, 105u);
    own.sndtable[1].done = 1;
    checksound(110);
    EXPECT_EQ(own.tablcount.load(), 0);
    EXPECT_EQ(soundisplaying(), 0);
}

TEST_F(MediaFixture, StopWithNothingPlayingChangesNothing) {
    const int32_t forms[][3] = {{atom_stop, atom_endofline, 0}, {atom_stop, atom_resources, atom_endofline}};
    for (const auto& form : forms) {
        Atom words[3]{};
        for (int i = 0; i < 3; i++) words[i].id = form[i];
        EXPECT_EQ(playsound(nullptr, words, nullptr, nilhandle), 0);
        EXPECT_EQ(soundisplaying(), 0);
        EXPECT_EQ(name(), "done");
        EXPECT_EQ(result(), "");
    }
}

TEST_F(MediaFixture, VolumeAtZeroOnlySetsTheMessage) {
    mainglobals.appshell.soundvolume = 0;
    EXPECT_EQ(playfile(), 0);
    EXPECT_EQ(result(), "The sound volume is off.");
    EXPECT_EQ(soundisplaying(), 0);
}

// Where the start-up found that sound files cannot be played, play file answers that message and
// reads no name.
TEST_F(MediaFixture, PlayFileWithoutFilePlaybackOnlySetsTheMessage) {
    mainglobals.appshell.soundvolume = 0x01000100;
    mainglobals.appshell.nofileplay = 1;
    EXPECT_EQ(playfile(), 0);
    EXPECT_EQ(result(), "Sound files cannot be played.");
    EXPECT_EQ(soundisplaying(), 0);
}

// A project whose second resource is the 'snd ' "beep": lowsnd answers a copy of its bytes as stored,
// and nothing for a name that no sound of the project has.
TEST(ProjectSounds, LowsndCopiesTheNamedSoundsData) {
    namespace tp = tvproject;
    FatalThrows fatal;
    ScratchFolder folder;
    tp::Project p = tp::makeproject(tp::Shape{2, 1, 0, 2, 3});
    const tp::Bytes bytes = {0, 2, 0, 0, 0x12, 0x34};
    p.records[size_t(p.resources[1])] = tp::stored(tp::xresrecord("beep", bytes));
    p.records[size_t(p.racks[2])] =
        tp::rackrecord({{p.resources[1], 9, tp::namekey("beep"), int32_t(FourCC("snd "))}});
    ASSERT_EQ(tp::writeproject(p, folder.vrefnum, folder.dirid, PName("s.tv")), 0);
    ProjectContext* ctx = newprojectcontext();
    ASSERT_EQ(openvir(folder.vrefnum, folder.dirid, PName("s.tv"), ctx), 0);
    Handle copy{};
    EXPECT_EQ(lowsnd(ctx, PName("Beep"), &copy), 1);
    ASSERT_TRUE(copy);
    EXPECT_EQ(tp::Bytes(HandlePtr(copy), HandlePtr(copy) + GetHandleSize(copy)), bytes);
    DisposeHandle(copy);
    Handle none{};
    EXPECT_EQ(lowsnd(ctx, PName("buzz"), &none), 0);
    EXPECT_FALSE(none);
    EXPECT_EQ(closevir(ctx), 0);
}

}  // namespace
