// Drawing and hit testing: offsets and points round-trip over every offset of varied layouts, every
// pixel column of a line lands on its nearest character edge, the edges of the text, lines and
// paragraphs, the selection region, and golden images of a styled field with a selection, active and
// inactive, scrolled to its middle.
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDGolden_testkit.h"
#include "runtime/textengine/weRT_testkit.h"
#include "runtime/textengine/textengineown.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace wetest;

struct Draw : EngineFixture {
    void TearDown() override {
        _WEForgetRgn(&textengineown().hiliteRgn);
        EngineFixture::TearDown();
    }
    void setstyle(WEReference we, int32_t a, int32_t b, uint32_t mode, RunStyle s) {
        ASSERT_EQ(_WESetStyleRange(a, b, mode, &s, we), noErr);
    }
    // A paragraph of mixed fonts, sizes and faces over several lines.
    WEReference mixed(int32_t width) {
        WEReference we =
            make("The quick brown fox jumps over the lazy dog.\rSecond paragraph here, centred.\r"
                 "Third and last one with tail   ",
                 width);
        setstyle(we, 4, 9, weDoPointSize | weDoFontFamily, style(kMonaco, 18));
        setstyle(we, 16, 19, weDoReplaceFace, style(0, 0, 1));  // bold
        setstyle(we, 26, 34, weDoPointSize, style(0, 9));
        RulerRecord centre{};
        centre.alignment = 1;
        EXPECT_EQ(_WESetRulerRange(46, 50, weDoAlignment, &centre, we), noErr);
        EXPECT_EQ(WECalText(we), noErr);
        return we;
    }
};

// While a picture is being recorded from the port, a justified line's text is measured with its slop,
// as it is drawn there; otherwise it is measured as set.
TEST_F(Draw, AJustifiedLineIsMeasuredWithItsSlopWhileAPictureIsRecorded) {
    World w(300, 200);
    const int32_t c = cw('a');
    WEReference we = make("aaaa bbbb cccc dddd", 12 * c + c / 2);
    RulerRecord full{};
    full.alignment = 2;
    ASSERT_EQ(_WESetRulerRange(0, 1, weDoAlignment, &full, we), noErr);
    ASSERT_EQ(WECalText(we), noErr);
    const int32_t slop = _WELine(rec(we), 0)->lineSlop;
    ASSERT_GT(slop, c);
    for (bool recording : {false, true}) {
        SCOPED_TRACE(recording);
        const Rect frame{0, 0, 100, 100};
        if (recording) {
            ASSERT_EQ(OpenPicture(&frame), noErr);
        }
        LongPt p{};
        WEGetPoint(5, 0, &p, nullptr, we);
        const int32_t shift = recording ? slop : 0;
        EXPECT_EQ(p.h, 5 * c + shift);
        int8_t edge = 0;
        const LongPt at{2, int32_t(5 * c + shift + 1)};
        EXPECT_EQ(WEGetOffset(&at, &edge, we), 5);
        if (recording) KillPicture(ClosePicture());
    }
}

// The restricted context of an offset is its style run, at most the context limit to each side.
TEST_F(Draw, TheRestrictedContextIsTheRunAroundTheOffset) {
    WEReference we = make(std::string(20000, 'a') + "bbb");
    setstyle(we, 20000, 20003, weDoPointSize, style(0, 18));
    int32_t s = -1, e = -1;
    EXPECT_EQ(_WEGetRestrictedContext(20001, &s, &e, we), smRoman);
    EXPECT_EQ(s, 20000);
    EXPECT_EQ(e, 20003);
    EXPECT_EQ(_WEGetRestrictedContext(19000, &s, &e, we), smRoman);
    EXPECT_EQ(s, 19000 - 16383);
    EXPECT_EQ(e, 20000);
}

TEST_F(Draw, EveryOffsetRoundTripsThroughItsPoint) {
    World w(300, 200);
    const std::vector<WEReference> layouts = {mixed(150), mixed(400), make("ab\rcd\r\r", 100), make("", 100),
                                              make("x", 100)};
    for (WEReference we : layouts) {
        const int32_t n = WEGetTextLength(we);
        for (int32_t o = 0; o <= n; o++) {
            LongPt p{};
            int16_t h = 0;
            WEGetPoint(o, 0, &p, &h, we);
            EXPECT_GT(h, 0);
            int8_t edge = 0;
            EXPECT_EQ(WEGetOffset(&p, &edge, we), o) << "offset " << o << " of " << n;
        }
    }
}

TEST_F(Draw, EveryPixelColumnOfALineGoesToTheNearestEdge) {
    World w(300, 200);
    WEReference we = mixed(1000);
    int32_t start = 0, end = 0;
    WEGetLineRange(0, &start, &end, we);
    std::vector<int32_t> edges;
    LongPt top{};
    for (int32_t o = start; o < end; o++) {
        LongPt p{};
        WEGetPoint(o, 0, &p, nullptr, we);
        edges.push_back(p.h);
        top = p;
    }
    for (int32_t h = -5; h < edges.back() + 20; h++) {
        const LongPt at{top.v + 2, h};
        const int32_t got = WEGetOffset(&at, nullptr, we) - start;
        ASSERT_GE(got, 0);
        ASSERT_LT(got, int32_t(edges.size()));
        // No other edge is nearer to the column than the one answered.
        for (int32_t e : edges) EXPECT_LE(std::abs(edges[size_t(got)] - h), std::abs(e - h) + 1) << h;
    }
}

TEST_F(Draw, PointsOutsideTheTextAndAtItsEdges) {
    World w(300, 200);
    WEReference we = make("centred line  \rnext\r", 200);
    RulerRecord centre{};
    centre.alignment = 1;
    ASSERT_EQ(_WESetRulerRange(0, 1, weDoAlignment, &centre, we), noErr);
    ASSERT_EQ(WECalText(we), noErr);
    const int32_t n = WEGetTextLength(we);
    struct {
        LongPt at;
        int32_t offset;
        int8_t edge;
    } cases[] = {
        {{-3, 50}, 0, kEdgeBefore},   // above the text
        {{5000, 5}, n, kEdgeAt},      // below it
        {{3, 1}, 0, kEdgeBefore},     // left of the centred text
        {{3, 199}, 14, kEdgeBefore},  // right of a paragraph's last line: before its return
    };
    for (const auto& c : cases) {
        int8_t edge = 9;
        EXPECT_EQ(WEGetOffset(&c.at, &edge, we), c.offset) << c.at.v << "," << c.at.h;
        EXPECT_EQ(edge, c.edge) << c.at.v << "," << c.at.h;
    }
    // After the final return the end lies on a new line below the last one, at the left.
    LongPt last{}, end{};
    int16_t height = 0;
    WEGetPoint(n - 1, 0, &last, &height, we);
    WEGetPoint(n, 0, &end, nullptr, we);
    EXPECT_EQ(end.v, last.v + height);
    EXPECT_EQ(end.h, 0);
}

TEST_F(Draw, LinesParagraphsAndWordsAroundAnOffset) {
    World w(300, 200);
    const int32_t cwid = cw('a');
    WEReference we = make("aaaa bbbb cccc\rdddd", 10 * cwid + cwid / 2);  // lines 0, 10, 15
    // The range a search finds around the offset, from the edge.
    auto expectfound = [we](void (*find)(int32_t, int8_t, int32_t*, int32_t*, WEReference), int32_t offset,
                            int8_t edge, int32_t start, int32_t end) {
        int32_t s = -1, e = -1;
        find(offset, edge, &s, &e, we);
        EXPECT_EQ(s, start) << offset;
        EXPECT_EQ(e, end) << offset;
    };
    expectfound(WEFindLine, 10, kEdgeBefore, 0, 10);
    expectfound(WEFindLine, 10, kEdgeAt, 10, 15);
    const LongPt pastline{2, 10 * cwid};  // right of a line that ends in a blank: before the blank
    EXPECT_EQ(WEGetOffset(&pastline, nullptr, we), 9);
    expectfound(WEFindParagraph, 11, kEdgeAt, 0, 15);
    expectfound(WEFindWord, 6, kEdgeAt, 5, 9);
    EXPECT_TRUE(_WEOffsetInRange(5, kEdgeBefore, 4, 5));
    EXPECT_FALSE(_WEOffsetInRange(5, kEdgeAt, 4, 5));
}

TEST_F(Draw, TheWordSearchSeesAtMostItsContextOnEachSide) {
    World w(300, 200);
    WEReference we = make(std::string(100000, 'a'), 30000);
    int32_t s = 0, e = 0;
    WEFindWord(50000, kEdgeAt, &s, &e, we);
    EXPECT_GE(s, 50000 - kWEContextLimit);
    EXPECT_LE(e, 50000 + kWEContextLimit);
}

TEST_F(Draw, TheSelectionRegionCoversItsLinesInsideTheView) {
    World w(300, 200);
    const int32_t cwid = cw('a');
    WEReference we = make("aaaa bbbb cccc dddd", 10 * cwid + cwid / 2);  // lines 0, 10, 19
    RgnHandle one = WEGetHiliteRgn(1, 3, we);
    Rect b;
    GetRegionBounds(one, &b);
    EXPECT_EQ(b.left, cwid);
    EXPECT_EQ(b.right, 3 * cwid);
    _WEForgetRgn(&one);
    RgnHandle two = WEGetHiliteRgn(12, 2, we);  // reversed, across two lines
    GetRegionBounds(two, &b);
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.right, 10 * cwid + cwid / 2);
    LongPt p{};
    WEGetPoint(12, 0, &p, nullptr, we);
    EXPECT_TRUE(PtInRgn(Point{int16_t(p.v + 1), int16_t(p.h - 1)}, two));
    EXPECT_FALSE(PtInRgn(Point{int16_t(p.v + 1), int16_t(p.h + 1)}, two));
    _WEForgetRgn(&two);
}

// The painted selection of a list field with tab stops and a horizontal scroll bar ends with its
// columns; without them it reaches the destination's right edge.
TEST_F(Draw, AListFieldsSelectionEndsWithItsColumns) {
    for (const bool list : {false, true}) {
        SCOPED_TRACE(list);
        World w(300, 60);
        const Rect all{0, 0, 60, 300};
        EraseRect(&all);
        WEReference we = make("a\rb", 300);
        WERec* r = rec(we);
        GetPort(&r->hostPort);
        if (list) {
            r->refValue |= kRefHorizontalScrollBar;
            ASSERT_EQ(WESetUserInfo(kTagTabSize, 40, we), noErr);
            ASSERT_EQ(WESetUserInfo(kWETagColumnCount, 2, we), noErr);
        }
        r->selFrom = 0;
        r->selTo = 3;
        r->statusWord |= statusActive;
        ASSERT_EQ(_WEDrawLines(0, r->lineTotal - 1, true, we), noErr);
        const int16_t v = int16_t(_WELine(r, 1)->lineTop / 2);
        RGBColor inside{}, beyond{};
        GetCPixel(70, v, &inside);
        GetCPixel(120, v, &beyond);
        const bool insidewhite = inside.red == 0xFFFF && inside.green == 0xFFFF && inside.blue == 0xFFFF;
        const bool beyondwhite = beyond.red == 0xFFFF && beyond.green == 0xFFFF && beyond.blue == 0xFFFF;
        EXPECT_FALSE(insidewhite) << "two columns of 40 reach past 70";
        EXPECT_EQ(beyondwhite, list);
    }
}

TEST_F(Draw, StyledFieldImages) {
    for (const bool active : {true, false}) {
        World w(220, 90);
        Rect all{0, 0, 90, 220};
        EraseRect(&all);
        WEReference we = mixed(200);
        setstyle(we, 0, 3, weDoTextColor, [] {
            RunStyle s{};
            s.textColor = RGBColor{0xC000, 0, 0};
            return s;
        }());
        setstyle(we, 20, 25, weDoReplaceFace, style(0, 0, 4));  // underline
        setstyle(we, 35, 40, weDoBackColor | weDoPatternCode, [] {
            RunStyle s{};
            s.backColor = RGBColor{0xFFFF, 0xFFFF, 0x8000};
            s.patternCode = srcCopy;
            return s;
        }());
        ASSERT_EQ(WECalText(we), noErr);
        WERec* r = rec(we);
        // Scrolled to its middle: the destination moved up by half the text's height past the view.
        const LongRect view{0, 0, 50, 200};
        WESetViewRect(&view, we);
        WEOffsetLongRect(&r->destBounds, 0, -(WEGetHeight(0, r->lineTotal, we) - 50) / 2);
        r->selFrom = 10;
        r->selTo = 60;
        if (active)
            r->statusWord |= statusActive;
        else
            r->statusWord &= ~statusActive;
        ASSERT_EQ(_WEDrawLines(0, r->lineTotal - 1, true, we), noErr);
        EXPECT_EQ(golden::compare(active ? "field_active" : "field_inactive", 48), "");
    }
}

TEST_F(Draw, LinesOutsideTheTableArePinnedAndAReversedRangeDrawsNothing) {
    World w(100, 40);
    Rect all{0, 0, 40, 100};
    EraseRect(&all);
    WEReference we = make("ink", 100);
    ASSERT_EQ(_WEDrawLines(1, 0, false, we), noErr);  // pinned to 0..0: the one line draws
    const golden::Image drawn = golden::capture();
    EraseRect(&all);
    ASSERT_EQ(_WEDrawLines(5, -3, false, we), noErr);  // pinned to 0..0 as well
    EXPECT_EQ(golden::capture().rgb, drawn.rgb);
    EraseRect(&all);
    WEReference two = make("a\rb", 100);
    ASSERT_EQ(_WEDrawLines(1, 0, false, two), noErr);  // lastLine below firstLine: nothing
    const golden::Image blank = golden::capture();
    for (uint8_t c : blank.rgb) EXPECT_EQ(c, 255);
}

}  // namespace
