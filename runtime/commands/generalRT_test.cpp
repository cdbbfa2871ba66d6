// The small general commands: the history switch and its latch, the alert sounds, the attention
// request and reshape's selection states.
#include "runtime/commands/comRT_testkit.h"
#include "runtime/commands/commandsown.h"
#include "runtime/commands/generalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/seams/TextEngineSeam.h"
#include "testing/startup/startupkit.h"
#include "platform/toolbox/Feedback.h"
#include "runtime/types/layouts.h"
#include "platform/time/Timing.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"
#include "runtime/player/mainRT_player_testkit.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using comkit::CommandTest;

TEST_F(CommandTest, HistoryTogglesUnlessDisabled) {
    struct Step {
        const char* statement;
        int16_t history;
    };
    commandsown().history = 0;
    commandsown().historydisabled = 0;
    const Step steps[] = {
        {"history", 1}, {"history", 0},    {"history on", 1},     {"history off", 0}, {"history disable", 0},
        {"history", 0}, {"history on", 0}, {"history enable", 0}, {"history on", 1},  {"history", 0},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(kit.call(s.statement), 0) << s.statement;
        EXPECT_EQ(commandsown().history, s.history) << s.statement;
    }
}

TEST_F(CommandTest, BeepsAndAttentionRequests) {
    const uint32_t before = BeepCount();
    EXPECT_EQ(kit.call("beep 3"), 0);
    EXPECT_EQ(kit.call("beep 0"), 0);
    EXPECT_EQ(kit.call("beep"), 0);
    EXPECT_EQ(BeepCount() - before, 4u);
    EXPECT_EQ(kit.call("beep -1"), kErrNegativeBeep);
    EXPECT_EQ(BeepCount() - before, 4u);
    EXPECT_EQ(kit.call("notify"), 0);
    EXPECT_EQ(AttentionTicks(), kNotifyTicks);
    EXPECT_EQ(kit.call("notify 2 seconds"), 0);
    EXPECT_EQ(AttentionTicks(), 120);
    EXPECT_EQ(kit.call("notify wait 5 ticks"), 0);
    EXPECT_EQ(AttentionTicks(), 5);
    RequestAttention(0);
}

TEST_F(CommandTest, ReshapeMarksOnlySelectedArcsAndPolygons) {
    // Four spots: a selected and an unselected polygon, a selected polygon button and a selected arc.
    struct Spot {
        int16_t style, selected, afterpoly, afterarc;
    };
    const Spot spots[] = {{spotpolygon, 1, kSelectReshapePolygon, kSelectReshapePolygon},
                          {spotpolygon, 0, 0, 0},
                          {spotpolygon2, 1, kSelectReshapePolygon, kSelectReshapePolygon},
                          {spotarc, 1, 1, kSelectReshapeArc}};
    Handle list = DebugNewHandle(Size(sizeof(SpotRecord) * std::size(spots)));
    ASSERT_TRUE(HandleIsLive(list));
    std::memset(HandlePtr(list), 0, size_t(GetHandleSize(list)));
    for (size_t i = 0; i < std::size(spots); i++) {
        poke16(HandlePtr(list) + i * sizeof(SpotRecord), spottypeoff, spots[i].style);
        poke16(HandlePtr(list) + i * sizeof(SpotRecord), spotselectoff, spots[i].selected);
    }
    KeepState keep(mainglobals.appshell.currwind);
    mainglobals.appshell.currwind = WindRecord{};
    mainglobals.appshell.currwind.cardspots = list;
    EXPECT_EQ(kit.call("reshape polygon"), 0);
    for (size_t i = 0; i < std::size(spots); i++)
        EXPECT_EQ(peek16(HandlePtr(list) + i * sizeof(SpotRecord), spotselectoff), spots[i].afterpoly) << i;
    EXPECT_EQ(kit.call("reshape arc"), 0);
    for (size_t i = 0; i < std::size(spots); i++)
        EXPECT_EQ(peek16(HandlePtr(list) + i * sizeof(SpotRecord), spotselectoff), spots[i].afterarc) << i;
    EXPECT_EQ(kit.call("reshape arc now"), kErrExpectedEndOfLine);
    EXPECT_EQ(kit.call("reshape oval"), kErrBadParameter);
    DebugDisposeHandle(list);
}

// bumpSelectedTextSize: each size run of the open field's selection grows (or shrinks, never below 1),
// the text outside it keeps its sizes; nothing happens without an open field or a selection.
TEST_F(CommandTest, BumpSelectedTextSizeGrowsEachRunOfTheSelection) {
    KeepState keep(mainglobals.seams.textengine);
    startupkit::DrawingHooks drawing;
    ASSERT_EQ(startupkit::install({"textengineseam"}), 0);
    TextEngineSeam& te = textengine();
    const LongRect r{0, 0, 200, 300};
    WEReference we = 0;
    ASSERT_EQ(te.WENew(&r, &r, 0, &we), 0);
    te.WEInsert("small big tail", 14, we);
    auto setsize = [&](int32_t a, int32_t b, int32_t points) {
        const int32_t fixed = points << 16;
        te.WESetOneAttribute(a, b, FourCC("ptsz"), &fixed, 4, we);
    };
    auto sizeat = [&](int32_t at) {
        int32_t fixed = 0;
        te.WEGetOneAttribute(at, at + 1, FourCC("ptsz"), &fixed, 4, we);
        return fixed >> 16;
    };
    setsize(0, 14, 12);
    setsize(6, 9, 18);
    EXPECT_EQ(kit.call("bumpSelectedTextSize 3"), 0);  // no open field: nothing
    mainglobals.appshell.openfield = 0;
    mainglobals.appshell.openfieldtext = we;
    te.WESetSelection(4, 4, we);
    EXPECT_EQ(kit.call("bumpSelectedTextSize 3"), 0);  // an empty selection: nothing
    EXPECT_EQ(sizeat(4), 12);
    te.WESetSelection(3, 11, we);
    EXPECT_EQ(kit.call("bumpSelectedTextSize 3"), 0);
    for (const auto& [at, want] :
         std::vector<std::pair<int32_t, int32_t>>{{2, 12}, {3, 15}, {6, 21}, {9, 15}, {11, 12}})
        EXPECT_EQ(sizeat(at), want) << at;
    EXPECT_EQ(mainglobals.appshell.openfieldchanged, 1);
    int32_t a = 0, b = 0;
    te.WEGetSelection(&a, &b, we);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 11);
    EXPECT_EQ(kit.call("bumpSelectedTextSize -100"), 0);
    EXPECT_EQ(sizeat(3), 1);
    EXPECT_EQ(sizeat(6), 1);
    EXPECT_EQ(kit.call("bumpSelectedTextSize 2 now"), kErrExpectedEndOfLine);
    mainglobals.appshell.openfield = -1;
    mainglobals.appshell.openfieldtext = 0;
    mainglobals.appshell.openfieldchanged = 0;
    te.WEDispose(we);
}

// A field-object click message that reaches the built-ins was passed: the click count then says so.
TEST_F(CommandTest, PassedFieldObjectClicksAreNotCountedAsKept) {
    mainglobals.appshell.objectclicks = 1;
    EXPECT_EQ(kit.call("clickFieldObject 1, 100, \"HLnk\", \"a\""), 0);
    EXPECT_EQ(mainglobals.appshell.objectclicks, 0);
    mainglobals.appshell.objectclicks = 1;
    EXPECT_EQ(kit.call("doubleClickFieldObject 1, 100, \"PICT\""), 0);
    EXPECT_EQ(mainglobals.appshell.objectclicks, 2);
    mainglobals.appshell.objectclicks = 0;
}

// While the button is held, each pass of the grab asks for the timed flush and, every few ticks while a
// sound plays, gives the sound poll a turn. The clock moves one tick at each read.
uint32_t grabclock = 0;
std::vector<uint32_t> grabflushes;
TEST_F(CommandTest, GrabKeepsTheFlushAndTheSoundGoingWhileTheButtonIsDown) {
    fakes::PolledMedia media;
    KeepState keep(mainglobals.seams.media, mainglobals.appshell.flushpending);
    mainglobals.seams.media = &media;
    mainglobals.hooks.interp.isabort = [](uint32_t) -> int16_t { return 0; };
    mainglobals.hooks.interp.checkflush = [](uint32_t ticks) { grabflushes.push_back(ticks); };
    SetMicrosecondsClock([] { return uint64_t(grabclock++) * kMicrosecondsPerTick; });
    for (int16_t playing : {1, 0}) {
        SCOPED_TRACE(playing);
        media.playing = playing;
        media.polls.clear();
        grabflushes.clear();
        grabclock = 1000;
        mainglobals.appshell.flushpending = 1;
        window.buttondowns = 12;
        EXPECT_EQ(kit.call("grab"), 0);
        EXPECT_EQ(window.buttondowns, 0);
        EXPECT_EQ(grabflushes.size(), 12u);
        if (!playing) {
            EXPECT_TRUE(media.polls.empty());
            continue;
        }
        ASSERT_GE(media.polls.size(), 3u);
        for (size_t i = 1; i < media.polls.size(); i++)
            EXPECT_GE(media.polls[i] - media.polls[i - 1], kSoundPollTicks);
    }
    SetMicrosecondsClock(nullptr);
}

// flush drops the cached renderings of the card's and the background's spots and builds the live
// controls of its object again, whichever of a window, card, background or spot it names.
std::vector<std::pair<uint16_t, bool>> flushed;
std::vector<Handle> cleaned;
TEST(Flush, DropsTheRenderingsAndRebuildsTheControlsOfItsObject) {
    playerkit::ProjectPlayer p("flush",
                               "project\nwindow \"Flush\" rect 100,100,300,400\nbackground \"B\"\n"
                               "button \"Under\" rect 10,10,30,80\n"
                               "card \"C\" background \"B\" script card.script\n"
                               "button \"Over\" rect 40,10,60,80\n",
                               {{"card.script", ""}});
    ASSERT_TRUE(p.started) << p.project.error;
    KeepState keep(mainglobals.hooks.command);
    mainglobals.hooks.command.lowflush = [](const ObjectDescriptor* d, bool all) {
        flushed.push_back({d->kind, all});
        return int16_t(0);
    };
    mainglobals.hooks.command.pdqclean = [](Handle list) { cleaned.push_back(list); };
    const WindRecord& w = mainglobals.appshell.currwind;
    const struct {
        const char* line;
        uint16_t kind;
    } cases[] = {{"flush this card", kObjectCard},
                 {"flush this window", kObjectWindow},
                 {"flush background 1", kObjectBackground},
                 {"flush card button 1", kObjectSpot},
                 {"flush background button \"Under\"", kObjectSpot}};
    for (const auto& c : cases) {
        flushed.clear();
        cleaned.clear();
        EXPECT_EQ(playerkit::typederror(c.line), 0) << c.line;
        ASSERT_EQ(flushed.size(), 1u) << c.line;
        EXPECT_EQ(flushed[0].first, c.kind) << c.line;
        EXPECT_TRUE(flushed[0].second) << c.line;
        EXPECT_EQ(cleaned, (std::vector<Handle>{w.cardspots, w.backspots})) << c.line;
    }
}
