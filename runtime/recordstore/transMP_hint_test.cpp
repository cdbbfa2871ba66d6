#include "runtime/recordstore/transMP_hint.h"

#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/recordstoreown.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/fakes/seamfakes.h"
#include "testing/handles/handles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using tvhandles::hand;

// Spots of the given kinds, each with the packed text given ("" for none).
Handle spotlist(const std::vector<std::pair<int16_t, std::string>>& spots) {
    Handle list = DebugNewHandleClear(Size(98 * spots.size()));
    for (size_t i = 0; i < spots.size(); i++) {
        poke16(HandlePtr(list) + 98 * i, 2, spots[i].first);
        if (!spots[i].second.empty()) pokehandle(HandlePtr(list) + 98 * i, 62, hand(spots[i].second));
    }
    return list;
}

void dumplist(Handle list) {
    for (Size at = 0; at < GetHandleSize(list); at += 98) {
        Handle h = peekhandle(HandlePtr(list) + at, 62);
        if (validhandle(h)) DebugDisposeHandle(h);
    }
    DebugDisposeHandle(list);
}

// The hash clears the hint of a card with a field text; without one the mask stays as the caller set it.
TEST(SearchHint, AFieldTextClearsTheHint) {
    int16_t five = 5, negative = -3;
    std::string styled = std::string(reinterpret_cast<const char*>(&five), 2) + std::string(100, 'S') +
                         "five" + std::string(14, 'T');
    std::string damaged =
        std::string(reinterpret_cast<const char*>(&negative), 2) + "neg" + std::string(14, 'T');
    Handle list = spotlist({{2, std::string(2, '\0') + "plain" + std::string(14, 'T')},
                            {1, std::string(2, '\0') + "button" + std::string(14, 'T')},
                            {2, styled},
                            {2, damaged},                // a negative count: characters from offset 2
                            {2, std::string(15, '\0')},  // too short to hold a text
                            {2, ""}});
    uint32_t mask[8];
    std::memset(mask, 0xFF, sizeof mask);
    buildhash(mask, list);
    for (uint32_t w : mask) EXPECT_EQ(w, 0u);
    // A button's text, a field text too short to hold one and a field without one add nothing.
    Handle buttons = spotlist(
        {{1, std::string(2, '\0') + "b" + std::string(14, 'T')}, {2, std::string(15, '\0')}, {2, ""}});
    std::memset(mask, 0xAB, sizeof mask);
    buildhash(mask, buttons);
    for (uint32_t w : mask) EXPECT_EQ(w, 0xABABABABu);
    dumplist(list);
    dumplist(buttons);
    EXPECT_EQ(checkpassword(), 0);
}

struct PasswordFixture : ::testing::Test {
    fakes::FakeSeams seams;
    TEHandle item = 0;
    void SetUp() override {
        item = seams.msg.make("");
        seams.msg.dialogitem = item;
        newpasste();
    }
    void TearDown() override { disposepasste(); }

    // One key through the filter, then what the dialog does with the event it gets back.
    bool key(uint8_t c, uint16_t modifiers = 0, int16_t* hit = nullptr) {
        EventRecord e{keyDown, c, 0, {0, 0}, modifiers};
        int16_t itemhit = 0;
        bool decided = PtransMPpassfilter(7, &e, &itemhit);
        if (hit) *hit = itemhit;
        if (!decided && e.what == keyDown) seams.msg.TEKey(uint8_t(e.message & charCodeMask), item);
        return decided;
    }
    std::string shown() { return seams.msg.records[item].text; }
    std::string typed() { return seams.msg.records[recordstoreown().passte].text; }
};

TEST_F(PasswordFixture, TypedCharactersShowAsBullets) {
    key('a');
    key('b');
    key('c');
    EXPECT_EQ(shown(), "\xA5\xA5\xA5");
    EXPECT_EQ(typed(), "abc");
    key(8);  // backspace removes the last character from both
    EXPECT_EQ(shown(), "\xA5\xA5");
    EXPECT_EQ(typed(), "ab");
}

TEST_F(PasswordFixture, PasteSpaceAndEnter) {
    seams.msg.clipboard = "12345";
    key('v', cmdKey);
    EXPECT_EQ(shown(), std::string(5, '\xA5'));
    EXPECT_EQ(typed(), "12345");
    // A selection replaced by the paste keeps both texts in step.
    seams.msg.TESetSelect(1, 3, item);
    seams.msg.clipboard = "xy z";
    key('V', cmdKey);
    EXPECT_EQ(shown(), std::string(7, '\xA5'));
    EXPECT_EQ(typed(), "1xy z45");

    key(' ');  // refused with a beep
    EXPECT_TRUE(fakes::logged(seams.msg.log, "TVBeep"));
    EXPECT_EQ(typed(), "1xy z45");
    EXPECT_EQ(shown().size(), 7u);

    int16_t hit = 0;
    EXPECT_TRUE(key(3, 0, &hit));  // Enter, as Return
    EXPECT_EQ(hit, 1);
    EXPECT_TRUE(fakes::logged(seams.msg.log, "flashdefault"));
}

TEST_F(PasswordFixture, UpdatesDrawTheDialogAndDisposingClearsThePassword) {
    EventRecord e{updateEvt, 507, 0, {0, 0}, 0};  // the dialog's own window
    int16_t hit = 0;
    EXPECT_FALSE(PtransMPpassfilter(7, &e, &hit));
    EXPECT_EQ(seams.msg.log,
              (fakes::Log{"dlogcursor", "BeginUpdate", "setdefault", "DrawDialog", "EndUpdate"}));
    key('s');
    key('e');
    TEHandle record = recordstoreown().passte;
    disposepasste();
    EXPECT_EQ(recordstoreown().passte, 0u);
    EXPECT_TRUE(seams.msg.records[record].disposed);
    EXPECT_EQ(seams.msg.records[record].atdispose, "");  // no password left behind
}

}  // namespace
