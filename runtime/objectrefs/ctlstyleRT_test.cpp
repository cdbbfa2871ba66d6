// The native-control settings of button records: the kind test, the first values of make4spot, the
// bits each setter may change, the container search and the small helpers.
#include "runtime/objectrefs/ctlstyleRT.h"

#include "platform/toolbox/Controls.h"
#include "platform/toolbox/WindowProperties.h"
#include "platform/toolbox/Windows.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using Spot = std::array<uint8_t, 98>;

// Starts from an all-zero 98-byte record, so each test sets just the fields it cares about. With
// native false the version 4 flag stays off and the record is a legacy button; the visible flag is
// set either way.
Spot button(int16_t kind, bool native = true) {
    Spot s{};
    poke16(s.data(), spottypeoff, kind);
    poke16(s.data(), spotkindoff, spotbutton);
    poke32(s.data(), spotflagsoff, spotflagvisible | (native ? spotflagversion4 : 0));
    return s;
}

// Copies the whole Rect as bytes because the record is a plain byte array; the values are in the
// order top, left, bottom, right.
void setbounds(Spot& s, Rect r) {
    std::memcpy(s.data() + spotboundsoff, &r, sizeof r);
}

TEST(ControlKinds, Version4Mask) {
    // The refused values include both neighbours of the range 201 to 232 as well as 0, -1 and 300,
    // so a kind outside the range must not be mistaken for one inside it.
    for (int16_t k : {200, 202, 208, 221, 224, 227, 228, 229, 0, 199, 233, 300, -1})
        EXPECT_FALSE(typeisversion4(k)) << k;
    for (int16_t k : {201, 203, 204, 205, 206, 207, 209, 215, 220, 222, 223, 225, 226, 230, 231, 232})
        EXPECT_TRUE(typeisversion4(k)) << k;
}

// Each case starts as a legacy button. Kind 229 gets first values and the version 4 flag here
// although typeisversion4 refuses it, so the kind test and the record's flag are separate
// questions.
TEST(ControlKinds, Make4spotFirstValuesAndMake3spot) {
    struct Case {
        int16_t kind, minimum, maximum, value;
    };
    // The columns are kind, minimum, maximum and value. Kinds 209 and 217 start halfway, at 50 of
    // 0 to 100, 210 starts at its maximum, and 206 has 1 for all three.
    const Case cases[] = {{206, 1, 1, 1}, {204, 0, 0, 0}, {201, 0, 10, 0}, {209, 0, 100, 50},
                          {210, 0, 1, 1}, {229, 0, 1, 0}, {203, 0, 0, 0},  {217, 0, 100, 50}};
    for (const Case& c : cases) {
        Spot s = button(c.kind, false);
        // Nonzero filler makes leftover pattern bytes show up wherever make4spot is expected to
        // write. The 16 bytes reach into the pen pattern, whose first byte must still read 0x5A
        // afterwards.
        std::memset(s.data() + spotfillpatoff, 0x5A, 16);  // a legacy button's patterns
        make4spot(s.data());
        EXPECT_TRUE(isversion4spot(s.data())) << c.kind;
        EXPECT_EQ(peek16(s.data(), spotcontrolminoff), c.minimum) << c.kind;
        EXPECT_EQ(peek16(s.data(), spotcontrolmaxoff), c.maximum) << c.kind;
        EXPECT_EQ(peek16(s.data(), spotcontrolvalueoff), c.value) << c.kind;
        EXPECT_EQ(controlstyleword(s.data()), 0) << c.kind;
        EXPECT_EQ(s[spottickmarksoff], 0);
        EXPECT_EQ(s[spotpenpatoff], 0x5A) << "the spare byte stays";
        EXPECT_EQ(peek32(s.data(), spotcontroloff), 0);
    }
    Spot s = button(209);
    // Going back to a legacy button clears the version 4 flag and leaves plain patterns: eight
    // 0x00 bytes for the fill and eight 0xFF bytes for the pen.
    make3spot(s.data());
    EXPECT_FALSE(isversion4spot(s.data()));
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(s[spotfillpatoff + size_t(i)], 0x00);
        EXPECT_EQ(s[spotpenpatoff + size_t(i)], 0xFF);
    }
}

TEST(ControlKinds, SettersChangeOnlyTheirBitsAndOnlyWhereTheKindHasThem) {
    // Tabs keep orientation and content type in the same bits.
    Spot tabs = button(buttontabs);
    setContentType(tabs.data(), 3);
    EXPECT_EQ(getOrientation(tabs.data()), 3);
    // Writing 1 over 3 shows that the setter clears the old bits first; merely combining them
    // would leave 3.
    setOrientation(tabs.data(), 1);
    EXPECT_EQ(getContentType(tabs.data()), 1);

    Spot bar = button(buttonprogressbar);
    // Bit 8 is set by hand and must not count as a progress bar's size, although a slider does
    // keep its size from bit 8 upwards.
    setcontrolstyleword(bar.data(), 0x0100);
    EXPECT_EQ(getTabOrArrowOrBtnSize(bar.data()), 0);
    setTabOrArrowOrBtnSize(bar.data(), 2);
    EXPECT_EQ(getTabOrArrowOrBtnSize(bar.data()), 2);

    Spot slider = button(buttonslider);
    // All of bits 8 to 11 start set. Size 3 fills bits 8 and 9, so 0x0F00 becomes 0x0300.
    setcontrolstyleword(slider.data(), 0x0F00);
    setTabOrArrowOrBtnSize(slider.data(), 3);
    EXPECT_EQ(controlstyleword(slider.data()), 0x0300) << "bits 10-11 cleared";

    Spot browser = button(buttondatabrowser);
    setDataBrowserBehavior(browser.data(), kBrowserColumnView);
    EXPECT_EQ(getDataBrowserBehavior(browser.data()), kBrowserColumnView);
    // Column view is still recognised when bits 9 to 11 are all set. Choosing list view must then
    // clear all three, which leaves the word 0.
    setcontrolstyleword(browser.data(), 0x0E00);
    EXPECT_EQ(getDataBrowserBehavior(browser.data()), kBrowserColumnView);
    setDataBrowserBehavior(browser.data(), kBrowserListView);
    EXPECT_EQ(controlstyleword(browser.data()), 0);

    Spot bevel = button(buttonbevel);
    setBevelBtnBehavior(bevel.data(), kBevelSticky);
    // Bit 7 is added by hand beside the sticky behaviour, so that the later change to popup has
    // something to clear.
    setcontrolstyleword(bevel.data(), uint16_t(controlstyleword(bevel.data()) | 0x80));
    // The value is made nonzero so that its reset can be seen. It is set to 7 again further down
    // because this first setter has already zeroed it, and a change of behaviour must reset it
    // too.
    poke16(bevel.data(), spotcontrolvalueoff, 7);
    setBevelButtonOffsetContent(bevel.data(), 1);
    EXPECT_EQ(peek16(bevel.data(), spotcontrolvalueoff), 0) << "offset contents resets the value";
    EXPECT_EQ(getBevelBtnBehavior(bevel.data()), kBevelSticky);
    poke16(bevel.data(), spotcontrolvalueoff, 7);
    setBevelBtnBehavior(bevel.data(), kBevelPopup);
    EXPECT_EQ(getBevelBtnBehavior(bevel.data()), kBevelPopup);
    EXPECT_EQ(getBevelButtonOffsetContent(bevel.data()), 1) << "offset contents survives";
    EXPECT_EQ(controlstyleword(bevel.data()) & 0x80, 0) << "bit 7 cleared";
    EXPECT_EQ(peek16(bevel.data(), spotcontrolvalueoff), 0);
    setBevelStyle(bevel.data(), 3);
    EXPECT_EQ(getBevelStyle(bevel.data()), 3);

    // A spot without the setting is left alone.
    Spot check = button(buttoncheckbox);
    // A check box has none of the settings tried here, so the four setters must leave this mixed
    // bit pattern exactly as it is. The bevel getter answers 0 even though the word is not 0.
    setcontrolstyleword(check.data(), 0x1234);
    setOrientation(check.data(), 2);
    setContentType(check.data(), 2);
    setBevelStyle(check.data(), 2);
    setBevelBtnBehavior(check.data(), kBevelToggle);
    setDataBrowserBehavior(check.data(), kBrowserColumnView);
    EXPECT_EQ(controlstyleword(check.data()), 0x1234);
    EXPECT_EQ(getBevelStyle(check.data()), 0);

    Spot field{};
    poke16(field.data(), spottypeoff, spotscrollingfield);
    poke16(field.data(), spotkindoff, spotfieldkind);
    // A field keeps its bar size in a byte of its own. 0xFE is 1111 1110 in binary; storing size 1
    // clears the low four bits and sets bit 0, which gives 1111 0001, or 0xF1.
    field[spotbarsizeoff] = 0xFE;
    setScrollBarSize(field.data(), 1);
    EXPECT_EQ(field[spotbarsizeoff], 0xF1) << "bits 2-3 cleared, 4-7 kept";
    EXPECT_EQ(getScrollBarSize(field.data()), 1);
}

// Nibble 0 is the lowest. Index 7 lies beyond a short and must still give the top nibble, 0xA;
// shifting the negative value right by 28 bits would give 0xF from its sign.
TEST(ControlKinds, Nibbles) {
    EXPECT_EQ(getnibblexofshort(int16_t(0xABCD), 0), 0xD);
    EXPECT_EQ(getnibblexofshort(int16_t(0xABCD), 2), 0xB);
    EXPECT_EQ(getnibblexofshort(int16_t(0xABCD), 7), 0xA);
    EXPECT_EQ(getnibblexofbyte(0x5C, 1), 0x5);
    EXPECT_EQ(getnibblexofbyte(0x5C, 0), 0xC);
}

// A card window record whose spot lists are the given records.
struct SpotWindow {
    Handle card{}, back{};
    // Built before the constructor body replaces the global record, and destroyed after the
    // destructor body has disposed the two handles.
    KeepState<WindRecord> keep{mainglobals.appshell.currwind};
    SpotWindow(const std::vector<Spot>& cards, const std::vector<Spot>& backs) {
        card = fill(cards);
        back = fill(backs);
        mainglobals.appshell.currwind = WindRecord{};
        mainglobals.appshell.currwind.cardspots = card;
        mainglobals.appshell.currwind.backspots = back;
    }
    // The global record points at these handles while the object lives, so a handle taken from
    // card or back must not be used after the enclosing block ends.
    ~SpotWindow() {
        DisposeHandle(card);
        DisposeHandle(back);
    }
    // Packs the records back to back, 98 bytes apart, in a new handle that the caller must
    // dispose. An empty vector asks for a handle of size 0 and copies nothing.
    static Handle fill(const std::vector<Spot>& spots) {
        Handle h = NewHandle(Size(spots.size() * 98));
        for (size_t i = 0; i < spots.size(); i++) std::memcpy(HandlePtr(h) + i * 98, spots[i].data(), 98);
        return h;
    }
};

// The fill byte matters to the container search: of two otherwise equal rectangles, only the
// filled one is found as a parent.
Spot graphic(int16_t style, Rect r, bool filled) {
    Spot g{};
    poke16(g.data(), spottypeoff, style);
    poke16(g.data(), spotkindoff, spotgraphic);
    poke32(g.data(), spotflagsoff, spotflagvisible);
    g[spotshowfilloff] = filled ? 1 : 0;
    setbounds(g, r);
    return g;
}

// The control at 20,20,40,80 lies inside the rectangles at 10,10,100,100, and the group encloses
// them all, so position alone never explains a refusal.
TEST(ControlKinds, SpotParentFindsTheContainerBehind) {
    Spot control = button(buttoncheckbox);
    setbounds(control, Rect{20, 20, 40, 80});
    const Spot rect = graphic(spotrectangle, Rect{10, 10, 100, 100}, true);
    const Spot unfilled = graphic(spotrectangle, Rect{10, 10, 100, 100}, false);
    Spot group = button(220);  // a primary group is no container
    setbounds(group, Rect{0, 0, 200, 200});
    {
        // Lower indexes lie further back, and the background lies behind the card. The search from
        // card index 1 passes the group at 0, goes on into the background and stops at the filled
        // rectangle, index 1.
        SpotWindow w({group, control}, {unfilled, rect});
        Handle list = w.card;
        int16_t index = 1;
        EXPECT_TRUE(spotparent(&list, &index));
        EXPECT_EQ(list, w.back);
        EXPECT_EQ(index, 1);
        list = w.back, index = 0;
        EXPECT_FALSE(spotparent(&list, &index)) << "the first background spot has nothing behind it";
    }
    {
        SpotWindow w({control}, {unfilled});
        Handle list = w.card;
        int16_t index = 0;
        EXPECT_FALSE(spotparent(&list, &index));
        // A failed search leaves the caller's list and index as they were.
        EXPECT_EQ(list, w.card);
        EXPECT_EQ(index, 0);
    }
    {
        Spot legacy = control;
        poke32(legacy.data(), spotflagsoff, spotflagvisible);
        // The filled rectangle is directly behind the button this time, so the missing version 4
        // flag is what makes the search fail.
        SpotWindow w({rect, legacy}, {});
        Handle list = w.card;
        int16_t index = 1;
        EXPECT_FALSE(spotparent(&list, &index)) << "a legacy button has no parent";
    }
}

TEST(ControlKinds, IdleScrollBarsAndDefaultData) {
    const Rect wb{0, 0, 200, 300};
    const WindowRef window = NewHeadlessWindow(&wb, 114, "w");
    ASSERT_TRUE(window);
    const Rect barrect{0, 285, 185, 300};
    const ControlRef bar = NewControl(window, &barrect, "", true, 0, 0, 10, kControlScrollBarLiveProc, 0);
    const ControlRef push = NewControl(window, &barrect, "", false, 0, 0, 1, kControlPushButtonProc, 0);
    WindRecord rec{};
    rec.window = window;
    rec.vercontrol = bar;
    // The bar's left edge is 285. The near rectangle ends at 280, five pixels short, and still
    // counts as touching; the far one ends at 200 and does not.
    const Rect near{10, 270, 20, 280}, far{10, 100, 20, 200};
    EXPECT_TRUE(touchesScrollbar(&rec, &near));
    EXPECT_FALSE(touchesScrollbar(&rec, &far));
    HideControl(bar);
    EXPECT_FALSE(touchesScrollbar(&rec, &near)) << "a hidden bar is not touched";

    Spot s = button(buttonprogressbar);
    EXPECT_FALSE(controlWantsIdle(s.data())) << "no control";
    poke32(s.data(), spotcontroloff, int32_t(push));
    EXPECT_TRUE(controlWantsIdle(s.data()));
    // The kind is changed in place while the control stays attached, so the different answer comes
    // from the kind alone.
    poke16(s.data(), spottypeoff, buttonslider);
    EXPECT_FALSE(controlWantsIdle(s.data()));
    // This replaces the whole flags word and so drops the visible flag. A default button wants
    // idle time only while it is visible.
    poke32(s.data(), spotflagsoff, spotflagversion4 | spotflagdefault);
    EXPECT_FALSE(controlWantsIdle(s.data())) << "invisible";
    poke32(s.data(), spotflagsoff, spotflagversion4 | spotflagdefault | spotflagvisible);
    EXPECT_TRUE(controlWantsIdle(s.data()));

    EXPECT_EQ(SetPushButtonDefaultState(0, 1), paramErr);
    EXPECT_EQ(SetPushButtonDefaultState(push, 1), noErr);
    uint8_t on = 0;
    int32_t size = 0;
    EXPECT_EQ(GetControlData(push, 0, kControlPushButtonDefaultTag, 1, &on, &size), noErr);
    EXPECT_EQ(on, 1);

    uint8_t flag = 0;
    setWindowHasIdlersFlag(window, 1);
    EXPECT_EQ(GetWindowProperty(window, creatorDAVA, tagAnim, 1, &flag), noErr);
    EXPECT_EQ(flag, 1);
    // Turning the flag off removes the property instead of storing 0, so the lookup must fail
    // rather than succeed with a zero.
    setWindowHasIdlersFlag(window, 0);
    EXPECT_EQ(GetWindowProperty(window, creatorDAVA, tagAnim, 1, &flag), errWindowPropertyNotFound);
    DisposeWindow(window);
}

// The pen's height moves the top and its width moves the left: 10 + 3 is 13 and 10 + 2 is 12.
TEST(ControlKinds, ButtonRectInsetsALegacyPen) {
    Spot s = button(200, false);
    setbounds(s, Rect{10, 10, 50, 90});
    s[spotshowpenoff] = 1;
    poke16(s.data(), spotpenwidthoff, 2);
    poke16(s.data(), spotpenheightoff, 3);
    Rect r;
    buttonrect(s.data(), &r);
    EXPECT_EQ(r.top, 13);
    EXPECT_EQ(r.left, 12);
    s = button(201);
    setbounds(s, Rect{10, 10, 50, 90});
    s[spotshowpenoff] = 1;
    buttonrect(s.data(), &r);
    EXPECT_EQ(r.left, 10);
}

}  // namespace
