// Spot predicates over a table of styles and flags, the text tool's effect on list fields, the
// clean-up of kept text instances and the per-instance settings.
#include "runtime/objectrefs/spotpredRT.h"

#include "runtime/appshell/mainglobals.h"
#include "runtime/objectrefs/refs_testkit.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/fakes/seamfakes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

std::array<uint8_t, 98> spot(int16_t style, int16_t kind, int32_t flags = 0, uint8_t flags2 = 0) {
    std::array<uint8_t, 98> s{};
    poke16(s.data(), offsetof(SpotRecord, style), style);
    poke16(s.data(), offsetof(SpotRecord, kind), kind);
    poke32(s.data(), offsetof(SpotRecord, flags), flags);
    s[spotflags2offset] = flags2;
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
    for (Predicate p : {isversion4spot, hasize, islist, allowsobjects, fieldcanscroll, fieldisreadonly})
        EXPECT_EQ(p(nullptr), 0);
    EXPECT_EQ(isversion4spot(reinterpret_cast<const uint8_t*>(-1)), 0);
}

// With the text tool chosen a scrolling list field is edited as text: no list, and it scrolls.
TEST(SpotPredicates, TheTextToolTurnsListsIntoText) {
    reftest::TableSeam windows;
    WindowSeam* saved = setwindowseam(&windows);
    windows.hascurrent = true;
    const auto list = spot(spotscrollinglist, spotfieldkind, spotflagmulticolumn);
    for (int16_t tool : {int16_t(100), texttool}) {
        windows.current.thetool = tool;
        const bool text = tool == texttool;
        EXPECT_EQ(islist(list.data()), text ? 0 : 1) << tool;
        EXPECT_EQ(istable(list.data()), text ? 0 : 1) << tool;
        EXPECT_EQ(fieldcanscroll(list.data()), text ? 1 : 0) << tool;
    }
    setwindowseam(saved);
}

// cleanwerecs with only clean set leaves an instance with unsaved changes; without it packs that
// instance's text into its spot first.
TEST(FieldHelpers, CleanWerecsPacksBeforeItDisposes) {
    fakes::FakeTextEngine engine;
    TextEngineSeam* savedte = settextengine(&engine);
    reftest::TableSeam windows;
    WindowSeam* savedw = setwindowseam(&windows);
    const WEReference we = engine.make("typed", engine.defaultstyle);
    engine.at(we).userinfo[FourCC("DIRT")] = 1;
    auto s = spot(spotscrollingfield, spotfieldkind);
    poke32(s.data(), offsetof(SpotRecord, runtime78), int32_t(we));
    Handle list = NewHandle(98);
    std::memcpy(HandlePtr(list), s.data(), 98);
    WindRecord w{};
    w.window = 7;
    w.cardspots = list;
    windows.table.push_back(w);

    EXPECT_EQ(cleanwerecs(1), 0);
    EXPECT_FALSE(engine.at(we).disposed);
    EXPECT_EQ(cleanwerecs(0), 1);
    EXPECT_TRUE(engine.at(we).disposed);
    const uint8_t* after = HandlePtr(list);
    EXPECT_EQ(peek32(after, offsetof(SpotRecord, runtime78)), 0);
    const Handle text = peekhandle(after, offsetof(SpotRecord, contents));
    ASSERT_TRUE(validhandle(text)) << "the changed text was packed into the spot";
    EXPECT_NE(std::string(reinterpret_cast<const char*>(HandlePtr(text)), size_t(GetHandleSize(text))).find("typed"),
              std::string::npos);
    EXPECT_EQ(cleanwerecs(0), 0) << "nothing left to dispose of";
    DisposeHandle(text);
    DisposeHandle(list);
    setwindowseam(savedw);
    settextengine(savedte);
}

TEST(FieldHelpers, SettingsAndFlags) {
    fakes::FakeTextEngine engine;
    TextEngineSeam* saved = settextengine(&engine);
    const WEReference we = engine.make("", engine.defaultstyle);
    SetAutoIndentSize(we, 4);
    EXPECT_EQ(GetAutoIndentSize(we), 4);
    EXPECT_EQ(GetScriptClickFlag(we), 0) << "never set, whatever the indent size";
    SetScriptClickFlag(we, 1);
    EXPECT_EQ(GetScriptClickFlag(we), 1);
    EXPECT_EQ(GetAutoIndentSpaceWidth(we), 0);
    EXPECT_EQ(GetAutoIndentSize(0), 0);
    settextengine(saved);

    setdirtyflag(1);
    EXPECT_EQ(getdirtyflag(), 1);
    setdirtyflag(0);
    mainglobals.openfield = 2;
    mainglobals.openfieldtext = 9;
    dumpfield();
    EXPECT_EQ(mainglobals.openfieldtext, 9u) << "a field is open";
    mainglobals.openfield = -1;
    mainglobals.openfieldchanged = 1;
    dumpfield();
    EXPECT_EQ(mainglobals.openfieldtext, 0u);
    EXPECT_EQ(mainglobals.openfieldchanged, 0);
}

}  // namespace
