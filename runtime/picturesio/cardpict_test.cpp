// Image spots drawn through the card renderer: the hook the renderer calls, the decoded-picture cache
// behind it and the bits procedure's rotation, magnification, op colour and opacity, as golden images.
#include "platform/quartz/Images.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDGolden_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/pictcacheRT.h"
#include "runtime/picturesio/bitsRT.h"
#include "runtime/picturesio/drawpictRT.h"
#include "runtime/picturesio/filtersRT.h"
#include "runtime/picturesio/pictinfoRT.h"
#include "runtime/picturesio/quarters_testkit.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/rendering/cardkit_testkit.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The renderer's picture hook, the cache's eviction and its buffer deletion as the player installs them, put
// back at the end; the cache emptied.
struct Installed {
    KeepState<SpotPictureHooks, RefHooks, StoreHooks> keep{mainglobals.hooks.spotpicture,
                                                           mainglobals.hooks.refs, mainglobals.hooks.store};
    Installed() { startupkit::install({"storehooks", "refhooks", "spotpicturehooks"}); }
    ~Installed() { purgepictbuffer(); }
};

// A rectangle graphic at (10, 10) to (90, 50) without pen or fill whose picture list holds the
// quarters; `change` adjusts its record and the spot before it joins the card.
template <typename Change> Handle imagespot(cardkit::Card& c, int32_t id, Change change) {
    SpotRecord s = cardkit::graphic(spotrectangle, id, Rect{10, 10, 50, 90});
    setspotshowpen(&s, 0);
    Handle list = NewHandle(0);
    PictInfo* p = nullptr;
    Handle rec = newpictinfo(40, 20, &p);
    EXPECT_EQ(setaltdata(list, rec, altpictinfo), 0);
    EXPECT_EQ(setaltdata(list, quarters(40, 20, true), altpicture), 0);
    change(p, &s);
    setspotpictalt(&s, list);
    cardkit::append(c.card(), s);
    return list;
}

TEST(CardPicture, DrawnThroughTheRendererWithItsPictureInformation) {
    struct Case {
        const char* name;
        void (*change)(PictInfo*, SpotRecord*);
    } cases[] = {
        {"card_plain", [](PictInfo*, SpotRecord*) {}},
        {"card_rotated", [](PictInfo* p, SpotRecord*) { p->rotation = 30; }},
        {"card_quad",
         [](PictInfo* p, SpotRecord*) {
             p->quad[0] = Point{0, 8}, p->quad[1] = Point{0, 32}, p->quad[2] = Point{20, 40},
             p->quad[3] = Point{20, 0};
         }},
        {"card_magnified", [](PictInfo* p, SpotRecord*) { p->flags |= kPictFlagMagnify, p->magnify = 2.0f; }},
        {"card_opcolor",
         [](PictInfo* p, SpotRecord* s) {
             // The transparent mode leaves out the pixels of the op colour: the red quarter.
             p->flags |= kPictFlagOpColor, p->opColor = RGBColor{65535, 0, 0};
             setspotmode(s, kModeTransparent);
         }},
        {"card_opacity",
         [](PictInfo* p, SpotRecord* s) {
             p->transparency = 50;
             setspotmode(s, kModeStraightAlpha);
         }},
        {"card_opacityblock",
         [](PictInfo* p, SpotRecord* s) {
             // The spot's opacity block (transparency 80) is drawn, not the record's 50.
             p->transparency = 50;
             setspotmode(s, kModeStraightAlpha);
             Handle props = NewHandle(0), block = NewHandle(4);
             const uint8_t t[4] = {0, 0, 0, 80};
             std::memcpy(HandlePtr(block), t, 4);
             EXPECT_EQ(setaltdata(props, block, alttransparency), 0);
             setspotaltdata(s, props);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        cardkit::Card c(100, 60, 32);
        Installed installed;
        Handle list = imagespot(c, 1, k.change);
        c.draw();
        EXPECT_EQ(golden::compare(k.name), "");
        purgepictbuffer();
        dumpalt(list);
        SpotRecord drawn;
        getspotat(c.card(), 0, &drawn);
        if (Handle props = spotaltdata(&drawn)) dumpalt(props);
    }
}

TEST(CardPicture, TheCacheDecodesOnceAndRedrawsFromItsBuffer) {
    cardkit::Card c(100, 60, 32);
    Installed installed;
    Handle list = imagespot(c, 1, [](PictInfo*, SpotRecord*) {});
    SpotRecord s;
    getspotat(c.card(), 0, &s);
    c.draw();
    ASSERT_EQ(pictcachecount(), 1);
    PictCacheEntry cold;
    ASSERT_EQ(findpictbuffer(&s, &cold), 0);
    EXPECT_EQ(cold.kind, pictbuffered);
    EXPECT_NE(cold.image, 0u);
    EXPECT_EQ(cold.picture, nilhandle);  // the spot's own data is not held by the entry
    // A warm draw finds the same entry, buffer and image.
    const RGBColor red = c.pixel(15, 15);
    c.draw();
    PictCacheEntry warm;
    ASSERT_EQ(findpictbuffer(&s, &warm), 0);
    EXPECT_EQ(pictcachecount(), 1);
    EXPECT_EQ(std::memcmp(warm.buffer, cold.buffer, sizeof warm.buffer), 0);
    EXPECT_EQ(warm.image, cold.image);
    EXPECT_EQ(c.pixel(15, 15).red, red.red);
    EXPECT_EQ(red.red, 0xFFFF);
    // Resizing the spot plays the picture again at the new size.
    SpotRecord wider = s;
    setspotbounds(&wider, Rect{10, 10, 50, 60});
    putspotat(c.card(), 0, &wider);
    c.draw();
    PictCacheEntry resized;
    ASSERT_EQ(findpictbuffer(&wider, &resized), 0);
    Rect rb;
    std::memcpy(&rb, resized.buffer + 4, sizeof rb);
    EXPECT_EQ(rb.right, 50);
    EXPECT_EQ(pictcachecount(), 1);
    purgepictbuffer();
    dumpalt(list);
}

TEST(CardPicture, DontCacheAndTheCacheLimit) {
    cardkit::Card c(100, 60, 32);
    Installed installed;
    Handle a = imagespot(c, 1, [](PictInfo* p, SpotRecord*) { p->flags |= kPictFlagDontCache; });
    c.draw();
    SpotRecord s;
    getspotat(c.card(), 0, &s);
    PictCacheEntry e;
    ASSERT_EQ(findpictbuffer(&s, &e), 0);
    EXPECT_EQ(e.kind, pictspotdata);  // no buffer, no image: played on every draw
    EXPECT_EQ(e.image, 0u);
    EXPECT_TRUE(c.pixel(15, 15).red == 0xFFFF && c.pixel(15, 15).green == 0);
    purgepictbuffer();
    // A picture whose frame is larger than an image may be is not buffered either.
    {
        const Rect huge{0, 0, 20000, 20000};
        PictWriter w;
        PictOpen(&w, &huge);
        PictRect(&w, kQDGrafVerbPaint, &huge);
        SpotRecord big = cardkit::graphic(spotrectangle, 3, huge);
        Handle list = NewHandle(0), rec = NewHandle(Size(kPictInfoSize));
        PictInfoNew(reinterpret_cast<PictInfo*>(HandlePtr(rec)));
        reinterpret_cast<PictInfo*>(HandlePtr(rec))->imageRect = huge;
        setaltdata(list, rec, altpictinfo);
        setaltdata(list, PictClose(&w), altpicture);
        setspotpictalt(&big, list);
        PictCacheEntry be;
        ASSERT_EQ(getcachepicture(spotbytes(&big), &be), 1);
        EXPECT_EQ(be.kind, pictspotdata);
        purgepictbuffer();
        dumpalt(list);
    }
    // With a limit of one entry two spots drawn in turn evict each other.
    Handle b = imagespot(c, 2, [](PictInfo*, SpotRecord*) {});
    {
        KeepState keep(mainglobals.objectrefs.pictcachelimit);
        mainglobals.objectrefs.pictcachelimit = setpictcachelimit(1);
        c.draw();
        EXPECT_EQ(pictcachecount(), 1);
        SpotRecord second;
        getspotat(c.card(), 1, &second);
        EXPECT_GE(findpictbuffer(&second, nullptr), 0);
        EXPECT_LT(findpictbuffer(&s, nullptr), 0);
    }
    purgepictbuffer();
    dumpalt(a);
    dumpalt(b);
}

TEST(CardPicture, FiltersApplyInOrderAndUnreadableOnesGo) {
    cardkit::Card c(100, 60, 32);
    Installed installed;
    Handle list = imagespot(c, 1, [](PictInfo*, SpotRecord*) {});
    Handle filters = nilhandle;
    const uint8_t bad[] = {1, 'b'}, solarize[] = {1, 's'};
    Handle none = NewHandle(0), params = NewHandleClear(8);
    Handle e1 = flattenFilterInfo(FourCC("blur"), 1, bad, none);  // no data: cannot be read
    Handle e2 = flattenFilterInfo(FourCC("solr"), 1, solarize, params);
    ASSERT_EQ(addfilter(&filters, e1), 0);
    ASSERT_EQ(addfilter(&filters, e2), 0);
    for (Handle h : {none, params, e1, e2}) DisposeHandle(h);
    SetPictFilterHandle(list, filters);
    c.draw();
    EXPECT_EQ(countfilters(GetPictFilterHandle(list)), 1);
    const RGBColor red = c.pixel(15, 15), blue = c.pixel(15, 45);
    EXPECT_EQ(red.red >> 8, 0);  // 255 turned over
    EXPECT_EQ(blue.blue >> 8, 0);
    purgepictbuffer();
    dumpalt(list);
}

TEST(PictBits, DepthsOpacityAndMatrices) {
    // The buffer's depth is lowered until a row fits.
    const struct {
        int16_t depth;
        int32_t width, want;
    } depths[] = {{32, 4095, 32}, {32, 5000, 16}, {32, 20000, 4}, {8, 20000, 4}, {1, 200000, 1}};
    for (const auto& d : depths) EXPECT_EQ(pictbufferdepth(d.depth, d.width), d.want) << d.width;
    // The alpha of the opacity copy rounds halves away from zero.
    const struct {
        uint8_t a;
        int16_t t;
        uint8_t want;
    } alphas[] = {{255, 50, 128}, {255, 0, 255}, {255, 100, 0}, {100, 30, 70}, {1, 50, 1}};
    for (const auto& k : alphas) EXPECT_EQ(opacityalpha(k.a, k.t), k.want) << int(k.a) << " " << k.t;
    // 450 degrees turn as 90, the quad is left out when there is a rotation, and a plain draw is the
    // source's rectangle moved and scaled onto the destination.
    const Rect src{0, 0, 20, 40}, dst{10, 10, 50, 90};
    const Point quad[4] = {{0, 5}, {0, 40}, {20, 40}, {20, 0}};
    PictMatrix m450, m90, m90q, plain;
    pictdrawmatrix(&src, &dst, 450, nullptr, &m450);
    pictdrawmatrix(&src, &dst, 90, nullptr, &m90);
    pictdrawmatrix(&src, &dst, 90, quad, &m90q);
    pictdrawmatrix(&src, &dst, 0, nullptr, &plain);
    for (int r = 0; r < 3; r++)
        for (int k = 0; k < 3; k++) {
            EXPECT_NEAR(m450.m[r][k], m90.m[r][k], 1e-9);
            EXPECT_NEAR(m90q.m[r][k], m90.m[r][k], 1e-9);
        }
    EXPECT_DOUBLE_EQ(plain.m[0][0], 2.0);
    EXPECT_DOUBLE_EQ(plain.m[1][1], 2.0);
    EXPECT_DOUBLE_EQ(plain.m[0][2], 10.0);
    EXPECT_DOUBLE_EQ(plain.m[1][2], 10.0);
    // The quad's corners are where the source's corners land before the scale to the destination.
    PictMatrix mq;
    pictdrawmatrix(&src, &src, 0, quad, &mq);
    const double x = mq.m[0][0] * 0 + mq.m[0][1] * 0 + mq.m[0][2], w = mq.m[2][2];
    EXPECT_NEAR(x / w, 5.0, 1e-9);
    uint8_t stored[kPictMatrixSize];
    storedmatrix(&plain, stored);
    int32_t a, tx;
    std::memcpy(&a, stored, 4);
    std::memcpy(&tx, stored + 24, 4);  // the row form: the translation is the third row
    EXPECT_EQ(a, 2 * 65536);
    EXPECT_EQ(tx, 10 * 65536);
}

TEST(PictBits, ARotatedDrawKeepsItsMatrix) {
    cardkit::Card c(100, 60, 32);
    Installed installed;
    Handle list = imagespot(c, 1, [](PictInfo* p, SpotRecord*) { p->rotation = -30; });
    c.draw();
    uint8_t m[kPictMatrixSize];
    ASSERT_TRUE(GetPictMatrix(list, m));
    int32_t a, b;
    std::memcpy(&a, m, 4);
    std::memcpy(&b, m + 4, 4);
    // Row form of a turn by -30 degrees scaled by 2: a = 2 cos, b = 2 sin(-30).
    EXPECT_NEAR(a / 65536.0, 2 * 0.8660254, 1e-3);
    EXPECT_NEAR(b / 65536.0, -1.0, 1e-3);
    purgepictbuffer();
    dumpalt(list);
}

}  // namespace
