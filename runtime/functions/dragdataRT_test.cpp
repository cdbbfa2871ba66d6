// The drag's data as text: items out of range, flavours the item lacks, a dropped file's path and its
// type, damaged file flavours, and any other flavour's bytes as they are.
#include "runtime/functions/dragdataRT.h"

#include "platform/files/Files.h"
#include "platform/toolbox/Drag.h"
#include "runtime/core/mainglobals.h"
#include "runtime/fieldext/dragtext_testkit.h"
#include "testing/handles/handles.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

constexpr DragRef kDrag = 1;

struct DragData : ::testing::Test {
    dragtest::MemoryDrags drags;
    KeepState<DragSeam*> keep{mainglobals.seams.drag};
    std::filesystem::path folder;
    void SetUp() override {
        mainglobals.seams.drag = &drags;
        folder = std::filesystem::temp_directory_path() / ("tv_dragdata_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string data(DragRef drag, int32_t item, OSType flavour, bool type = false) {
        Handle h = GetDragData(drag, item, flavour, type);
        EXPECT_TRUE(h);
        const std::string s = h ? tvhandles::text(h) : std::string();
        if (h) DisposeHandle(h);
        return s;
    }
};

TEST_F(DragData, EachFlavourAsTextAndEveryFailureAsText) {
    const std::filesystem::path note = folder / "note.txt";
    std::ofstream(note) << "hello";
    FSRef ref{};
    ASSERT_EQ(FSPathMakeRef(note.c_str(), &ref, nullptr), noErr);
    FileInfo info{};
    info.fileType = FourCC("TEXT");
    info.fileCreator = FourCC("ttxt");
    ASSERT_EQ(FSSetFinderInfo(&ref, &info), noErr);
    drags.items = {{{FourCC("TEXT"), "plain"}, {FourCC("hfs "), note.string()}},
                   {{FourCC("hfs "), "not/absolute"}, {FourCC("utxt"), std::string("h\0i\0", 4)}}};
    const struct {
        DragRef drag;
        int32_t item;
        OSType flavour;
        bool type;
        std::string text;
    } cases[] = {
        {0, 1, FourCC("TEXT"), false, "DragReference is empty!"},
        {kDrag, 0, FourCC("TEXT"), false, ""},
        {kDrag, 3, FourCC("TEXT"), false, ""},
        {kDrag, 1, FourCC("PICT"), false, "Error -1852"},
        {kDrag, 1, FourCC("TEXT"), false, "plain"},
        {kDrag, 2, FourCC("utxt"), false, std::string("h\0i\0", 4)},
        {kDrag, 1, FourCC("hfs "), false, note.string()},
        {kDrag, 1, FourCC("hfs "), true, "TEXT,ttxt"},
        {kDrag, 2, FourCC("hfs "), false, "Error -1854"},
        {kDrag, 2, FourCC("hfs "), true, "Error -1854"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(data(c.drag, c.item, c.flavour, c.type), c.text) << c.item << " " << c.type;
    // A file without a creator gives its type and an empty creator; one that is gone, its error.
    std::ofstream(folder / "bare.txt") << "x";
    drags.items = {{{FourCC("hfs "), (folder / "bare.txt").string()}},
                   {{FourCC("hfs "), (folder / "gone").string()}}};
    EXPECT_EQ(data(kDrag, 1, FourCC("hfs "), true), "TEXT,");
    EXPECT_EQ(data(kDrag, 2, FourCC("hfs "), false), "Error -43");
}

TEST(DragFlavors, OneLineAnItemWithCommasBetweenFlavours) {
    ResetDragForTesting();
    auto list = [](DragRef drag) {
        Handle h = ListDragFlavors(drag);
        const std::string s = tvhandles::text(h);
        DisposeHandle(h);
        return s;
    };
    EXPECT_EQ(list(0), "");
    DragRef drag = 0;
    ASSERT_EQ(NewDrag(&drag), noErr);
    EXPECT_EQ(list(drag), "");
    ASSERT_EQ(AddDragItemFlavor(drag, 1, FourCC("TEXT"), "a", 1, 0), noErr);
    ASSERT_EQ(AddDragItemFlavor(drag, 1, FourCC("styl"), "", 0, 0), noErr);
    ASSERT_EQ(AddDragItemFlavor(drag, 1, FourCC("utxt"), nullptr, 0, 0), noErr);
    ASSERT_EQ(AddDragItemFlavor(drag, 2, FourCC("PICT"), "p", 1, 0), noErr);
    EXPECT_EQ(list(drag), "TEXT,styl,utxt\rPICT");
    DisposeDrag(drag);
    ResetDragForTesting();
}

}  // namespace
