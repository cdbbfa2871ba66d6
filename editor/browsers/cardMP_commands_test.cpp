/*
 * Runs the card browser's commands on a list of six cards and checks what they leave in the shared
 * browser state: one selection byte for a card and the insertion row. Clicks are points worked out
 * from the list geometry, while keys and menu items go straight to their handlers. A test sets its
 * selection with selectonly, runs a command and reads the bytes back; steps without a new
 * selectonly build on the result of the step before.
 */
#include "editor/browsers/cardMP_commands.h"

#include "editor/browsers/browsers_testkit.h"
#include "editor/browsers/cardMP_clip.h"

#include "platform/toolbox/Feedback.h"

#include <gtest/gtest.h>

namespace pellamy {
namespace {

struct CardCommands : BrowserFixture {
    void SetUp() override {
        BrowserFixture::SetUp();
        browsecards(project.get(), kWindA);
        for (int k = 0; k < 3; k++) ASSERT_EQ(newcard(), 0);  // six cards
        selectonly({});
    }
    void TearDown() override {
        // The menu test copies a card and also expects Paste to start disabled, so a clipboard
        // must not pass from one test to the next.
        killcardclip();
        BrowserFixture::TearDown();
    }
    void selectonly(std::initializer_list<int32_t> rows) {
        // Writes in place without resizing, so selflags must already hold a byte for every card.
        uint8_t* f = HandlePtr(editorglobals.browsers.card.selflags);
        std::memset(f, 0, size_t(cardentries()));
        for (int32_t r : rows) f[r] = 1;
    }
    std::vector<int> selected() {
        const uint8_t* f = HandlePtr(editorglobals.browsers.card.selflags);
        return std::vector<int>(f, f + cardentries());
    }
    static Point at(int16_t v, int16_t h) { return Point{v, h}; }
    // Four pixels below the top of row p: row 4 gives 58 + 64 + 4 = 126.
    static int16_t rowv(int32_t p) { return int16_t(kListTop + kRowHeight * p + 4); }
};

// The gap changes at the middle of a row. Row 3 spans 106 to 121, so 113 still picks the gap
// before it and 114 the gap after it; 400 lies below the cards and stops at 6.
TEST_F(CardCommands, MarginClicksPickTheNearestGap) {
    CardBrowserData& c = editorglobals.browsers.card;
    struct Case {
        int16_t v;
        int32_t row;
    };
    // The boundary between positions 3 and 4 lies at 122.
    for (Case k : {Case{113, 3}, Case{114, 4}, Case{129, 4}, Case{130, 5}, Case{400, 6}}) {
        cardclick(at(k.v, 5), 0);
        EXPECT_EQ(c.insertrow, k.row) << k.v;
    }
}

TEST_F(CardCommands, ClicksSelectToggleAndExtend) {
    cardclick(at(rowv(4), 40), kShiftKey);  // nothing selected: just the card
    EXPECT_EQ(selected(), (std::vector<int>{0, 0, 0, 0, 1, 0}));
    cardclick(at(rowv(1), 40), 0);
    cardclick(at(rowv(4), 40), kShiftKey);  // from the first selected above
    EXPECT_EQ(selected(), (std::vector<int>{0, 1, 1, 1, 1, 0}));
    cardclick(at(rowv(2), 40), kCommandKey);
    EXPECT_EQ(selected(), (std::vector<int>{0, 1, 0, 1, 1, 0}));
    selectonly({5});
    cardclick(at(rowv(3), 40), kShiftKey);  // none above: the last selected below
    EXPECT_EQ(selected(), (std::vector<int>{0, 0, 0, 1, 1, 1}));
    cardclick(at(rowv(9), 40), 0);  // off the cards
    EXPECT_EQ(selected(), (std::vector<int>(6, 0)));
}

TEST_F(CardCommands, ArrowsMoveTheSelection) {
    CardBrowserData& c = editorglobals.browsers.card;
    // Up on the first row keeps it selected, yet the insertion row still moves behind it, to 1.
    selectonly({0});
    cardkey(kKeyUp);
    EXPECT_EQ(selected(), (std::vector<int>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(c.insertrow, 1);
    selectonly({});
    cardkey(kKeyDown);
    EXPECT_EQ(selected(), (std::vector<int>{1, 0, 0, 0, 0, 0}));
    selectonly({});
    cardkey(kKeyUp);
    EXPECT_EQ(selected(), (std::vector<int>{0, 0, 0, 0, 0, 1}));
    // With several rows selected, Down goes on from the last one; row 5 has no successor, so it
    // stays and row 2 is dropped.
    selectonly({2, 5});
    cardkey(kKeyDown);
    EXPECT_EQ(selected(), (std::vector<int>{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(c.insertrow, 6);
    cardkey(kKeyDelete);
    EXPECT_EQ(cardentries(), 5);
}

TEST_F(CardCommands, MenusFollowTheSelectionAndTheClipboard) {
    auto on = [](uint32_t flags, int item) { return (flags >> item) & 1; };
    CardMenuState s = cardmenustate();
    for (int item : {int(kEditCut), int(kEditCopy), int(kEditClear), int(kEditPaste), 12, 19})
        EXPECT_EQ(on(s.edit, item), 0u) << item;
    EXPECT_EQ(on(s.edit, kEditNewCard), 1u);
    // 9 is bits 0 and 3, the menu itself and item 3; the 11 after the copy adds bit 1, item 1.
    EXPECT_EQ(s.browser, 9u);
    selectonly({1});
    doedit(kEditCopy);
    s = cardmenustate();
    for (int item : {int(kEditCut), int(kEditCopy), int(kEditClear), int(kEditPaste), 12, 19})
        EXPECT_EQ(on(s.edit, item), 1u) << item;
    EXPECT_EQ(on(s.edit, 1), 0u);
    EXPECT_EQ(s.browser, 11u);
    // Each Edit item shows the watch first.
    SetThemeCursor(kThemeArrowCursor);
    doedit(kEditSelectAll);
    EXPECT_EQ(selected(), (std::vector<int>(6, 1)));
    EXPECT_EQ(CurrentCursor(), kThemeWatchCursor);
}

TEST_F(CardCommands, CyclingWrapsAndRevealSelects) {
    struct Case {
        int16_t direction;
        int32_t from, to;
    };
    for (Case k : {Case{kCycleNext, 5, 0}, Case{kCycleNext, 2, 3}, Case{kCyclePrevious, 0, 5},
                   Case{kCycleLast, 1, 5}, Case{kCycleFirst, 4, 0}})
        EXPECT_EQ(cycletarget(k.direction, k.from, 6), k.to) << k.direction << " " << k.from;
    CardListEntry e{};
    ASSERT_EQ(getword(2, &e), 0);
    EXPECT_EQ(findrecord(e.cardrecord, false), 2);
    // Cards can share a background, so the search by background answers the first position that
    // has it.
    EXPECT_EQ(findrecord(e.backrecord, true), 2);  // the first card on the second background
    EXPECT_EQ(findrecord(-5, false), -1);
    revealcard(e.cardrecord);
    EXPECT_EQ(selected(), (std::vector<int>{0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(editorglobals.browsers.card.insertrow, 3);
}

}  // namespace
}  // namespace pellamy
