// The window info dialog and its style tiles, run on the dialogs' terminal over the browsers' fixture
// project; what it stores is read back by the player's store.
#include "editor/browsers/winfoMP.h"

#include "editor/browsers/browsers_testkit.h"
#include "editor/browsers/projMP_info.h"
#include "editor/shell/dialogMP_items_testkit.h"
#include "editor/browsers/tilesMP.h"
#include "editor/core/resourcesMP.h"
#include "editor/shell/windowsMP.h"
#include "platform/quickdraw/QuickDraw.h"
#include "runtime/objectrefs/namekeyRT.h"

#include <gtest/gtest.h>

namespace pellamy {
namespace {

// Checks the window info dialog at two levels. The StyleTiles tests call the mapping, drawing and
// enabling routines directly. The WindowInfo tests run the whole dialog through lowind on the
// fixture's project: DialogLines supplies the clicks and keys, and the outcome is read from the
// window record, the book entry or the saved file. The dialogs that lowind can lead to are reached
// through hooks in the editor's globals, which the fixture replaces so that no second dialog needs
// input unless a test asks for it.
TEST(StyleTiles, StylesAndTilesMapBothWays) {
    // style, its tile, the style the tile stores
    const int16_t cases[][3] = {{0, 0, 0},   {1, 1, 1},    {2, 0, 0},  {3, 4, 3}, {4, 2, 4},
                                {5, 3, 5},   {6, 5, 6},    {7, 6, 7},  {8, 7, 8}, {9, 8, 9},
                                {10, 9, 10}, {11, 10, 11}, {12, 0, 0}, {-1, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(wdstyle2tilenum(c[0]), c[1]) << c[0];
        // The way back is not a full inverse. Style 3 goes to tile 4 and returns as 3, but styles
        // 2, 12 and -1 have no tile of their own, land on tile 0 and return as style 0.
        EXPECT_EQ(tilenum2wdstyle(wdstyle2tilenum(c[0])), c[2]) << c[0];
    }
}

// A tile is its picture drawn over white at the rectangle, which becomes its hit rectangle; what lies
// outside the rectangle is left alone.
TEST(StyleTiles, ATileIsItsPictureDrawnOverWhiteAtItsPlace) {
    useeditorresources();
    const Rect port{0, 0, 100, 100}, place{10, 20, 54, 80};
    GWorldPtr world = 0;
    // A depth of 32 gives one 32-bit word per pixel, which the rgb reader below depends on.
    ASSERT_EQ(NewGWorld(&world, 32, &port, nilhandle, 0, 0), noErr);
    const PixMapHandle pm = GetGWorldPixMap(world);
    ASSERT_TRUE(LockPixels(pm));
    CGrafPtr saved;
    GDHandle device;
    GetGWorld(&saved, &device);
    SetGWorld(world, 0);
    // The world starts red so that the tile's white ground can be told from pixels the drawing
    // never touched.
    const RGBColor red{65535, 0, 0};
    RGBForeColor(&red);
    PaintRect(&port);
    DrawMaskedTile(2, place);  // the plain window: a frame from (4, 10) to (30, 50) of the tile
    // The earlier port is put back before the checks, so a failing one cannot leave later drawing
    // aimed at this world.
    SetGWorld(saved, device);
    // Takes the vertical coordinate first. The row offset is in bytes, with the flag bits of
    // rowBytes masked off, and the top byte of the pixel is dropped because it holds no colour.
    auto rgb = [&](int v, int h) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(GetPixBaseAddr(pm)) +
                                                            v * (pm->rowBytes & kRowBytesMask));
        return row[h] & 0xFFFFFF;
    };
    EXPECT_EQ(rgb(10 + 4, 20 + 10), 0u) << "the frame's corner";
    EXPECT_EQ(rgb(10 + 17, 20 + 30), 0xFFFFFFu) << "inside the frame";
    EXPECT_EQ(rgb(10 + 1, 20 + 1), 0xFFFFFFu) << "the tile's white";
    EXPECT_EQ(rgb(5, 5), 0xFF0000u) << "outside the tile";
    const Rect hit = editorglobals.browsers.tilehits[2];
    EXPECT_TRUE(hit.top == place.top && hit.left == place.left && hit.bottom == place.bottom &&
                hit.right == place.right);
    DisposeGWorld(world);
}

TEST(StyleTiles, EachStyleEnablesItsItems) {
    DialogLines lines("");
    InfoDialog d;
    ASSERT_TRUE(loadinfodialog(kWindowInfoDialog, &d));
    // style, then items 7, 8, 9, 10, 11, 13 enabled
    const int16_t cases[][7] = {{0, 1, 1, 1, 1, 1, 1}, {4, 0, 0, 0, 0, 0, 1}, {6, 1, 1, 0, 1, 1, 0},
                                {8, 0, 0, 0, 0, 1, 1}, {3, 0, 0, 0, 0, 0, 0}, {11, 1, 1, 1, 1, 1, 1}};
    for (const auto& c : cases) {
        setchecks(&d, c[0]);
        // Column 0 of a row is the style, so the state expected of item k stands in column k + 1.
        for (int k = 0; k < 6; k++)
            EXPECT_EQ(infoenabled(&d, kStyleItems[k]), c[k + 1] != 0) << c[0] << " " << k;
    }
    // An unknown style leaves the items as they were. This check leans on the last row above:
    // style 11 enabled item 7, so a new last row must enable it too.
    setchecks(&d, 12);  // no change
    EXPECT_TRUE(infoenabled(&d, 7));
}

struct WindowInfo : BrowserFixture {
    // Takes the place of the size dialog: writes top 10, left 20, bottom 310, right 420 into the
    // record's fixed part without asking for input, and answers 0 as the real one does.
    static int16_t sizes(uint8_t* fixed, int16_t tile) {
        lasttile = tile;
        poke16(fixed, offsetof(WindObject, rect), 10);
        poke16(fixed, offsetof(WindObject, rect) + 2, 20);
        poke16(fixed, offsetof(WindObject, rect) + 4, 310);
        poke16(fixed, offsetof(WindObject, rect) + 6, 420);
        return 0;
    }
    static inline int16_t lasttile = -1;
    void SetUp() override {
        BrowserFixture::SetUp();
        // The dialog's filter is the callback table's.
        ASSERT_EQ(runinstalls(std::span(findstartupinstall("initprocs"), 1)), 0);
        // Set after the installs have run, so these two replacements are what the dialog finds.
        editorglobals.hooks.editors.windowinfosize = sizes;
        editorglobals.hooks.editors.dlogprop = [](Handle, EditorTarget*) { return int16_t(0); };
        browseproject(project.get());
    }
    // Reads one field of the window record between getvir and putvir; the value is copied out
    // before the record is released. Pass wide for the 32-bit flags, otherwise 16 bits are read.
    int32_t windfield(size_t off, bool wide = false) {
        Handle w{};
        EXPECT_EQ(getvir(project.get(), kWindA, &w), 0);
        const int32_t v = wide ? peek32(HandlePtr(w), off) : peek16(HandlePtr(w), off);
        EXPECT_EQ(putvir(project.get(), kWindA), 0);
        return v;
    }
    // Changes the stored style before the dialog opens, since lowind takes its first tile from the
    // record.
    void setstyle(int16_t style) {
        Handle w{};
        ASSERT_EQ(getvir(project.get(), kWindA, &w), 0);
        poke16(HandlePtr(w), offsetof(WindObject, style), style);
        ASSERT_EQ(putvir(project.get(), kWindA), 0);
    }
};

// The tiles of the fixture's dialog: the box at item 14's corner (top 40, left 10).
constexpr const char* kMetalTile = "click 150,150\n";

// One script drives two nested dialogs. Item 6 opens the size dialog, which consumes the lines up
// to its own 1; the rest goes to the info dialog again. Installing the browser editors replaces
// the fixture's size hook with the real dialog, so dlogprop is set once more afterwards. Metal is
// style 11, which enables the six style items, so 7 and 9 do toggle. The typed size gives bottom
// 40 + 480 = 520 and right 30 + 640 = 670.
TEST_F(WindowInfo, ConfirmingStoresStyleFlagsSizeAndNameForThePlayer) {
    // The window size dialog is the editor's own: its width, height, left and top are typed.
    ASSERT_EQ(runinstalls(std::span(findstartupinstall("browsereditors"), 1)), 0);
    editorglobals.hooks.editors.dlogprop = [](Handle, EditorTarget*) { return int16_t(0); };
    {
        DialogLines lines(std::string(kMetalTile) + "9\n7\n12\n6\n" +
                          "tab\ntab\ntype 640\ntab\ntype 480\ntab\ntype 30\ntab\ntype 40\n1\n" +
                          "type Big\n1\n");
        EXPECT_EQ(lowind(0), 0);
        EXPECT_NE(lines.written().find("tile 10 metal chosen"), std::string::npos);
        EXPECT_NE(lines.written().find("dialog \"Window Size\""), std::string::npos);
    }
    BookEntry e{};
    ASSERT_EQ(getbook(0, &e), 0);
    EXPECT_EQ(uint32_t(e.namekey), uint32_t(tvproject::namekey("Big")));
    // The changes are still in the project's cache; they must be written out before the player's
    // store can read them.
    ASSERT_EQ(savevir(project.get()), 0);
    std::vector<uint8_t> wind;
    // Stops the test when the read fails, because the peeks below would otherwise run past an
    // empty vector.
    ASSERT_NO_FATAL_FAILURE(readasplayer(kWindA, &wind));
    EXPECT_EQ(peek16(wind.data(), offsetof(WindObject, style)), kStyleMetal);
    // Close box was on and goes off, collapsible off sets 0x200, auto center on; the others stay.
    EXPECT_EQ(uint32_t(peek32(wind.data(), offsetof(WindObject, flags))), 0xEu | 0x200u | 0x40u);
    const size_t r = offsetof(WindObject, rect);
    EXPECT_EQ((std::vector<int16_t>{peek16(wind.data(), r), peek16(wind.data(), r + 2),
                                    peek16(wind.data(), r + 4), peek16(wind.data(), r + 6)}),
              (std::vector<int16_t>{40, 30, 520, 670}));
    project = open("p.tv");
}

// The press starts on the point that picks the metal tile, so only the release elsewhere keeps it
// from being chosen. Items 7 and 9 toggle in the dialog alone, and Cancel never carries them to
// the record.
TEST_F(WindowInfo, CancelLeavesTheRecordAndAPressReleasedOffATileChoosesNothing) {
    const int32_t flags = windfield(offsetof(WindObject, flags), true);
    {
        DialogLines lines("press 150,150 to 5,5\n7\n9\n2\n");
        EXPECT_EQ(lowind(0), 1);
        EXPECT_EQ(lines.written().find("tile 10"), std::string::npos);
        EXPECT_EQ(editorglobals.browsers.thetile, 0);
    }
    EXPECT_EQ(windfield(offsetof(WindObject, style)), 0);
    EXPECT_EQ(windfield(offsetof(WindObject, flags), true), flags);
}

// What is stored is the style of the chosen tile, not the style read at the start. A style without
// its own tile therefore becomes standard on a plain OK, with nothing clicked.
TEST_F(WindowInfo, RoundRectShowsTheStandardTileAndIsStoredAsStandard) {
    setstyle(kStyleRoundRect);
    DialogLines lines("1\n");
    EXPECT_EQ(lowind(0), 0);
    EXPECT_NE(lines.written().find("tile 0 standard chosen"), std::string::npos);
    EXPECT_EQ(windfield(offsetof(WindObject, style)), kStyleStandard);
}

TEST_F(WindowInfo, DisabledItemsDoNotToggleAndAnUnchangedNameKeepsTheEntry) {
    setstyle(kStylePlain);  // only 13 of the style's items is enabled
    BookEntry before{};
    ASSERT_EQ(getbook(0, &before), 0);
    DialogLines lines("7\n13\n1\n");
    EXPECT_EQ(lowind(0), 0);
    // Item 7 is disabled for this style, so its click leaves the low bits at 0xF, while item 13
    // adds 0x100.
    EXPECT_EQ(windfield(offsetof(WindObject, flags), true), 0xF | 0x100);
    BookEntry after{};
    ASSERT_EQ(getbook(0, &after), 0);
    EXPECT_EQ(after.namekey, before.namekey);
}

int32_t updates = 0;
// Counts update messages and ignores the rest. The hook gets no test object, so the count is kept
// outside the fixture and must be cleared by the test that reads it.
int32_t countupdates(int16_t message, intptr_t, WindowRef) {
    if (message == kMsgUpdate) updates++;
    return 0;
}
int32_t opened = 0;
// Serves both the card and the script hook, so the count is the sum of the two.
int32_t countopens(int16_t message, intptr_t, WindowRef) {
    if (message == kMsgOpen) opened++;
    return 0;
}

TEST_F(WindowInfo, ConfirmingRedrawsTheLayoutWindowsAndTheFollowUpsOpen) {
    editorglobals.hooks.windows.runedit = countupdates;
    editorglobals.hooks.windows.runcard = countopens;
    editorglobals.hooks.windows.runscript = countopens;
    DeskEntry layout{};
    layout.kind = kLayoutEditor;
    layout.window = 77;
    layout.project = project.get();
    ASSERT_EQ(addwind(&layout), 0);
    // Cleared after the layout window is added, so that messages sent while setting up are not
    // counted.
    updates = opened = 0;
    // The script spans two runs of the dialog: the first lowind takes the 4, the second the 3.
    // Both items also confirm, which is why the layout window is updated twice.
    DialogLines lines("4\n3\n");
    EXPECT_EQ(lowind(0), 1);  // open: the card browser
    EXPECT_EQ(lowind(0), 1);  // script: the script editor
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(opened, 2);
}

}  // namespace
}  // namespace pellamy
