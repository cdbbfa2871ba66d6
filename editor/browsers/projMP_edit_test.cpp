/*
 * Drives the project browser's Edit menu through doedit, as the user's menu choice would, and then
 * reads the directory, the selection and the stored objects back. The dialogs are answered in
 * advance with answer(), which must therefore come before the command that asks. Most tests first
 * show the fixture's project with browseproject and change lists with switchsee. The walks are
 * tested with recording functions put in the browser's hooks, so that the rows and their order can
 * be compared. The menu's item numbers are checked separately, without a project.
 */
#include "editor/browsers/projMP_edit.h"

#include "editor/browsers/projMP_testkit.h"
#include "runtime/recordstore/endianswapMP_resources.h"

#include <gtest/gtest.h>

namespace pellamy {
namespace {

using Ids = std::vector<int32_t>;

struct EditMenu : ProjectBrowserFixture {
    // The object of the entry at a row, held while the check runs.
    template <typename Check> void withobject(int32_t row, Check check) {
        // The object is held between getvir and putvir, so the pointer given to `check` must not
        // be kept after it returns. A failed ASSERT leaves only this helper, and the calling test
        // goes on.
        BookEntry e{};
        ASSERT_EQ(getbook(row, &e), 0);
        Handle obj{};
        ASSERT_EQ(getvir(project.get(), e.recordid, &obj), 0);
        check(HandlePtr(obj), e);
        EXPECT_EQ(putvir(project.get(), e.recordid), 0);
    }
    static RectBE rectat(const uint8_t* p, size_t off) {
        RectBE r;
        // The bytes are copied out because an offset into a record does not promise the alignment
        // of a RectBE.
        std::memcpy(&r, p + off, sizeof r);
        return r;
    }
    void setheadframe(RectBE r) {
        Handle head{};
        ASSERT_EQ(getvir(project.get(), 0, &head), 0);
        std::memcpy(HandlePtr(head) + offsetof(HeadObject, rect), &r, sizeof r);
        // The header is marked as changed while it is still held, so that the new frame is not
        // lost when the record is released.
        ASSERT_EQ(changevir(project.get(), 0), 0);
        ASSERT_EQ(putvir(project.get(), 0), 0);
    }
};

bool same(RectBE a, RectBE b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

TEST_F(EditMenu, NewWindowsGoInAtTheInsertionRowInOrder) {
    setheadframe(RectBE{50, 10, 250, 300});
    browseproject(project.get());
    // Row 0 puts the new windows ahead of the two that the fixture's project already has.
    editorglobals.browsers.four.insertrow = 0;
    projMP::doedit(kFourNew);
    projMP::doedit(kFourNew);
    // The directory's next number is taken even though no entry has 3 below it free.
    EXPECT_EQ(idnumbers(), (Ids{3, 4, 1, 2}));
    // Each New moves the insertion row down by one, from 0 to 2, which is why window 4 follows
    // window 3 and does not precede it.
    EXPECT_EQ(editorglobals.browsers.four.insertrow, 2);
    EXPECT_EQ(selection(), (std::vector<uint8_t>{0, 1, 0, 0}));
    withobject(0, [&](const uint8_t* w, const BookEntry& e) {
        EXPECT_EQ(e.namekey, 0);
        EXPECT_EQ(peek16(w, offsetof(WindObject, kind)), int16_t(RecordKind::wind));
        EXPECT_EQ(peek32(w, offsetof(WindObject, flags)), kNewWindowFlags);
        EXPECT_EQ(peek32(w, offsetof(WindObject, nextid)), kNewWindowNextId);
        EXPECT_EQ(peek16(w, offsetof(WindObject, pages)), 0);
        // The default card size of 280 by 420 is added to the top left corner 60, 40.
        EXPECT_TRUE(same(rectat(w, offsetof(WindObject, rect)), RectBE{60, 40, 340, 460}));
        // The browser's frame 50, 10, 250, 300 is moved by 60, with 6 more on the right: 300 + 6 +
        // 60 is 366.
        EXPECT_TRUE(same(rectat(w, offsetof(WindObject, rect2)), RectBE{110, 70, 310, 366}));
    });
    // A window with no cards is what the player reads back.
    auto cards = savedwindow(project, 1);
    EXPECT_TRUE(cards.empty());
    project = open("p.tv");
}

TEST_F(EditMenu, NewMenuOnAnEmptyListMakesTheFirstRack) {
    browseproject(project.get());
    switchsee(kListMenus);
    projMP::doedit(kFourNew);
    projMP::doedit(kFourNew);
    // The numbers start at 1 although the windows list has used some, since each list's directory
    // counts its own.
    EXPECT_EQ(idnumbers(), (Ids{1, 2}));
    // Both entries fit in one rack, so the second New must add to the rack that the first one
    // made.
    EXPECT_EQ(peek16(HandlePtr(editorglobals.browsers.four.curlib), offsetof(LibRecord, racks)), 1);
    EXPECT_EQ(peek32(HandlePtr(editorglobals.browsers.four.curlib), offsetof(LibRecord, entries)), 2);
    withobject(1, [&](const uint8_t* m, const BookEntry&) {
        EXPECT_EQ(peek16(m, offsetof(MenuObject, kind)), int16_t(RecordKind::menu));
        Handle items = peekhandle(m, offsetof(MenuObject, items));
        EXPECT_TRUE(HandleValid(items));
        EXPECT_EQ(GetHandleSize(items), 0);
    });
}

TEST_F(EditMenu, NewResourceTakesTheChosenTypeOrNothing) {
    browseproject(project.get());
    switchsee(kListResources);
    const struct {
        const char* typed;
        OSType type;
        Size bytes;
    } cases[] = {{"", kTypeIcon, kNewIconBytes}, {"2", kTypeCursor, kNewCursorBytes}, {"Cancel", 0, 0}};
    // Each new resource goes in after the one before, so the number made so far is also the row of
    // the next.
    int32_t made = 0;
    for (const auto& c : cases) {
        answer(c.typed);
        projMP::doedit(kFourNew);
        if (!c.type) {
            // A cancelled dialog must add no entry, so the count stays at the two made before.
            EXPECT_EQ(bookentries(), made) << c.typed;
            continue;
        }
        withobject(made++, [&](const uint8_t* x, const BookEntry& e) {
            EXPECT_EQ(e.restype, c.type);
            EXPECT_EQ(peek16(x, 0), int16_t(RecordKind::xres));
            Handle data = peekhandle(x, offsetof(XresObject, data));
            ASSERT_EQ(GetHandleSize(data), c.bytes);
            // The number of zero bytes equals the size only if the whole block is zero.
            EXPECT_EQ(std::count(HandlePtr(data), HandlePtr(data) + c.bytes, 0), c.bytes);
        });
    }
    EXPECT_NE(shown().find("ICON"), std::string::npos);
    // A colour table is the default table of the screen, stored big-endian: its count word reads back.
    answer("3");
    projMP::doedit(kFourNew);
    withobject(2, [&](const uint8_t* x, const BookEntry& e) {
        EXPECT_EQ(e.restype, kTypeColourTable);
        Handle data = peekhandle(x, offsetof(XresObject, data));
        ASSERT_GE(GetHandleSize(data), 8);
        // A copy is swapped to the host's order, which leaves the project's record in its stored
        // form.
        std::vector<uint8_t> host(HandlePtr(data), HandlePtr(data) + GetHandleSize(data));
        EXPECT_EQ(endianswapclut(host.data(), uint32_t(host.size()), 0), 0);
        // The word at offset 6 is the index of the last colour, one less than their number. Each
        // colour takes 8 bytes after an 8-byte head, so 255 there means 2056 bytes in all.
        const int16_t last = peek16(host.data(), 6);
        EXPECT_EQ(size_t(8 + 8 * (last + 1)), host.size());
    });
}

TEST_F(EditMenu, ClearAlwaysAsksCutOnlyInTheSharedProject) {
    browseproject(project.get());
    select({1});
    answer("Cancel");
    projMP::doedit(kFourClear);
    EXPECT_EQ(bookentries(), 2);
    EXPECT_NE(shown().find("Delete the selected objects?"), std::string::npos);
    // The empty answer accepts the warning, and this time the selected second window goes.
    answer("");
    projMP::doedit(kFourClear);
    EXPECT_EQ(idnumbers(), (Ids{1}));

    select({0});
    answer("Cancel");  // not read: Cut asks nothing here
    projMP::doedit(kFourCut);
    EXPECT_EQ(bookentries(), 0);
    // The object is gone from the list but counted in the clipboard, which the Paste further down
    // relies on.
    EXPECT_EQ(editorglobals.browsers.fourclip.count, 1);

    // Once this project is the shared one, Cut has to ask as well, with the message of the shared
    // project.
    editorglobals.shell.sharedproject = project.get();
    editorglobals.browsers.four.insertrow = 0;
    projMP::doedit(kFourPaste);
    answer("Cancel");
    projMP::doedit(kFourCut);
    // The cancelled Cut leaves the pasted object in place.
    EXPECT_EQ(bookentries(), 1);
    EXPECT_NE(shown().find("shared project"), std::string::npos);
}

TEST(ProjectEditItems, TheResourcesMenuHasNoScriptItem) {
    const struct {
        int16_t mode, item, means;
    } cases[] = {{kListWindows, 13, kFourScript},
                 {kListMenus, 14, kFourInfo},
                 {kListResources, 12, kFourOpen},
                 {kListResources, 13, kFourInfo},
                 {kListResources, 14, 15},
                 {kListResources, 15, kFourProjectScript},
                 {kListResources, 16, kFourProjectInfo},
                 {kListResources, 7, kFourClear}};
    for (const auto& c : cases) EXPECT_EQ(fouritem(c.mode, c.item), c.means) << c.mode << " " << c.item;
}

// The operations the walks reach, recording the rows they are given; each answers what `stopat` says.
struct Called {
    char what;
    int32_t row;
    bool operator==(const Called&) const = default;
};
std::vector<Called>& called() {
    // The hooks are plain function pointers and can carry no state, so the recorded calls are kept
    // in one static list. Each test part clears it before it starts.
    static std::vector<Called> list;
    return list;
}
// The row at which the recorders answer non-zero; -1 matches no row, so a walk then runs to its
// end.
int32_t stopat = -1;
template <char What> int16_t recording(int32_t row) {
    called().push_back({What, row});
    return row == stopat ? 1 : 0;
}
template <char What> void recordingproject() {
    // The project's two operations get no row, so -1 is recorded in its place.
    called().push_back({What, -1});
}

TEST_F(EditMenu, WalksTakeTheSelectionInOrderUntilOneStops) {
    ProjectBrowserHooks& h = editorglobals.hooks.projbrowser;
    h.openwind = h.openxres = recording<'o'>;
    h.codewind = recording<'s'>;
    h.lowind = h.lowxres = recording<'i'>;
    h.scriptfile = recordingproject<'S'>;
    h.infofile = recordingproject<'I'>;
    browseproject(project.get());
    called().clear();
    stopat = -1;
    select({0, 1});
    for (int16_t item : {kFourOpen, kFourScript, kFourInfo, kFourProjectScript, kFourProjectInfo})
        projMP::doedit(item);
    EXPECT_EQ(called(),
              (std::vector<Called>{
                  {'o', 0}, {'o', 1}, {'s', 0}, {'s', 1}, {'i', 0}, {'i', 1}, {'S', -1}, {'I', -1}}));
    called().clear();
    // Both windows are still selected, but the operation answers 1 on row 0, so row 1 must not be
    // reached.
    stopat = 0;
    projMP::doedit(kFourOpen);
    EXPECT_EQ(called(), (std::vector<Called>{{'o', 0}}));

    // The resources list: item 13 is Info, 14 nothing, 15 and 16 the project's.
    switchsee(kListResources);
    answer("1");
    // The new icon becomes the only selected entry, which gives the walks below just row 0 to
    // visit.
    projMP::doedit(kFourNew);
    called().clear();
    stopat = -1;
    for (int16_t item : {12, 13, 14, 15, 16}) projMP::doedit(item);
    // Five items give four calls: 14 has no meaning on this list and must call nothing.
    EXPECT_EQ(called(), (std::vector<Called>{{'o', 0}, {'i', 0}, {'S', -1}, {'I', -1}}));
}

TEST_F(EditMenu, SelectAllSelectsEveryEntryAndNoneOfAnEmptyList) {
    browseproject(project.get());
    projMP::doedit(kFourSelectAll);
    EXPECT_EQ(selection(), (std::vector<uint8_t>{1, 1}));
    switchsee(kListMenus);
    // With no entries the range to select ends before it begins, and the flags must stay empty.
    projMP::doedit(kFourSelectAll);
    EXPECT_TRUE(selection().empty());
}

}  // namespace
}  // namespace pellamy
