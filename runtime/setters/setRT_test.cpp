// The set command's dispatch: the setter table as counted per setter, the calendar properties that answer
// 65 without a setter and are never kept, the result emptied before every setter and one error post.
#include "runtime/setters/setRT.h"

#include "runtime/commands/comRT_testkit.h"
#include "runtime/setters/settersown.h"
#include "testing/state/keepstate.h"
#include "runtime/types/atomids.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

using comkit::CommandTest;
using comkit::posted;

namespace {

class SetTest : public CommandTest {
  protected:
    void SetUp() override {
        CommandTest::SetUp();
        ASSERT_EQ(startupkit::install({"evalhooks", "commandtable", "functiontable", "commandhooks"}), 0);
    }
    void setresult(const char* text) {
        if (!HandleIsLive(mainglobals.valuecore.resulttext)) mainglobals.valuecore.resulttext = NewHandle(0);
        PtrToXHand(text, mainglobals.valuecore.resulttext, Size(std::strlen(text)));
    }
};

}  // namespace

TEST(SetterTable, CountsPerSetterAsListed) {
    std::map<std::string, int> counts;
    for (int32_t id = atom_firstproperty; id <= atom_lastproperty; ++id) counts[settername(id)]++;
    const std::map<std::string, int> expected = {
        {"setglobal", 121},
        {"setflags", 55},
        {"setspot", 37},
        {"setextinfo", 13},
        {"setloc", 12},
        {"spotgrcproc", 10},
        {"setwind", 9},
        {"spotfldproc", 8},
        {"sethesize", 2},
        {"setclut", 1},
        {"setcmdchar", 1},
        {"setcmdmodifiers", 1},
        {"setcontents", 1},
        {"setextdata", 1},
        {"sethilited", 1},
        {"sethilitedcells", 1},
        {"setid", 1},
        {"setitle", 1},
        {"setmonitor", 1},
        {"setname", 1},
        {"setpicturedata", 1},
        {"setpictureinfo", 1},
        {"setpoints", 1},
        {"setrtftext", 1},
        {"setrulerinfo", 1},
        {"setscript", 1},
        {"setscroll", 1},
        {"setstyle", 1},
        {"setcalendar", 13},
        {"read-only", 7},
        {"nowriteproc", 16},
        // the 42 listed, the atom without a keyword and expirationDate
        {"neverproc", 44},
    };
    EXPECT_EQ(counts, expected);
    // Words outside the property range.
    const std::pair<int16_t, const char*> outside[] = {
        {atom_unknown, "setuserprop"},
        {atom_variable, "setuserprop"},
        {atom_calendar, "setcalendarphrase"},
        {atom_papersize, "setglobal"},
        {atom_printrange, "setglobal"},
        {atom_offset, "setoffset"},
        {atom_short, "nowriteproc"},
        {atom_abbreviated, "nowriteproc"},
        {atom_intl, "neverproc"},
        {atom_bkgnd, "setback"},
        {atom_pict, "setpicturedata"},
        {atom_text, "setfieldtext"},
        {atom_the, "neverproc"},
        {atom_endofline, "neverproc"},
    };
    for (auto [id, name] : outside) EXPECT_STREQ(settername(id), name) << id;
}

// Each set statement empties the result, answers the setter's number (43 until it is built, 65 for a
// read-only property) and is posted once, at the command word; only property atoms are kept, and the
// calendar 65s never are.
TEST_F(SetTest, EveryStatementEmptiesTheResultAndPostsOnce) {
    struct Case {
        const char* statement;
        int16_t err;
        int32_t kept;  // the property atom kept afterwards, 0 none
    };
    const Case cases[] = {
        // The rulerInfo setter is built: with no project open the button's card does not resolve.
        {"set the rulerInfo of button 1 to 3", kErrNoSuchCard, atom_rulerinfo},
        {"set rulerInfo of button 1 to 3", kErrNoSuchCard, atom_rulerinfo},
        {"set the the name of button 1 to x", kErrNoSuchProperty, 0},
        {"set the kind of button 1 to 2", kErrNoSuchProperty, atom_kind},
        {"set the number of card 1 to 2", kErrReadOnlyProperty, atom_number},
        {"set the short name of card 1 to x", kErrReadOnlyProperty, 0},
        // The user-property setter is built: with no project open the card does not resolve.
        {"set myProp of card 1 to 5", kErrFileNotFound, 0},
        {"set the dateStamp to 1", kErrReadOnlyProperty, 0},
        {"set the dateStamp to 1", kErrReadOnlyProperty, 0},
        {"set", kErrNoSuchProperty, 0},
    };
    for (const Case& c : cases) {
        setresult("left over");
        posted.clear();
        EXPECT_EQ(kit.call(c.statement), c.err) << c.statement;
        EXPECT_EQ(kit.result(), "") << c.statement;
        ASSERT_EQ(posted.size(), 1u) << c.statement;
        EXPECT_EQ(posted[0].atomid, atom_set) << c.statement;
        if (c.kept) {
            EXPECT_EQ(cachedsetter(c.kept), setterproc(c.kept)) << c.statement;
        }
    }
    EXPECT_EQ(cachedsetter(atom_datestamp), nullptr);
    EXPECT_EQ(setterproc(atom_datestamp), nullptr);
    EXPECT_EQ(cachedsetter(atom_short), nullptr);
    EXPECT_STREQ(settername(atom_cantdelete), "setflags");
    EXPECT_STREQ(settername(atom_cantmodify), "setflags");
    EXPECT_STREQ(settername(atom_cantremove), "setflags");
}

// A higher library's rows take the place of this library's setters; the name, location and calendar
// phrases of a calendar object reach the one merged for notes; a row outside the range is refused.
TEST_F(SetTest, MergedRowsTakeThePlaceOfTheOwnSetters) {
    KeepState keep(settersown().procs);
    constexpr SetterRow rows[] = {
        {atom_notes, [](HierSlot*, Atom*, const uint8_t*, Handle, int16_t) { return kErrNotAUUID; },
         "standin"}};
    ASSERT_EQ(mergesetters(rows), 0);
    for (const char* statement : {"set the notes of event 1 to 2", "set the name of calendar 1 to 2",
                                  "set the location of event 1 to 2", "set the calendar of task 1 to 2"})
        EXPECT_EQ(kit.call(statement), kErrNotAUUID) << statement;
    initsettertable();
    EXPECT_EQ(kit.call("set the notes of event 1 to 2"), kErrNotBuiltYet);
    constexpr SetterRow outside[] = {{atom_calendar, neverproc, "neverproc"}};
    EXPECT_EQ(mergesetters(outside), kErrBadParameter);
}
