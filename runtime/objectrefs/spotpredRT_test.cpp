// Spot predicates over a table of styles and flags, the text tool's effect on list fields, the
// clean-up of kept text instances and the per-instance settings.
#include "runtime/objectrefs/spotpredRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/refs_testkit.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <cstring>
#include <string>

namespace {

// Builds the raw bytes of one spot record by offset, since the predicates take a bare byte
// pointer. What isn't passed in stays zero, so a test that needs an id, a scroll position or a
// text instance pokes it in afterwards.
std::array<uint8_t, 98> spot(int16_t style, int16_t kind, int32_t flags = 0, uint8_t flags2 = 0) {
    std::array<uint8_t, 98> s{};
    poke16(s.data(), offsetof(SpotRecord, style), style);
    poke16(s.data(), offsetof(SpotRecord, kind), kind);
    poke32(s.data(), offsetof(SpotRecord, flags), flags);
    s[spotflags2off] = flags2;
    return s;
}

using Predicate = int16_t (*)(const uint8_t*);

TEST(SpotPredicates, StylesAndFlags) {
    struct Case {
        const char* what;
        Predicate p;
        std::array<uint8_t, 98> s;
        int16_t want;
    };
    // Most positive rows have a near miss that differs in one property: the version 4 flag counts
    // on a button but not on a field, and a scrolling list is a table only with the multicolumn
    // flag. A new predicate needs both rows, or one that answers 1 for everything would pass.
    const Case cases[] = {
        {"v4 button", isversion4spot, spot(200, spotbutton, spotflagversion4), 1},
        {"v4 bit on a field", isversion4spot, spot(spotfield, spotfieldkind, spotflagversion4), 0},
        {"button without v4", isversion4spot, spot(200, spotbutton), 0},
        {"popupMenu size", hasize, spot(buttonpopupmenu, spotbutton), 0},
        {"combobox size", hasize, spot(buttoncombobox, spotbutton), 1},
        {"slider orientation", hasorientation, spot(buttonslider, spotbutton), 1},
        {"checkbox orientation", hasorientation, spot(buttoncheckbox, spotbutton), 0},
        {"bevel content", hascontentype, spot(buttonbevel, spotbutton), 1},
        {"scrolling list bar", hasbarsize, spot(spotscrollinglist, spotfieldkind), 1},
        {"plain field bar", hasbarsize, spot(spotfield, spotfieldkind), 0},
        {"list", islist, spot(spotlistfield, spotfieldkind), 1},
        {"table without multicolumn", istable, spot(spotlistfield, spotfieldkind), 0},
        {"table", istable, spot(spotscrollinglist, spotfieldkind, spotflagmulticolumn), 1},
        {"objects", allowsobjects, spot(spotscrollingfield, spotfieldkind, spotflagallowobjects), 1},
        {"objects in a list", allowsobjects, spot(spotlistfield, spotfieldkind, spotflagallowobjects), 0},
        {"ruler", fieldhasruler, spot(spotfield, spotfieldkind, 0, spotflag2showruler), 1},
        {"ruler on a list", fieldhasruler, spot(spotlistfield, spotfieldkind, 0, spotflag2showruler), 0},
        {"read only", fieldisreadonly, spot(spotfield, spotfieldkind, 0, spotflag2cantmodify), 1},
        {"mono style", fieldismonostyle, spot(spotfield, spotfieldkind, 0, spotflag2monostyle), 1},
        {"no wrap", fieldnowrap, spot(spotfield, spotfieldkind, spotflagdontwrap), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.p(c.s.data()), c.want) << c.what;
    // Callers may pass no record at all: null answers 0 here, and isversion4spot also takes an
    // all-ones pointer as no record instead of reading through it.
    for (Predicate p : {isversion4spot, hasize, islist, allowsobjects, fieldcanscroll, fieldisreadonly})
        EXPECT_EQ(p(nullptr), 0);
    EXPECT_EQ(isversion4spot(reinterpret_cast<const uint8_t*>(-1)), 0);
}

// With the text tool chosen a scrolling list field is edited as text: no list, and it scrolls.
TEST(SpotPredicates, TheTextToolTurnsListsIntoText) {
    reftest::TableSeam windows;
    // Declared after windows and so destroyed before it, while the object the global seam points
    // at still exists.
    KeepState keep(mainglobals.seams.window);
    mainglobals.seams.window = &windows;
    windows.hascurrent = true;
    // The multicolumn flag is set so that istable would answer 1 too; without it the istable check
    // could not show the tool's effect.
    const auto list = spot(spotscrollinglist, spotfieldkind, spotflagmulticolumn);
    for (int16_t tool : {int16_t(100), kToolText}) {
        windows.current.thetool = tool;
        const bool text = tool == kToolText;
        EXPECT_EQ(islist(list.data()), text ? 0 : 1) << tool;
        EXPECT_EQ(istable(list.data()), text ? 0 : 1) << tool;
        EXPECT_EQ(fieldcanscroll(list.data()), text ? 1 : 0) << tool;
    }
}

// cleanwerecs with only clean set leaves an instance with unsaved changes; without it packs that
// instance's text into its spot first.
TEST(FieldHelpers, CleanWerecsPacksBeforeItDisposes) {
    reftest::FakeTextWindows seams;
    fakes::FakeTextEngine& engine = seams.engine;
    reftest::TableSeam& windows = seams.windows;
    const WEReference we = engine.make("typed", engine.defaultstyle);
    // This entry marks the instance as changed. It is what makes cleanwerecs(1) pass the instance
    // over and cleanwerecs(0) save its text.
    engine.at(we).userinfo[FourCC("DIRT")] = 1;
    auto s = spot(spotscrollingfield, spotfieldkind);
    // The spot's link to its instance is a plain 32-bit number. cleanwerecs gets from the window
    // table to the card's spot list, then through this field to the instance.
    poke32(s.data(), offsetof(SpotRecord, runtime78), int32_t(we));
    Handle list = NewHandle(98);
    std::memcpy(HandlePtr(list), s.data(), 98);
    WindRecord w{};
    w.window = 7;
    w.cardspots = list;
    windows.table.push_back(w);

    // The order matters: the clean-only call has to come first, because the second call disposes
    // of the instance and would leave nothing for it to spare. The result is the number of
    // instances disposed of.
    EXPECT_EQ(cleanwerecs(1), 0);
    EXPECT_FALSE(engine.at(we).disposed);
    EXPECT_EQ(cleanwerecs(0), 1);
    EXPECT_TRUE(engine.at(we).disposed);
    const uint8_t* after = HandlePtr(list);
    // The link must be zeroed along with the disposal, or a later pass would follow a reference to
    // a dead instance. The last cleanwerecs(0) below relies on this to return 0.
    EXPECT_EQ(peek32(after, offsetof(SpotRecord, runtime78)), 0);
    const Handle text = peekhandle(after, offsetof(SpotRecord, contents));
    ASSERT_TRUE(validhandle(text)) << "the changed text was packed into the spot";
    EXPECT_NE(std::string(reinterpret_cast<const char*>(HandlePtr(text)), size_t(GetHandleSize(text)))
                  .find("typed"),
              std::string::npos);
    EXPECT_EQ(cleanwerecs(0), 0) << "nothing left to dispose of";
    // The list's block holds only a reference to the packed text, so the test disposes of both
    // handles.
    DisposeHandle(text);
    DisposeHandle(list);
}

TEST(FieldHelpers, SettingsAndFlags) {
    {
        // The engine lives only inside this block, and the checks after it work on globals alone.
        fakes::FakeTextEngine engine;
        KeepState keep(mainglobals.seams.textengine);
        mainglobals.seams.textengine = &engine;
        const WEReference we = engine.make("", engine.defaultstyle);
        SetAutoIndentSize(we, 4);
        EXPECT_EQ(GetAutoIndentSize(we), 4);
        // Indent size and script click flag are separate settings of one instance: storing 4 in
        // the first must not make the second read as set.
        EXPECT_EQ(GetScriptClickFlag(we), 0) << "never set, whatever the indent size";
        SetScriptClickFlag(we, 1);
        EXPECT_EQ(GetScriptClickFlag(we), 1);
        EXPECT_EQ(GetAutoIndentSpaceWidth(we), 0);
        // Reference 0 means no instance, and its settings read as 0.
        EXPECT_EQ(GetAutoIndentSize(0), 0);
    }

    setdirtyflag(1);
    EXPECT_EQ(getdirtyflag(), 1);
    setdirtyflag(0);
    // dumpfield goes by openfield: while it is 2 the text reference 9 survives, and once it is -1
    // both the reference and the changed flag are cleared. The 9 is just a number here, with no
    // instance behind it.
    mainglobals.appshell.openfield = 2;
    mainglobals.appshell.openfieldtext = 9;
    dumpfield();
    EXPECT_EQ(mainglobals.appshell.openfieldtext, 9u) << "a field is open";
    mainglobals.appshell.openfield = -1;
    mainglobals.appshell.openfieldchanged = 1;
    dumpfield();
    EXPECT_EQ(mainglobals.appshell.openfieldtext, 0u);
    EXPECT_EQ(mainglobals.appshell.openfieldchanged, 0);
}

}  // namespace

namespace {

// Controls with the two properties a live control of a button spot carries.
class Controls : public fakes::BlankList {
  public:
    std::map<ControlRef, std::pair<uint32_t, int32_t>> props;  // control -> (spot list, spot id)
    // Control 66 counts as invalid although the test gives it properties that lead to spot id 10,
    // so a lookup that skipped this check would wrongly succeed.
    bool IsValidControlHandle(ControlRef c) override { return c != 0 && c != 66; }
    // Answers only 4-byte reads under the one creator and for two tags. Any other request reports
    // a missing property, as does a control that has no entry.
    OSStatus GetControlProperty(ControlRef c, OSType creator, OSType tag, uint32_t size,
                                void* buffer) override {
        auto it = props.find(c);
        if (it == props.end() || creator != creatorDAVA || size != 4) return controlpropertymissing;
        if (tag == tagSHnd)
            std::memcpy(buffer, &it->second.first, 4);
        else if (tag == tagSpID)
            std::memcpy(buffer, &it->second.second, 4);
        else
            return controlpropertymissing;
        return 0;
    }
};

TEST(FieldHelpers, ControlToSpot) {
    Controls controls;
    KeepState keep(mainglobals.seams.list);
    mainglobals.seams.list = &controls;
    Handle list = NewHandle(3 * 98);
    for (int32_t i = 0; i < 3; i++) {
        auto s = spot(200, spotbutton);
        // The records get ids 10, 11 and 12 at positions 0, 1 and 2, so control 5, which carries
        // id 12, must come back with index 2.
        poke32(s.data(), offsetof(SpotRecord, id), 10 + i);
        std::memcpy(HandlePtr(list) + 98 * i, s.data(), 98);
    }
    controls.props[5] = {list.id, 12};
    controls.props[6] = {list.id, 99};  // its spot is gone
    controls.props[66] = {list.id, 10};
    controls.props[9] = {0, 10};  // its spot list is none
    Handle spots{};
    // Starts at 7, a position the list doesn't have, so an index that was never written would show
    // up.
    int16_t index = 7;
    EXPECT_EQ(controltospot(5, &spots, &index), 0);
    EXPECT_EQ(spots.id, list.id);
    EXPECT_EQ(index, 2);
    // A valid list whose spot is gone still returns 0 and hands back the list; only the index of
    // -1 tells the caller. Checking the result alone is therefore not enough.
    EXPECT_EQ(controltospot(6, &spots, &index), 0);
    EXPECT_EQ(spots.id, list.id);
    EXPECT_EQ(index, -1);
    // Four ways to fail: 0 and 66 are invalid controls, 8 has no properties and 9 names list 0.
    // Each must also reset the outputs, which still hold the list from the call before.
    for (ControlRef c : {ControlRef(0), ControlRef(66), ControlRef(8), ControlRef(9)}) {
        EXPECT_EQ(controltospot(c, &spots, &index), 1) << c;
        EXPECT_FALSE(validhandle(spots)) << c;
        EXPECT_EQ(index, -1) << c;
    }
    DisposeHandle(list);
}

// A field that only moved keeps its scroll position; a resized one is re-wrapped from its top.
TEST(FieldHelpers, ResyncWerects) {
    reftest::FakeTextSeams seams;
    fakes::FakeTextEngine& engine = seams.engine;
    fakes::FakeField& field = seams.field;
    auto s = spot(spotscrollingfield, spotfieldkind);
    poke32(s.data(), offsetof(SpotRecord, scroll72), 30);
    const WEReference we = engine.make("text", engine.defaultstyle);
    poke32(s.data(), offsetof(SpotRecord, runtime78), int32_t(we));
    engine.at(we).view = field.view;  // {10, 20, 110, 220}
    // The text is scrolled by 30, so its rectangle starts 30 above the view: top 10 - 30 = -20,
    // bottom 410 - 30 = 380, a height of 400.
    engine.at(we).dest = {10 - 30, 20, 410 - 30, 220};
    EXPECT_EQ(fldrecthaschanged(s.data()), 0);
    resyncwerects(s.data());
    EXPECT_FALSE(fakes::logged(engine.log, "WESetDestRect")) << "nothing changed";

    // The size stays 100 by 200, so this is a pure move. The text's top becomes 50 - 30 = 20, and
    // its height stays 400 instead of shrinking to the 100 of field.dest.
    field.view = {50, 60, 150, 260};  // moved by (40, 40)
    field.dest = {50, 60, 150, 260};
    EXPECT_EQ(fldrecthaschanged(s.data()), 1);
    resyncwerects(s.data());
    EXPECT_EQ(engine.at(we).view.top, 50);
    EXPECT_EQ(engine.at(we).dest.top, 50 - 30) << "keeps its scroll";
    EXPECT_EQ(engine.at(we).dest.bottom - engine.at(we).dest.top, 400);
    // The log is not cleared between steps, so this check has to come before the resize below,
    // which does log the call.
    EXPECT_FALSE(fakes::logged(engine.log, "WECalText"));

    // The height grows from 100 to 200. That counts as a resize, so the scroll of 30 is dropped
    // and the text's top equals the view's.
    field.view = {50, 60, 250, 260};  // taller
    resyncwerects(s.data());
    EXPECT_EQ(engine.at(we).dest.top, 50) << "shown from its top";
    EXPECT_TRUE(fakes::logged(engine.log, "WECalText"));
}

// Undo histories are reset for every kept instance with changes except the open field's.
TEST(FieldHelpers, CleanWeundos) {
    reftest::FakeTextWindows seams;
    fakes::FakeTextEngine& engine = seams.engine;
    reftest::TableSeam& windows = seams.windows;
    const WEReference a = engine.make("a", engine.defaultstyle), b = engine.make("b", engine.defaultstyle);
    Handle list = NewHandle(2 * 98);
    for (int32_t i = 0; i < 2; i++) {
        auto s = spot(spotfield, spotfieldkind);
        poke32(s.data(), offsetof(SpotRecord, runtime78), int32_t(i == 0 ? a : b));
        std::memcpy(HandlePtr(list) + 98 * i, s.data(), 98);
    }
    WindRecord w{};
    w.window = 7;
    // The list hangs on the background here, where the cleanwerecs test uses the card's list, so
    // between them both layers get walked.
    w.backspots = list;
    windows.table.push_back(w);
    // Fresh instances have no changes, so nothing is reset and the count is 0.
    EXPECT_EQ(cleanweundos(), 0);
    engine.at(a).modcount = 2;
    engine.at(b).modcount = 1;
    // Both instances now have changes, and being the open field's is all that spares b. The count
    // is therefore 1, for a alone.
    mainglobals.appshell.openfieldtext = b;
    EXPECT_EQ(cleanweundos(), 1);
    EXPECT_EQ(engine.at(a).modcount, 0);
    EXPECT_EQ(engine.at(b).modcount, 1) << "the open field keeps its undo";
    mainglobals.appshell.openfieldtext = 0;
    engine.at(b).extraflags = weautoindentflag;
    EXPECT_EQ(WEGetAutoIndentFlag(b), 1);
    EXPECT_EQ(WEGetAutoIndentFlag(a), 0);
    DisposeHandle(list);
}

}  // namespace
