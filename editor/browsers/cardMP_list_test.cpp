/*
 * Drives the card list through a real project, checking positions, ids, page sizes and what
 * reaches the file. The tests open a fixture window with browsecards, set the insertion row where
 * it matters, add cards and read the result back from the working copy. Window A starts with cards
 * 3, 4 and 5 on backgrounds 1, 1 and 2, and window B starts empty. Ids come from a counter in the
 * window, so the expected numbers depend on how many cards and backgrounds were made before.
 */
#include "editor/browsers/browsers_testkit.h"
#include "editor/browsers/pagedMP.h"

#include "runtime/recordstore/starRT.h"

#include <gtest/gtest.h>

namespace pellamy {
namespace {

using Ids = std::vector<std::pair<int32_t, int32_t>>;

struct CardList : BrowserFixture {
    // The entry count of each page, in directory order. The directory opens with a 2-byte page
    // count and has 6 bytes a page, the entry count first: page 0's count is at offset 2, page 1's
    // at 8.
    std::vector<int32_t> pagesizes() {
        const uint8_t* w = HandlePtr(editorglobals.browsers.card.wind);
        std::vector<int32_t> sizes;
        for (int16_t k = 0; k < peek16(w, offsetof(WindObject, pages)); k++)
            sizes.push_back(peek16(w, offsetof(WindObject, pages) + 2 + 6 * size_t(k)));
        return sizes;
    }
    int32_t windfield(size_t off) { return peek32(HandlePtr(editorglobals.browsers.card.wind), off); }
};

TEST_F(CardList, ReadsAndWritesByPosition) {
    browsecards(project.get(), kWindA);
    EXPECT_EQ(cardids(), (Ids{{3, 1}, {4, 1}, {5, 2}}));
    CardListEntry e{};
    e.cardid = 99;
    // Three cards fill positions 0 to 2, so 3 is the first position past the end.
    EXPECT_EQ(putword(3, &e), 1);
    EXPECT_EQ(getword(3, &e), 1);
    EXPECT_EQ(e.cardid, 99);  // untouched past the end
    ASSERT_EQ(getword(1, &e), 0);
    e.cardkey = 1234;
    EXPECT_EQ(putword(1, &e), 0);
    ASSERT_EQ(getword(1, &e), 0);
    EXPECT_EQ(e.cardkey, 1234);
}

TEST_F(CardList, TheCardIdOfANumberIsFoundAcrossPages) {
    browsecards(project.get(), kWindA);
    // 3 + 98 = 101 cards, one more than a page holds, which gives the second page its single
    // entry.
    for (int k = 0; k < 98; k++) ASSERT_EQ(newcard(), 0);
    ASSERT_EQ(pagesizes(), (std::vector<int32_t>{100, 1}));
    const Ids ids = cardids();
    const Handle wind = editorglobals.browsers.card.wind;
    // Card numbers count from 1 here, unlike positions. 100 is the last card of the first page and
    // 101 the first of the second, so both sides of the page break are tried.
    for (const int32_t n : {1, 2, 100, 101}) {
        int32_t id = -1;
        EXPECT_EQ(getcardwordusernum(project.get(), wind, n, &id), 0) << n;
        EXPECT_EQ(id, ids[size_t(n - 1)].first) << n;
    }
    // Outside the list: 1, the id untouched.
    for (const int32_t n : {0, 102}) {
        int32_t id = -1;
        EXPECT_EQ(getcardwordusernum(project.get(), wind, n, &id), 1) << n;
        EXPECT_EQ(id, -1);
    }
}

TEST_F(CardList, FirstCardOfAnEmptyWindowMakesItsPageAndBackground) {
    browsecards(project.get(), kWindB);
    EXPECT_EQ(newcard(), 0);
    EXPECT_EQ(pagesizes(), std::vector<int32_t>{1});
    // The background takes id 1, its card id 2, from one counter.
    EXPECT_EQ(cardids(), (Ids{{2, 1}}));
    EXPECT_EQ(windfield(offsetof(WindObject, nextid)), 3);
    EXPECT_EQ(windfield(offsetof(WindObject, backgrounds)), 1);
    CardListEntry e{};
    ASSERT_EQ(getword(0, &e), 0);
    EXPECT_EQ(e.memsize, kNewCardSize);
    Handle back{};
    ASSERT_EQ(getvir(project.get(), e.backrecord, &back), 0);
    // The window's rectangle is top 60, left 100, bottom 360, right 500.
    EXPECT_EQ(peek16(HandlePtr(back), offsetof(BackObject, height)), 300);
    EXPECT_EQ(peek16(HandlePtr(back), offsetof(BackObject, width)), 400);
    ASSERT_EQ(putvir(project.get(), e.backrecord), 0);
    EXPECT_EQ(HandlePtr(editorglobals.browsers.card.selflags)[0], 1);
}

TEST_F(CardList, NewCardTakesTheBackgroundOfTheCardBefore) {
    browsecards(project.get(), kWindA);
    editorglobals.browsers.card.insertrow = 0;  // row 0: the first card's background
    ASSERT_EQ(newcard(), 0);
    // The card added at row 0 moved the others down, so card 5 is now at position 3 and row 4 is
    // the end of the list.
    editorglobals.browsers.card.insertrow = 4;  // after card 5 on background 2
    ASSERT_EQ(newcard(), 0);
    EXPECT_EQ(cardids(), (Ids{{6, 1}, {3, 1}, {4, 1}, {5, 2}, {7, 2}}));
    EXPECT_EQ(editorglobals.browsers.card.insertrow, 5);
    EXPECT_EQ(windfield(offsetof(WindObject, cards)), 5);
    const uint8_t* sel = HandlePtr(editorglobals.browsers.card.selflags);
    EXPECT_EQ(std::vector<uint8_t>(sel, sel + 5), (std::vector<uint8_t>{0, 0, 0, 0, 1}));
}

TEST_F(CardList, PagesBumpToTheNextOrANewPage) {
    browsecards(project.get(), kWindA);
    // 3 + 97 = 100 fills the page exactly, and a full page must not be split yet.
    for (int k = 0; k < 97; k++) ASSERT_EQ(newcard(), 0);
    EXPECT_EQ(pagesizes(), std::vector<int32_t>{100});
    ASSERT_EQ(newcard(), 0);  // the 101st: its page's last entry goes to a new page
    EXPECT_EQ(pagesizes(), (std::vector<int32_t>{100, 1}));
    // Inserting at the first page's end appends to it; the bump then passes the entry on to the front
    // of the second page.
    editorglobals.browsers.card.insertrow = 100;
    // The 98 cards before this took ids 6 to 103, so this one is 104. It makes the first page 101
    // long, and as that page's last entry it is the one passed on, landing ahead of 103.
    ASSERT_EQ(newcard(), 0);
    EXPECT_EQ(pagesizes(), (std::vector<int32_t>{100, 2}));
    Ids ids = cardids();
    ASSERT_EQ(ids.size(), 102u);
    EXPECT_EQ(ids[100].first, 104);  // the card just added, in its place
    EXPECT_EQ(ids[101].first, 103);
}

TEST_F(CardList, NewCardsReachTheFileOnlyAtSave) {
    // The first pass drops its changes by reopening the project without a save; the second saves
    // before it reopens. The file must show 3 cards after the first and 5 after the second.
    for (bool save : {false, true}) {
        browsecards(project.get(), kWindA);
        ASSERT_EQ(newcard(), 0);
        newback();
        // Gives back the browser's hold on the window record before the save and the reopening.
        ASSERT_EQ(putvir(project.get(), kWindA), 0);
        if (save) {
            ASSERT_EQ(savevir(project.get()), 0);
        }
        std::vector<uint8_t> wind;
        ASSERT_NO_FATAL_FAILURE(readasplayer(kWindA, &wind));
        const int32_t cards = peek32(wind.data(), offsetof(WindObject, cards));
        const int16_t firstpage = peek16(wind.data(), offsetof(WindObject, pages) + 2);
        EXPECT_EQ(cards, save ? 5 : 3);
        EXPECT_EQ(firstpage, save ? 5 : 3);

        project = open("p.tv");
    }
    browsecards(project.get(), kWindA);
    // Card 6 comes from newcard, background 7 and card 8 from newback. That the ids start at 6
    // also shows the unsaved pass left the file's counter alone.
    EXPECT_EQ(cardids(), (Ids{{3, 1}, {4, 1}, {5, 2}, {6, 2}, {8, 7}}));
}

}  // namespace
}  // namespace pellamy
