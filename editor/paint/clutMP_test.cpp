// The colour table editor driven through the dialogs' terminal: a range selected by a drag, blended,
// copied and pasted, written back in stored order; Cancel keeps the table. The colour table chooser
// over a project's colour tables.
#include "editor/paint/clutMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/layout/layout_testkit.h"
#include "editor/shell/dialogMP_items_testkit.h"
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/types/layouts.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pellamy {
namespace {

using namespace paint;

// A stored table of 256 entries, entry n grey n * 257 (big-endian).
std::vector<uint8_t> greys() {
    std::vector<uint8_t> t(kClutTableBytes, 0);
    t[7] = 255;  // size 255
    for (int n = 0; n < 256; n++) {
        uint8_t* e = t.data() + kClutHeader + 8 * n;
        e[0] = 0, e[1] = uint8_t(n);
        for (int k = 1; k <= 3; k++) e[2 * k] = e[2 * k + 1] = uint8_t(255 - n);
    }
    return t;
}
uint16_t red(const std::vector<uint8_t>& stored, int n) {
    return uint16_t(stored[size_t(kClutHeader + 8 * n + 2)] << 8 | stored[size_t(kClutHeader + 8 * n + 3)]);
}
// The middle of entry n's cell.
std::string cellpoint(int n) {
    return std::to_string(kClutGrid.left + kClutCell * (n / 16) + 7) + "," +
           std::to_string(kClutGrid.top + kClutCell * (n % 16) + 7);
}

// A stored table held in a handle for the editor; the handle, and the clipboard an edit of it leaves, are
// given back after the test.
struct ColourTable : testing::Test {
    KeepState<Handle> keepclip{editorglobals.paint.colourclip};
    std::vector<uint8_t> stored = greys();
    Handle data{};
    void hold() {
        data = NewHandle(Size(stored.size()));
        std::memcpy(HandlePtr(data), stored.data(), stored.size());
    }
    std::vector<uint8_t> edited() const {
        return std::vector<uint8_t>(HandlePtr(data), HandlePtr(data) + GetHandleSize(data));
    }
    void TearDown() override {
        if (!data) return;
        DisposeHandle(data);
        if (HandleIsLive(editorglobals.paint.colourclip)) DisposeHandle(editorglobals.paint.colourclip);
    }
};

TEST_F(ColourTable, EntriesUnderThePointStayOffTheFixedEnds) {
    EXPECT_EQ(clutentryat(Point{kClutGrid.top, kClutGrid.left}), 1);  // entry 0
    EXPECT_EQ(clutentryat(Point{int16_t(kClutGrid.bottom - 1), int16_t(kClutGrid.right - 1)}), 254);  // 255
    EXPECT_EQ(clutentryat(Point{int16_t(kClutGrid.top + 15), int16_t(kClutGrid.left + 15)}), 17);
    EXPECT_EQ(clutentryat(Point{0, 0}), -1);
}

TEST_F(ColourTable, ADraggedRangeBlendsBetweenItsEndsAndOKStoresIt) {
    hold();
    // Entries 10 to 20 blended: their ends keep their greys, the inside is a straight ramp; then 10 to
    // 12 copied and pasted over 100 to 101 (the range is shorter than the clipboard).
    DialogLines lines("press " + cellpoint(10) + " to " + cellpoint(20) + "\n4\npress " + cellpoint(10) +
                      " to " + cellpoint(12) + "\n5\npress " + cellpoint(100) + " to " + cellpoint(101) +
                      "\n6\n1\n");
    EXPECT_EQ(editclut(data), 1);
    const std::vector<uint8_t> out = edited();
    ASSERT_EQ(out.size(), size_t(kClutTableBytes));
    EXPECT_EQ(red(out, 10), red(stored, 10));
    EXPECT_EQ(red(out, 20), red(stored, 20));
    EXPECT_EQ(red(out, 15), red(stored, 10) + (5 * (red(stored, 20) - red(stored, 10))) / 10);
    EXPECT_EQ(red(out, 100), red(out, 10));
    EXPECT_EQ(red(out, 101), red(out, 11));
    EXPECT_EQ(red(out, 102), red(stored, 102));
    EXPECT_EQ(red(out, 0), 0xFFFF);  // white first, black last
    EXPECT_EQ(red(out, 255), 0);
}

// A shift-click grows the range to the entry, above it as below it: the copy then takes 24 to 40, and
// pasting it over 100 to 120 fills 100 to 116.
TEST_F(ColourTable, AShiftClickGrowsTheRangeEitherWay) {
    hold();
    DialogLines lines("press " + cellpoint(30) + " to " + cellpoint(32) + "\nshift-click " + cellpoint(40) +
                      "\nshift-press " + cellpoint(24) + "\n5\npress " + cellpoint(100) + " to " +
                      cellpoint(120) + "\n6\n1\n");
    EXPECT_EQ(editclut(data), 1);
    const std::vector<uint8_t> out = edited();
    ASSERT_EQ(out.size(), size_t(kClutTableBytes));
    EXPECT_EQ(red(out, 100), red(stored, 24));
    EXPECT_EQ(red(out, 108), red(stored, 32));
    EXPECT_EQ(red(out, 116), red(stored, 40));
    EXPECT_EQ(red(out, 117), red(stored, 117));
}

TEST_F(ColourTable, CancelKeepsTheTable) {
    stored.resize(100);  // a short table is widened only in the working copy
    hold();
    DialogLines lines("press " + cellpoint(1) + " to " + cellpoint(9) + "\n4\n2\n");
    EXPECT_EQ(editclut(data), 0);
    EXPECT_EQ(edited(), stored);
}

// A project with two colour tables, "Warm" (200) and "Greys" (300), listed with the default row.
struct ChooserFixture : LayoutFixture {
    KeepState<ProjectContext*> keepproject{editorglobals.layout.project};
    KeepState<ProjectContext*> keepshared{editorglobals.shell.sharedproject};
    std::string manifest() const override {
        return std::string(kLayoutManifest) + "projectresource clut 200 one.hex name Warm\n" +
               "projectresource clut 300 one.hex name Greys\n";
    }
    void SetUp() override {
        std::filesystem::create_directory(folder.file("src"));
        std::ofstream(folder.file("src/one.hex")) << "00000000 0000 0000 0000 FFFF FFFF FFFF\n";
        LayoutFixture::SetUp();
        editorglobals.layout.project = project.get();
        editorglobals.shell.sharedproject = nullptr;
    }
};

TEST_F(ChooserFixture, TheChosenTableModeAndRemapComeBackOnlyOnOK) {
    struct Case {
        const char* moves;
        int32_t given, id;
        int16_t mode, remap, result;
    };
    // Rows by name: Default (-31234), Greys (300), Warm (200); the given table's row is chosen first, the
    // default row for a table not listed.
    for (const Case& c :
         {Case{"return\n", 200, 200, 1, 0, 1}, Case{"return\n", 999, kDefaultClutId, 1, 0, 1},
          Case{"11 2\n6\n8\nreturn\n", 200, 300, 3, 1, 1}, Case{"11 2\n6\n8\nescape\n", 200, 200, 4, 9, 0}}) {
        SCOPED_TRACE(c.moves);
        DialogLines lines(c.moves);
        int32_t id = c.given;
        int16_t mode = c.result ? 1 : 4, remap = c.result ? 0 : 9;
        EXPECT_EQ(selclut(&id, &mode, &remap), c.result);
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(remap, c.remap);
        const std::string first = c.given == 200 ? "rows 3 selected 3" : "rows 3 selected 1";
        EXPECT_NE(lines.written().find(first), std::string::npos) << lines.written();
    }
}

// The Objects menu's Colour Table on the card: the chosen table's id and mode go into the card record,
// the layer draws with the new table, and the objects' colours are remapped only when asked (red, entry
// 7 of the old table, is not entry 7 of the new one).
TEST_F(ChooserFixture, TheLayerRecordTakesTheChosenTableAndRemapsOnlyWhenAsked) {
    struct Case {
        const char* moves;
        int32_t id;
        int16_t mode;
        bool remapped;
    };
    for (const Case& c : {Case{"11 2\n6\n8\nreturn\n", 300, 3, true},
                          Case{"11 3\n7\nreturn\n", 200, 4, false}, Case{"11 2\n6\nescape\n", 0, 0, false}}) {
        SCOPED_TRACE(c.moves);
        ASSERT_NE(openlayout(), WindowRef(0));
        LayoutEditorData& d = mirror();
        const RGBColor red{65535, 0, 0};
        CTabHandle old = NewCTable(256);
        SetCTabEntry(old, 7, &red);
        if (HandleIsLive(d.cardclut)) DisposeHandle(d.cardclut);
        d.cardclut = layoutstate().pen.clut = old;
        poke32(HandlePtr(d.cardrecord), offsetof(CardObject, clutid), 0);
        poke16(HandlePtr(d.cardrecord), offsetof(CardObject, reserved14), 0);
        Handle spots = layoutstate().mirror.layerspots;
        HandlePtr(spots)[spotfillforeoff] = 7;
        DialogLines lines(c.moves);
        chooseclut(spots);
        EXPECT_EQ(peek32(HandlePtr(d.cardrecord), offsetof(CardObject, clutid)), c.id);
        EXPECT_EQ(peek16(HandlePtr(d.cardrecord), offsetof(CardObject, reserved14)), c.mode);
        EXPECT_EQ(HandlePtr(spots)[spotfillforeoff] != 7, c.remapped);
        EXPECT_EQ(layoutstate().pen.clut.id, d.cardclut.id);
        EXPECT_EQ(c.id != 0, d.cardclut.id != old.id);
        runedit(kMsgClose, 0, layoutstate().window);
    }
}

TEST_F(ChooserFixture, ADoubleClickOnTheListConfirms) {
    InfoDialog d;
    ASSERT_TRUE(loadinfodialog(kChooserDialog, &d));
    struct Case {
        int16_t h, v;
        bool twice, handled;
    };
    // The list lies from (20, 30) to (182, 190).
    for (const Case& c : {Case{100, 100, true, true}, Case{20, 30, true, true}, Case{100, 100, false, false},
                          Case{182, 100, true, false}, Case{250, 100, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.h << "," << c.v << (c.twice ? " twice" : ""));
        InfoDialogEvent e;
        e.kind = InfoDialogEvent::mouse;
        e.h = e.uph = c.h, e.v = e.upv = c.v;
        e.doubleclick = c.twice;
        int16_t item = 0;
        EXPECT_EQ(patfilterclut(nullptr, &d, e, &item), c.handled);
        EXPECT_EQ(item, c.handled ? kInfoOK : 0);
    }
}

}  // namespace
}  // namespace pellamy
