// The least text engine: lines broken at returns and word breaks within the destination, no wrapping
// when told, alignment, drawing clipped to the destination and the region, and held-back redraws; puts
// and the selection, read-only, user information, and a field's packed text through a change.
#include "runtime/textengine/plaintextRT.h"

#include "platform/quickdraw/QuickDraw.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/fakes/seamfakes.h"
#include "testing/handles/handles.h"
#include "testing/project/projectbuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#include <string>

namespace {

struct World {
    GWorldPtr world = 0;
    CGrafPtr savedport = 0;
    GDHandle saveddevice = 0;
    World() {
        GetGWorld(&savedport, &saveddevice);
        const Rect r{0, 0, 120, 200};
        NewGWorld(&world, 32, &r, nilhandle, 0, 0);
        SetGWorld(world, 0);
        EraseRect(&r);
    }
    ~World() {
        SetGWorld(savedport, saveddevice);
        DisposeGWorld(world);
    }
    bool ink(int16_t h, int16_t v) const {
        RGBColor c;
        GetCPixel(h, v, &c);
        return c.red != 0xFFFF;
    }
    // The bands of rows with ink (the drawn lines), and the columns ink reaches.
    int lines(int16_t* left = nullptr, int16_t* right = nullptr) const {
        int n = 0;
        bool prev = false;
        int16_t l = 200, r = -1;
        for (int16_t v = 0; v < 120; v++) {
            bool any = false;
            for (int16_t h = 0; h < 200; h++)
                if (ink(h, v)) {
                    any = true;
                    l = std::min(l, h);
                    r = std::max(r, h);
                }
            n += any && !prev;
            prev = any;
        }
        if (left) *left = l;
        if (right) *right = r;
        return n;
    }
};

WEReference instance(const std::string& text, LongRect dest) {
    TextEngineSeam& te = plaintextengine();
    WEReference we = 0;
    te.WENew(&dest, &dest, 0, &we);
    te.WEInsert(text.data(), int32_t(text.size()), we);
    return we;
}

TEST(PlainText, LinesBreakAtReturnsAndWordsWithinTheDestination) {
    struct Case {
        std::string text;
        bool dontwrap;
        int lines;
    };
    const Case cases[] = {
        {"", false, 0},
        {"short", false, 1},
        {"one\rtwo\rthree", false, 3},
        {"words that do not fit in one line of the box", false, 3},
        {"words that do not fit in one line of the box", true, 1},
        {"averyveryverylongwordwithoutbreaks", false, 2},
    };
    TextEngineSeam& te = plaintextengine();
    for (const Case& c : cases) {
        World w;
        WEReference we = instance(c.text, LongRect{10, 10, 110, 130});
        te.SetDontWrapFlag(we, c.dontwrap);
        te.WESetPort(w.world, we);
        te.WEUpdate(nilhandle, we);
        int16_t left, right;
        EXPECT_EQ(w.lines(&left, &right), c.lines) << c.text;
        if (c.lines) {
            EXPECT_GE(left, 10) << c.text;
            EXPECT_LT(right, 130) << c.text;  // clipped to the destination even when not wrapped
        }
        te.WEDispose(we);
    }
}

TEST(PlainText, AlignmentRegionsAndHeldBackRedraws) {
    TextEngineSeam& te = plaintextengine();
    int16_t lefts[3];
    int i = 0;
    for (int8_t align : {0, 1, -1}) {
        World w;
        WEReference we = instance("mid", LongRect{10, 10, 40, 190});
        te.WESetAlignment(align, we);
        te.WESetPort(w.world, we);
        te.WEUpdate(nilhandle, we);
        w.lines(&lefts[i++]);
        te.WEDispose(we);
    }
    EXPECT_LT(lefts[0], lefts[1]);
    EXPECT_LT(lefts[1], lefts[2]);
    // Only within the region; nothing at all while redrawing is held back.
    World w;
    WEReference we = instance("one\rtwo\rthree", LongRect{10, 10, 110, 130});
    te.WESetPort(w.world, we);
    RgnHandle rgn = NewRgn();
    SetRectRgn(rgn, 0, 0, 200, 25);
    te.WEUpdate(rgn, we);
    EXPECT_EQ(w.lines(), 1);
    const Rect all{0, 0, 120, 200};
    EraseRect(&all);
    te.WEFeatureFlag(weFInhibitRedraw, weBitSet, we);
    te.WEUpdate(nilhandle, we);
    EXPECT_EQ(w.lines(), 0);
    DisposeRgn(rgn);
    te.WEDispose(we);
}

}  // namespace

namespace {

std::string textof(WEReference we) {
    TextEngineSeam& te = plaintextengine();
    const Handle h = te.WEGetText(we);
    return std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(te.WEGetTextLength(we)));
}

// An instance holding the text, disposed at the end of the test.
struct Made {
    WEReference we = 0;
    explicit Made(const std::string& text) {
        const LongRect r{0, 0, 100, 200};
        EXPECT_EQ(plaintextengine().WENew(&r, &r, 0, &we), 0);
        plaintextengine().WEPut(0, 0, text.data(), int32_t(text.size()), weTextAsIs, 0, 0, nullptr, nullptr,
                                we);
    }
    ~Made() { plaintextengine().WEDispose(we); }
};

// A put replaces its range; the selection moves with a change before it, becomes a point after the
// new text when the change overlaps it, and stays when the change lies after it.
TEST(PlainTextEngine, PutReplacesItsRangeAndMovesTheSelection) {
    const struct {
        int32_t selfrom, selto, start, end;
        const char* text;
        const char* after;
        int32_t newfrom, newto;
    } cases[] = {
        {6, 11, 0, 5, "Howdy", "Howdy world", 6, 11},  // before the selection: same length
        {6, 11, 0, 5, "Hi", "Hi world", 3, 8},         // before the selection: shorter
        {2, 8, 0, 5, "Yo", "Yo world", 2, 2},          // overlapping: a point after the new text
        {0, 2, 6, 11, "there", "hello there", 0, 2},   // after the selection: it stays
        {5, 5, 5, 5, ",", "hello, world", 6, 6},       // at the insertion point: past the text
        {0, 0, -1, -1, ">", ">hello world", 1, 1},     // -1 means the selection
        {0, 0, 9, 400, "!", "hello wor!", 0, 0},       // the end is pinned to the text
    };
    TextEngineSeam& te = plaintextengine();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        Made m("hello world");
        te.WESetSelection(c.selfrom, c.selto, m.we);
        ASSERT_EQ(te.WEPut(c.start, c.end, c.text, int32_t(std::strlen(c.text)), weTextAsIs, 0, 0, nullptr,
                           nullptr, m.we),
                  0);
        EXPECT_EQ(textof(m.we), c.after);
        int32_t s = -1, e = -1;
        te.WEGetSelection(&s, &e, m.we);
        EXPECT_EQ(s, c.newfrom);
        EXPECT_EQ(e, c.newto);
    }
}

// Read-only refuses delete and insert but not a put from outside nor the shell's insert, which lifts
// the feature for its change and marks the text changed.
TEST(PlainTextEngine, ReadOnlyRefusesEditingButNotPutOrTheShellsInsert) {
    TextEngineSeam& te = plaintextengine();
    Made m("abc");
    EXPECT_EQ(te.WEFeatureFlag(weFReadOnly, weBitSet, m.we), 0);
    te.WESetSelection(0, 1, m.we);
    EXPECT_EQ(te.WEDelete(m.we), kErrWEReadOnly);
    EXPECT_EQ(te.WEInsert("x", 1, m.we), kErrWEReadOnly);
    EXPECT_EQ(textof(m.we), "abc");
    int32_t dirt = 0;
    EXPECT_NE(te.WEGetUserInfo(FourCC("DIRT"), &dirt, m.we), 0);
    EXPECT_EQ(te.weinsert("X", 1, m.we), 0);
    EXPECT_EQ(textof(m.we), "Xbc");
    EXPECT_EQ(te.WEFeatureFlag(weFReadOnly, weBitTest, m.we), 1);  // restored
    EXPECT_EQ(te.WEGetUserInfo(FourCC("DIRT"), &dirt, m.we), 0);
    EXPECT_EQ(dirt, 1);
    EXPECT_EQ(te.WEFeatureFlag(3, weBitToggle, m.we), 0);
    EXPECT_EQ(te.WEFeatureFlag(3, weBitTest, m.we), 1);
}

// User information keeps one pair a tag; an absent tag answers -50 and leaves the caller's value.
TEST(PlainTextEngine, UserInformationAndDisposedIds) {
    TextEngineSeam& te = plaintextengine();
    const int32_t before = weinstancecount();
    WEReference we = 0;
    {
        Made m("");
        we = m.we;
        EXPECT_GE(we, 0x8000u);
        EXPECT_EQ(te.WESetUserInfo(FourCC("RECT"), 7, we), 0);
        EXPECT_EQ(te.WESetUserInfo(FourCC("RECT"), 9, we), 0);
        int32_t v = 42;
        EXPECT_EQ(te.WEGetUserInfo(FourCC("RECT"), &v, we), 0);
        EXPECT_EQ(v, 9);
        v = 42;
        EXPECT_EQ(te.WEGetUserInfo(FourCC("TSIZ"), &v, we), weNoInstanceErr);
        EXPECT_EQ(v, 42);
        EXPECT_EQ(te.WESetUserInfo(0, 1, we), weNoInstanceErr);
        EXPECT_EQ(weinstancecount(), before + 1);
    }
    EXPECT_EQ(weinstancecount(), before);
    // The disposed id stays invalid, also once its slot is reused.
    Made again("new");
    EXPECT_NE(again.we, we);
    EXPECT_EQ(te.WEGetTextLength(we), 0);
    EXPECT_EQ(te.WEGetText(we), nilhandle);
    EXPECT_EQ(te.WEDelete(we), weNoInstanceErr);
}

// The record store's packers over this engine: a field's packed text loads, takes a change and packs
// back with the first character's style, its justification and its new characters.
TEST(PlainTextEngine, AFieldsPackedTextTakesAChangeAndKeepsItsStyle) {
    setfatalhook(throwingfatalhook);
    fakes::FakeSeams seams;  // windows and fields; the text engine is this one
    TextEngineSeam* old = mainglobals.seams.textengine;
    mainglobals.seams.textengine = &plaintextengine();
    std::vector<uint8_t> spot(98, 0);
    poke16(spot.data(), 0, spotfield);
    poke16(spot.data(), 2, spotfieldkind);
    const tvproject::Bytes packed = tvproject::packedtext("hello", {{0, 21, 18, bold}}, 1);
    pokehandle(spot.data(), offsetof(SpotRecord, contents),
               tvhandles::hand(std::string(packed.begin(), packed.end())));
    TextEngineSeam& te = plaintextengine();
    WEReference we = 0;
    const LongRect r{0, 0, 40, 200};
    ASSERT_EQ(te.WENew(&r, &r, 0, &we), 0);
    wenewunpacktext(spot.data(), we);
    EXPECT_EQ(textof(we), "hello");
    te.WESetSelection(0, 5, we);
    te.WEDelete(we);
    te.weinsert("chang", 5, we);
    wenewpacktext(spot.data(), we);
    te.WEDispose(we);
    // No formatting streams are stored for what this engine cannot stream, so the next load takes the
    // style of the packed text again: a second change keeps it too.
    const Handle alt = peekhandle(spot.data(), offsetof(SpotRecord, altdata2));
    for (int32_t kind : {102, 103, 104, 105}) EXPECT_FALSE(validhandle(getaltdata(alt, kind))) << kind;
    ASSERT_EQ(te.WENew(&r, &r, 0, &we), 0);
    wenewunpacktext(spot.data(), we);
    EXPECT_EQ(textof(we), "chang");
    te.WESetSelection(5, 5, we);
    te.weinsert("ed", 2, we);
    wenewpacktext(spot.data(), we);
    te.WEDispose(we);
    const Handle contents = peekhandle(spot.data(), offsetof(SpotRecord, contents));
    int32_t start = 0, end = 0;
    ASSERT_EQ(packedtextrange(contents, &start, &end), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(contents)) + start, size_t(end - start)),
              "changed");
    ASSERT_EQ(peek16(HandlePtr(contents), 0), 1);
    StyleElement e;
    std::memcpy(&e, HandlePtr(contents) + 2, sizeof e);
    EXPECT_EQ(e.font, 21);
    EXPECT_EQ(e.size, 18);
    EXPECT_EQ(e.face, bold);
    TextTrailer t;
    std::memcpy(&t, HandlePtr(contents) + end, sizeof t);
    EXPECT_EQ(t.just, 1);
    EXPECT_EQ(t.font, 21);
    DebugDisposeHandle(contents);
    dumprop(peekhandle(spot.data(), offsetof(SpotRecord, userprops)));
    clearalt(spot.data());
    mainglobals.seams.textengine = old;
}

// The elements of a style scrap as (start, font) pairs.
std::vector<std::pair<int32_t, int16_t>> runsof(Handle scrap) {
    std::vector<std::pair<int32_t, int16_t>> out;
    int16_t n = 0;
    std::memcpy(&n, HandlePtr(scrap), 2);
    for (int16_t i = 0; i < n; i++) {
        StyleElement e;
        std::memcpy(&e, HandlePtr(scrap) + 2 + 20 * i, sizeof e);
        out.emplace_back(e.start, e.font);
    }
    return out;
}

using Runs = std::vector<std::pair<int32_t, int16_t>>;

// A style set on a range makes runs; inserted text takes the style of the character before it; a copy
// counts its runs from the range's start; an emptied text types in its first deleted character's style.
TEST(PlainTextEngine, StyleRunsFollowRangesAndInsertions) {
    TextEngineSeam& te = plaintextengine();
    Made m("Hello world");
    const WETextStyle palatino{21, 0, 0, 12, {0, 0, 0}};
    te.WESetSelection(0, 5, m.we);
    ASSERT_EQ(te.WESetStyle(weDoFont, &palatino, m.we), 0);
    te.WESetSelection(5, 5, m.we);
    ASSERT_EQ(te.WEInsert("X", 1, m.we), 0);
    Handle scrap = NewHandle(0);
    const struct {
        int32_t start, end;
        Runs runs;
    } cases[] = {
        {0, 12, {{0, 21}, {6, 3}}},
        {3, 8, {{0, 21}, {3, 3}}},  // begins inside the first run
        {7, 9, {{0, 3}}},
        {6, 6, {{0, 21}}},  // an empty range: the style typed there
    };
    for (const auto& c : cases) {
        ASSERT_EQ(te.WECopyRange(c.start, c.end, nilhandle, scrap, nilhandle, m.we), 0);
        EXPECT_EQ(runsof(scrap), c.runs) << c.start << "-" << c.end;
    }
    te.WESetSelection(0, 12, m.we);
    int16_t mode = weDoFont | weDoSize;
    WETextStyle style{};
    EXPECT_FALSE(te.WEContinuousStyle(&mode, &style, m.we));
    EXPECT_EQ(mode, weDoSize);
    EXPECT_EQ(style.tsFont, 21);
    // A scrap put over the whole text gives it the scrap's runs.
    ASSERT_EQ(te.WECopyRange(0, 12, nilhandle, scrap, nilhandle, m.we), 0);
    te.WESetSelection(0, 12, m.we);
    ASSERT_EQ(te.WESetStyle(weDoFont, &palatino, m.we), 0);
    ASSERT_EQ(te.WEUseStyleScrap(scrap, m.we), 0);
    ASSERT_EQ(te.WECopyRange(0, 12, nilhandle, scrap, nilhandle, m.we), 0);
    EXPECT_EQ(runsof(scrap), (Runs{{0, 21}, {6, 3}}));
    te.WESetSelection(0, 12, m.we);
    ASSERT_EQ(te.WEDelete(m.we), 0);
    ASSERT_TRUE(te.WEGetNullStyle(&style, m.we));
    EXPECT_EQ(style.tsFont, 21);
    DisposeHandle(scrap);
}

// The font table names the text's families through the window seam; mapped on a machine where a name
// has another number it reports the change and rewrites a style scrap; a name the machine does not know
// keeps its number.
TEST(PlainTextEngine, FontTablesMapFamiliesByName) {
    fakes::FakeWindow window;
    WindowSeam* const saved = mainglobals.seams.window;
    mainglobals.seams.window = &window;
    TextEngineSeam& te = plaintextengine();
    Made m("Hello world");
    const WETextStyle palatino{21, 0, 0, 12, {0, 0, 0}};
    te.WESetSelection(0, 5, m.we);
    te.WESetStyle(weDoFont, &palatino, m.we);
    Handle table = NewHandle(0), scrap = NewHandle(0);
    ASSERT_EQ(te.WEBuildFontTable(table, m.we), 0);
    // The header, two entries, "Palatino" in 12 bytes and "Geneva" in 8.
    EXPECT_EQ(GetHandleSize(table), 16 + 2 * 16 + 12 + 8);
    ASSERT_EQ(te.WECopyRange(0, 11, nilhandle, scrap, nilhandle, m.we), 0);
    bool changed = true;
    ASSERT_EQ(te.WEUpdateFontTable(table, &changed), 0);
    EXPECT_FALSE(changed);
    window.fonts.erase(21);
    window.fonts[22] = "Palatino";
    window.fonts.erase(3);  // Geneva is unknown here
    ASSERT_EQ(te.WEUpdateFontTable(table, &changed), 0);
    EXPECT_TRUE(changed);
    ASSERT_EQ(te.WEUpdateStyleScrap(scrap, table), 0);
    EXPECT_EQ(runsof(scrap), (Runs{{0, 22}, {5, 3}}));
    Handle damaged = NewHandle(8);
    std::memset(HandlePtr(damaged), 0, 8);
    EXPECT_NE(te.WEUpdateFontTable(damaged, &changed), 0);
    DisposeHandle(damaged);
    DisposeHandle(table);
    DisposeHandle(scrap);
    mainglobals.seams.window = saved;
}

}  // namespace
