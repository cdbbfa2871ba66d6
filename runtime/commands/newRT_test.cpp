// New cards in a window's paged card list: the entry lands at its position, a full page gives its last
// entry to the next page when that has room and to a new page when not, the ids come from the window's
// counter (a background before its first card), and the store stays sound throughout.
#include "runtime/commands/newRT.h"

#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/project/projectbuilder.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"
#include "testing/store/storecheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

namespace tp = tvproject;

struct NewCards : ::testing::Test {
    void SetUp() override {
        setfatalhook(throwingfatalhook);
        // New objects take their default scripts from the shell.
        ASSERT_EQ(startupkit::install({"commandhooks"}), 0);
        tp::Project p = tp::makeproject(tp::Shape{150, 1, 0, 0});
        ASSERT_EQ(tp::writeproject(p, folder.vrefnum, folder.dirid, PName("n.tv")), 0);
        windid = p.windows[0];
        ctx = newprojectcontext();
        ASSERT_EQ(openvir(folder.vrefnum, folder.dirid, PName("n.tv"), ctx), 0);
        ASSERT_EQ(getvir(ctx, windid, &wind), 0);
    }
    void TearDown() override {
        putvir(ctx, windid);
        closevir(ctx);
        setfatalhook(nullptr);
    }
    std::vector<int16_t> pagecounts() {
        std::vector<int16_t> counts;
        const int16_t pages = peek16(HandlePtr(wind), offsetof(WindObject, pages));
        for (int16_t i = 0; i < pages; i++)
            counts.push_back(peek16(HandlePtr(wind), offsetof(WindObject, pages) + 2 + size_t(i) * 6));
        return counts;
    }
    int32_t cardid(int32_t n) {
        CardListEntry e{};
        EXPECT_EQ(getword(ctx, wind, n, &e), 0);
        return e.cardid;
    }
    int32_t nextid() { return peek32(HandlePtr(wind), offsetof(WindObject, nextid)); }

    KeepState<CommandHooks> keep{mainglobals.hooks.command};
    ScratchFolder folder;
    ProjectContext* ctx = nullptr;
    int32_t windid = 0;
    Handle wind{};
};

TEST_F(NewCards, FullPagesPassTheirLastCardOnAndStaySound) {
    ASSERT_EQ(pagecounts(), (std::vector<int16_t>{100, 50}));
    CardListEntry back{};
    ASSERT_EQ(getword(ctx, wind, 1, &back), 0);
    const int32_t hundredth = cardid(100);
    // After the last card of the full first page: that page keeps 100, the next takes the overflow.
    const int32_t first = nextid();
    ASSERT_EQ(newcard(ctx, wind, windid, 100, back.backrecord, back.backid, nilhandle), 0);
    EXPECT_EQ(pagecounts(), (std::vector<int16_t>{100, 51}));
    EXPECT_EQ(cardid(100), hundredth);
    EXPECT_EQ(cardid(101), first);
    EXPECT_EQ(nextid(), first + 1);
    // Fill the second page, then insert at the front of the first: both full, so a third page is made
    // after the first for its overflow.
    for (int i = 0; i < 49; i++)
        ASSERT_EQ(newcard(ctx, wind, windid, 150, back.backrecord, back.backid, nilhandle), 0);
    EXPECT_EQ(pagecounts(), (std::vector<int16_t>{100, 100}));
    ASSERT_EQ(newcard(ctx, wind, windid, 0, back.backrecord, back.backid, nilhandle), 0);
    EXPECT_EQ(pagecounts(), (std::vector<int16_t>{100, 1, 100}));
    EXPECT_EQ(cardid(1), first + 50);
    EXPECT_EQ(cardid(101), hundredth);
    EXPECT_EQ(windcardcount(wind), 201);
    EXPECT_EQ(checkstar(ctx), "");
}

TEST_F(NewCards, ABackgroundTakesItsIdBeforeItsFirstCard) {
    const int32_t first = nextid();
    const int32_t backs = windbackcount(wind);
    ASSERT_EQ(newback(ctx, wind, windid, 150), 0);
    CardListEntry e{};
    ASSERT_EQ(getword(ctx, wind, 151, &e), 0);
    EXPECT_EQ(e.backid, first);
    EXPECT_EQ(e.cardid, first + 1);
    EXPECT_EQ(windbackcount(wind), backs + 1);
    Handle card{};
    ASSERT_EQ(getvir(ctx, e.cardrecord, &card), 0);
    EXPECT_EQ(peek16(HandlePtr(card), offsetof(CardObject, kind)), int16_t(RecordKind::card));
    putvir(ctx, e.cardrecord);
    EXPECT_EQ(checkstar(ctx), "");
}

TEST_F(NewCards, ANewWindowIsCentredAndSizedByTheScreenWidth) {
    const struct {
        Rect screen;
        Rect window;  // top, left, bottom, right
    } cases[] = {{{0, 0, 768, 1024}, {204, 242, 564, 782}}, {{0, 0, 600, 1000}, {150, 300, 450, 700}}};
    Handle directory{};
    ASSERT_EQ(getvir(ctx, windowsdirectoryid, &directory), 0);
    for (const auto& c : cases) {
        const int32_t n = bookcount(directory);
        ASSERT_EQ(newind(ctx, directory, n, &c.screen), 0);
        BookEntry e{};
        ASSERT_EQ(getbook(ctx, directory, n + 1, &e), 0);
        Handle w{};
        ASSERT_EQ(getvir(ctx, e.recordid, &w), 0);
        const size_t r = offsetof(WindObject, rect);
        EXPECT_EQ(peek16(HandlePtr(w), r), c.window.top);
        EXPECT_EQ(peek16(HandlePtr(w), r + 2), c.window.left);
        EXPECT_EQ(peek16(HandlePtr(w), r + 4), c.window.bottom);
        EXPECT_EQ(peek16(HandlePtr(w), r + 6), c.window.right);
        EXPECT_EQ(peek32(HandlePtr(w), offsetof(WindObject, nextid)), kFirstObjectId);
        putvir(ctx, e.recordid);
    }
    EXPECT_EQ(bookcount(directory), 3);
    putvir(ctx, windowsdirectoryid);
    EXPECT_EQ(checkstar(ctx), "");
}

TEST(UniqueId, OneAboveTheHighestAtLeastAHundredOrTheWantedFreeOne) {
    Handle spots = DebugNewHandle(2 * Size(sizeof(SpotRecord)));
    std::memset(HandlePtr(spots), 0, 2 * sizeof(SpotRecord));
    EXPECT_EQ(uniqueid(spots, 0), 100);
    poke32(HandlePtr(spots), spotidoff, 7);
    poke32(HandlePtr(spots) + sizeof(SpotRecord), spotidoff, 140);
    EXPECT_EQ(uniqueid(spots, 0), 141);
    EXPECT_EQ(uniqueid(spots, 120), 120);
    EXPECT_EQ(uniqueid(spots, 140), 141);
    // A free wanted id is kept even below a hundred; a taken one is not.
    EXPECT_EQ(uniqueid(spots, 9), 9);
    EXPECT_EQ(uniqueid(spots, 7), 141);
    EXPECT_EQ(uniqueid(Handle{}, 7), 7);
    DebugDisposeHandle(spots);
}

}  // namespace
