// The picture shuffle externals call: a graphic's picture moved to another graphic of the same card,
// the refusals of spots that are no graphics, and a source without picture emptying the target.
#include "runtime/setters/setpictRT.h"

#include "runtime/picturesio/pictinfoRT.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/setters/objset_testkit.h"
#include "runtime/types/errors.h"

#include <cstring>

namespace {

class ShufflePicture : public objset::ObjectSetTest {
  protected:
    void SetUp() override {
        ObjectSetTest::SetUp();
        ASSERT_EQ(startupkit::install({"spotlivehooks", "picturesetterhooks"}), 0);
        reftest::Lexed l("card 1");
        int32_t used = 0;
        ASSERT_EQ(scanobj(nullptr, l.atoms(), l.script(), nilhandle, &used, &card), 0);
        spots = card.wind.cardspots;
        ASSERT_TRUE(validhandle(spots));
        // A second graphic on the card: a copy of "Logo" (spot 3) with an id of its own, at spot 4; and
        // a picture list for "Logo".
        const Size n = GetHandleSize(spots);
        ASSERT_EQ(n, Size(4 * sizeof(SpotRecord)));
        SetHandleSize(spots, n + Size(sizeof(SpotRecord)));
        std::memcpy(HandlePtr(spots) + n, HandlePtr(spots) + 3 * sizeof(SpotRecord), sizeof(SpotRecord));
        poke32(HandlePtr(spots) + n, spotidoff, 99);
        Handle list = NewHandle(0), rec = NewHandle(Size(kPictInfoSize)), pict = NewHandle(16);
        PictInfoNew(reinterpret_cast<PictInfo*>(HandlePtr(rec)));
        std::memset(HandlePtr(pict), 7, 16);
        ASSERT_EQ(setaltdata(list, rec, altpictinfo), 0);
        ASSERT_EQ(setaltdata(list, pict, altpicture), 0);
        pokehandle(HandlePtr(spots) + 3 * sizeof(SpotRecord), spotpictaltoff, list);
    }
    void TearDown() override {
        for (int16_t i : {3, 4}) {
            dumpalt(picturelist(i));
            pokehandle(HandlePtr(spots) + size_t(i) * sizeof(SpotRecord), spotpictaltoff, nilhandle);
        }
        SetHandleSize(spots, Size(4 * sizeof(SpotRecord)));
        mainglobals.hooks.picturesetter = PictureSetterHooks{};
        mainglobals.hooks.spotlive = SpotLiveHooks{};
        ObjectSetTest::TearDown();
    }
    Handle picturelist(int16_t index) {
        return peekhandle(HandlePtr(spots) + size_t(index) * sizeof(SpotRecord), spotpictaltoff);
    }
    ObjectDescriptor card{};
    Handle spots = nilhandle;
};

TEST_F(ShufflePicture, MovesAPictureBetweenGraphicsOfTheCard) {
    const Handle list = picturelist(3);
    ObjectDescriptor c = card;
    ASSERT_EQ(shufflepicture(&c, 3, 4, 0), 0);
    EXPECT_EQ(picturelist(3), nilhandle);
    EXPECT_EQ(picturelist(4), list);
    // Spots that are no graphics are refused, and nothing moves: a button, a field.
    for (int16_t other : {0, 1}) {
        c = card;
        EXPECT_EQ(shufflepicture(&c, 4, other, 0), kErrNotAGraphic) << other;
        EXPECT_EQ(shufflepicture(&c, other, 4, 0), kErrNotAGraphic) << other;
        EXPECT_EQ(picturelist(4), list);
    }
    // From a graphic without a picture: both are left without one.
    c = card;
    ASSERT_EQ(shufflepicture(&c, 3, 4, 0), 0);
    EXPECT_EQ(picturelist(3), nilhandle);
    EXPECT_EQ(picturelist(4), nilhandle);
}

}  // namespace
