// The objects of a spot: the objects embedded in a field's text, one line each, as describe(F, objects)
// lists them, and describe's other line formats of the same objects. Through the player, with a text
// link and a picture read from RTF.
#include "runtime/getters/spotpropRT.h"
#include "runtime/player/mainRT_player_testkit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using playerkit::PlayerRun;
using playerkit::TempProject;
using playerkit::typedfresh;

const char* kCard = "project\nwindow \"Objects\" rect 100,100,400,500\nbackground \"B\"\n"
                    "card \"C\" background \"B\"\n"
                    "button \"A\" rect 20,20,40,100\n"
                    "field \"Plain\" rect 60,20,100,200 text \"no objects here\"\n"
                    "field \"Rich\" rect 120,20,200,300\n"
                    "card \"D\" background \"B\"\n";

struct SpotObjects : ::testing::Test {
    TempProject project{"spotobjects", kCard};
    PlayerRun run;
    void SetUp() override {
        ASSERT_TRUE(project.built) << project.error;
        ASSERT_TRUE(playerkit::startplayer(project.file));
        typedfresh("set the allowObjects of card field \"Rich\" to true");
        // "see " then a text link, " and " then a picture (a 4 by 2 PNG).
        typedfresh(
            "set the rtfText of card field \"Rich\" to \"{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \" & "
            "quote & \"http://a/?q=1\" & quote & \"}{\\fldrslt site}} and {\\pict\\pngblip\\picw4\\pich2 "
            "89504e470d0a1a0a0000000d4948445200000004000000020802000000f0caea340000001049444154789c63f8cfc0"
            "00470cc81c006faa07f980dc00280000000049454e44ae426082}}\"");
    }
};

// Each line: the type, the number among the objects, the id, the name and the character's position;
// a text link adds its address and its text. describe gives the same objects in its own orders.
TEST_F(SpotObjects, ListsTheEmbeddedObjectsInTextOrder) {
    ASSERT_EQ(typedfresh("put the number of objects of card field \"Rich\""), "2");
    struct Case {
        const char* expression;
        const char* lines;
    };
    const Case cases[] = {
        {"the objects of card field \"Rich\"",
         "Iota|1|100|<Untitled>|5|http://a/?q=1|site/Iota|2|101|<Untitled>|11/"},
        {"describe(card field \"Rich\", objects, objects)",
         "Iota|1|100|<Untitled>|5|http://a/?q=1|site/Iota|2|101|<Untitled>|11/"},
        {"describe(card field \"Rich\", objects)",
         "Iota|1|<Untitled>|100|5|http://a/?q=1|site/Iota|2|<Untitled>|101|11/"},
        {"describe(card field \"Rich\", all, list)", "Iota id 100|http://a/?q=1|site/Iota id 101/"},
        {"the objects of card field \"Plain\"", ""},
        {"the objects of card button \"A\"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            typedfresh(std::string("put replace(replace(") + c.expression + ", tab, \"|\"), return, \"/\")"),
            c.lines)
            << c.expression;
}

// The objects of a field on a card not shown come from a text instance made from its stored text for
// the listing and disposed after it.
TEST_F(SpotObjects, AFieldOfACardNotShownListsItsStoredObjects) {
    typedfresh("go to card \"D\"");
    EXPECT_EQ(
        typedfresh(
            "put replace(replace(the objects of card field \"Rich\" of card \"C\", tab, \"|\"), return, "
            "\"/\")"),
        "Iota|1|100|<Untitled>|5|http://a/?q=1|site/Iota|2|101|<Untitled>|11/");
}

}  // namespace
