// The layout window's paint tools on the bitmap objects of a card (opened, painted through the
// runtime's tools with a track of mouse points, closed), and aligning the selected objects.
#include "editor/paint/paintMP.h"

#include "editor/canvas/drawMP.h"
#include "editor/layout/layout_testkit.h"
#include "editor/layout/peditMP_edit.h"
#include "editor/layout/peditMP_events.h"
#include "editor/layout/peditMP_flip.h"
#include "editor/layout/peditMP_overlay.h"
#include "editor/layout/peditMP_view.h"
#include "editor/paint/alignMP.h"
#include "editor/paint/iconMP.h"
#include "editor/paint/patMP.h"
#include "editor/paint/picturebuffersMP.h"
#include "editor/shell/dialogMP_items_testkit.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/rendering/paintRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/types/layouts.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace pellamy {
namespace {

using namespace paint;

// A track of mouse points for the next tool; the button is up once the last is read.
struct Track {
    std::vector<Point> points;
    explicit Track(std::vector<Point> p) : points(std::move(p)) {
        PaintState& s = ::mainglobals.rendering.paint;
        s.track = points.data();
        s.trackcount = int32_t(points.size());
        s.tracknext = 0;
    }
    ~Track() {
        PaintState& s = ::mainglobals.rendering.paint;
        s.track = nullptr;
        s.trackcount = s.tracknext = 0;
    }
};

// A card with two overlapping bitmaps (the second in front) and a rectangle beside them.
struct PaintFixture : LayoutFixture {
    KeepState<decltype(::mainglobals.appshell)> keepshell{::mainglobals.appshell};
    KeepState<int16_t> keepcolour{::mainglobals.rendering.hascolor};
    WindowRef w = 0;
    std::string manifest() const override {
        return "window main rect 40,40,340,480\n"
               "background back cardsize 400,260\n"
               "card first background back\n"
               "graphic bitmap Back rect 20,20,60,100 pixels blank.txt\n"
               "graphic bitmap Front rect 40,60,80,140 pixels blank.txt\n"
               "graphic rectangle Frame rect 150,150,200,250\n";
    }
    void SetUp() override {
        // Both bitmaps start white: 40 rows of 80 pixels at one bit.
        std::filesystem::create_directory(folder.file("src"));
        std::ofstream blank(folder.file("src/blank.txt"));
        for (int row = 0; row < 40; row++) blank << std::string(20, '0') << "\n";
        blank.close();
        LayoutFixture::SetUp();
        ASSERT_EQ(runinstalls(std::span(findstartupinstall("painthooks"), 1)), 0);
        ASSERT_EQ(runinstalls(std::span(findstartupinstall("painttoolmouse"), 1)), 0);
        w = openlayout(0);
        ASSERT_NE(w, 0u);
        mirror().mode = kModePaint;
    }
    void TearDown() override {
        putdownbits(list());
        LayoutFixture::TearDown();
    }
    Handle list() { return mirror().layerspots; }
    SpotRecord spot(int16_t i) {
        SpotRecord s{};
        getspotat(list(), i, &s);
        return s;
    }
    // Pixel (v, h) of bitmap object i in card coordinates, at 8 bits.
    uint8_t pixel(int16_t i, int16_t v, int16_t h) {
        SpotRecord s = spot(i);
        const Rect r = spotbounds(&s);
        const int16_t rowbytes = int16_t(((r.right - r.left) + 3) & ~3);
        return HandlePtr(spotdata(&s))[size_t(v - r.top) * size_t(rowbytes) + size_t(h - r.left)];
    }
};

TEST_F(PaintFixture, APencilStrokeOpensTheFrontBitmapAndStaysWhenClosed) {
    ASSERT_EQ(spotcount(list()), 3);
    SpotRecord before = spot(1);
    EXPECT_EQ(spotcolorbits(&before), 0);
    {
        Track t({Point{50, 80}, Point{50, 90}, Point{50, 100}});
        handlepaint(list(), Point{50, 70}, kPaintPencil);
    }
    // The overlap at (50, 70) belongs to both: the front one (last in the list) is opened.
    EXPECT_EQ(openbmap().index, 1);
    EXPECT_EQ(openbmap().spots, list());
    SpotRecord s = spot(1);
    EXPECT_EQ(spotcolorbits(&s), 1);  // a one-bit bitmap is eight bits once opened
    EXPECT_NE(pixel(1, 50, 70), 0);
    EXPECT_NE(pixel(1, 50, 100), 0);
    EXPECT_EQ(pixel(1, 70, 70), 0);
    // The undo copy of the pixels was taken before the stroke.
    EXPECT_EQ(layoutstate().undostate, pedit::kUndoSaved);
    putdownbits(list());
    EXPECT_EQ(openbmap().index, -1);
    EXPECT_EQ(::mainglobals.rendering.paint.paintspot, -1);
    EXPECT_EQ(spotcount(list()), 3);
}

TEST_F(PaintFixture, TypedTextTakesTheLayoutsTextAttributes) {
    ASSERT_EQ(putupbits(list(), 1), kPaintGoOn);
    handlepaint(list(), Point{60, 80}, kPaintText);
    ASSERT_NE(::mainglobals.rendering.paint.texting, 0);
    TextAttributeState& t = layoutstate().textattrs;
    t = TextAttributeState{.mask = 0, .font = 20, .size = 18, .style = 1, .align = 1};
    bmapkey(list(), 'A');
    const RenderingState& r = ::mainglobals.rendering;
    EXPECT_EQ((std::array<int16_t, 4>{r.textfont, r.textsize, r.textstyle, ::mainglobals.appshell.textalign}),
              (std::array<int16_t, 4>{20, 18, 1, 1}));
    // A size step of the layout's attributes reaches the text being typed.
    t.size = 19;
    bmapkey(list(), 'B');
    EXPECT_EQ(r.textsize, 19);
    EXPECT_EQ(r.textfont, 20);
}

// A stroke is seen as it goes: what the tool drew for the pointer it was given is on the layout
// window when it asks for the pointer again, moved or not.
TEST_F(PaintFixture, EachStepOfAToolIsShownWhenItAsksForThePointerAgain) {
    ASSERT_EQ(putupbits(list(), 1), kPaintGoOn);
    const CGrafPtr port = GetWindowPort(w);
    SetPort(port);
    pedit::clipup();
    const SpotRecord s = spot(1);
    const Rect r = spotbounds(&s);
    const int16_t rowbytes = int16_t(((r.right - r.left) + 3) & ~3);
    auto ink = [&](int16_t v, int16_t h) {
        HandlePtr(spotdata(&s))[size_t(v - r.top) * size_t(rowbytes) + size_t(h - r.left)] = 255;
    };
    auto onwindow = [&](int16_t v, int16_t h) {
        SetPort(port);
        RGBColor c{};
        GetCPixel(h, v, &c);
        return c.red == 0 && c.green == 0 && c.blue == 0;
    };
    auto pointer = [&](Point card) {
        Point global = card;
        LocalToGlobal(port, &global);
        NoteMousePosition(global);
        Point got;
        paintpointer(&got);
        return got;
    };
    // The press: the tool has drawn at it and asks where the pointer went.
    editorglobals.paint.toolpointer = Point{50, 70};
    editorglobals.paint.toolmoved = 1;
    ink(50, 70);
    EXPECT_FALSE(onwindow(50, 70));
    EXPECT_EQ(pointer(Point{50, 80}).h, 80);
    EXPECT_TRUE(onwindow(50, 70));
    // The step drawn for the last point is shown although the pointer stays there.
    ink(50, 80);
    pointer(Point{50, 80});
    EXPECT_TRUE(onwindow(50, 80));
    pedit::clipdown();
}

TEST(FatBits, ViewPointsAreWholeCellsOfTheBitmapRoundingDown) {
    KeepState<Rect> keep{::mainglobals.rendering.paint.sourcerect};
    ::mainglobals.rendering.paint.sourcerect = Rect{40, 60, 80, 140};
    struct Case {
        Point fat, card;
    };
    for (const Case& c : {Case{{0, 0}, {40, 60}}, Case{{7, 7}, {40, 60}}, Case{{8, 15}, {41, 61}},
                          Case{{-1, -1}, {39, 59}}, Case{{-9, -8}, {38, 59}}, Case{{319, 639}, {79, 139}}}) {
        SCOPED_TRACE(testing::Message() << c.fat.v << "," << c.fat.h);
        const Point p = fattonormal(c.fat);
        EXPECT_EQ(p.v, c.card.v);
        EXPECT_EQ(p.h, c.card.h);
    }
    Rect r{41, 62, 43, 70};
    fatonormalrect(&r);
    EXPECT_EQ(r.top, 8);
    EXPECT_EQ(r.left, 16);
    EXPECT_EQ(r.bottom, 24);
    EXPECT_EQ(r.right, 80);
}

// Option with the pencil takes the colour under the click as the fill foreground colour and draws with
// it, although a plain pencil would erase a pixel of that colour; the undo copy is the bitmap before.
TEST_F(PaintFixture, ThePencilWithOptionPicksTheColourUnderItAndDrawsWithIt) {
    KeepState<EventRecord> keepevent{editorglobals.shell.event};
    ASSERT_EQ(putupbits(list(), 1), kPaintGoOn);
    const SpotRecord front = spot(1);
    const Rect b = spotbounds(&front);
    const int16_t rowbytes = int16_t(((b.right - b.left) + 3) & ~3);
    HandlePtr(spotdata(&front))[size_t(50 - b.top) * size_t(rowbytes) + size_t(80 - b.left)] = 37;
    layoutstate().pen.fillfore = 255;
    editorglobals.shell.event.modifiers = optionKey;
    {
        Track t({Point{50, 90}, Point{50, 100}});
        handlepaint(list(), Point{50, 80}, kPaintPencil);
    }
    EXPECT_EQ(layoutstate().pen.fillfore, 37);
    EXPECT_EQ(pixel(1, 50, 80), 37);
    EXPECT_EQ(pixel(1, 50, 95), 37);
    EXPECT_EQ(pixel(1, 50, 100), 37);
    EXPECT_EQ(layoutstate().undostate, pedit::kUndoSaved);
}

// A tool whose pattern is none does nothing and keeps the undo copy as it was: the bucket and the brush
// without a fill, the line without a pen.
TEST_F(PaintFixture, AToolWithoutItsPatternLeavesTheBitmapAndItsUndo) {
    ASSERT_EQ(putupbits(list(), 1), kPaintGoOn);
    ASSERT_EQ(layoutstate().undostate, pedit::kUndoNone);
    LayoutPenState& pen = layoutstate().pen;
    struct Case {
        int16_t tool;
        bool nofill;
    };
    for (const Case c : {Case{kPaintBucket, true}, Case{kPaintBrush, true}, Case{kPaintLine, false}}) {
        pen.fillpattern = c.nofill ? kNoPattern : 0;
        pen.penpattern = c.nofill ? 0 : kNoPattern;
        Track t({Point{50, 90}, Point{60, 100}});
        handlepaint(list(), Point{50, 80}, c.tool);
        EXPECT_EQ(layoutstate().undostate, pedit::kUndoNone) << c.tool;
        EXPECT_EQ(pixel(1, 50, 80), 0) << c.tool;
        EXPECT_EQ(pixel(1, 55, 95), 0) << c.tool;
    }
}

// Command with the pencil goes into fat bits and out again without drawing; in between a click paints
// the one pixel of its cell.
TEST_F(PaintFixture, ThePencilWithCommandTogglesFatBitsWhereACellIsAPixel) {
    KeepState<EventRecord> keepevent{editorglobals.shell.event};
    const SpotRecord front = spot(1);
    const Rect b = spotbounds(&front);
    const Point centre{int16_t((b.top + b.bottom) / 2), int16_t((b.left + b.right) / 2)};
    editorglobals.shell.event.modifiers = cmdKey;
    handlepaint(list(), centre, kPaintPencil);
    ASSERT_EQ(openbmap().index, 1);
    Rect view{};
    ASSERT_TRUE(pellamy::fatview(&view));
    EXPECT_EQ(view.bottom, (b.bottom - b.top) * kFatScale);
    EXPECT_EQ(view.right, (b.right - b.left) * kFatScale);
    EXPECT_EQ(pixel(1, centre.v, centre.h), 0);
    EXPECT_NE(layoutstate().undostate, pedit::kUndoSaved);

    editorglobals.shell.event.modifiers = 0;
    {
        const Point cell{int16_t(b.top + 3), int16_t(b.left + 2)};
        Track t({cell});
        handlepaint(list(), Point{29, 17}, kPaintPencil);
    }
    EXPECT_NE(pixel(1, int16_t(b.top + 3), int16_t(b.left + 2)), 0);
    EXPECT_EQ(pixel(1, int16_t(b.top + 3), int16_t(b.left + 3)), 0);
    // A click beside the magnified bitmap paints nothing and leaves it open.
    handlepaint(list(), Point{int16_t(view.bottom + 20), 4}, kPaintPencil);
    EXPECT_EQ(openbmap().index, 1);

    editorglobals.shell.event.modifiers = cmdKey;
    handlepaint(list(), Point{29, 17}, kPaintPencil);
    EXPECT_FALSE(pellamy::fatview(&view));
    EXPECT_EQ(openbmap().index, 1);
    // The Objects menu's item goes in and out at the bitmap's centre.
    pedit::spotalt3(list(), pedit::kOptFatBits);
    EXPECT_TRUE(pellamy::fatview(&view));
    pedit::spotalt3(list(), pedit::kOptFatBits);
    EXPECT_FALSE(pellamy::fatview(&view));
    // Closing the bitmap leaves fat bits too.
    handlepaint(list(), centre, kPaintPencil);
    EXPECT_TRUE(pellamy::fatview(&view));
    putdownbits(list());
    EXPECT_EQ(editorglobals.paint.fatbits, 0);
}

// In fat bits the eraser is a 2 x 2 square and the brush's shape is centred on the pointer (a cell of the
// magnified view is a pixel of the bitmap).
TEST_F(PaintFixture, InFatBitsTheEraserIsTwoPixelsAndTheBrushIsCentred) {
    KeepState<EventRecord> keepevent{editorglobals.shell.event};
    const SpotRecord front = spot(1);
    const Rect b = spotbounds(&front);
    editorglobals.shell.event.modifiers = cmdKey;
    handlepaint(list(), Point{int16_t((b.top + b.bottom) / 2), int16_t((b.left + b.right) / 2)},
                kPaintPencil);
    editorglobals.shell.event.modifiers = 0;
    Rect view{};
    ASSERT_TRUE(pellamy::fatview(&view));
    const Point c{int16_t(b.top + 20), int16_t(b.left + 20)};
    const Point cell{int16_t(20 * kFatScale + 3), int16_t(20 * kFatScale + 3)};
    SpotRecord s = spot(1);
    const Handle pixels = spotdata(&s);
    std::memset(HandlePtr(pixels), 255, size_t(GetHandleSize(pixels)));
    {
        Track t({c, Point{c.v, int16_t(c.h + 4)}});
        handlepaint(list(), cell, kPaintEraser);
    }
    for (int16_t dh : {0, 5}) EXPECT_EQ(pixel(1, int16_t(c.v + 1), int16_t(c.h + dh)), 0) << dh;
    EXPECT_EQ(pixel(1, int16_t(c.v + 2), c.h), 255);
    EXPECT_EQ(pixel(1, c.v, int16_t(c.h + 6)), 255);
    EXPECT_EQ(pixel(1, int16_t(c.v - 1), c.h), 255);

    std::memset(HandlePtr(pixels), 0, size_t(GetHandleSize(pixels)));
    layoutstate().pen.fillpattern = 11;  // solid
    layoutstate().pen.fillfore = 255;
    {
        Track t({Point{int16_t(c.v - 7), int16_t(c.h - 7)}});  // the track is where the stamps go
        handlepaint(list(), cell, kPaintBrush);
    }
    // The stamp's 16 x 16 square runs from 7 above and left of the pointer's cell to 8 below and right.
    int painted = 0, above = 0;
    for (int16_t v = b.top; v < b.bottom; v++)
        for (int16_t h = b.left; h < b.right; h++) {
            if (!pixel(1, v, h)) continue;
            painted++;
            above += v < c.v;
            EXPECT_TRUE(v >= c.v - 7 && v <= c.v + 8 && h >= c.h - 7 && h <= c.h + 8) << v << "," << h;
        }
    EXPECT_GT(painted, 0);
    EXPECT_GT(above, 0);
    EXPECT_EQ(editorglobals.paint.stampshift.h, 0);
}

TEST_F(PaintFixture, ABlankBitmapGoesAtClosingUnlessItsFlagsKeepIt) {
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "removed");
        const int16_t n = int16_t(spotcount(list()));
        SpotRecord s = spot(0);
        if (keep) setspotflags(&s, int32_t(uint32_t(spotflags(&s)) | kKeepBlankFlag));
        putspotat(list(), 0, &s);
        ASSERT_EQ(putupbits(list(), 0), kPaintGoOn);
        EXPECT_EQ(openbmap().index, 0);
        putdownbits(list());
        EXPECT_EQ(spotcount(list()), keep ? n : n - 1);
        if (!keep) {
            SpotRecord first = spot(0);
            EXPECT_EQ(spotbounds(&first).top, 40);  // the front bitmap moved down to 0
        }
    }
}

TEST_F(PaintFixture, OpeningIsRefusedForColourWithoutColourDrawing) {
    SpotRecord s = spot(0);
    setspotcolorbits(&s, 1);
    putspotat(list(), 0, &s);
    ::mainglobals.rendering.hascolor = 0;
    EXPECT_EQ(putupbits(list(), 0), kPaintUsedUp);
    EXPECT_EQ(openbmap().index, -1);
    EXPECT_EQ(::mainglobals.rendering.paint.paintspot, -1);
}

TEST_F(PaintFixture, AClickOutsideEveryBitmapReleasedNearbyMakesNothing) {
    layoutstate().undostate = pedit::kUndoNone;
    handlepaint(list(), Point{220, 300}, kPaintBrush);
    EXPECT_EQ(spotcount(list()), 3);
    EXPECT_EQ(openbmap().index, -1);
    EXPECT_EQ(layoutstate().undostate, pedit::kUndoNone);
}

TEST_F(PaintFixture, AClickOutsideTheOpenBitmapClosesItFirst) {
    {
        Track t({Point{30, 30}, Point{31, 40}});
        handlepaint(list(), Point{30, 25}, kPaintPencil);
    }
    ASSERT_EQ(openbmap().index, 0);
    {
        Track t({Point{75, 130}});
        handlepaint(list(), Point{75, 120}, kPaintPencil);
    }
    EXPECT_EQ(openbmap().index, 1);
    EXPECT_NE(pixel(0, 30, 25), 0);  // the first stays painted
}

TEST_F(PaintFixture, TheEditMenuCutsAPaintSelection) {
    {
        Track t({Point{30, 30}, Point{30, 90}});
        handlepaint(list(), Point{30, 25}, kPaintLine);
    }
    ASSERT_EQ(openbmap().index, 0);
    ASSERT_NE(pixel(0, 30, 50), 0);
    paintedit(list(), pedit::kEditSelectAll);
    EXPECT_NE(::mainglobals.rendering.paint.selecting, 0);
    paintedit(list(), pedit::kEditClear);
    putdownbits(list());
    EXPECT_EQ(spotcount(list()), 2);  // cleared white, so it went at closing
}

// Select All on the bitmap being painted leaves the marquee current, and so does a Paste of a
// rectangle of pixels, whatever tool was current, so that the selection can be dragged at once.
TEST_F(PaintFixture, SelectAllAndPasteLeaveTheSelectionToolCurrent) {
    ASSERT_EQ(runinstalls(std::span(findstartupinstall("clipboardhooks"), 1)), 0);
    ASSERT_EQ(putupbits(list(), 1), kPaintGoOn);
    mirror().tool = kPaintPencil;
    storelayoutwindow();
    runedit(kMsgEditMenu, pedit::kEditSelectAll, w);
    EXPECT_EQ(mirror().tool, kPaintSelect);
    runedit(kMsgEditMenu, pedit::kEditCopy, w);
    mirror().tool = kPaintPencil;
    storelayoutwindow();
    runedit(kMsgEditMenu, pedit::kEditPaste, w);
    EXPECT_NE(::mainglobals.rendering.paint.selecting, 0);
    EXPECT_EQ(mirror().tool, kPaintSelect);
    // Outside paint mode the Edit menu leaves the tool alone.
    putdownbits(list());
    mirror().mode = kModeGraphics;
    mirror().tool = kToolArrow;
    storelayoutwindow();
    runedit(kMsgEditMenu, pedit::kEditSelectAll, w);
    EXPECT_EQ(mirror().tool, kToolArrow);
}

// ---- the brush and pattern editors ----

// The middle of cell (row, column) of a grid or palette at (top, left) with cells `step` apart.
std::string at(int top, int left, int row, int column, int step = 8) {
    return std::to_string(left + step * column + 3) + "," + std::to_string(top + step * row + 3);
}

// The Objects menu on a paint selection of the back bitmap (20,20 to 60,100): two marked pixels at
// (30,30) and (30,31), a marquee from (30,30) to (34,40) around them.
struct PaintSelection : PaintFixture {
    void SetUp() override {
        PaintFixture::SetUp();
        ASSERT_EQ(putupbits(list(), 0), kPaintGoOn);
        set(30, 30, 5);
        set(30, 31, 6);
    }
    void set(int16_t v, int16_t h, uint8_t value) {
        const PaintState& s = ::mainglobals.rendering.paint;
        HandlePtr(
            s.sourcebits)[size_t(v - s.sourcerect.top) * size_t(s.rowbytes) + size_t(h - s.sourcerect.left)] =
            value;
    }
    void marquee(Point from, Point to, uint16_t modifiers = 0) {
        ::mainglobals.rendering.paint.trackmodifiers = modifiers;
        Track t({to, to});
        handlepaint(list(), from, kPaintSelect);
        ::mainglobals.rendering.paint.trackmodifiers = 0;
    }
    const PaintState& paint() { return ::mainglobals.rendering.paint; }
};

TEST_F(PaintSelection, FlipMirrorsTheSelectionAndReachesTheBitmapWhenCommitted) {
    marquee(Point{30, 30}, Point{34, 40});
    ASSERT_NE(paint().selecting, 0);
    pedit::spotalt3(list(), pedit::kOptFlipHorizontal);
    EXPECT_EQ(editorglobals.store.flipdirection, 1);
    EXPECT_EQ(pixel(0, 30, 30), 5);  // the bitmap is untouched until the commit
    putdownbits(list());
    EXPECT_EQ(pixel(0, 30, 39), 5);
    EXPECT_EQ(pixel(0, 30, 38), 6);
    EXPECT_EQ(pixel(0, 30, 30), 0);

    ASSERT_EQ(putupbits(list(), 0), kPaintGoOn);
    marquee(Point{30, 30}, Point{34, 40});
    pedit::spotalt3(list(), pedit::kOptFlipVertical);
    putdownbits(list());
    EXPECT_EQ(pixel(0, 33, 39), 5);
    EXPECT_EQ(pixel(0, 30, 39), 0);
}

TEST_F(PaintSelection, RotateTurnsAboutTheCentreLiftingAFreshSelection) {
    struct Case {
        int16_t item;
        Rect turned;
        Point five, six;  // where (30,30) and (30,31) go
    };
    // The 10 x 4 rectangle turns into 4 x 10 about its centre (32, 35); the first case's pixels lie
    // outside the second's selection.
    for (const Case& c : {Case{pedit::kOptRotateRight, Rect{27, 33, 37, 37}, Point{27, 36}, Point{28, 36}},
                          Case{pedit::kOptRotateLeft, Rect{27, 33, 37, 37}, Point{36, 33}, Point{35, 33}}}) {
        ASSERT_EQ(putupbits(list(), 0), kPaintGoOn);
        set(30, 30, 5);
        set(30, 31, 6);
        marquee(Point{30, 30}, Point{34, 40});
        pedit::spotalt3(list(), c.item);
        EXPECT_EQ(paint().newselect, 0) << c.item;
        EXPECT_EQ(pixel(0, 30, 30), 0) << c.item;  // lifted out of the bitmap
        EXPECT_TRUE(EqualRect(&paint().selectrect, &c.turned)) << c.item;
        putdownbits(list());
        EXPECT_EQ(pixel(0, c.five.v, c.five.h), 5) << c.item;
        EXPECT_EQ(pixel(0, c.six.v, c.six.h), 6) << c.item;
    }
}

TEST_F(PaintSelection, ARotationThatWouldLeaveTheBitmapChangesNothing) {
    // 30 wide and 4 high at the top of the bitmap: turned, it would reach above row 20.
    marquee(Point{22, 30}, Point{26, 60});
    const Rect before = paint().selectrect;
    set(22, 30, 9);
    pedit::spotalt3(list(), pedit::kOptRotateRight);
    EXPECT_TRUE(EqualRect(&paint().selectrect, &before));
    EXPECT_EQ(paint().newselect, 1);
    EXPECT_EQ(pixel(0, 22, 30), 9);
}

TEST_F(PaintSelection, InvertComplementsAFreshSelectionInTheBitmapAndUndoGoesBack) {
    marquee(Point{30, 30}, Point{34, 40});
    EXPECT_EQ(layoutstate().undostate, pedit::kUndoSaved);  // the marquee saved the undo copy
    pedit::spotalt3(list(), pedit::kOptInvert);
    EXPECT_EQ(pixel(0, 30, 30), uint8_t(~5));
    EXPECT_EQ(pixel(0, 33, 39), 0xFF);  // white made black
    EXPECT_EQ(pixel(0, 34, 40), 0);     // outside the selection
    ASSERT_NE(paint().selecting, 0);
    pedit::spotnodo(list());
    EXPECT_EQ(pixel(0, 30, 30), 5);
    EXPECT_EQ(pixel(0, 33, 39), 0);
    // The selection went with the pixels it was made on.
    EXPECT_EQ(paint().selecting, 0);
    EXPECT_EQ(paint().newselect, 0);
    // Painting goes on in the bitmap the object shows, after the undo and after the redo.
    set(31, 31, 3);
    EXPECT_EQ(pixel(0, 31, 31), 3);
    pedit::spotnodo(list());
    EXPECT_EQ(pixel(0, 30, 30), uint8_t(~5));
    set(31, 32, 4);
    EXPECT_EQ(pixel(0, 31, 32), 4);
}

// Undo after a run of nudges goes back to the bitmap before the selection was lifted: only the nudge
// that lifts a fresh selection saves the undo copy, and a key that does nothing saves none.
TEST_F(PaintSelection, UndoAfterNudgesGivesBackTheBitmapBeforeTheLift) {
    marquee(Point{30, 30}, Point{34, 40});
    bmapkey(list(), 'q');  // no paint key: nothing happens
    for (int i = 0; i < 3; i++) bmapkey(list(), 29);
    EXPECT_EQ(pixel(0, 30, 30), 0);  // lifted: the area is white under the floating selection
    EXPECT_EQ(paint().selectrect.left, 33);
    pedit::spotnodo(list());
    EXPECT_EQ(pixel(0, 30, 30), 5);
    EXPECT_EQ(pixel(0, 30, 31), 6);
    // The whole bitmap selected cannot move: the nudge does nothing, nothing is lifted.
    paintedit(list(), pedit::kEditSelectAll);
    bmapkey(list(), 28);
    EXPECT_NE(paint().newselect, 0);
    putdownbits(list());
    EXPECT_EQ(pixel(0, 30, 30), 5);
}

TEST_F(PaintSelection, CopyOfPixelsEndsUndoAndCutSavesItsOwn) {
    ASSERT_EQ(runinstalls(std::span(findstartupinstall("clipboardhooks"), 1)), 0);
    marquee(Point{30, 30}, Point{34, 40});
    ASSERT_EQ(layoutstate().undostate, pedit::kUndoSaved);
    pedit::spotedit(list(), pedit::kEditCopy);
    EXPECT_EQ(layoutstate().undostate, pedit::kUndoNone);
    EXPECT_FALSE(HandleIsLive(layoutstate().paintundobits));
    pedit::spotedit(list(), pedit::kEditCut);
    EXPECT_EQ(layoutstate().undostate, pedit::kUndoSaved);
    EXPECT_EQ(pixel(0, 30, 30), 0);
    pedit::spotnodo(list());
    EXPECT_EQ(pixel(0, 30, 30), 5);
}

TEST_F(PaintSelection, AnotherToolPutsTheSelectionDownAndKeepsTheBitmapOpen) {
    marquee(Point{30, 30}, Point{34, 40});
    ASSERT_NE(paint().selecting, 0);
    dropselection(list());
    EXPECT_EQ(paint().selecting, 0);
    EXPECT_EQ(paint().lassoing, 0);
    EXPECT_GE(openbmap().index, 0);
    EXPECT_EQ(pixel(0, 30, 30), 5);  // the pixels stay where they were
}

TEST_F(PaintSelection, InvertOfALassoGoesThroughItsMask) {
    set(31, 32, 7);
    // With Option the marquee becomes a lasso of its contents: (30,30) to (31,32), (31,30) and (31,31)
    // white and reachable from the edge, so outside the mask.
    marquee(Point{28, 28}, Point{36, 44}, optionKey);
    ASSERT_NE(paint().lassoing, 0);
    pedit::spotalt3(list(), pedit::kOptInvert);
    EXPECT_EQ(pixel(0, 30, 30), uint8_t(~5));
    EXPECT_EQ(pixel(0, 31, 32), uint8_t(~7));
    EXPECT_EQ(pixel(0, 31, 30), 0);
}

// The layout window's colour at a card point, read in card coordinates; the port is left in window
// coordinates as the editor's main loop leaves it between events.
bool whiteat(WindowRef w, int16_t v, int16_t h) {
    SetPort(GetWindowPort(w));
    pedit::clipup();
    RGBColor c{};
    GetCPixel(h, v, &c);
    pedit::clipdown();
    return c.red == 0xFFFF && c.green == 0xFFFF && c.blue == 0xFFFF;
}

// The marching ants of a marquee are drawn at each idle step in the layout window, where the card
// shows the selection's frame (whatever coordinates the port is left in), and they move from one step
// to the next.
TEST_F(PaintSelection, TheIdleMarchesTheAntsRoundTheSelectionInTheLayoutWindow) {
    marquee(Point{30, 30}, Point{34, 40});
    ASSERT_NE(paint().selecting, 0);
    // The frame's bottom row and right column: white in the bitmap.
    std::vector<Point> frame;
    for (int16_t h = 30; h < 40; h++) frame.push_back(Point{33, h});
    for (int16_t v = 30; v < 34; v++) frame.push_back(Point{v, 39});
    auto seen = [&] {
        std::vector<bool> white;
        for (Point p : frame) white.push_back(whiteat(w, p.v, p.h));
        return white;
    };
    const std::vector<bool> before = seen();
    EXPECT_EQ(std::count(before.begin(), before.end(), false), 0);
    SetPort(GetWindowPort(w));
    pedit::clipdown();
    const int16_t phase = paint().patcount;
    bmapidle(1);
    const std::vector<bool> first = seen();
    EXPECT_GT(std::count(first.begin(), first.end(), false), 0);  // the ants are there
    EXPECT_GT(std::count(first.begin(), first.end(), true), 0);   // and they are stripes
    EXPECT_EQ(paint().patcount, phase + 1);
    bmapidle(1);
    EXPECT_NE(seen(), first);  // they moved
    // Outside the frame (and at the frame's place in window coordinates) nothing was drawn.
    EXPECT_TRUE(whiteat(w, 34, 38));
    EXPECT_TRUE(whiteat(w, int16_t(33 - pedit::kCardTop), int16_t(38 - pedit::kCardLeft)));
    // In fat bits the ants march over the magnified frame: its right column is eight cells wide.
    togglefats(list());
    pedit::fatutil(0, 0);  // the magnified view's top left in sight
    SetPort(GetWindowPort(w));
    pedit::clipup();
    drawopenbmap(list());  // the update of the magnified view
    pedit::clipdown();
    bmapidle(1);
    const Rect& src = paint().sourcerect;
    int inked = 0;
    for (int16_t v = 30; v < 34; v++)
        inked +=
            !whiteat(w, int16_t((v - src.top) * kFatScale + 4), int16_t((39 - src.left) * kFatScale + 4));
    EXPECT_GT(inked, 0);
    // Inside the frame the magnified selection is white.
    EXPECT_TRUE(
        whiteat(w, int16_t((31 - src.top) * kFatScale + 4), int16_t((35 - src.left) * kFatScale + 4)));
    togglefats(list());
}

// What the layout window shows of a selection before it is put down: dragged, its pixels at the new
// place and white at the old; flipped, mirrored over the bitmap's own (which keeps them until the
// commit); in fat bits, magnified.
TEST_F(PaintSelection, AFloatingOrFlippedSelectionShowsWhereItIsBeforeItIsPutDown) {
    marquee(Point{30, 30}, Point{34, 40});
    {
        // The click comes in card coordinates of the layout window.
        SetPort(GetWindowPort(w));
        pedit::clipup();
        Track t({Point{31, 41}, Point{31, 51}});
        handlepaint(list(), Point{31, 31}, kPaintSelect);
        pedit::clipdown();
    }
    ASSERT_EQ(paint().newselect, 0);
    ASSERT_EQ(paint().selectrect.left, 50);
    EXPECT_EQ(pixel(0, 30, 50), 0);  // floating: not in the bitmap yet
    EXPECT_FALSE(whiteat(w, 30, 50));
    EXPECT_FALSE(whiteat(w, 30, 51));
    EXPECT_TRUE(whiteat(w, 30, 30));
    // The window drawn again (an update) shows it there too.
    auto redraw = [&] {
        SetPort(GetWindowPort(w));
        pedit::clipup();
        EraseRect(&paint().sourcerect);
        drawopenbmap(list());
        pedit::clipdown();
    };
    redraw();
    EXPECT_FALSE(whiteat(w, 30, 50));
    editorglobals.store.flipdirection = 1;
    flipaint();
    redraw();
    EXPECT_TRUE(whiteat(w, 30, 50));
    EXPECT_FALSE(whiteat(w, 30, 59));
    EXPECT_FALSE(whiteat(w, 30, 58));
    // In fat bits the selection is drawn magnified over the magnified bitmap.
    togglefats(list());
    pedit::fatutil(0, 0);  // the magnified view's top left in sight
    redraw();
    const Rect& src = paint().sourcerect;
    const int16_t v = int16_t((30 - src.top) * kFatScale + 3), h = int16_t((59 - src.left) * kFatScale + 3);
    EXPECT_FALSE(whiteat(w, v, h));
    EXPECT_TRUE(whiteat(w, v, int16_t(h - 8 * kFatScale)));
    togglefats(list());
}

TEST_F(PaintSelection, TheMenuOffersInvertFlipAndRotateForARectangleSelection) {
    MenuRef m = NewMenu(7, PName("Objects"));
    for (int i = 0; i < 17; i++) AppendMenu(m, PName("x"));
    pedit::spotalt3flags(list(), m);
    EXPECT_FALSE(IsMenuItemEnabled(m, pedit::kOptInvert));
    marquee(Point{30, 30}, Point{34, 40});
    pedit::spotalt3flags(list(), m);
    for (int16_t item : {pedit::kOptInvert, pedit::kOptFlipHorizontal, pedit::kOptFlipVertical,
                         pedit::kOptRotateLeft, pedit::kOptRotateRight, pedit::kOptFatBits})
        EXPECT_TRUE(IsMenuItemEnabled(m, item)) << item;
    DisposeMenu(m);
}

// The crosshair overlay's guides round a paint drag's rectangle: its edges against the other objects'
// (a left edge on the rectangle graphic's lit, its right edge dashed grey), magnified in fat bits.
TEST_F(PaintSelection, TheGuidesFollowTheRectangleOfAPaintDrag) {
    const LayoutEditorData& d = mirror();
    ASSERT_NE(d.overlay, 0u);
    const std::vector<uint32_t>& px = *WindowSurface(d.overlay);
    const Rect port = WindowBounds(d.overlay);
    const int32_t width = port.right - port.left;
    const CGrafPtr layout = GetWindowPort(w);
    // Where a card rectangle lies on the overlay (the layout window's port in card coordinates).
    auto onoverlay = [&](Rect r) {
        Point tl{r.top, r.left}, br{r.bottom, r.right};
        LocalToGlobal(layout, &tl);
        LocalToGlobal(layout, &br);
        GlobalToLocal(GetWindowPort(d.overlay), &tl);
        GlobalToLocal(GetWindowPort(d.overlay), &br);
        return Rect{tl.v, tl.h, br.v, br.h};
    };
    // The strongest line within a pixel of column x at row y: blue for a lit edge, grey for another.
    enum Line { kNone, kGrey, kLit };
    auto line = [&](int16_t x, int16_t y) {
        Line found = kNone;
        for (int16_t dx = -1; dx <= 1; dx++) {
            const uint32_t p = px[size_t(y) * size_t(width) + size_t(x + dx)];
            if (!(p >> 24)) continue;
            const uint32_t red = (p >> 16) & 0xFF, blue = p & 0xFF;
            found = std::max(found, blue > red + 40 ? kLit : kGrey);
        }
        return found;
    };
    SetPort(layout);
    pedit::clipup();
    const Rect dragged{30, 150, 40, 170};  // its left edge is the rectangle graphic's
    paintguides(&dragged);
    EXPECT_EQ(std::count_if(px.begin(), px.end(), [](uint32_t p) { return p >> 24; }), 0)
        << "the crosshair is off";
    pedit::mirror().crosshair = kCrosshairOn;
    pedit::ovlshow(true);
    paintguides(&dragged);
    Rect o = onoverlay(dragged);
    const int16_t below = int16_t(o.bottom + 20);
    EXPECT_EQ(line(o.left, below), kLit);
    EXPECT_EQ(line(int16_t(o.right - 1), below), kGrey);
    EXPECT_EQ(line(int16_t(o.right + 20), below), kNone);
    // A pen's point has the crosshair through it: its lines never lit, even on the rectangle graphic's
    // left edge, as a guide there is.
    pedit::ovlerase();
    const Rect point{50, 150, 50, 150};
    paintguides(&point);
    const Rect dot = onoverlay(point);
    EXPECT_EQ(line(int16_t(dot.left - 1), int16_t(dot.top + 20)), kGrey);
    EXPECT_EQ(line(int16_t(dot.left + 20), int16_t(dot.top + 20)), kNone);
    // In fat bits the lines run along the magnified rectangle.
    togglefats(list());
    pedit::fatutil(0, 0);
    SetPort(layout);
    pedit::clipup();
    const Rect inside{30, 30, 34, 40};
    paintguides(&inside);
    Rect fat = inside;
    fatonormalrect(&fat);
    o = onoverlay(fat);
    EXPECT_NE(line(int16_t(o.left - 1), int16_t(o.bottom + 20)), kNone);
    EXPECT_NE(line(int16_t(o.right - 1), int16_t(o.bottom + 20)), kNone);
    EXPECT_EQ(line(int16_t(o.left + 20), int16_t(o.bottom + 20)), kNone);
    togglefats(list());
    pedit::ovlerase();
    pedit::clipdown();
    pedit::mirror().crosshair = kFlagOff;
    pedit::storelayoutwindow();
}

// In fat bits the overlay's rulers count the magnified pixels: a tick on each, 8 apart and 2 into its
// square, a long one and a label on every fifth, numbered as the bitmap's rows and columns on the card.
TEST_F(PaintSelection, InFatBitsTheRulersCountTheMagnifiedPixels) {
    const LayoutEditorData& d = mirror();
    ASSERT_NE(d.overlay, 0u);
    const std::vector<uint32_t>& px = *WindowSurface(d.overlay);
    const Rect port = WindowBounds(d.overlay);
    const int32_t width = port.right - port.left;
    auto inked = [&](int16_t x, int16_t y) {
        for (int16_t dy = -1; dy <= 1; dy++)
            if (px[size_t(y + dy) * size_t(width) + size_t(x)] != 0xFFFFFFFFu) return true;
        return false;
    };
    pedit::mirror().crosshair = kCrosshairOn;
    pedit::ovlshow(true);
    togglefats(list());
    Rect view{}, source{};
    ASSERT_TRUE(pellamy::fatview(&view, &source));
    ASSERT_EQ(source.top, 20);
    ASSERT_EQ(source.left, 20);
    struct Case {
        int16_t h, v;
        int16_t fifthy, fifthx;  // the left ruler's tick of a fifth row, the top ruler's of a column
    };
    // At (0, 0) rows and columns 20 and 25; scrolled by (24, 20), row 22 lies at 10, so 25 at 34,
    // and column 23 at 13, so 25 at 29.
    for (const Case c : {Case{0, 0, 14, 13}, Case{24, 20, 34, 29}}) {
        pedit::fatutil(c.h, c.v);
        pedit::ovldrawrulers();
        EXPECT_TRUE(inked(10, c.fifthy)) << c.h << " the long tick of a fifth row";
        EXPECT_TRUE(inked(1, int16_t(c.fifthy + 8))) << c.h << " the next row's tick";
        EXPECT_FALSE(inked(10, int16_t(c.fifthy + 8))) << c.h << " is short";
        EXPECT_TRUE(inked(c.fifthx, 8)) << c.h << " the long tick of a fifth column";
        EXPECT_TRUE(inked(int16_t(c.fifthx + 8), 2)) << c.h << " the next column's tick";
        EXPECT_FALSE(inked(int16_t(c.fifthx + 8), 8)) << c.h << " is short";
        size_t label = 0;
        for (int16_t y = 3; y <= 8; y++)
            for (int16_t x = int16_t(c.fifthx - 7); x <= c.fifthx + 7; x++)
                label += px[size_t(y) * size_t(width) + size_t(x)] != 0xFFFFFFFFu;
        EXPECT_GT(label, 8u) << c.h << " the column's number centred on its tick";
    }
    togglefats(list());
    pedit::ovlerase();
    pedit::mirror().crosshair = kFlagOff;
    pedit::storelayoutwindow();
}

// The picture buffers go under memory pressure and when the layout window closes.
TEST_F(PaintFixture, MemoryPressureAndClosingTheWindowEmptyThePictureBuffers) {
    KeepState<EditorStoreHooks> keepstore{editorglobals.hooks.store};
    KeepState<EditorMemoryHooks> keepmemory{editorglobals.hooks.memory};
    KeepState<Handle> keeplist{editorglobals.paint.pictbuffers};
    editorglobals.paint.pictbuffers = {};
    ASSERT_EQ(runinstalls(std::span(findstartupinstall("storehooks"), 1)), 0);
    const auto add = [](const char* key) {
        PictCacheEntry e{};
        e.kind = kPictAsPicture;
        e.key = NewHandle(Size(std::strlen(key)));
        std::memcpy(HandlePtr(e.key), key, std::strlen(key));
        e.picture = NewHandle(4);
        ASSERT_EQ(addpictbuffer(&e), 0);
    };
    add("10001");
    add("10002");
    ASSERT_EQ(pictbuffercount(), 2);
    editorglobals.hooks.memory.purgemem(INT32_MAX);
    EXPECT_EQ(pictbuffercount(), 0);
    add("10003");
    runedit(kMsgClose, 0, w);
    EXPECT_EQ(pictbuffercount(), 0);
    if (HandleIsLive(editorglobals.paint.pictbuffers)) DisposeHandle(editorglobals.paint.pictbuffers);
}

TEST_F(PaintFixture, ThePatternEditorPicksEditsAndKeepsOnlyOnOK) {
    LayoutPenState& pen = layoutstate().pen;
    ASSERT_TRUE(HandleIsLive(pen.patterns));
    pen.fillpattern = kNoPattern;
    const std::vector<uint8_t> before(HandlePtr(pen.patterns),
                                      HandlePtr(pen.patterns) + GetHandleSize(pen.patterns));
    {
        // Dialog 1100: the fat bits at (20, 20), the palette at (20, 110), 8 patterns a column.
        DialogLines lines("click " + at(20, 20, 0, 0) + "\n2\n");
        editpat();
        EXPECT_EQ(pen.fillpattern, kNoPattern);
        EXPECT_EQ(std::vector<uint8_t>(HandlePtr(pen.patterns),
                                       HandlePtr(pen.patterns) + GetHandleSize(pen.patterns)),
                  before);
    }
    // The last palette cell is empty; pattern 9 (row 1 of column 1) is picked, its first row painted.
    DialogLines lines("click " + at(20, 110, 7, 7, 20) + "\nclick " + at(20, 110, 1, 1, 20) + "\npress " +
                      at(20, 20, 0, 0) + " to " + at(20, 20, 0, 7) + "\n1\n");
    // A list shorter than its 63 patterns is padded white when the editor opens.
    Pattern nine{};
    const Size at9 = kPatternListHeader + 9 * kPatternBytes;
    if (GetHandleSize(pen.patterns) >= at9 + kPatternBytes)
        std::memcpy(nine.pat, HandlePtr(pen.patterns) + at9, 8);
    editpat();
    EXPECT_EQ(pen.fillpattern, 9);
    ASSERT_GE(GetHandleSize(pen.patterns), kPatternListHeader + kPatternCount * kPatternBytes);
    const uint8_t* edited = HandlePtr(pen.patterns) + kPatternListHeader + 9 * kPatternBytes;
    EXPECT_EQ(edited[0], (nine.pat[0] & 0x80) ? 0x00 : 0xFF);
    EXPECT_EQ(std::memcmp(edited + 1, nine.pat + 1, 7), 0);
}

TEST_F(PaintFixture, TheBrushEditorMakesThePickedBrushCurrent) {
    LayoutPenState& pen = layoutstate().pen;
    EXPECT_EQ(brushat(Point{20, 180}, Point{20 + 22 * 2 + 5, 180 + 22 * 3 + 5}), 11);
    EXPECT_EQ(patternat(Point{20, 110}, Point{20 + 20 * 7 + 5, 110 + 20 * 7 + 5}), -1);
    pen.brush = 0;
    DialogLines lines("click " + at(20, 180, 2, 1, 22) + "\n1\n");
    editbrush();
    EXPECT_EQ(pen.brush, 9);
    // A drag along two sides of a square in the fat bits (dialog 1700's at (20, 20)) paints its way,
    // not the straight line from the press to the release.
    std::vector<uint8_t> brush(HandlePtr(pen.brushes) + 32 * 9, HandlePtr(pen.brushes) + 32 * 10);
    const bool set = (brush[2] & 0x40) != 0;  // row 1, column 1 decides the drag's action
    DialogLines drag("press " + at(20, 20, 1, 1) + " to " + at(20, 20, 1, 4) + " to " + at(20, 20, 4, 4) +
                     "\n1\n");
    editbrush();
    const uint8_t* edited = HandlePtr(pen.brushes) + 32 * 9;
    for (int16_t c = 1; c <= 4; c++) EXPECT_EQ((edited[2] & (0x80 >> c)) != 0, !set) << "row 1, column " << c;
    for (int16_t r = 2; r <= 4; r++)
        EXPECT_EQ((edited[2 * r] & 0x08) != 0, !set) << "row " << r << ", column 4";
    EXPECT_EQ((edited[2 * 3] & 0x20) != 0, (brush[2 * 3] & 0x20) != 0) << "row 3, column 2: off the way";
}

// ---- align and distribute ----

using Box = std::array<int16_t, 4>;
struct Placed {
    Box box;
    bool selected = true;
    bool locked = false;
};

// Five objects made, aligned by the rules, their rectangles afterwards.
struct AlignRun : PaintFixture {
    std::vector<Box> align(const std::vector<Placed>& objects, int16_t hor, int16_t ver, int16_t uniform) {
        SpotRecord model = spot(2);
        SetHandleSize(list(), 0);
        for (const Placed& o : objects) {
            SpotRecord s = model;
            setspotbounds(&s, Rect{o.box[0], o.box[1], o.box[2], o.box[3]});
            setspotselect(&s, o.selected ? 1 : 0);
            setspotflags(&s, o.locked ? int32_t(kLockedFlag) : 0);
            PtrAndHand(&s, list(), Size(sizeof s));
        }
        alignspots(list(), hor, ver, uniform);
        std::vector<Box> out;
        for (int16_t i = 0; i < spotcount(list()); i++) {
            SpotRecord s = spot(i);
            const Rect r = spotbounds(&s);
            out.push_back(Box{r.top, r.left, r.bottom, r.right});
        }
        return out;
    }
};

TEST_F(AlignRun, EdgesCentresAndEvenSpacingOverFiveObjects) {
    // Lefts 10, 40, 25, 60, 5 (the last locked), centres from 15 to 88.
    const std::vector<Placed> five = {{{100, 10, 120, 20}},
                                      {{40, 40, 60, 80}},
                                      {{70, 25, 90, 45}},
                                      {{10, 60, 30, 90}},
                                      {{0, 5, 50, 200}, true, true}};
    struct Case {
        const char* what;
        int16_t hor, ver, uniform;
        std::vector<Box> want;
    };
    const Case cases[] = {
        {"left edges: the smallest left of the four unlocked",
         kAlignFirst,
         kAlignNone,
         0,
         {{100, 10, 120, 20}, {40, 10, 60, 50}, {70, 10, 90, 30}, {10, 10, 30, 40}, {0, 5, 50, 200}}},
        {"right edges: the largest right",
         kAlignLast,
         kAlignNone,
         0,
         {{100, 80, 120, 90}, {40, 50, 60, 90}, {70, 70, 90, 90}, {10, 60, 30, 90}, {0, 5, 50, 200}}},
        // Centres 15, 60, 35, 75: the average 46 (185 / 4); each centre rounds down.
        {"horizontal centres on their average",
         kAlignCentre,
         kAlignNone,
         0,
         {{100, 41, 120, 51}, {40, 26, 60, 66}, {70, 36, 90, 56}, {10, 31, 30, 61}, {0, 5, 50, 200}}},
        {"tops and bottoms together",
         kAlignNone,
         kAlignLast,
         0,
         {{100, 10, 120, 20}, {100, 40, 120, 80}, {100, 25, 120, 45}, {100, 60, 120, 90}, {0, 5, 50, 200}}},
        // Vertical centres 110, 50, 80, 20: spread 20 to 110 in steps of 30, in list order.
        {"left edges spaced evenly from the top centre down, in list order",
         kAlignFirst,
         kAlignNone,
         1,
         {{10, 10, 30, 20}, {40, 10, 60, 50}, {70, 10, 90, 30}, {100, 10, 120, 40}, {0, 5, 50, 200}}},
        // Horizontal centres 15 to 75 in steps of 20; tops on 10.
        {"tops spaced evenly from the left centre, in list order",
         kAlignNone,
         kAlignFirst,
         1,
         {{10, 10, 30, 20}, {10, 15, 30, 55}, {10, 45, 30, 65}, {10, 60, 30, 90}, {0, 5, 50, 200}}},
        {"no rule moves nothing",
         kAlignNone,
         kAlignNone,
         0,
         {{100, 10, 120, 20}, {40, 40, 60, 80}, {70, 25, 90, 45}, {10, 60, 30, 90}, {0, 5, 50, 200}}},
    };
    for (const Case& c : cases) EXPECT_EQ(align(five, c.hor, c.ver, c.uniform), c.want) << c.what;
}

// What moves is redrawn where the card shows it: its old and new areas, in window coordinates (the
// card lies kCardLeft and kCardTop into the window), whichever port was current.
TEST_F(AlignRun, TheMovedObjectsAreasAreInvalidatedWhereTheCardShowsThem) {
    SetPort(0);
    ValidWindow(w);
    align({{{100, 10, 120, 20}}, {{40, 40, 60, 80}}}, kAlignFirst, kAlignNone, 0);
    Rect update;
    ASSERT_TRUE(GetWindowUpdateRect(w, &update));
    EXPECT_LE(update.top, 40 + pedit::kCardTop);
    EXPECT_LE(update.left, 10 + pedit::kCardLeft);
    EXPECT_GE(update.bottom, 120 + pedit::kCardTop);
    EXPECT_GE(update.right, 80 + pedit::kCardLeft);
    GrafPtr now = 0;
    GetPort(&now);
    EXPECT_EQ(now, 0u) << "the caller's port is current again";
}

TEST_F(AlignRun, UnselectedObjectsStayAndOneObjectSpacedKeepsItsPlace) {
    EXPECT_EQ(align({{{0, 10, 10, 20}}, {{0, 40, 10, 50}, false}}, kAlignLast, kAlignNone, 0),
              (std::vector<Box>{{0, 10, 10, 20}, {0, 40, 10, 50}}));
    EXPECT_EQ(align({{{30, 10, 50, 20}}}, kAlignFirst, kAlignCentre, 1),
              (std::vector<Box>{{30, 10, 50, 20}}));
}

}  // namespace
}  // namespace pellamy
