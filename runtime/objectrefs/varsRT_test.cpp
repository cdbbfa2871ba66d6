// Variables: names a variable may have, creating and finding variables, and the release command.
#include "testing/handles/handles.h"
#include "runtime/objectrefs/varsRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/chunkRT_testkit.h"
#include "runtime/objectrefs/cellsRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace chunkkit;

namespace {

class Variables : public ::testing::Test {
  protected:
    KeepLexHooks keep;
    KeepState<RefHooks> keeprefs{mainglobals.hooks.refs};
    Vars vars;
    void SetUp() override {
        setup();
        // The running handlers' tables and the reserved words' spellings are the player's.
        ASSERT_EQ(startupkit::install({"refhooks"}), 0);
        mainglobals.interpreter.strictvariablenames = 0;
        if (!validhandle(mainglobals.valuecore.globalvars))
            mainglobals.valuecore.globalvars = DebugNewHandle(0);
    }
    void TearDown() override { mainglobals.interpreter.strictvariablenames = 0; }
    int32_t count(Handle table) { return GetHandleSize(table) / int32_t(sizeof(VarRecord)); }
    // The records that hold a variable: a released one keeps its place without a cell.
    int32_t made(Handle table) {
        int32_t n = 0;
        for (int32_t i = 0; i < count(table); i++) {
            VarRecord r;
            std::memcpy(&r, HandlePtr(table) + size_t(i) * sizeof r, sizeof r);
            if (!(r.cell == nilhandle)) n++;
        }
        return n;
    }
    // Declares a global in the globals table and in the table, as "global name" does.
    Handle declareglobal(Handle table, const std::string& name) {
        Str255 s;
        fredkit::tostr(name, s);
        VarRecord r{};
        EXPECT_EQ(lowcreate(s, &r, 0), 0);
        r.flag = -2;
        EXPECT_EQ(addvars(mainglobals.valuecore.globalvars, &r), 0);
        EXPECT_EQ(addvars(table, &r), 0);
        return r.cell;
    }
    int16_t release(const std::string& names, Handle table) {
        Line l("release " + names);
        return dumpvar(nullptr, l.atoms(), l.script(), table);
    }
    bool has(Handle table, const std::string& name) {
        Line l(name);
        VarRecord r;
        return findvars(l.atoms(), l.script(), table, &r) == 0;
    }
};

TEST_F(Variables, NamesAVariableMayHave) {
    struct Case {
        const char* name;
        int16_t err;
        const char* result;  // the reserved word the result then holds
    } cases[] = {
        {"x", 0, nullptr},
        {"_x", 0, nullptr},
        {"x1", 0, nullptr},
        {"x.y", 0, nullptr},
        {"1x", 18, nullptr},
        {"", 18, nullptr},
        {"__x", 18, nullptr},
        {"beep", 97, "beep"},
        {"the", 97, "the"},
        {"first", 97, "first"},
        {"line", 97, "line"},
        {"comma", 97, "comma"},
        {"TRUE", 97, "true"},
        {"card", 0, nullptr},
        {"field", 0, nullptr},
        {"\x8E"
         "t\x8E",
         0, nullptr},
    };
    for (const Case& c : cases) {
        stringtohand(reinterpret_cast<const uint8_t*>("\x03old"), mainglobals.valuecore.resulttext);
        Str255 s;
        fredkit::tostr(c.name, s);
        EXPECT_EQ(badname(s), c.err) << c.name;
        EXPECT_EQ(tvhandles::text(mainglobals.valuecore.resulttext), c.result ? c.result : "old") << c.name;
    }
    mainglobals.interpreter.strictvariablenames = 1;
    for (const char* word : {"card", "field"}) {
        Str255 s;
        fredkit::tostr(word, s);
        EXPECT_EQ(badname(s), 97) << word;
        EXPECT_EQ(tvhandles::text(mainglobals.valuecore.resulttext), word);
    }
}

TEST_F(Variables, CreatingRefusesBadNamesAndFindsAnyCase) {
    Line bad("first");
    VarRecord r{};
    EXPECT_EQ(createvars(bad.atoms(), bad.script(), vars.table, &r), 97);
    EXPECT_EQ(count(vars.table), 0);

    Line a("Total"), b("tOTAL");
    VarRecord ra{}, rb{};
    ASSERT_EQ(createvars(a.atoms(), a.script(), vars.table, &ra), 0);
    ASSERT_EQ(createvars(b.atoms(), b.script(), vars.table, &rb), 0);
    EXPECT_EQ(ra.cell, rb.cell);
    EXPECT_EQ(ra.flag, -1);
    EXPECT_EQ(count(vars.table), 1);
    EXPECT_EQ(tvhandles::text(ra.name), "Total");

    // a constant's cell refuses stores
    static const uint8_t kPi[] = {3, 't', 'a', 'u'};
    VarRecord k{};
    ASSERT_EQ(lowcreate(kPi, &k, 1), 0);
    EXPECT_EQ(k.readonly, 1);
    EXPECT_EQ(booltofred(1, handfred(k.cell)), 270);
    EXPECT_EQ(handfred(k.cell)->type, kFredShortText);
    ASSERT_EQ(addvars(vars.table, &k), 0);

    // an unnamed record
    VarRecord u{};
    ASSERT_EQ(lowcreate(nullptr, &u, 0), 0);
    EXPECT_EQ(u.key, 0u);
    EXPECT_EQ(GetHandleSize(u.name), 0);
    ASSERT_EQ(addvars(vars.table, &u), 0);
}

TEST_F(Variables, ATableThatCannotGrowHandsOutNothing) {
    Line l("spare");
    VarRecord r{};
    int16_t err = 0;
    {
        KeepState keepmemory(mainglobals.hooks.memory.nomemory);
        mainglobals.hooks.memory.nomemory = [](int32_t) -> int16_t { return 1; };
        err = createvars(l.atoms(), l.script(), vars.table, &r);
    }
    EXPECT_EQ(err, 37);
    EXPECT_EQ(count(vars.table), 0);
}

TEST_F(Variables, ReleaseLocalsStopsAtTheFirstMissingName) {
    vars.set("a", "1");
    vars.set("b", "2");
    vars.set("c", "3");
    EXPECT_EQ(release("a, b, zz, c", vars.table), 16);
    EXPECT_FALSE(has(vars.table, "a"));
    EXPECT_FALSE(has(vars.table, "b"));
    EXPECT_TRUE(has(vars.table, "c"));
    EXPECT_EQ(release("c", vars.table), 0);
    EXPECT_EQ(made(vars.table), 0);
    EXPECT_EQ(release("c", vars.table), 16);  // no variable left
}

TEST_F(Variables, ReleaseAByReferenceParameterKeepsTheCallersVariable) {
    Handle caller = vars.set("x", "kept");
    Vars callee;
    static const uint8_t kY[] = {1, 'y'};
    VarRecord y{};
    ASSERT_EQ(lowcreateref(kY, caller, &y), 0);
    EXPECT_EQ(y.byref, 1);
    ASSERT_EQ(addvars(callee.table, &y), 0);
    EXPECT_EQ(release("y", callee.table), 0);
    EXPECT_EQ(made(callee.table), 0);
    EXPECT_EQ(vars.get("x"), "kept");
}

TEST_F(Variables, ReleaseAGlobalEverywhere) {
    static Vars* other;
    Vars second;
    other = &second;
    mainglobals.hooks.refs.levelwalker = [](VarTableVisitor visit, void* data) { visit(other->table, data); };
    const int32_t before = count(mainglobals.valuecore.globalvars);
    Handle g = declareglobal(vars.table, "shared");
    VarRecord alias{};
    alias.flag = -2;
    Str255 s;
    fredkit::tostr("shared", s);
    // the other running handler declared it too (same cell, its own record)
    ASSERT_EQ(lowcreate(s, &alias, 0), 0);
    killfred(alias.cell);
    alias.cell = g;
    alias.flag = -2;
    ASSERT_EQ(addvars(second.table, &alias), 0);
    vars.set("mine", "l");

    EXPECT_EQ(release("shared", vars.table), 0);
    EXPECT_FALSE(has(vars.table, "shared"));
    EXPECT_FALSE(has(second.table, "shared"));
    EXPECT_EQ(count(mainglobals.valuecore.globalvars), before);
    EXPECT_TRUE(has(vars.table, "mine"));

    // the next declaration makes a fresh empty global
    Handle again = declareglobal(vars.table, "shared");
    EXPECT_EQ(vars.get("shared"), "");
    (void)again;
    EXPECT_EQ(release("shared", vars.table), 0);
    EXPECT_EQ(count(mainglobals.valuecore.globalvars), before);
}

TEST_F(Variables, KillhandClearsTheVariable) {
    Handle h = DebugNewHandle(4);
    killhand(&h);
    EXPECT_EQ(h, nilhandle);
    killhand(&h);  // a null handle stays
    killhand(nullptr);
}

// A running handler's slot cells follow every write of their records' cells: a variable made into its
// place (createvars, and placevar for "it"), released, and made again, in the innermost handler's table
// and in a caller's further out; a record past the slots and a table of no running handler leave every
// place as it was, and leaving the innermost handler's places makes the caller's the innermost again.
TEST_F(Variables, RunningHandlersSlotCellsFollowTheirRecords) {
    // A table laid out by two slots not made yet ("a", "it"), as a handler's call lays it.
    auto laid = [](Handle table) {
        for (const char* name : {"a", "it"}) {
            Str255 s;
            fredkit::tostr(name, s);
            VarRecord rec{};
            ASSERT_EQ(unmaderecord(s, &rec), 0);
            ASSERT_EQ(addvars(table, &rec), 0);
        }
    };
    Vars inner, outer, other;
    laid(inner.table);
    laid(outer.table);
    // Each has a third place past its two slots, which no write may reach.
    const fred* const kUntouched = reinterpret_cast<const fred*>(uintptr_t(8));
    SlotCell innercells[3], outercells[3];
    for (SlotCell* c : {innercells, outercells}) c[2] = SlotCell{const_cast<fred*>(kUntouched), nilhandle};
    SlotCells outerslots{outer.table.id, 2, outercells, nullptr};
    SlotCells innerslots{inner.table.id, 2, innercells, nullptr};
    SlotCells* const before = objectrefsown().slots;
    enterslots(&outerslots);
    enterslots(&innerslots);
    EXPECT_EQ(innerslots.outer, &outerslots);

    auto record = [&](Handle table, int32_t i) {
        VarRecord r;
        std::memcpy(&r, HandlePtr(table) + size_t(i) * sizeof r, sizeof r);
        return r;
    };
    // The place holds the record's cell and the cell itself, or nil and null.
    auto follows = [&](const SlotCell* cells, Handle table, int32_t i) {
        const Handle cell = record(table, i).cell;
        return cells[i].handle == cell && cells[i].cell == (cell == nilhandle ? nullptr : handfred(cell));
    };

    const Handle a = inner.set("a", "5");
    EXPECT_FALSE(a == nilhandle);
    EXPECT_TRUE(follows(innercells, inner.table, 0));
    VarRecord it{};
    getitvars(inner.table, &it);
    EXPECT_FALSE(innercells[1].cell == nullptr);
    EXPECT_TRUE(follows(innercells, inner.table, 1));
    outer.set("a", "6");
    EXPECT_FALSE(outercells[0].cell == nullptr);
    EXPECT_TRUE(follows(outercells, outer.table, 0));
    // Past the slots, and in a table of no running handler.
    inner.set("c", "7");
    other.set("a", "8");
    EXPECT_EQ(innercells[2].cell, kUntouched);
    EXPECT_EQ(outercells[2].cell, kUntouched);
    EXPECT_TRUE(follows(innercells, inner.table, 0) && follows(outercells, outer.table, 0));

    EXPECT_EQ(release("a", inner.table), 0);
    EXPECT_TRUE(innercells[0].cell == nullptr && innercells[0].handle == nilhandle);
    EXPECT_TRUE(follows(outercells, outer.table, 0));
    inner.set("a", "9");
    EXPECT_TRUE(follows(innercells, inner.table, 0));
    EXPECT_EQ(inner.get("a"), "9");
    EXPECT_EQ(release("a", outer.table), 0);
    EXPECT_TRUE(outercells[0].cell == nullptr);

    leaveslots(&innerslots);
    EXPECT_EQ(objectrefsown().slots, &outerslots);
    leaveslots(&outerslots);
    EXPECT_EQ(objectrefsown().slots, before);
}

// A handler's variable made at its slot: the record keeps its place and its name handle when the word
// spells the name as it does, takes the word's spelling when it does not, and its place among the
// running handler's slot cells holds the new cell; a name no variable may have is refused as createvars
// refuses it, nothing made.
TEST_F(Variables, ASlotsVariableIsMadeInItsOwnRecord) {
    for (const char* name : {"total", "__x"}) {
        Str255 s;
        fredkit::tostr(name, s);
        VarRecord rec{};
        ASSERT_EQ(unmaderecord(s, &rec), 0);
        ASSERT_EQ(addvars(vars.table, &rec), 0);
    }
    SlotCell cells[2];
    SlotCells slots{vars.table.id, 2, cells, nullptr};
    enterslots(&slots);
    auto record = [&](int32_t i) {
        VarRecord r;
        std::memcpy(&r, HandlePtr(vars.table) + size_t(i) * sizeof r, sizeof r);
        return r;
    };
    auto spelled = [&](int32_t i) {
        const VarRecord r = record(i);
        return std::string(reinterpret_cast<const char*>(HandlePtr(r.name)), size_t(GetHandleSize(r.name)));
    };
    const Handle kept = record(0).name;

    Line same("total"), other("TOTAL"), bad("__x");
    Handle cell = nilhandle;
    ASSERT_EQ(makeslotvar(same.atoms(), same.script(), vars.table, 0, false, &cell), 0);
    EXPECT_EQ(record(0).cell, cell);
    EXPECT_EQ(record(0).name, kept);
    EXPECT_EQ(record(0).flag, kVarFlagVariable);
    EXPECT_EQ(cells[0].handle, cell);
    EXPECT_EQ(cells[0].cell, handfred(cell));
    EXPECT_EQ(count(vars.table), 2);
    vars.set("total", "4");
    EXPECT_EQ(vars.get("TOTAL"), "4");

    EXPECT_EQ(release("total", vars.table), 0);
    EXPECT_TRUE(cells[0].cell == nullptr);
    ASSERT_EQ(makeslotvar(other.atoms(), other.script(), vars.table, 0, true, &cell), 0);
    EXPECT_EQ(spelled(0), "TOTAL");
    EXPECT_EQ(cells[0].handle, cell);
    EXPECT_EQ(vars.get("total"), "");

    EXPECT_EQ(makeslotvar(bad.atoms(), bad.script(), vars.table, 1, false, &cell), kErrBadName);
    EXPECT_EQ(record(1).cell, nilhandle);
    EXPECT_TRUE(cells[1].cell == nullptr);
    leaveslots(&slots);
}

}  // namespace
