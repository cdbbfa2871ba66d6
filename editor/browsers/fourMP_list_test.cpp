/*
 * Tests the project browser's list functions on directories built in a real project cache. The
 * fixture stores racks of chosen sizes and a library record, then shows it through switchsee, so
 * each test starts with a loaded curlib. The tests then change rows through the shared working
 * copy in editorglobals and read the result back as rack sizes and entry ids. Expected ids follow
 * from the numbering, which runs on from rack to rack.
 */
#include "editor/browsers/browsers_testkit.h"

#include <gtest/gtest.h>

namespace pellamy {
namespace {

struct ProjectList : BrowserFixture {
    // A directory of racks of the given sizes added to the project and shown; entry k has id k + 1.
    void showlib(const std::vector<int32_t>& sizes) {
        std::vector<std::pair<int16_t, int32_t>> racks;
        int32_t next = 1;
        for (int32_t size : sizes) {
            std::vector<std::vector<int32_t>> books;
            // Entry k gets record id 101 + k, so a test can tell record ids from object ids.
            for (int32_t k = 0; k < size; k++, next++) books.push_back({100 + next, next, 0, 0});
            Handle rack = tvhandles::hand(tvproject::rackrecord(books));
            int32_t id;
            ASSERT_EQ(addvir(project.get(), &id, rack), 0);
            racks.push_back({int16_t(size), id});
        }
        int32_t libid;
        // The record gets the entry total and the next free id: sizes 2 and 2 give 4 and 5.
        ASSERT_EQ(addvir(project.get(), &libid, tvhandles::hand(tvproject::librecord(next - 1, next, racks))),
                  0);
        ProjectBrowserData& b = editorglobals.browsers.four;
        // A fresh working copy has no earlier curlib for switchsee to put back.
        b = ProjectBrowserData{};
        b.project = project.get();
        b.visrows = 10;
        switchsee(int16_t(libid));
    }
    std::vector<int32_t> racksizes() {
        ProjectBrowserData& b = editorglobals.browsers.four;
        std::vector<int32_t> sizes;
        // The racks field starts with a 16-bit count, then 6 bytes a rack, with the rack's size in
        // the first two.
        const uint8_t* p = HandlePtr(b.curlib);
        for (int16_t k = 0; k < peek16(p, offsetof(LibRecord, racks)); k++)
            sizes.push_back(peek16(p, offsetof(LibRecord, racks) + 2 + 6 * size_t(k)));
        return sizes;
    }
    std::vector<int32_t> ids() {
        std::vector<int32_t> out;
        BookEntry e{};
        // getbook returns 1 for the first row past the end, which stops the loop.
        for (int32_t r = 0; getbook(r, &e) == 0; r++) out.push_back(e.objectid);
        return out;
    }
};

TEST_F(ProjectList, ReadsAndWritesRowsAcrossRacks) {
    showlib({2, 3});
    EXPECT_EQ(ids(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    BookEntry e{};
    // Row 2 is the first entry of the second rack, as the first holds rows 0 and 1.
    ASSERT_EQ(getbook(2, &e), 0);
    EXPECT_EQ(e.recordid, 103);
    e.objectid = 77;
    EXPECT_EQ(putbook(2, &e), 0);
    // Five entries make row 4 the last, so row 5 must be refused with nothing written.
    EXPECT_EQ(putbook(5, &e), 1);
    EXPECT_EQ(ids(), (std::vector<int32_t>{1, 2, 77, 4, 5}));
}

TEST_F(ProjectList, InsertsIntoAnEmptyDirectoryAndAtARacksEnd) {
    showlib({});
    BookEntry e{1, 9, 0, 0};
    insertbook(&e);
    EXPECT_EQ(racksizes(), std::vector<int32_t>{1});
    EXPECT_EQ(bookentries(), 1);
    EXPECT_EQ(editorglobals.browsers.four.insertrow, 1);

    showlib({2, 2});
    editorglobals.browsers.four.insertrow = 2;  // the first rack's count: appends to it
    insertbook(&e);
    EXPECT_EQ(racksizes(), (std::vector<int32_t>{3, 2}));
    EXPECT_EQ(ids(), (std::vector<int32_t>{1, 2, 9, 3, 4}));
}

TEST_F(ProjectList, BumpPassesTheOverflowOnOrMakesARack) {
    struct Case {
        std::vector<int32_t> before, after;
    };
    // The three ways out of an overfull rack: the next rack has room and takes the entry, the next
    // rack is full so a rack of one goes between them, or there is no next rack and one is added.
    for (const Case& c :
         {Case{{400, 399}, {400, 400}}, Case{{400, 400}, {400, 1, 400}}, Case{{400}, {400, 1}}}) {
        showlib(c.before);
        BookEntry e{1, 9999, 0, 0};
        // Replaces the end position that switchsee set, so the entry is appended to the first rack
        // and not to the last.
        editorglobals.browsers.four.insertrow = 400;
        insertbook(&e);
        EXPECT_EQ(racksizes()[0], 401);
        bumprack();
        EXPECT_EQ(racksizes(), c.after);
        std::vector<int32_t> got = ids();
        // Bumping moves entries without changing their number: 799 plus the inserted one is 800 in
        // the first case.
        ASSERT_EQ(int32_t(got.size()), bookentries());
        EXPECT_EQ(got[400], 9999);  // the moved entry keeps its place in the list
        EXPECT_EQ(got[399], 400);
    }
}

TEST_F(ProjectList, UniqueUserKeepsFreeIdsAndRenumbersTakenOnes) {
    showlib({2, 2});  // ids 1 to 4, next id 5
    auto next = [] {
        return peek32(HandlePtr(editorglobals.browsers.four.curlib), offsetof(LibRecord, nextid));
    };
    // The cases run in order on one directory, each starting from the counter the last one left:
    // 5, 5, 6, then 7. Reordering them changes the expected values.
    struct Case {
        int32_t id, want, nextafter;
    };
    // Free below the counter: unchanged. Taken: the counter, which rises. Free at or above it: moves it.
    for (Case c : {Case{0, 0, 5}, Case{3, 5, 6}, Case{6, 6, 7}, Case{20, 20, 21}}) {
        int32_t id = c.id;
        uniqueuser(&id);
        EXPECT_EQ(id, c.want) << c.id;
        EXPECT_EQ(next(), c.nextafter) << c.id;
    }
}

TEST_F(ProjectList, SelectionFollowsRangesAndTheShownDirectory) {
    browseproject(project.get());
    ProjectBrowserData& b = editorglobals.browsers.four;
    // One flag for each of the sample's two windows.
    ASSERT_EQ(GetHandleSize(b.selflags), 2);
    EXPECT_EQ(b.insertrow, 2);
    rangelist(1, 1);
    EXPECT_EQ(HandlePtr(b.selflags)[0], 0);
    EXPECT_EQ(HandlePtr(b.selflags)[1], 1);
    switchsee(kListWindows);  // the shown mode: nothing changes
    EXPECT_EQ(HandlePtr(b.selflags)[1], 1);
    // A reversed range matches no row and so clears the selection.
    rangelist(1, 0);
    EXPECT_EQ(HandlePtr(b.selflags)[1], 0);
    switchsee(kListMenus);
    // The sample's menu directory is empty, so flags, insertion row and top row all fall to zero.
    EXPECT_EQ(GetHandleSize(b.selflags), 0);
    EXPECT_EQ(b.insertrow, 0);
    EXPECT_EQ(b.toprow, 0);
}

}  // namespace
}  // namespace pellamy
