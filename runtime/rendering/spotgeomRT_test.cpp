// Spot geometry: drawn extents by kind and style, window shadows, list bounds and invalidation, the arc
// helpers, and re-fitting spots of every kind to a new rectangle.
#include "runtime/rendering/spotgeomRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/rendering/drawpassRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "testing/fakes/seamfakes.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds spot records by hand, runs the extent, bounds, arc and re-fit routines on them, and
// compares the results as text: rectangles as top,left,bottom,right and points as v,h. makespot
// makes a record and makelist copies records into a list; Refit::fit passes such a list through
// mapspot and reads the entry back. The fixtures and fakes put their own window, seams and picture
// hook into mainglobals, where the geometry code looks them up. Records hold plain handle values,
// so a test that gives a spot pixels, points or members disposes of them itself.
std::string str(const Rect& r) {
    return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + "," +
           std::to_string(r.right);
}
std::string str(Point p) {
    return std::to_string(p.v) + "," + std::to_string(p.h);
}

// The kind follows from the style: 300 and up is a field, 200 to 299 a button, the rest a graphic,
// so 210 gives a button and 103 a graphic. Apart from type, kind, bounds and the visible flag the
// record stays zero: no pen, fill, shadow or handles. defaultspot is not used, so expected extents
// don't depend on its values.
SpotRecord makespot(int16_t style, Rect bounds) {
    SpotRecord s;
    std::memset(&s, 0, sizeof s);
    setspottype(&s, style);
    setspotkind(&s, style >= 300 ? spotfieldkind : style >= 200 ? spotbutton : spotgraphic);
    setspotbounds(&s, bounds);
    setspotflags(&s, spotflagvisible);
    return s;
}

Handle makelist(const std::vector<SpotRecord>& spots) {
    Handle h = NewHandle(Size(spots.size() * sizeof(SpotRecord)));
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes. The copy is shallow: handles inside the records are shared with the caller's
    // originals.
    if (!spots.empty()) std::memcpy(HandlePtr(h), spots.data(), spots.size() * sizeof(SpotRecord));
    return h;
}

Rect extent(const SpotRecord& s) {
    Rect r;
    lowcalc(&s, &r);
    return r;
}

// Each row states the fields lowcalc looks at and the extent it should give. For the first,
// {10,10,50,110} with shadow 3 becomes 10,10,53,113, and 4 pixels all round make 6,6,57,117. For
// the last, the bottom reaches 32766 + 9 + 4 = 32779 and is held at 32767, while the right edge is
// simply 10 + 9 + 4 = 23. The rows for plain graphics also pass through the window shadow step, so
// they need a current window without shadows.
TEST(Extent, ByKindAndStyle) {
    struct Case {
        const char* what;
        int16_t style;
        Rect bounds;
        uint8_t showfill, showpen;
        int16_t shadow, penwidth, penheight;
        int32_t flags;
        const char* want;
    } cases[] = {
        {"field with a shadow, then its 4 pixels", 300, {10, 10, 50, 110}, 1, 0, 3, 0, 0, 0, "6,6,57,117"},
        {"field shadow needs the fill", 300, {10, 10, 50, 110}, 0, 0, 3, 0, 0, 0, "6,6,54,114"},
        {"check box: no shadow room", 204, {10, 10, 30, 90}, 1, 0, 5, 0, 0, 0, "10,10,30,90"},
        {"radio button: no shadow room", 203, {10, 10, 30, 90}, 1, 0, 5, 0, 0, 0, "10,10,30,90"},
        {"rectangle button with a shadow", 200, {10, 10, 30, 90}, 1, 0, 2, 0, 0, 0, "10,10,32,92"},
        {"line: the pen hangs below right", 103, {0, 0, 20, 40}, 0, 1, 0, 3, 2, 0, "0,0,22,43"},
        {"line without its pen", 103, {0, 0, 20, 40}, 0, 0, 0, 3, 2, 0, "0,0,20,40"},
        {"polygon with its pen", 104, {0, 0, 20, 40}, 0, 1, 0, 3, 2, 0, "0,0,22,43"},
        {"polygon button with its pen", 202, {0, 0, 20, 40}, 0, 1, 0, 3, 2, 0, "0,0,22,43"},
        {"rectangle graphic: the pen is inside", 100, {0, 0, 20, 40}, 0, 1, 0, 3, 2, 0, "0,0,20,40"},
        {"graphics have no shadow room", 100, {0, 0, 20, 40}, 1, 0, 6, 0, 0, 0, "0,0,20,40"},
        {"focus ring", 100, {0, 0, 20, 40}, 0, 0, 0, 0, 0, spotflagfocushilite, "-4,-4,24,44"},
        {"tabs control", 210, {100, 100, 200, 300}, 0, 0, 0, 0, 0, spotflagversion4, "95,84,216,316"},
        {"bevel control", 205, {100, 100, 200, 300}, 0, 0, 0, 0, 0, spotflagversion4, "95,100,200,300"},
        {"push button control", 201, {100, 100, 200, 300}, 0, 0, 0, 0, 0, spotflagversion4, "95,94,205,306"},
        {"slider control", 209, {100, 100, 200, 300}, 0, 0, 0, 0, 0, spotflagversion4, "95,98,203,302"},
        {"focus ring before control margins",
         210,
         {100, 100, 200, 300},
         0,
         0,
         0,
         0,
         0,
         spotflagversion4 | spotflagfocushilite,
         "96,96,204,304"},
        {"a legacy tabs button is only its bounds",
         210,
         {100, 100, 200, 300},
         0,
         0,
         0,
         0,
         0,
         0,
         "100,100,200,300"},
        {"growth stops at the coordinate limit",
         300,
         {32760, 0, 32766, 10},
         1,
         0,
         9,
         0,
         0,
         0,
         "32756,-4,32767,23"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpotRecord s = makespot(c.style, c.bounds);
        setspotshowfill(&s, c.showfill);
        setspotshowpen(&s, c.showpen);
        setspotshadow(&s, c.shadow);
        setspotpenwidth(&s, c.penwidth);
        setspotpenheight(&s, c.penheight);
        // This replaces the whole flags word, so the visible bit set by makespot has to be
        // included again.
        setspotflags(&s, spotflagvisible | c.flags);
        EXPECT_EQ(str(extent(s)), c.want);
    }
    Rect none;
    // A null spot is a permitted argument and yields the zero rectangle, not the inverted one that
    // an empty union gives.
    lowcalc(nullptr, &none);
    EXPECT_EQ(str(none), "0,0,0,0");
}

// A current card window that draws with shadows: antialias and shadows set, a 32-bit buffer, and the
// shadowBlur and shadowOffset blocks in its alternate data.
struct ShadowWindow : ::testing::Test {
    Handle windata{}, alts{};
    KeepState<WindRecord, OffScreenBuffer, int16_t> keep{
        mainglobals.appshell.currwind, mainglobals.rendering.offscreen, mainglobals.appshell.bufferMode};
    void SetUp() override {
        windata = NewHandleClear(sizeof(WindObject));
        alts = NewHandle(0);
        poke32(HandlePtr(windata), offsetof(WindObject, flags), windantialiased | windshadows);
        // Blocks added later go in through alts, which is passed by value; the handle stored in
        // the window record therefore stays the right one while its contents change.
        pokehandle(HandlePtr(windata), offsetof(WindObject, altdata), alts);
        mainglobals.appshell.currwind.windata = windata;
        // The value only has to be nonzero here; it is not a world that the fixture created.
        mainglobals.rendering.offscreen.gOffWorld = 1;
        mainglobals.appshell.bufferMode = 32;
    }
    void TearDown() override {
        // These two flags are not among the globals listed in keep, so they are put back by hand.
        drawpass().capturing = drawpass().clipboardimage = 0;
        dumpalt(alts);
        DisposeHandle(windata);
    }
    // Gives the float's bits so that they lie in memory most significant byte first on either kind
    // of host: 2.5f is 0x40200000 and is stored as the bytes 40 20 00 00.
    static uint32_t be(float f) {
        const uint32_t u = std::bit_cast<uint32_t>(f);
        return std::endian::native == std::endian::little ? __builtin_bswap32(u) : u;
    }
    // The number of values sets the block's size, 4 bytes for each, which lets a test make a block
    // of the wrong length on purpose.
    void block(int32_t kind, std::vector<float> values) {
        Handle h = NewHandle(Size(values.size() * 4));
        for (size_t i = 0; i < values.size(); i++) {
            const uint32_t u = be(values[i]);
            std::memcpy(HandlePtr(h) + 4 * i, &u, 4);
        }
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_EQ(setaltdata(alts, h, kind), 0);
    }
};

TEST_F(ShadowWindow, GraphicsTakeTheShadowsRoom) {
    block(altshadowblur, {2.5f});
    block(altshadowoffset, {3, 5});  // right 3, down 5
    float x, y;
    windowShadowOffset(&mainglobals.appshell.currwind, &x, &y);
    EXPECT_EQ(x, 3);
    // The stored offset counts downward and is read back with its sign turned. addwindowshadow
    // turns it again, so the 5 stored above moves the shadow down by 5.
    EXPECT_EQ(y, -5);
    EXPECT_EQ(windowShadowBlur(&mainglobals.appshell.currwind), 2.5f);
    // Grown by ceil(2.5) = 3, moved right 3 and down 5, united with the bounds.
    EXPECT_EQ(str(extent(makespot(100, {10, 10, 20, 20}))), "10,10,28,26");
    // Style 200 is left out of lowcalc's early return for buttons and so reaches the window shadow
    // step, while 203 returns before it. A field returns sooner still, with just its 4 pixels.
    EXPECT_EQ(str(extent(makespot(200, {10, 10, 20, 20}))), "10,10,28,26");  // rectangle buttons too
    EXPECT_EQ(str(extent(makespot(203, {10, 10, 20, 20}))), "10,10,20,20");  // other buttons not
    EXPECT_EQ(str(extent(makespot(300, {10, 10, 20, 20}))), "6,6,24,24");    // nor fields

    // A shadow upward and to the left is taken in too.
    ASSERT_EQ(deletealt(alts, altshadowoffset), 0);
    block(altshadowoffset, {-4, -6});
    // The blur is still 2.5, so the box grows to 7,7,23,23. Moved left 4 and up 6 it is 1,3,17,19,
    // and the union with the bounds keeps 20 for the bottom and right.
    EXPECT_EQ(str(extent(makespot(100, {10, 10, 20, 20}))), "1,3,20,20");

    // No shadows while printing or imaging for the clipboard, nor without antialias or a deep buffer.
    drawpass().capturing = 1;
    EXPECT_EQ(str(extent(makespot(100, {10, 10, 20, 20}))), "10,10,20,20");
    // Each condition is restored before the next one is broken, so every check sees a single
    // reason for the shadows to be off.
    drawpass().capturing = 0;
    drawpass().clipboardimage = 1;
    EXPECT_EQ(windowHasShadows(&mainglobals.appshell.currwind), 0);
    drawpass().clipboardimage = 0;
    mainglobals.appshell.bufferMode = 16;
    EXPECT_EQ(windowHasShadows(&mainglobals.appshell.currwind), 0);
    mainglobals.appshell.bufferMode = 32;
    poke32(HandlePtr(windata), offsetof(WindObject, flags), windshadows);
    EXPECT_EQ(windowHasShadows(&mainglobals.appshell.currwind), 0);
    // The blur block is still in the alternate data; the blur reads as 0 because the window has
    // lost its shadows.
    EXPECT_EQ(windowShadowBlur(&mainglobals.appshell.currwind), 0);
    // With antialias the window draws through Quartz, with its shadows.
    poke32(HandlePtr(windata), offsetof(WindObject, flags), windantialiased | windshadows);
    EXPECT_EQ(windowHasShadows(&mainglobals.appshell.currwind), 1);
    EXPECT_EQ(windowUsesQuartz(&mainglobals.appshell.currwind), 1);
}

TEST_F(ShadowWindow, BlocksOfTheWrongSizeGiveNothing) {
    block(altshadowblur, {1, 2});       // 8 bytes
    block(altshadowoffset, {3, 5, 7});  // 12 bytes
    float x, y;
    windowShadowOffset(&mainglobals.appshell.currwind, &x, &y);
    EXPECT_EQ(windowShadowBlur(&mainglobals.appshell.currwind), 0);
    EXPECT_TRUE(x == 0 && y == 0);
    // With blur and offset both 0 the shadow box equals the bounds, so the union adds nothing.
    EXPECT_EQ(str(extent(makespot(100, {10, 10, 20, 20}))), "10,10,20,20");
}

// The field b counts with its drawn extent, 26,36,54,64, not its bounds. The line c has its pen
// off, so its extent is its bounds, -5,0,5,8.
TEST(Bounds, UnionsByWhichAndTheInvertedRectangle) {
    SpotRecord a = makespot(100, {10, 10, 20, 20}), b = makespot(300, {30, 40, 50, 60}),
               c = makespot(103, {-5, 0, 5, 8});
    setspotselect(&b, 1);
    Handle list = makelist({a, b, c});
    Rect r;
    calcbounds(list, &r, 2);
    EXPECT_EQ(str(r), "-5,0,54,64");
    calcbounds(list, &r, 1);
    EXPECT_EQ(str(r), "26,36,54,64");
    calcbounds(list, &r, 0);
    EXPECT_EQ(str(r), "-5,0,20,20");
    setspotselect(&b, 0);
    // The list has its own copy of b, so clearing the select word of the local record has no
    // effect until it is written back.
    putspotat(list, 1, &b);
    calcbounds(list, &r, 1);
    EXPECT_EQ(str(r), str(kInvertedRect));
    Handle empty = NewHandle(0);
    calcbounds(empty, &r, 2);
    EXPECT_EQ(str(r), "32767,32767,-32768,-32768");
    // The list has three entries, so index 3 is the first one outside it.
    calcspot(list, 3, &r);  // past the end
    EXPECT_EQ(str(r), "0,0,0,0");
    calcspot(nilhandle, 0, &r);
    EXPECT_EQ(str(r), "0,0,0,0");
    calcspot(list, 1, &r);
    EXPECT_EQ(str(r), "26,36,54,64");
    DisposeHandle(empty);
    DisposeHandle(list);
}

struct InvalWindow : fakes::BlankWindow {
    KeepState<WindowSeam*> keep{mainglobals.seams.window};
    std::vector<Rect> invalid;
    // keep is a member and is initialised before this body runs, so it is built while the global
    // still points to the previous seam.
    InvalWindow() { mainglobals.seams.window = this; }
    WindowRef GetWindowFromPort(GrafPtr port) override { return port ? 9 : 0; }
    void InvalWindowRect(WindowRef window, const Rect* r) override {
        // 9 is the window this fake reports for a nonzero port. Recording for that value alone
        // shows that invalspot passes on the window it looked up.
        if (window == 9) invalid.push_back(*r);
    }
};

TEST(Bounds, InvalspotAddsFourPixelsToTheExtent) {
    InvalWindow w;
    Rect pr{0, 0, 10, 10};
    GWorldPtr world;
    ASSERT_EQ(NewGWorld(&world, 32, &pr, nilhandle, 0, 0), noErr);
    GrafPtr saved;
    GetPort(&saved);
    // invalspot finds its window through the current port, so a real port has to be current during
    // the calls.
    SetPort(world);
    Handle list = makelist({makespot(300, {10, 10, 50, 110})});
    invalspot(list, 0);
    invalspot(list, 1);  // none there
    // The port is put back before the ASSERT, which could otherwise end the test with world still
    // current.
    SetPort(saved);
    ASSERT_EQ(w.invalid.size(), 1u);
    // The first 4 pixels come from lowcalc for a field, the other 4 from invalspot: 10 - 4 - 4 = 2
    // and 110 + 4 + 4 = 118. The size of 1 above shows that the absent entry added nothing.
    EXPECT_EQ(str(w.invalid[0]), "2,2,58,118");  // a field: its bounds grown by 8
    DisposeHandle(list);
    DisposeGWorld(world);
}

// At 45 degrees arcpoint turns the angle to 315, where sine and cosine times 2000 are cut to -1414
// and 1414. Mapped from the 4000 wide square to 100 they give v = 586 / 40 = 14 and h = 3414 / 40
// = 85, fractions dropped. An angle of 450 is first reduced to 90; -90 stays negative and becomes
// 180 after the turn, the left point.
TEST(Arcs, PointsAndBoundingBoxes) {
    const Rect oval{0, 0, 100, 100};
    struct PointCase {
        int16_t angle;
        const char* want;
    } points[] = {{0, "0,50"},     {90, "50,100"}, {180, "100,50"}, {270, "50,0"},
                  {450, "50,100"}, {-90, "50,0"},  {45, "14,85"}};
    for (const PointCase& c : points) {
        Point p;
        arcpoint(&oval, c.angle, &p);
        EXPECT_EQ(str(p), c.want) << c.angle;
    }
    struct BoxCase {
        int16_t start, arc;
        const char* want;
    } boxes[] = {
        {0, 90, "0,50,50,100"},   {0, 360, "0,0,100,100"},  {90, 90, "50,50,100,100"},
        {45, 90, "14,50,85,100"}, {270, 180, "0,0,50,100"}, {0, 0, "0,50,50,50"},
        {90, -90, "0,50,50,100"},  // backwards: its end points and the centre
    };
    // For start 45 and arc 90 the centre 50,50 and the end points 14,85 and 85,85 give
    // 14,50,85,85; the quarter point at 90 degrees then moves the right edge to 100. For 270 and
    // 180 the loop visits 360 and 450, which reduce to the top and right points. For 90 and -90 it
    // starts at 180, beyond the end at 0, and adds nothing.
    for (const BoxCase& c : boxes) {
        Rect r;
        arcbounds(&oval, c.start, c.arc, &r);
        EXPECT_EQ(str(r), c.want) << c.start << " " << c.arc;
    }
}

// ---- re-fitting ----

struct Refit : ::testing::Test {
    Handle list{};
    KeepState<SpotPictureHooks> keep{mainglobals.hooks.spotpicture};
    // Re-fitting a rectangle, oval, text graphic or polygon calls offsetpicturerects, so the hook
    // table must be filled before any test calls mapspot.
    void SetUp() override { ASSERT_EQ(startupkit::install({"spotpicturehooks"}), 0); }
    void TearDown() override {
        if (list) DisposeHandle(list);
    }
    // Puts the spot in a fresh one-entry list, re-fits it and returns a copy of the result. The
    // list of the previous call is freed first, which lets tests call this in a loop, but handles
    // held by the spot are left to the test. Since to is a copy, a change mapspot makes to its
    // rectangle does not reach the caller.
    SpotRecord fit(SpotRecord s, Rect to, int16_t scale = 1) {
        if (list) DisposeHandle(list);
        list = makelist({s});
        mapspot(list, 0, &to, scale);
        SpotRecord out;
        getspotat(list, 0, &out);
        return out;
    }
};

TEST_F(Refit, LineEndsFollowTheEdgesTheySatOn) {
    // From the bottom-left to the top-right, moved and resized: still bottom-left to top-right.
    SpotRecord line = makespot(spotline, {10, 10, 50, 90});
    // Each coordinate is matched on its own. v = 50 is not the old top, so it goes to the new
    // bottom, 120; h = 10 is the old left, so it goes to the new left, 200.
    setspotlinestart(&line, Point{50, 10});
    setspotlineend(&line, Point{10, 90});
    SpotRecord out = fit(line, {100, 200, 120, 300});
    EXPECT_EQ(str(spotlinestart(&out)), "120,200");
    EXPECT_EQ(str(spotlineend(&out)), "100,300");
    EXPECT_EQ(str(spotbounds(&out)), "100,200,120,300");
}

TEST_F(Refit, PolygonPointsMapAndFlatSidesWiden) {
    SpotRecord poly = makespot(spotpolygon, {0, 0, 10, 20});
    const Point pts[] = {{0, 0}, {10, 20}, {0, 20}};
    Handle data = NewPolyFromPoints(pts, 3);
    setspotdata(&poly, data);
    SpotRecord out = fit(poly, {0, 0, 20, 40});
    int16_t w[6];
    // A polygon starts with a 2-byte size and an 8-byte bounding box, so the points begin at byte
    // 10; three points of two int16_t take 12 bytes. MapPoly changes them in the block itself,
    // which is why the original handle shows the new values.
    std::memcpy(w, HandlePtr(data) + 10, 12);
    EXPECT_EQ((std::vector<int16_t>(w, w + 6)), (std::vector<int16_t>{0, 0, 20, 40, 0, 40}));
    EXPECT_EQ(str(spotbounds(&out)), "0,0,20,40");
    // A new rectangle of zero height becomes one pixel tall, in the caller's rectangle too.
    Rect flat{5, 5, 5, 25};
    putspotat(list, 0, &out);
    // This calls mapspot directly because fit would hide the change to the rectangle. The bottom
    // goes from 5 to 6, while the width of 20 is left as it is.
    mapspot(list, 0, &flat, 1);
    EXPECT_EQ(str(flat), "5,5,6,25");
    getspotat(list, 0, &out);
    EXPECT_EQ(str(spotbounds(&out)), "5,5,6,25");
    KillPoly(data);
}

TEST_F(Refit, ArcsMapTheirOvalAndCoverTheirWedge) {
    SpotRecord arc = makespot(spotarc, {0, 50, 50, 100});
    setspotarcoval(&arc, Rect{0, 0, 100, 100});
    setspotstartangle(&arc, 0);
    setspotarcangle(&arc, 90);
    // The old box 0,50,50,100 maps to one twice as large, which takes v to 2v and h to 2(h - 50) +
    // 100 = 2h, so the oval becomes 0,0,200,200. The new bounds are then worked out from the
    // oval's centre 100,100 and its points 0,100 and 100,200, not copied from the argument.
    SpotRecord out = fit(arc, {0, 100, 100, 200});  // the wedge's box doubled
    EXPECT_EQ(str(spotarcoval(&out)), "0,0,200,200");
    EXPECT_EQ(str(spotbounds(&out)), "0,100,100,200");
}

TEST_F(Refit, GroupsRefitTheirMembers) {
    SpotRecord a = makespot(100, {0, 0, 10, 10}), b = makespot(spotline, {10, 10, 20, 20});
    setspotlinestart(&b, Point{10, 10});
    setspotlineend(&b, Point{20, 20});
    setspotshowpen(&b, 1);
    setspotpenwidth(&b, 2);
    setspotpenheight(&b, 2);
    Handle members = makelist({a, b});
    SpotRecord g = makespot(spotgroup, {0, 0, 20, 20});
    setspotdata(&g, members);
    // The mapping from 0..20 to 100..140 doubles and adds 100, so the second member lands on
    // 120,120,140,140.
    SpotRecord out = fit(g, {100, 100, 140, 140});
    SpotRecord m;
    // The members are rewritten in the block the group refers to, so they are read through the
    // handle made here.
    getspotat(members, 0, &m);
    EXPECT_EQ(str(spotbounds(&m)), "100,100,120,120");
    getspotat(members, 1, &m);
    EXPECT_EQ(str(spotlineend(&m)), "140,140");
    // The group covers its members' drawn extents: the line's pen hangs 2 further.
    EXPECT_EQ(str(spotbounds(&out)), "100,100,142,142");
    DisposeHandle(members);
    // Without members the group gets the inverted rectangle.
    SpotRecord empty = makespot(spotgroup, {0, 0, 20, 20});
    SpotRecord refit = fit(empty, {1, 1, 2, 2});
    EXPECT_EQ(str(spotbounds(&refit)), str(kInvertedRect));
}

TEST_F(Refit, PlainStylesTakeTheRectangleAndOthersStay) {
    // These styles take the rectangle through different branches of mapone; 232 is the last style
    // of its button range.
    for (int16_t style : {100, 101, 102, 106, 200, 201, 205, 232, 300, 302}) {
        SpotRecord out = fit(makespot(style, {0, 0, 10, 10}), {5, 6, 7, 8});
        EXPECT_EQ(str(spotbounds(&out)), "5,6,7,8") << style;
    }
    // 208 lies inside the button range but is excluded by name, 233 is the first style past its
    // end, and 99 matches no case. Their records are written back unchanged.
    for (int16_t style : {208, 233, 99}) {
        SpotRecord out = fit(makespot(style, {0, 0, 10, 10}), {5, 6, 7, 8});
        EXPECT_EQ(str(spotbounds(&out)), "0,0,10,10") << style;
    }
}

// The image styles and polygons hand their picture rectangles the new rectangle while they still have
// the old one; the other styles move no picture.
Rect gPictureOld{}, gPictureNew{};
int gPictureMoves = 0;
// Takes the place of the picture hook and records what it is given. The bounds are read from the
// record during the call, so setting them before the hook in mapone would show up here as a wrong
// old rectangle.
void notemove(uint8_t* spot, const Rect* newrect) {
    gPictureMoves++;
    std::memcpy(&gPictureOld, spot + spotboundsoff, sizeof gPictureOld);
    gPictureNew = *newrect;
}

TEST_F(Refit, ImageStylesMoveTheirPictureRectanglesFirst) {
    mainglobals.hooks.spotpicture.offsetpicturerects = notemove;
    for (int16_t style : {100, 101, 102, 106, 200, 300}) {
        // The record is cleared for every style, so a count of 1 belongs to this style's single
        // re-fit and no rectangle is carried over.
        gPictureMoves = 0;
        gPictureOld = gPictureNew = Rect{};
        SpotRecord out = fit(makespot(style, {0, 0, 10, 10}), {5, 6, 25, 28});
        EXPECT_EQ(str(spotbounds(&out)), "5,6,25,28") << style;
        // Styles 200 and 300 also take the new rectangle, but through the last branch of mapone,
        // which does not call the hook.
        const bool image = style == 100 || style == 101 || style == 102 || style == 106;
        EXPECT_EQ(gPictureMoves, image ? 1 : 0) << style;
        if (image) {
            EXPECT_EQ(str(gPictureOld), "0,0,10,10") << style;
            EXPECT_EQ(str(gPictureNew), "5,6,25,28") << style;
        }
    }
}

// A scrolling field's open text instance: 500 pixels of text in a view 100 tall, margins of 4.
struct FieldText : fakes::BlankField, fakes::BlankTextEngine {
    KeepState<FieldSeam*, TextEngineSeam*> keepseams{mainglobals.seams.field, mainglobals.seams.textengine};
    FieldText() {
        mainglobals.seams.field = this;
        mainglobals.seams.textengine = this;
    }
    void fldmargins(const uint8_t*, Rect* m) override { *m = Rect{4, 4, 4, 4}; }
    // Only reference 77 has text. Any other gets empty rectangles, for which the limit would be 0
    // - (0 - 8) = 8, so a routine that asked about the wrong instance would fail the cases.
    void WEGetDestRect(LongRect* r, WEReference we) override {
        *r = we == 77 ? LongRect{0, 0, 500, 100} : LongRect{};
    }
    void WEGetViewRect(LongRect* r, WEReference we) override {
        *r = we == 77 ? LongRect{0, 0, 100, 100} : LongRect{};
    }
};

// The furthest scroll is the text height less the view height without its margins: 500 - (100 - 4
// - 4) = 408. A scroll of 1000 is brought back to that, 408 is just allowed, and smaller values
// stay.
TEST_F(Refit, AScrollingFieldKeepsItsScrollWithinItsText) {
    FieldText text;
    struct Case {
        int32_t scroll, want;
    } cases[] = {{1000, 408}, {408, 408}, {120, 120}, {0, 0}};
    for (const Case& c : cases) {
        SpotRecord field = makespot(spotscrollingfield, {0, 0, 100, 100});
        // A nonzero instance makes clampfieldscroll read the rectangles from the open text and not
        // build a temporary one.
        setspottextinstance(&field, 77);
        setspotfieldscroll(&field, c.scroll);
        SpotRecord out = fit(field, {0, 0, 100, 120});
        EXPECT_EQ(spotfieldscroll(&out), c.want) << c.scroll;
        EXPECT_EQ(str(spotbounds(&out)), "0,0,100,120");
    }
}

// One-bit bitmap pixels as art ('#' black) from rows of the given row bytes.
std::vector<std::string> art(Handle pixels, int width, int height, int rowbytes) {
    std::vector<std::string> out;
    for (int y = 0; y < height; y++) {
        std::string row;
        // The leftmost pixel is the top bit of its byte: 0x90 has bits 0 and 3 set and reads
        // "#..#".
        for (int x = 0; x < width; x++)
            row += (HandlePtr(pixels)[y * rowbytes + x / 8] & (0x80 >> (x % 8))) ? '#' : '.';
        out.push_back(row);
    }
    return out;
}

// rows must hold at least the bytes calcsizewidth reports for the rectangle, or mapbitmap leaves
// the spot alone. A nonzero colorbits selects 8 bits a pixel, zero selects 1.
SpotRecord bitmap(Rect r, std::vector<uint8_t> rows, int16_t colorbits = 0) {
    SpotRecord s = makespot(spotbitmap, r);
    setspotcolorbits(&s, colorbits);
    Handle h = NewHandle(Size(rows.size()));
    std::memcpy(HandlePtr(h), rows.data(), rows.size());
    setspotdata(&s, h);
    return s;
}

TEST_F(Refit, BitmapsStretchOrKeepTheirPixels) {
    // 4 by 2: "#..#" over ".##." (two bytes a row at one bit).
    const std::vector<uint8_t> rows = {0x90, 0, 0x60, 0};
    SpotRecord moved = fit(bitmap({0, 0, 2, 4}, rows), {10, 10, 12, 14});
    // With width and height unchanged mapbitmap only sets the bounds, so this is still the handle
    // that bitmap made.
    Handle same = spotdata(&moved);
    EXPECT_EQ(str(spotbounds(&moved)), "10,10,12,14");
    EXPECT_EQ(art(same, 4, 2, 2), (std::vector<std::string>{"#..#", ".##."}));  // only moved: same pixels
    DisposeHandle(same);

    SpotRecord stretched = fit(bitmap({0, 0, 2, 4}, rows), {0, 0, 4, 8}, 1);
    // Twice the size in both directions turns each pixel into a 2 by 2 block. The old pixel block
    // was disposed of during the re-fit, so only the new one is freed below.
    EXPECT_EQ(art(spotdata(&stretched), 8, 4, 2),
              (std::vector<std::string>{"##....##", "##....##", "..####..", "..####.."}));
    DisposeHandle(spotdata(&stretched));

    // Scale 0: the pixels keep their size and place; the uncovered part is white, the rest cut off.
    SpotRecord kept = fit(bitmap({0, 0, 2, 4}, rows), {0, 0, 3, 3}, 0);
    EXPECT_EQ(str(spotbounds(&kept)), "0,0,3,3");
    // The fourth column falls outside the 3 wide rectangle, and the third row, which the old
    // pixels don't reach, stays white from the erase.
    EXPECT_EQ(art(spotdata(&kept), 3, 3, 2), (std::vector<std::string>{"#..", ".##", "..."}));
    DisposeHandle(spotdata(&kept));

    // Eight bits: indexes are copied as they are.
    SpotRecord colour = fit(bitmap({0, 0, 1, 2}, {5, 200, 0, 0}, 1), {0, 0, 1, 4}, 1);
    Handle px = spotdata(&colour);
    // The reads below cover 4 bytes, so the size is checked first; twice the width turns the
    // indexes 5 and 200 into two of each.
    ASSERT_EQ(GetHandleSize(px), 4);
    EXPECT_EQ((std::vector<uint8_t>(HandlePtr(px), HandlePtr(px) + 4)),
              (std::vector<uint8_t>{5, 5, 200, 200}));
    DisposeHandle(px);
}

TEST_F(Refit, ABitmapThatCannotBeRefitStaysAsItWas) {
    // Each allocation of the re-fit failing in turn: the spot is left whole, or re-fit whole.
    for (uint32_t n = 1; n <= 6; n++) {
        SCOPED_TRACE(n);
        SpotRecord s = bitmap({0, 0, 2, 4}, {5, 6, 7, 8, 9, 10, 11, 12}, 1);
        Handle before = spotdata(&s);
        if (list) DisposeHandle(list);
        list = makelist({s});
        Rect to{0, 0, 20, 40};
        // Armed only after the pixels and the list exist, so that n counts allocations made within
        // mapspot.
        MemTestFailAllocation(n);
        mapspot(list, 0, &to, 1);
        // Switched off at once, so a failure still pending cannot hit a later allocation of the
        // test.
        MemTestFailAllocation(0);
        SpotRecord out;
        getspotat(list, 0, &out);
        // The handle tells which way the re-fit went, so the test needs no fixed number of
        // allocations. If it is unchanged, the bounds must be the old ones; if it is new, the old
        // block must be gone and the bounds the new ones. A mixture of the two fails.
        if (spotdata(&out) == before) {
            EXPECT_EQ(str(spotbounds(&out)), "0,0,2,4");
            DisposeHandle(before);
        } else {
            EXPECT_FALSE(HandleValid(before));
            EXPECT_EQ(str(spotbounds(&out)), "0,0,20,40");
            DisposeHandle(spotdata(&out));
        }
    }
    // Data too short for its bounds is left alone too.
    SpotRecord shortdata = bitmap({0, 0, 8, 8}, {1, 2});
    Handle tiny = spotdata(&shortdata);
    SpotRecord out = fit(shortdata, {0, 0, 16, 16});
    EXPECT_EQ(spotdata(&out), tiny);
    EXPECT_EQ(str(spotbounds(&out)), "0,0,8,8");
    // The spot kept this block, so it was not freed by the re-fit and is freed here.
    DisposeHandle(tiny);
}

}  // namespace
