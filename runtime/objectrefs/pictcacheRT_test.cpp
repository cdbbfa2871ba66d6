// The decoded-picture cache: keys, eviction by stamp, held entries, kill and swap.
#include "runtime/objectrefs/pictcacheRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/pictspot_testkit.h"
#include "runtime/objectrefs/refs_testkit.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/handles/handles.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using tvhandles::hand;

namespace {

using reftest::PictSpot;

std::string keyof(const SpotRecord& spot, int32_t id) {
    Str255 key;
    get_id_from_spot(&spot, key, id);
    return std::string(reinterpret_cast<const char*>(key + 1), key[0]);
}

class PictCache : public ::testing::Test {
  protected:
    void SetUp() override {
        startupkit::install({"storehooks"});
        // The entries' buffers here are no renderer's worlds: deleting one only counts.
        mainglobals.hooks.refs.deletebuffer = [](uint8_t*) { deletedbuffers++; };
        deletedbuffers = 0;
        purgepictbuffer();
    }
    void TearDown() override { purgepictbuffer(); }
    // Adds an entry for the spot as the picture code does, of kind 1 (the spot's own data).
    void draw(const PictSpot& p, int32_t kind = pictspotdata) {
        Str255 key;
        ASSERT_TRUE(get_id_from_spot(&p.spot, key, p.spot.id));
        PictCacheEntry e{};
        e.kind = kind;
        e.key = DebugNewHandle(key[0]);
        std::memcpy(HandlePtr(e.key), key + 1, key[0]);
        if (kind == pictfromfile) e.picture = hand("PICT");
        if (kind == pictbuffered) {
            uint32_t pixels[4] = {0xFF0000u, 0xFF00u, 0xFFu, 0};
            e.image = CGImageCreateWithPixels(pixels, 2, 2, 8, false);
        }
        ASSERT_EQ(addpictentry(&e), 0);
    }
    bool cached(const PictSpot& p) { return findpictbuffer(&p.spot, nullptr) >= 0; }
    KeepState<int32_t, PictBufferHook> keep{mainglobals.objectrefs.pictcachelimit,
                                            mainglobals.hooks.refs.deletebuffer};
    static inline int deletedbuffers = 0;
};

TEST_F(PictCache, KeysFromPathOrEmbeddedData) {
    PictSpot bypath(7, 1, hand(std::string("/pics/Sun.png\0\0", 15)));
    EXPECT_EQ(keyof(bypath.spot, 7), "/pics/Sun.png");  // trailing zero bytes dropped, id not used
    Handle data = hand("0123456789");
    PictSpot embedded(42, 0, data);
    EXPECT_EQ(keyof(embedded.spot, 42), "10" + std::to_string(data.id) + "42");
    EXPECT_EQ(keyof(embedded.spot, 5), "10" + std::to_string(data.id) + "5");
    // A spot with empty picture data and no path has no key and is never cached.
    PictSpot empty(3, 0, DebugNewHandle(0));
    Str255 key;
    EXPECT_EQ(get_id_from_spot(&empty.spot, key, 3), 0);
    EXPECT_EQ(findpictbuffer(&empty.spot, nullptr), -1);
}

TEST_F(PictCache, LeastRecentlyUsedGoesAtTheLimit) {
    setpictcachelimit(3);
    PictSpot a = PictSpot::path("a"), b = PictSpot::path("b"), c = PictSpot::path("c"),
             d = PictSpot::path("d");
    draw(a);
    draw(b);
    draw(c);
    draw(d);
    EXPECT_EQ(pictcachecount(), 3);
    EXPECT_FALSE(cached(a));
    EXPECT_TRUE(cached(b) && cached(c) && cached(d));
    // Finding renews the stamp: b found again is newer than c, so c is the next to go.
    EXPECT_TRUE(cached(b));
    PictSpot e = PictSpot::path("e");
    draw(e);
    EXPECT_TRUE(cached(b));
    EXPECT_FALSE(cached(c));
    // The record cache's memory-pressure purge evicts through the same rule: d is now the oldest.
    EXPECT_EQ(cleanpicts(), 1);
    EXPECT_FALSE(cached(d));
    EXPECT_EQ(pictcachecount(), 2);
}

TEST_F(PictCache, KeysIgnoreLetterCase) {
    PictSpot upper = PictSpot::path("/Pics/SUN.png"), lower = PictSpot::path("/pics/sun.PNG");
    draw(upper);
    PictCacheEntry e{};
    EXPECT_EQ(findpictbuffer(&lower.spot, &e), 0);
    EXPECT_EQ(tvhandles::text(e.key), "/Pics/SUN.png");
}

TEST_F(PictCache, HeldEntrySurvivesPurgeAndEviction) {
    PictSpot held = PictSpot::path("held"), other = PictSpot::path("other");
    draw(held);
    draw(other);
    PictCacheEntry e{};
    ASSERT_EQ(findpictbuffer(&held.spot, &e), 0);
    e.stamp = kPictStampHeld;
    std::memcpy(HandlePtr(mainglobals.objectrefs.pictcache), &e, sizeof e);
    ASSERT_EQ(findpictbuffer(&held.spot, &e), 0);  // a lookup keeps the hold
    EXPECT_EQ(e.stamp, kPictStampHeld);
    purgepictbuffer();
    EXPECT_EQ(pictcachecount(), 1);
    EXPECT_EQ(lowcleanpicts(), 0);  // nothing qualifies
    std::memcpy(&e, HandlePtr(mainglobals.objectrefs.pictcache), sizeof e);
    EXPECT_EQ(tvhandles::text(e.key), "held");
    killpictbuffer(&held.spot);
    EXPECT_EQ(pictcachecount(), 0);
}

TEST_F(PictCache, KillFreesWhatTheEntryOwns) {
    int32_t images = CGImageLiveCount();
    PictSpot buffered = PictSpot::path("buffered"), file = PictSpot::path("file"),
             own = PictSpot::path("own");
    draw(buffered, pictbuffered);
    draw(file, pictfromfile);
    draw(own, pictspotdata);
    EXPECT_EQ(CGImageLiveCount(), images + 1);
    killpictbuffer(&file.spot);  // the middle entry: the others close up in order
    EXPECT_EQ(pictcachecount(), 2);
    EXPECT_EQ(findpictbuffer(&buffered.spot, nullptr), 0);
    EXPECT_EQ(findpictbuffer(&own.spot, nullptr), 1);
    EXPECT_EQ(deletedbuffers, 0);
    killonepict(0);
    EXPECT_EQ(CGImageLiveCount(), images);
    EXPECT_EQ(deletedbuffers, 1);  // the buffered entry's buffer, through the renderer
    killonepict(5);                // out of range: nothing
    EXPECT_EQ(pictcachecount(), 1);
}

// Moving the pictures only unlocks their buffers' pixels: every entry stays as it was.
TEST_F(PictCache, MovingPicturesKeepsEveryEntry) {
    PictSpot buffered = PictSpot::path("buffered"), own = PictSpot::path("own");
    draw(buffered, pictbuffered);
    draw(own);
    const std::string before = tvhandles::text(mainglobals.objectrefs.pictcache);
    EXPECT_EQ(movepicts(), 1);
    EXPECT_EQ(tvhandles::text(mainglobals.objectrefs.pictcache), before);
    EXPECT_EQ(deletedbuffers, 0);
}

TEST_F(PictCache, SwapMovesOrDropsTheEntry) {
    Handle data = hand("PICTDATA");
    PictSpot p(10, 0, data);
    Handle spots = DebugNewHandle(sizeof(SpotRecord));
    std::memcpy(HandlePtr(spots), &p.spot, sizeof(SpotRecord));
    ObjectDescriptor desc{};
    desc.kind = 3;
    desc.spotlist = spots;
    desc.spotindex = 0;
    desc.wind.window = 77;  // the spot's card is shown
    draw(p);
    EXPECT_EQ(swapictbuffer(&desc, 99, 11, 1), -1);  // no entry with that key
    EXPECT_EQ(swapictbuffer(&desc, 10, 11, 0), 0);   // flag clear: nothing changes
    EXPECT_TRUE(cached(p));
    EXPECT_EQ(swapictbuffer(&desc, 10, 11, 1), 0);
    EXPECT_FALSE(cached(p));
    PictCacheEntry e{};
    std::memcpy(&e, HandlePtr(mainglobals.objectrefs.pictcache), sizeof e);
    EXPECT_EQ(tvhandles::text(e.key), keyof(p.spot, 11));
    // Not shown in a window: the entry goes.
    desc.wind.window = 0;
    EXPECT_EQ(swapictbuffer(&desc, 11, 12, 1), 0);
    EXPECT_EQ(pictcachecount(), 0);
    desc.spotindex = 1;  // beyond the list
    EXPECT_EQ(swapictbuffer(&desc, 10, 11, 1), -1);
    DebugDisposeHandle(spots);
}

TEST(PictCacheLimit, KeptWithinOneToTwenty) {
    KeepState keep(mainglobals.objectrefs.pictcachelimit);
    EXPECT_EQ(setpictcachelimit(0), 1);
    EXPECT_EQ(setpictcachelimit(50), 20);
    EXPECT_EQ(setpictcachelimit(7), 7);
}

}  // namespace

// purgeold drops every unheld record of the project's cache and leaves the held ones.
TEST(PurgeOld, DropsTheUnheldRecordsOfTheProject) {
    reftest::World world;
    reftest::Built built = world.write(reftest::fixture(), "Main");
    ProjectContext* ctx = world.open("Main");
    Handle obj{};
    const int32_t held = built.cardrecs[0][0];
    ASSERT_EQ(getvir(ctx, held, &obj), 0);
    for (int32_t id : {built.cardrecs[0][1], built.cardrecs[0][2]}) {
        ASSERT_EQ(getvir(ctx, id, &obj), 0);
        ASSERT_EQ(putvir(ctx, id), 0);
    }
    purgeold(ctx);
    ASSERT_GT(ctx->vircount, 0);
    for (int32_t i = 0; i < ctx->vircount; i++) {
        VirEntry e;
        std::memcpy(&e, HandlePtr(ctx->vircache) + size_t(i) * sizeof e, sizeof e);
        EXPECT_GT(e.hold, 0) << e.id;
    }
    int16_t dirty = 0;
    EXPECT_EQ(testvir(ctx, held, &dirty), 0);
    EXPECT_NE(testvir(ctx, built.cardrecs[0][1], &dirty), 0);
    EXPECT_EQ(putvir(ctx, held), 0);
    purgeold(nullptr);  // no project: nothing
}
