// The control builders and the data browser, on a button of a running project: what each makes of the
// spot's magic user properties (tabs, segments, pop-up and bevel menus, search fields, combo boxes and
// the browser's columns), and what it writes back into the spot.
#include "runtime/mousetools/browserRT.h"
#include "runtime/mousetools/ctlbuildRT.h"

#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Menus_testkit.h"
#include "runtime/mousetools/controlclickRT.h"
#include "runtime/mousetools/mousetools_testkit.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <gtest/gtest.h>

namespace {

using namespace playerkit;

// The rect reads top, left, bottom, right, so 20,20,60,320 is a button 40 high and 300 wide; the
// pop-up test depends on that width and on the vertical centre at 40.
const char kManifest[] = "project\n"
                         "window \"Builders\" rect 100,100,300,500\n"
                         "background \"B\"\n"
                         "card \"C\" background \"B\"\n"
                         "button 1 rect 20,20,60,320\n";

// Each test gets its own project and run, so styles and properties typed in one test don't reach
// the next. Within one test they stay on button 1, and a later spot() call sees what earlier ones
// defined unless it undefines it.
struct Builders : ::testing::Test {
    TempProject project{"ctlbuildrt", kManifest, {}};
    PlayerRun run;
    std::vector<ControlRef> made;
    // A fatal failure while starting the project would otherwise only leave the helper; wrapped
    // like this it fails SetUp, and gtest then skips the test body.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startbuilt(project)); }
    // gtest runs this even when an ASSERT has ended the body early, and before the members are
    // destroyed, so the kept controls go while the run and its project still exist.
    void TearDown() override {
        for (ControlRef c : made) DisposeControl(c);
    }
    // The button P with the style, and the lines typed before it is read.
    SpotRecord spot(const char* style, std::initializer_list<std::string> lines = {}) {
        // The style is set first, then the lines in their order, and only then is the record read.
        // What comes back is a copy: the builders write their values and bounds into it, and the
        // tests read them from there, not from the card's own list.
        typed(std::string("set the style of button 1 to \"") + style + "\"");
        for (const std::string& l : lines) typed(l);
        SpotRecord s;
        getspotat(mainglobals.appshell.currwind.cardspots, 0, &s);
        return s;
    }
    // Passes its argument through so that it can wrap a builder call. A 0 is not stored, so
    // TearDown never disposes a control that was not made.
    ControlRef keep(ControlRef c) {
        if (c) made.push_back(c);
        return c;
    }
    static std::string item(ControlRef c, int16_t k) {
        return GetControlDataText(c, k, kControlItemTitleTag);
    }
    // Answers 1 or 0 as the control holds it, and -1 when no state was set for the item. The 9 it
    // starts from would show up in a comparison if a successful call wrote nothing.
    static int enabled(ControlRef c, int16_t k) {
        uint8_t on = 9;
        int32_t n = 0;
        if (GetControlData(c, k, kControlItemEnabledTag, 1, &on, &n)) return -1;  // not set
        return on;
    }
};

TEST_F(Builders, TabsTakeTheirNamesStatesAndIconsFromTabData) {
    SpotRecord s = spot("tabs", {"set the contentType of button 1 to \"typeIconSuite\"",
                                 "define tabData of button 1 as \"One\" & return & \"Two\" & tab & "
                                 "\"false\" & return & \"Three\" & tab & \"TRUE\" & tab & \"129\""});
    const ControlRef c = keep(BuildTabs(&s));
    ASSERT_TRUE(c);
    // The tabs keep their content type and their direction in the same bits: typeIconSuite reads as
    // the south.
    EXPECT_EQ(GetControlProcID(c), kControlTabLargeSouthProc);
    EXPECT_EQ(CountControlItems(c), 3);
    EXPECT_EQ(item(c, 1), "One");
    EXPECT_EQ(item(c, 3), "Three");
    EXPECT_EQ(enabled(c, 1), 1);  // no enabled field: enabled
    EXPECT_EQ(enabled(c, 2), 0);
    EXPECT_EQ(enabled(c, 3), 1);  // "TRUE", case ignored
    // Two bytes come first and the icon number follows at offset 2. That offset is not aligned for
    // a 32-bit read, hence the memcpy.
    uint8_t content[6];
    int32_t n = 0;
    // The second line ends after its "false" field and names no icon, so the tab has no content to
    // give and the call must fail.
    EXPECT_NE(GetControlData(c, 2, FourCC("cont"), 6, content, &n), 0);
    ASSERT_EQ(GetControlData(c, 3, FourCC("cont"), 6, content, &n), 0);
    int32_t icon = 0;
    std::memcpy(&icon, content + 2, 4);
    EXPECT_EQ(icon, 129);
    EXPECT_EQ(peek16(&s, spotcontrolmaxoff), 3);
    EXPECT_GE(peek16(&s, spotcontrolvalueoff), 1);

    // Without tabData: one tab, disabled; the maximum 1.
    SpotRecord plain = spot("tabs", {"undefine tabData of button 1"});
    // Zeroed before the build so that the 1 expected below can only come from the builder raising
    // it.
    poke16(&plain, spotcontrolvalueoff, 0);
    const ControlRef one = keep(BuildTabs(&plain));
    ASSERT_TRUE(one);
    EXPECT_EQ(CountControlItems(one), 1);
    EXPECT_EQ(enabled(one, 1), 0);
    EXPECT_EQ(peek16(&plain, spotcontrolmaxoff), 1);
    EXPECT_EQ(peek16(&plain, spotcontrolvalueoff), 1);
}

TEST_F(Builders, ASegmentWithAnIconShowsNoLabelAndTheControlIsCentred) {
    // Three cases in one property: icon "0" counts as no icon and keeps the label "Bold", icon
    // "128" empties the label "Pic", and "Plain" has neither a state nor an icon field.
    SpotRecord s = spot("segmented", {"define segmentData of button 1 as \"Bold\" & tab & \"true\" & tab & "
                                      "\"0\" & return & \"Pic\" & tab & \"false\" & tab & \"128\" & return & "
                                      "\"Plain\""});
    // Taken before the build, because the builder writes the control's new size into the same
    // record.
    const Rect before = spotbounds(&s);
    // Cleared after the typed lines, which may set it themselves, so the 1 checked at the end
    // belongs to the builder.
    setdirtyflag(0);
    const ControlRef c = keep(BuildSegmentedControl(&s));
    ASSERT_TRUE(c);
    EXPECT_EQ(CountControlItems(c), 3);
    EXPECT_EQ(item(c, 1), "Bold");
    EXPECT_EQ(item(c, 2), "");
    EXPECT_EQ(item(c, 3), "Plain");
    EXPECT_EQ(enabled(c, 1), 1);
    EXPECT_EQ(enabled(c, 2), 0);
    EXPECT_EQ(enabled(c, 3), -1);  // a line without a tab sets no state
    EXPECT_EQ(peek16(&s, spotcontrolmaxoff), 3);
    const Rect after = spotbounds(&s);
    // The centres are compared as doubles with a tolerance of 1, since centring an odd difference
    // in whole pixels can shift an edge by one.
    EXPECT_NEAR((after.left + after.right) / 2.0, (before.left + before.right) / 2.0, 1.0);
    EXPECT_NEAR((after.top + after.bottom) / 2.0, (before.top + before.bottom) / 2.0, 1.0);
    EXPECT_EQ(getdirtyflag(), 1);
}

TEST_F(Builders, APopUpTakesItsMenuAndWithAutoWidthItsBestWidth) {
    SpotRecord s = spot("popupMenu", {"set the name of button 1 to \"Green\"",
                                      "define popupData of button 1 as \"Red\" & return & \"Green\"",
                                      "set the autoWidth of button 1 to true"});
    const Rect before = spotbounds(&s);
    ASSERT_EQ(before.right - before.left, 300);
    const ControlRef c = keep(BuildPopup(&s, "", "Green"));
    ASSERT_TRUE(c);
    EXPECT_EQ(GetControlProcID(c), kControlPopupButtonProc);
    // "Green" is the second line of the popupData, and the name passed in picks it: value 2 of a
    // maximum of 2, written to the spot as well.
    EXPECT_EQ(GetControl32BitValue(c), 2);
    EXPECT_EQ(GetControl32BitMaximum(c), 2);
    EXPECT_EQ(peek16(&s, spotcontrolvalueoff), 2);
    uint32_t menu = 0;
    int32_t n = 0;
    ASSERT_EQ(GetControlData(c, 0, kControlBevelButtonMenuHandleTag, 4, &menu, &n), 0);
    EXPECT_EQ(CountMenuItems(menu), 2);
    const Rect after = spotbounds(&s);
    // With autoWidth the left edge stays and the width shrinks from 300, but not below 24. The
    // height becomes 20 about the old centre: 20 to 60 has its centre at 40, so the button ends up
    // at 30 to 50.
    EXPECT_EQ(after.left, before.left);
    EXPECT_GE(after.right - after.left, 24);
    EXPECT_LT(after.right - after.left, 300);
    EXPECT_EQ(after.bottom - after.top, kPopupControlHeight);
    EXPECT_EQ((after.top + after.bottom) / 2, (before.top + before.bottom) / 2);
    DisposeMenu(menu);
}

TEST_F(Builders, APopUpBevelButtonGetsItsMenu) {
    SpotRecord s = spot("bevel", {"define popupData of button 1 as \"Red\" & return & \"Green\""});
    // The behaviour is set in the copied record after it is read and before the build, since the
    // builder works from this record.
    setBevelBtnBehavior(spotbytes(&s), kBevelPopup);
    const ControlRef c = keep(BuildBevelBtn(&s, "", "Blue"));
    ASSERT_TRUE(c);
    uint32_t menu = 0;
    int32_t n = 0;
    ASSERT_EQ(GetControlData(c, 0, kControlBevelButtonMenuHandleTag, 4, &menu, &n), 0);
    EXPECT_EQ(CountMenuItems(menu), 2);
    EXPECT_EQ(GetControl32BitValue(c), 1);  // no item is named Blue
    EXPECT_TRUE(IsMenuItemChecked(menu, 1));
    DisposeMenu(menu);
}

// The menus of pop-ups, bevel buttons and search fields read "popupData" as pop-up menus do: items
// split at semicolons and returns, empty ones dropped, metacharacters applied; the pop-up's item is
// the one its name gives, case ignored, or with unshared hilite its value, which renames it.
TEST_F(Builders, PopUpAndSearchMenusTakeTheirItemsAsPopUpMenusDo) {
    const std::vector<std::string> three{"Red", "Green", "Blue"};
    // Splitting at semicolons and the return gives Red, an empty entry, Green and Blue; dropping
    // the empty one leaves the three expected, with "green" matching the second despite its case.
    SpotRecord p = spot("popupMenu", {"define popupData of button 1 as \"Red;;Green\" & return & \"Blue\""});
    ControlRef c = keep(BuildPopup(&p, "", "green"));
    uint32_t menu = 0;
    int32_t n = 0;
    ASSERT_EQ(GetControlData(c, 0, kControlBevelButtonMenuHandleTag, 4, &menu, &n), 0);
    EXPECT_EQ(menutest::itemtexts(menu), three);
    EXPECT_EQ(GetControl32BitValue(c), 2);
    DisposeMenu(menu);
    setspotflags(&p, spotflags(&p) | spotflagpercardhilite);  // a background pop-up's unshared hilite
    // With the flag set the value decides instead of the name: 3 selects Blue although "green" is
    // passed in, and the spot's name is rewritten to match.
    poke16(&p, spotcontrolvalueoff, 3);
    c = keep(BuildPopup(&p, "", "green"));
    ASSERT_EQ(GetControlData(c, 0, kControlBevelButtonMenuHandleTag, 4, &menu, &n), 0);
    EXPECT_EQ(GetControl32BitValue(c), 3);
    const Handle name = spotname(&p);
    ASSERT_TRUE(validhandle(name));
    // The name is raw bytes as long as its handle, with no terminator to rely on, so the string is
    // built from the handle's size.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(name)), size_t(GetHandleSize(name))),
              "Blue");
    DisposeMenu(menu);
    // No popupData is typed here: the property defined for the pop-up above is still on button 1,
    // which is why the same three items are expected.
    SpotRecord b = spot("bevel");
    setBevelBtnBehavior(spotbytes(&b), kBevelPopup);
    c = keep(BuildBevelBtn(&b, "", ""));
    ASSERT_EQ(GetControlData(c, 0, kControlBevelButtonMenuHandleTag, 4, &menu, &n), 0);
    EXPECT_EQ(menutest::itemtexts(menu), three);
    DisposeMenu(menu);
    SpotRecord f = spot("searchfield", {"set the popupData of button 1 to \"Recent;Open (old)\""});
    c = keep(BuildSearchFieldControl(&f, 0));
    EXPECT_EQ(CountControlItems(c), 2);
    EXPECT_EQ(item(c, 1), "Recent");
    EXPECT_EQ(item(c, 2), "Open (old)");  // a parenthesis further on shows as typed
}

TEST_F(Builders, SearchFieldsShowTheirTextAndTheirMenuIcon) {
    SpotRecord s = spot("searchfield");
    // Exactly the four bytes of the text, without a terminator; the handle's size is the length.
    // The test disposes it once the checks on the control are done.
    const Handle text = NewHandle(4);
    std::memcpy(HandlePtr(text), "cats", 4);
    setspotdata(&s, text);
    const ControlRef c = keep(BuildSearchFieldControl(&s, 0));
    ASSERT_TRUE(c);
    EXPECT_EQ(GetControlDataText(c, kControlEditTextPart, kControlEditTextTextTag), "cats");
    uint32_t attributes = 0;
    int32_t n = 0;
    ASSERT_EQ(GetControlData(c, 0, FourCC("satt"), 4, &attributes, &n), 0);
    EXPECT_EQ(attributes, 1u);  // the cancel button, no search icon without popupData
    EXPECT_EQ(spottextsize(&s), kThemeSystemFontSize);
    EXPECT_EQ(peek16(&s, spotcontrolmaxoff), 1);
    // Starts at 7 so that the 0 expected below must have been stored in the property by the
    // builder.
    int16_t focus = 7;
    uint32_t size = 0;
    EXPECT_EQ(GetControlProperty(c, creatorDAVA, FourCC("Focs"), 2, &size, &focus), 0);
    EXPECT_EQ(focus, 0);
    DisposeHandle(text);

    // An empty search text is dropped; a search menu brings the icon.
    SpotRecord e = spot("searchfield", {"define popupData of button 1 as \"Recent\""});
    setspotdata(&e, NewHandle(0));
    const ControlRef d = keep(BuildSearchFieldControl(&e, 0));
    EXPECT_EQ(spotdata(&e), nilhandle);
    ASSERT_EQ(GetControlData(d, 0, FourCC("satt"), 4, &attributes, &n), 0);
    // The two attributes are separate bits: 1 was the cancel button for a field with text, 2 is
    // the search icon for one with a menu. Here the text is empty and there are items, so only the
    // second is set.
    EXPECT_EQ(attributes, 2u);
    EXPECT_EQ(item(d, 1), "Recent");
}

TEST_F(Builders, AComboBoxCountsItsListAndKeepsItsName) {
    SpotRecord s =
        spot("combobox", {"set the name of button 1 to \"Pear\"",
                          "define popupData of button 1 as \"Apple\" & return & \"Pear\" & return & "
                          "\"Plum\""});
    const ControlRef c = keep(BuildComboBoxControl(&s, 0));
    ASSERT_TRUE(c);
    EXPECT_EQ(peek16(&s, spotcontrolmaxoff), 3);
    EXPECT_EQ(CountControlItems(c), 3);
    EXPECT_EQ(GetControlDataText(c, kControlEditTextPart, kControlEditTextTextTag), "Pear");
    char name[8] = {};
    uint32_t size = 0;
    // The property's size comes back separately and bounds the string below.
    ASSERT_EQ(GetControlProperty(c, creatorDAVA, FourCC("Name"), sizeof name, &size, name), 0);
    EXPECT_EQ(std::string(name, size), "Pear");

    // The list defined above would still be on the button, so it is undefined first. A live combo
    // box without a list gives the spot a maximum of 0, unlike the offscreen one, which gives 1.
    SpotRecord bare = spot("combobox", {"undefine popupData of button 1"});
    keep(BuildComboBoxControl(&bare, 0));
    EXPECT_EQ(peek16(&bare, spotcontrolmaxoff), 0);
    // Offscreen (a card capture): at the origin, no list, maximum 1.
    const ControlRef off = keep(BuildComboBoxControl(&s, 1));
    Rect r;
    GetControlBounds(off, &r);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.left, 0);
    // The same record held 3 after the first build, so the offscreen build does overwrite the
    // maximum.
    EXPECT_EQ(peek16(&s, spotcontrolmaxoff), 1);
}

TEST_F(Builders, EveryNativeStyleGetsAControlOfItsOwnKind) {
    struct Row {
        const char* style;
        int16_t proc;
    } rows[] = {
        {"roundRect", kControlPushButtonProc},
        {"checkBox", kControlCheckBoxAutoToggleProc},
        {"radioButton", kControlRadioButtonAutoToggleProc},
        {"slider", kControlSliderProc},
        {"progressBar", kControlProgressBarProc},
        {"disclosure", kControlDisclosureButtonProc},
        {"littleArrows", kControlLittleArrowsProc},
        {"primaryGroup", kControlGroupBoxTextTitleProc},
        {"popupMenu", kControlPopupButtonProc},
        {"tabs", kControlTabLargeNorthProc},
        {"searchfield", kControlSearchFieldProc},
        {"combobox", kControlComboBoxProc},
        {"dataBrowser", kControlDataBrowserProc},
        {"segmented", kControlSegmentedProc},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.style);
        // The same button is restyled for each row, and the trace names the style in a failure
        // message.
        SpotRecord s = spot(row.style);
        const ControlRef c = keep(buildnativecontrol(&s, 0));
        ASSERT_TRUE(c);
        EXPECT_EQ(GetControlProcID(c), row.proc);
        EXPECT_EQ(GetControlOwner(c), mainglobals.appshell.currwind.window);
    }
    SpotRecord legacy = spot("rectangle");
    // "rectangle" is no native style, so the dispatcher answers 0; there is nothing to keep.
    EXPECT_EQ(buildnativecontrol(&legacy, 0), 0u);
}

TEST_F(Builders, BrowserColumnsComeFromColumnData) {
    // Fields are title, type, minimum width, maximum width and justification. Missing ones give
    // text, 20, 100 and 0, as does an unknown type such as "bytes". A width that is present but no
    // number, "wide", gives 0 and not the default 20. "relativedate" becomes the date type plus a
    // flag, and case is ignored.
    struct Row {
        const char* line;
        const char* title;
        OSType type;
        uint32_t flags;
        int16_t minwidth, maxwidth, justification;
    } rows[] = {
        {"Name\ttext\t80\t200\tright", "Name", FourCC("text"), kBrowserColumnFlags, 80, 200, -1},
        {"Date\trelativedate", "Date", FourCC("date"), kBrowserColumnFlags | kBrowserRelativeDateFlag, 20,
         100, 0},
        {"Size\tbytes", "Size", FourCC("text"), kBrowserColumnFlags, 20, 100, 0},
        {"Done\tCheckBox\twide\t50\tCENTER", "Done", FourCC("chbx"), kBrowserColumnFlags, 0, 50, 1},
        {"", "", FourCC("text"), kBrowserColumnFlags, 20, 100, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        const BrowserColumn c = browsercolumn(row.line, 1);
        // The property is the column's number in decimal, padded with zeros to the four characters
        // of an OSType: 1 gives "0001", 12 gives "0012".
        EXPECT_EQ(c.property, FourCC("0001"));
        EXPECT_EQ(c.title, row.title);
        EXPECT_EQ(c.type, row.type);
        EXPECT_EQ(c.flags, row.flags);
        EXPECT_EQ(c.minwidth, row.minwidth);
        EXPECT_EQ(c.maxwidth, row.maxwidth);
        EXPECT_EQ(c.justification, row.justification);
    }
    EXPECT_EQ(browsercolumn("x", 12).property, FourCC("0012"));
}

TEST_F(Builders, TheBrowserCountsItsColumnsAndRefusesEditsAndDrops) {
    SpotRecord s =
        spot("dataBrowser", {"define columnData of button 1 as \"Name\" & tab & \"text\" & return & "
                             "\"Date\" & tab & \"date\" & return & \"Size\""});
    // Above the three columns on purpose: the builder must bring the value down to 3.
    poke16(&s, spotcontrolvalueoff, 7);
    const ControlRef c = keep(BuildDataBrowser(&s, &kEmptyControlRect));
    ASSERT_TRUE(c);
    EXPECT_EQ(peek16(&s, spotcontrolmaxoff), 3);
    EXPECT_EQ(peek16(&s, spotcontrolvalueoff), 3);
    BrowserColumn col;
    ASSERT_TRUE(getbrowsercolumn(c, 2, &col));
    EXPECT_EQ(col.title, "Date");
    EXPECT_EQ(col.type, FourCC("date"));
    EXPECT_EQ(col.property, FourCC("0002"));
    EXPECT_FALSE(getbrowsercolumn(c, 4, &col));
    // Through the browser itself: a cell cannot be set, a drop is refused, and its window's controls
    // track drags by themselves.
    char cell[] = "x";
    EXPECT_EQ(SetDataBrowserItemData(c, 1, FourCC("0001"), cell), errDataBrowserPropertyNotSupported);
    EXPECT_EQ(MyGetSetItemData(c, 1, FourCC("0001"), nullptr, false), 0);
    EXPECT_FALSE(DataBrowserAcceptsDrag(c, 1));
    DataBrowserCallbacks callbacks;
    ASSERT_EQ(GetDataBrowserCallbacks(c, &callbacks), noErr);
    EXPECT_TRUE(callbacks.receiveDrag && callbacks.receiveDrag(c, 1));
    EXPECT_TRUE(callbacks.addDragItem && callbacks.addDragItem(c, 1));
    EXPECT_FALSE(callbacks.itemCompare && callbacks.itemCompare(c, 1, 2, FourCC("0001")));
    // Starts nonzero so that the 0 below shows the callback writing to it.
    uint32_t menu = 7;
    ASSERT_TRUE(callbacks.getContextualMenu);
    callbacks.getContextualMenu(c, &menu);
    EXPECT_EQ(menu, 0u);
    EXPECT_TRUE(callbacks.itemNotification && callbacks.itemHelpContent && callbacks.selectContextualMenu);
    EXPECT_TRUE(IsAutomaticControlDragTrackingEnabledForWindow(GetControlOwner(c)));
    // The list view's columns (each 20 to 100 wide) share the browser's width once it is placed.
    const Rect placed{0, 0, 100, 150};
    // The rect is 150 wide, and three equal columns get 50 each, which lies within their limits of
    // 20 and 100.
    SetControlBounds(c, &placed);
    int16_t width = 0;
    ASSERT_EQ(GetDataBrowserListViewColumnWidth(c, 1, &width), noErr);
    EXPECT_EQ(width, 50);

    // The column view adds no columns but still counts the lines; a value of 0 becomes 1.
    setDataBrowserBehavior(spotbytes(&s), kBrowserColumnView);
    // The first build left 3 in this record, so it is reset to test the lower limit.
    poke16(&s, spotcontrolvalueoff, 0);
    const ControlRef cv = keep(BuildDataBrowser(&s, &kEmptyControlRect));
    EXPECT_FALSE(getbrowsercolumn(cv, 1, &col));
    EXPECT_EQ(peek16(&s, spotcontrolmaxoff), 3);
    EXPECT_EQ(peek16(&s, spotcontrolvalueoff), 1);

    // Without columnData: no columns, maximum 1, value 1.
    SpotRecord bare = spot("dataBrowser", {"undefine columnData of button 1"});
    keep(BuildDataBrowser(&bare, &kEmptyControlRect));
    EXPECT_EQ(peek16(&bare, spotcontrolmaxoff), 1);
    EXPECT_EQ(peek16(&bare, spotcontrolvalueoff), 1);
}

}  // namespace
