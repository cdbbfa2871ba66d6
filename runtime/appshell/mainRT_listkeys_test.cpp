// The keyboard of lists over a list field's list: the arrows with and without the command key, the
// scroll keys, type-select with and without a pause, a key that matches nothing, and the search from a
// cell.
#include "runtime/appshell/mainRT_listkeys.h"

#include "platform/time/Timing.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/rendering/cardkit_testkit.h"
#include "runtime/rendering/listfieldRT.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

class ListKeyboard : public ::testing::Test {
  protected:
    KeepState<WindowSeam*, MessageBoxSeam*> keep{mainglobals.seams.window, mainglobals.seams.messagebox};
    void SetUp() override {
        mainglobals.seams.window = &windows;
        mainglobals.seams.messagebox = &box;
        mainglobals.appshell.scrollbarwidth = 15;
        const Rect bounds{100, 100, 400, 500};
        window = CreateNewWindow(6, 0, 1024, &bounds);
        mainglobals.appshell.currwind.window = window;
        GetPort(&savedport);
        SetPort(GetWindowPort(window));
        mainglobals.mousetools.typeaheadlist = 0;
    }
    void TearDown() override {
        if (list) LDispose(list);
        DisposeHandle(text);
        SetPort(savedport);
        DisposeWindow(window);
        mainglobals.appshell.currwind.window = 0;
        mainglobals.appshell.scrollbarwidth = 0;
    }
    // A scrolling list field of the rows ("|" a return), 60 pixels high.
    void make(std::string rows) {
        SpotRecord s = cardkit::graphic(spotscrollinglist, 1, Rect{10, 10, 70, 150});
        setspotkind(&s, spotfieldkind);
        setspottextinstance(&s, 0);
        std::replace(rows.begin(), rows.end(), '|', '\r');
        text = cardkit::textdata(rows);
        setspotdata(&s, text);
        forcelistload(spotbytes(&s), false);
        list = spotlist(spotbytes(&s));
    }
    static EventRecord key(uint8_t c, uint16_t modifiers = 0) {
        return EventRecord{keyDown, c, 0, Point{0, 0}, modifiers};
    }
    std::string selected() {
        std::string out;
        Cell c{0, 0};
        while (LGetSelect(true, &c, list)) {
            out += (out.empty() ? "" : ",") + std::to_string(c.v);
            c.v++;
            c.h = 0;
        }
        return out;
    }
    int16_t top() {
        Rect v;
        GetListVisibleCells(list, &v);
        return v.top;
    }
    fakes::BlankWindow windows;
    fakes::BlankMessageBox box;
    WindowRef window = 0;
    GrafPtr savedport = 0;
    ListHandle list = 0;
    Handle text{};
};

TEST_F(ListKeyboard, ArrowsMoveTheSelectionAndScrollKeysTheView) {
    make("a|b|c|d|e|f|g|h|i|j|k|l");
    struct Step {
        uint8_t key;
        uint16_t modifiers;
        const char* after;
    };
    const Step steps[] = {
        {30, 0, "11"},       // up with nothing selected: the last row
        {30, 0, "10"},       // up one
        {31, cmdKey, "11"},  // command-down: the last row
        {31, 0, "11"},       // down on the last row keeps it
        {30, cmdKey, "0"},   // command-up: the first row
    };
    for (const Step& s : steps) {
        EventRecord e = key(s.key, s.modifiers);
        EXPECT_EQ(navigatelist(&e, list), 1);
        EXPECT_EQ(e.what, nullEvent);
        EXPECT_EQ(selected(), s.after) << int(s.key);
    }
    EXPECT_EQ(top(), 0);
    EventRecord end = key(4);
    navigatelist(&end, list);
    EXPECT_GT(top(), 0);
    EventRecord home = key(1);
    navigatelist(&home, list);
    EXPECT_EQ(top(), 0);
    EventRecord letter = key('a');
    EXPECT_EQ(navigatelist(&letter, list), 0);
    EXPECT_EQ(letter.what, keyDown);
}

TEST_F(ListKeyboard, TypeSelectTakesThePrefixTypedWithoutAPause) {
    make("apple|banana|Brick|bread|cherry");
    EventRecord b = key('b'), r = key('r'), x = key('x');
    EXPECT_EQ(searchlist(&b, list), 1);
    EXPECT_EQ(selected(), "1");
    EXPECT_EQ(searchlist(&r, list), 1);
    EXPECT_EQ(selected(), "3");  // "br": case counts, so "Brick" is passed over
    mainglobals.mousetools.typeaheadtick -= kSearchListPause + 1;
    EXPECT_EQ(searchlist(&x, list), 1);  // after the pause "x" alone matches nothing
    EXPECT_EQ(selected(), "");
    EventRecord arrow = key(31);
    EXPECT_EQ(searchlist(&arrow, list), 0);
    Cell from{2, 0};
    EXPECT_EQ(LSearchIndirect(reinterpret_cast<const uint8_t*>("b"), 1, nullptr, &from, list), 1);
    EXPECT_EQ(from.v, 3);
    from = Cell{4, 0};
    EXPECT_EQ(LSearchIndirect(reinterpret_cast<const uint8_t*>("b"), 1, nullptr, &from, list), 0);
}

// The list dialogs' match procedure: a prefix compared byte for byte.
TEST(ListMatch, APrefixMatchesExactly) {
    struct Case {
        const char* cell;
        const char* text;
        int16_t answer;
    } const cases[] = {
        {"Apple", "App", 0}, {"Apple", "Apple", 0},  {"Apple", "", 0},
        {"Apple", "app", 1}, {"Apple", "Apples", 1}, {"", "", 1},
        {"", "a", 1},        {"\x8e", "\x8e", 0},    {"e", "\x8e", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlistRTasklistmatchproc(c.cell, c.text, int16_t(std::strlen(c.cell)),
                                          int16_t(std::strlen(c.text))),
                  c.answer)
            << c.cell << " / " << c.text;
}

}  // namespace
