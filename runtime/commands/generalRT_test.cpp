// The small general commands: the history switch and its latch, the alert sounds, the attention
// request and reshape's selection states.
#include "runtime/commands/comRT_testkit.h"
#include "runtime/commands/drawcount_testkit.h"
#include "runtime/commands/commandsown.h"
#include "runtime/commands/generalRT.h"
#include "runtime/appshell/mainRT_edit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/seams/seams_pending.h"
#include "testing/startup/startupkit.h"
#include "platform/toolbox/Controls.h"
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
// Notes the flushes of live controls and of cached renderings, handing every other call on.
class FlushNotes : public CountingDraw {
  public:
    using CountingDraw::CountingDraw;
    std::vector<std::pair<uint16_t, bool>> flushed;
    std::vector<Handle> cleaned;
    int16_t lowflush(const ObjectDescriptor* d, bool all) override {
        flushed.push_back({d->kind, all});
        return 0;
    }
    void pdqclean(Handle list) override { cleaned.push_back(list); }
};

TEST(Flush, DropsTheRenderingsAndRebuildsTheControlsOfItsObject) {
    playerkit::ProjectPlayer p("flush",
                               "project\nwindow \"Flush\" rect 100,100,300,400\nbackground \"B\"\n"
                               "button \"Under\" rect 10,10,30,80\n"
                               "card \"C\" background \"B\" script card.script\n"
                               "button \"Over\" rect 40,10,60,80\n",
                               {{"card.script", ""}});
    ASSERT_TRUE(p.started) << p.project.error;
    KeepState keep(mainglobals.seams.draw);
    FlushNotes notes(&drawseam());
    mainglobals.seams.draw = &notes;
    auto& flushed = notes.flushed;
    auto& cleaned = notes.cleaned;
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

// grab moves a spot of the current card with the mouse, from where the click was, while the button
// is down: kept within its limits (widened first to the spot's size), each move told to the spot with
// "mouseStillDown" when asked for, a refused move undone. Without a spot it scrolls the card.
// The mouse is scripted; the windows are the player's.
class GrabMouse : public fakes::BlankWindow {
  public:
    explicit GrabMouse(WindowSeam* player) : player(player) {}
    WindowSeam* player;
    std::vector<Point> moves;  // the mouse at each reading while the button is down
    size_t next = 0;
    bool WaitMouseUp() override { return next < moves.size(); }
    void GetMouse(Point* where) override { *where = moves[next++]; }
    WindowRef currentcardwindow() override { return player->currentcardwindow(); }
    const WindRecord* currentwindowrecord() override { return player->currentwindowrecord(); }
    const WindRecord* topwindowrecord() override { return player->topwindowrecord(); }
    const WindRecord* windowrecord(int16_t index) override { return player->windowrecord(index); }
    int16_t windowcount() override { return player->windowcount(); }
    bool IsValidWindowPtr(WindowRef window) override { return player->IsValidWindowPtr(window); }
    void swapcurrentwindow(const WindRecord* record, WindRecord* saved) override {
        player->swapcurrentwindow(record, saved);
    }
    void putwind(WindowRef window, const WindRecord* record) override { player->putwind(window, record); }
    GrafPtr GetPort() override { return player->GetPort(); }
    void SetPort(GrafPtr port) override { player->SetPort(port); }
    GrafPtr GetWindowPort(WindowRef window) override { return player->GetWindowPort(window); }
};
TEST(Grab, MovesTheSpotWithTheMouseWithinItsLimits) {
    playerkit::ProjectPlayer p("grab",
                               "project\nwindow \"Grab\" rect 100,100,400,500\nbackground \"B\"\n"
                               "card \"C\" background \"B\" script card.script\n"
                               "button \"Press\" rect 80,20,110,140\n",
                               {{"card.script", "on mouseStillDown\n  global stills, refusing\n"
                                                "  add 1 to stills\n  if refusing then exit to Tolvane\nend "
                                                "mouseStillDown\n"}});
    ASSERT_TRUE(p.started) << p.project.error;
    GrabMouse mouse(mainglobals.seams.window);
    KeepState keep(mainglobals.seams.window, mainglobals.appshell.theevent);
    mainglobals.appshell.theevent.where = Point{100, 50};  // v, h
    const struct {
        const char* line;
        std::vector<Point> moves;
        const char* rect;  // of the button afterwards
        const char* stills;
        int16_t error;
    } cases[] = {
        {"grab card button 1", {{105, 60}, {105, 60}, {110, 70}}, "40,90,160,120", "0", 0},
        {"grab card button 1 within 0,0,200,130", {{100, 150}}, "80,90,200,120", "0", 0},
        // Limits narrower and lower than the button grow about their centre to its size.
        {"grab card button 1 within 100,0,110,10", {}, "45,-10,165,20", "0", 0},
        {"grab card button 1 with message", {{110, 60}, {120, 60}}, "55,10,175,40", "2", 0},
        {"grab card button 1 with msg", {{130, 60}}, "55,10,175,40", "3", 0},
        {"grab card button 1 within 0,0,0,0", {{130, 60}}, "55,10,175,40", "3", kErrEmptyRect},
        {"grab card button 1 within 0,0", {}, "55,10,175,40", "3", kErrBadParameter},
        {"grab card button 9", {{130, 60}}, "55,10,175,40", "3", 0},
        {"grab within 0,0,0,0", {{130, 60}}, "55,10,175,40", "3", 0},
    };
    playerkit::typed("put 0 into stills");
    for (const auto& c : cases) {
        playerkit::typed(std::string("put ") +
                         (c.line == std::string("grab card button 1 with msg") ? "true" : "false") +
                         " into refusing");
        mouse.moves = c.moves;
        mouse.next = 0;
        mainglobals.seams.window = &mouse;
        const int16_t error = playerkit::typederror(c.line);
        mainglobals.seams.window = std::get<0>(keep.saved());
        EXPECT_EQ(error, c.error) << c.line;
        EXPECT_EQ(playerkit::typedfresh("put the rect of card button 1"), c.rect) << c.line;
        EXPECT_EQ(playerkit::typedfresh("put stills"), c.stills) << c.line;
    }
}

// Without a spot the card scrolls against the mouse's move, pinned within the limits; empty limits
// keep the scroll it has.
TEST(Grab, ScrollsTheCardWithTheMouse) {
    playerkit::ProjectPlayer p(
        "grabscroll",
        "project\nwindow \"Scroll\" rect 100,100,300,400\nbackground \"B\" cardsize 900,900\n"
        "card \"C\" background \"B\" script card.script\n",
        {{"card.script", ""}});
    ASSERT_TRUE(p.started) << p.project.error;
    const WindRecord& w = mainglobals.appshell.currwind;
    playerkit::makescrolling(w);
    runedit(kStepResize, 0, w.window);
    SetControl32BitValue(w.horcontrol, 100);
    SetControl32BitValue(w.vercontrol, 100);
    GrabMouse mouse(mainglobals.seams.window);
    KeepState keep(mainglobals.seams.window, mainglobals.appshell.theevent);
    mainglobals.appshell.theevent.where = Point{50, 50};
    const struct {
        const char* line;
        std::vector<Point> moves;
        int32_t h, v;
    } cases[] = {{"grab", {{40, 30}, {45, 20}}, 130, 105},
                 {"grab within 0,0,120,200", {{10, 10}}, 120, 145},
                 {"grab within 0,0,0,0", {{0, 0}}, 120, 145}};
    for (const auto& c : cases) {
        mouse.moves = c.moves;
        mouse.next = 0;
        mainglobals.seams.window = &mouse;
        const int16_t error = playerkit::typederror(c.line);
        mainglobals.seams.window = std::get<0>(keep.saved());
        EXPECT_EQ(error, 0) << c.line;
        EXPECT_EQ(GetControl32BitValue(w.horcontrol), c.h) << c.line;
        EXPECT_EQ(GetControl32BitValue(w.vercontrol), c.v) << c.line;
    }
}

// "pick selected" names the topmost spot that the card window's hit test finds under the mouse, and
// drags nothing when none is hit or without the drag manager.
std::vector<int16_t> picked;
TEST_F(CommandTest, PickSelectedTakesTheHitSpotUnderTheMouse) {
    KeepState keep(mainglobals.appshell.currwind, mainglobals.appshell.theevent,
                   mainglobals.appshell.hasDragMgr);
    // Three spots with the same bounds; the hit test hits entry 0 anywhere and entry 1 only left of 30
    // (as a thin line does not fill its bounds), entry 2 nowhere.
    Handle list = DebugNewHandle(Size(3 * sizeof(SpotRecord)));
    std::memset(HandlePtr(list), 0, 3 * sizeof(SpotRecord));
    const Rect bounds{10, 10, 50, 90};
    for (int i = 0; i < 3; i++)
        std::memcpy(HandlePtr(list) + i * Size(sizeof(SpotRecord)) + spotboundsoff, &bounds, sizeof bounds);
    mainglobals.appshell.currwind = WindRecord{};
    mainglobals.appshell.currwind.cardspots = list;
    struct Hits : PendingDrawing {
        int16_t spothit(Handle, int16_t index, Point p) override {
            return index == 0 ? p.h >= 10 && p.h < 90 && p.v >= 10 && p.v < 50 : index == 1 && p.h < 30;
        }
    } hits;
    KeepState keepdraw(mainglobals.seams.draw);
    mainglobals.seams.draw = &hits;
    struct Picks : PendingDrags {
        bool pick(ObjectDescriptor* d, int16_t selected) override {
            picked.push_back(selected ? d->spotindex : int16_t(-2));
            return true;
        }
    } picks;
    KeepState keepdrag(mainglobals.seams.drag);
    mainglobals.seams.drag = &picks;
    const struct {
        Point where;
        int16_t dragmanager;
        std::vector<int16_t> picked;
    } cases[] = {{{20, 20}, 1, {1}}, {{20, 60}, 1, {0}}, {{200, 200}, 1, {}}, {{20, 20}, 0, {}}};
    for (const auto& c : cases) {
        picked.clear();
        mainglobals.appshell.theevent.where = c.where;
        mainglobals.appshell.hasDragMgr = c.dragmanager;
        EXPECT_EQ(kit.call("pick up selected"), 0);
        EXPECT_EQ(picked, c.picked) << c.where.h << "," << c.where.v << " " << c.dragmanager;
    }
    DebugDisposeHandle(list);
}
