// The picker's forms of the contacts function without a display: visible, hide, show and its frame, view
// and edit, and what the picker lists.
#include "runtime/addressbook/pickerRT.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Dialogs.h"
#include "runtime/addressbook/book_testkit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The picker here is the terminal's, so each test runs on an empty input and a temporary output
// file. A "show" therefore ends at once and leaves its listing in `out` for `written` to read.
class Picker : public BookTest {
  protected:
    Picker() : BookTest("tvpicker") {}
    FILE* in = nullptr;
    FILE* out = nullptr;
    void SetUp() override {
        // The base fixture is set up before the streams and torn down after them, so the terminal
        // is in place only while the base's state exists.
        BookTest::SetUp();
        // The terminal's picker closes at the end of its input at once; what it writes is kept.
        in = fmemopen(const_cast<char*>(""), 0, "r");
        out = std::tmpfile();
        SetDialogTerminal(in, out);
    }
    void TearDown() override {
        // The terminal is detached from both streams before they are closed, so that it never
        // holds a closed FILE.
        SetDialogTerminal(nullptr, nullptr);
        std::fclose(in);
        std::fclose(out);
        BookTest::TearDown();
    }
    std::string written() {
        // The picker's writes leave the position at the end of the file. Without going back to the
        // start the loop would read nothing.
        std::rewind(out);
        std::string s;
        for (int c; (c = std::fgetc(out)) != EOF;) s += char(c);
        return s;
    }
};

TEST_F(Picker, FormsBeforeAndAfterShow) {
    // This has to come before any "show", because the first one makes the picker and it is kept
    // from then on.
    EXPECT_EQ(PappRTAddressBookPickerProc(ABPickerEvent{kABPickerNameSelectionChanged, {}, {}}),
              kEventNotHandled);
    EXPECT_EQ(eval("contacts(visible)"), "false");
    EXPECT_EQ(eval("contacts(hide)"), "");
    EXPECT_EQ(eval("contacts(hide x)"), "error 88");
    // With no picker made yet, a well-formed id gives an empty answer and no error. The missing
    // comma gives 39 and the malformed id 238.
    EXPECT_EQ(eval("contacts(view, \"01234567-89AB-CDEF-0123-456789ABCDEF\")"), "");
    EXPECT_EQ(eval("contacts(edit, \"01234567-89AB-CDEF-0123-456789ABCDEF\")"), "");
    EXPECT_EQ(eval("contacts(view \"x\")"), "error 39");
    EXPECT_EQ(eval("contacts(view, \"x\")"), "error 238");

    Rect screen{};
    GetDeviceRect(GetMainDevice(), &screen);
    // The forms count down from the top of the screen and the frame counts up from the bottom, so
    // the expected y is the height less the rectangle's bottom. On a screen 1000 high, a bottom of
    // 380 gives y 620.
    const int32_t height = screen.bottom - screen.top;
    // The four numbers of a form are left, top, right and bottom: 10, 20, 110, 70 makes a frame
    // 100 wide and 50 high.
    const struct {
        const char* form;
        ABPickerFrame frame;
    } cases[] = {
        {"contacts(show with 100, 100, 440, 380)", {100, height - 380, 340, 280}},
        {"contacts(show using, 10, 20, 110, 70)", {10, height - 70, 100, 50}},
        {"contacts(show within \"5,6,7,8\")", {5, height - 8, 2, 2}},
        // A rectangle of no width: the default frame at the right and bottom edges.
        {"contacts(show with 100, 100, 100, 380)",
         {screen.right - kPickerWidth, screen.bottom - kPickerHeight, kPickerWidth, kPickerHeight}},
        {"contacts(show)",
         {screen.right - kPickerWidth, screen.bottom - kPickerHeight, kPickerWidth, kPickerHeight}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eval(c.form), "") << c.form;
        const ABPickerFrame f = ABPickerGetFrame(addressbookown().addresspicker);
        EXPECT_EQ(f.x, c.frame.x) << c.form;
        EXPECT_EQ(f.y, c.frame.y) << c.form;
        EXPECT_EQ(f.width, c.frame.width) << c.form;
        EXPECT_EQ(f.height, c.frame.height) << c.form;
    }
    // The same picker each time; the terminal's session ended with the input, hiding it.
    const uint32_t picker = addressbookown().addresspicker;
    // Without this check the comparison after the next "show" could hold between two zeros.
    EXPECT_NE(picker, 0u);
    EXPECT_EQ(eval("contacts(show)"), "");
    EXPECT_EQ(addressbookown().addresspicker, picker);
    EXPECT_EQ(eval("contacts(visible)"), "false");
    EXPECT_EQ(eval("contacts(show x)"), "error 88");
    EXPECT_EQ(eval("contacts(show with 1, 2)"), "error 39");
}

TEST_F(Picker, ListsGroupsAndPeopleByName) {
    eval("contacts(save)");
    ABAddressBook& book = addressbookown().book;
    ABRecord zed = ABRecordCreate(kABPersonRecordType), amy = ABRecordCreate(kABPersonRecordType),
             acme = ABRecordCreate(kABPersonRecordType), team = ABRecordCreate(kABGroupRecordType);
    // Each person has a name in a different property (last, first, organization), so the list
    // below also shows that the display name is found in each of them.
    zed.properties[kABLastNameProperty].value.text = "Zed";
    amy.properties[kABFirstNameProperty].value.text = "amy";
    acme.properties[kABOrganizationProperty].value.text = "Acme";
    acme.properties[kABPersonFlags].value.number = 1;
    team.properties[kABGroupNameProperty].value.text = "Team";
    // The people go in as Zed, amy, Acme, so the sorted list cannot come from the order of adding.
    // Since "amy" is listed before "Zed", case is ignored: by byte value the capital Z would come
    // first.
    for (const ABRecord& r : {zed, amy, acme, team}) ASSERT_TRUE(ABAddRecord(&book, r));
    ASSERT_TRUE(ABGroupAddMember(&book, team.id, zed.id));
    EXPECT_EQ(eval("contacts(show)"), "");
    const std::string shown = written();
    // The row "All" has number 0 and stands before the book's own groups, while the people are
    // numbered from 1.
    EXPECT_NE(shown.find("  0 All\n  1 Team\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("People:\n  1 Acme\n  2 amy\n  3 Zed\n"), std::string::npos) << shown;
}

}  // namespace
