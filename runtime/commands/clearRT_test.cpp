// Deleting cards and spots through the player, with the project's store checked after each: a card list
// page left empty goes with its entry, a background goes with its last card, a deleted spot's records go
// with it, and a moveawayd or stopped deletion changes nothing.
#include "runtime/commands/clearRT.h"

#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/pathformRT.h"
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

// The records of the project's windows as its file holds them once it is closed: the window directory's
// record ids in order, and whether each id of `asked` still reads.
std::string storedwindows(const std::string& file, const std::vector<int32_t>& asked) {
    int16_t vrefnum = 0;
    int32_t dirid = 0;
    Str255 name;
    if (!splitposixpath(file, &vrefnum, &dirid, name)) return "no path";
    ProjectContext* ctx = newprojectcontext();
    if (openvir(vrefnum, dirid, name, ctx) != 0) {
        freeprojectcontext(ctx);
        return "no open";
    }
    std::string out = "windows";
    Handle directory{};
    if (getvir(ctx, windowsdirectoryid, &directory) == 0) {
        for (int32_t k = 1; k <= bookcount(directory); k++) {
            BookEntry e{};
            if (getbook(ctx, directory, k, &e) == 0) out += " " + std::to_string(e.recordid);
        }
        putvir(ctx, windowsdirectoryid);
    }
    for (const int32_t id : asked) {
        Handle h{};
        const bool reads = getvir(ctx, id, &h) == 0;
        if (reads) putvir(ctx, id);
        out += reads ? " kept" : " gone";
    }
    out += checkstar(ctx).empty() ? " sound" : " " + checkstar(ctx);
    closevir(ctx);
    return out;
}

int gQuits = -1;

// Clearing the only open window deletes it with its cards, backgrounds and pages, and then the
// program quits as closing that window quits it.
TEST(ClearWindows, TheOnlyOpenWindowGoesWithItsRecordsAndThenTheProgramQuits) {
    ProjectPlayer player{"clearwindow",
                         "project script project.script\nwindow Solo\nbackground P\ncard one background P\n"
                         "card two background P\nbackground Q\ncard three background Q\n"
                         "window Other\nbackground R\ncard far background R\n",
                         {{"project.script", "on deleteWindow\nglobal heard\nput \"yes\" into heard\n"
                                             "end deleteWindow\n"}}};
    ASSERT_TRUE(player.started) << player.project.error;
    const WindRecord w = mainglobals.appshell.currwind;
    const int32_t windid = w.windid, cardid = w.cardid, backid = w.backid;
    Handle directory{};
    ASSERT_EQ(getvir(w.path, windowsdirectoryid, &directory), 0);
    BookEntry other{};
    ASSERT_EQ(getbook(w.path, directory, 2, &other), 0);
    putvir(w.path, windowsdirectoryid);
    gQuits = -1;
    const QuitCatch old = setquitcatch([] { gQuits = mainglobals.appshell.windcount; });
    EXPECT_EQ(typed("clear window"), "");
    setquitcatch(old);
    EXPECT_EQ(gQuits, 0);
    EXPECT_EQ(mainglobals.appshell.windcount, 0);
    EXPECT_EQ(storedwindows(player.project.file, {windid, cardid, backid, other.recordid}),
              "windows " + std::to_string(other.recordid) + " gone gone gone kept sound");
}

}  // namespace
