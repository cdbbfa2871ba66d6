// Deleting cards and spots through the player, with the project's store checked after each: a card list
// page left empty goes with its entry, a background goes with its last card, a deleted spot's records go
// with it, and a moveawayd or stopped deletion changes nothing.
#include "runtime/commands/clearRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/types/errors.h"
#include "testing/store/storecheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using playerkit::ProjectPlayer;

constexpr auto typed = playerkit::typedfresh;

// 101 cards: the first 100 on background P in the first page of the card list, the last alone on Q in
// a page of its own.
constexpr auto entered = playerkit::typederror;

std::string manifest() {
    std::string m = "project script project.script\nwindow Many rect 40,40,340,440\nbackground P\n"
                    "graphic rectangle Frame rect 200,10,220,100\nbackground Q\n";
    for (int i = 1; i <= 100; i++) m += "card c" + std::to_string(i) + " background P\n";
    m += "button Go rect 10,10,30,80\nfield Note rect 40,10,60,200 text \"kept\"\n";
    m += "card c101 background Q\n";
    return m;
}

const char* kScript =
    "on deleteCard\nglobal moveaway\nif moveaway is \"go\" then go card 1\nend deleteCard\n";

struct ClearCards : ::testing::Test {
    ProjectPlayer player{"clear", manifest(), {{"project.script", kScript}}};
    void SetUp() override { ASSERT_TRUE(player.started) << player.project.error; }
    WindRecord& w() { return mainglobals.appshell.currwind; }
    int16_t pages() { return peek16(HandlePtr(w().windata), offsetof(WindObject, pages)); }
};

TEST_F(ClearCards, TheLastCardOfABackgroundTakesItAndItsPageWithIt) {
    ASSERT_EQ(pages(), 2);
    EXPECT_EQ(typed("go last card"), "");
    EXPECT_EQ(typed("delete card"), "");
    EXPECT_EQ(typed("put the number of cards && the number of backgrounds && the short name of this card"),
              "100 1 c1");
    EXPECT_EQ(pages(), 1);
    EXPECT_EQ(windbackcount(w().windata), 1);
    EXPECT_EQ(checkstar(w().path), "");
}

TEST_F(ClearCards, ACardInTheMiddleGoesAndTheNextOneIsShownAtItsNumber) {
    EXPECT_EQ(typed("go card 100"), "");
    EXPECT_EQ(typed("delete card button \"Go\""), "");
    EXPECT_EQ(typed("put the number of card buttons && card field \"Note\""), "0 kept");
    EXPECT_EQ(typed("delete card"), "");
    EXPECT_EQ(typed("put the short name of this card && the number of this card && the number of cards"),
              "c101 100 100");
    EXPECT_EQ(typed("put the number of card c99 && the number of backgrounds"), "99 2");
    EXPECT_EQ(checkstar(w().path), "");
}

TEST_F(ClearCards, RefusedAndStoppedDeletionsChangeNothing) {
    EXPECT_EQ(typed("set the cantDelete of this card to true"), "");
    EXPECT_EQ(entered("delete card"), kErrCantDeleteCard);
    EXPECT_EQ(typed("set the cantDelete of this card to false"), "");
    EXPECT_EQ(typed("go last card"), "");
    EXPECT_EQ(typed("set the cantDelete of this background to true"), "");
    EXPECT_EQ(entered("delete card"), kErrCantDeleteBackground);
    EXPECT_EQ(typed("put the number of cards"), "101");
    // A deleteCard handler that goes to another card stops the deletion.
    EXPECT_EQ(typed("put \"go\" into moveaway"), "");
    EXPECT_EQ(typed("go card 5"), "");
    EXPECT_EQ(typed("delete card"), "");
    EXPECT_EQ(typed("put the number of cards && the short name of this card"), "101 c1");
    EXPECT_EQ(entered("delete card 2"), kErrBadParameter);
    EXPECT_EQ(typed("put the number of cards"), "101");
    EXPECT_EQ(checkstar(w().path), "");
}

}  // namespace
