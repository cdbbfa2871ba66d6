// A script's change of a native button's font, alignment, name or magic user property reaches its live
// control at once: the control the button had is disposed of and the redraw builds one from the
// changed spot, in the new font, with the new items.
#include "platform/toolbox/Controls.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <gtest/gtest.h>

namespace {

using namespace playerkit;

const char kManifest[] = "project\n"
                         "window \"Live\" rect 100,100,300,500\n"
                         "background \"B\"\n"
                         "card \"C\" background \"B\"\n"
                         "button \"Push\" rect 20,20,44,140\n"
                         "button \"Tabs\" rect 60,20,160,300\n";

// The live control of the card's spot at the index (0 for none).
ControlRef controlat(int16_t index) {
    SpotRecord s;
    if (!getspotat(mainglobals.appshell.currwind.cardspots, index, &s)) return 0;
    return ControlRef(uint32_t(peek32(&s, spotcontroloff)));
}

struct ScriptedControlChanges : ::testing::Test {
    TempProject project{"livecontrols", kManifest, {}};
    PlayerRun run;
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startbuilt(project));
        typed("set the style of button \"Push\" to roundRect");
        typed("set the showName of button \"Push\" to true");
        typed("set the style of button \"Tabs\" to tabs");
    }
};

TEST_F(ScriptedControlChanges, AFontChangeBuildsTheControlInTheNewFont) {
    const ControlRef before = controlat(0);
    ASSERT_TRUE(IsValidControlHandle(before));
    struct Row {
        const char* line;
        int16_t font, size;
        uint8_t face;
    } rows[] = {
        {"set the textSize of button \"Push\" to 18", systemFont, 18, normal},
        {"set the textFont of button \"Push\" to \"Helvetica\"", 21, 18, normal},
        {"set the textStyle of button \"Push\" to bold", 21, 18, bold},
    };
    ControlRef was = before;
    for (const Row& r : rows) {
        typed(r.line);
        const ControlRef now = controlat(0);
        ASSERT_TRUE(IsValidControlHandle(now)) << r.line;
        EXPECT_FALSE(IsValidControlHandle(was)) << r.line << ": the old control is disposed of";
        int16_t font = -100, size = -100;
        uint8_t face = 0xFF;
        GetControlTextStyle(now, &font, &size, &face);
        EXPECT_EQ(font, r.font) << r.line;
        EXPECT_EQ(size, r.size) << r.line;
        EXPECT_EQ(face, r.face) << r.line;
        was = now;
    }
    // The alignment too: the control is made anew.
    typed("set the textAlign of button \"Push\" to right");
    EXPECT_FALSE(IsValidControlHandle(was));
    EXPECT_TRUE(IsValidControlHandle(controlat(0)));
}

TEST_F(ScriptedControlChanges, NewItemsOfAMagicPropertyShowAtOnce) {
    const ControlRef before = controlat(1);
    ASSERT_TRUE(IsValidControlHandle(before));
    typed("set the tabData of button \"Tabs\" to \"One\" & return & \"Two\" & return & \"Three\"");
    EXPECT_FALSE(IsValidControlHandle(before));
    const ControlRef now = controlat(1);
    ASSERT_TRUE(IsValidControlHandle(now));
    EXPECT_EQ(CountControlItems(now), 3);
    EXPECT_EQ(GetControlDataText(now, 2, kControlItemTitleTag), "Two");
    // A property that is not magic leaves the control as it is.
    typed("define colour of button \"Tabs\"");
    typed("set the colour of button \"Tabs\" to \"red\"");
    EXPECT_EQ(controlat(1), now);
}

TEST_F(ScriptedControlChanges, ARenamedTabControlIsBuiltAnewAndAPushButtonOnlyRetitled) {
    const ControlRef push = controlat(0), tabs = controlat(1);
    typed("set the name of button \"Push\" to \"Go\"");
    EXPECT_EQ(controlat(0), push);  // a push button shows its name as its title only
    typed("set the style of button \"Go\" to radioButton");
    EXPECT_FALSE(IsValidControlHandle(push));  // a new style, a new control
    const ControlRef radio = controlat(0);
    typed("set the name of button \"Go\" to \"Went\"");
    EXPECT_FALSE(IsValidControlHandle(radio));  // "radioData" chooses its button by the name
    EXPECT_EQ(controlat(1), tabs);
}

// The flags a control reads only when it is made build it anew; the others leave it to the refresh.
TEST_F(ScriptedControlChanges, TheFlagsAControlIsMadeWithRebuildIt) {
    typed("set the style of button \"Push\" to checkBox");
    struct Row {
        const char* line;
        bool rebuilt;
    } rows[] = {
        {"set the autoHilite of button \"Push\" to false", true},
        {"set the hilite of button \"Push\" to true", false},
        {"set the showName of button \"Push\" to false", false},
        {"set the autoHilite of button \"Push\" to true", true},
    };
    for (const Row& r : rows) {
        const ControlRef was = controlat(0);
        ASSERT_TRUE(IsValidControlHandle(was)) << r.line;
        typed(r.line);
        EXPECT_EQ(!IsValidControlHandle(was), r.rebuilt) << r.line;
    }
}

}  // namespace
