// Clicks in fields through the headless event queue: the click chunk of a locked field (a word, a
// space, past the end, a group, a field whose text is not loaded), an unlocked field opened and
// clicked, a list field's messages, and the text tool opening a locked field.
#include "runtime/mousetools/fieldclickRT.h"

#include "runtime/appshell/mainRT_field.h"
#include "runtime/mousetools/mousetools_testkit.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/recordstore/transMP_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace playerkit;
using namespace mousekit;

std::string recorder(const std::string& who) {
    std::string s;
    for (const char* m : {"mouseDown", "mouseUp", "mouseRelease", "openField", "clickInField", "clickList",
                          "doubleClickList", "editText"})
        s += std::string("on ") + m + "\n  global log\n  put \"" + who + ":" + m + ",\" after log\nend " + m +
             "\n";
    s += "on clickFieldObject n, i, k, a, t\n  global log\n  put \"" + who +
         ":clickFieldObject \" & n & \"/\" & i & \"/\" & k & \"/\" & a & \"/\" & t & \",\" after log\nend "
         "clickFieldObject\n";
    return s;
}

const char kManifest[] = "project\n"
                         "window \"Clicks\" rect 100,100,300,400\n"
                         "background \"B\"\n"
                         "card \"C\" background \"B\"\n"
                         "field \"First\" rect 10,10,40,150 script first.script\n"
                         "button \"Between\" rect 10,160,40,200\n"
                         "field \"Words\" rect 50,10,150,280 script words.script\n";

class FieldClicks : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startbuilt(project));
        typed("put \"alpha beta\" & return & \"gamma delta\" & return & \"epsilon zeta eta\" into card field "
              "\"Words\"");
        typed("set the lockText of card field \"Words\" to true");
        list = mainglobals.appshell.currwind.cardspots;
        typed("put empty into log");
    }
    // The card point of the character at `offset` of the "Words" field (a pixel into it).
    Point at(int32_t offset) {
        SpotRecord s;
        getspotat(list, 2, &s);
        LongRect d, v;
        ldestview(spotbytes(&s), &d, &v);
        const WEReference we = createwerec(spotbytes(&s), &d, &v);
        LongPt p{};
        int16_t height = 0;
        textengine().WEGetPoint(offset, 0, &p, &height, we);
        textengine().WEDispose(we);
        // The engine answers the offset nearest the point: a pixel into the character is its own offset.
        return Point{int16_t(p.v + height / 2), int16_t(p.h + 1)};
    }
    std::string chunks() {
        return typed("put the clickText & \"|\" & the clickLine & \"|\" & the clickChunk");
    }

    const TempProject project{
        "fieldclicks", kManifest, {{"first.script", recorder("first")}, {"words.script", recorder("words")}}};
    const PlayerRun run;
    Handle list{};
};

TEST_F(FieldClicks, ALockedFieldRecordsTheChunkClickedThenGetsTheMouseMessages) {
    const std::string text = "alpha beta\rgamma delta\repsilon zeta eta";
    const int32_t zeta = int32_t(text.find("zeta"));
    struct Case {
        const char* what;
        int32_t offset;
        std::string chunks;
    } const cases[] = {
        {"a word of the third line", zeta + 1,
         "zeta|line 3 of card field 2|char " + std::to_string(zeta + 1) + " to " + std::to_string(zeta + 4) +
             " of card field 2"},
        {"the space before it: one character, no text", zeta - 1,
         "|line 3 of card field 2|char " + std::to_string(zeta) + " to " + std::to_string(zeta) +
             " of card field 2"},
        {"the return ending the first line belongs to it", 10,
         "|line 1 of card field 2|char 11 to 11 of card field 2"},
        {"the first word", 0, "alpha|line 1 of card field 2|char 1 to 5 of card field 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        typed("put empty into log");
        press(at(c.offset));
        EXPECT_EQ(chunks(), c.chunks);
        EXPECT_EQ(typed("put log"), "words:mouseDown,words:mouseUp,");
    }
    // Past the last character: the last character, here the end of the last word.
    press(Point{140, 270});
    EXPECT_EQ(chunks(), "eta|line 3 of card field 2|char " + std::to_string(text.size() - 2) + " to " +
                            std::to_string(text.size()) + " of card field 2");
    EXPECT_LT(mainglobals.appshell.openfield, 0);
}

TEST_F(FieldClicks, AGroupIsClickedWholeAcrossSpacesAndReturns) {
    typed("set the textStyle of char 7 to 18 of card field \"Words\" to group");
    press(at(8));
    EXPECT_EQ(typed("put replace(the clickText, return, \"/\") & \"|\" & the clickChunk"),
              "beta/gamma d|char 7 to 18 of card field 2");
}

TEST_F(FieldClicks, AFieldWhoseTextIsNotLoadedIsLeftAsItWas) {
    SpotRecord s;
    getspotat(list, 2, &s);
    putdownspotwerec(spotbytes(&s), 1);
    putspotat(list, 2, &s);
    ASSERT_EQ(spottextinstance(&s), 0u);
    clickchunkutil(list, 2, at(1));
    EXPECT_EQ(chunks(), "alpha|line 1 of card field 2|char 1 to 5 of card field 2");
    getspotat(list, 2, &s);
    EXPECT_EQ(spottextinstance(&s), 0u);
}

TEST_F(FieldClicks, AnUnlockedFieldOpensThenHearsTheClick) {
    press(Point{25, 40});
    EXPECT_EQ(typed("put log"), "first:openField,first:clickInField,");
    EXPECT_EQ(mainglobals.appshell.openfield, 0);
    // A click in the open field goes to its text: the click alone, no second opening.
    typed("put empty into log");
    press(Point{25, 60});
    EXPECT_EQ(typed("put log"), "first:clickInField,");
}

TEST_F(FieldClicks, AListFieldHearsMouseDownThenClickList) {
    typed("set the style of card field \"First\" to list");
    press(Point{25, 40});
    EXPECT_EQ(typed("put log"), "first:mouseDown,first:clickList,");
    EXPECT_LT(mainglobals.appshell.openfield, 0);
}

TEST_F(FieldClicks, TheTextToolOpensALockedFieldWithoutOpenField) {
    WindRecord& c = mainglobals.appshell.currwind;
    c.thetool = kToolText;
    EXPECT_EQ(textutil(list, 2, at(2)), 0);
    c.thetool = kToolBrowse;
    EXPECT_EQ(typed("put log"), "words:editText,");
    EXPECT_EQ(mainglobals.appshell.openfield, 2);
    EXPECT_EQ(mainglobals.appshell.openfieldlocked, 0);
    // A spot that is no field answers 0 and opens nothing else.
    EXPECT_EQ(textutil(list, 1, Point{20, 170}), 0);
    EXPECT_EQ(mainglobals.appshell.openfield, 2);
}

}  // namespace

// A text link in a locked field: released over it, only its object message is sent, with the address and
// the text shown as they are; released away from it, the field hears the ordinary mouse messages.
TEST_F(FieldClicks, ALinkInALockedFieldSendsOnlyItsObjectMessage) {
    typed("set the allowObjects of card field \"Words\" to true");
    typed("set the RTFText of card field \"Words\" to \"{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \" & "
          "quote & "
          "\"http://a/?q=1\" & quote & \"}{\\fldrslt docs}} now}\"");
    typed("set the lockText of card field \"Words\" to true");
    typed("put empty into log");
    press(at(4));
    EXPECT_EQ(typed("put log"), "words:clickFieldObject 1/100/HLnk/http://a/?q=1/docs,");
    typed("put empty into log");
    press(at(7));
    EXPECT_EQ(typed("put log"), "words:mouseDown,words:mouseUp,");
}
