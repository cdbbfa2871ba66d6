// The editor's picture buffers: keys, eviction of the least recently used past twenty, kill and purge.
#include "editor/paint/picturebuffersMP.h"

#include "editor/core/mainglobalsMP.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/pictspot_testkit.h"
#include "runtime/recordstore/transMP_lists.h"
#include "testing/handles/handles.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace pellamy {
namespace {

using namespace paint;
using tvhandles::hand;

using PictGraphic = reftest::PictSpot;

// A graphic of embedded data of `bytes` bytes.
std::unique_ptr<PictGraphic> embedded(int32_t id, size_t bytes) {
    return std::make_unique<PictGraphic>(id, 0, hand(std::string(bytes, 'x')));
}

std::string keyof(const PictGraphic& g) {
    Str255 key;
    paint::get_id_from_spot(&g.spot, key);
    return std::string(reinterpret_cast<const char*>(key + 1), key[0]);
}

struct PictBuffers : ::testing::Test {
    KeepState<Handle> keeplist{editorglobals.paint.pictbuffers};
    KeepState<int32_t> keepuse{editorglobals.paint.pictbufferuse};
    KeepState<void (*)(uint8_t*)> keepdelete{::mainglobals.hooks.refs.deletebuffer};
    static inline int deleted = 0;
    void SetUp() override {
        editorglobals.paint.pictbuffers = {};
        // The buffers here are no renderer's worlds: deleting one only counts.
        ::mainglobals.hooks.refs.deletebuffer = [](uint8_t*) { deleted++; };
        deleted = 0;
    }
    void TearDown() override {
        paint::purgepictbuffer();
        if (HandleIsLive(editorglobals.paint.pictbuffers)) DisposeHandle(editorglobals.paint.pictbuffers);
    }
    // Adds an entry for the graphic as the picture code does when it decodes its picture.
    void draw(const PictGraphic& g, int32_t kind = kPictAsPicture) {
        Str255 key;
        ASSERT_TRUE(paint::get_id_from_spot(&g.spot, key));
        PictCacheEntry e{};
        e.kind = kind;
        e.frame = Rect{0, 0, 10, 20};
        e.key = NewHandle(key[0]);
        std::memcpy(HandlePtr(e.key), key + 1, key[0]);
        if (kind == kPictAsPicture) e.picture = hand("PICT");
        ASSERT_EQ(paint::addpictbuffer(&e), 0);
    }
    bool cached(const PictGraphic& g) { return paint::findpictbuffer(&g.spot, nullptr) >= 0; }
};

TEST_F(PictBuffers, KeysArePathsOrTheDataLengthAndTheIdApart) {
    EXPECT_EQ(keyof(*embedded(37, 5120)), std::string("5120\0"
                                                      "37",
                                                      7));
    EXPECT_EQ(keyof(PictGraphic(9, 1, hand("/pictures/sea.png"))), "/pictures/sea.png");
    PictGraphic empty(5, 0, hand(""));
    Str255 key;
    EXPECT_EQ(paint::get_id_from_spot(&empty.spot, key), 0);
    SpotRecord none{};
    EXPECT_EQ(paint::get_id_from_spot(&none, key), 0);
    EXPECT_EQ(paint::findpictbuffer(&none, nullptr), -1);
}

TEST_F(PictBuffers, TheTwentyFirstPictureDropsTheLeastRecentlyUsed) {
    std::vector<std::unique_ptr<PictGraphic>> graphics;
    for (int32_t i = 0; i < 21; i++) graphics.push_back(embedded(100 + i, 10));
    for (int32_t i = 0; i < 20; i++) draw(*graphics[size_t(i)]);
    EXPECT_EQ(pictbuffercount(), 20);
    // The second is drawn again before the twenty-first: the first goes.
    ASSERT_TRUE(cached(*graphics[1]));
    draw(*graphics[20]);
    EXPECT_EQ(pictbuffercount(), 20);
    EXPECT_FALSE(cached(*graphics[0]));
    EXPECT_TRUE(cached(*graphics[1]));
    EXPECT_TRUE(cached(*graphics[20]));
}

TEST_F(PictBuffers, AHitHandsTheEntryBackAndKillDropsOnlyItsGraphic) {
    auto a = embedded(37, 512), b = embedded(7, 5123), c = embedded(8, 40);
    draw(*a, kPictInBuffer);
    draw(*c);
    // Length 512 with id 37 and length 5123 with id 7 would read alike without the separator: the
    // second graphic has no entry of its own yet and must not draw the first one's picture.
    EXPECT_EQ(paint::findpictbuffer(&b->spot, nullptr), -1);
    paint::killpictbuffer(&b->spot);
    EXPECT_EQ(pictbuffercount(), 2);
    PictCacheEntry e{};
    ASSERT_EQ(paint::findpictbuffer(&a->spot, &e), 0);
    EXPECT_EQ(e.kind, kPictInBuffer);
    EXPECT_EQ(e.frame.right, 20);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(e.key)), size_t(GetHandleSize(e.key))),
              std::string("512\0"
                          "37",
                          6));
    draw(*b);
    EXPECT_EQ(paint::findpictbuffer(&b->spot, nullptr), 2);
    paint::killpictbuffer(&a->spot);
    EXPECT_EQ(deleted, 1);  // its buffer went with it
    EXPECT_FALSE(cached(*a));
    EXPECT_TRUE(cached(*b));
    EXPECT_TRUE(cached(*c));
    paint::killpictbuffer(&a->spot);  // nothing left to drop
    EXPECT_EQ(pictbuffercount(), 2);
}

TEST_F(PictBuffers, PurgeKeepsOnlyHeldEntriesAndCleanAnswersWhetherOneWent) {
    EXPECT_EQ(paint::cleanpicts(), 0);
    auto a = embedded(1, 10), b = embedded(2, 10);
    draw(*a);
    draw(*b);
    PictBufferEntry held;
    std::memcpy(&held, HandlePtr(editorglobals.paint.pictbuffers), sizeof held);
    held.stamp = kPictBufferHeld;
    std::memcpy(HandlePtr(editorglobals.paint.pictbuffers), &held, sizeof held);
    paint::purgepictbuffer();
    EXPECT_EQ(pictbuffercount(), 1);
    EXPECT_EQ(paint::cleanpicts(), 0);
    EXPECT_TRUE(cached(*a));
}

}  // namespace
}  // namespace pellamy
