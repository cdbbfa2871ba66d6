// Line layout: where lines break in fixed-width fonts (words, words longer than the line, returns,
// hanging spaces, tabs, accented MacRoman, Shift_JIS), line ascents and heights from mixed sizes and
// paragraph formats, slops and justification ratios, the widest line, the script view's width, and a
// re-layout after an edit that measures only the lines it must and ends as a full layout would.
#include "runtime/textengine/weRT_testkit.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace wetest;
using Layout = EngineFixture;

TEST_F(Layout, LinesBreakAtWordsAndInsideWordsLongerThanTheLine) {
    const int32_t w = cw('a'), tab = cw('\t'), e = cw(0x8E), sp = cw(' ');
    const struct {
        std::string text;
        int32_t width;
        std::vector<int32_t> starts;
    } cases[] = {
        {"aaaa bbbb cccc dddd", 10 * w + w / 2, {0, 10, 19}},
        {"abcdefghijklmnopqrstuvwxyz", 10 * w + w / 2, {0, 10, 20, 26}},  // broken by characters
        {"ab\rcd", 1000, {0, 3, 5}},                                      // a return ends the line
        {"ab\rcd\r", 1000, {0, 3, 6}},
        {"aaaa     bbbb", 6 * w + w / 2, {0, 9, 13}},      // the spaces hang into the margin
        {"aaaa  \r  bbbb", 5 * w + w / 2, {0, 7, 9, 13}},  // but the next paragraph keeps its own
        {"aa\tbb", 3 * w + tab + w / 2, {0, 3, 5}},        // a tab is white space to break at
        {"\x8E\x8E\x8E\x8E \x8E\x8E\x8E\x8E", 4 * e + sp + e / 2, {0, 5, 9}},  // é in MacRoman
        {"a", 0, {0, 1}},  // a line never has length 0 while text remains
        {"", 100, {0, 0}},
    };
    for (const auto& c : cases) {
        WEReference we = make(c.text, c.width);
        EXPECT_EQ(linestarts(we), c.starts) << c.text;
    }
}

// The line helpers of a deletion: a range widened to whole lines, and the line entries it spans
// removed with the later starts moved back.
TEST_F(Layout, ARangeWidensToWholeLinesAndItsLinesAreRemoved) {
    const int32_t w = cw('a');
    WEReference we = make("aaaa bbbb cccc dddd eeee", 10 * w + w / 2);  // lines at 0, 10, 20, 24
    const struct {
        int32_t start, end, wantstart, wantend;
    } cases[] = {{3, 4, 0, 9}, {12, 12, 10, 19}, {2, 12, 0, 19}, {0, 24, 0, 23}};
    for (const auto& c : cases) {
        int32_t s = c.start, e = c.end;
        _WEExtendToLineBoundaries(&s, &e, rec(we));
        EXPECT_EQ(s, c.wantstart) << c.start << "-" << c.end;
        EXPECT_EQ(e, c.wantend) << c.start << "-" << c.end;
    }
    _WERemoveLineRange(3, 12, we);
    EXPECT_EQ(linestarts(we), (std::vector<int32_t>{0, 11, 15}))
        << "the line of 12 went, the rest moved by 9";
}

TEST_F(Layout, SlopIsTheWidthLeftAfterTheVisibleText) {
    const int32_t w = cw('a');
    const int32_t width = 10 * w + w / 2;
    WEReference we = make("aaaa bbbb cccc d", width);
    const WERec* r = rec(we);
    ASSERT_EQ(r->lineTotal, 2);
    EXPECT_EQ(_WELine(r, 0)->lineSlop, width - 9 * w);  // the hanging space is not counted
    EXPECT_EQ(_WELine(r, 1)->lineSlop, width - 6 * w);
    // One space to share the slop among on the first line; the paragraph's last line has no ratio.
    EXPECT_EQ(_WELine(r, 0)->lineJustRatio, (width - 9 * w) * kFixedOne);
    EXPECT_EQ(_WELine(r, 1)->lineJustRatio, 0);
    EXPECT_NE(_WELine(r, 0)->lineAscentBits & kLineParaStart, 0);
    EXPECT_EQ(_WELine(r, 1)->lineAscentBits & kLineParaStart, 0);
    // A line without spaces cannot be justified.
    WEReference solid = make("abcdefghijklmnop", width);
    EXPECT_EQ(_WELine(rec(solid), 0)->lineJustRatio, 0);
}

TEST_F(Layout, TwoByteJapaneseBreaksBetweenIdeographs) {
    SetSystemScript(smJapanese);
    TextFont(kOsaka);
    // 日本語の文章 in Shift_JIS: six two-byte characters.
    const std::string text = "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x95\xB6\x8F\xCD";
    const char16_t chars[] = {0x65E5, 0x672C, 0x8A9E, 0x306E, 0x6587, 0x7AE0};
    int32_t widths[6];
    for (int i = 0; i < 6; i++) widths[i] = UnicodeCharWidthIn(chars[i], kOsaka, 12, 0);
    ASSERT_GT(widths[3], 1);
    WEReference we = make(text, widths[0] + widths[1] + widths[2] + widths[3] / 2);
    const WERec* r = rec(we);
    EXPECT_NE(r->statusWord & statusManyScripts, 0u);
    EXPECT_NE(r->statusWord & statusTwoByteScript, 0u);
    WELineBreakProcPtr hook = nullptr;
    WEGetInfo(FourCC("lbrk"), &hook, we);
    EXPECT_EQ(hook, _WEStdLineBreak);
    EXPECT_EQ(linestarts(we), (std::vector<int32_t>{0, 6, 12}));
    // Roman text in a Roman font on the same system still breaks after its spaces.
    TextFont(kCourier);
    const int32_t w = cw('a');
    EXPECT_EQ(linestarts(make("aaaa bbbb cccc", 6 * w)), (std::vector<int32_t>{0, 5, 10, 14}));
}

TEST_F(Layout, AscentsAndHeightsComeFromTheStylesAndTheParagraph) {
    FontInfo f12, f24;
    myFetchFontInfo(kCourier, 12, 0, &f12);
    myFetchFontInfo(kCourier, 24, 0, &f24);
    const int32_t h12 = f12.ascent + f12.descent + f12.leading, h24 = f24.ascent + f24.descent + f24.leading;

    // An empty text is one line of the first style's height.
    WEReference empty = make("");
    EXPECT_EQ(WEGetHeight(0, 1, empty), h12);
    EXPECT_EQ(rec(empty)->destBounds.bottom, h12);

    // A text that ends with a return is one line taller.
    WEReference two = make("ab\r");
    EXPECT_EQ(WEGetHeight(0, WECountLines(two), two), h12);
    EXPECT_EQ(rec(two)->destBounds.bottom, 2 * h12);

    // A run of a larger size raises the line's ascent and deepens its descent.
    WEReference mixed = make("aaBB");
    const RunStyle big = style(kCourier, 24);
    ASSERT_EQ(_WESetStyleRange(2, 4, weDoPointSize, &big, mixed), noErr);
    ASSERT_EQ(WECalText(mixed), noErr);
    EXPECT_EQ(WECountRuns(mixed), 2);
    EXPECT_EQ(_WELine(rec(mixed), 0)->lineAscentBits & kLineAscentMask, f24.ascent);
    EXPECT_EQ(WEGetHeight(0, 1, mixed), f24.ascent + std::max(h12 - f12.ascent, h24 - f24.ascent));

    // Half a line of spacing under each line, 3 points before the paragraph and 5 after it.
    WEReference spaced = make("aaaa bbbb cccc\rdd", 6 * cw('a'));
    RulerRecord ruler{};
    ruler.lineSpacing = kFixedOne / 2;
    ruler.spaceBefore = 3 * kFixedOne;
    ruler.spaceAfter = 5 * kFixedOne;
    ASSERT_EQ(_WESetRulerRange(0, 0, weDoLineSpacing | weDoSpaceBefore | weDoSpaceAfter, &ruler, spaced),
              noErr);
    ASSERT_EQ(WECalText(spaced), noErr);
    EXPECT_EQ(WECountParaRuns(spaced), 2);  // the second paragraph keeps its own format
    const int32_t half = (h12 + 1) / 2;
    EXPECT_EQ(linestarts(spaced), (std::vector<int32_t>{0, 5, 10, 15, 17}));
    EXPECT_EQ(WEGetHeight(0, 1, spaced), 3 + h12 + half);
    EXPECT_EQ(WEGetHeight(1, 2, spaced), h12 + half);
    EXPECT_EQ(WEGetHeight(2, 3, spaced), h12 + half + 5);
    EXPECT_EQ(WEGetHeight(3, 4, spaced), h12);
    EXPECT_EQ(_WELine(rec(spaced), 0)->lineAscentBits & kLineAscentMask, f12.ascent + 3);
}

TEST_F(Layout, IndentsNarrowTheLine) {
    const int32_t w = cw('a');
    WEReference we = make("aaaaaaa bbb ccc", 12 * w);
    EXPECT_EQ(linestarts(we), (std::vector<int32_t>{0, 12, 15}));
    RulerRecord ruler{};
    ruler.leftIndent = w * kFixedOne;
    ruler.firstIndent = 2 * w * kFixedOne;  // the first line is 9 characters wide, the others 11
    ASSERT_EQ(_WESetRulerRange(0, 0, weDoLeftIndent | weDoFirstLineIndent, &ruler, we), noErr);
    ASSERT_EQ(WECalText(we), noErr);
    EXPECT_EQ(linestarts(we), (std::vector<int32_t>{0, 8, 15}));
}

TEST_F(Layout, TheWidestLineIsMeasuredOnRequest) {
    const int32_t w = cw('a');
    WEReference we = make("aaa\rbbbbbb\rcc");
    WERec* r = rec(we);
    EXPECT_EQ(r->widestLine, 0);
    r->statusWord |= statusMeasureWidest;
    ASSERT_EQ(WECalText(we), noErr);
    EXPECT_EQ(r->widestLine, 6 * w + cw('\r'));
}

TEST_F(Layout, TheScriptViewWidensItsDestination) {
    const LongRect dest{0, 20, 100, 200}, view{0, 10, 100, 310};
    WEReference we = 0;
    ASSERT_EQ(WENew(&dest, &view, 0, &we), noErr);
    made.push_back(we);
    const int32_t width = 1000;
    ASSERT_EQ(WESetProperty(kWEPropertyCreator, kWEPropScriptWidth, 4, &width, we), noErr);
    ASSERT_EQ(WECalText(we), noErr);
    EXPECT_EQ(rec(we)->destBounds.left, 20);
    EXPECT_EQ(rec(we)->destBounds.right, 20 + 1004);
    const int32_t narrow = 100;  // narrower than the view: the destination starts at the view's left
    ASSERT_EQ(WESetProperty(kWEPropertyCreator, kWEPropScriptWidth, 4, &narrow, we), noErr);
    ASSERT_EQ(WECalText(we), noErr);
    EXPECT_EQ(rec(we)->destBounds.left, 10);
    EXPECT_EQ(rec(we)->destBounds.right, 314);
}

// ---- re-layout after an edit ----

int32_t gLinesMeasured = 0;

// The standard line break, counting the lines it is asked to begin.
uint8_t countingbreak(const uint8_t* text, int32_t length, int32_t from, int32_t to, Fixed* width,
                      int32_t* offset, WEReference we) {
    if (*offset == 1 && from == 0) gLinesMeasured++;
    return _WERomanLineBreak(text, length, from, to, width, offset, we);
}

std::string paragraphs(int count) {
    std::string text;
    for (int p = 0; p < count; p++) {
        for (int i = 0; i < 40; i++) {
            char word[16];
            std::snprintf(word, sizeof word, "w%d%s ", (p * 7 + i * 3) % 100, i % 5 ? "" : "xyz");
            text += word;
        }
        text += '\r';
    }
    return text;
}

struct Lines {
    std::vector<int32_t> starts, tops, ascents, slops;
};
Lines lines(WEReference we) {
    Lines l;
    const WERec* r = _WERecOf(we);
    for (int32_t i = 0; i <= r->lineTotal; i++) {
        const LineRecord* line = _WELine(r, i);
        l.starts.push_back(line->lineStart);
        l.tops.push_back(line->lineTop);
        l.ascents.push_back(line->lineAscentBits);
        l.slops.push_back(line->lineSlop);
    }
    return l;
}

TEST_F(Layout, ReLayoutAfterAnEditMeasuresOnlyTheLinesItChanges) {
    const int32_t width = 300;
    std::string text = paragraphs(30);
    WEReference we = make(text, width);
    WELineBreakProcPtr counting = countingbreak;
    ASSERT_EQ(WESetInfo(FourCC("lbrk"), &counting, we), noErr);
    const int32_t total = WECountLines(we);
    ASSERT_GT(total, 100);

    const struct {
        const char* what;
        int32_t offset;
        std::string insert;
        int32_t deleted;
    } edits[] = {
        {"a letter in a line's middle", int32_t(text.size() / 2), "x", 0},
        {"a long word that rewraps a paragraph", int32_t(text.find('\r', text.size() / 3)) + 1,
         "abcdefghijklmnopqrstuvwxyz ", 0},
        {"a return that splits a paragraph", int32_t(text.size() / 4), "\r", 0},
        {"a deletion across a paragraph's end", int32_t(text.find('\r', text.size() / 5)) - 3, "", 8},
    };
    for (const auto& e : edits) {
        int32_t first = WEOffsetToLine(e.offset, we), last = first;
        const int32_t paraend = int32_t(text.find('\r', size_t(e.offset + e.deleted)));
        const int32_t linesleft = WEOffsetToLine(paraend, we) - first + 1;
        if (e.deleted) {
            ASSERT_EQ(_WEDeleteRange(e.offset, e.offset + e.deleted, we), noErr);
            text.erase(size_t(e.offset), size_t(e.deleted));
        } else {
            ASSERT_EQ(_WEInsertText(e.offset, e.insert.data(), int32_t(e.insert.size()), we), noErr);
            text.insert(size_t(e.offset), e.insert);
        }
        gLinesMeasured = 0;
        ASSERT_EQ(_WERecalBreaks(&first, &last, we), noErr);
        _WERecalSlops(first, last, we);
        // From the line before the edit to the first unchanged break: never past the edited paragraph's
        // end and the line after it.
        EXPECT_GE(gLinesMeasured, 2) << e.what;
        EXPECT_LE(gLinesMeasured, linesleft + 2) << e.what;
        EXPECT_LT(gLinesMeasured, total / 10) << e.what;
        WEReference fresh = make(text, width);
        const Lines a = lines(we), b = lines(fresh);
        EXPECT_EQ(a.starts, b.starts) << e.what;
        EXPECT_EQ(a.tops, b.tops) << e.what;
        EXPECT_EQ(a.ascents, b.ascents) << e.what;
        EXPECT_EQ(a.slops, b.slops) << e.what;
        EXPECT_EQ(rec(we)->destBounds.bottom, rec(fresh)->destBounds.bottom) << e.what;
    }
}

TEST(LongRects, NarrowingClampsAndTheHelpersKeepTheirEdges) {
    LongRect lr{-40000, 5, 40000, 70000};
    Rect r;
    WELongRectToRect(&lr, &r);
    EXPECT_EQ(r.top, -32767);
    EXPECT_EQ(r.bottom, 32767);
    EXPECT_EQ(r.right, 32767);
    LongPt p{-40000, 12};
    Point q;
    WELongPointToPoint(&p, &q);
    EXPECT_EQ(q.v, -32767);
    LongRect a, b, s;
    WESetLongRect(&a, 0, 0, 10, 10);
    WESetLongRect(&b, 5, 5, 20, 20);
    EXPECT_TRUE(WESectLongRect(&a, &b, &s));
    EXPECT_EQ(s.left, 5);
    EXPECT_EQ(s.right, 10);
    WEOffsetLongRect(&b, 10, 0);
    EXPECT_FALSE(WESectLongRect(&a, &b, &s));
    WEInsetLongRect(&a, -2, 3);
    EXPECT_EQ(a.left, -2);
    EXPECT_EQ(a.right, 12);
    EXPECT_EQ(a.top, 3);
    const LongPt in{3, 0}, out{7, 0};
    EXPECT_TRUE(WELongPointInLongRect(&in, &a));
    EXPECT_FALSE(WELongPointInLongRect(&out, &a));  // the bottom edge is outside
}

}  // namespace

namespace {

// A field that does not wrap: a paragraph far wider than the line stays one line, the next begins after
// its return, and removing the hook wraps it again.
TEST_F(Layout, TheNoWrapLineBreakEndsLinesOnlyAtReturns) {
    std::string wide;
    while (wide.size() < 400) wide += "word ";
    WEReference we = make(wide + "\rnext", 200);
    const int32_t wrapped = WECountLines(we);
    ASSERT_GT(wrapped, 2);
    EXPECT_FALSE(WEIsCrOnly(we));
    ASSERT_EQ(WEInstallCrOnlyHook(we), noErr);
    EXPECT_TRUE(WEIsCrOnly(we));
    WECalText(we);
    EXPECT_EQ(WECountLines(we), 2);
    EXPECT_EQ(WEOffsetToLine(int32_t(wide.size()) + 1, we), 1);
    ASSERT_EQ(WERemoveCrOnlyHook(we), noErr);
    EXPECT_FALSE(WEIsCrOnly(we));
    WECalText(we);
    EXPECT_EQ(WECountLines(we), wrapped);
}

TEST(NoWrapLineBreak, SegmentsWithAndWithoutAReturn) {
    const uint8_t text[] = "ab\rcd";
    Fixed width = 0;
    int32_t at = -1;
    EXPECT_EQ(_WENoWrapLineBreak(text, 5, 2, 5, &width, &at, 0), weBreakWord);
    EXPECT_EQ(at, 3);  // a return at the segment's start: the break is just after it
    EXPECT_EQ(_WENoWrapLineBreak(text, 5, 3, 5, &width, &at, 0), weBreakOverflow);
    EXPECT_EQ(at, 5);
    EXPECT_EQ(_WENoWrapLineBreak(text, 5, 4, 4, &width, &at, 0), weBreakOverflow);
    EXPECT_EQ(at, 4);  // an empty segment fits, broken at its start
    EXPECT_EQ(width, 0);
}

}  // namespace
