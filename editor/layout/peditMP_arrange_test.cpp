// Arranging, grouping, locking and scaling, flipping and turning, and the text attributes of the
// selection, on spot lists made here.
#include "editor/layout/layout_testkit.h"
#include "editor/canvas/drawMP.h"
#include "editor/layout/peditMP_arrange.h"
#include "editor/layout/peditMP_edit.h"
#include "editor/layout/peditMP_flip.h"
#include "editor/layout/peditMP_menu.h"
#include "editor/layout/peditMP_textattr.h"
#include "editor/shell/menusMP.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Scrap.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/types/layouts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace pellamy {
namespace {

using namespace pedit;

// A spot list is one block of SpotRecords laid end to end, so this size is both the step from one
// object to the next and the divisor that turns a block's size into a count.
constexpr int32_t kSpot = int32_t(sizeof(SpotRecord));
// The lock bit within the record's flags word. Scaling and turning skip an object that has it,
// while the layering commands move it like the others.
constexpr int32_t kLocked = 0x1000;
using Box = std::array<int16_t, 4>;

// One object for a list made here. The last two members have defaults, so a short entry such as
// {100, 1, kR} is neither selected nor locked.
struct Made {
    int16_t style;
    int32_t id;
    Rect bounds;
    bool selected = false;
    int32_t flags = 0;
};

// A handle that is no longer live counts as an empty list instead of being measured.
int32_t objects(Handle list) {
    return HandleIsLive(list) ? GetHandleSize(list) / kSpot : 0;
}
// Points straight into the list's block and checks no range. Commands that add or remove objects
// change the block, so ask for the pointer again after running one.
uint8_t* at(Handle list, int32_t i) {
    return HandlePtr(list) + i * kSpot;
}
// The rectangle is copied out of the raw bytes and returned as top, left, bottom, right, in an
// array that EXPECT_EQ can compare as a whole.
Box boxof(const uint8_t* s, size_t off = spotboundsoff) {
    Rect r;
    std::memcpy(&r, s + off, sizeof r);
    return Box{r.top, r.left, r.bottom, r.right};
}
// The hundreds of the style decide the kind: 105 is a graphic, 200 a button, 300 and above a
// field. The grouping test depends on this, as only graphics may be grouped.
int16_t kindfor(int16_t style) {
    return style >= 300 ? spotfieldkind : style >= 200 ? spotbutton : spotgraphic;
}
// The order matters: defaultspot fills in the defaults first, then the test's values replace them.
// The flags are joined with OR, so whatever defaultspot set there stays.
void fill(uint8_t* s, const Made& m) {
    std::memset(s, 0, kSpot);
    defaultspot(s);
    poke16(s, spottypeoff, m.style);
    poke16(s, spotkindoff, kindfor(m.style));
    poke16(s, spotselectoff, m.selected ? 1 : 0);
    poke32(s, spotidoff, m.id);
    poke32(s, spotflagsoff, peek32(s, spotflagsoff) | m.flags);
    std::memcpy(s + spotboundsoff, &m.bounds, sizeof m.bounds);
}
// The caller owns the new list. Lists made through the fixture's list() are released in TearDown;
// those made directly here become a group's members and are reached through that group's data
// handle.
Handle makelist(std::initializer_list<Made> made) {
    Handle h = myNewHandleClear(Size(made.size() * kSpot));
    int32_t i = 0;
    for (const Made& m : made) fill(at(h, i++), m);
    return h;
}
std::vector<int32_t> ids(Handle list) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < objects(list); i++) v.push_back(peek32(at(list, i), spotidoff));
    return v;
}

// Keeps the lists a test makes, so that they are released even when an assertion ends the test
// early.
struct Arranging : LayoutFixture {
    std::vector<Handle> lists;
    Handle list(std::initializer_list<Made> made) {
        lists.push_back(makelist(made));
        return lists.back();
    }
    void SetUp() override {
        LayoutFixture::SetUp();
        // The hooks are installed after the base fixture is up, and a result other than 0 ends the
        // set-up there, so no test body runs without them.
        ASSERT_EQ(runinstalls(std::span(findstartupinstall("clipboardhooks"), 1)), 0);
        ASSERT_EQ(runinstalls(std::span(findstartupinstall("variablehooks"), 1)), 0);
    }
    void TearDown() override {
        for (Handle h : lists) {
            // Records can hold handles of their own, such as a bitmap's bits or a group's members,
            // so the list goes through dumpspot while its block can still be read.
            dumpspot(h, kClassAll);
            DisposeHandle(h);
        }
        killobjects();
        LayoutFixture::TearDown();
    }
};

// Top, left, bottom, right: 20 high and 60 wide, with its centre at 20 down and 40 across. The
// expected boxes of the scaling and turning tests follow from these numbers.
constexpr Rect kR{10, 10, 30, 70};

// The start of the list is the back. Going backward, 2 and 3 together pass the unselected 1,
// giving 2, 3, 1, 4; with 1 and 2 chosen nothing unselected lies behind them, so the order stays.
// The selected objects keep their order among themselves.
TEST_F(Arranging, TheLayeringCommandsMoveTheSelectionPastUnselectedObjects) {
    struct Case {
        void (*command)(Handle);
        std::array<bool, 4> chosen;
        std::vector<int32_t> order;
    };
    // W, X, Y, Z are ids 1 to 4.
    const Case cases[] = {
        {spotbackward, {false, true, true, false}, {2, 3, 1, 4}},
        {spotbackward, {true, true, false, false}, {1, 2, 3, 4}},
        {spotforward, {true, false, true, false}, {2, 1, 4, 3}},
        {spotback, {false, true, false, true}, {2, 4, 1, 3}},
        {spotfront, {true, false, true, false}, {2, 4, 1, 3}},
    };
    for (const Case& c : cases) {
        // Object 2 is locked in each case and still moves when chosen, as in the first and fourth
        // cases: the lock does not hold an object's layer.
        Handle l = list({{100, 1, kR, c.chosen[0]},
                         {100, 2, kR, c.chosen[1], kLocked},
                         {100, 3, kR, c.chosen[2]},
                         {100, 4, kR, c.chosen[3]}});
        c.command(l);
        EXPECT_EQ(ids(l), c.order);
    }
}

// The new id is one above the largest among the objects left outside the group: 100 and 105
// remain, so the group becomes 106. Its bounds are the union of its members' bounds, and the
// members keep 101 and 102 inside it.
TEST_F(Arranging, GroupsTakeTheNextIdAndUngroupingPutsMembersInFront) {
    Handle l = list({{100, 100, kR},
                     {102, 101, Rect{0, 0, 10, 10}, true},
                     {101, 102, Rect{20, 30, 40, 50}, true},
                     {100, 105, kR}});
    ASSERT_EQ(groupselection(l), 0);
    ASSERT_EQ(objects(l), 3);
    const uint8_t* g = at(l, 2);
    EXPECT_EQ(peek16(g, spottypeoff), spotgroup);
    EXPECT_EQ(peek32(g, spotidoff), 106);
    EXPECT_EQ(boxof(g), (Box{0, 0, 40, 50}));
    EXPECT_EQ(ids(peekhandle(g, spotdataoff)), (std::vector<int32_t>{101, 102}));
    // Undo gives the layer back as it was before grouping.
    spotnodo(l);
    EXPECT_EQ(ids(l), (std::vector<int32_t>{100, 101, 102, 105}));
    // A second undo does the grouping again, so the list holds the group once more for the
    // ungrouping below.
    spotnodo(l);
    // Ungrouped, the members come last with new ids above the layer's largest.
    poke16(at(l, 0), spotselectoff, 0);
    ungroupselection(l);
    // With the group gone the largest id left is 105, so its own 106 is free again and the members
    // become 106 and 107, not their former 101 and 102.
    EXPECT_EQ(ids(l), (std::vector<int32_t>{100, 105, 106, 107}));
    // Everything grouped: no object is left to compare with.
    Handle all = list({{100, 300, kR, true}, {102, 301, kR, true}});
    groupselection(all);
    // The members' ids 300 and 301 do not count towards the group's id, so with nothing left
    // outside the numbering starts at kFirstObjectId.
    EXPECT_EQ(ids(all), (std::vector<int32_t>{kFirstObjectId}));
}

TEST_F(Arranging, ButtonsAndFieldsCannotBeGrouped) {
    Handle l = list({{100, 100, kR, true}, {200, 101, kR, true}});
    // Set beforehand so that the last check proves something: a refused grouping must leave the
    // undo state as well as the list untouched, even though object 100 alone could be grouped.
    layoutstate().undostate = kUndoNone;
    EXPECT_EQ(groupselection(l), 1);
    EXPECT_EQ(ids(l), (std::vector<int32_t>{100, 101}));
    EXPECT_EQ(layoutstate().undostate, kUndoNone);
}

TEST_F(Arranging, ScalingRefusesEdgesPastTheCardAndCollapsedSizes) {
    struct Case {
        Rect r;
        double sx, sy;
        int16_t refused;
    };
    // The first is 2 wide, and a quarter of that is half a pixel, so it collapses. The second is
    // 10000 wide from 10000 on, and four times that puts its right edge at 50000, past 32767. The
    // third becomes 90 wide and 40 high and fits.
    const Case cases[] = {
        {Rect{0, 0, 10, 2}, 0.25, 1, 60},
        {Rect{0, 10000, 10, 20000}, 4, 1, 60},
        {Rect{10, 10, 30, 70}, 1.5, 2, 0},
    };
    for (const Case& c : cases) {
        Handle l = list({{100, 100, c.r, true}});
        // The largest possible amount of memory is passed, so the edges and sizes alone decide the
        // result.
        EXPECT_EQ(scalecheck(l, c.sx, c.sy, INT32_MAX), c.refused);
    }
    // A bitmap that would leave too little memory.
    Handle bits = list({{105, 100, Rect{0, 0, 100, 100}, true}});
    // At 400 by 400 the edges would fit easily, so the answer is 59 and not 60.
    EXPECT_EQ(scalecheck(bits, 4, 4, 100000), 59);
    // Applied: top-left kept, locked objects untouched, a result at the corner's edge goes to the corner.
    Handle l = list({{100, 100, kR, true}, {100, 101, kR, true, kLocked}});
    // From the kept corner at 10, 10 the width goes from 60 to 90 and the height from 20 to 40,
    // which gives a right edge of 100 and a bottom of 50.
    scaleapply(l, 1.5, 2);
    EXPECT_EQ(boxof(at(l, 0)), (Box{10, 10, 50, 100}));
    EXPECT_EQ(boxof(at(l, 1)), (Box{10, 10, 30, 70}));
    Handle small = list({{100, 100, Rect{1, 1, 5, 5}, true}});
    scaleapply(small, 0.5, 0.5);
    // The size halves from 4 to 2. Keeping the top-left would give 1, 1, 3, 3; the expected box
    // has moved to 0, 0 with the same size.
    EXPECT_EQ(boxof(at(small, 0)), (Box{0, 0, 2, 2}));
}

TEST_F(Arranging, TheScaleDialogRemembersItsChoices) {
    Handle l = list({{100, 100, kR, true}});
    layoutstate().hrad = layoutstate().vrad = 0;
    // These are Pascal strings, so a length byte of 0 empties them. The dialog's choices outlive
    // one call, and a clean start keeps other tests' choices out.
    layoutstate().hstr[0] = layoutstate().vstr[0] = 0;
    // 200% across; a custom 150% down, typed into its box.
    std::fputs("6\n19\ntype 150\n1\n", typed);
    std::rewind(typed);
    spotalt2(l, kArrangeScale);
    // The width of 60 doubles to 120, so the right edge is 130; the height of 20 becomes 30, so
    // the bottom is 40.
    EXPECT_EQ(boxof(at(l, 0)), (Box{10, 10, 40, 130}));
    EXPECT_EQ(layoutstate().hrad, 6);
    EXPECT_EQ(layoutstate().vrad, 18);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(layoutstate().vstr + 1), layoutstate().vstr[0]),
              "150");
    // The next time the same choices come back: OK scales again; Undo gives the first scaling back.
    const long read = std::ftell(typed);
    std::fputs("1\n", typed);
    // A C stream must be repositioned between writing and reading. Going back to where the dialog
    // stopped makes the new line the next thing it reads.
    std::fseek(typed, read, SEEK_SET);
    spotalt2(l, kArrangeScale);
    // The same factors work on the already scaled box: 120 wide becomes 240 and 30 high becomes
    // 45, so the edges are 250 and 55.
    EXPECT_EQ(boxof(at(l, 0)), (Box{10, 10, 55, 250}));
    spotnodo(l);
    EXPECT_EQ(boxof(at(l, 0)), (Box{10, 10, 40, 130}));
}

TEST_F(Arranging, LockMarksFollowTheSelection) {
    MenuRef m = NewMenu(6, PName("Arrange"));
    // The highest item used is 14, so the menu needs that many for the marks and enabling to have
    // items to act on.
    for (int i = 0; i < 14; i++) AppendMenu(m, PName("x"));
    Handle l = list({{100, 1, kR, true, kLocked}, {100, 2, kR, true, kLocked}, {100, 3, kR}});
    spotalt2flags(l, m);
    // A mark needs the whole selection to agree. The third object is unlocked but not selected, so
    // it does not count; with one locked and one unlocked object selected, further down, neither
    // item is marked.
    EXPECT_TRUE(IsMenuItemChecked(m, kArrangeLock));
    EXPECT_FALSE(IsMenuItemChecked(m, kArrangeUnlock));
    EXPECT_TRUE(IsMenuItemEnabled(m, kArrangeGroup));
    EXPECT_FALSE(IsMenuItemEnabled(m, kArrangeUngroup));
    spotalt2(l, kArrangeUnlock);
    spotalt2flags(l, m);
    EXPECT_FALSE(IsMenuItemChecked(m, kArrangeLock));
    EXPECT_TRUE(IsMenuItemChecked(m, kArrangeUnlock));
    poke32(at(l, 0), spotflagsoff, peek32(at(l, 0), spotflagsoff) | kLocked);
    spotalt2flags(l, m);
    EXPECT_FALSE(IsMenuItemChecked(m, kArrangeLock));
    EXPECT_FALSE(IsMenuItemChecked(m, kArrangeUnlock));
    poke16(at(l, 0), spotselectoff, 0);
    poke16(at(l, 1), spotselectoff, 0);
    spotalt2flags(l, m);
    EXPECT_FALSE(IsMenuItemEnabled(m, kArrangeToBack));
    DisposeMenu(m);
}

// ---- flipping and turning ----

void setangles(uint8_t* s, int16_t start, int16_t arc, Rect oval) {
    // The oval is the full ellipse the arc is cut from, while the record's bounds hold just the
    // visible piece. Angles run clockwise from the top, so 0 to 90 of the oval 0, -50, 100, 50
    // fills the box 0, 0, 50, 50.
    poke16(s, spotstartangleoff, start);
    poke16(s, spotarcangleoff, arc);
    std::memcpy(s + spotarcovaloff, &oval, sizeof oval);
}

TEST_F(Arranging, FlipsMirrorLinesAndArcsInTheirBounds) {
    Handle l = list({{103, 1, Rect{10, 20, 50, 80}, true}, {107, 2, Rect{0, 0, 50, 50}, true}});
    Point a{10, 20}, b{50, 80};
    std::memcpy(at(l, 0) + spotlinestartoff, &a, 4);
    std::memcpy(at(l, 0) + spotlineendoff, &b, 4);
    setangles(at(l, 1), 0, 90, Rect{0, -50, 100, 50});
    // Direction 1 mirrors left to right: a point's h becomes left + right - h, so 20 turns into
    // 80. The arc from 0 to 90 becomes the one from 270 to 360, so its start is 270.
    editorglobals.store.flipdirection = 1;
    flip(l);
    std::memcpy(&a, at(l, 0) + spotlinestartoff, 4);
    std::memcpy(&b, at(l, 0) + spotlineendoff, 4);
    EXPECT_EQ((std::array<int16_t, 4>{a.v, a.h, b.v, b.h}), (std::array<int16_t, 4>{10, 80, 50, 20}));
    EXPECT_EQ(boxof(at(l, 0)), (Box{10, 20, 50, 80}));
    EXPECT_EQ(peek16(at(l, 1), spotstartangleoff), 270);
    EXPECT_EQ(boxof(at(l, 1)).at(0), 0);  // the bounds' corner stays
    EXPECT_EQ(boxof(at(l, 1)).at(1), 0);
    // The first flip changed the angles, so they are put back before the other direction is tried.
    // Direction 0 mirrors top to bottom, where 0 to 90 becomes 90 to 180.
    setangles(at(l, 1), 0, 90, Rect{0, -50, 100, 50});
    editorglobals.store.flipdirection = 0;
    flip(l);
    EXPECT_EQ(peek16(at(l, 1), spotstartangleoff), 90);
}

TEST_F(Arranging, QuarterTurnsKeepTheCentreAndSkipLockedObjects) {
    for (int16_t direction : {0, 1}) {
        Handle l =
            list({{100, 1, kR, true}, {100, 2, kR, true, kLocked}, {107, 3, Rect{0, 0, 50, 50}, true}});
        // The starting angles are chosen so that both directions cross the full circle: 300 + 90
        // wraps to 30, and 0 - 90 wraps to 270.
        setangles(at(l, 2), direction ? 0 : 300, 90, Rect{0, -50, 100, 50});
        editorglobals.shell.rotatedirection = direction;
        rot(l);
        // Around the centre at 20, 40 the 20 by 60 box becomes 60 high and 20 wide, so it reaches
        // from -10 to 50 down and from 30 to 50 across. A negative edge is kept, and both
        // directions give the same box.
        EXPECT_EQ(boxof(at(l, 0)), (Box{-10, 30, 50, 50})) << direction;
        EXPECT_EQ(boxof(at(l, 1)), (Box{10, 10, 30, 70}));
        EXPECT_EQ(peek16(at(l, 2), spotstartangleoff), direction ? 270 : 30);
    }
}

TEST_F(Arranging, ATurnedBitmapExchangesItsWidthAndHeight) {
    // 3 wide and 2 high, one bit a pixel, rows of 2 bytes: the top-left and bottom-right pixels set.
    Handle l = list({{105, 1, Rect{0, 0, 2, 3}, true}});
    Handle bits = myNewHandleClear(4);
    // Byte 0 starts the first row and byte 2 the second. The highest bit is the leftmost pixel, so
    // 0x20 is the third pixel of its row.
    HandlePtr(bits)[0] = 0x80;
    HandlePtr(bits)[2] = 0x20;
    pokehandle(at(l, 0), spotdataoff, bits);
    editorglobals.shell.rotatedirection = 0;
    ASSERT_TRUE(rotbits(at(l, 0)));
    EXPECT_EQ(boxof(at(l, 0)), (Box{0, 0, 3, 2}));
    const Handle turned = peekhandle(at(l, 0), spotdataoff);
    // Turned, the bitmap has three rows of 2 bytes. The size is asserted because the checks below
    // read up to byte 4.
    ASSERT_EQ(GetHandleSize(turned), 6);
    // Clockwise the top-left pixel goes to the top right, the bottom-right one to the bottom left.
    EXPECT_EQ(HandlePtr(turned)[0], 0x40);
    EXPECT_EQ(HandlePtr(turned)[4], 0x80);
    EXPECT_EQ(HandlePtr(turned)[2], 0x00);
}

TEST_F(Arranging, AGroupTurnsItsMembersAboutItsCentre) {
    // The members are placed in the card's coordinates, not relative to the group. Turned about
    // its own centre the first bar would land at -15, 15, 25, 25; about the group's centre at 20,
    // 20 it lands at 0, 30, 40, 40.
    Handle members = makelist({{100, 1, Rect{0, 0, 10, 40}}, {100, 2, Rect{30, 0, 40, 40}}});
    Handle l = list({{108, 3, Rect{0, 0, 40, 40}, true}});
    pokehandle(at(l, 0), spotdataoff, members);
    editorglobals.shell.rotatedirection = 0;
    rot(l);
    // Clockwise, the top bar becomes the right bar and the bottom one the left bar.
    EXPECT_EQ(boxof(at(members, 0)), (Box{0, 30, 40, 40}));
    EXPECT_EQ(boxof(at(members, 1)), (Box{0, 0, 40, 10}));
    EXPECT_EQ(boxof(at(l, 0)), (Box{0, 0, 40, 40}));
}

TEST_F(Arranging, TheReshapingModesTouchOnlyTheirStyles) {
    Handle l = list({{104, 1, kR, true}, {107, 2, kR, true}, {100, 3, kR, true}, {104, 4, kR}});
    // The selection field holds a mode, not just yes or no. Reshaping changes the selected style
    // 104 to points; the arc keeps its corners, and the unselected 104 must not become selected by
    // it.
    spotalt3(l, kOptReshape);
    EXPECT_EQ(peek16(at(l, 0), spotselectoff), kSelectPoints);
    EXPECT_EQ(peek16(at(l, 1), spotselectoff), kSelectCorners);
    EXPECT_EQ(peek16(at(l, 3), spotselectoff), kSelectNone);
    spotalt3(l, kOptArcAngles);
    EXPECT_EQ(peek16(at(l, 1), spotselectoff), kSelectArcEnds);
    EXPECT_EQ(peek16(at(l, 2), spotselectoff), kSelectCorners);
}

TEST_F(Arranging, TheOptionsMenuOffersWhatTheSelectionCanDo) {
    MenuRef m = NewMenu(7, PName("Objects"));
    for (int i = 0; i < 17; i++) AppendMenu(m, PName("x"));
    // The style 104 object is there but not selected, so reshaping stays off until the selection
    // moves to it below.
    Handle l = list({{107, 1, kR, true}, {104, 2, kR}});
    spotalt3flags(l, m);
    for (int16_t item :
         {kOptArcAngles, kOptFlipHorizontal, kOptRotateRight, kItemFindObjects, kOptTextAttributes})
        EXPECT_TRUE(IsMenuItemEnabled(m, item)) << item;
    for (int16_t item : {kOptInvert, kOptFatBits, kOptFreeRotate, kOptReshape})
        EXPECT_FALSE(IsMenuItemEnabled(m, item)) << item;
    poke16(at(l, 0), spotselectoff, 0);
    poke16(at(l, 1), spotselectoff, 1);
    spotalt3flags(l, m);
    EXPECT_TRUE(IsMenuItemEnabled(m, kOptReshape));
    EXPECT_FALSE(IsMenuItemEnabled(m, kOptArcAngles));
    // While a field is open for typing the objects' commands wait.
    openfield() = OpenObject{l, 0, 1};
    spotalt3flags(l, m);
    // The open field is shared state that names this list, so it is cleared before the list is
    // released.
    openfield() = OpenObject{};
    EXPECT_FALSE(IsMenuItemEnabled(m, kOptFlipHorizontal));
    EXPECT_FALSE(IsMenuItemEnabled(m, kItemFindObjects));
    DisposeMenu(m);
}

// ---- text attributes ----

void setbuttontext(uint8_t* s, int16_t font, int16_t size, int16_t face, int16_t align) {
    // Written straight into the record, past the commands, so a test can start from sizes at the
    // very limits, such as 2 and 32760.
    poke16(s, spottextfontoff, font);
    poke16(s, spottextsizeoff, size);
    poke16(s, spottextfaceoff, face);
    poke16(s, spottextalignoff, align);
}
std::array<int16_t, 4> buttontext(const uint8_t* s) {
    return {peek16(s, spottextfontoff), peek16(s, spottextsizeoff), peek16(s, spottextfaceoff),
            peek16(s, spottextalignoff)};
}
constexpr int16_t kGeneva = 3, kTimes = 20;

TEST_F(Arranging, MixedButtonsTakeTheInverseOfTheFirstOnesStyle) {
    Handle l = list({{200, 1, kR, true}, {200, 2, kR, true}});
    setbuttontext(at(l, 0), kGeneva, 12, 1, 1);
    setbuttontext(at(l, 1), kTimes, 12, 0, 1);
    getspotfont(l);
    const int16_t mask = layoutstate().textattrs.mask;
    // A mask bit is set when the selected objects agree on that attribute. Here the fonts and
    // styles differ, while size and alignment are shared.
    EXPECT_EQ(mask & (kAttrStyleBits | kAttrFont), 0);
    EXPECT_EQ(mask & (kAttrSize | kAttrAlign), kAttrSize | kAttrAlign);
    // The first button is bold, so the key turns bold off for both. The fonts, which differ, must
    // come through unchanged.
    textshort(l, 'b');
    EXPECT_EQ(buttontext(at(l, 0)), (std::array<int16_t, 4>{kGeneva, 12, 0, 1}));
    EXPECT_EQ(buttontext(at(l, 1)), (std::array<int16_t, 4>{kTimes, 12, 0, 1}));
    EXPECT_EQ(layoutstate().textattrs.sizestep, 0);
}

TEST_F(Arranging, SizeStepsStayWithinTheirBoundsAndPlainKeepsTheRest) {
    Handle l = list({{200, 1, kR, true}, {200, 2, kR, true}, {108, 3, kR, true}, {200, 4, kR}});
    setbuttontext(at(l, 0), kGeneva, 2, 5, -2);
    setbuttontext(at(l, 1), kTimes, 32760, 2, 1);
    setbuttontext(at(l, 3), kTimes, 9, 1, 1);
    // Members have selection fields of their own, and the step follows those: the selected 10 goes
    // to 9, the other 10 stays, and the 14 in the inner group goes to 13.
    Handle members = makelist({{200, 10, kR, true}, {200, 11, kR}, {108, 12, kR, true}});
    setbuttontext(at(members, 0), kTimes, 10, 0, 0);
    setbuttontext(at(members, 1), kTimes, 10, 0, 0);
    pokehandle(at(l, 2), spotdataoff, members);
    Handle inner = makelist({{200, 13, kR, true}});
    setbuttontext(at(inner, 0), kTimes, 14, 0, 0);
    pokehandle(at(members, 2), spotdataoff, inner);
    textshort(l, ',');
    EXPECT_EQ(peek16(at(l, 0), spottextsizeoff), 2);
    EXPECT_EQ(peek16(at(l, 1), spottextsizeoff), 32759);
    // A group's members change by their own selection, in a group within it too; the unselected
    // button not at all.
    EXPECT_EQ(peek16(at(members, 0), spottextsizeoff), 9);
    EXPECT_EQ(peek16(at(members, 1), spottextsizeoff), 10);
    EXPECT_EQ(peek16(at(inner, 0), spottextsizeoff), 13);
    EXPECT_EQ(peek16(at(l, 3), spottextsizeoff), 9);
    textshort(l, '.');
    textshort(l, '>');  // the same key with shift
    EXPECT_EQ(peek16(at(l, 1), spottextsizeoff), 32760);
    textshort(l, '<');
    EXPECT_EQ(peek16(at(l, 1), spottextsizeoff), 32759);
    textshort(l, '.');
    textshort(l, 'p');
    // The first button went 2, 2, 3, 4, 3, 4: the first step down stopped at the lower limit. The
    // second ends at 32760, where a further step up had no effect. Plain clears the face and
    // leaves font, size and alignment.
    EXPECT_EQ(buttontext(at(l, 0)), (std::array<int16_t, 4>{kGeneva, 4, 0, -2}));
    EXPECT_EQ(buttontext(at(l, 1)), (std::array<int16_t, 4>{kTimes, 32760, 0, 1}));
    textshort(l, 'c');
    EXPECT_EQ(peek16(at(l, 0), spottextalignoff), 1);
}

TEST_F(Arranging, TypedPaintTextTakesTheSizeStepAndNothingElseChanges) {
    Handle l = list({{200, 1, kR, true}, {100, 2, kR}});
    setbuttontext(at(l, 0), kTimes, 12, 0, 1);
    // Object 1 is the open bitmap while the button is the one selected. With text being typed the
    // size key changes the attribute state for that text, not the selected button.
    openbmap() = OpenObject{l, 1, 0};
    ::mainglobals.rendering.paint.texting = 1;
    TextAttributeState& t = layoutstate().textattrs;
    t.size = 12;
    textshort(l, '.');
    EXPECT_EQ(t.size, 13);
    EXPECT_EQ(buttontext(at(l, 0)), (std::array<int16_t, 4>{kTimes, 12, 0, 1}));
    t.size = 32760;
    textshort(l, '.');
    EXPECT_EQ(t.size, 32760);
    // Without text being typed the bitmap keeps the state as it is.
    ::mainglobals.rendering.paint.texting = 0;
    t.size = 12;
    textshort(l, '.');
    EXPECT_EQ(t.size, 12);
    openbmap() = OpenObject{};
}

}  // namespace
}  // namespace pellamy

namespace pellamy {
namespace {

// A card with a field of its own.
struct TextOnCard : LayoutFixture {
    WindowRef w = 0;
    // Borrowed from the loaded layout's mirror, so the fixture does not dispose it. The field is
    // object 0 and the button object 1.
    Handle spots{};
    std::string manifest() const override {
        return "window main rect 40,40,340,480\n"
               "background back cardsize 400,260\n"
               "card first background back\n"
               "field Words rect 20,20,120,200 text \"Some words here\"\n"
               "button Go rect 200,260,230,360\n";
    }
    void SetUp() override {
        LayoutFixture::SetUp();
        ASSERT_EQ(runinstalls(std::span(findstartupinstall("clipboardhooks"), 1)), 0);
        ASSERT_EQ(runinstalls(std::span(findstartupinstall("variablehooks"), 1)), 0);
        ASSERT_EQ(runinstalls(std::span(findstartupinstall("clipboardseam"), 1)), 0);
        w = openlayout(0);
        ASSERT_NE(w, 0u);
        spots = layoutstate().mirror.layerspots;
        ASSERT_EQ(objects(spots), 2);
    }
    // The field's record as the card draws it, made editable and styled by runs (a scroll of it
    // reports nowhere).
    WERecHandle editablerecord() {
        ::mainglobals.hooks.textengine.scrolled = [](uint32_t) {};
        // Makes the live text record for object 0; 0 means there is none, and is handed back for
        // the caller's assertion.
        const WERecHandle we = westupidestext(spots, 0);
        if (!we) return we;
        textengine().WEFeatureFlag(weFReadOnly, weBitClear, we);
        // A mono-styled record keeps one style for its whole text, so styles on part of the text
        // need this off.
        textengine().WEFeatureFlag(weFMonoStyled, weBitClear, we);
        return we;
    }
    void TearDown() override {
        // The open field names a list and a record that belong to the layout, so it is cleared
        // before the base fixture takes the layout down.
        openfield() = OpenObject{};
        killobjects();
        LayoutFixture::TearDown();
    }
};

TEST_F(TextOnCard, AFieldsWholeTextTakesTheShortcuts) {
    poke16(at(spots, 0), spotselectoff, 1);
    getspotfont(spots);
    const int16_t size = layoutstate().textattrs.size;
    ASSERT_GT(size, 0);
    // A single field with one style throughout agrees with itself on every attribute, so the full
    // mask is expected.
    EXPECT_EQ(layoutstate().textattrs.mask, kAttrAll);
    textshort(spots, '.');
    textshort(spots, 'b');
    // Read again from the field, so the checks show what its text now holds.
    getspotfont(spots);
    EXPECT_EQ(layoutstate().textattrs.size, size + 1);
    EXPECT_EQ(layoutstate().textattrs.style & 1, 1);
    // With the button selected too, the sizes differ: only what both share stays uniform.
    poke16(at(spots, 1), spotselectoff, 1);
    getspotfont(spots);
    EXPECT_EQ(layoutstate().textattrs.mask & kAttrSize, 0);
}

TEST_F(TextOnCard, AClearedFieldTakesItsLiveRecordWithIt) {
    ::mainglobals.hooks.textengine.scrolled = [](uint32_t) {};
    ASSERT_NE(westupidestext(spots, 0), 0u);
    poke16(at(spots, 0), spotselectoff, 1);
    spotclear(spots);
    ASSERT_EQ(objects(spots), 1);
    spotnodo(spots);
    ASSERT_EQ(objects(spots), 2);
    // The field that came back has no record left over from before: it is made again from its text.
    EXPECT_EQ(getwe(spots, 0), 0u);
}

TEST_F(TextOnCard, ALiveRecordThatIsActiveChangesOnlyItsSelection) {
    const WERecHandle we = editablerecord();
    ASSERT_NE(we, 0u);
    TextEngineSeam& te = textengine();
    poke16(at(spots, 0), spotselectoff, 1);
    // Selects one character, which has a single style, and asks the engine for its face. This
    // moves the selection, so the kept selection has to be read before the first call.
    auto bold = [&](int32_t offset) {
        te.WESetSelection(offset, offset + 1, we);
        int16_t mode = weDoFace;
        WETextStyle ts{};
        te.WEContinuousStyle(&mode, &ts, we);
        return (ts.tsFace & 1) != 0;
    };
    // Active, "Some" selected: only "Some" turns bold, and the selection stays.
    te.WEActivate(we);
    te.WESetSelection(0, 4, we);
    textshort(spots, 'b');
    int32_t start = 0, end = 0;
    te.WEGetSelection(&start, &end, we);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 4);
    EXPECT_TRUE(bold(1));
    EXPECT_FALSE(bold(8));
    // Not active: the whole text takes the style.
    te.WEDeactivate(we);
    te.WESetSelection(0, 4, we);
    textshort(spots, 'i');
    // Offset 8 lies in "words", outside the range set before the key, so italic there shows that
    // an inactive record's selection is ignored.
    te.WESetSelection(8, 9, we);
    int16_t mode = weDoFace;
    WETextStyle ts{};
    te.WEContinuousStyle(&mode, &ts, we);
    EXPECT_TRUE(ts.tsFace & 2);
}

TEST_F(TextOnCard, TheOpenFieldsSelectedRunsStepTheirOwnSizes) {
    const WERecHandle we = editablerecord();
    ASSERT_NE(we, 0u);
    TextEngineSeam& te = textengine();
    // "Some words here": "Some" at 10 points, "words" at 12.
    WETextStyle ten{kGeneva, 0, 0, 10, RGBColor{0, 0, 0}}, twelve{kGeneva, 0, 0, 12, RGBColor{0, 0, 0}};
    te.WESetSelection(0, 5, we);
    te.WESetStyle(weDoAll, &ten, we);
    te.WESetSelection(5, 10, we);
    te.WESetStyle(weDoAll, &twelve, we);
    openfield() = OpenObject{spots, 0, we};
    // The range takes the end of the first run and the start of the second. Each part steps from
    // its own size, 10 to 11 and 12 to 13, instead of both taking one common size.
    te.WESetSelection(2, 8, we);
    textshort(spots, '.');
    auto sizeat = [&](int32_t offset) {
        te.WESetSelection(offset, offset + 1, we);
        int16_t mode = weDoSize;
        WETextStyle ts{};
        te.WEContinuousStyle(&mode, &ts, we);
        return ts.tsSize;
    };
    EXPECT_EQ(sizeat(0), 10);  // outside the selection
    EXPECT_EQ(sizeat(3), 11);
    EXPECT_EQ(sizeat(6), 13);
    EXPECT_EQ(sizeat(9), 12);
    // Alignment set on a range goes to the whole text.
    te.WESetSelection(6, 8, we);
    textshort(spots, 'c');
    OSType j = 0;
    // Read at the first character, which lies outside the range 6 to 8 that was selected.
    te.WEGetOneAttribute(0, 1, FourCC("pjst"), &j, sizeof j, we);
    EXPECT_EQ(j, FourCC("cent"));
}

TEST_F(TextOnCard, TheOpenFieldTakesSelectAllAndPasteBeforeTheObjects) {
    poke16(at(spots, 1), spotselectoff, 1);
    // Puts an object on the clipboard first, so a paste that went to the objects would show up as
    // a third one in the list.
    spotcopy(spots);
    ASSERT_EQ(objects(layoutstate().objectclip), 1);
    // Cleared so that the later check can tell whether Select All reached the objects.
    poke16(at(spots, 1), spotselectoff, 0);
    // The engine's scroll report goes to the in-place editing's field bars, which this test leaves out.
    ::mainglobals.hooks.textengine.scrolled = [](uint32_t) {};
    const WERecHandle we = westupidestext(spots, 0);
    ASSERT_NE(we, 0u);
    // Open for typing, as putting the field up leaves it.
    TextEngineSeam& te = textengine();
    te.WEFeatureFlag(weFReadOnly, weBitClear, we);
    openfield() = OpenObject{spots, 0, we};
    spotedit(spots, kEditSelectAll);
    int32_t start = -1, end = -1;
    te.WEGetSelection(&start, &end, we);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, te.WEGetTextLength(we));
    EXPECT_EQ(peek16(at(spots, 1), spotselectoff), 0);
    // An empty selection at the end makes the paste add its 4 characters; with the whole text
    // still selected it would replace them.
    te.WESetSelection(end, end, we);
    ClearCurrentScrap();
    ScrapRef scrap = 0;
    // The scrap reference is fetched after the clearing, because clearing makes earlier references
    // invalid.
    GetCurrentScrap(&scrap);
    ASSERT_EQ(PutScrapFlavor(scrap, kScrapFlavorTypeText, kScrapFlavorMaskNone, 4, " new"), noErr);
    spotedit(spots, kEditPaste);
    EXPECT_EQ(te.WEGetTextLength(we), end + 4);
    EXPECT_EQ(objects(spots), 2);  // no object pasted
}

}  // namespace
}  // namespace pellamy
