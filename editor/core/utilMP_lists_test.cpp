// The editor's lists: the arrow keys at the ends, type-select by prefix and pause, the wheel's rows,
// the fixed-entry arrays and user properties by name.
#include "editor/core/mainglobalsMP.h"
#include "editor/core/utilMP_lists.h"
#include "editor/core/utilMP_system.h"
#include "editor/pellamy/startupMP.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/mousetools/listMP.h"
#include "runtime/objectrefs/namekeyRT.h"
#include "runtime/types/layouts.h"
#include "testing/fakes/seamfakes.h"
#include "testing/handles/handles.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace pellamy {
namespace {

// The result points into one buffer per thread, so it holds only until the next call on that
// thread. The length goes into a single byte, so a text may have at most 255 characters.
const uint8_t* pascal(const std::string& s) {
    static thread_local Str255 buffer;
    buffer[0] = uint8_t(s.size());
    std::memcpy(buffer + 1, s.data(), s.size());
    return buffer;
}

// Microseconds, moved by hand, so a test can place two keys an exact number of ticks apart without
// waiting.
uint64_t fakeclock = 0;
uint64_t fakemicroseconds() {
    return fakeclock;
}

// Gives each test a fresh list of ten rows in its own window, row n holding the value 100 + n. The
// helpers feed it made-up key events and read the selection back.
class EditorLists : public ::testing::Test {
  protected:
    void SetUp() override {
        ::mainglobals.seams.window = &windows;
        const Rect bounds{100, 100, 400, 500};
        window = CreateNewWindow(6, 0, 1024, &bounds);
        // The port is saved before the switch to the new window's, so that TearDown can put it
        // back before that window goes away.
        GetPort(&savedport);
        SetPort(GetWindowPort(window));
        const Rect r{10, 10, 70, 160};  // a view of a few rows
        list = initlist(&r, 15);
        // The row count is read before the row is added, so the values run from 100 for Apple to
        // 109 for ham.
        for (const char* name :
             {"Apple", "abacus", "Banana", "blue", "cherry", "date", "Elder", "fig", "grape", "ham"})
            addlist(list, pascal(name), int32_t(100 + rows()));
    }
    void TearDown() override {
        // Undone from the inside out: the list goes before the window it was made in, and the port
        // is switched back before the window is disposed.
        SetMicrosecondsClock(nullptr);
        dumplist(list);
        SetPort(savedport);
        DisposeWindow(window);
    }
    int16_t rows() {
        Rect data;
        GetListDataBounds(list, &data);
        return data.bottom;
    }
    // Starts at -1, the answer getsel gives for no selection, so a test can compare rows without
    // checking its result.
    int16_t selected() {
        int16_t row = -1;
        getsel(list, &row);
        return row;
    }
    // Only for keys the list takes, since it also expects the event to have become a null event. A
    // key that should be refused goes to navigatelist directly, as 'x' does below.
    bool key(uint8_t ch, uint16_t modifiers = 0) {
        EventRecord e{keyDown, ch, 0, {0, 0}, modifiers};
        const bool acted = navigatelist(&e, list);
        EXPECT_EQ(e.what, nullEvent);
        return acted;
    }
    bool type(uint8_t ch) {
        EventRecord e{keyDown, ch, 0, {0, 0}, 0};
        return searchlist(&e, list);
    }
    fakes::BlankWindow windows;
    // As a member it is built before SetUp swaps the window seam, so it is given the pointer from
    // before the swap. Declared after the fake, it is also destroyed before it.
    KeepState<WindowSeam*, EditorCoreOwn> keep{::mainglobals.seams.window, coreown()};
    WindowRef window = 0;
    GrafPtr savedport = 0;
    ListHandle list = 0;
};

TEST_F(EditorLists, ArrowsStopAtTheEndsAndCommandJumps) {
    EXPECT_EQ(getcellcount(list), 10);
    // Starting from -1 shows that a failed getselitem really writes 0 rather than leaving the
    // variable alone.
    int32_t value = -1;
    EXPECT_FALSE(getselitem(list, &value));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(selected(), -1);
    EXPECT_TRUE(key(30));  // Up with nothing selected: the last row
    EXPECT_EQ(selected(), 9);
    EXPECT_TRUE(key(31));  // Down on the last row stays
    EXPECT_EQ(selected(), 9);
    EXPECT_TRUE(key(30, cmdKey));
    EXPECT_EQ(selected(), 0);
    EXPECT_TRUE(key(31, cmdKey));
    EXPECT_EQ(selected(), 9);
    EXPECT_TRUE(getselitem(list, &value));
    EXPECT_EQ(value, 109);
    EventRecord other{keyDown, 'x', 0, {0, 0}, 0};
    EXPECT_FALSE(navigatelist(&other, list));
    EXPECT_EQ(other.what, keyDown);
}

TEST_F(EditorLists, HomeEndAndPagesScroll) {
    const ListRec* r = GetListRec(list);
    // If all ten rows fitted in the view, the scrolling checks below would prove nothing, so the
    // test stops here.
    ASSERT_LT(r->visible.bottom, 10);  // not every row shows
    EXPECT_TRUE(key(1));               // Home at the top: nothing to do, yet taken
    EXPECT_EQ(r->visible.top, 0);
    EXPECT_TRUE(key(4));
    EXPECT_GE(r->visible.bottom, 10);
    EXPECT_TRUE(key(12));  // Page Down with the last row shown
    EXPECT_TRUE(key(11));
    // With four rows in view, for example, the bound is 10 - 4 + 1 = 7, so the top row may be at
    // most 6.
    EXPECT_LT(r->visible.top, 10 - (r->visible.bottom - r->visible.top) + 1);
    EXPECT_TRUE(key(1));
    EXPECT_EQ(r->visible.top, 0);
}

TEST_F(EditorLists, TypeSelectFollowsThePrefixAndThePause) {
    fakeclock = 1000000;
    SetMicrosecondsClock(fakemicroseconds);
    EXPECT_TRUE(type('a'));
    EXPECT_EQ(selected(), 0);  // Apple: case ignored
    // Ten ticks is a short enough pause to go on with the prefix: "a" becomes "aB", which passes
    // over Apple. The 120 ticks further down are long enough to begin a new one.
    fakeclock += 10 * kMicrosecondsPerTick;
    EXPECT_TRUE(type('B'));
    EXPECT_EQ(selected(), 1);  // abacus
    fakeclock += 120 * kMicrosecondsPerTick;
    EXPECT_TRUE(type('b'));
    EXPECT_EQ(selected(), 2);  // a new prefix: Banana
    EXPECT_EQ(typeselectsearch("Blue", "bl", 4, 2), 0);
    EXPECT_EQ(typeselectsearch("\x8E"
                               "t\x8E",
                               "ET", 3, 2),
              0);  // marks aside
    EXPECT_EQ(typeselectsearch("b", "bl", 1, 2), 1);
    // The clock has not moved since the last 'b', so this key joins that prefix. It counts as
    // taken even though no row matches.
    EXPECT_TRUE(type('z'));
    EXPECT_EQ(selected(), -1);  // "bz": nothing matches, nothing stays selected
    // Character 8 is backspace: "bz" shrinks to "b" and Banana is selected again.
    EXPECT_TRUE(type(8));
    EXPECT_EQ(selected(), 2);
    EventRecord arrow{keyDown, 30, 0, {0, 0}, 0};
    EXPECT_FALSE(searchlist(&arrow, list));
}

TEST_F(EditorLists, TheTwoHundredFiftySixthCharacterEmptiesThePrefix) {
    fakeclock = 1000000;
    SetMicrosecondsClock(fakemicroseconds);
    // The clock stands still, so no pause restarts the prefix and it grows to 255, the most its
    // length byte can hold.
    for (int i = 0; i < 255; i++) EXPECT_TRUE(type('a'));
    EXPECT_EQ(coreown().typed[0], 255);
    EXPECT_FALSE(type('a'));
    EXPECT_EQ(coreown().typed[0], 0);
}

TEST_F(EditorLists, TheWheelScrollsByItsModifiersNotItsDelta) {
    struct Case {
        int32_t delta;
        uint16_t modifiers;
        int32_t rows;
    } cases[] = {{-1, 0, 1},         {-7, 0, 1},       {3, 0, -1},
                 {-1, optionKey, 5}, {-1, cmdKey, 10}, {-1, optionKey | cmdKey, 20},
                 {0, cmdKey, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(wheelrows(c.delta, c.modifiers), c.rows) << c.delta << " " << c.modifiers;
    const ListRec* r = GetListRec(list);
    EXPECT_FALSE(wheelist(-3, list));  // at the top already
    EXPECT_TRUE(wheelist(20, list));
    EXPECT_GE(r->visible.bottom, 10);
    EXPECT_FALSE(wheelist(0, list));
    // Through the handler: the front window carries the list; the horizontal wheel is passed on.
    SetWRefCon(window, list);
    // The handler takes its list from the front window's reference value, so the window must be
    // showing with the list set in it.
    ShowWindow(window);
    // The axis sits in the high word of the message and the delta in the low one: axis 1 with
    // delta 3 is 0x00010003.
    EventRecord wheel{kPostedWheelEvent, (uint32_t(1) << 16) | uint16_t(int16_t(3)), 0, {0, 0}, 0};
    const int16_t top = r->visible.top;
    EXPECT_TRUE(PcomaRTasklistmousewheelproc(&wheel));
    EXPECT_EQ(r->visible.top, top - 1);  // a positive delta scrolls up, one row whatever its size
    // Narrowing to 16 bits first keeps the sign of -1 out of the axis word: the message is
    // 0x0000FFFF, axis 0.
    wheel.message = uint16_t(int16_t(-1));
    EXPECT_FALSE(PcomaRTasklistmousewheelproc(&wheel));
}

TEST_F(EditorLists, FontListsNameEveryInstalledFont) {
    getcompletefontlist(list, 0);
    EXPECT_GT(rows(), 10);
    EXPECT_EQ(getcellcount(list), rows());
    // This count still includes the fixture's ten rows, because the font lists add to what is
    // there. The complete list alone is therefore all - 10 rows, the limit for the shorter one.
    const int16_t all = rows();
    getfontlist(list, 0);
    EXPECT_GT(rows(), all);
    EXPECT_LE(rows() - all, all - 10);
}

TEST(EditorArrays, AddAndDeleteOneEntryAtAClampedIndex) {
    Handle h = tvhandles::hand(std::string("aabbccddee"));
    // Ten bytes are five entries of two, so index 12 is clamped to 5 and the gap opens at the end.
    int32_t index = 12;
    EXPECT_EQ(qadd(h, &index, 2), noErr);
    EXPECT_EQ(index, 5);
    EXPECT_EQ(GetHandleSize(h), 12);
    std::memcpy(HandlePtr(h) + 10, "ff", 2);
    index = 0;
    EXPECT_EQ(qadd(h, &index, 2), noErr);
    std::memcpy(HandlePtr(h), "zz", 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(HandlePtr(h)), 14), "zzaabbccddeeff");
    // Fourteen bytes are entries 0 to 6, so 7 is the first index outside.
    EXPECT_EQ(qdelete(h, 7, 2), noErr);  // outside: nothing
    EXPECT_EQ(GetHandleSize(h), 14);
    EXPECT_EQ(qdelete(h, 1, 2), noErr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(HandlePtr(h)), 12), "zzbbccddeeff");
    index = -1;
    EXPECT_EQ(qadd(h, &index, 2), noErr);
    EXPECT_EQ(GetHandleSize(h), 12);
    DisposeHandle(h);
}

TEST(EditorProperties, FoundByKeyAndName) {
    KeepState keep(::mainglobals.hooks.variables);
    ASSERT_EQ(findstartupinstall("variablehooks")->install(), 0);
    // Two properties whose names share a key: only the one of the same name answers.
    auto entry = [](const std::string& name, uint32_t key, Handle value) {
        UserPropEntry e{};
        e.key = int32_t(key);
        e.name = tvhandles::hand(name);
        e.value = value;
        return e;
    };
    uint32_t key = 0;
    getkey(pascal("color"), &key);
    // A handle of size 0 is still a valid handle, which is what propclear needs to find an empty
    // value.
    const Handle empty = NewHandle(0), full = tvhandles::hand("red");
    // Both entries get the key of "color" on purpose. The key alone would stop at entry 0, so only
    // the comparison of lengths, 6 against 5, leads on to entry 1.
    const UserPropEntry entries[] = {entry("colour", key, full), entry("color", key, empty)};
    Handle list = NewHandle(sizeof entries);
    std::memcpy(HandlePtr(list), entries, sizeof entries);
    int16_t index = -1;
    EXPECT_TRUE(findprop(list, &index, pascal("COLOR")));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(findprop(list, &index, pascal("colr")));
    EXPECT_FALSE(findprop(Handle{}, &index, pascal("color")));
    Handle value;
    EXPECT_EQ(proputil(list, pascal("color"), &value), 0);
    // The very handle stored in the entry comes back, not a copy, so the caller must not dispose
    // of it separately.
    EXPECT_EQ(value, empty);
    EXPECT_TRUE(propclear(list, pascal("color")));
    EXPECT_EQ(proputil(list, pascal("size"), &value), 1);
    // The list holds plain handle values, so disposing of it frees neither the names nor the
    // values.
    for (const UserPropEntry& e : entries) DisposeHandle(e.name);
    DisposeHandle(empty);
    DisposeHandle(full);
    DisposeHandle(list);
}

}  // namespace
}  // namespace pellamy
