/*
 * Checks the picture record's accessors in each state a picture list can have, the limits and
 * flags of the setters, the removal of picture blocks, the opacity block and the byte-order
 * conversion. Most tests start from newlist(), act through the public accessors and then look at
 * the raw record through rec(), so that a stored field and its flag are checked together. Lists
 * own the blocks put into them, so a test ends by dumping its lists, except where the code under
 * test has already disposed them.
 */
#include "runtime/picturesio/pictinfoRT.h"

#include "runtime/recordstore/endianswapMP.h"
#include "runtime/recordstore/transMP_lists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A picture list with a PictInfo of a new record (and an empty picture block).
Handle newlist() {
    Handle list = NewHandle(0);
    Handle rec = NewHandle(Size(kPictInfoSize));
    PictInfoNew(reinterpret_cast<PictInfo*>(HandlePtr(rec)));
    // Once this succeeds the list owns the record, and dumpalt on the list frees it.
    EXPECT_EQ(setaltdata(list, rec, altpictinfo), 0);
    EXPECT_EQ(setaltdata(list, NewHandle(0), altpicture), 0);
    return list;
}

// Requires a list that really has a record: getaltdata is used directly, without the fallback to
// the defaults that getinfoptr provides.
PictInfo* rec(Handle list) {
    return reinterpret_cast<PictInfo*>(HandlePtr(getaltdata(list, altpictinfo)));
}

TEST(PictInfo, TheThreeStatesOfAListAndANewRecord) {
    Handle none = nilhandle;
    Handle bare = NewHandle(0);  // a list without picture information
    Handle empty = NewHandle(0);
    Handle gone = NewHandle(0);
    // Drops the storage but keeps the handle, so the list has an entry with nothing behind it.
    EmptyHandle(gone);
    ASSERT_EQ(setaltdata(empty, gone, altpictinfo), 0);
    Handle fresh = newlist();
    // The rows show that the answers for a missing list and an empty block agree except for the
    // don't-cache mode, while a list without a record reads clip and full opacity from the
    // defaults.
    struct Case {
        const char* name;
        Handle list;
        int16_t aspect, opacity, dontcache;
        uint32_t flags;
    } cases[] = {
        {"no list", none, kAspectFill, 0, 0, 0},
        {"no record", bare, kAspectClip, 100, 0, 0},
        {"empty block", empty, kAspectFill, 0, 1, 0},
        {"new record", fresh, kAspectFill, 100, 0, kPictFlagNew},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetAspectMode(c.list), c.aspect);
        EXPECT_EQ(GetOpacity(c.list), c.opacity);
        EXPECT_EQ(GetDontCacheMode(c.list), c.dontcache);
        EXPECT_EQ(GetZoom(c.list), 1.0f);
        EXPECT_EQ(GetMag(c.list), 1.0f);
        // Starts from a color that is not white, so a getter that wrote nothing would be caught.
        RGBColor op{1, 2, 3};
        GetOpColor(c.list, &op);
        EXPECT_TRUE(op.red == 65535 && op.green == 65535 && op.blue == 65535);
        Rect r = GetImageRect(c.list);
        EXPECT_TRUE(r.top == 0 && r.left == 0 && r.bottom == 0 && r.right == 0);
        PictInfo* p = getinfoptr(c.list, nullptr);
        // Null for the missing list and the empty block, so flags are compared only in the other
        // two rows.
        if (p) {
            EXPECT_EQ(p->flags, c.flags);
        }
    }
    // A change to a list without a record is lost.
    SetAspectMode(bare, kAspectCenter);
    SetOpacity(bare, 30);
    EXPECT_EQ(GetAspectMode(bare), kAspectClip);
    EXPECT_EQ(GetOpacity(bare), 100);
    dumpalt(empty);
    dumpalt(fresh);
    // No block was ever put into this list, so disposing the handle is enough.
    DisposeHandle(bare);
}

TEST(PictInfo, SettersClampAndKeepTheirFlags) {
    Handle list = newlist();
    PictInfo* p = rec(list);
    // Out-of-range values come first and last in effect: 150 must end at transparency 0, -5 at
    // 100. Exactly 100 must leave the translucent flag clear, although 0 and 30 set it.
    struct Opacity {
        int16_t given, transparency;
        bool translucent;
    } opacities[] = {{150, 0, false}, {100, 0, false}, {-5, 100, true}, {30, 70, true}, {0, 100, true}};
    for (const Opacity& o : opacities) {
        SetOpacity(list, o.given);
        p = rec(list);
        EXPECT_EQ(p->transparency, o.transparency) << o.given;
        EXPECT_EQ((p->flags & kPictFlagTranslucent) != 0, o.translucent) << o.given;
    }
    SetMag(list, 0.5f);
    EXPECT_TRUE(rec(list)->magnify == 1.0f && !(rec(list)->flags & kPictFlagMagnify));
    // 1.0 and 0.5 store the same magnification; only the flag tells them apart.
    SetMag(list, 1.0f);
    EXPECT_TRUE(rec(list)->magnify == 1.0f && (rec(list)->flags & kPictFlagMagnify));
    SetMag(list, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(rec(list)->magnify == 1.0f && !(rec(list)->flags & kPictFlagMagnify));
    SetZoom(list, 2.0f);
    EXPECT_TRUE(rec(list)->flags & kPictFlagZoom);
    SetZoom(list, 1.0f);
    EXPECT_FALSE(rec(list)->flags & kPictFlagZoom);
    SetClickThroughThreshold(list, 300);
    EXPECT_EQ(GetClickThroughThreshold(list), 255);
    SetClickThroughThreshold(list, -1);
    EXPECT_EQ(GetClickThroughThreshold(list), 0);
    SetStorageMode(list, 1);
    // Not a valid mode, so the 1 set just before must survive.
    SetStorageMode(list, 2);
    EXPECT_EQ(getStorageMode(list), 1);
    EXPECT_FALSE(GetPictDataHandle(list));
    // The path block is the empty handle from newlist(): the getter hands out the handle without
    // looking at its contents.
    EXPECT_TRUE(GetPictPathHandle(list));
    const RGBColor red{65535, 0, 0};
    SetOpColor(list, &red);
    EXPECT_TRUE(rec(list)->flags & kPictFlagOpColor);
    SetOffset(list, 3, -4);
    Point off = GetOffset(list);
    EXPECT_TRUE(off.h == 3 && off.v == -4 && (rec(list)->flags & kPictFlagOffset));
    dumpalt(list);
}

TEST(PictInfo, DeletingTheBlocksAndTheOpacityBlock) {
    uint8_t spot[sizeof(SpotRecord)] = {};
    Handle list = newlist();
    // The matrix bytes are never set, so only the success of the copy is checked. The block also
    // gives DeletePictInfo a third kind to remove.
    ASSERT_EQ(setaltdata(list, NewHandle(Size(kPictMatrixSize)), altpictmatrix), 0);
    std::memcpy(spot + spotpictaltoff, &list, sizeof list);
    uint8_t matrix[kPictMatrixSize];
    EXPECT_TRUE(GetPictMatrix(list, matrix));
    // The local `list` is stale after this, which is why it is not dumped.
    DeletePictInfo(spot);
    Handle after;
    std::memcpy(&after, spot + spotpictaltoff, sizeof after);
    EXPECT_FALSE(after);  // the list held only picture blocks: it is gone

    // In turn: 250 lies above the limit and gives 0, -3 is negative and gives 100, two bytes are
    // the wrong size and give 0, and 30 gives 70.
    struct Block {
        std::vector<uint8_t> bytes;
        int16_t opacity;
    } blocks[] = {{{0, 0, 0, 250}, 0}, {{0xFF, 0xFF, 0xFF, 0xFD}, 100}, {{0, 30}, 0}, {{0, 0, 0, 30}, 70}};
    for (const Block& b : blocks) {
        Handle g = NewHandle(0);
        Handle block = NewHandle(Size(b.bytes.size()));
        std::memcpy(HandlePtr(block), b.bytes.data(), b.bytes.size());
        ASSERT_EQ(setaltdata(g, block, alttransparency), 0);
        EXPECT_EQ(GetSpotOpacity(g), b.opacity);
        dumpalt(g);
    }
}

TEST(PictInfo, EveryFieldSurvivesTheByteOrderPass) {
    PictInfo p;
    // Every byte gets a known value first, since the comparisons below cover the whole record,
    // including fields not set here.
    std::memset(&p, 0, sizeof p);
    p.storageMode = 1;
    p.imageRect = Rect{0, 0, 32, 64};
    p.sourceRect = Rect{1, 2, 3, 4};
    p.destRect = Rect{-5, 6, 7, 8};
    p.flags = 0x000A4016;
    p.changeMask = 0x12345678;
    p.aspect = kAspectCenter;
    p.rotation = -359;
    p.opColor = RGBColor{1, 0x8000, 65535};
    p.zoom = 2.5f;
    p.clickThroughLevel = 200;
    p.magnify = 3.25f;
    p.transparency = 40;
    p.offset = Point{-9, 10};
    p.pathEncoding = 1;
    p.reserved66 = 0x1234;
    p.reserved68 = -2;
    p.anchorRect = Rect{11, 12, 13, 14};
    p.requestedSourceRect = Rect{15, 16, 17, 18};
    // Each point gets its own values, with h the negative of v, so that mixed-up points would
    // show.
    for (int i = 0; i < 4; i++) p.quad[i] = Point{int16_t(i), int16_t(-i)};
    PictInfo q = p;
    endianswapictinfo(&q);
    // Shows that the pass changes something; without this a function that did nothing would
    // satisfy the final comparison.
    EXPECT_NE(std::memcmp(&p, &q, sizeof p), 0);
    // Swapping bytes is its own inverse, so a second pass must restore the record exactly.
    endianswapictinfo(&q);
    EXPECT_EQ(std::memcmp(&p, &q, sizeof p), 0);
}

}  // namespace
