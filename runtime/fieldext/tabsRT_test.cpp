// Tab stops: the advance of a tab, installing and removing the hooks with the tab sizes they store,
// where the text lands and where clicks land with tabs, line breaks at tabs in wrapping and
// non-wrapping fields, the RTF default tab width, the global tab size over the open fields, and a
// golden image of a field with tab stops.
#include "platform/quickdraw/QDGolden_testkit.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/fieldext/fieldext_testkit.h"
#include "runtime/fieldext/rtfwriteRT.h"
#include "runtime/fieldext/tabsRT.h"
#include "runtime/types/layouts.h"
#include "testing/handles/handles.h"
#include "testing/state/keepstate.h"

#include <cstring>
#include <string>

namespace {

using namespace wetest;
using fieldexttest::World;

struct Tabs : EngineFixture {
    KeepState<int16_t> keep{mainglobals.appshell.tabSize};
    void SetUp() override {
        EngineFixture::SetUp();
        mainglobals.appshell.tabSize = 36;
    }
    void TearDown() override {
        mainglobals.fieldext.pasting = 0;
        EngineFixture::TearDown();
    }
    // An instance with the text and the tab hooks of the size, laid out again.
    WEReference tabbed(const std::string& text, int16_t tabsize, int32_t width = 1000,
                       bool dontwrap = false) {
        WEReference we = make(text, width);
        if (dontwrap) rec(we)->refValue |= kRefDontWrap;
        EXPECT_EQ(WEInstallTabHooks(we, tabsize), noErr);
        EXPECT_EQ(WECalText(we), noErr);
        return we;
    }
    int32_t pointh(WEReference we, int32_t offset) {
        LongPt p{};
        int16_t h = 0;
        WEGetPoint(offset, 0, &p, &h, we);
        return p.h;
    }
    int32_t offsetat(WEReference we, int32_t h) {
        const LongPt p{2, h};
        int8_t edge = 0;
        return WEGetOffset(&p, &edge, we);
    }
};

TEST(TabAdvance, GoesToTheNextStopAndAWholeStopFromAStop) {
    struct Case {
        int32_t x, size, advance;
    } cases[] = {{0, 36, 36}, {36, 36, 36}, {40, 36, 32}, {35, 36, 1}, {71, 36, 1},
                 {-4, 36, 4}, {10, 1, 1},   {10, 0, 1},   {5, -3, 1}};
    for (const Case& c : cases) EXPECT_EQ(TabAdvance(c.x, c.size), c.advance) << c.x << " " << c.size;
}

TEST_F(Tabs, InstallStoresTheSizeAndTheMarkerAndRemoveTakesThemAway) {
    WEReference we = make("a\tb");
    mainglobals.appshell.tabSize = 50;
    ASSERT_EQ(WEInstallTabHooks(we, 0), noErr);  // 0: the global default
    EXPECT_TRUE(WEIsTabHooks(we));
    EXPECT_TRUE(WEHasTabSize(we));
    EXPECT_EQ(WEGetTabSize(we), 50);
    int32_t marker = 0, size = 0;
    EXPECT_EQ(WEGetProperty(kWEPropertyCreator, kPropTabs, 4, &size, &marker, we), noErr);
    EXPECT_EQ(marker, 1);
    EXPECT_EQ(rec(we)->drawTextHook, _WETabDrawText);
    EXPECT_EQ(rec(we)->lineBreakHook, _WETabLineBreak);

    ASSERT_EQ(WERemoveTabHooks(we), noErr);
    EXPECT_FALSE(WEIsTabHooks(we));
    EXPECT_FALSE(WEHasTabSize(we));
    EXPECT_EQ(WEGetTabSize(we), kDefaultTabSize);
    EXPECT_NE(WEGetProperty(kWEPropertyCreator, kPropTabs, 4, &size, &marker, we), noErr);
    EXPECT_EQ(rec(we)->drawTextHook, _WEStdDrawText);
    EXPECT_EQ(rec(we)->pixelToCharHook, _WEStdPixelToChar);
    EXPECT_NE(rec(we)->lineBreakHook, _WETabLineBreak);
}

TEST_F(Tabs, SizesOfZeroAndPastingAndTheNoWrapBreak) {
    // A global default of 0 gives an installed instance the standard size; set afterwards, 0 stays
    // and reads as 1.
    mainglobals.appshell.tabSize = 0;
    WEReference a = tabbed("x", 0);
    EXPECT_EQ(WEGetTabSize(a), kDefaultTabSize);
    ASSERT_EQ(WESetTabSize(0, a), noErr);
    EXPECT_EQ(WEGetTabSize(a), 1);
    EXPECT_EQ(WEFeatureFlag(featureNoRecalc, -1, a), 0);  // the inhibition is lifted again

    // While pasting, no size is written.
    mainglobals.appshell.tabSize = 36;
    WEReference b = tabbed("x", 20);
    mainglobals.fieldext.pasting = 1;
    EXPECT_EQ(WESetTabSize(80, b), noErr);
    WEReference c = make("y");
    EXPECT_EQ(WEInstallTabHooks(c, 80), noErr);
    mainglobals.fieldext.pasting = 0;
    EXPECT_EQ(WEGetTabSize(b), 20);
    EXPECT_FALSE(WEHasTabSize(c));

    // A field that does not wrap keeps the no-wrap break, on install and on removal.
    WEReference d = tabbed("x", 20, 1000, true);
    EXPECT_TRUE(WEIsCrOnly(d));
    ASSERT_EQ(WERemoveTabHooks(d), noErr);
    EXPECT_TRUE(WEIsCrOnly(d));
}

TEST_F(Tabs, TextAfterATabStandsOnTheNextStop) {
    const int32_t a = cw('a');
    World w(400, 40);
    WEReference we = tabbed("a\tb\t\tc", 36);
    EXPECT_EQ(pointh(we, 1), a);
    EXPECT_EQ(pointh(we, 2), 36);   // the tab began at a: it went to the stop at 36
    EXPECT_EQ(pointh(we, 4), 72);   // after "b" the next stop
    EXPECT_EQ(pointh(we, 5), 108);  // a tab beginning on a stop advances a whole tab size
    EXPECT_EQ(pointh(we, 6), 108 + cw('c'));
    // A tab size of 40: the tab from 7 goes to 40, the next from 40 + 7 to 80.
    WEReference w40 = tabbed("a\tb\tc", 40);
    EXPECT_EQ(pointh(w40, 2), 40);
    EXPECT_EQ(pointh(w40, 4), 80);
}

TEST_F(Tabs, AClickOnATabLandsBeforeOrAfterItByItsHalf) {
    World w(400, 40);
    WEReference we = tabbed("a\tb", 36);
    const int32_t a = cw('a');  // the tab spans [a, 36)
    const int32_t mid = a + (36 - a) / 2;
    EXPECT_EQ(offsetat(we, a + 2), 1);  // left half: before the tab
    EXPECT_EQ(offsetat(we, mid - 1), 1);
    EXPECT_EQ(offsetat(we, mid + 2), 2);  // right half: after it
    EXPECT_EQ(offsetat(we, 35), 2);
    EXPECT_EQ(offsetat(we, 36 + 1), 2);  // the left half of "b"
    EXPECT_EQ(offsetat(we, 36 + cw('b') - 1), 3);
    EXPECT_EQ(offsetat(we, 1), 0);
}

TEST_F(Tabs, LinesBreakAfterATabThatDoesNotFitAndOnlyAtReturnsWithoutWrap) {
    const int32_t a = cw('a');
    const std::string twelve(12, 'a');
    // 12 letters leave less room than the tab after them wants: the tab stays, the line breaks after it.
    const int32_t width = 12 * a + 10;
    ASSERT_GT(TabAdvance(12 * a, 36), 10);
    WEReference we = tabbed(twelve + "\tbb", 36, width);
    EXPECT_EQ(linestarts(we), (std::vector<int32_t>{0, 13, 15}));
    // A tab that fits keeps the text after it on the line.
    WEReference fits = tabbed("aa\tb", 36, 200);
    EXPECT_EQ(linestarts(fits), (std::vector<int32_t>{0, 4}));
    // Words after a tab wrap as words do.
    WEReference words = tabbed("a\tbbbb cccc dddd", 36, 36 + 10 * a);
    EXPECT_EQ(linestarts(words), (std::vector<int32_t>{0, 12, 16}));
    // Without wrapping only returns break, however wide the paragraph.
    const std::string wide = "a\t" + std::string(300, 'b') + "\t\tc\rd";
    WEReference nowrap = tabbed(wide, 36, 100, true);
    EXPECT_EQ(linestarts(nowrap), (std::vector<int32_t>{0, int32_t(wide.size()) - 1, int32_t(wide.size())}));
}

TEST_F(Tabs, TheRTFDefaultTabWidthSetsTheSizeExceptWhilePasting) {
    const std::string rtf = "{\\rtf1\\ansi\\deftab1000 {\\fonttbl\\f0 Courier;}\\f0 a\\tab b}";
    WEReference we = tabbed("", 20);
    ASSERT_EQ(RTFReadHandleCrutch(0, 0, we, tvhandles::hand(rtf)), 0);
    EXPECT_EQ(WEGetTabSize(we), 50);  // 1000 twips
    // The writer gives the size back as the document's default tab width.
    Handle out = NewHandle(0);
    ASSERT_EQ(RTFWriteHandleCrutch(0, WEGetTextLength(we), we, out, nullptr, 0), 0);
    const std::string written(reinterpret_cast<const char*>(HandlePtr(out)), size_t(GetHandleSize(out)));
    DisposeHandle(out);
    EXPECT_NE(written.find("\\deftab1000"), std::string::npos);
    // A width of half points keeps the whole points only.
    for (const auto& [twips, points] : {std::pair{"730", 36}, std::pair{"1430", 71}}) {
        WEReference half = tabbed("", 20);
        ASSERT_EQ(
            RTFReadHandleCrutch(0, 0, half, tvhandles::hand(std::string("{\\rtf1\\deftab") + twips + " a}")),
            0);
        EXPECT_EQ(WEGetTabSize(half), points) << twips;
    }

    WEReference pasted = tabbed("", 20);
    mainglobals.fieldext.pasting = 1;
    ASSERT_EQ(RTFReadHandleCrutch(0, 0, pasted, tvhandles::hand(rtf)), 0);
    mainglobals.fieldext.pasting = 0;
    EXPECT_EQ(WEGetTabSize(pasted), 20);
}

TEST_F(Tabs, TheGlobalTabSizeGoesToEveryOpenTextFieldOverItsOwn) {
    // A window whose card holds a text field with its own tab size and a button, and whose background
    // holds a scrolling field.
    WEReference own = tabbed("a\tb", 20), back = tabbed("a\tb", 60), other = tabbed("x", 30);
    auto spot = [](int16_t kind, int16_t style, WEReference we) {
        SpotRecord s{};
        std::memcpy(reinterpret_cast<uint8_t*>(&s) + spotkindoff, &kind, 2);
        std::memcpy(reinterpret_cast<uint8_t*>(&s) + spottypeoff, &style, 2);
        std::memcpy(reinterpret_cast<uint8_t*>(&s) + spottextinstanceoff, &we, 4);
        return s;
    };
    const SpotRecord card[2] = {spot(spotfieldkind, spotfield, own), spot(spotbutton, 200, other)};
    const SpotRecord background[1] = {spot(spotfieldkind, spotscrollingfield, back)};
    WindRecord w{};
    w.window = 0x7777;
    w.cardspots = NewHandle(sizeof card);
    w.backspots = NewHandle(sizeof background);
    std::memcpy(HandlePtr(w.cardspots), card, sizeof card);
    std::memcpy(HandlePtr(w.backspots), background, sizeof background);
    addwind(&w);
    mainglobals.appshell.tabSize = 44;
    resetglobaltabs();
    EXPECT_EQ(WEGetTabSize(own), 44);
    EXPECT_EQ(WEGetTabSize(back), 44);
    EXPECT_EQ(WEGetTabSize(other), 30);  // no field: left alone
    LongPt p{};
    int16_t h = 0;
    WEGetPoint(2, 0, &p, &h, own);
    EXPECT_EQ(p.h, 44);  // laid out anew
    // A default of 0 is stored as it is and read as 1.
    mainglobals.appshell.tabSize = 0;
    resetglobaltabs();
    EXPECT_EQ(WEGetTabSize(own), 1);
    dumpwind(w.window);
    DisposeHandle(w.cardspots);
    DisposeHandle(w.backspots);
}

// The coloured erase, once installed, erases in the theme's normal state and leaves black on white.
TEST_F(Tabs, TheColouredEraseLeavesBlackOnWhite) {
    World w(40, 40);
    WEReference we = tabbed("a", 36);
    ASSERT_EQ(WEInstallEraseHook(we), noErr);
    EXPECT_EQ(rec(we)->eraseHook, &_WEColorizedErase);
    const RGBColor red{0xFFFF, 0, 0}, blue{0, 0, 0xFFFF};
    RGBForeColor(&red);
    RGBBackColor(&blue);
    const Rect r{0, 0, 20, 20};
    rec(we)->eraseHook(&r, we);
    RGBColor c{}, fore{}, back{};
    GetCPixel(5, 5, &c);
    GetForeColor(&fore);
    GetBackColor(&back);
    EXPECT_EQ(c.blue, 0xFFFF);
    EXPECT_EQ(c.red, 0xFFFF) << "erased white, not in the port's blue";
    EXPECT_EQ(fore.red, 0);
    EXPECT_EQ(back.green, 0xFFFF);
    ASSERT_EQ(WERemoveEraseHook(we), noErr);
    EXPECT_NE(rec(we)->eraseHook, &_WEColorizedErase);
}

TEST_F(Tabs, AFieldWithTabStopsDrawsItsColumns) {
    World w(260, 60);
    WEReference we = tabbed("Name\tAge\tCity\rAl\t30\tRome\rBeatrice\t4\tOslo\r\tindented", 72, 260);
    WERec* r = rec(we);
    GetPort(&r->hostPort);
    ASSERT_EQ(_WEDrawLines(0, r->lineTotal - 1, true, we), noErr);
    EXPECT_EQ(golden::compare("tabs", 48), "");
}

}  // namespace
