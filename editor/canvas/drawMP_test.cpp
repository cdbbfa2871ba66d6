/*
 * Drives the canvas's calls on hand-built object arrays and in a layout window, and checks
 * rectangles, regions, dark pixels and counts of text-engine records. The plain tests need no
 * window; those on Canvas open one, erase an area to white and read the window's surface back, and
 * TextGraphic and Pens extend Canvas with one more object and a pattern list. Objects are local
 * records copied into a handle, so a later change to a record reaches the array through putspotat.
 * Global editor state is shared, so tests that set the open field or the pen's tables clear them
 * again.
 */
#include "editor/canvas/drawMP.h"

#include "editor/layout/layout_testkit.h"
#include "editor/store/fieldtextMP.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/types/layouts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace pellamy {
namespace {

// Starts from a zeroed record, so the object is unselected and shows neither pen nor fill until a
// test says so. Passing flags replaces the default: 0 makes a hidden object, and spotflagversion4
// alone one without the visible flag.
SpotRecord makespot(int16_t style, int16_t kind, Rect bounds, int32_t flags = spotflagvisible) {
    SpotRecord s{};
    setspottype(&s, style);
    setspotkind(&s, kind);
    setspotbounds(&s, bounds);
    setspotflags(&s, flags);
    setspotid(&s, 1);
    return s;
}

// Packs the records back to back, as the canvas reads them. The handle holds copies, and the
// caller disposes it. An empty vector gives a handle of no bytes.
Handle arrayof(const std::vector<SpotRecord>& spots) {
    Handle h = NewHandle(Size(spots.size() * sizeof(SpotRecord)));
    if (!spots.empty()) std::memcpy(HandlePtr(h), spots.data(), spots.size() * sizeof(SpotRecord));
    return h;
}

// ---- drawing bounds and outline regions ----

TEST(CanvasBounds, ReachWhereEachKindDraws) {
    // Top, left, bottom, right: every expected rectangle below is this one plus the margins of its
    // kind.
    const Rect b{10, 10, 50, 100};
    struct Case {
        const char* what;
        SpotRecord spot;
        Rect want;
    };
    // The shadow of 3 extends the bottom and right before the margin of 4 goes on all round: 10 -
    // 4 = 6, 50 + 3 + 4 = 57 and 100 + 3 + 4 = 107.
    SpotRecord field = makespot(spotfield, spotfieldkind, b);
    setspotshowfill(&field, 1);
    setspotshadow(&field, 3);
    // The pen hangs below and to the right of the line's rectangle: 50 + 5 = 55 and 100 + 5 = 105,
    // with top and left unmoved.
    SpotRecord line = makespot(spotline, spotgraphic, b);
    setspotshowpen(&line, 1);
    setspotpenwidth(&line, 5);
    setspotpenheight(&line, 5);
    SpotRecord shadowedradio = makespot(203, spotbutton, b);
    setspotshowfill(&shadowedradio, 1);
    setspotshadow(&shadowedradio, 4);
    // Native margins differ by side. The push button takes 5 above, 9 left, 12 below and 9 right,
    // giving 5, 1, 62, 109; the tabs take 5 above and 16 on the other sides, so their left edge
    // goes negative, 10 - 16 = -6.
    const Case cases[] = {
        {"a field grows by 4 beyond its shadow", field, {6, 6, 57, 107}},
        {"a plain field still grows by 4", makespot(spotfield, spotfieldkind, b), {6, 6, 54, 104}},
        {"a line's pen reaches down and right", line, {10, 10, 55, 105}},
        {"a native push button",
         makespot(201, spotbutton, b, spotflagvisible | spotflagversion4),
         {5, 1, 62, 109}},
        {"native tabs", makespot(210, spotbutton, b, spotflagvisible | spotflagversion4), {5, -6, 66, 116}},
        {"a native bevel button reaches above only",
         makespot(205, spotbutton, b, spotflagversion4),
         {5, 10, 50, 100}},
        {"another native control", makespot(209, spotbutton, b, spotflagversion4), {5, 8, 55, 102}},
        {"a segmented control has a focus room", makespot(230, spotbutton, b), {6, 6, 54, 104}},
        {"a focus ring", makespot(spotrectangle, spotgraphic, b, spotflagfocushilite), {6, 6, 54, 104}},
        {"a radio button's shadow is not drawn", shadowedradio, b},
    };
    for (const Case& c : cases) {
        Rect r;
        lowcalc(&c.spot, &r);
        EXPECT_EQ(std::memcmp(&r, &c.want, sizeof r), 0)
            << c.what << ": " << r.top << "," << r.left << "," << r.bottom << "," << r.right;
    }
    // No object at all gives kNoRect; lowcalc still writes the result.
    Rect none;
    lowcalc(nullptr, &none);
    EXPECT_EQ(std::memcmp(&none, &kNoRect, sizeof none), 0);
}

// The last argument of calcbounds chooses the objects: 1 takes the selected ones, so the top is 30
// from the second object; 2 takes both, so the top falls to 10 while the right edge stays 80.
TEST(CanvasBounds, UnionsChooseBySelectionAndAnInvalidArrayHasNone) {
    SpotRecord a = makespot(spotrectangle, spotgraphic, {10, 10, 20, 20});
    SpotRecord c = makespot(spotrectangle, spotgraphic, {30, 40, 60, 80});
    setspotselect(&c, 1);
    Handle h = arrayof({a, c});
    Rect r;
    calcbounds(h, &r, 1);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right, 80);
    calcbounds(h, &r, 2);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 80);
    // The array holds its own copy, so the cleared selection has to be written back before the
    // bounds are asked for again.
    setspotselect(&c, 0);
    putspotat(h, 1, &c);
    calcbounds(h, &r, 1);
    // The starting value of a union, with every edge at its far extreme so that the first object
    // replaces all four. It comes back unchanged when no object is taken, and so differs from the
    // kNoRect of an invalid request.
    const Rect inverted{32767, 32767, -32768, -32768};
    EXPECT_EQ(std::memcmp(&r, &inverted, sizeof r), 0) << "nothing selected";
    calcspot(nilhandle, 0, &r);
    EXPECT_EQ(std::memcmp(&r, &kNoRect, sizeof r), 0);
    // The array has objects 0 and 1, so 2 is the first index past its end.
    calcspot(h, 2, &r);
    EXPECT_EQ(std::memcmp(&r, &kNoRect, sizeof r), 0);
    DisposeHandle(h);
}

// getrgnfromspot hands back a new region that the caller disposes, or a null one for a style
// without an outline; callers have to test it before use.
TEST(CanvasOutlines, FollowTheShapeOrAreNone) {
    RgnHandle r{};
    const SpotRecord unknown = makespot(228, spotbutton, {10, 10, 50, 100});
    getrgnfromspot(&unknown, &r);
    EXPECT_FALSE(r) << "no outline for a style without one";
    const SpotRecord rect = makespot(spotrectangle, spotgraphic, {10, 10, 50, 100});
    getrgnfromspot(&rect, &r);
    ASSERT_TRUE(r);
    Rect box;
    GetRegionBounds(r, &box);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.right, 100);
    EXPECT_TRUE(IsRegionRectangular(r));
    DisposeRgn(r);
    const SpotRecord oval = makespot(spotoval, spotgraphic, {10, 10, 50, 100});
    getrgnfromspot(&oval, &r);
    ASSERT_TRUE(r);
    // The point lies inside the bounding rectangle but off the ellipse. From the centre (30, 55)
    // it is 19 of 20 up and 44 of 45 across, and 0.90 + 0.96 is more than 1.
    EXPECT_FALSE(PtInRgn(Point{11, 11}, r)) << "an oval's corner is outside";
    EXPECT_TRUE(PtInRgn(Point{30, 55}, r));
    DisposeRgn(r);
}

// ---- drawing in the layout window ----

struct Canvas : LayoutFixture {
    WindowRef w = 0;
    // The two install rows run before the window is opened, one at a time, and a failure ends the
    // set-up. The window's port is then made current, so what the tests draw lands on the surface
    // that pixels and dark read.
    void SetUp() override {
        LayoutFixture::SetUp();
        for (const char* row : {"renderingsettings", "textenginehooks"})
            ASSERT_EQ(runinstalls(std::span(findstartupinstall(row), 1)), 0) << row;
        w = openlayout(0);
        ASSERT_NE(w, 0u);
        SetPort(GetWindowPort(w));
        // Erasing fills with the background pattern, so it is set to white first. From then on a
        // dark pixel in this area comes from the test's own drawing.
        Pattern white;
        GetQDGlobalsWhite(&white);
        BackPat(&white);
        const Rect all{0, 0, 400, 600};
        EraseRect(&all);
    }
    // Returns a copy, so a picture taken before a drawing can be compared with the surface after
    // it.
    std::vector<uint32_t> pixels() const { return *WindowSurface(w); }
    int32_t width() const {
        const Rect b = WindowBounds(w);
        return b.right - b.left;
    }
    // The dark pixels within the rectangle (window coordinates).
    int32_t dark(const Rect& r) const {
        // Pixels lie row by row, the window's width to a row, and one counts as dark when its low
        // byte is under 0x80. Bottom and right are exclusive: 97 to 102 both ways is 5 * 5 = 25
        // pixels. Nothing is clipped, so the rectangle must lie within the window.
        const std::vector<uint32_t>& p = *WindowSurface(w);
        int32_t n = 0;
        for (int16_t v = r.top; v < r.bottom; v++)
            for (int16_t h = r.left; h < r.right; h++)
                if ((p[size_t(v) * size_t(width()) + size_t(h)] & 0xFF) < 0x80) n++;
        return n;
    }
    void blank() {
        const Rect all{0, 0, 400, 600};
        EraseRect(&all);
    }
};

// Handles are drawn so that a second drawing restores what was beneath. Code that draws them must
// therefore draw them again, in the same place, to remove them.
TEST_F(Canvas, HandlesAreFiveSquareAndDrawnTwiceAreGone) {
    SpotRecord s = makespot(spotrectangle, spotgraphic, {100, 100, 150, 200});
    setspotselect(&s, 1);
    SpotRecord locked =
        makespot(spotrectangle, spotgraphic, {200, 300, 250, 400}, spotflagvisible | spotflaglocked);
    setspotselect(&locked, 1);
    Handle h = arrayof({s, locked});
    const std::vector<uint32_t> before = pixels();
    drawhand(h, 0);
    EXPECT_EQ(dark(Rect{97, 97, 102, 102}), 25) << "the top-left handle";
    // The wider rectangle has the same count, so no dark pixel lies around the handle.
    EXPECT_EQ(dark(Rect{90, 90, 110, 110}), 25) << "and no more";
    EXPECT_EQ(dark(Rect{148, 198, 153, 203}), 25) << "the bottom-right handle";
    drawhand(h, 1);
    const int32_t grey = dark(Rect{197, 297, 202, 302});
    // Gray leaves some of the 25 pixels light, so a locked object's count falls strictly between 0
    // and 25.
    EXPECT_GT(grey, 0);
    EXPECT_LT(grey, 25) << "a locked object's handles are gray";
    // The second drawing of each object's handles, after which the window must equal the first
    // picture pixel for pixel.
    drawhand(h, 0);
    drawhand(h, 1);
    EXPECT_EQ(pixels(), before);
    // While dragging, the locked object shows none.
    drawuact(h);
    EXPECT_EQ(dark(Rect{197, 297, 202, 302}), 0);
    EXPECT_EQ(dark(Rect{97, 97, 102, 102}), 25);
    DisposeHandle(h);
}

// An arc that starts at 450 degrees is the same as one at 450 - 360 = 90, so both objects must put
// their handles on the same pixels.
TEST_F(Canvas, AnArcsHandlesFoldTheirAngles) {
    SpotRecord a = makespot(spotarc, spotgraphic, {100, 100, 200, 200});
    setspotarcoval(&a, Rect{100, 100, 200, 200});
    setspotselect(&a, 5);
    setspotstartangle(&a, 90);
    setspotarcangle(&a, 90);
    SpotRecord folded = a;
    setspotstartangle(&folded, 450);
    Handle h = arrayof({a, folded});
    drawhand(h, 0);
    const std::vector<uint32_t> straight = pixels();
    // Angles run clockwise from the top. In the oval from 100 to 200 both ways, 90 degrees is the
    // point at row 150, column 200, the middle of this rectangle.
    EXPECT_EQ(dark(Rect{140, 190, 160, 210}), 25) << "90 degrees is three o'clock";
    // Removes the first arc's handles by drawing them again; what the second arc draws next then
    // stands alone for the comparison.
    drawhand(h, 0);
    drawhand(h, 1);
    EXPECT_EQ(pixels(), straight);
    DisposeHandle(h);
}

TEST_F(Canvas, SelectingAllSkipsHiddenObjectsUnlessTheyAreShown) {
    const Rect b{10, 10, 40, 40};
    SpotRecord line = makespot(spotline, spotgraphic, b);
    // The middle object has no flags, hence is hidden. The line differs from the other two in what
    // it gets: a whole line is selected with the value 3, not 1.
    Handle h =
        arrayof({makespot(spotrectangle, spotgraphic, b), makespot(spotoval, spotgraphic, b, 0), line});
    editorglobals.layout.mirror.showhidden = kFlagOff;
    hilitespot(h, kHiliteSelectAll, 1);
    SpotRecord s;
    const int16_t want[] = {1, 0, 3};
    for (int16_t i = 0; i < 3; i++) {
        getspotat(h, i, &s);
        EXPECT_EQ(spotselect(&s), want[i]) << i;
    }
    // The hidden object's selection depends on this setting at the time of the call, so the same
    // request is made again after the change.
    editorglobals.layout.mirror.showhidden = kShowHidden;
    hilitespot(h, kHiliteSelectAll, 1);
    getspotat(h, 1, &s);
    EXPECT_EQ(spotselect(&s), 1) << "shown while hidden objects are shown";
    // Deselecting clears the line's 3 as well as the plain 1.
    hilitespot(h, kHiliteDeselectAll, 1);
    for (int16_t i = 0; i < 3; i++) {
        getspotat(h, i, &s);
        EXPECT_EQ(spotselect(&s), 0);
    }
    DisposeHandle(h);
}

// The objects show neither pen nor fill, so any dark pixel has to come from the outline that the
// mode asks for.
TEST_F(Canvas, OutlinesEmptyObjectsOnlyInTheirModes) {
    struct Case {
        int16_t style, kind, mode;
        bool outlined;
    };
    const Case cases[] = {
        {spotrectangle, spotgraphic, kOutlineNone, false},
        {spotrectangle, spotgraphic, kOutlineGraphics, true},
        {spotrectangle, spotgraphic, kOutlineAll, true},
        {spotrectangle, spotgraphic, kOutlineFields, false},
        {spotrectbutton, spotbutton, kOutlineButtons, true},
        {spotrectbutton, spotbutton, kOutlineNone, false},
        {208, spotbutton, kOutlineNone, true},  // an unknown style is a gray frame in every mode
    };
    for (const Case& c : cases) {
        // The same place is used for every case, so the previous outline must go or it would be
        // counted again.
        blank();
        SpotRecord s = makespot(c.style, c.kind, {100, 100, 150, 200});
        Handle h = arrayof({s});
        pellamy::lowdrawspots(c.mode, h, 0);
        // Looks 5 pixels beyond the object on each side, so an outline drawn just outside its
        // rectangle counts too.
        EXPECT_EQ(dark(Rect{95, 95, 155, 205}) > 0, c.outlined) << c.style << " in mode " << c.mode;
        DisposeHandle(h);
    }
}

// The pen is shown, black and one pixel wide, so the object is dark whenever it is drawn. The last
// check proves that; without it the zero count before would say nothing about hiding.
TEST_F(Canvas, HiddenObjectsAreDrawnOnlyWhileShown) {
    SpotRecord s = makespot(spotrectangle, spotgraphic, {100, 100, 150, 200}, 0);
    setspotshowpen(&s, 1);
    Pattern black;
    GetQDGlobalsBlack(&black);
    setspotpenpat(&s, black);
    setspotpenwidth(&s, 1);
    setspotpenheight(&s, 1);
    setspotpenfore(&s, 255);
    Handle h = arrayof({s});
    editorglobals.layout.mirror.showhidden = kFlagOff;
    pellamy::drawspot(h);
    // Both ways of drawing an array, drawspot and backspot, have to leave a hidden object out.
    pellamy::backspot(h);
    EXPECT_EQ(dark(Rect{95, 95, 155, 205}), 0);
    editorglobals.layout.mirror.showhidden = kShowHidden;
    pellamy::drawspot(h);
    EXPECT_GT(dark(Rect{95, 95, 155, 205}), 0);
    DisposeHandle(h);
}

TEST_F(Canvas, TheOpenFieldIsDrawnOverEverythingOfItsArray) {
    LayoutEditorData& d = editorglobals.layout.mirror;
    // A black rectangle over the background's field, later in the array.
    SpotRecord cover = makespot(spotrectangle, spotgraphic, {140, 10, 240, 210});
    setspotshowfill(&cover, 1);
    Pattern black;
    GetQDGlobalsBlack(&black);
    setspotfillpat(&cover, black);
    setspotfillfore(&cover, 255);
    setspotid(&cover, 900);
    Handle spots = d.backspots;
    const Size before = GetHandleSize(spots);
    // The window's own array is lengthened by one record, which holds nothing usable until
    // putspotat fills it. Since the fixture still owns the array, its old size is put back at the
    // end.
    SetHandleSize(spots, before + Size(sizeof cover));
    putspotat(spots, 1, &cover);
    const Rect inside{170, 40, 200, 150};  // within the field, clear of its text
    pellamy::drawspot(spots);
    // The rectangle is 30 rows of 110 columns, so a full cover gives 3300 dark pixels. With the
    // field on top, fewer than a quarter of them, 825, may remain.
    EXPECT_EQ(dark(inside), 110 * 30) << "covered while the field is closed";

    blank();
    const WERecHandle we = westupidestext(spots, 0);
    ASSERT_NE(we, 0u);
    // An open field is known by its array, its index and its text record together. The setting
    // outlasts the drawing, so it is cleared below before the array shrinks.
    openfield() = OpenObject{spots, 0, we};
    pellamy::drawspot(spots);
    EXPECT_LT(dark(inside), 110 * 30 / 4) << "the open field is drawn last, on top";
    openfield() = OpenObject{};
    SetHandleSize(spots, before);
}

// ---- the cache of text-engine records ----

TEST_F(Canvas, AFieldKeepsOneRecordAcrossRedraws) {
    LayoutEditorData& d = editorglobals.layout.mirror;
    const Handle spots = d.backspots;
    ASSERT_EQ(spotcount(spots), 1);
    // The counter runs on between drawings, so each check is made against its value at the start
    // of the test.
    const int32_t made = weqmadecount();
    pellamy::lowdrawspots(kOutlineNone, spots, 0);
    pellamy::lowdrawspots(kOutlineNone, spots, 0);
    EXPECT_EQ(weqmadecount(), made + 1);
    const WERecHandle first = getwe(spots, 0);
    ASSERT_NE(first, 0u);
    EXPECT_GT(dark(Rect{150, 20, 230, 200}), 20) << "the field's text is drawn";
    SpotRecord s;
    getspotat(spots, 0, &s);
    // The array's copy of the object must not keep the text record after the drawing: the cache
    // owns it, and a reference left here could outlive it.
    EXPECT_EQ(spottextinstance(&s), 0u) << "the record is lent for the drawing only";

    // Another id is another entry.
    setspotid(&s, spotid(&s) + 100);
    putspotat(spots, 0, &s);
    pellamy::lowdrawspots(kOutlineNone, spots, 0);
    EXPECT_EQ(weqmadecount(), made + 2);
    EXPECT_EQ(weqgetbyid(spots, spotid(&s) - 100), first);

    // A record disposed behind the cache's back is made again and its entry is gone.
    const WERecHandle second = getwe(spots, 0);
    textengine().WEDispose(second);
    // The lookup has to notice that the record is no longer live and answer 0 instead of handing
    // out the disposed reference.
    EXPECT_EQ(getwe(spots, 0), 0u);
    // Measured after the stale entry has gone, so the redraw adds exactly one. Measured before the
    // disposal, one entry removed and one added would cancel out.
    const Size entries = GetHandleSize(d.fieldcache);
    pellamy::lowdrawspots(kOutlineNone, spots, 0);
    EXPECT_EQ(weqmadecount(), made + 3);
    EXPECT_NE(getwe(spots, 0), 0u);
    EXPECT_EQ(GetHandleSize(d.fieldcache), entries + Size(sizeof(WeqEntry)));

    // Cutting by the object's id succeeds with 0, and the next lookup finds nothing.
    EXPECT_EQ(weqcut(spots, &s), 0);
    EXPECT_EQ(getwe(spots, 0), 0u);
}

// The layout window's card with a text graphic last.
struct TextGraphic : Canvas {
    std::string manifest() const override {
        // The new line goes in just before the second card, which makes it the last object of the
        // first. If the manifest lost that marker, insert would throw and the tests would not run.
        std::string m = kLayoutManifest;
        m.insert(m.find("card second"), "graphic text Words rect 240,20,280,200 text \"Some words\"\n");
        return m;
    }
};

// The kept record is tied to the rectangle it was made for. Drawing twice in place costs one
// record; a move by 10 down and 10 right costs a second.
TEST_F(TextGraphic, KeepsOneRecordUntilItsRectangleChanges) {
    const Handle spots = editorglobals.layout.mirror.cardspots;
    const int16_t last = int16_t(spotcount(spots) - 1);
    SpotRecord s;
    ASSERT_TRUE(getspotat(spots, last, &s));
    ASSERT_EQ(spottype(&s), spottextgraphic);
    const int32_t made = weqmadecount();
    pellamy::lowdrawspots(kOutlineNone, spots, last);
    const std::vector<uint32_t> first = pixels();
    EXPECT_GT(dark(Rect{240, 20, 280, 200}), 20) << "its text";
    blank();
    pellamy::lowdrawspots(kOutlineNone, spots, last);
    EXPECT_EQ(weqmadecount(), made + 1);
    EXPECT_EQ(pixels(), first) << "drawn the same from the kept record";
    // Moved: a record over the new rectangle.
    setspotbounds(&s, Rect{250, 30, 290, 210});
    putspotat(spots, last, &s);
    blank();
    pellamy::lowdrawspots(kOutlineNone, spots, last);
    EXPECT_EQ(weqmadecount(), made + 2);
    // Rows 240 to 248 lie above the new top of 250, so anything dark here would be text still
    // drawn at the old place.
    EXPECT_EQ(dark(Rect{240, 20, 249, 200}), 0) << "nothing is drawn where it was";
    EXPECT_GT(dark(Rect{251, 31, 270, 209}), 20) << "its text moved with it";
}

TEST_F(Canvas, FieldsOutsideTheLayersAreDrawnUncached) {
    const LayoutEditorData& d = editorglobals.layout.mirror;
    // HandToHand replaces this local handle with a copy of the block, so the window's array stays
    // as it was. The copied field has the same id, which shows that the cache goes by the array
    // too.
    Handle copy = d.backspots;
    ASSERT_EQ(HandToHand(&copy), noErr);
    const int32_t made = weqmadecount();
    pellamy::lowdrawspots(kOutlineNone, copy, 0);
    pellamy::lowdrawspots(kOutlineNone, copy, 0);
    EXPECT_EQ(getwe(copy, 0), 0u);
    SpotRecord s;
    getspotat(copy, 0, &s);
    // A result of 1 means that the record was not taken; the caller is then still the one to
    // dispose it.
    EXPECT_EQ(weqput(copy, &s, 1234), 1) << "nothing is cached for another array";
    EXPECT_GT(dark(Rect{150, 20, 230, 200}), 20) << "the text is still drawn";
    // Without the cache each of the two drawings makes its own record.
    EXPECT_EQ(weqmadecount(), made + 2);
    DisposeHandle(copy);
}

// Sets the visible region to the field's drawing bounds, then draws both layers as an update does.
// Objects whose bounds miss that region must not reach the dispatch that is counted.
TEST_F(Canvas, AnUpdateRedrawsOnlyTheObjectsItReaches) {
    LayoutEditorData& d = editorglobals.layout.mirror;
    // The field's drawing bounds, and nothing of the card's objects there.
    Rect r;
    calcspot(d.backspots, 0, &r);
    RgnHandle vis = NewRgn(), saved = NewRgn();
    GetPortVisibleRegion(GetWindowPort(w), saved);
    RectRgn(vis, &r);
    SetPortVisibleRegion(GetWindowPort(w), vis);
    const int32_t before = drawdispatchcount();
    pellamy::backspot(d.backspots);
    pellamy::drawspot(d.cardspots);
    EXPECT_EQ(drawdispatchcount() - before, 1) << "the field alone";
    // The window's region goes back before the two temporary ones are disposed.
    SetPortVisibleRegion(GetWindowPort(w), saved);
    DisposeRgn(vis);
    DisposeRgn(saved);
}

// Returns separate rows and tabs separate cells; the column count is that of the widest row. Empty
// text is one row of no columns, and a closing return opens another, empty row, so "one\r" has 2
// rows.
TEST(CanvasTables, CountRowsAndColumns) {
    struct Case {
        const char* text;
        int32_t rows, columns;
    };
    const Case cases[] = {
        {"a\tbb\rccc", 2, 2},
        {"", 1, 0},
        {"one\r", 2, 1},
        {"a\tb\tc\rd", 2, 3},
    };
    for (const Case& c : cases) {
        // Starting at -1, a value no count can have, shows a result that was never written.
        int32_t rows = -1, columns = -1;
        calcols(reinterpret_cast<const uint8_t*>(c.text), int32_t(std::strlen(c.text)), &rows, &columns,
                nullptr);
        EXPECT_EQ(rows, c.rows) << c.text;
        EXPECT_EQ(columns, c.columns) << c.text;
    }
}

// A table's columns are measured in its text's own type, not the port's: the widest cell of its first
// style run's size and face, plus the padding; the record is marked changed.
TEST_F(Canvas, ATablesColumnsAreMeasuredInItsTextsOwnType) {
    TextEngineSeam& te = textengine();
    const LongRect r{20, 20, 200, 380};
    WEReference we = 0;
    ASSERT_EQ(te.WENew(&r, &r, 0, &we), noErr);
    te.WESetPort(GrafPtr(GetWindowPort(w)), we);
    const std::string text = "a\tbb\rccc";
    te.WEInsert(text.data(), int32_t(text.size()), we);
    // The size is a fixed-point number with 16 fraction bits, so 24 points is 24 * 65536 =
    // 1572864.
    const int32_t size = 24 << 16;
    const uint8_t bold = 1;
    ASSERT_EQ(te.WESetOneAttribute(0, int32_t(text.size()), FourCC("ptsz"), &size, sizeof size, we), noErr);
    ASSERT_EQ(te.WESetOneAttribute(0, int32_t(text.size()), FourCC("bold"), &bold, sizeof bold, we), noErr);
    // Inserting and styling are changes too, so the mark is cleared first. A mark found later then
    // comes from initable.
    SetWERecDirtyFlag(we, 0);
    // The port is given a smaller, plain type, so measuring in it by mistake would give a narrower
    // column than the text's 24 point bold.
    TextFont(0);
    TextSize(9);
    TextFace(0);
    SpotRecord t = makespot(spotlistfield, spotfieldkind, {20, 20, 200, 380});
    initable(&t, we);
    TextSize(24);
    TextFace(bold);
    // The widest cell is "ccc", measured here in the text's own type; the column must be that
    // width plus 12 of padding.
    const int16_t ccc = TextWidth(reinterpret_cast<const uint8_t*>("ccc"), 0, 3);
    TextSize(9);
    TextFace(0);
    EXPECT_EQ(GetWERecColumnWidth(we), ccc + 12);
    int32_t dirty = 0;
    te.WEGetUserInfo(FourCC("DIRT"), &dirty, we);
    EXPECT_NE(dirty, 0);
    int16_t font = -1, portsize = 0;
    uint8_t face = 9;
    GetPortTextStyle(GetWindowPort(w), &font, &portsize, &face);
    EXPECT_EQ(portsize, 9) << "the port's type comes back";
    EXPECT_EQ(face, 0);
    te.WEDispose(we);
}

// ---- pen settings of the selection ----

struct Pens : Canvas {
    Handle patterns{};
    void SetUp() override {
        Canvas::SetUp();
        // Three patterns: black, gray, white.
        patterns = NewHandleClear(2 + 3 * 8);
        // The list is a 16-bit count and then 8 bytes a pattern, 2 + 3 * 8 = 26 in all. Black
        // fills bytes 2 to 9, gray starts at 10, and white needs no writing because the handle was
        // cleared.
        int16_t count = 3;
        std::memcpy(HandlePtr(patterns), &count, 2);
        std::memset(HandlePtr(patterns) + 2, 0xFF, 8);
        for (int i = 0; i < 8; i++) HandlePtr(patterns)[10 + i] = (i % 2) ? 0x55 : 0xAA;
        editorglobals.layout.pen.patterns = patterns;
    }
    // The global reference goes before the handle is disposed, so nothing run by the base fixture
    // can find a dead pattern list.
    void TearDown() override {
        editorglobals.layout.pen.patterns = nilhandle;
        DisposeHandle(patterns);
        Canvas::TearDown();
    }
    static SpotRecord pensized(int16_t w, int16_t h) {
        SpotRecord s = makespot(spotrectangle, spotgraphic, {10, 10, 40, 40});
        setspotselect(&s, 1);
        setspotshowpen(&s, 1);
        setspotpenwidth(&s, w);
        setspotpenheight(&s, h);
        return s;
    }
};

// Starting at 7 tells "left alone" from "set": 3 by 3 becomes 3, while 2 by 4 is not square and 10
// by 10 is above the largest size shown, so both leave 7.
TEST_F(Pens, TheSelectionShowsItsLineSizeAndPatternsWhenTheyAreChoices) {
    struct Case {
        int16_t w, h, want;
    };
    for (const Case c : {Case{3, 3, 3}, Case{2, 4, 7}, Case{10, 10, 7}}) {
        editorglobals.layout.pen.pensize = 7;
        Handle h = arrayof({pensized(c.w, c.h)});
        getspotpen(h);
        EXPECT_EQ(editorglobals.layout.pen.pensize, c.want) << c.w << " x " << c.h;
        DisposeHandle(h);
    }
    SpotRecord s = pensized(1, 1);
    // The first pattern equals none of the three in the list; the second is byte for byte the
    // list's entry 1.
    Pattern odd{{1, 2, 3, 4, 5, 6, 7, 8}}, gray{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
    setspotpenpat(&s, odd);
    setspotshowfill(&s, 1);
    setspotfillpat(&s, gray);
    setspotpenfore(&s, 9);
    Handle h = arrayof({s});
    editorglobals.layout.pen.penpattern = 2;
    getspotpen(h);
    EXPECT_EQ(editorglobals.layout.pen.penpattern, 2) << "a pattern not in the list leaves the choice";
    EXPECT_EQ(editorglobals.layout.pen.fillpattern, 1);
    EXPECT_EQ(editorglobals.layout.pen.penfore, 9);
    DisposeHandle(h);
}

TEST_F(Pens, NoFillRemovesTheFillOfSelectedShapesAndGroupMembersButNotNativeControls) {
    SpotRecord member = makespot(spotoval, spotgraphic, {10, 10, 40, 40});
    setspotselect(&member, 1);
    setspotshowfill(&member, 1);
    Handle members = arrayof({member});
    SpotRecord group = makespot(spotgroup, spotgraphic, {10, 10, 40, 40});
    setspotselect(&group, 1);
    // The group stores the handle of its members, so a change made through the group is seen
    // through this handle too. Disposing the outer array does not free it, hence the second
    // disposal at the end.
    setspotdata(&group, members);
    // All four objects show a fill beforehand, so a flag of 0 afterwards is the work of
    // setspotpen.
    SpotRecord shape = member, native = makespot(201, spotbutton, {50, 50, 70, 90}, spotflagversion4),
               unselected = member;
    setspotselect(&native, 1);
    setspotshowfill(&native, 1);
    setspotselect(&unselected, 0);
    Handle h = arrayof({shape, group, native, unselected});
    editorglobals.layout.pen.fillpattern = kNoPattern;
    setspotpen(h, kPenFillPattern);
    SpotRecord s;
    getspotat(h, 0, &s);
    EXPECT_EQ(spotshowfill(&s), 0);
    getspotat(members, 0, &s);
    EXPECT_EQ(spotshowfill(&s), 0) << "a group's member";
    getspotat(h, 2, &s);
    EXPECT_EQ(spotshowfill(&s), 1) << "a native control";
    getspotat(h, 3, &s);
    EXPECT_EQ(spotshowfill(&s), 1) << "not selected";
    DisposeHandle(h);
    DisposeHandle(members);
}

// While a text record is open, setspotpen returns before it reaches the objects. The array passed
// in holds a selected rectangle to show that its fill colour stays.
TEST_F(Pens, WhileAFieldIsEditedAFillColourColoursItsSelectedTextAlone) {
    LayoutEditorData& d = editorglobals.layout.mirror;
    const Handle spots = d.backspots;
    const WERecHandle we = westupidestext(spots, 0);
    ASSERT_NE(we, 0u);
    SpotRecord field, selected = makespot(spotrectangle, spotgraphic, {10, 10, 40, 40});
    getspotat(spots, 0, &field);
    setspotselect(&selected, 1);
    Handle others = arrayof({selected});
    // A table of two entries: 0 white, 1 pure red.
    CTabHandle table = GetCTable(8);
    ASSERT_TRUE(HandleIsLive(table));
    const RGBColor red{0xFFFF, 0, 0};
    SetCTabEntry(table, 1, &red);
    editorglobals.layout.pen.clut = table;
    openfield() = OpenObject{spots, 0, we};
    // Selects the first two characters, the text that the colour is applied to and later read back
    // from.
    textengine().WESetSelection(0, 2, we);
    editorglobals.layout.pen.fillfore = 1;
    setspotpen(others, kPenFillFore);
    int16_t mode = weDoColor;
    WETextStyle style{};
    ASSERT_TRUE(textengine().WEContinuousStyle(&mode, &style, we));
    EXPECT_EQ(style.tsColor.red, 0xFFFF);
    EXPECT_EQ(style.tsColor.green, 0);
    SpotRecord after;
    getspotat(others, 0, &after);
    EXPECT_EQ(spotfillfore(&after), spotfillfore(&selected)) << "no object changes";
    // Read back with nothing else selected: the text's colour is entry 1.
    setspotselect(&after, 0);
    putspotat(others, 0, &after);
    // A value unlike the expected 1, so the check can pass only if the index was found from the
    // text's colour.
    editorglobals.layout.pen.fillfore = 7;
    getspotpen(others);
    EXPECT_EQ(editorglobals.layout.pen.fillfore, 1);
    // A colour no entry matches leaves the setting.
    WETextStyle odd{};
    odd.tsColor = RGBColor{0x1234, 0x5678, 0x9ABC};
    textengine().WESetStyle(weDoColor, &odd, we);
    getspotpen(others);
    EXPECT_EQ(editorglobals.layout.pen.fillfore, 1);
    // The open field and the colour table are cleared from the globals before the table is
    // disposed.
    openfield() = OpenObject{};
    editorglobals.layout.pen.clut = nilhandle;
    DisposeHandle(table);
    DisposeHandle(others);
}

}  // namespace
}  // namespace pellamy
