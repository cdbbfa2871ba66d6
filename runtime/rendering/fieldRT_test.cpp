// Fields drawn with a card: a golden image of rectangle and scrolling fields (plain, styled, right
// aligned, not wrapping and scrolled text, wide margins, a shadow), the grey outline of the field tool,
// a scrolling field whose text fits being unscrolled, and a list field's lines.
#include "runtime/rendering/fieldRT.h"

#include "platform/quickdraw/QDGolden_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/barwidths_testkit.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/rendering/cardkit_testkit.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/textengine/weRT.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "platform/quickdraw/LayerState.h"
#include "testing/fakes/seamfakes.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using cardkit::Card;

// A field as the field tool makes it: visible, a frame shown, no pen, white fill not shown, holding the
// text in the runs (the application font, 12 points, when none are given); "|" is a return.
SpotRecord field(int16_t style, int32_t id, Rect r, std::string_view text,
                 const std::vector<tvproject::Run>& runs = {}, int16_t just = 0) {
    SpotRecord s = cardkit::graphic(style, id, r);
    setspotkind(&s, spotfieldkind);
    setspotflags(&s, spotflagvisible | spotflagshowframe);
    setspotshowpen(&s, 0);
    Pattern white;
    std::memset(white.pat, 0, 8);
    setspotfillpat(&s, white);
    setspotfillfore(&s, 255);
    setspotfillback(&s, 0);
    setspottextinstance(&s, 0);
    setspotfieldscroll(&s, 0);
    const std::vector<tvproject::Run> given =
        runs.empty() ? std::vector<tvproject::Run>{{0, 3, 12, 0}} : runs;
    std::string chars(text);
    std::replace(chars.begin(), chars.end(), '|', '\r');
    setspotdata(&s, cardkit::handleof(tvproject::packedtext(chars, given, just)));
    return s;
}

class FieldDrawing : public ::testing::Test {
  protected:
    BarWidths widths;
};

const char* kLong = "A paragraph long enough to wrap over several lines of a narrow field, and on.";

// The card of the golden image "fields".
void fieldscard(Card& c) {
    cardkit::append(c.card(), field(spotfield, 1, Rect{10, 10, 60, 140}, "Plain text|second line"));
    // Styled runs: a bold word and a larger tail.
    SpotRecord styled = field(spotfield, 2, Rect{10, 150, 60, 280}, "Some bold words",
                              {{0, 3, 12, 0}, {5, 3, 12, 1}, {9, 3, 14, 0}});
    setspotflags(&styled, spotflagvisible | spotflagwidemargins);
    setspotshowfill(&styled, 1);
    setspotshowpen(&styled, 1);
    setspotshadow(&styled, 3);
    cardkit::append(c.card(), styled);
    cardkit::append(c.card(), field(spotfield, 3, Rect{10, 290, 60, 410}, "Right|aligned", {}, -1));
    cardkit::append(c.card(), field(spotscrollingfield, 4, Rect{80, 10, 150, 140}, kLong));
    SpotRecord nowrap = field(spotscrollingfield, 5, Rect{80, 150, 150, 280}, kLong);
    setspotflags(&nowrap, spotflagvisible | spotflagshowframe | spotflagdontwrap);
    cardkit::append(c.card(), nowrap);
    SpotRecord scrolled =
        field(spotscrollingfield, 6, Rect{80, 290, 150, 410}, "one|two|three|four|five|six|seven|eight");
    setspotfieldscroll(&scrolled, 30);
    cardkit::append(c.card(), scrolled);
}

TEST_F(FieldDrawing, RectangleAndScrollingFieldsInAGoldenImage) {
    Card c(420, 220, 32);
    fieldscard(c);
    c.draw();
    EXPECT_EQ(golden::compare("fields"), "");
    // The shadow below and right of the filled field; the scroll bars at the right of scrolling ones.
    EXPECT_FALSE(c.white(282, 62));
    EXPECT_FALSE(c.white(132, 100));
    // The scrolled field keeps its scroll: its text is longer than its view.
    SpotRecord now;
    ASSERT_TRUE(getspotat(c.card(), 5, &now));
    EXPECT_EQ(spotfieldscroll(&now), 30);
    // Nothing is drawn above the scrolled field, although its text begins above its view.
    bool above = false;
    for (int16_t h = 292; h < 408; h++)
        for (int16_t v = 60; v < 79; v++) above = above || !c.white(h, v);
    EXPECT_FALSE(above);
    EXPECT_EQ(WECountInstances(), 0);  // the drawing's instances are gone
}

// The window table holds one card window showing the card's lists.
struct ShownCard : fakes::BlankWindow {
    KeepState<WindowSeam*> keep{mainglobals.seams.window};
    WindRecord record{};
    explicit ShownCard(Handle cardspots) {
        record.window = 1;
        record.cardspots = cardspots;
        mainglobals.seams.window = this;
    }
    const WindRecord* windowrecord(int16_t index) override { return index == 0 ? &record : nullptr; }
    int16_t windowcount() override { return 1; }
};

// The fields of a card a window shows keep the instances their first drawing lays out, and draw with
// them again as a new instance each time drew them: the same golden image.
TEST_F(FieldDrawing, AShownCardsFieldsKeepTheirLaidOutInstances) {
    KeepState<RecordTextHooks> hooks(mainglobals.hooks.recordtext);
    KeepState<FieldSeam*> fields(mainglobals.seams.field);
    ASSERT_EQ(startupkit::install({"recordtexthooks", "fieldseam"}), 0);
    Card c(420, 220, 32);
    fieldscard(c);
    ShownCard shown(c.card());
    c.draw();
    std::vector<uint32_t> kept;
    for (int16_t i = 0; i < spotcount(c.card()); i++) {
        SpotRecord s;
        ASSERT_TRUE(getspotat(c.card(), i, &s));
        kept.push_back(spottextinstance(&s));
        EXPECT_NE(kept.back(), 0u) << i;
    }
    const Rect all{0, 0, 220, 420};
    EraseRect(&all);
    c.draw();
    EXPECT_EQ(golden::compare("fields"), "");
    EXPECT_EQ(WECountInstances(), int32_t(kept.size()));  // none made for the second drawing
    for (int16_t i = 0; i < spotcount(c.card()); i++) {
        SpotRecord s;
        ASSERT_TRUE(getspotat(c.card(), i, &s));
        EXPECT_EQ(spottextinstance(&s), kept[size_t(i)]) << i;
        textengine().WEDispose(spottextinstance(&s));
    }
}

// Two empty scrolling fields side by side from the card's top to `bottom`: one scrolled by 25, one
// with wide margins and its pen shown. The scrolled one's record as it was appended.
SpotRecord twoemptyscrolling(Card& c, int16_t bottom) {
    SpotRecord scrolled = field(spotscrollingfield, 1, Rect{10, 10, bottom, 140}, "");
    setspotfieldscroll(&scrolled, 25);
    cardkit::append(c.card(), scrolled);
    SpotRecord wide = field(spotscrollingfield, 2, Rect{10, 150, bottom, 290}, "");
    setspotflags(&wide, spotflagvisible | spotflagwidemargins);
    setspotshowpen(&wide, 1);
    cardkit::append(c.card(), wide);
    return scrolled;
}

// Draws the card, then again with the field of text added, and ends the process after writing "fonts"
// and whether the fonts were loaded (or a text instance made) by the first drawing and by the second.
[[noreturn]] void fontsloaded(Card& c, const SpotRecord& text) {
    c.draw();
    const bool empty = platquickdraw.fonts.built() || WECountInstances() != 0;
    cardkit::append(c.card(), text);
    c.draw();
    std::fprintf(stderr, "fonts %d %d\n", int(empty), int(platquickdraw.fonts.built()));
    std::_Exit(0);
}

// A card whose plain field is empty is drawn without loading the fonts (in a process of its own, for
// this one loads them for its other tests); a field with text loads them.
TEST(FieldDrawingDeathTest, AnEmptyPlainFieldNeedsNoFonts) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    auto run = [] {
        Card c(200, 120, 32);
        cardkit::append(c.card(), field(spotfield, 1, Rect{10, 10, 50, 190}, ""));
        fontsloaded(c, field(spotfield, 2, Rect{60, 10, 100, 190}, "text"));
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "fonts 0 1");
}

// A card of empty scrolling fields is drawn without loading the fonts either, scrolled or not, with a
// frame or a pen, wide margins or not; one with text loads them.
TEST(FieldDrawingDeathTest, EmptyScrollingFieldsNeedNoFonts) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    auto run = [] {
        mainglobals.appshell.scrollbarwidth = 15;
        Card c(300, 160, 32);
        twoemptyscrolling(c, 70);
        fontsloaded(c, field(spotscrollingfield, 3, Rect{80, 10, 150, 140}, "text"));
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "fonts 0 1");
}

// An empty scrolling field drawn without an instance looks as it does drawn with its laid-out one: a bar
// with nothing to scroll, its stored scroll put back to 0. So does one lower than its empty line.
TEST_F(FieldDrawing, AnEmptyScrollingFieldDrawsAsItsInstanceDoes) {
    KeepState<RecordTextHooks> hooks(mainglobals.hooks.recordtext);
    KeepState<FieldSeam*> fields(mainglobals.seams.field);
    ASSERT_EQ(startupkit::install({"recordtexthooks", "fieldseam"}), 0);
    Card c(300, 120, 32);
    SpotRecord scrolled = twoemptyscrolling(c, 100);
    cardkit::append(c.card(), field(spotscrollingfield, 3, Rect{104, 10, 114, 140}, ""));
    auto pixels = [&] {
        std::vector<uint16_t> all;
        for (int16_t v = 0; v < 120; v++)
            for (int16_t h = 0; h < 300; h++) {
                const RGBColor p = c.pixel(h, v);
                all.insert(all.end(), {p.red, p.green, p.blue});
            }
        return all;
    };
    auto scroll = [&](int16_t i) {
        SpotRecord s;
        return getspotat(c.card(), i, &s) ? spotfieldscroll(&s) : -1;
    };
    c.draw();
    EXPECT_EQ(WECountInstances(), 0);
    EXPECT_EQ(scroll(0), 0);
    const std::vector<uint16_t> without = pixels();
    bool bar = false;  // the bar is drawn, inside the field's frame
    for (int16_t h = 126; h < 139 && !bar; h++) bar = !c.white(h, 50);
    EXPECT_TRUE(bar);
    setspotfieldscroll(&scrolled, 25);
    putspotat(c.card(), 0, &scrolled);
    for (int16_t i = 0; i < spotcount(c.card()); i++) {
        SpotRecord s;
        ASSERT_TRUE(getspotat(c.card(), i, &s));
        ASSERT_NE(makefieldinstance(spotbytes(&s)), 0u) << i;
        putspotat(c.card(), i, &s);
    }
    c.draw();
    EXPECT_EQ(scroll(0), 0);
    EXPECT_TRUE(pixels() == without);
    for (int16_t i = 0; i < spotcount(c.card()); i++) {
        SpotRecord s;
        ASSERT_TRUE(getspotat(c.card(), i, &s));
        textengine().WEDispose(spottextinstance(&s));
    }
}

// Under the field tool a field without a frame is outlined one pixel outside its rectangle unless its
// fill is shown.
TEST_F(FieldDrawing, TheFieldToolOutlinesFieldsWithoutAFrameOrFill) {
    for (const bool filled : {false, true}) {
        Card c(100, 60, 32, 602);
        SpotRecord f = field(spotfield, 1, Rect{10, 10, 50, 90}, "");
        setspotflags(&f, spotflagvisible);
        setspotshowfill(&f, filled);
        cardkit::append(c.card(), f);
        c.draw();
        const bool outlined = !c.white(9, 9) || !c.white(10, 9) || !c.white(11, 9) || !c.white(12, 9);
        EXPECT_EQ(outlined, !filled) << filled;
    }
}

// A scrolling field whose text fits its view is unscrolled, in the spot list too.
TEST_F(FieldDrawing, AShortTextIsUnscrolled) {
    Card c(160, 120, 32);
    SpotRecord f = field(spotscrollingfield, 1, Rect{10, 10, 110, 150}, "short");
    setspotfieldscroll(&f, 40);
    cardkit::append(c.card(), f);
    c.draw();
    SpotRecord now;
    ASSERT_TRUE(getspotat(c.card(), 0, &now));
    EXPECT_EQ(spotfieldscroll(&now), 0);
    // The text is at the top margin: something is drawn in the first text line.
    bool inked = false;
    for (int16_t h = 14; h < 60 && !inked; h++)
        for (int16_t v = 12; v < 26 && !inked; v++) inked = !c.white(h, v);
    EXPECT_TRUE(inked);
}

// A field that shows its lines rules them at one spacing from under its first line to the bottom of
// its view, below the text too; with wide margins no line comes near the view's top.
TEST_F(FieldDrawing, RuledLinesGoOnBelowTheText) {
    for (const bool wide : {false, true}) {
        Card c(160, 130, 32);
        SpotRecord f = field(spotfield, 1, Rect{10, 10, 120, 150}, "a|b|c");
        setspotflags(&f, spotflagvisible | spotflagshowlines | (wide ? spotflagwidemargins : 0));
        cardkit::append(c.card(), f);
        c.draw();
        // The rows ruled beside the text, where nothing else is drawn.
        std::vector<int16_t> rows;
        for (int16_t v = 11; v < 119; v++) {
            bool inked = false;
            for (int16_t h = 100; h < 140 && !inked; h++) inked = !c.white(h, v);
            if (inked) rows.push_back(v);
        }
        ASSERT_GE(rows.size(), 5u) << wide;
        const int16_t spacing = int16_t(rows[1] - rows[0]);
        EXPECT_GT(spacing, 8) << wide;
        for (size_t i = 1; i < rows.size(); i++)
            EXPECT_EQ(rows[i] - rows[i - 1], spacing) << wide << " " << i;
        EXPECT_GE(rows.back() + spacing, 119) << wide;  // down to the view's bottom
        EXPECT_GT(rows.front(), wide ? 15 : 11) << wide;
    }
}

// The field being edited draws the text of its open instance (not its stored text), and the instance
// draws into its own port again afterwards.
TEST_F(FieldDrawing, TheOpenFieldDrawsItsInstance) {
    Card c(160, 60, 32);
    cardkit::append(c.card(), field(spotfield, 1, Rect{10, 10, 50, 150}, ""));
    TextEngineSeam& te = textengine();
    const LongRect r{12, 14, 50, 146};
    WEReference we = 0;
    ASSERT_EQ(te.WENew(&r, &r, 0, &we), 0);
    te.WEInsert("typed", 5, we);
    const GrafPtr own = te.WEGetPort(we);
    liveobjects().field = LiveObject{c.card(), 0, we, 0};
    drawspot(c.card());
    bool inked = false;
    for (int16_t h = 14; h < 60 && !inked; h++)
        for (int16_t v = 12; v < 30 && !inked; v++) inked = !c.white(h, v);
    EXPECT_TRUE(inked);
    EXPECT_EQ(te.WEGetPort(we), own);
    liveobjects().field = LiveObject{};
    te.WEDispose(we);
}

// A list field shows its lines, one a line, until the lists draw themselves.
TEST_F(FieldDrawing, AListFieldShowsItsLines) {
    Card c(160, 80, 32);
    SpotRecord f = field(spotlistfield, 1, Rect{10, 10, 70, 150}, "alpha|beta|gamma");
    cardkit::append(c.card(), f);
    c.draw();
    int rows = 0;
    bool was = false;
    for (int16_t v = 12; v < 68; v++) {
        bool inked = false;
        for (int16_t h = 12; h < 148 && !inked; h++) inked = !c.white(h, v);
        if (inked && !was) rows++;
        was = inked;
    }
    EXPECT_EQ(rows, 3);
}

// The instances made for fields that are not open: from loose settings over a packed text, and a
// field's own, kept by a text field and not by a list.
TEST_F(FieldDrawing, InstancesForFieldsThatAreNotOpen) {
    Card c(160, 60, 32);
    TextEngineSeam& te = textengine();
    const LongRect r{0, 0, 40, 120};
    const Handle packed = cardkit::handleof(tvproject::packedtext("hello there", {{0, 3, 12, 0}}, 0));
    Handle userprops = nilhandle;
    const WEReference loose = weoldstupidtext(&r, &r, packed, &userprops, 1, 0);
    ASSERT_NE(loose, 0u);
    EXPECT_EQ(te.WEGetTextLength(loose), 11);
    EXPECT_EQ(te.WEFeatureFlag(weFReadOnly, weBitTest, loose), 0);
    te.WEDispose(loose);
    const WEReference ro = westupidtext(&r, &r, packed, &userprops, 0, 1, 1, 1);
    ASSERT_NE(ro, 0u);
    EXPECT_EQ(te.WEFeatureFlag(weFReadOnly, weBitTest, ro), 1);
    EXPECT_EQ(te.WEFeatureFlag(weFMonoStyled, weBitTest, ro), 1);
    te.WEDispose(ro);
    DisposeHandle(packed);

    SpotRecord text = field(spotfield, 1, Rect{0, 0, 40, 120}, "kept");
    const uint8_t lock = mainglobals.interpreter.lockmessages;
    const WEReference own = weoldstupidertext(&r, &r, spotbytes(&text));
    ASSERT_NE(own, 0u);
    EXPECT_EQ(spottextinstance(&text), own);
    EXPECT_EQ(te.WEGetTextLength(own), 4);
    EXPECT_EQ(mainglobals.interpreter.lockmessages, lock);
    te.WEDispose(own);
    SpotRecord list = field(spotlistfield, 2, Rect{0, 0, 40, 120}, "a|b");
    const WEReference lines = westupidertext(&r, &r, spotbytes(&list), nullptr, nullptr, 1, 0);
    ASSERT_NE(lines, 0u);
    EXPECT_EQ(spottextinstance(&list), 0u) << "a list keeps no instance";
    EXPECT_EQ(te.WEFeatureFlag(weFReadOnly, weBitTest, lines), 1);
    te.WEDispose(lines);
    EXPECT_EQ(weoldstupidertext(&r, &r, nullptr), 0u);
}

}  // namespace
