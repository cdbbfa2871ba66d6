// The object info dialogs and their choosers, run on the dialogs' terminal over a card opened in a
// layout window: what each stores in the object's record, what a cancel leaves, and the run over the
// selection.
#include "editor/layout/layout_testkit.h"
#include "editor/layout/peditMP_edit.h"
#include "editor/layout/peditMP_info.h"
#include "editor/paint/picturebuffersMP.h"
#include "platform/toolbox/NavServices.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/types/layouts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

namespace pellamy {
namespace {

using namespace pedit;

constexpr int32_t kSpot = int32_t(sizeof(SpotRecord));
using Box = std::array<int16_t, 4>;

Box boxof(const SpotRecord& s) {
    return Box{s.bounds.top, s.bounds.left, s.bounds.bottom, s.bounds.right};
}

struct InfoDialogs : LayoutFixture {
    Handle spots{};
    std::string manifest() const override {
        // A black and white and a colour icon of the same id, in the project's resources.
        std::ofstream(folder.file("src/icon.hex")) << std::string(256, 'F');
        std::ofstream(folder.file("src/cicn.hex")) << std::string(200, '0');
        std::ofstream(folder.file("src/dots.txt")) << "A5\nA5\n";
        return "window main rect 40,40,340,480\n"
               "background back cardsize 400,260\n"
               "card first background back\n"
               "graphic rectangle Frame rect 20,20,120,180 mode 2\n"
               "button Go rect 200,260,230,360\n"
               "field Words rect 20,200,120,380 text \"Some words here\"\n"
               "graphic group Pair\n"
               "graphic rectangle Inner rect 130,20,150,60\n"
               "graphic bitmap Dots rect 130,70,132,78 pixels dots.txt\n"
               "end\n"
               "field Scroller rect 150,200,190,380 style 301\n"
               "graphic line Stroke from 160,20,160,120\n"
               "projectresource ICON 128 icon.hex\n"
               "projectresource cicn 128 cicn.hex\n";
    }
    void SetUp() override {
        LayoutFixture::SetUp();
        for (const char* row : {"pictcachehooks", "variablehooks"})
            ASSERT_EQ(runinstalls(std::span(findstartupinstall(row), 1)), 0) << row;
        ASSERT_NE(openlayout(0), 0u);
        spots = layoutstate().mirror.layerspots;
        ASSERT_EQ(GetHandleSize(spots) / kSpot, 6);
    }
    void TearDown() override {
        // The picture buffers the installed row filled go before the window (the paint library, which
        // empties them when a layout window closes, is not installed here).
        pellamy::paint::purgepictbuffer();
        killobjects();
        LayoutFixture::TearDown();
    }
    SpotRecord spot(int32_t i) const {
        SpotRecord s;
        std::memcpy(&s, HandlePtr(spots) + i * kSpot, kSpot);
        return s;
    }
    void put(int32_t i, const SpotRecord& s) { std::memcpy(HandlePtr(spots) + i * kSpot, &s, kSpot); }
    void selectonly(std::initializer_list<int32_t> which) {
        for (int32_t i = 0; i < GetHandleSize(spots) / kSpot; i++) {
            SpotRecord s = spot(i);
            s.selected = std::find(which.begin(), which.end(), i) != which.end() ? 1 : 0;
            put(i, s);
        }
    }
    static int16_t word(const SpotRecord& s, size_t off) { return peek16(&s, off); }
};

constexpr int32_t kFrame = 0, kGo = 1, kWords = 2, kPair = 3, kScroller = 4, kStroke = 5;

TEST_F(InfoDialogs, EachAnchorMovesOnlyWhatItFrees) {
    // The button lies at 200,260,230,360: width 100, height 30, centres 310 and 215. The anchor's
    // radio, then the first number it leaves free takes the text typed.
    struct Case {
        int16_t anchor;
        const char* typed;
        const char* end;
        Box expected;
    } cases[] = {
        {3, "type 50\n", "1\n", {200, 260, 230, 310}},                // width: the right edge moves
        {8, "type 50\n", "1\n", {200, 310, 230, 360}},                // width: the left edge moves
        {5, "type 50\n", "1\n", {200, 285, 230, 335}},                // width about the centre
        {7, "type 400\n", "1\n", {200, 350, 230, 450}},               // the centre moves the whole
        {3, "type 50\ntab\ntype 40\n", "1\n", {200, 260, 240, 310}},  // width, then height
        {4, "type 1\n", "1\n", {200, 260, 230, 360}},                 // too narrow: the width is not taken
    };
    for (const Case& c : cases) {
        SpotRecord s = spot(kGo);
        answer(std::to_string(c.anchor) + "\n" + c.typed + c.end);
        const int32_t result = dlogrect(&s, 1);
        EXPECT_EQ(boxof(s), c.expected) << c.anchor << " " << c.typed;
        EXPECT_EQ(result, 0) << c.anchor;
        EXPECT_EQ(layoutstate().rectanchor, c.anchor);
    }
    // The last anchor is chosen again: the width typed at once moves the right edge of anchor 4's.
    SpotRecord s = spot(kGo);
    answer("type 20\n1\n");
    EXPECT_EQ(dlogrect(&s, 1), 0);
    EXPECT_EQ(boxof(s), (Box{200, 340, 230, 360}));
}

TEST_F(InfoDialogs, TheRectangleKeepsTheMinimumOfItsKind) {
    // A line may have no width; a scrolling field comes out at least 48 high.
    SpotRecord line = spot(kStroke);
    layoutstate().rectanchor = 3;
    answer("type 0\n1\n");
    EXPECT_EQ(dlogrect(&line, 0), 0);
    EXPECT_EQ(line.bounds.right, line.bounds.left);
    SpotRecord field = spot(kScroller);
    answer("tab\ntype 20\n1\n");
    EXPECT_EQ(dlogrect(&field, 1), 0);
    EXPECT_EQ(field.bounds.bottom - field.bounds.top, 48);
}

TEST_F(InfoDialogs, AFieldTakesItsChecksStyleAndTabSize) {
    SpotRecord s = spot(kWords);
    s.flags = int32_t(uint32_t(s.flags) | 0x1000 | 0x2);  // locked, and a bit no box shows
    put(kWords, s);
    selectonly({kWords});
    // lockText on, visible off, a tab size of 300, the scrolling style with small scroll bars.
    answer("7\n14\ntab\ntype 300\n41\n46\n1\n");
    EXPECT_EQ(infospot(spots), 0);
    const SpotRecord f = spot(kWords);
    const uint32_t flags = uint32_t(f.flags);
    EXPECT_TRUE(flags & 0x8);
    EXPECT_FALSE(flags & 0x1);
    EXPECT_TRUE(flags & 0x1000);
    EXPECT_FALSE(flags & 0x2);
    EXPECT_EQ(f.selected, 0);  // hidden, so no longer selected
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&f)[spottabsizeoff], 44);
    EXPECT_EQ(f.style, 301);
    EXPECT_EQ(getScrollBarSize(reinterpret_cast<const uint8_t*>(&f)), 1);
}

TEST_F(InfoDialogs, AFieldTurnedIntoAListLosesItsObjects) {
    SpotRecord s = spot(kWords);
    s.flags = int32_t(uint32_t(s.flags) | 0x4000000);
    put(kWords, s);
    selectonly({kWords});
    answer("42\n1\n");
    EXPECT_EQ(infospot(spots), 0);
    EXPECT_EQ(int32_t(spot(kWords).style), 302);
    EXPECT_FALSE(uint32_t(spot(kWords).flags) & 0x4000000);
}

TEST_F(InfoDialogs, CancelLeavesTheObjectAsItWas) {
    const SpotRecord before = spot(kWords);
    selectonly({kWords});
    answer("7\n14\n2\n");
    EXPECT_EQ(infospot(spots), -1);
    const SpotRecord after = spot(kWords);
    EXPECT_EQ(int32_t(after.flags), int32_t(before.flags));  // packed fields: compared by value
    EXPECT_EQ(int16_t(after.style), int16_t(before.style));
}

TEST_F(InfoDialogs, TheRunGoesInListOrderAndStopsAtTheFirstCancel) {
    const int32_t wordsflags = spot(kWords).flags;
    selectonly({kFrame, kGo, kWords});
    // The graphic's visible box off and OK; the button's dialog cancelled; the field gets none.
    answer("10\n1\n8\n2\n7\n1\n");
    EXPECT_EQ(infospot(spots), -1);
    EXPECT_FALSE(uint32_t(spot(kFrame).flags) & 0x1);
    EXPECT_EQ(int32_t(spot(kFrame).selected), 0);
    EXPECT_EQ(int32_t(spot(kGo).selected), 1);
    EXPECT_EQ(int32_t(spot(kWords).flags), wordsflags);
}

TEST_F(InfoDialogs, TheScriptButtonKeepsTheChangesAndEndsTheRun) {
    KeepState<BrowserHooks> keep{editorglobals.hooks.browsers};
    static int32_t opened;
    opened = 0;
    editorglobals.hooks.browsers.openscript = [](ProjectContext*, const EditorObjectRequest* r) {
        opened = r->id;
        return int16_t(7);
    };
    const int32_t goflags = spot(kGo).flags;
    selectonly({kFrame, kGo});
    answer("10\n3\n8\n1\n");
    EXPECT_EQ(infospot(spots), 7);
    EXPECT_FALSE(uint32_t(spot(kFrame).flags) & 0x1);
    EXPECT_EQ(opened, int32_t(spot(kFrame).id));
    EXPECT_EQ(int32_t(spot(kGo).flags), goflags);
}

TEST_F(InfoDialogs, AButtonBecomesANativeControlWithItsStylesDefaults) {
    SpotRecord s = spot(kGo);
    // The slider (menu item 15), a maximum typed, and OK: the slider's own range wins.
    answer("19 15\n33\ntype 999\n1\n");
    EXPECT_EQ(dlogbutton(&s, 1, false), 1);
    SpotRecord fresh = spot(kGo);
    fresh.style = 209;
    make4spot(reinterpret_cast<uint8_t*>(&fresh));
    EXPECT_EQ(s.style, 209);
    EXPECT_EQ(word(s, spotcontrolmaxoff), word(fresh, spotcontrolmaxoff));
    EXPECT_TRUE(uint32_t(s.flags) & 0x200000);
    // A polygon button traces its rectangle; a small combo box is 18 high.
    SpotRecord p = spot(kGo);
    answer("19 2\n1\n");
    EXPECT_EQ(dlogbutton(&p, 1, false), 1);
    EXPECT_EQ(p.style, 202);
    ASSERT_TRUE(HandleIsLive(peekhandle(&p, spotdataoff)));
    EXPECT_EQ(GetHandleSize(peekhandle(&p, spotdataoff)), 30);
    DisposeHandle(peekhandle(&p, spotdataoff));
    SpotRecord c = spot(kGo);
    answer("19 19\n53\n1\n");
    EXPECT_EQ(dlogbutton(&c, 1, false), 1);
    EXPECT_EQ(c.bounds.bottom - c.bounds.top, 18);
}

TEST_F(InfoDialogs, APopupBevelKeepsThePropertyItsMenuComesFrom) {
    SpotRecord s = spot(kGo);
    ASSERT_FALSE(HandleIsLive(peekhandle(&s, spotuserpropsoff)));
    answer("19 5\n58\n1\n");
    EXPECT_EQ(dlogbutton(&s, 1, false), 1);
    EXPECT_EQ(s.style, 205);
    Handle props = peekhandle(&s, spotuserpropsoff);
    ASSERT_TRUE(HandleIsLive(props));
    EXPECT_GT(GetHandleSize(props), 0);
    put(kGo, s);
}

TEST_F(InfoDialogs, ACardButtonCannotChangeItsSharedHilite) {
    SpotRecord s = spot(kGo);
    const uint32_t before = uint32_t(s.flags) & 0x800000;
    answer("60\n1\n");
    EXPECT_EQ(dlogbutton(&s, 1, false), 1);
    EXPECT_EQ(uint32_t(s.flags) & 0x800000, before);
    SpotRecord b = spot(kGo);
    answer("60\n1\n");
    EXPECT_EQ(dlogbutton(&b, 1, true), 1);
    EXPECT_NE(uint32_t(b.flags) & 0x800000, before);
}

TEST_F(InfoDialogs, TheIconChooserListsOneCellAnIdAndClearsWithNone) {
    // Nothing chosen: the first right arrow takes the first entry, the colour icon 128 in place of the
    // black and white one; the second takes the first system icon.
    int32_t icon = 0;
    answer("type \x1d\n1\n");
    dlogicon(&icon);
    EXPECT_EQ(icon, 128);
    icon = 0;
    answer("type \x1d\x1d\n1\n");
    dlogicon(&icon);
    EXPECT_EQ(icon, int32_t(FourCC("unfs")));
    // The current system icon is chosen when the chooser opens; None clears it.
    icon = int32_t(FourCC("trsh"));
    answer("1\n");
    dlogicon(&icon);
    EXPECT_EQ(icon, int32_t(FourCC("trsh")));
    answer("2\n");
    dlogicon(&icon);
    EXPECT_EQ(icon, 0);
}

// An icon damaged in its data is left out of the grid with the damaged-record message each time the
// chooser opens, and the chooser still works: with one of the two icons of id 128 damaged the other
// stands for the id; with both, the system icons come first.
struct DamagedIcons : InfoDialogs {
    void damage(size_t count) {
        std::vector<int32_t> icons;  // the project's two resource records, found by their kind word
        for (size_t id = 0; id < built.records.size(); id++)
            if (built.records[id].size() > 2 && (built.records[id][0] | built.records[id][1] << 8) == 6)
                icons.push_back(int32_t(id));
        ASSERT_EQ(icons.size(), 2u);
        for (size_t i = 0; i < count; i++) damagefirstblock(project.get(), icons[i], RecordKind::xres);
        notealerts();
    }
    int32_t firstchoice() {
        int32_t icon = 0;
        answer("type \x1d\n1\n");
        dlogicon(&icon);
        return icon;
    }
};

TEST_F(DamagedIcons, OneOfTwoIsLeftOutAndTheOtherStandsForTheId) {
    damage(1);
    const std::vector<std::string> message{"A record of \"p.tv\" is damaged and cannot be read."};
    EXPECT_EQ(firstchoice(), 128);
    EXPECT_EQ(notedalerts(), message);
    EXPECT_EQ(firstchoice(), 128);
    EXPECT_EQ(notedalerts().size(), 2u);
}

TEST_F(DamagedIcons, WithBothLeftOutTheSystemIconsComeFirst) {
    damage(2);
    EXPECT_EQ(firstchoice(), int32_t(FourCC("unfs")));
    EXPECT_EQ(notedalerts().size(), 2u);
}

// The grid's rows move with the wheel (its steps, kept within the rows) and with the scroll bar (the
// track below the thumb a page of three rows); a click then chooses the cell's entry. Entry 0 is the
// project's icon 128, then come the system icons.
TEST_F(InfoDialogs, TheIconChoosersRowsFollowTheWheelAndTheBarsPages) {
    const struct {
        const char* lines;
        OSType chosen;
    } cases[] = {
        {"wheel -3 at 100,100\nclick 42,90\n1\n", FourCC("FFIL")},   // row 3: entry 30
        {"wheel -50 at 100,100\nclick 42,90\n1\n", FourCC("isrv")},  // the last first row, 10: entry 100
        {"wheel -4 at 100,100\nwheel 1 at 100,100\nclick 42,90\n1\n", FourCC("FFIL")},
        {"click 430,150\nclick 42,90\n1\n", FourCC("FFIL")},  // a page down
        {"click 430,76\nclick 42,90\n1\n", 128},              // the up arrow at the top: row 0
    };
    for (const auto& c : cases) {
        int32_t icon = 0;
        answer(c.lines);
        dlogicon(&icon);
        EXPECT_EQ(icon, int32_t(c.chosen)) << c.lines;
    }
}

TEST_F(InfoDialogs, TheShadowChooserTakesDepthFromTheSampleAndStyleFromItsCell) {
    struct Case {
        const char* lines;
        int16_t style, depth;
    } cases[] = {
        {"click 8,63\nclick 330,175\n1\n", 3, 100},  // the sample's far corner: the deepest shadow
        {"click 235,217\n1\n", 1, 5},                // near its bottom right: a shallow one
        {"type 150\n1\n", 1, 100},                   // typed, brought into range
        {"2\n", 0, 0},                               // no shadow
        {"click 330,175\nescape\n", 1, 4},           // cancelled: as it was
    };
    for (const Case& c : cases) {
        int16_t style = 1, depth = 4;
        answer(c.lines);
        dlogshad(&style, &depth);
        EXPECT_EQ(style, c.style) << c.lines;
        EXPECT_EQ(depth, c.depth) << c.lines;
    }
}

TEST_F(InfoDialogs, MaskIsForBitmapsAndAGroupPassesItsModeOn) {
    // The mask cell (index 8) chosen for a rectangle gives srcCopy.
    SpotRecord r = spot(kFrame);
    answer("5\nclick 120,120\n1\n1\n");
    EXPECT_EQ(dlograph(&r, 1, spots, kFrame), 1);
    EXPECT_EQ(word(r, spotmodeoff), 0);
    // For a group: the bitmap member takes mask, the rectangle srcCopy.
    SpotRecord g = spot(kPair);
    answer("5\nclick 120,120\n1\n1\n");
    EXPECT_EQ(dlograph(&g, 1, spots, kPair), 1);
    Handle members = peekhandle(&g, spotdataoff);
    ASSERT_TRUE(HandleIsLive(members));
    SpotRecord inner, dots;
    std::memcpy(&inner, HandlePtr(members), kSpot);
    std::memcpy(&dots, HandlePtr(members) + kSpot, kSpot);
    EXPECT_EQ(word(inner, spotmodeoff), 0);
    EXPECT_EQ(word(dots, spotmodeoff), -1);
    // A group dialog that never opened the chooser leaves the members alone.
    poke16(HandlePtr(members), spotmodeoff, 2);
    answer("1\n");
    EXPECT_EQ(dlograph(&g, 1, spots, kPair), 1);
    EXPECT_EQ(peek16(HandlePtr(members), spotmodeoff), 2);
}

TEST_F(InfoDialogs, ThePictureOptionsCancelToTheirDefaults) {
    int16_t storage = 0;
    int32_t quality = 0;
    answer("3\n2\n");
    EXPECT_FALSE(pdataoptionsdlog(&storage, &quality));
    EXPECT_EQ(storage, 1);
    EXPECT_EQ(quality, -1);
    answer("3\n1\n");
    EXPECT_TRUE(pdataoptionsdlog(&storage, &quality));
    EXPECT_EQ(storage, 0);
    answer("8\n1\n");
    EXPECT_TRUE(pdataoptionsdlog(&storage, &quality));
    EXPECT_EQ(storage, 1);
    EXPECT_EQ(quality, 512);
}

TEST_F(InfoDialogs, APictureFileOfItsHeaderAloneGivesNoPicture) {
    std::ofstream(folder.file("short.pict")) << std::string(512, 'x');
    EXPECT_FALSE(HandleIsLive(getpicture(folder.file("short.pict"), std::string())));
    std::ofstream(folder.file("long.pict")) << std::string(512, 'x') << "PICTDATA";
    Handle h = getpicture(folder.file("long.pict"), std::string());
    ASSERT_TRUE(HandleIsLive(h));
    EXPECT_EQ(GetHandleSize(h), 8);
    DisposeHandle(h);
}

// A file that gives no picture says why: a kind no importer reads, or an image that holds no picture.
TEST_F(InfoDialogs, AFileThatGivesNoPictureSaysWhy) {
    runinstalls(std::span(findstartupinstall("editorresources"), 1));
    auto said = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(folder.file(name), std::ios::binary) << bytes;
        std::fflush(shown);
        const long from = std::ftell(shown);
        EXPECT_FALSE(HandleIsLive(getpicture(folder.file(name), std::string()))) << name;
        std::fflush(shown);
        std::string text(size_t(std::ftell(shown) - from), '\0');
        std::fseek(shown, from, SEEK_SET);
        text.resize(std::fread(text.data(), 1, text.size(), shown));
        std::fseek(shown, 0, SEEK_END);
        return text;
    };
    EXPECT_NE(said("notes.txt", "no picture here").find("This kind of picture file can't be read"),
              std::string::npos);
    EXPECT_NE(said("broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + "not the rest")
                  .find("The picture file can't be read"),
              std::string::npos);
}

TEST_F(InfoDialogs, AnImageChosenForAGraphicIsEmbeddedOnlyWhenConfirmed) {
    // A four by four red PNG.
    const std::string png = folder.file("red.png");
    {
        std::ofstream out(png, std::ios::binary);
        const char* hex =
            "89504e470d0a1a0a0000000d4948445200000004000000040802000000269309290000001049444154789c63f8cf"
            "c000470cc47100ae930ff1d05f239e0000000049454e44ae426082";
        for (const char* p = hex; p[0] && p[1]; p += 2)
            out.put(char(std::stoi(std::string(p, 2), nullptr, 16)));
    }
    // Picture Data..., its options confirmed, the file chosen, then Cancel: nothing stored.
    SpotRecord r = spot(kFrame);
    NavScriptAnswer(png);
    answer("6\n1\n2\n");
    EXPECT_EQ(dlograph(&r, 1, spots, kFrame), 2);
    EXPECT_FALSE(HandleIsLive(peekhandle(&r, spotpictaltoff)));
    // The same with OK: the graphic gets picture information.
    NavScriptAnswer(png);
    answer("6\n1\n1\n");
    EXPECT_EQ(dlograph(&r, 1, spots, kFrame), 1);
    EXPECT_TRUE(HandleIsLive(peekhandle(&r, spotpictaltoff)));
    put(kFrame, r);
}

}  // namespace
}  // namespace pellamy
