// Tests of listKey over a list of four items: the list field's live list is a small stand-in of the list
// seam that keeps its items and selected rows, installed for the test and put back afterwards, in a
// started headless player whose card logs "clickList". And tabKey through a search field whose live
// control is shown.
#include "runtime/mousetools/mouseRT.h"

#include "platform/toolbox/Controls.h"
#include "runtime/appshell/mainRT_field.h"
#include "runtime/core/mainglobals.h"
#include "runtime/mousetools/controlclickRT.h"
#include "runtime/mousetools/mousetools_testkit.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/types/layouts.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace playerkit;

// A live list of one column: its rows and the selected ones.
class Items : public fakes::BlankList {
  public:
    static constexpr uint32_t kList = 77;
    std::vector<std::string> rows{"apple", "banana", "brick", "cherry"};
    std::set<int32_t> selected;
    void forcelistload(uint8_t* spot, int16_t) override { poke32(spot, spottextinstanceoff, int32_t(kList)); }
    bool getshimdata(uint32_t list, int32_t v, int32_t h, const uint8_t** text, int32_t* length) override {
        if (list != kList || h != 0 || v < 0 || v >= int32_t(rows.size())) return false;
        *text = reinterpret_cast<const uint8_t*>(rows[size_t(v)].data());
        *length = int32_t(rows[size_t(v)].size());
        return true;
    }
    void listsize(uint32_t list, int32_t* r, int32_t* columns) override {
        *r = list == kList ? int32_t(rows.size()) : 0;
        *columns = list == kList ? 1 : 0;
    }
    bool LGetSelect(bool next, int32_t* v, int32_t* h, uint32_t list) override {
        if (list != kList) return false;
        if (!next) return *h == 0 && selected.count(*v);
        const auto at = selected.lower_bound(*h > 0 ? *v + 1 : *v);
        if (at == selected.end()) return false;
        *v = *at, *h = 0;
        return true;
    }
    void LSetSelect(bool on, int32_t v, int32_t, uint32_t list) override {
        if (list != kList) return;
        if (on)
            selected.insert(v);
        else
            selected.erase(v);
    }
};

struct ListKeys : ::testing::Test {
    TempProject project{
        "listkeys",
        onecardmanifest("Lists") + "field \"L\" rect 20,20,100,200\nfield \"T\" rect 120,20,160,200\n",
        {{"card.script", "on clickList\n  global log\n  put \"click,\" after log\nend clickList\n"}}};
    Items items;
    KeepState<ListSeam*> keep{mainglobals.seams.list};
    // Starts the player, then puts the stand-in in the place of the lists it installed, with field L
    // made a list of the style.
    [[nodiscard]] bool start(const char* style) {
        if (!project.built || !startplayer(project.file)) return false;
        mainglobals.seams.list = &items;
        typed(std::string("set the style of card field \"L\" to ") + style);
        return true;
    }

    // The key as listKey's expression, then the selected rows and the log since the last step.
    std::string key(const std::string& expression) {
        typed("put empty into log");
        const std::string answer = typed("listKey card field \"L\", " + expression);
        std::string rows;
        for (int32_t r : items.selected) rows += std::to_string(r) + " ";
        return answer + rows + typed("put log");
    }
};

TEST_F(ListKeys, ArrowsMoveTheSelectionOfAScrollingListAndEveryMoveIsAClick) {
    const PlayerRun run;
    ASSERT_TRUE(start("scrollingList")) << project.error;
    EXPECT_EQ(key("numToChar(31)"), "0 click,") << "down with nothing selected takes the first row";
    EXPECT_EQ(key("numToChar(29)"), "1 click,");
    EXPECT_EQ(key("numToChar(30)"), "0 click,");
    EXPECT_EQ(key("numToChar(30)"), "0 click,") << "up on the first row keeps it";
    items.selected = {3};
    EXPECT_EQ(key("numToChar(31)"), "3 click,") << "down on the last row keeps it";
    items.selected.clear();
    EXPECT_EQ(key("numToChar(28)"), "3 click,") << "up with nothing selected takes the last row";
    EXPECT_EQ(key("numToChar(12)"), "3 ") << "the page keys scroll and leave the selection";
}

TEST_F(ListKeys, TypedKeysSelectTheFirstItemThatStartsWithThem) {
    const PlayerRun run;
    ASSERT_TRUE(start("list")) << project.error;
    MouseToolsState& t = mainglobals.mousetools;
    EXPECT_EQ(key("\"b\""), "1 click,");
    EXPECT_EQ(key("\"r\""), "2 click,") << "b then r within the pause: brick";
    t.typeaheadtick -= kTypeAheadTicks;
    EXPECT_EQ(key("\"c\""), "3 click,") << "after the pause the prefix starts again";
    t.typeaheadtick -= kTypeAheadTicks;
    EXPECT_EQ(key("\"c\""), "3 ") << "the item already selected: no click";
    EXPECT_EQ(key("\"z\""), "3 ") << "no item matches: the selection stays";
    EXPECT_EQ(key("numToChar(8)"), "3 ") << "backspace leaves the prefix c";
    // A 256th key within the pause starts over, selecting nothing new.
    t.typeaheadlength = int16_t(sizeof t.typeahead);
    t.typeaheadtick = TickCount();
    EXPECT_EQ(key("\"a\""), "3 ");
    EXPECT_EQ(t.typeaheadlength, 0);
    EXPECT_EQ(key("\"a\""), "0 click,");
}

TEST_F(ListKeys, TheKeyGoesNowhereWithoutAListOrAKey) {
    const PlayerRun run;
    ASSERT_TRUE(start("list")) << project.error;
    typed("put empty into log");
    EXPECT_EQ(typed("listKey card field \"T\", \"a\"") + typed("listKey card field \"Nope\", \"a\"") +
                  typed("listKey card field \"L\", empty") + typed("put log"),
              "")
        << "a text field, no field and an empty key do nothing";
    EXPECT_TRUE(items.selected.empty());
}

TEST(TabKey, AShownSearchFieldTakesTheKeyboardFocusBetweenTheFields) {
    const TempProject project{"tabcontrol",
                              onecardmanifest("Tabs") + "field \"A\" rect 20,20,60,200\n"
                                                        "button \"S\" rect 80,20,110,200\n"
                                                        "field \"B\" rect 130,20,170,200\n",
                              {{"card.script", ""}}};
    ASSERT_TRUE(project.built) << project.error;
    const PlayerRun run;
    ASSERT_TRUE(startplayer(project.file));
    const WindRecord w = mainglobals.appshell.currwind;
    mousekit::restyle(w.cardspots, 1, buttonsearchfield, spotflagversion4);
    SpotRecord s;
    getspotat(w.cardspots, 1, &s);
    docontrolup(&s, 0);
    putspotat(w.cardspots, 1, &s);
    const ControlRef control = ControlRef(uint32_t(peek32(&s, spotcontroloff)));
    ASSERT_TRUE(IsValidControlHandle(control));
    const auto focus = [&] {
        ControlRef c = 0;
        GetKeyboardFocus(w.window, &c);
        return c;
    };
    typed("tabKey");
    EXPECT_EQ(mainglobals.appshell.openfield, 0);
    typed("tabKey");
    EXPECT_EQ(mainglobals.appshell.openfield, -1) << "the field closes for the control";
    EXPECT_EQ(focus(), control);
    typed("tabKey");
    EXPECT_EQ(mainglobals.appshell.openfield, 2) << "from the focused control on to the next field";
    EXPECT_EQ(focus(), 0u);
    // A control taken down after its click is parked hidden: no tab stop.
    ASSERT_EQ(putdownfield(), 0);
    getspotat(w.cardspots, 1, &s);
    docontroldown(&s);
    putspotat(w.cardspots, 1, &s);
    typed("tabKey");
    typed("tabKey");
    EXPECT_EQ(mainglobals.appshell.openfield, 2);
    EXPECT_EQ(focus(), 0u);
}

}  // namespace
