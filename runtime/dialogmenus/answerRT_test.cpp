// The sheet alerts pending on card windows: leaving or closing a window takes its sheet away unanswered.
#include "runtime/dialogmenus/answerRT.h"

#include "platform/toolbox/Dialogs.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "runtime/dialogmenus/dialogmenusown.h"
#include "runtime/types/objdesc.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A display whose sheets are only counted: the sheets it closed, and no choice ever comes.
class SheetDisplay : public ToolboxBackend {
  public:
    std::vector<uint32_t> closed;
    bool headless() const override { return false; }
    bool waitevent(uint16_t, EventRecord*, uint32_t) override { return false; }
    void closesheet(uint32_t sheet) override { closed.push_back(sheet); }
};

TEST(SheetAlerts, LeavingAWindowClosesItsSheetWithoutAnAnswer) {
    SheetDisplay display;
    ToolboxBackend* before = settoolboxbackend(&display);
    auto& sheets = dialogmenusown().sheets;
    const auto kept = sheets;
    sheets.clear();
    const WindowRef left = 41, other = 42;
    for (const auto& [sheet, parent] : {std::pair<uint32_t, WindowRef>{7, left}, {8, other}, {9, left}}) {
        PendingSheet p;
        p.sheet = sheet, p.parent = parent, p.count = 1;
        sheets.push_back(p);
    }
    WindRecord none{};
    GetRidOfThatSheetNow(&none);  // a record without a window has no sheet
    GetRidOfThatSheetNow(nullptr);
    EXPECT_TRUE(display.closed.empty());
    WindRecord record{};
    record.window = left;
    GetRidOfThatSheetNow(&record);
    EXPECT_EQ(display.closed, (std::vector<uint32_t>{7, 9}));
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].sheet, 8u);
    checksheets();  // nothing comes for the sheets gone
    EXPECT_EQ(sheets.size(), 1u);
    sheets = kept;
    settoolboxbackend(before);
}

}  // namespace
