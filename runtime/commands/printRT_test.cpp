// The dialogs of a print job without a display: none is shown, each counts as accepted with the
// settings unchanged, and the dialog mode moves on as after accepted dialogs.
#include "runtime/commands/printRT.h"

#include "runtime/core/mainglobals.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the four combinations of the two mode bits. Mode 0 is the one that changes, to
// kPrintNoPageSetup (2), because the page setup step then counts as done; 1, 2 and 3 come back as
// they went in.
TEST(PrintDialogs, HeadlessDialogsCountAsAcceptedAndKeepTheSettings) {
    KeepState keep(mainglobals.commands.print);
    PrintState& s = mainglobals.commands.print;
    const struct {
        int16_t mode, after;
    } cases[] = {{0, kPrintNoPageSetup},
                 {kPrintNoPageSetup, kPrintNoPageSetup},
                 {kPrintNoDialogs, kPrintNoDialogs},
                 {kPrintNoDialogs + kPrintNoPageSetup, kPrintNoDialogs + kPrintNoPageSetup}};
    for (const auto& c : cases) {
        s.dialogmode = c.mode;
        // The range 2 to 4 differs from the job's 1 to 32000 set below, so a dialog wrongly taken
        // as shown would copy it into firstpage and lastpage.
        s.printer = "Office", s.copies = 3, s.orientation = 2, s.rangefirst = 2, s.rangelast = 4;
        s.firstpage = 1, s.lastpage = kPrintLastPage;
        // A leftover name must come back empty, since no file was chosen.
        std::string file = "stale";
        EXPECT_EQ(printdialogs("Job", 5, 612, 792, &file), 0) << c.mode;
        EXPECT_EQ(s.dialogmode, c.after) << c.mode;
        EXPECT_EQ(file, "") << c.mode;
        EXPECT_EQ(s.printer, "Office");
        EXPECT_EQ(s.copies, 3);
        EXPECT_EQ(s.orientation, 2);
        EXPECT_EQ(s.rangefirst, 2);
        EXPECT_EQ(s.firstpage, 1);
        EXPECT_EQ(s.lastpage, kPrintLastPage);
    }
}

// Mode 0 becomes 2, while mode 1 stays 1: a mode already set is kept.
TEST(PrintDialogs, HeadlessPageSetupSettlesTheModeOnce) {
    KeepState keep(mainglobals.commands.print);
    PrintState& s = mainglobals.commands.print;
    for (const auto& c :
         {std::pair<int16_t, int16_t>{0, kPrintNoPageSetup}, {kPrintNoDialogs, kPrintNoDialogs}}) {
        s.dialogmode = c.first;
        EXPECT_EQ(openpagesetup(), 0);
        EXPECT_EQ(s.dialogmode, c.second);
    }
}

}  // namespace
