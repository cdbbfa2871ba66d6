// The sheet alerts pending on card windows: leaving or closing a window takes its sheet away unanswered,
// and a sheet's time-out presses its item 1 once the user has done nothing for that long.
#include "runtime/dialogmenus/answerRT.h"

#include "platform/events/Events.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "runtime/dialogmenus/dialogmenusown.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/types/objdesc.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace {

// A display whose sheets are only counted: the sheets it closed, and no choice ever comes.
class SheetDisplay : public ToolboxBackend {
  public:
    std::vector<uint32_t> closed;
    bool headless() const override { return false; }
    bool waitevent(uint16_t, EventRecord*, uint32_t) override { return false; }
    void closesheet(uint32_t sheet) override { closed.push_back(sheet); }
};

TEST(SheetAlerts, LeavingAWindowClosesItsSheetWithoutAnAnswer) {
    SheetDisplay display;
    ToolboxBackend* before = settoolboxbackend(&display);
    auto& sheets = dialogmenusown().sheets;
    const auto kept = sheets;
    sheets.clear();
    const WindowRef left = 41, other = 42;
    for (const auto& [sheet, parent] : {std::pair<uint32_t, WindowRef>{7, left}, {8, other}, {9, left}}) {
        PendingSheet p;
        p.sheet = sheet, p.parent = parent, p.count = 1;
        sheets.push_back(p);
    }
    WindRecord none{};
    GetRidOfThatSheetNow(&none);  // a record without a window has no sheet
    GetRidOfThatSheetNow(nullptr);
    EXPECT_TRUE(display.closed.empty());
    WindRecord record{};
    record.window = left;
    GetRidOfThatSheetNow(&record);
    EXPECT_EQ(display.closed, (std::vector<uint32_t>{7, 9}));
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].sheet, 8u);
    checksheets();  // nothing comes for the sheets gone
    EXPECT_EQ(sheets.size(), 1u);
    sheets = kept;
    settoolboxbackend(before);
}

uint64_t gSheetNow = 0;

// A display whose sheets come up and wait: the dialogs shown, the items pressed (a press of a sheet that
// is up queues its choice) and the sheets closed; a key can be made to come from its event wait.
class WaitingSheets : public ToolboxBackend {
  public:
    std::vector<ButtonDialog> shown;
    std::vector<std::pair<uint32_t, int16_t>> pressed;
    std::vector<uint32_t> closed;
    std::deque<std::pair<uint32_t, int16_t>> choices;
    bool keywaiting = false;
    bool headless() const override { return false; }
    bool waitevent(uint16_t, EventRecord* e, uint32_t) override {
        if (!keywaiting) return false;
        keywaiting = false;
        *e = EventRecord{keyDown, 'a', 0, Point{0, 0}, 0};
        return true;
    }
    uint32_t showsheet(const ButtonDialog& d) override {
        shown.push_back(d);
        return uint32_t(shown.size());
    }
    bool presssheetitem(uint32_t sheet, int16_t item) override {
        for (uint32_t c : closed)
            if (c == sheet) return false;
        pressed.emplace_back(sheet, item);
        choices.emplace_back(sheet, item);
        return true;
    }
    bool takesheetchoice(uint32_t* sheet, int16_t* item) override {
        if (choices.empty()) return false;
        std::tie(*sheet, *item) = choices.front();
        choices.pop_front();
        closed.push_back(*sheet);
        return true;
    }
    void closesheet(uint32_t sheet) override { closed.push_back(sheet); }
    int16_t buttondialog(const ButtonDialog& d) override {
        modal.push_back(d);
        return 1;
    }
    std::vector<ButtonDialog> modal;
};

const char kSheetManifest[] =
    "project\nwindow Sheets\nbackground Plain\ncard One background Plain script card.script\n";
const char kSheetCard[] =
    "on sheetButton which\r  global heard\r  put which & \",\" after heard\rend sheetButton";

// Five seconds without user activity press item 1 and the card hears its title; a key counts the five
// seconds anew. Leaving the window takes the sheet and its time-out away, and a time-out that finds
// its sheet gone closes it without a choice.
TEST(SheetAlerts, TheTimeOutPressesItemOneOnceTheUserHasBeenIdleThatLong) {
    playerkit::TempProject project{"sheets", kSheetManifest, {{"card.script", kSheetCard}}};
    ASSERT_TRUE(project.built) << project.error;
    playerkit::PlayerRun run;
    ASSERT_TRUE(playerkit::startplayer(project.file));
    gSheetNow = 50'000'000;
    SetMicrosecondsClock([] { return gSheetNow; });
    WaitingSheets display;
    ToolboxBackend* before = settoolboxbackend(&display);
    auto after = [](uint64_t ms) {
        gSheetNow += ms * 1000;
        RunTimeTasks();
        checksheets();
    };
    playerkit::typed("alert sheet \"Go on?\" with \"Stop\" or \"Go\" time out after 5");
    ASSERT_EQ(display.shown.size(), 1u);
    EXPECT_EQ(display.shown[0].timeout, 0u) << "the runtime's timer keeps the time-out";
    EXPECT_EQ(TimeTaskWait(), 5'000'000);
    after(4'000);
    display.keywaiting = true;
    EventRecord e;
    EXPECT_TRUE(WaitNextEvent(everyEvent, &e, 0));
    after(1'500);
    EXPECT_TRUE(display.pressed.empty()) << "the key counts the five seconds anew";
    EXPECT_EQ(TimeTaskWait(), 3'500'000);
    after(3'500);
    EXPECT_EQ(display.pressed, (std::vector<std::pair<uint32_t, int16_t>>{{1, 1}}));
    EXPECT_EQ(playerkit::typed("put heard"), "Go,");
    EXPECT_EQ(TimeTaskWait(), -1);

    // Pressed by the user first: its time-out goes with the choice.
    playerkit::typed("alert sheet \"Again?\" with \"Go\" time out after 5");
    display.choices.emplace_back(2, 1);
    checksheets();
    EXPECT_EQ(TimeTaskWait(), -1);
    // Left with its window: no choice and no press later.
    playerkit::typed("alert sheet \"Again?\" with \"Go\" time out after 5");
    GetRidOfThatSheetNow(&mainglobals.appshell.currwind);
    EXPECT_EQ(TimeTaskWait(), -1);
    // Gone by the platform's hand: the time-out closes it.
    playerkit::typed("alert sheet \"Again?\" with \"Go\" time out after 1");
    display.closed.push_back(4);
    const size_t closings = display.closed.size();
    after(1'000);
    EXPECT_EQ(display.closed.size(), closings + 1);
    EXPECT_EQ(display.pressed.size(), 1u);
    EXPECT_EQ(playerkit::typed("put heard"), "Go,Go,");
    // With the card window hidden there is nothing to hang from: the alert is modal and answers in it.
    playerkit::typed("hide window \"Sheets\"");
    const size_t sheetsshown = display.shown.size();
    playerkit::typed("alert sheet \"Hidden?\" with \"No\" or \"Yes\"");
    EXPECT_EQ(display.shown.size(), sheetsshown);
    ASSERT_EQ(display.modal.size(), 1u);
    EXPECT_EQ(display.modal[0].prompt, "Hidden?");
    EXPECT_EQ(playerkit::typed("put it"), "Yes");
    settoolboxbackend(before);
    SetMicrosecondsClock(nullptr);
}

}  // namespace
