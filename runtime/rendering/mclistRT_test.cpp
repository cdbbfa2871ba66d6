// Multi-column lists drawn and measured by their list definitions: golden images of every column type,
// of selected rows with bars and dividers, and of a scrolled list; and the cell rules that images show
// poorly (formatted numbers, measured widths, picture placement, icon sizes, the messages that draw
// nothing).
#include "runtime/rendering/mclistRT.h"

#include "platform/quickdraw/Icons_testkit.h"
#include "platform/quickdraw/Pictures.h"
#include "platform/quickdraw/QDGolden_testkit.h"
#include "platform/quickdraw/QDText.h"
#include "platform/toolbox/Windows.h"
#include "runtime/cocoabridge/bridge_testkit.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/columnlayoutRT.h"
#include "runtime/rendering/listfieldRT.h"
#include "runtime/rendering/mccellRT.h"
#include "testing/project/projectbuilder.h"
#include "testing/project/resourceproject.h"
#include "testing/store/storecheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace tp = tvproject;

constexpr int32_t kIcon = 128, kColourIcon = 129, kFamily = 130, kPicture = 200;

// A project holding an 'ICON', a 'cicn', an 'icns' and a 100 × 50 'PICT', made the current window's.
struct ResourceProject : tp::OpenResourceProject {
    ResourceProject() : tp::OpenResourceProject(resources(), "lists.tv") {
        mainglobals.appshell.currwind = WindRecord{};
        mainglobals.appshell.currwind.path = ctx;
    }
    ~ResourceProject() { mainglobals.appshell.currwind = WindRecord{}; }
    static std::vector<tp::ProjectResource> resources() {
        PictWriter w;
        const Rect frame{0, 0, 50, 100};
        PictOpen(&w, &frame);
        const RGBColor red{0xFFFF, 0x2020, 0x2020}, blue{0x2020, 0x5050, 0xE0E0};
        PictRGBFore(&w, &red);
        PictRect(&w, kQDGrafVerbPaint, &frame);
        PictRGBFore(&w, &blue);
        const Rect oval{5, 30, 45, 70};
        PictOval(&w, kQDGrafVerbPaint, &oval);
        const PicHandle pic = PictClose(&w);
        const iconkit::Bytes pict(HandlePtr(pic), HandlePtr(pic) + GetHandleSize(pic));
        KillPicture(pic);
        return {{FourCC("ICON"), kIcon, iconkit::bwicon(), "r"},
                {FourCC("cicn"), kColourIcon,
                 iconkit::coloricon(16, 16, {0xFFFFFF, 0xE02020, 0x2050E0},
                                    [](int x, int) { return x < 8 ? 1 : 2; }),
                 "r"},
                {FourCC("icns"), kFamily,
                 iconkit::iconfamily(
                     {{"ICN#", iconkit::discmaskicn()}, {"il32", iconkit::il32(0x20, 0xA0, 0x40)}}),
                 "r"},
                {FourCC("PICT"), kPicture, pict, "r"}};
    }
};

Handle parse(const std::string& text) {
    std::string s = text;
    for (char& c : s)
        if (c == '|') c = '\r';
    Handle table = nilhandle;
    std::string message;
    EXPECT_EQ(parsecolumnlayout(reinterpret_cast<const uint8_t*>(s.data()), s.size(), &table, &message), 0)
        << message;
    return table;
}

// A list of rows (columns separated by tabs) drawn by the multi-column definition into an offscreen
// world the size of its view.
struct MultiList {
    WindowRef window = 0;
    ListHandle list = 0;
    GWorldPtr world = 0;
    CGrafPtr savedport = 0;
    GDHandle saveddevice = 0;
    Rect view;
    MultiList(const std::string& columnlayout, const std::vector<std::string>& rows, int16_t width,
              int16_t height, int16_t rowheight = 18) {
        EXPECT_EQ(bindbridgefortests(), 0);  // numbers are formatted through the bridge
        view = Rect{0, 0, height, width};
        const Rect bounds{100, 100, int16_t(100 + height), int16_t(100 + width)};
        window = CreateNewWindow(6, 0, 1024, &bounds);
        const Rect data{0, 0, 0, 1};
        list =
            LNew(&view, &data, Point{rowheight, width}, LMListDefinition, window, false, false, false, false);
        GetGWorld(&savedport, &saveddevice);
        NewGWorld(&world, 32, &view, nilhandle, 0, 0);
        SetGWorld(world, 0);
        TextFont(GetAppFont());
        TextSize(12);
        GetListRec(list)->port = world;
        const Handle table = parse(columnlayout);
        SetListUserHandle(list, table);
        LMListDefinition(lInitMsg, false, &view, Cell{0, 0}, 0, 0, list);
        LAddRow(int16_t(rows.size()), 0, list);
        for (size_t r = 0; r < rows.size(); r++)
            LSetCell(rows[r].data(), int16_t(rows[r].size()), Cell{int16_t(r), 0}, list);
    }
    ~MultiList() {
        LDispose(list);  // the close message releases the table
        DisposeWindow(window);
        SetGWorld(savedport, saveddevice);
        DisposeGWorld(world);
    }
    ColumnTable* table() { return tabptr(GetListUserHandle(list)); }
    // Every row from the first visible one down the view, as the update would.
    void draw(int16_t first = 0) {
        ListRec* lr = GetListRec(list);
        lr->visible.top = first;
        const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
        RGBBackColor(&white);
        EraseRect(&view);
        for (int16_t r = first; r < lr->dataBounds.bottom; r++) {
            const Rect cell{int16_t((r - first) * lr->cellSize.v), 0,
                            int16_t((r - first + 1) * lr->cellSize.v), lr->cellSize.h};
            if (cell.top >= view.bottom) break;
            LMListDefinition(lDrawMsg, LGetRowSelect(r, list), &cell, Cell{r, 0}, 0, 0, list);
        }
    }
};

TEST(MultiColumnList, TextNumbersAndDatesGolden) {
    MultiList l("WIDTH=90,80,90,70,50,-30|TYPE=text,money,numbers,sdate,percent,text|JUST=L,R,R,C,R,C",
                {"Apples\t1234.5\t12\t1/2/2024\t0.25\t\xC3",
                 "A name far too long to fit\tabc\t-7.125\tnot a date\t1\t",
                 "Cherries\t0\t1000000\t12/31/1999\t0.5\t\xC3"},
                440, 60);
    l.draw();
    EXPECT_EQ(golden::compare("mclist_text_numbers_dates", 8), "");
}

TEST(MultiColumnList, GraphicColumnsGolden) {
    ResourceProject project;
    ASSERT_TRUE(project.ctx);
    MultiList l("WIDTH=40,40,40,40,100,60,120|TYPE=PAT#,icxx,ICON,cicn,PICT,FOND,outline|VLINE=1",
                {"3:5\t130\t128\t129\t200\tTimes\t\n10:129\nOutlined",
                 "11:12:1\t130:2:4\t128\t129\t200!\tCourier\t\n30\nDeeper",
                 "4\t999\t999\t999\t999\tNoSuchFont\tplain"},
                440, 96, 32);
    l.draw();
    EXPECT_EQ(golden::compare("mclist_graphic_columns", 8), "");
}

TEST(MultiColumnList, SelectedRowsBarsAndDividersGolden) {
    std::vector<std::string> rows;
    for (int r = 1; r <= 12; r++)
        rows.push_back("Row " + std::to_string(r) + "\t" + std::to_string(r * 125) + "\tx");
    rows[4] = "";  // an empty row shows the section divider
    MultiList l("WIDTH=100,-60,40|TYPE=text,money,text|GREENBAR=|HLINE=12|VLINE=4|DLINE=7:256:1|HILITE=5",
                rows, 260, 180);
    LSetRowSelect(true, 1, l.list);
    LSetRowSelect(true, 3, l.list);
    l.draw();
    EXPECT_EQ(golden::compare("mclist_selected_bars", 8), "");
    // Scrolled by four rows: the bars keep their parity by row, and continue below the last row.
    LSetRowSelect(true, 10, l.list);
    l.draw(4);
    EXPECT_EQ(golden::compare("mclist_scrolled", 8), "");
}

TEST(MultiColumnList, ThemeSelectionAndSqueezedText) {
    MultiList l("WIDTH=60,60|TRUNC=C,M", {"Squeezed into it\tMiddle of the text"}, 120, 18);
    LSetRowSelect(true, 0, l.list);
    l.draw();
    EXPECT_EQ(golden::compare("mclist_theme_squeeze", 8), "");
}

TEST(MultiColumnList, RightAlignedTextEndsAtTheMargin) {
    MultiList l("WIDTH=100|JUST=R", {"MMMM"}, 100, 18);
    l.draw();
    // The rightmost dark pixel lies within the margin of 4 before the column's right edge.
    int16_t right = -1;
    for (int16_t h = 0; h < 100; h++)
        for (int16_t v = 0; v < 18; v++) {
            RGBColor c;
            GetCPixel(h, v, &c);
            if (c.red < 0x8000) right = h;
        }
    EXPECT_GE(right, 100 - 4 - 3);
    EXPECT_LT(right, 100 - 4);
}

TEST(MultiColumnList, MeasuringCollectsTheWidestItems) {
    ResourceProject project;
    ASSERT_TRUE(project.ctx);
    MultiList l("WIDTH=40,40,14,40,40|TYPE=text,money,icxx,PICT,PICT",
                {"ab\t1234.5\t130\t200\t200!", "abcd\t\t\t\t"}, 300, 40, 20);
    ListRec* lr = GetListRec(l.list);
    lr->listDefProc = LMJustMeasureDefinition;
    int32_t widths[5] = {};
    l.table()->measuredWidths = widths;
    for (int16_t r = 0; r < 2; r++) {
        const Rect cell{int16_t(r * 20), 0, int16_t(r * 20 + 20), 300};
        LMJustMeasureDefinition(lDrawMsg, false, &cell, Cell{r, 0}, 0, 0, l.list);
    }
    l.table()->measuredWidths = nullptr;
    EXPECT_EQ(widths[0], TextWidth("abcd", 0, 4) + 8);
    EXPECT_EQ(widths[1], TextWidth("$1,234.50", 0, 9) + 8);
    EXPECT_EQ(widths[2], 12 + 8);   // 20-pixel cells and a 14-pixel column: 12-pixel icons
    EXPECT_EQ(widths[3], 36 + 8);   // 100 × 50 into 38 × 18: scaled to 36 × 18
    EXPECT_EQ(widths[4], 100 + 8);  // "!": natural size
}

TEST(MultiColumnList, NumbersAndSwatches) {
    ASSERT_EQ(bindbridgefortests(), 0);
    const Handle t = parse("WIDTH=40|TYPE=money,numbers,percent");
    EXPECT_EQ(numbertext(tabptr(t), kColMoney, "1234.5"), "$1,234.50");
    EXPECT_EQ(numbertext(tabptr(t), kColMoney, "abc"), "abc");
    EXPECT_EQ(numbertext(tabptr(t), kColNumbers, "-1234567.891"), "-1,234,567.89");
    EXPECT_EQ(numbertext(tabptr(t), kColMoney, "0"), "$0.00");  // the zero part of the format
    EXPECT_EQ(numbertext(tabptr(t), kColMoney, "-2"), "-$2.00");
    EXPECT_EQ(numbertext(tabptr(t), kColPercent, "0.25"), "25%");
    EXPECT_EQ(datetext(kColShortDate, "no date"), "no date");
    disposecolumntable(t);

    for (const bool vline : {false, true}) {
        const Handle s = parse(vline ? "WIDTH=40|TYPE=PAT#|VLINE=1" : "WIDTH=40|TYPE=PAT#");
        CellDraw d{};
        d.tab = tabptr(s);
        d.cPtr = tabcolumns(d.tab);
        d.theRect = Rect{0, 0, 18, 40};
        d.leftStop = 0;
        d.rightStop = 40;
        EXPECT_EQ(measurecolumnitem(&d, kColPattern, "3:5"), vline ? 31 : 33);
        disposecolumntable(s);
    }
}

TEST(MultiColumnList, MessagesThatDrawNothing) {
    MultiList l("WIDTH=100", {"text"}, 100, 18);
    const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    RGBBackColor(&white);
    EraseRect(&l.view);
    const Rect cell{0, 0, 18, 100};
    testing::internal::CaptureStderr();
    LMListDefinition(7, false, &cell, Cell{0, 0}, 0, 0, l.list);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unknown message -> 7\n");
    const Handle table = GetListUserHandle(l.list);
    SetListUserHandle(l.list, nilhandle);
    LMListDefinition(lDrawMsg, true, &cell, Cell{0, 0}, 0, 0, l.list);
    SetListUserHandle(l.list, table);
    for (int16_t h = 0; h < 100; h++)
        for (int16_t v = 0; v < 18; v++) {
            RGBColor c;
            GetCPixel(h, v, &c);
            ASSERT_EQ(c.red & c.green & c.blue, 0xFFFF) << h << "," << v;
        }
}

// The update draws a multi-column list through its column table's procedure when that is a usable
// address; a table with 0, a low number or -1 there is drawn by the list field's definition instead,
// never through the list's own procedure nor the bad address.
int16_t drawnbytable = 0, drawnbylist = 0;
void countbytable(int16_t msg, bool, const Rect*, Cell, int16_t, int16_t, ListHandle) {
    if (msg == lDrawMsg) drawnbytable++;
}
void countbylist(int16_t msg, bool, const Rect*, Cell, int16_t, int16_t, ListHandle) {
    if (msg == lDrawMsg) drawnbylist++;
}

TEST(MultiColumnList, UpdateCallsTheTablesProcedureOnlyAtAUsableAddress) {
    MultiList l("WIDTH=100", {"one", "two"}, 100, 36);
    ListRec* lr = GetListRec(l.list);
    lr->listDefProc = countbylist;
    const struct {
        uintptr_t address;  // 0 for the counting procedure
        int16_t bytable;
    } cases[] = {{0, 2}, {1, 0}, {0x7FFF, 0}, {~uintptr_t(0), 0}};
    for (const auto& c : cases) {
        drawnbytable = drawnbylist = 0;
        l.table()->listDefProc =
            c.address ? reinterpret_cast<ListDefProcPtr>(c.address == 1 ? 0 : c.address) : countbytable;
        myLUpdate(nilhandle, l.list);
        EXPECT_EQ(drawnbytable, c.bytable) << c.address;
        EXPECT_EQ(drawnbylist, 0) << c.address;
    }
    l.table()->listDefProc = LMListDefinition;
    lr->listDefProc = LMListDefinition;
}

// describe(F, get) reads the table through mclisttable: the list's user handle when it holds a column
// table, nil for a list whose user handle holds anything else.
TEST(MultiColumnList, TheTableIsTheUserHandleOnlyWhenItIsOne) {
    MultiList l("WIDTH=40,40", {"a\tb"}, 100, 40);
    EXPECT_EQ(mclisttable(l.list), GetListUserHandle(l.list));
    const Handle table = GetListUserHandle(l.list);
    const Handle other = NewHandle(6);
    SetListUserHandle(l.list, other);
    EXPECT_EQ(mclisttable(l.list), nilhandle);
    SetListUserHandle(l.list, table);
    DisposeHandle(other);
}

TEST(MultiColumnList, AnArrayGivesTheRowsAtMostSixteenThousand) {
    Handle a = NewHandleClear(Size(kArrayHeaderSize + 20000));
    const int32_t planes = 1, rows = 20000, fields = 1, length = 1;
    std::memcpy(HandlePtr(a), &kArrayTag, 4);
    std::memcpy(HandlePtr(a) + kArrayPlanesOffset, &planes, 4);
    std::memcpy(HandlePtr(a) + kArrayRowsOffset, &rows, 4);
    std::memcpy(HandlePtr(a) + kArrayFieldsOffset, &fields, 4);
    std::memcpy(HandlePtr(a) + kArrayFieldLengthOffset, &length, 4);
    {
        MultiList l("WIDTH=40|ARRAY=" + std::to_string(a.id), {}, 40, 18);
        Rect data;
        GetListDataBounds(l.list, &data);
        EXPECT_EQ(data.bottom, kArrayMaxRows);
    }
    EXPECT_TRUE(HandleValid(a));  // the array stays its owner's
    DisposeHandle(a);
}

// The pixels of the list's world.
std::vector<uint32_t> pixels(MultiList& l) {
    SetGWorld(l.world, 0);
    std::vector<uint32_t> out;
    for (int16_t v = l.view.top; v < l.view.bottom; v++)
        for (int16_t h = l.view.left; h < l.view.right; h++) {
            RGBColor c;
            GetCPixel(h, v, &c);
            out.push_back(uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | uint32_t(c.blue >> 8));
        }
    return out;
}

TEST(MultiColumnList, RowsOfTheDialogRecordDrawAsTheirOwnDataAndEmptyOnesLoseTheirSelection) {
    const std::string layout = "WIDTH=50,50|TYPE=text,money";
    const int16_t rowh = 18;
    MultiList own(layout, {"Pears\t12", "", "Plums\t3.5"}, 100, 3 * rowh);
    MultiList dialog(layout, {}, 100, 3 * rowh);
    const std::string text = "Pears\t12\r\rPlums\t3.5\r";
    const Handle h = NewHandle(Size(text.size()));
    std::memcpy(HandlePtr(h), text.data(), text.size());
    ASSERT_EQ(shimasklist(dialog.list, h), 0);
    std::string row;
    ASSERT_TRUE(mclistrowtext(dialog.list, 2, &row));
    EXPECT_EQ(row, "Plums\t3.5\t");
    for (MultiList* l : {&own, &dialog}) {
        LSetRowSelect(true, 1, l->list);
        LSetRowSelect(true, 2, l->list);
        SetGWorld(l->world, 0);
        l->draw();
    }
    // Rows with text look alike; the dialog's empty row is drawn unselected and its flag cleared,
    // while the list's own empty cell stays selected.
    const std::vector<uint32_t> a = pixels(own), b = pixels(dialog);
    const size_t rowpixels = size_t(100) * size_t(rowh);
    for (size_t r : {size_t(0), size_t(2)})
        EXPECT_TRUE(std::equal(a.begin() + long(r * rowpixels), a.begin() + long((r + 1) * rowpixels),
                               b.begin() + long(r * rowpixels)))
            << r;
    EXPECT_TRUE(std::all_of(b.begin() + long(rowpixels), b.begin() + long(2 * rowpixels),
                            [](uint32_t p) { return p == 0xFFFFFF; }));
    EXPECT_FALSE(LGetRowSelect(1, dialog.list));
    EXPECT_TRUE(LGetRowSelect(1, own.list));
    EXPECT_TRUE(LGetRowSelect(2, dialog.list));
    // The close message releases the record with the table; the text stays its owner's.
    const Rect cell{0, 0, rowh, 100};
    LMListDefinition(lCloseMsg, false, &cell, Cell{0, 0}, 0, 0, dialog.list);
    EXPECT_FALSE(getshim(dialog.list, nullptr));
    EXPECT_EQ(GetListUserHandle(dialog.list), nilhandle);
    EXPECT_TRUE(HandleValid(h));
    DisposeHandle(h);
}

}  // namespace
