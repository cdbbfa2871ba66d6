#include "editor/browsers/projMP_whole.h"

#include "editor/browsers/cardMP_clip.h"
#include "editor/browsers/projMP_edit.h"
#include "editor/browsers/projMP_testkit.h"
#include "editor/shell/windowsMP.h"
#include "platform/toolbox/Windows.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace pellamy {
namespace {

using Ids = std::vector<int32_t>;

struct WholeObjects : ProjectBrowserFixture {};

TEST_F(WholeObjects, AWindowGoesWithItsCardsAndEachBackgroundOnce) {
    browseproject(project.get());
    select({0});
    const int32_t before = workrecords();
    ASSERT_TRUE(fourcopy());
    EXPECT_EQ(workrecords() - before, 7);  // window, page, three cards, two backgrounds
    EXPECT_EQ(editorglobals.browsers.fouraddir, 8);
    EXPECT_EQ(editorglobals.browsers.fourclip.count, 1);

    auto other = open("q.tv", true);
    browseproject(other.get());
    const int32_t records = liverecords(other.get());
    ASSERT_EQ(fourpaste(), 0);
    EXPECT_EQ(liverecords(other.get()) - records, 7);
    // Id 1 is taken in the target: the pasted window takes the next free number.
    EXPECT_EQ(idnumbers(), (Ids{1, 2, 3}));
    EXPECT_EQ(selection(), (std::vector<uint8_t>{0, 0, 1}));
    EXPECT_EQ(editorglobals.browsers.four.insertrow, 3);

    const std::vector<PlayerCard> cards = savedwindow(other, 2);
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[0].name, "a");
    EXPECT_EQ(cards[2].name, "c");
    EXPECT_EQ(cards[0].back, cards[1].back);
    EXPECT_NE(cards[0].back, cards[2].back);
    EXPECT_EQ(cards[0].backname, "one");
    EXPECT_EQ(cards[2].backname, "two");
}

TEST_F(WholeObjects, PastingTwiceAddsTwoSetsAndRenumbersTheSecond) {
    auto other = open("q.tv", true);
    browseproject(project.get());
    select({1});  // window B, id 2
    // An id number at or above the target's next one is kept and moves the next one past it.
    BookEntry b{};
    ASSERT_EQ(getbook(1, &b), 0);
    b.objectid = 40;
    ASSERT_EQ(putbook(1, &b), 0);
    ASSERT_TRUE(fourcopy());
    closebrowser();

    browseproject(other.get());
    editorglobals.browsers.four.insertrow = 0;
    ASSERT_EQ(fourpaste(), 0);
    ASSERT_EQ(fourpaste(), 0);
    EXPECT_EQ(idnumbers(), (Ids{40, 41, 1, 2}));
    EXPECT_EQ(selection(), (std::vector<uint8_t>{0, 1, 0, 0}));
    BookEntry first{}, second{};
    ASSERT_EQ(getbook(0, &first), 0);
    ASSERT_EQ(getbook(1, &second), 0);
    EXPECT_NE(first.recordid, second.recordid);
    EXPECT_EQ(editorglobals.browsers.fourclip.count, 1);  // the clipboard stays
    closebrowser();
    shut(other);
}

TEST_F(WholeObjects, MenusAndResourcesAreOneRecordAndPasteOnlyIntoTheirOwnList) {
    browseproject(project.get());
    switchsee(kListMenus);
    projMP::doedit(kFourNew);
    ASSERT_TRUE(fourcopy());
    EXPECT_EQ(editorglobals.browsers.fourclip.kind, kListMenus);
    switchsee(kListWindows);
    const int32_t windows = bookentries();
    EXPECT_EQ(fourpaste(), 0);
    EXPECT_EQ(bookentries(), windows);  // a menu does not go into the windows list
    switchsee(kListMenus);
    ASSERT_EQ(fourpaste(), 0);
    EXPECT_EQ(bookentries(), 2);
    BookEntry e{};
    ASSERT_EQ(getbook(1, &e), 0);
    Handle menu{};
    ASSERT_EQ(getvir(project.get(), e.recordid, &menu), 0);
    EXPECT_EQ(peek16(HandlePtr(menu), 0), int16_t(RecordKind::menu));
    EXPECT_EQ(putvir(project.get(), e.recordid), 0);
}

TEST_F(WholeObjects, WithoutRoomACopyStopsAndThePreviousClipboardStays) {
    browseproject(project.get());
    select({1});
    ASSERT_TRUE(fourcopy());
    const int32_t held = workrecords();
    editorglobals.hooks.store.availwork = [] { return int32_t(1000); };
    select({0});
    answer("");
    EXPECT_FALSE(fourcopy());
    EXPECT_NE(shown().find("not enough room"), std::string::npos);
    EXPECT_EQ(workrecords(), held);
    EXPECT_EQ(fourpaste(), 1);  // a paste stops at the same check
    editorglobals.hooks.store.availwork = plentyofroom;
    ASSERT_EQ(fourpaste(), 0);
    EXPECT_EQ(bookentries(), 3);
}

// A window whose card is damaged in the file (its kind word overwritten) is not copied: the alert says
// so and the previous clipboard stays; the other window still copies.
TEST_F(WholeObjects, AWindowWithADamagedCardIsNotCopied) {
    ASSERT_NO_FATAL_FAILURE(damage(10, 99));
    static int alerts = 0;
    alerts = 0;
    editorglobals.hooks.core.alert = [](int16_t, const uint8_t*, const uint8_t*, int16_t, const uint8_t*,
                                        const uint8_t*) {
        alerts++;
        return int16_t(1);
    };
    browseproject(project.get());
    select({1});
    ASSERT_TRUE(fourcopy());
    select({0});
    EXPECT_FALSE(fourcopy());
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(editorglobals.browsers.fourclip.count, 1);  // window B's copy stays
    EXPECT_FALSE(project->changed);
}

// A window whose page is damaged is not cleared: nothing is deleted.
TEST_F(WholeObjects, AWindowWithADamagedPageIsNotCleared) {
    ASSERT_NO_FATAL_FAILURE(damage(7, 7));  // a card's kind where the page's is
    browseproject(project.get());
    select({0});
    fourclear();
    EXPECT_EQ(bookentries(), 2);
    EXPECT_FALSE(project->changed);
}

TEST_F(WholeObjects, ACardCopyEmptiesTheBrowserClipboardAndItsRecords) {
    browseproject(project.get());
    select({0});
    const int32_t before = workrecords();
    ASSERT_TRUE(fourcopy());
    browsecards(project.get(), kWindA);
    editorglobals.browsers.card.selflags = myNewHandleClear(3);
    HandlePtr(editorglobals.browsers.card.selflags)[0] = 1;
    ASSERT_TRUE(cardcopy());
    EXPECT_EQ(editorglobals.browsers.fourclip.count, 0);
    EXPECT_EQ(workrecords() - before, 2);  // one card, one background
    killcardclip();
    ASSERT_EQ(putvir(project.get(), kWindA), 0);
}

TEST_F(WholeObjects, ClearDeletesEveryRecordAndMovesTheInsertionRow) {
    browseproject(project.get());
    editorglobals.browsers.four.insertrow = 1;
    select({0});
    fourclear();
    EXPECT_EQ(idnumbers(), (Ids{2}));
    EXPECT_EQ(editorglobals.browsers.four.insertrow, 0);
    for (int32_t id : {5, 7, 8, 9, 10, 11, 12}) {
        Handle h{};
        EXPECT_EQ(getvir(project.get(), id, &h), kVirMissing) << id;
    }
    // Clearing below the insertion row leaves it; the emptied rack goes with its pair.
    editorglobals.browsers.four.insertrow = 0;
    select({0});
    fourclear();
    EXPECT_EQ(bookentries(), 0);
    EXPECT_EQ(editorglobals.browsers.four.insertrow, 0);
    EXPECT_EQ(peek16(HandlePtr(editorglobals.browsers.four.curlib), offsetof(LibRecord, racks)), 0);
    Handle h{};
    EXPECT_EQ(getvir(project.get(), 4, &h), kVirMissing);
}

// The windows that show a record: a card browser of the window and a script editor of it, which
// record their close.
std::vector<int16_t>& closed() {
    static std::vector<int16_t> kinds;
    return kinds;
}
template <int16_t Kind> int32_t closing(int16_t message, intptr_t, WindowRef window) {
    if (message == kMsgClose) {
        closed().push_back(Kind);
        DeskEntry e;
        if (getwind(window, &e)) DisposeHandle(e.privatedata);
        dumpwind(window);
        DisposeWindow(window);
    }
    return 0;
}

TEST_F(WholeObjects, ClearClosesTheWindowsThatShowTheObjectFirst) {
    editorglobals.hooks.windows.runcard = closing<kCardBrowser>;
    editorglobals.hooks.windows.runscript = closing<kScriptEditor>;
    closed().clear();
    const Rect bounds{100, 100, 300, 400};
    auto listed = [&](int16_t kind, size_t idoffset, int32_t id) {
        DeskEntry e;
        e.kind = kind;
        e.window = NewHeadlessWindow(&bounds, 0, "shows");
        e.privatedata = NewHandleClear(32);
        e.project = project.get();
        poke32(HandlePtr(e.privatedata), idoffset, id);
        ASSERT_EQ(addwind(&e), 0);
    };
    listed(kCardBrowser, kBrowserWindowIdOffset, kWindB);  // another window's: stays
    listed(kCardBrowser, kBrowserWindowIdOffset, kWindA);
    listed(kScriptEditor, kScriptIdOffset, kWindA);
    browseproject(project.get());
    select({0});
    fourclear();
    EXPECT_EQ(closed(), (std::vector<int16_t>{kScriptEditor, kCardBrowser}));
    EXPECT_EQ(editorglobals.shell.windcount, 1);
    DeskEntry left;
    ASSERT_TRUE(windat(0, &left));
    DisposeHandle(left.privatedata);
    DisposeWindow(left.window);
    clearwindlist();
}

}  // namespace
}  // namespace pellamy
