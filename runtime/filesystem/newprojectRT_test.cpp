// A new project file is a sound store of one window, one background and one card, and a file in the
// way is replaced only when it is a project of this application.
#include "runtime/filesystem/newprojectRT.h"

#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/columnlayoutRT.h"
#include "runtime/types/errors.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepstate.h"
#include "testing/store/storecheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

TEST(NewProject, TheFileHoldsOneWindowOfOneCardAndIsSound) {
    setfatalhook(throwingfatalhook);
    // The new window, background and card take their default scripts from the shell.
    KeepState keep(mainglobals.hooks.command);
    ASSERT_EQ(startupkit::install({"commandhooks"}), 0);
    ScratchFolder folder;
    ASSERT_EQ(makeprojectfile(folder.file("Tools")), 0);
    ASSERT_EQ(makeprojectfile(folder.file("Tools")), 0);  // its own kind of file is replaced
    ProjectContext* ctx = newprojectcontext();
    ASSERT_EQ(openvir(folder.vrefnum, folder.dirid, PName("Tools"), ctx), 0);
    EXPECT_EQ(checkstar(ctx), "");
    Handle directory{};
    ASSERT_EQ(getvir(ctx, windowsdirectoryid, &directory), 0);
    EXPECT_EQ(bookcount(directory), 1);
    BookEntry entry{};
    ASSERT_EQ(getbook(ctx, directory, 1, &entry), 0);
    EXPECT_EQ(entry.objectid, 100);
    Handle wind{};
    ASSERT_EQ(getvir(ctx, entry.recordid, &wind), 0);
    EXPECT_EQ(windcardcount(wind), 1);
    EXPECT_EQ(windbackcount(wind), 1);
    CardListEntry card{};
    ASSERT_EQ(getword(ctx, wind, 1, &card), 0);
    EXPECT_EQ(card.backid, 100);
    EXPECT_EQ(card.cardid, 101);
    // The head holds the application's 40 brush shapes and its 38 paint patterns.
    Handle head{};
    ASSERT_EQ(getvir(ctx, headrecordid, &head), 0);
    const Handle brushes = peekhandle(HandlePtr(head), offsetof(HeadObject, brushes));
    Size n = 0;
    const uint8_t* stored = GetAppResource(FourCC("BRUS"), 1000, &n);
    ASSERT_EQ(n, 40 * 32);
    ASSERT_EQ(GetHandleSize(brushes), n);
    EXPECT_EQ(std::memcmp(HandlePtr(brushes), stored, size_t(n)), 0);
    const uint8_t* square = HandlePtr(brushes) + 12 * 32;  // 3 a side, rows 6 to 8
    EXPECT_EQ(square[12], 0x03);
    EXPECT_EQ(square[13], 0x80);
    EXPECT_EQ(square[18], 0x00);
    const Handle patterns = peekhandle(HandlePtr(head), offsetof(HeadObject, patterns));
    ASSERT_EQ(GetHandleSize(patterns), 2 + 38 * 8);
    EXPECT_EQ(peek16(HandlePtr(patterns), 0), 38);
    // White first; pattern 12, the pen of new spots, black. The list dividers are another list.
    EXPECT_EQ(std::memcmp(HandlePtr(patterns) + 2, "\0\0\0\0\0\0\0\0", 8), 0);
    EXPECT_EQ(std::memcmp(HandlePtr(patterns) + 2 + 11 * 8, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8), 0);
    const uint8_t* dividers = GetAppResource(FourCC("PAT#"), kListPatternsId, &n);
    ASSERT_NE(dividers, nullptr);
    EXPECT_EQ(n, 2 + 16 * 8);
    putvir(ctx, headrecordid);
    putvir(ctx, entry.recordid);
    putvir(ctx, windowsdirectoryid);
    closevir(ctx);
    // A text file in the way stays.
    std::ofstream(folder.file("notes.txt")) << "keep";
    EXPECT_EQ(makeprojectfile(folder.file("notes.txt")), kErrCantMakeProject);
    std::ifstream kept(folder.file("notes.txt"));
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "keep");
    setfatalhook(nullptr);
}

}  // namespace
