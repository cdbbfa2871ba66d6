// commonProps over spots selected as the select command selects them (selone and hilitespot of the
// rendering): no selection, one spot, spots that agree and differ, a mixed selection, the universal
// tool's two layers and the call forms. Through the player.
#include "runtime/getters/commpropRT.h"

#include "runtime/objectrefs/refs_testkit.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/rendering/hiliteRT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using playerkit::ProjectPlayer;
using playerkit::typedfresh;

const char* kCard = "project\nwindow \"Common\" rect 100,100,400,500\nbackground \"B\"\n"
                    "button \"Back\" rect 250,20,270,100\n"
                    "card \"C\" background \"B\"\n"
                    "button \"A\" rect 20,20,40,100\n"
                    "button \"B\" rect 20,120,40,200\n"
                    "field \"F\" rect 60,20,100,200\n"
                    "graphic rectangle R rect 120,20,160,100\n";

// The lines the terminal printed, and the one that begins with the name ("" when none).
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}
std::string line(const std::string& text, const std::string& name) {
    for (const std::string& l : lines(text))
        if (l.compare(0, name.size() + 1, name + ",") == 0) return l;
    return "";
}

struct CommonProps : ::testing::Test {
    ProjectPlayer player{"common", kCard};
    void SetUp() override { ASSERT_TRUE(player.started) << player.project.error; }
    Handle card() { return mainglobals.appshell.currwind.cardspots; }
    // The select command's road: every spot deselected, then the chosen ones selected.
    void select(std::initializer_list<int16_t> spots) {
        hilitespot(card(), kHiliteDeselect, 0);
        hilitespot(mainglobals.appshell.currwind.backspots, kHiliteDeselect, 0);
        for (int16_t i : spots) selone(card(), i);
    }
    // The box shows one line: the list comes with its returns as "|" and is turned back.
    std::string common() {
        std::string t = typedfresh("put replace(the commonProps of this window, return, \"|\")");
        for (char& c : t)
            if (c == '|') c = '\n';
        return t;
    }
};

TEST_F(CommonProps, NothingSelectedGivesEmptyAndOneSpotGivesEveryValue) {
    EXPECT_EQ(common(), "");
    select({0});
    const std::string one = common();
    for (const std::string& l : lines(one)) EXPECT_NE(l.back(), ',') << l;
    EXPECT_EQ(line(one, "kind"), "kind,button");
    EXPECT_EQ(line(one, "style"), "style,rectangle");
    EXPECT_EQ(line(one, "left"), "left,20");
    EXPECT_EQ(line(one, "hilite"), "hilite,false");
    EXPECT_EQ(line(one, "lockText"), "");  // a field property
    // The fixed order: alphabetical up to top, then width, wideMargins, viewSize, visible.
    const std::vector<std::string> names = [&] {
        std::vector<std::string> n;
        for (const std::string& l : lines(one)) n.push_back(l.substr(0, l.find(',')));
        return n;
    }();
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names.front(), "allowDrag");
    EXPECT_EQ(names[names.size() - 2], "width");
    EXPECT_EQ(names.back(), "visible");
}

TEST_F(CommonProps, SpotsThatDifferLeaveTheValueEmpty) {
    EXPECT_EQ(typedfresh("set the hilite of button \"A\" to true"), "");
    select({0, 1});
    const std::string two = common();
    EXPECT_EQ(line(two, "hilite"), "hilite,");
    EXPECT_EQ(line(two, "top"), "top,20");
    EXPECT_EQ(line(two, "left"), "left,");
    // A button and a field: only the properties of any spot, kind and style differing.
    select({0, 2});
    const std::string mixed = common();
    EXPECT_EQ(line(mixed, "kind"), "kind,");
    EXPECT_EQ(line(mixed, "style"), "style,");  // 200 and 300, both named rectangle
    EXPECT_EQ(line(mixed, "hilite"), "");
    EXPECT_EQ(line(mixed, "lockText"), "");
    EXPECT_NE(line(mixed, "shadow"), "");
    // A graphic among them: no shadow line.
    select({0, 3});
    EXPECT_EQ(line(common(), "shadow"), "");
}

TEST_F(CommonProps, TheUniversalToolExaminesTheBackgroundToo) {
    selone(mainglobals.appshell.currwind.backspots, 0);
    EXPECT_EQ(common(), "");  // the browse tool: only the card's spots
    EXPECT_EQ(typedfresh("set the tool to universal tool"), "");
    selone(mainglobals.appshell.currwind.backspots, 0);
    EXPECT_EQ(line(common(), "top"), "top,250");
}

TEST_F(CommonProps, TheCallForms) {
    select({0});
    EXPECT_EQ(typedfresh("put commonProps(this window) is the commonProps of this window"), "true");
    EXPECT_EQ(typedfresh("put commonProps of this window is the commonProps of this window"), "true");
    struct Case {
        const char* phrase;
        int16_t err;
    };
    const Case cases[] = {
        {"the commonProps of this window", 0},
        {"the commonProps this window", kErrChunkNoOf},
        {"commonProps this window", kErrNoOpenParen},
        {"commonProps(this window", kErrNoCloseParen},
        {"the commonProps of button 1", kErrBadParameter},
    };
    for (const Case& c : cases) {
        reftest::Lexed l(c.phrase);
        fred value{};
        int32_t count = 0;
        EXPECT_EQ(funcommon(nullptr, l.atoms(), l.script(), nilhandle, &count, &value), c.err) << c.phrase;
        disposfred(&value);
    }
}

}  // namespace
