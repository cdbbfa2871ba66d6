/*
 * Plays simulated drags onto an open layout window and reads the outcome from the object list of
 * its card. A test builds items as flavour data, sends them through dropat, and then compares the
 * returned code, the number of records and the raw fields of the new ones. New records are
 * appended, so the count taken before a drop is also the index of its first object. The last test
 * leaves the window out of it and asks dropkind directly.
 */
#include "editor/layout/peditMP_drop.h"

#include "editor/layout/layout_testkit.h"
#include "editor/canvas/drawMP.h"
#include "editor/paint/picturebuffersMP.h"
#include "platform/toolbox/Drag.h"
#include "runtime/textengine/weRT.h"
#include "platform/toolbox/Windows.h"
#include "runtime/types/layouts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace pellamy {
namespace {

using namespace pedit;

constexpr FlavorType kText = FourCC("TEXT");

// A 4 by 2 red PNG.
const char kPNG[] = "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00"
                    "\x00\x00\x02\x08\x02\x00\x00\x00\xf0\xca\xea\x34\x00\x00\x00\x10\x49\x44\x41\x54\x78"
                    "\x9c\x63\xf8\xcf\xc0\x00\x47\x0c\xc8\x1c\x00\x6f\xaa\x07\xf9\x80\xdc\x00\x28\x00\x00"
                    "\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

struct LayoutDrops : LayoutFixture {
    WindowRef w = 0;
    void SetUp() override {
        LayoutFixture::SetUp();
        ResetDragForTesting();
        // A failing row ends SetUp here, so no window is opened and w stays 0.
        for (const char* row : {"layoutdrops", "pictcachehooks"})
            ASSERT_EQ(runinstalls(std::span(findstartupinstall(row), 1)), 0) << row;
        w = openlayout(0);
        ASSERT_NE(w, 0u);
    }
    void TearDown() override {
        // The picture buffers the installed row filled go before the window (the paint library, which
        // empties them when a layout window closes, is not installed here).
        pellamy::paint::purgepictbuffer();
        LayoutFixture::TearDown();
        ResetDragForTesting();
    }
    // Point holds v before h, so Point{200, 300} is 200 down and 300 across. Adding the window's
    // top-left corner is undone by the GlobalToLocal in dropreceive.
    Point global(Point local) const {
        const Rect c = WindowBounds(w);
        return Point{int16_t(c.top + local.v), int16_t(c.left + local.h)};
    }
    // The drag needs a point over the window ahead of the drop: droptracking sets canaccept on
    // entering, and dropreceive takes no item without it.
    OSErr dropat(const std::vector<DragFakeItem>& items, Point local, uint16_t modifiers = 0) {
        return DragFakeArrive(items, {global(Point{150, 150}), global(local)}, modifiers);
    }
    // With no RTF flavour beside it, the item is classed as kDropText and goes through
    // receivetext.
    static DragFakeItem text(const std::string& t) { return DragFakeItem{{{kText, t, 0}}}; }
    static DragFakeItem file(const std::string& path) {
        return DragFakeItem{{{kDragFlavorTypeHFS, path, 0}}};
    }
    std::string write(const char* name, const std::string& bytes) {
        const std::string path = folder.file(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    Handle spots() const { return data(w).cardspots; }
    int32_t count() const { return GetHandleSize(spots()) / int32_t(sizeof(SpotRecord)); }
    // Points straight into the list's block, which may move when a drop makes the list grow, so
    // fetch it again after each drop.
    const uint8_t* spot(int32_t i) const { return HandlePtr(spots()) + size_t(i) * sizeof(SpotRecord); }
    Rect bounds(int32_t i) const {
        Rect r;
        std::memcpy(&r, spot(i) + spotboundsoff, sizeof r);
        return r;
    }
};

TEST_F(LayoutDrops, TextBecomesAFieldCentredOnTheDropAndLaterItemsCascade) {
    const int32_t before = count();
    const Point drop{200, 300};
    ASSERT_EQ(dropat({text("words from a file"), text("first\rsecond\rthird")}, drop), noErr);
    ASSERT_EQ(count(), before + 2);
    const uint8_t* first = spot(before);
    const uint8_t* second = spot(before + 1);
    EXPECT_EQ(peek16(first, spotkindoff), 2);
    EXPECT_EQ(peek16(first, spottypeoff), 300) << "one line: a rectangle field";
    EXPECT_EQ(peek16(second, spottypeoff), 301) << "more lines: a scrolling field";
    const Rect a = bounds(before), b = bounds(before + 1);
    const int16_t wa = int16_t(a.right - a.left), ha = int16_t(a.bottom - a.top);
    // With the drop at h 300 the left edge is 300 - 34 - wa / 2, and with v 200 the top is 200 -
    // 12 - ha / 2.
    EXPECT_EQ(a.left, drop.h - 34 - wa / 2);
    EXPECT_EQ(a.top, drop.v - 12 - ha / 2);
    EXPECT_LT(wa, 300 - 15) << "narrowed to its line";
    // Narrowed, the field still shows its line whole as the canvas lays it out.
    EXPECT_EQ(WECountLines(westupidestext(spots(), int16_t(before))), 1);
    // The second item is shifted by 16 * (2 - 1) from the first's corner, whatever the sizes of
    // the two.
    EXPECT_EQ(b.left, a.left + 16);
    EXPECT_EQ(b.top, a.top + 16);
    EXPECT_NE(peek16(first, spotselectoff), 0);
    EXPECT_NE(peek16(second, spotselectoff), 0) << "every object of the drop is selected";
    // dropreceive deselects the list before taking its first item, so older objects must end up
    // unselected.
    for (int32_t i = 0; i < before; i++) EXPECT_EQ(peek16(spot(i), spotselectoff), 0);
}

TEST_F(LayoutDrops, FilesBecomeFieldsAndPictureGraphics) {
    const std::string txt = write("notes.txt", "from a file\n");
    const std::string rtf =
        write("styled.rtf", "{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0 plain {\\b bold}}");
    // The length is given because the bytes contain zeros; the - 1 leaves out the literal's
    // terminating null.
    const std::string png = write("red.png", std::string(kPNG, sizeof kPNG - 1));
    const int32_t before = count();
    ASSERT_EQ(dropat({file(txt), file(rtf), file(png)}, Point{150, 250}), noErr);
    ASSERT_EQ(count(), before + 3);
    EXPECT_EQ(peek16(spot(before), spotkindoff), 2);
    EXPECT_EQ(peek16(spot(before + 1), spotkindoff), 2);
    EXPECT_EQ(peek16(spot(before + 2), spotkindoff), 0);
    EXPECT_EQ(peek16(spot(before + 2), spottypeoff), 100);
    const Rect pic = bounds(before + 2);
    // The third item's step is 16 * (3 - 1) = 32, counted from the first object and not from the
    // second.
    EXPECT_EQ(pic.left, bounds(before).left + 32);
    // The graphic takes the 4 by 2 picture's size once the picture is installed.
    EXPECT_EQ(pic.right - pic.left, 4);
    EXPECT_EQ(pic.bottom - pic.top, 2);
}

TEST_F(LayoutDrops, ADragWithOneUnacceptableItemIsRefusedWhole) {
    // A folder is accepted only as a package whose name ends in .rtfd, so this name gets it
    // refused.
    const std::filesystem::path plain = folder.file("plainfolder");
    std::filesystem::create_directory(plain);
    const std::string junk = write("data.bin", std::string("\x01\x02\x03", 3));
    const int32_t before = count();
    // The text comes first and would be taken alone, but the folder clears canaccept for the whole
    // drag before anything is received.
    EXPECT_EQ(dropat({text("taken?"), file(plain.string())}, Point{150, 250}), dragNotAcceptedErr);
    EXPECT_EQ(dropat({file(junk)}, Point{150, 250}), dragNotAcceptedErr);
    EXPECT_EQ(count(), before);
}

TEST_F(LayoutDrops, ClassifiesFilesByTypeExtensionAndControlKey) {
    // The two kinds are those expected with the control key up and down; only the .docx differs,
    // as dropkind takes documents as rich files only without control.
    struct Case {
        const char* name;
        DropKind plain, control;
    } cases[] = {
        {"a.txt", kDropTextFile, kDropTextFile},
        {"a.rtf", kDropRichFile, kDropRichFile},
        {"a.docx", kDropRichFile, kDropRefused},
        {"a.png", kDropImageFile, kDropImageFile},
    };
    for (const Case& c : cases) {
        const std::string png(kPNG, sizeof kPNG - 1);
        // Only the image case gets real content; the others hold plain words, so their names must
        // decide the kind.
        const std::string path = write(c.name, c.plain == kDropImageFile ? png : std::string("words"));
        DragRef drag = 0;
        ASSERT_EQ(NewDrag(&drag), noErr);
        ASSERT_EQ(AddDragItemFlavor(drag, 1, kDragFlavorTypeHFS, path.data(), Size(path.size()), 0), noErr);
        // The control state is an argument, so one drag without modifiers serves both checks.
        EXPECT_EQ(dropkind(drag, 1, false), c.plain) << c.name;
        EXPECT_EQ(dropkind(drag, 1, true), c.control) << c.name << " with control";
        DisposeDrag(drag);
    }
}

}  // namespace
}  // namespace pellamy
