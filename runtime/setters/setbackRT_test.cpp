// The selection of a list field's live list set from a script and read back (hilitedLines,
// hilitedCells), over a list of rows and columns that the test's list seam keeps: numbers clamped to the
// list, the whole selection replaced, a pair without its comma, a field that is no list, a card that is
// not shown, and no list to be had.
#include "runtime/setters/setbackRT.h"

#include "runtime/setters/objset_testkit.h"
#include "runtime/setters/setfrontRT.h"
#include "runtime/types/errors.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"

#include <set>
#include <utility>

using objset::ObjectSetTest;

namespace {

constexpr uint32_t kList = 0x5151;

// A live list of rows by columns whose selection is a set of (row, column) cells.
class RowsList : public fakes::BlankList {
  public:
    int32_t rows = 10, columns = 3;
    bool loads = true;
    std::set<std::pair<int32_t, int32_t>> selected;
    void forcelistload(uint8_t* spot, int16_t) override {
        if (loads) poke32(spot, spottextinstanceoff, int32_t(kList));
    }
    void listsize(uint32_t, int32_t* r, int32_t* c) override { *r = rows, *c = columns; }
    bool LGetSelect(bool next, int32_t* v, int32_t* h, uint32_t) override {
        if (!next) return selected.count({*v, *h}) != 0;
        for (const auto& [row, column] : selected)
            if (row > *v || (row == *v && column >= *h)) {
                *v = row, *h = column;
                return true;
            }
        return false;
    }
    void LSetSelect(bool on, int32_t v, int32_t h, uint32_t) override {
        if (on)
            selected.insert({v, h});
        else
            selected.erase({v, h});
    }
};

class HilitedTest : public ObjectSetTest {
  protected:
    void SetUp() override {
        ObjectSetTest::SetUp();
        mainglobals.seams.list = &lists;
        // The card field becomes a scrolling list field.
        uint8_t* field = HandlePtr(world.windows.current.cardspots) + sizeof(SpotRecord);
        poke16(field, spottypeoff, spotscrollinglist);
        world.windows.table[0] = world.windows.current;
    }
    void TearDown() override {
        uint8_t* field = HandlePtr(world.windows.current.cardspots) + sizeof(SpotRecord);
        poke32(field, spottextinstanceoff, 0);
        ObjectSetTest::TearDown();
    }
    void multicolumn(bool on) {
        uint8_t* field = HandlePtr(world.windows.current.cardspots) + sizeof(SpotRecord);
        const int32_t flags = peek32(field, spotflagsoff);
        poke32(field, spotflagsoff, on ? flags | 0x40000000 : flags & ~0x40000000);
    }
    RowsList lists;
    KeepState<ListSeam*> keep{mainglobals.seams.list};
};

}  // namespace

TEST_F(HilitedTest, LinesReplaceTheSelectionWithinTheList) {
    struct Case {
        const char* value;
        const char* lines;
    };
    const Case cases[] = {
        {"2,5", "2,5"}, {"0", "1"}, {"-3,12", "1,10"}, {"empty", ""}, {"\"7,3\"", "3,7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(std::string("set the hilitedLines of card field 1 to ") + c.value), 0) << c.value;
        EXPECT_EQ(get("the hilitedLines of card field 1"), c.lines) << c.value;
    }
    EXPECT_EQ(run("set the hilitedLines of card field 1 to \"2 3\""), kErrBadParameter);
    EXPECT_EQ(get("the hilitedLines of card field 1"), "2");  // what was read before the fault stays
    EXPECT_EQ(run("set the hilitedLines of card button 1 to 2"), kErrNoSuchProperty);
    EXPECT_EQ(get("the hilitedCells of card field 1"), "<error 257>");
    EXPECT_EQ(atomstackdepth(), 0);
}

TEST_F(HilitedTest, CellsArePairsOfColumnAndRow) {
    multicolumn(true);
    EXPECT_EQ(run("set the hilitedCells of card field 1 to 2,3,1,1"), 0);
    EXPECT_EQ(get("the hilitedCells of card field 1"), "1,1,2,3");
    EXPECT_EQ(get("the hilitedLines of card field 1"), "1,3");
    EXPECT_EQ(run("set the hilitedCells of card field 1 to 300,1"), 0);
    EXPECT_TRUE(lists.selected.count({0, 255}));
    EXPECT_EQ(run("set the hilitedCells of card field 1 to 2"), kErrBadParameter);
    multicolumn(false);
    EXPECT_EQ(run("set the hilitedCells of card field 1 to 1,1"), kErrNoSuchProperty);
    EXPECT_EQ(atomstackdepth(), 0);
}

TEST_F(HilitedTest, TheListMustBeShownAndToBeHad) {
    world.windows.table[0].cardnum = 2;  // the window shows another card now
    EXPECT_EQ(run("set the hilitedLines of card field 1 to 1"), kErrListWindowClosed);
    multicolumn(true);
    EXPECT_EQ(run("set the hilitedCells of card field 1 to 1,1"), kErrListNotShown);
    world.windows.table[0].cardnum = 1;
    lists.loads = false;
    EXPECT_EQ(run("set the hilitedLines of card field 1 to 1"), kErrListsNotAvailable);
    EXPECT_EQ(atomstackdepth(), 0);
}
