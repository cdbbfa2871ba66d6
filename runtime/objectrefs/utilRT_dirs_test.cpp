// The directory and card-list accessors over real projects: page and rack boundaries, empty lists,
// writes, and damaged directories.
#include "runtime/objectrefs/utilRT_dirs.h"

#include "runtime/core/fatalRT.h"
#include "runtime/objectrefs/refs_testkit.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/types/errors.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace reftest;

namespace {

struct Dirs : ::testing::Test {
    World world;
    ProjectContext* ctx = nullptr;
    Handle hold(int32_t id) {
        Handle h{};
        EXPECT_EQ(getvir(ctx, id, &h), 0);
        return h;
    }
    int16_t holdcount(int32_t id) {
        for (int32_t i = 0; i < ctx->vircount; i++) {
            VirEntry e;
            std::memcpy(&e, HandlePtr(ctx->vircache) + 16 * i, 16);
            if (e.id == id) return e.hold;
        }
        return -1;
    }
};

// Card lists across page boundaries: every position answers its own card, one past the end answers 1.
TEST_F(Dirs, CardListsAcrossPageBoundaries) {
    for (int32_t n : {99, 100, 101, 199, 200, 201}) {
        Built b = world.write(cards(n), "p" + std::to_string(n));
        ctx = world.open("p" + std::to_string(n));
        Handle w = hold(b.windrecs[0]);
        for (int32_t k : {1, 99, 100, 101, 199, 200, 201}) {
            CardListEntry e;
            int16_t r = getword(ctx, w, k, &e);
            if (k <= n) {
                ASSERT_EQ(r, 0) << n << " " << k;
                EXPECT_EQ(e.cardid, cardid(1, k));
                EXPECT_EQ(e.cardrecord, b.cardrecs[0][size_t(k - 1)]);
                int32_t id = 0;
                EXPECT_EQ(getcardwordusernum(ctx, w, k, &id), 0);
                EXPECT_EQ(id, cardid(1, k));
            } else {
                EXPECT_EQ(r, 1) << n << " " << k;
            }
        }
        CardListEntry e;
        e.cardid = 7;
        EXPECT_EQ(getword(ctx, w, n + 1, &e), 1);
        EXPECT_EQ(e.cardid, 0);  // zero-filled on 1
        for (int32_t bad : {0, -99}) EXPECT_EQ(getword(ctx, w, bad, &e), 1);
        putvir(ctx, b.windrecs[0]);
        world.closeall();
    }
}

TEST_F(Dirs, EmptyCardListAnswersOneAndLeavesTheIdAlone) {
    world.write(cards(0), "empty");
    ctx = world.open("empty");
    Built b = build(cards(0));
    Handle w = hold(b.windrecs[0]);
    CardListEntry e;
    EXPECT_EQ(getword(ctx, w, 1, &e), 1);
    int32_t id = 55;
    EXPECT_EQ(getcardwordusernum(ctx, w, 1, &id), 1);
    EXPECT_EQ(getbackwordusernum(ctx, w, 1, &id), 1);
    EXPECT_EQ(id, 55);
}

// 401 windows: racks of 400 and 1.
TEST_F(Dirs, RackOf401SplitsIntoTwo) {
    ProjectSpec s = cards(1);
    for (int32_t i = 1; i < 401; i++) s.windows.push_back({"w" + std::to_string(i), 100 + i, {{"c", 0}}});
    Built b = world.write(s, "racks");
    ctx = world.open("racks");
    Handle lib = hold(windowsdirectoryid);
    EXPECT_EQ(peek16(HandlePtr(lib), offsetof(LibRecord, racks)), 2);
    BookEntry e{};
    for (int32_t k : {1, 400, 401}) {
        ASSERT_EQ(getbook(ctx, lib, k, &e), 0) << k;
        EXPECT_EQ(e.objectid, 100 + k - 1);
        EXPECT_EQ(e.recordid, b.windrecs[size_t(k - 1)]);
    }
    e.objectid = -5;
    EXPECT_EQ(getbook(ctx, lib, 402, &e), 1);
    EXPECT_EQ(e.objectid, -5);  // left as it was
}

// A look through the directory reaches the second rack, stops at the first match and gives the
// directory back; none matching answers 0 and leaves the entry alone.
TEST_F(Dirs, FindBookLooksAcrossRacksAndGivesTheDirectoryBack) {
    ProjectSpec s = cards(1);
    for (int32_t i = 1; i < 401; i++) s.windows.push_back({"w" + std::to_string(i), 100 + i, {{"c", 0}}});
    Built b = world.write(s, "find");
    ctx = world.open("find");
    int32_t looked = 0;
    BookEntry e{};
    EXPECT_EQ(findbook(
                  ctx, windowsdirectoryid,
                  [&](const BookEntry& x) {
                      looked++;
                      return x.objectid >= 500;
                  },
                  &e),
              1);
    EXPECT_EQ(e.objectid, 500);
    EXPECT_EQ(e.recordid, b.windrecs[400]);
    EXPECT_EQ(looked, 401);
    EXPECT_EQ(holdcount(windowsdirectoryid), 0);
    e.objectid = -5;
    EXPECT_EQ(findbook(
                  ctx, windowsdirectoryid, [](const BookEntry&) { return false; }, &e),
              0);
    EXPECT_EQ(e.objectid, -5);
    EXPECT_EQ(holdcount(windowsdirectoryid), 0);
}

// A write lands in its page and marks only that page changed; it survives the release.
TEST_F(Dirs, PutThenGetMarksOnlyThePage) {
    Built b = world.write(cards(150), "put");
    ctx = world.open("put");
    Handle w = hold(b.windrecs[0]);
    CardListEntry e;
    ASSERT_EQ(getword(ctx, w, 101, &e), 0);
    e.memsize = 4242;
    e.hint.bits[3] = 0xABCD;
    ASSERT_EQ(putword(ctx, w, 101, &e), 0);
    int16_t dirty = 0;
    const int32_t page2 = peek32(HandlePtr(w), sizeof(WindObject) + sizeof(PageRef) + 2);
    const int32_t page1 = peek32(HandlePtr(w), sizeof(WindObject) + 2);
    // The written page went back to the store when its hold was released; the other page was never
    // fetched and the window record is clean.
    EXPECT_EQ(testvir(ctx, page1, &dirty), kErrNotCached);
    EXPECT_EQ(holdcount(page2), 0);
    EXPECT_EQ(testvir(ctx, b.windrecs[0], &dirty), 0);
    EXPECT_EQ(dirty, 0);
    CardListEntry back;
    ASSERT_EQ(getword(ctx, w, 101, &back), 0);
    EXPECT_EQ(back.memsize, 4242);
    EXPECT_EQ(back.hint.bits[3], 0xABCDu);

    Handle lib = hold(menusdirectoryid);
    BookEntry m;
    ASSERT_EQ(getbook(ctx, lib, 1, &m), 0);
    m.namekey = 99;
    ASSERT_EQ(putbook(ctx, lib, 1, &m), 0);
    BookEntry again;
    ASSERT_EQ(getbook(ctx, lib, 1, &again), 0);
    EXPECT_EQ(again.namekey, 99);
}

// A pair with count 0 between two full pages is passed over without fetching its page.
TEST_F(Dirs, EmptyPairIsSkipped) {
    Built b = world.write(cards(2), "skip");
    ctx = world.open("skip");
    Handle w = hold(b.windrecs[0]);
    // Two pages of one card each around an empty pair naming a record that does not exist.
    const int32_t page = peek32(HandlePtr(w), sizeof(WindObject) + 2);
    SetHandleSize(w, Size(sizeof(WindObject) + 3 * sizeof(PageRef)));
    uint8_t* p = HandlePtr(w);
    poke16(p, offsetof(WindObject, pages), 3);
    const int32_t pairs[3][2] = {{1, page}, {0, 9999}, {1, page}};
    for (int i = 0; i < 3; i++) {
        poke16(p, sizeof(WindObject) + 6 * size_t(i), int16_t(pairs[i][0]));
        poke32(p, sizeof(WindObject) + 6 * size_t(i) + 2, pairs[i][1]);
    }
    CardListEntry e;
    ASSERT_EQ(getword(ctx, w, 2, &e), 0);
    EXPECT_EQ(e.cardid, cardid(1, 1));  // slot 0 of the third pair's page
    EXPECT_EQ(getword(ctx, w, 3, &e), 1);
}

// Damaged directories answer the damaged-record error instead of reading past their records.
TEST_F(Dirs, DamagedListsAnswerDamagedRecord) {
    Built b = world.write(cards(3), "damaged");
    ctx = world.open("damaged");
    Handle w = hold(b.windrecs[0]);
    uint8_t* p = HandlePtr(w);
    const size_t pair = sizeof(WindObject);
    CardListEntry e;
    struct Case {
        const char* what;
        void (*damage)(uint8_t* p, size_t pair);
        int32_t n;
    };
    const Case cases[] = {
        {"page count past the record",
         [](uint8_t* p, size_t) { poke16(p, offsetof(WindObject, pages), 200); }, 1},
        {"negative entry count", [](uint8_t* p, size_t pair) { poke16(p, pair, -3); }, 1},
        {"count past the page's size", [](uint8_t* p, size_t pair) { poke16(p, pair, 50); }, 10},
        {"page id of no record", [](uint8_t* p, size_t pair) { poke32(p, pair + 2, 77777); }, 1},
        {"page id of a record of another kind", [](uint8_t* p, size_t pair) { poke32(p, pair + 2, 0); }, 1},
    };
    std::vector<uint8_t> good(p, p + GetHandleSize(w));
    for (const Case& c : cases) {
        std::memcpy(HandlePtr(w), good.data(), good.size());
        c.damage(HandlePtr(w), pair);
        EXPECT_EQ(getword(ctx, w, c.n, &e), kErrDamagedRecord) << c.what;
    }
    std::memcpy(HandlePtr(w), good.data(), good.size());
    // A directory record too short for its rack list.
    Handle lib = hold(windowsdirectoryid);
    poke16(HandlePtr(lib), offsetof(LibRecord, racks), 9);
    BookEntry be;
    EXPECT_EQ(getbook(ctx, lib, 1, &be), kErrDamagedRecord);
    poke16(HandlePtr(lib), offsetof(LibRecord, racks), 1);
    ASSERT_EQ(getbook(ctx, lib, 1, &be), 0);
}

// The cursor reads a whole card list with one fetch a page and releases its page.
TEST_F(Dirs, CursorWalksEveryCard) {
    Built b = world.write(cards(250), "cursor");
    ctx = world.open("cursor");
    Handle w = hold(b.windrecs[0]);
    CardCursor c{ctx, w};
    for (int32_t n = 1; n <= 250; n++) {
        CardListEntry e;
        ASSERT_EQ(cursorword(&c, n, &e), 0);
        ASSERT_EQ(e.cardid, cardid(1, n));
    }
    CardListEntry e;
    EXPECT_EQ(cursorword(&c, 251, &e), 1);
    closecursor(&c);
    for (int k = 0; k < 3; k++) EXPECT_LE(holdcount(peek32(HandlePtr(w), sizeof(WindObject) + 6 * k + 2)), 0);
}

}  // namespace
