// List fields over their row record: rows and cells from the field's text (returns at the end, the row
// limit, tabs of a multicolumn list), the columnWidth and columnPad properties, a scrolling list that
// comes back after its text shrank, and golden images of a list and a scrolling list with selected rows.
#include "runtime/rendering/listfieldRT.h"

#include "platform/quickdraw/QDGolden_testkit.h"
#include "platform/quickdraw/QDText.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/barwidths_testkit.h"
#include "runtime/objectrefs/fieldgeomRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/rendering/cardkit_testkit.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"
#include "testing/startup/startupkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using cardkit::Card;

struct HilitedWindows : fakes::BlankWindow {
    bool IsWindowHilited(WindowRef) override { return true; }
};

// A list field as the field tool makes one, with its text ("|" a return, "~" a tab).
SpotRecord listfield(int16_t style, int32_t id, Rect r, std::string text, bool multicolumn = false) {
    SpotRecord s = cardkit::graphic(style, id, r);
    setspotkind(&s, spotfieldkind);
    setspotflags(&s, spotflagvisible | (multicolumn ? kListMulticolumn : 0));
    setspotshowpen(&s, 1);
    Pattern white;
    std::memset(white.pat, 0, 8);
    setspotfillpat(&s, white);
    setspottextinstance(&s, 0);
    std::replace(text.begin(), text.end(), '|', '\r');
    std::replace(text.begin(), text.end(), '~', '\t');
    setspotdata(&s, cardkit::handleof(tvproject::packedtext(text, {tvproject::Run{0, 3, 12, 0}})));
    return s;
}

void setprop(SpotRecord* s, const std::string& name, const std::string& value) {
    Handle list = spotuserprops(s);
    if (!HandleValid(list)) list = NewHandle(0);
    Str255 key{uint8_t(name.size())};
    std::memcpy(key + 1, name.data(), name.size());
    UserPropEntry e{int32_t(namekey(key)), NewHandle(Size(name.size())), NewHandle(Size(value.size()))};
    std::memcpy(HandlePtr(e.name), name.data(), name.size());
    if (!value.empty()) std::memcpy(HandlePtr(e.value), value.data(), value.size());
    PtrAndHand(&e, list, sizeof e);
    setspotuserprops(s, list);
}

// The rows "<lead>1|<lead>2|..." up to the count, each ended by "|".
std::string numbered(const std::string& lead, int count) {
    std::string text;
    for (int i = 1; i <= count; i++) text += lead + std::to_string(i) + "|";
    return text;
}

std::string cell(ListHandle list, int16_t v, int16_t h = 0) {
    const uint8_t* text = nullptr;
    int16_t length = 0;
    if (!getshimdata(list, Cell{v, h}, &text, &length, nullptr)) return "<none>";
    return std::string(reinterpret_cast<const char*>(text), size_t(length));
}

class ListFields : public ::testing::Test {
  protected:
    BarWidths widths;
    void SetUp() override { mainglobals.seams.window = &windows; }
    // A card with a window of its own for the lists.
    struct WindowCard {
        Card card;
        WindowRef window;
        WindowCard(int16_t width, int16_t height) : card(width, height, 32) {
            const Rect bounds{100, 100, int16_t(100 + height), int16_t(100 + width)};
            window = CreateNewWindow(6, 0, 1024, &bounds);
            mainglobals.appshell.currwind.window = window;
        }
        ~WindowCard() {
            for (Handle spots :
                 {mainglobals.appshell.currwind.cardspots, mainglobals.appshell.currwind.backspots})
                for (int16_t i = 0; i < spotcount(spots); i++) {
                    SpotRecord s;
                    getspotat(spots, i, &s);
                    if (const ListHandle l = spotlist(spotbytes(&s))) LDispose(l);
                }
            DisposeWindow(window);
        }
    };
    HilitedWindows windows;
    KeepState<WindowSeam*> keep{mainglobals.seams.window};
};

TEST_F(ListFields, RowsAndCellsComeFromTheText) {
    WindowCard c(200, 100);
    struct Case {
        const char* text;
        bool multicolumn;
        int16_t rows, columns;
        std::vector<std::string> cells;  // row by row, column by column
    };
    const Case cases[] = {
        {"", false, 0, 0, {}},
        {"|", false, 0, 1, {}},
        {"a|b|c|", false, 3, 1, {"a", "b", "c"}},
        {"a|b||", false, 3, 1, {"a", "b", ""}},
        {"a~b~c|d", true, 2, 3, {"a", "b", "c", "d", "", ""}},
    };
    for (const Case& k : cases) {
        SpotRecord s = listfield(spotlistfield, 1, Rect{10, 10, 90, 190}, k.text, k.multicolumn);
        ASSERT_EQ(forcelistload(spotbytes(&s), false), 0) << k.text;
        const ListHandle list = spotlist(spotbytes(&s));
        ASSERT_NE(list, 0u);
        Rect data;
        GetListDataBounds(list, &data);
        EXPECT_EQ(data.bottom, k.rows) << k.text;
        EXPECT_EQ(data.right, k.columns) << k.text;
        EXPECT_EQ(getshim(list, nullptr), std::string(k.text) != "") << k.text;
        std::vector<std::string> got;
        for (int16_t v = 0; v < data.bottom; v++)
            for (int16_t h = 0; h < data.right; h++) got.push_back(cell(list, v, h));
        EXPECT_EQ(got, k.cells) << k.text;
        EXPECT_EQ(cell(list, data.bottom), "<none>");
        LDispose(list);
        DisposeHandle(spotdata(&s));
    }
}

// A list rebuilt after its multicolumn flag went gives back one column whose cells are whole rows, tabs
// and all. Switched to list mode with the flag and another style, the field gets a fresh list with the
// text's columns and the style's scroll bars; switched off, its list is gone.
TEST_F(ListFields, TheMulticolumnFlagAndListModeMakeTheColumns) {
    WindowCard c(200, 100);
    SpotRecord s = listfield(spotlistfield, 1, Rect{10, 10, 90, 190}, "a~b~c|d", true);
    uint8_t* b = spotbytes(&s);
    ASSERT_EQ(forcelistload(b, false), 0);
    const ListHandle list = spotlist(b);
    ASSERT_NE(list, 0u);
    poke32(b, spotflagsoff, peek32(b, spotflagsoff) & ~spotflagmulticolumn);
    ASSERT_EQ(forcelistload(b, true), 0);
    ASSERT_EQ(spotlist(b), list);
    Rect data;
    GetListDataBounds(list, &data);
    EXPECT_EQ(data.right, 1);
    EXPECT_EQ(cell(list, 0), "a\tb\tc");
    poke32(b, spotflagsoff, peek32(b, spotflagsoff) | spotflagmulticolumn);
    EXPECT_EQ(setlistmode(b, true, spotscrollinglist), 1);
    const ListHandle fresh = spotlist(b);
    ASSERT_NE(fresh, 0u);
    EXPECT_FALSE(IsValidList(list));
    EXPECT_EQ(spottype(&s), spotscrollinglist);
    EXPECT_NE(GetListVerticalScrollBar(fresh), ControlRef{});
    GetListDataBounds(fresh, &data);
    EXPECT_EQ(data.right, 3);
    EXPECT_EQ(cell(fresh, 0, 2), "c");
    EXPECT_EQ(setlistmode(b, false, 0), 0);
    EXPECT_FALSE(IsValidList(fresh));
    EXPECT_EQ(spottextinstance(&s), 0u);
    DisposeHandle(spotdata(&s));
}

TEST_F(ListFields, ARowLimitOf32000EndsTheLastRowAtTheScan) {
    WindowCard c(200, 100);
    SpotRecord s = listfield(spotscrollinglist, 1, Rect{10, 10, 90, 190}, numbered("L", 40000));
    ASSERT_EQ(forcelistload(spotbytes(&s), false), 0);
    const ListHandle list = spotlist(spotbytes(&s));
    Rect data;
    GetListDataBounds(list, &data);
    EXPECT_EQ(data.bottom, 32000);
    EXPECT_EQ(cell(list, 31999), "L32000");
    EXPECT_EQ(cell(list, 0), "L1");
    LDispose(list);
    DisposeHandle(spotdata(&s));
}

TEST_F(ListFields, ColumnWidthAndPadReadAsClampedNumbers) {
    ASSERT_EQ(startupkit::install({"variablehooks"}), 0);
    WindowCard c(300, 100);
    struct Case {
        const char* value;
        int16_t width;
    };
    for (const Case& k : {Case{"80", 80}, Case{"abc", 0}, Case{"99999", 32767}, Case{"-5", 0}, Case{"", 0}}) {
        SpotRecord s = listfield(spotlistfield, 1, Rect{10, 10, 90, 290}, "a~bb|ccc", true);
        setprop(&s, "columnWidth", k.value);
        EXPECT_EQ(getColumnFixedWidth(spotbytes(&s)), k.width) << k.value;
        EXPECT_EQ(getColumnPad(spotbytes(&s)), kDefaultColumnPad) << k.value;
        if (k.width == 80) {
            forcelistload(spotbytes(&s), false);
            Point size;
            GetListCellSize(spotlist(spotbytes(&s)), &size);
            EXPECT_EQ(size.h, 80);  // the pad is not added to a fixed width
            LDispose(spotlist(spotbytes(&s)));
        }
        dumprop(spotuserprops(&s));
        DisposeHandle(spotdata(&s));
    }
    // Without columnWidth the width is the widest item plus the pad.
    SpotRecord s = listfield(spotlistfield, 1, Rect{10, 10, 90, 290}, "a~bb|ccc", true);
    setprop(&s, "columnPad", "7");
    forcelistload(spotbytes(&s), false);
    Point size;
    GetListCellSize(spotlist(spotbytes(&s)), &size);
    const int16_t widest = TextWidth("ccc", 0, 3);
    EXPECT_EQ(size.h, widest + 7);
    LDispose(spotlist(spotbytes(&s)));
    dumprop(spotuserprops(&s));
    DisposeHandle(spotdata(&s));
}

TEST_F(ListFields, AScrolledListWhoseTextShrankComesBack) {
    WindowCard c(200, 200);
    SpotRecord s = listfield(spotscrollinglist, 1, Rect{10, 10, 190, 190}, numbered("r", 80));
    forcelistload(spotbytes(&s), false);
    const ListHandle list = spotlist(spotbytes(&s));
    setfieldscroll(spotbytes(&s), 50);
    fieldlists().scrolltostored(spotbytes(&s));
    Rect visible;
    GetListVisibleCells(list, &visible);
    EXPECT_EQ(visible.top, 50);
    // Ten lines replace the eighty: all ten fit, so the list goes back to its first row.
    DisposeHandle(spotdata(&s));
    setspotdata(&s, cardkit::textdata("1\r2\r3\r4\r5\r6\r7\r8\r9\r10"));
    forcelistload(spotbytes(&s), true);
    GetListVisibleCells(list, &visible);
    EXPECT_EQ(visible.top, 0);
    EXPECT_EQ(getfieldscroll(spotbytes(&s)), 0);
    LDispose(list);
    DisposeHandle(spotdata(&s));
}

TEST_F(ListFields, ListsDrawTheirSelectedAndScrolledRowsInAGoldenImage) {
    WindowCard c(400, 140);
    SpotRecord plain = listfield(spotlistfield, 1, Rect{10, 10, 110, 150}, "apple|banana|cherry|date|elder");
    cardkit::append(c.card.card(), plain);
    SpotRecord scrolling = listfield(spotscrollinglist, 2, Rect{10, 170, 110, 330}, numbered("row ", 30));
    setfieldscroll(spotbytes(&scrolling), 12);
    cardkit::append(c.card.card(), scrolling);
    // The lists are made by the first drawing; rows 2 and 4 of the list and row 14 of the scrolling
    // one are selected, and the card is drawn again.
    c.card.draw();
    SpotRecord s;
    getspotat(c.card.card(), 0, &s);
    LSetSelect(true, Cell{1, 0}, spotlist(spotbytes(&s)));
    LSetSelect(true, Cell{3, 0}, spotlist(spotbytes(&s)));
    getspotat(c.card.card(), 1, &s);
    LSetSelect(true, Cell{13, 0}, spotlist(spotbytes(&s)));
    c.card.draw();
    EXPECT_EQ(golden::compare("listfields"), "");
}

TEST_F(ListFields, MulticolumnListsTakeTheirColumnsFromTabsInAGoldenImage) {
    ASSERT_EQ(startupkit::install({"variablehooks"}), 0);
    WindowCard c(420, 150);
    // A list with columns as wide as its widest item plus a pad of 8, and a scrolling list with a
    // fixed column width of 70, scrolled by two rows and one column.
    SpotRecord padded = listfield(spotlistfield, 1, Rect{10, 10, 110, 200},
                                  "Apples~12~red|Pears~7~green|Plums~30~blue", true);
    setprop(&padded, "columnPad", "8");
    cardkit::append(c.card.card(), padded);
    std::string text;
    for (int i = 1; i <= 12; i++) text += "r" + std::to_string(i) + "~" + std::to_string(i * 11) + "~x|";
    SpotRecord fixed = listfield(spotscrollinglist, 2, Rect{10, 220, 140, 410}, text, true);
    setprop(&fixed, "columnWidth", "70");
    setfieldscroll(spotbytes(&fixed), 2);
    setfieldhscroll(spotbytes(&fixed), 1);
    cardkit::append(c.card.card(), fixed);
    c.card.draw();
    SpotRecord s;
    getspotat(c.card.card(), 0, &s);
    const ListHandle first = spotlist(spotbytes(&s));
    Rect data;
    GetListDataBounds(first, &data);
    EXPECT_EQ(data.right, 3);
    EXPECT_EQ(cell(first, 1, 1), "7");
    // A row is selected through its first cell, and shows selected across its columns.
    LSetSelect(true, Cell{1, 0}, first);
    getspotat(c.card.card(), 1, &s);
    LSetSelect(true, Cell{4, 0}, spotlist(spotbytes(&s)));
    c.card.draw();
    EXPECT_EQ(golden::compare("listfields_multicolumn"), "");
    for (int16_t i = 0; i < 2; i++) {
        getspotat(c.card.card(), i, &s);
        dumprop(spotuserprops(&s));
    }
}

// Lists are dimmed by the window they are judged in: a front alert or modal dialog stands in for the
// given window, a root control's activity decides, and without one the runtime's palettes, dialogs
// and card windows are live only in front; any other window follows the background flag.
TEST(ListField, GrayedByRootControlFrontWindowAndModalDialog) {
    const Rect r{40, 40, 200, 200};
    struct Case {
        int16_t kind;       // the judged window's kind
        int16_t root;       // 0 none, 1 active, 2 inactive
        bool behind;        // a document window is in front of it
        bool modal;         // a modal dialog with an active root control is in front of everything
        bool inbackground;  // the application is in the background
        bool want;
    } cases[] = {
        {114, 1, true, false, true, false},  {114, 2, false, false, false, true},
        {114, 0, false, false, true, false}, {114, 0, true, false, false, true},
        {125, 0, true, false, false, true},  {2, 0, true, false, false, false},
        {2, 0, false, false, true, true},    {114, 2, false, true, false, false},
    };
    for (const Case& c : cases) {
        const WindowRef w = CreateNewWindow(kDocumentWindowClass, 0, -1, &r);
        SetWindowKind(w, c.kind);
        ShowWindow(w);
        if (c.root) {
            ControlRef root = 0;
            ASSERT_EQ(CreateRootControl(w, &root), noErr);
            if (c.root == 2) HiliteControl(root, kControlInactivePart);
        }
        WindowRef other = 0, modal = 0;
        if (c.behind) {
            other = CreateNewWindow(kDocumentWindowClass, 0, -1, &r);
            ShowWindow(other);
            BringToFront(other);
        }
        if (c.modal) {
            modal = CreateNewWindow(kModalWindowClass, 0, -1, &r);
            SetWindowKind(modal, 2);
            ShowWindow(modal);
            BringToFront(modal);
            ControlRef root = 0;
            ASSERT_EQ(CreateRootControl(modal, &root), noErr);
        }
        // A floating window in front never counts as the front window.
        const WindowRef palette = CreateNewWindow(kFloatingWindowClass, 0, -1, &r);
        ShowWindow(palette);
        BringToFront(palette);
        mainglobals.appshell.inbackground = c.inbackground ? 1 : 0;
        EXPECT_EQ(listShouldBeGrayed(w), c.want)
            << c.kind << " " << c.root << c.behind << c.modal << c.inbackground;
        mainglobals.appshell.inbackground = 0;
        for (const WindowRef d : {palette, modal, other, w})
            if (d) DisposeWindow(d);
    }
}

}  // namespace
