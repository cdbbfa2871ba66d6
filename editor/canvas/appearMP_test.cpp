// The native controls of button objects in the layout window: built there from the objects, drawn and
// taken down, disposed with their menus, their containers, and the builders' editor differences.
#include "editor/canvas/appearMP.h"

#include "editor/canvas/drawMP_own.h"

#include "editor/layout/layout_testkit.h"
#include "editor/layout/peditMP_view.h"
#include "editor/shell/procsMP.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/World_testkit.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/getters/proputilRT.h"
#include "runtime/objectrefs/ctlstyleRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/rendering/controlfontRT.h"
#include "runtime/rendering/controlprocsRT.h"
#include "runtime/rendering/controlspotRT.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/setters/defineRT.h"
#include "runtime/types/atomids.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <gtest/gtest.h>

namespace pellamy {
namespace {

// A card of native buttons over a background with a secondary group box titled by a check box and a
// primary one titled by a pop-up.
constexpr const char* kControlsManifest = "window main rect 40,40,340,480\n"
                                          "background back cardsize 400,260\n"
                                          "button Secondary rect 150,10,250,200 style 221\n"
                                          "prop checkbox \"\"\n"
                                          "button Primary rect 150,210,250,390 style 220\n"
                                          "prop popupData \"Left;Right\"\n"
                                          "card first background back\n"
                                          "button Push rect 10,10,30,110 style 201\n"
                                          "button Slider rect 40,10,60,160 style 209\n"
                                          "button Popup rect 70,10,90,160 style 206\n"
                                          "prop popupData \"One;Two;Popup;Four\"\n"
                                          "button Bevel rect 100,10,130,110 style 205\n"
                                          "button Combo rect 100,200,122,360 style 231\n"
                                          "prop popupData \"a;b;c\"\n"
                                          "button InSecondary rect 170,20,190,120 style 204\n"
                                          "button InPrimary rect 170,220,190,320 style 204\n"
                                          "button Far rect 10,3000,30,3100 style 201\n"
                                          "button Browser rect 200,10,240,100 style 229\n"
                                          "button Well rect 200,120,250,170 style 211\n"
                                          "graphic rectangle Over rect 5,5,35,60\n"
                                          "graphic oval Away rect 200,300,240,380\n";
// The values are list indexes, in the order of the button and graphic lines after the manifest's
// card line, from kPush at 0 to kOver at 10. A line inserted or moved there shifts them, so the
// two must change together. The oval comes last, at 11, and has no name here.
enum CardObject : int16_t {
    kPush,
    kSlider,
    kPopup,
    kBevel,
    kCombo,
    kInSecondary,
    kInPrimary,
    kFar,
    kBrowser,
    kWell,
    kOver
};
// The same for the background's list, in the order of the manifest's lines before the card: style
// 221 at 0, style 220 at 1.
enum BackObject : int16_t { kSecondary, kPrimary };

// Opens a layout window on the manifest's card for every test and takes the controls of both lists
// down afterwards. The helpers read the lists of the layout's mirror and hand out copies of their
// records, so a test that changes a copy must put it back if the list is to know about it.
struct AppearTest : LayoutFixture {
    WindowRef window = 0;
    std::string manifest() const override { return kControlsManifest; }
    void SetUp() override {
        LayoutFixture::SetUp();
        // User properties are found by their name keys.
        ASSERT_EQ(runinstalls(std::span(findstartupinstall("variablehooks"), 1)), 0);
        window = openlayout();
        ASSERT_NE(window, WindowRef(0));
    }
    void TearDown() override {
        // The controls go before the base fixture is torn down, while the lists that refer to them
        // are still there. A control known only to a test's local copy is not found here, so such
        // a test disposes of it or stores the copy back.
        pellamy::putdowncontrols(cards());
        pellamy::putdowncontrols(backs());
        LayoutFixture::TearDown();
    }
    // The handle is read from the mirror at each call rather than kept, so a test that closes and
    // reopens the layout window goes on with the current lists.
    static Handle cards() { return editorglobals.layout.mirror.cardspots; }
    static Handle backs() { return editorglobals.layout.mirror.backspots; }
    static SpotRecord at(Handle list, int16_t i) {
        // The record starts zeroed, so an index that getspotat refuses yields an empty record
        // rather than stray memory.
        SpotRecord s{};
        getspotat(list, i, &s);
        return s;
    }
    // Builds the control of list entry i into the list.
    static ControlRef up(Handle list, int16_t i) {
        SpotRecord s = at(list, i);
        // The second argument says whether the object belongs to the background. The control's
        // reference is the object's id, negated for the background, so a wrong answer here would
        // send redrawinfront to the wrong list.
        const ControlRef c = pellamy::docontrolup(&s, list == backs());
        // Storing the record keeps the new reference in the list. Without it the next call would
        // start from a record without a control, and TearDown would miss this one.
        putspotat(list, i, &s);
        return c;
    }
    static ControlRef controlof(const SpotRecord& s) {
        return ControlRef(uint32_t(peek32(&s, spotcontroloff)));
    }
};

// Checks the link in both directions: the control's reference leads to the object, with its sign
// telling the layer, and the object's record leads to the control.
TEST_F(AppearTest, ControlsLiveInTheLayoutWindowWithTheirObjectsIds) {
    const ControlRef push = up(cards(), kPush), group = up(backs(), kSecondary);
    ASSERT_TRUE(IsValidControlHandle(push));
    ASSERT_TRUE(IsValidControlHandle(group));
    EXPECT_EQ(GetControlOwner(push), window);
    const SpotRecord p = at(cards(), kPush), g = at(backs(), kSecondary);
    EXPECT_EQ(int32_t(GetControlReference(push)), spotid(&p));
    EXPECT_EQ(int32_t(GetControlReference(group)), -spotid(&g));
    EXPECT_EQ(controlof(at(cards(), kPush)), push);
    // Refreshing reuses the control.
    EXPECT_EQ(up(cards(), kPush), push);
    // A button that lost the version-4 flag gets its style's first values again, and keeps the flag.
    SpotRecord s = at(cards(), kSlider);
    // With the flag gone the stored value of 3 no longer counts: docontrolup sets up the slider
    // afresh, with a maximum of 100 and a value of 50.
    poke32(&s, spotflagsoff, spotflags(&s) & ~spotflagversion4);
    poke16(&s, spotcontrolvalueoff, 3);
    ASSERT_NE(pellamy::docontrolup(&s, false), ControlRef(0));
    EXPECT_TRUE(isversion4spot(spotbytes(&s)));
    EXPECT_EQ(peek16(&s, spotcontrolmaxoff), 100);
    EXPECT_EQ(peek16(&s, spotcontrolvalueoff), 50);
    // The control was built for the local copy, so the copy goes into the list for TearDown to
    // find.
    putspotat(cards(), kSlider, &s);
}

TEST_F(AppearTest, EditingTheBackgroundHidesTheCardsControls) {
    EXPECT_TRUE(IsControlVisible(up(cards(), kPush)));
    // Putting the controls down clears their references in the list, so after the window is
    // reopened for the background the next call builds a new control instead of refreshing the one
    // checked above.
    pellamy::putdowncontrols(cards());
    runedit(kMsgClose, 0, window);
    ASSERT_NE(window = openlayout(0, true), WindowRef(0));
    // The card's control is still built while the background is edited, just not shown. A caller
    // can therefore not take a hidden control for a missing one.
    EXPECT_FALSE(IsControlVisible(up(cards(), kPush)));
    EXPECT_TRUE(IsControlVisible(up(backs(), kSecondary)));
}

TEST_F(AppearTest, DrawingTakesTheControlDownAndSkipsObjectsOutsideTheInterior) {
    SetPort(GetWindowPort(window));
    pedit::clipup();
    RgnHandle before = NewRgn(), after = NewRgn();
    GetClip(before);
    // This copies the window's pixels, so later drawing doesn't alter the saved state it is
    // compared with.
    const std::vector<uint32_t> start = *WindowSurface(window);
    // The object starts at 3000 across, far beyond the window, so its area doesn't meet the
    // interior. The drawing then ends before it touches the clip, and both the pixels and the clip
    // must come out unchanged.
    SpotRecord far = at(cards(), kFar);
    pellamy::DrawNewControlSpot(&far, cards(), kFar);
    GetClip(after);
    EXPECT_TRUE(EqualRgn(before, after));
    EXPECT_EQ(*WindowSurface(window), start);
    // An object inside is drawn; afterwards its control is hidden and parked in the object.
    SpotRecord push = at(cards(), kPush);
    Rect b = spotbounds(&push);
    // Erasing the button's rectangle first makes the drawing visible as a difference, even if an
    // earlier drawing had left the same button there.
    EraseRect(&b);
    const std::vector<uint32_t> erased = *WindowSurface(window);
    pellamy::DrawNewControlSpot(&push, cards(), kPush);
    EXPECT_NE(*WindowSurface(window), erased);
    const ControlRef c = controlof(at(cards(), kPush));
    ASSERT_TRUE(IsValidControlHandle(c));
    // The reference is expected in the list and in the caller's copy alike, because the drawing
    // builds the control into the list's record and copies the field over.
    EXPECT_EQ(controlof(push), c);
    EXPECT_FALSE(IsControlVisible(c));
    GetControlBounds(c, &b);
    EXPECT_TRUE(EqualRect(&b, &kEmptyControlRect));
    // The drawing narrows the clip to the object's area, so this second comparison shows that the
    // old clip is back after a drawing that did happen.
    GetClip(after);
    EXPECT_TRUE(EqualRgn(before, after));
    pedit::clipdown();
    DisposeRgn(before);
    DisposeRgn(after);
}

TEST_F(AppearTest, ClosingTheLayoutWindowDisposesItsControls) {
    // The references are kept in locals because they are looked at after the window is gone, when
    // the test can no longer rely on the lists to supply them.
    const ControlRef push = up(cards(), kPush), group = up(backs(), kSecondary);
    runedit(kMsgClose, 0, window);
    EXPECT_FALSE(IsValidControlHandle(push));
    EXPECT_FALSE(IsValidControlHandle(group));
}

TEST_F(AppearTest, OnlyTheLaterObjectsOverAControlAreRedrawn) {
    // redrawinfront gets from the control to its object, so the push button needs a live control
    // before the call.
    up(cards(), kPush);
    SpotRecord push = at(cards(), kPush);
    SetPort(GetWindowPort(window));
    pedit::clipup();
    // The count is compared with its value from before the call, so earlier drawing doesn't
    // matter. The push button covers 10,10,30,110 and the rectangle 5,5,35,60, which overlap; the
    // slider starts lower, at 40, and the far button at 3000 across.
    const int32_t before = drawdispatchcount();
    pellamy::redrawinfront(&push);
    // The rectangle over the push button, not the oval away from it.
    EXPECT_EQ(drawdispatchcount(), before + 1);
    // An object without a control redraws nothing.
    SpotRecord slider = at(cards(), kSlider);
    pellamy::redrawinfront(&slider);
    EXPECT_EQ(drawdispatchcount(), before + 1);
    pedit::clipdown();
}

// The pixels of a small world after the push button, moved into the world's palette strip (outside the
// interior), was drawn into it.
std::vector<uint32_t> drawnintostrip(int16_t printing) {
    const Rect area{0, 0, 80, 200};
    // The drawing goes into a world of its own and not into the window, with the clip opened to
    // its whole area and the area erased, so that what differs from the background was drawn by
    // the button.
    qdtest::World world(32, area);
    ClipRect(&area);
    EraseRect(&area);
    Handle list = editorglobals.layout.mirror.cardspots;
    SpotRecord s;
    getspotat(list, kPush, &s);
    setspotbounds(&s, Rect{40, 2, 56, 17});
    // The moved bounds stay in the list after the return. Repeated calls set the same rectangle,
    // so they draw the button in the same place.
    putspotat(list, kPush, &s);
    // The flag makes the drawing count as offscreen, which skips the cut to the interior and opens
    // the clip to the whole plane. It is global state, so it goes back to 0 right after the
    // drawing.
    editorglobals.canvas.printing = printing;
    pellamy::DrawNewControlSpot(&s, list, kPush);
    editorglobals.canvas.printing = 0;
    std::vector<uint32_t> pixels;
    // Row by row, 80 rows of 200 pixels, which is the size of the blank picture the test compares
    // with.
    for (int16_t v = 0; v < 80; v++)
        for (int16_t h = 0; h < 200; h++) pixels.push_back(GetCPixelValue(h, v));
    return pixels;
}

TEST_F(AppearTest, PrintingDrawsAControlOutsideTheInterior) {
    // The blank picture repeats the top left pixel of an unprinted drawing. That corner lies
    // outside the button's rectangle of 40,2,56,17, so it shows the erased background.
    const std::vector<uint32_t> blank(80 * 200, drawnintostrip(0).front());
    EXPECT_EQ(drawnintostrip(0), blank);
    EXPECT_NE(drawnintostrip(1), blank);
}

// Traces the pop-up's own case in docontroldown: the control outlives the call, hidden, as a strip
// 20 high and as wide as the object, which is 150 here (10 to 160).
TEST_F(AppearTest, APopupIsParkedAsAStripOfItsWidthNotDisposed) {
    const ControlRef c = up(cards(), kPopup);
    ASSERT_TRUE(IsValidControlHandle(c));
    SpotRecord s = at(cards(), kPopup);
    // Taking the control down leaves the reference in the record alone, so the list's entry still
    // names this control and TearDown can dispose of it.
    pellamy::docontroldown(&s);
    ASSERT_TRUE(IsValidControlHandle(c));
    EXPECT_FALSE(IsControlVisible(c));
    Rect b;
    GetControlBounds(c, &b);
    const Rect o = spotbounds(&s);
    EXPECT_EQ(b.top, -30000);
    EXPECT_EQ(b.left, -30000);
    EXPECT_EQ(b.bottom - b.top, 20);
    EXPECT_EQ(b.right - b.left, o.right - o.left);
}

TEST_F(AppearTest, PuttingControlsDownKeepsTheirLastValues) {
    const ControlRef c = up(cards(), kSlider);
    // This changes the control alone and not the object's record, so the 77 found later can only
    // have come from the control when it was put down.
    SetControl32BitValue(c, 77);
    pellamy::putdowncontrols(cards());
    const SpotRecord s = at(cards(), kSlider);
    EXPECT_EQ(peek16(&s, spotcontrolvalueoff), 77);
    // The cleared reference matters as much as the disposal: a record still naming the dead
    // control would hand it to the next caller.
    EXPECT_EQ(controlof(s), ControlRef(0));
    EXPECT_FALSE(IsValidControlHandle(c));
}

TEST_F(AppearTest, ABevelButtonsMenuGoesWithItsControl) {
    SpotRecord s = at(cards(), kBevel);
    // Switching to the pop-up behaviour gives the object an empty popupData property, which is why
    // the test can look it up and fill it. That happens before docontrolup, so the menu is built
    // from the two items.
    setBevelBtnBehavior(&s, kBevelPopup);
    Handle value = nilhandle;
    ASSERT_EQ(prophandutil(spotuserprops(&s), reinterpret_cast<ConstStr255Param>("\x09popupData"), &value),
              0);
    sethandletext(value, "x;y");
    const ControlRef c = pellamy::docontrolup(&s, false);
    ASSERT_TRUE(IsValidControlHandle(c));
    MenuRef menu = 0;
    int32_t size = 0;
    // The menu is fetched while its control lives, since it can't be asked for afterwards, and the
    // local then tells whether the menu was disposed of too.
    ASSERT_EQ(GetControlData(c, 0, kControlBevelButtonMenuHandleTag, sizeof menu, &menu, &size), noErr);
    ASSERT_TRUE(IsValidMenu(menu));
    pellamy::dumpspotcontrol(&s);
    EXPECT_FALSE(IsValidMenu(menu));
    EXPECT_FALSE(IsValidControlHandle(c));
    // The disposal clears the reference in the very record it was given, here the local copy.
    EXPECT_EQ(controlof(s), ControlRef(0));
}

TEST_F(AppearTest, BevelBehavioursKeepTheirPopupDataAndOffset) {
    SpotRecord s = at(cards(), kBevel);
    setBevelButtonOffsetContent(&s, 1);
    // A stored value of 1 is set first, so the 0 expected below shows that changing the behaviour
    // resets the value, while the offset set above it survives.
    poke16(&s, spotcontrolvalueoff, 1);
    setBevelBtnBehavior(&s, kBevelPopup);
    EXPECT_EQ(getBevelBtnBehavior(&s), kBevelPopup);
    EXPECT_EQ(getBevelButtonOffsetContent(&s), 1);
    EXPECT_EQ(peek16(&s, spotcontrolvalueoff), 0);
    Handle value = nilhandle;
    const ConstStr255Param name = reinterpret_cast<ConstStr255Param>("\x09popupData");
    EXPECT_EQ(prophandutil(spotuserprops(&s), name, &value), 0);
    // Back to push: the empty property goes; a filled one would stay.
    setBevelBtnBehavior(&s, kBevelToggle);
    EXPECT_EQ(getBevelBtnBehavior(&s), kBevelToggle);
    EXPECT_NE(prophandutil(spotuserprops(&s), name, &value), 0);
    // Anything else is push; other objects answer 0.
    setBevelBtnBehavior(&s, 0x777);
    EXPECT_EQ(getBevelBtnBehavior(&s), kBevelPush);
    // A push button has no bevel settings, so the getters must answer 0 for it instead of reading
    // whatever its fields hold.
    const SpotRecord push = at(cards(), kPush);
    EXPECT_EQ(getBevelStyle(&push), 0);
    EXPECT_EQ(getBevelButtonOffsetContent(&push), 0);
}

// The layout window's group boxes are the runtime's: the check box or pop-up their properties ask for
// stands in their frame; making a pop-up group box marks the project changed.
TEST_F(AppearTest, GroupBoxesAreTitledByACheckBoxOrAPopup) {
    // The two background objects differ in style and in the property that asks for their title, so
    // they end up with different control procedures.
    const ControlRef check = up(backs(), kSecondary), popup = up(backs(), kPrimary);
    ASSERT_TRUE(IsValidControlHandle(check));
    ASSERT_TRUE(IsValidControlHandle(popup));
    EXPECT_EQ(GetControlProcID(check), kControlGroupBoxSecondaryCheckBoxProc);
    EXPECT_EQ(GetControlProcID(popup), kControlGroupBoxPopupButtonProc);
    const SpotRecord c = at(backs(), kSecondary), p = at(backs(), kPrimary);
    EXPECT_EQ(peek16(&c, spotcontrolmaxoff), 3);
    // The menu made from "Left;Right" has two items, numbered from 1, which gives the range 1 to
    // 2.
    EXPECT_EQ(peek16(&p, spotcontrolmaxoff), 2);
    EXPECT_EQ(peek16(&p, spotcontrolminoff), 1);
    SpotRecord fresh = at(backs(), kPrimary);
    // The control built above is disposed of and the cleared record stored back, so BuildGroupBox
    // starts without a control and the list doesn't keep a dead reference.
    pellamy::dumpspotcontrol(&fresh);
    putspotat(backs(), kPrimary, &fresh);
    // Cleared just before the build, since the work above may have marked the project already; the
    // 1 expected below then comes from BuildGroupBox.
    setdirtyflag(0);
    {
        // The builder is called directly and not through docontrolup, so the test makes the layout
        // window the current card window itself.
        CanvasWindow layout;
        const ControlRef made = pellamy::BuildGroupBox(&fresh, "Side");
        ASSERT_TRUE(IsValidControlHandle(made));
        EXPECT_EQ(getdirtyflag(), 1);
        uint32_t menu = 0;
        int32_t n = 0;
        ASSERT_EQ(GetControlData(made, 0, kControlBevelButtonMenuHandleTag, 4, &menu, &n), noErr);
        EXPECT_EQ(CountMenuItems(menu), 2);
        // The builder hands back the control without the test relying on it being in the record,
        // so the reference is stored by hand for dumpspotcontrol to find.
        poke32(&fresh, spotcontroloff, int32_t(made));
        pellamy::dumpspotcontrol(&fresh);
        EXPECT_FALSE(IsValidMenu(menu)) << "its menu goes with it";
    }
}

// Both inner buttons lie within their box: 170,20,190,120 in 150,10,250,200 and 170,220,190,320 in
// 150,210,250,390. The position therefore can't explain the different answers; the style of the
// box decides.
TEST_F(AppearTest, ASecondaryGroupBoxContainsButAPrimaryDoesNot) {
    Handle list = cards();
    int16_t index = kInSecondary;
    EXPECT_TRUE(pellamy::spotparent(&list, &index));
    EXPECT_EQ(list, backs());
    EXPECT_EQ(index, kSecondary);
    list = cards(), index = kInPrimary;
    // A false answer must leave the list and index untouched, so a caller can go on using them for
    // the object itself.
    EXPECT_FALSE(pellamy::spotparent(&list, &index));
    EXPECT_EQ(list, cards());
    EXPECT_EQ(index, kInPrimary);
}

TEST_F(AppearTest, TheColourProcedureAnswersForBadControlsAndOtherMessages) {
    // The number is no live control, so the routine must answer with its error before it uses the
    // control at all.
    EXPECT_EQ(pellamy::Pfindbehindcolor(0x7777, kControlMsgSetUpBackground, 32, true),
              kErrBadControlColorProc);
    const ControlRef c = up(cards(), kInSecondary);
    // A message other than the one that sets up the background is answered with 1, the same answer
    // as for a control that has no container to take a background from.
    EXPECT_EQ(pellamy::Pfindbehindcolor(c, int16_t(kControlMsgSetUpBackground + 1), 32, true), 1);
    // Inside the secondary group box it takes the box's background.
    EXPECT_EQ(pellamy::Pfindbehindcolor(c, kControlMsgSetUpBackground, 32, true), 0);
    // The box around this button is a primary one, which doesn't count as a container, so there is
    // no background to take and the answer is 1.
    EXPECT_EQ(pellamy::Pfindbehindcolor(up(cards(), kInPrimary), kControlMsgSetUpBackground, 32, true), 1);
}

// Follows the order in which getheme decides: the high byte of the background word, then the types
// 1 to 8, then the window's style, and at last the plain brush.
TEST_F(AppearTest, TheThemeBrushComesFromTheEditedWindowsRecord) {
    struct Case {
        uint16_t themebackground;
        int16_t style;
        int16_t brush;
    };
    // In the first case 0x1100 has a high byte of 0x11, so the brush is 17. Types 3 and 8 give 3
    // and 5 from the table. With type 0 the style decides: bit 0 of 0x585 gives 5, bit 3 of 0x28
    // gives 1 and bit 9 of 0x240 gives 7. Style 4 is in none of the masks and 11 is past the last
    // style looked at, so both end at 15.
    const Case cases[] = {{0x1100, 0, 17}, {0, 4, 15}, {3, 0, 3}, {8, 0, 5},
                          {0, 0, 5},       {0, 3, 1},  {0, 9, 7}, {0, 11, 15}};
    const int32_t id = editorglobals.layout.mirror.windrecord;
    for (const Case& c : cases) {
        Handle record = nilhandle;
        ASSERT_EQ(getvir(project.get(), id, &record), 0);
        poke16(HandlePtr(record), offsetof(WindObject, themebackground), int16_t(c.themebackground));
        poke16(HandlePtr(record), offsetof(WindObject, style), c.style);
        // The record is given back before getheme is called, as getheme fetches and releases the
        // same record itself.
        ASSERT_EQ(putvir(project.get(), id), 0);
        // Without a desk entry getheme falls back to the project of the layout window, the one
        // whose record was just changed.
        EXPECT_EQ(getheme(nullptr), c.brush) << c.themebackground << " " << c.style;
    }
}

// The name "popup" finds the item "Popup", the third of four, so the comparison ignores case and
// the value is the item's number counted from 1.
TEST_F(AppearTest, APopupMenuStartsOnTheItemItsNameNames) {
    SpotRecord s = at(cards(), kPopup);
    int16_t value = 0;
    MenuID id = 0;
    MenuRef menu = pellamy::populateMenu(&s, reinterpret_cast<ConstStr255Param>("\x05popup"), &value, &id);
    ASSERT_TRUE(IsValidMenu(menu));
    EXPECT_EQ(value, 3);
    EXPECT_GE(id, kFirstControlMenuID);
    EXPECT_EQ(CountMenuItems(menu), 4);
    // The pop-up button's menu hangs in the menu list; the next takes another id.
    MenuID second = 0;
    // The name is empty, so no item is looked for and the value stays at 1.
    MenuRef other = pellamy::populateMenu(&s, reinterpret_cast<ConstStr255Param>("\x00"), &value, &second);
    EXPECT_EQ(value, 1);
    EXPECT_NE(second, id);
    // Each pop-up menu was also inserted into the menu list, so it is taken out there by its id
    // before the menu itself is disposed of.
    DeleteMenu(id);
    DeleteMenu(second);
    DisposeMenu(menu);
    DisposeMenu(other);
}

TEST_F(AppearTest, TheComboBoxHasNoListAndItsHandlersPassEventsOn) {
    SpotRecord s = at(cards(), kCombo);
    {
        // The builders are called without docontrolup around them, so the guard stands in for the
        // current card window they would otherwise be given.
        CanvasWindow layout;
        const ControlRef c = pellamy::BuildComboBoxControl(&s, false);
        ASSERT_TRUE(IsValidControlHandle(c));
        // The object does have three lines of popupData; the items made from them are removed
        // again by the editor's builder.
        EXPECT_EQ(CountControlItems(c), 0);
        EXPECT_EQ(peek16(&s, spotcontrolmaxoff), 0);
        EXPECT_EQ(peek16(&s, spotcontrolvalueoff), 1);
        EXPECT_EQ(CountControlDrawHandlers(c), 1);
        // The control was not stored in the record by this test, so it is disposed of directly and
        // not through dumpspotcontrol.
        DisposeControl(c);
        const ControlRef off = pellamy::BuildComboBoxControl(&s, true);
        // Offscreen the maximum is 1 instead of 0 and no handler is installed, so the two builds
        // together cover both sides of the builder's argument.
        EXPECT_EQ(peek16(&s, spotcontrolmaxoff), 1);
        EXPECT_EQ(CountControlDrawHandlers(off), 0);
        DisposeControl(off);
        // A data browser is a plain push button here.
        SpotRecord browser = at(cards(), kBrowser);
        const ControlRef push = buildeditorcontrol(&browser);
        EXPECT_EQ(GetControlProcID(push), kControlPushButtonProc);
        DisposeControl(push);
    }
    // The handlers don't look at their arguments, so null will do. They leave a trace in a counter
    // that other tests may have raised already, hence the comparison with its earlier value.
    const int32_t entries = editorglobals.appear.handlerentries;
    EXPECT_EQ(PappMPComboBoxHandlerProc(nullptr, nullptr, nullptr), eventNotHandledErr);
    EXPECT_EQ(PappMPSearchFieldHandlerProc(nullptr, nullptr, nullptr), eventNotHandledErr);
    EXPECT_EQ(editorglobals.appear.handlerentries, entries + 2);
}

TEST_F(AppearTest, TheControlFontIsKeptByName) {
    SpotRecord s = at(cards(), kPush);
    ControlFontStyleRec r{};
    r.flags = 7;
    r.font = 3;
    r.size = 12;
    setdirtyflag(0);
    // The object has no "__textFont" property yet, so this call creates it, stores the name of
    // font 3 and marks the project changed.
    pellamy::OverrideControlFont(&s, &r);
    Handle value = nilhandle;
    ASSERT_EQ(prophandutil(spotuserprops(&s), reinterpret_cast<ConstStr255Param>("\x0a__textFont"), &value),
              0);
    Str255 name;
    GetFontName(3, name);
    EXPECT_EQ(handletext(value), std::string(reinterpret_cast<const char*>(name + 1), name[0]));
    EXPECT_EQ(getdirtyflag(), 1);
    // "aquaFont" overrides the font and size, of the record and the object, and the name kept follows.
    Handle list = spotuserprops(&s);
    int16_t changed = 0;
    ASSERT_EQ(comodproperty(list, &list, &changed, atom_define,
                            reinterpret_cast<ConstStr255Param>("\x08"
                                                               "aquaFont")),
              0);
    // Adding a property may hand back a different list, so the object is given the list that came
    // out of the call.
    setspotuserprops(&s, list);
    Handle aqua = nilhandle;
    ASSERT_EQ(prophandutil(list,
                           reinterpret_cast<ConstStr255Param>("\x08"
                                                              "aquaFont"),
                           &aqua),
              0);
    sethandletext(aqua, "Courier,18");
    // The second call finds the remembered name already there and skips creating it, so the size
    // of 18 and the new font come from the runtime's handling of "aquaFont".
    pellamy::OverrideControlFont(&s, &r);
    EXPECT_EQ(r.size, 18);
    EXPECT_EQ(spottextsize(&s), 18);
    EXPECT_EQ(spottextfont(&s), r.font);
    GetFontName(r.font, name);
    // The handle fetched after the first call is read again: the new name was written into the
    // same property, which was not replaced by another.
    EXPECT_EQ(handletext(value), std::string(reinterpret_cast<const char*>(name + 1), name[0]));
    // The copy's property list and font were changed by this test, so the record is stored back to
    // keep the list's entry in step.
    putspotat(cards(), kPush, &s);
}

// The middle of an image well as DrawImageWellBtn leaves it, its icon field and the probe's answer
// given.
RGBColor wellmiddle(WindowRef window, int32_t icon, int16_t white) {
    // With probedone set the drawing takes the given answer as it stands and doesn't probe the
    // platform, so a test can choose either one.
    editorglobals.appear.probedone = 1;
    editorglobals.appear.probewhite = white;
    Handle list = editorglobals.layout.mirror.cardspots;
    SpotRecord s;
    getspotat(list, kWell, &s);
    setspoticonid(&s, icon);
    putspotat(list, kWell, &s);
    SetPort(GetWindowPort(window));
    pedit::clipup();
    const Rect b = spotbounds(&s);
    pellamy::DrawImageWellBtn(&s, list, kWell);
    RGBColor c{};
    // The well's bounds of 200,120,250,170 give the point 145 across and 225 down, well inside the
    // inset of 8 that the interior keeps from the edge.
    GetCPixel(int16_t((b.left + b.right) / 2), int16_t((b.top + b.bottom) / 2), &c);
    pedit::clipdown();
    // The answer was made up, so the flag is cleared again; otherwise later drawings in this run
    // would keep using it.
    editorglobals.appear.probedone = 0;
    return c;
}
bool samecolour(const RGBColor& a, const RGBColor& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

TEST_F(AppearTest, AnEmptyImageWellShowsTheButtonFaceInside) {
    // The flat theme draws an empty image well white inside, so the probe says so, and the interior
    // then takes the button face (drawn with or without an icon it stays that colour here).
    EXPECT_TRUE(emptywellwhite());
    // Both conditions for painting the interior are given: no icon and a white answer. The
    // expected colour is that of brush 29, the one the interior is painted with.
    EXPECT_TRUE(samecolour(wellmiddle(window, 0, 1), ThemeBrushColor(29)));
}

// A tab's or segment's label and whether it is enabled.
std::string itemtitle(ControlRef c, int16_t item) {
    return GetControlDataText(c, item, kControlItemTitleTag);
}
bool itemenabled(ControlRef c, int16_t item) {
    // The flag starts at 1, so an item that gives no answer counts as enabled, and only an
    // explicit 0 reads as disabled.
    uint8_t on = 1;
    int32_t size = 0;
    GetControlData(c, item, kControlItemEnabledTag, 1, &on, &size);
    return on != 0;
}

TEST_F(AppearTest, TabsAndSegmentsComeFromTheirLines) {
    CanvasWindow layout;
    SpotRecord s = at(cards(), kBevel);
    // The copy of the bevel button only lends its bounds and fields. With its type changed it
    // serves as a tabs object, and the list's entry keeps its own style.
    setspottype(&s, buttontabs);
    Handle list = spotuserprops(&s);
    int16_t changed = 0;
    ASSERT_EQ(
        comodproperty(list, &list, &changed, atom_define, reinterpret_cast<ConstStr255Param>("\x07tabData")),
        0);
    setspotuserprops(&s, list);
    Handle value = nilhandle;
    ASSERT_EQ(prophandutil(list, reinterpret_cast<ConstStr255Param>("\x07tabData"), &value), 0);
    // Returns part the lines and a tab parts a label from its flag. The empty second line still
    // counts, which makes four tabs, with "Three" at 3. "false" disables the first, while "Four",
    // which has no flag, is enabled.
    sethandletext(value, "One\tfalse\r\rThree\tTRUE\rFour");
    const ControlRef tabs = pellamy::BuildTabs(&s);
    ASSERT_TRUE(IsValidControlHandle(tabs));
    EXPECT_EQ(peek16(&s, spotcontrolmaxoff), 4);
    EXPECT_EQ(itemtitle(tabs, 1), "One");
    EXPECT_FALSE(itemenabled(tabs, 1));
    EXPECT_EQ(itemtitle(tabs, 2), "");
    EXPECT_TRUE(itemenabled(tabs, 3));
    EXPECT_TRUE(itemenabled(tabs, 4));
    DisposeControl(tabs);
    // A segmented control without "segmentData" shows one segment of ten spaces at its best size, and
    // the project is marked changed.
    SpotRecord seg = at(cards(), kPush);
    setspottype(&seg, buttonsegmented);
    const Rect before = spotbounds(&seg);
    setdirtyflag(0);
    const ControlRef segments = pellamy::BuildSegmentedControl(&seg);
    ASSERT_TRUE(IsValidControlHandle(segments));
    EXPECT_EQ(itemtitle(segments, 1), std::string(10, ' '));
    EXPECT_EQ(peek16(&seg, spotcontrolmaxoff), 1);
    const Rect after = spotbounds(&seg);
    // The builder also writes the control's best size into the object's bounds, which is a change
    // to the object itself and not just to its control.
    EXPECT_FALSE(EqualRect(&before, &after));
    EXPECT_EQ(getdirtyflag(), 1);
    DisposeControl(segments);
}

// Each style gets its own control, or none, with its working range and value and its size: built from a
// hilited native object named "Push" with the range 0 to 5, a value of 9 and the small size (1), without
// autoHilite. A widget of 0 is a control the card draws itself (no widget of the desktop); a range of -1
// is the builder's own (a pop-up's menu, tabs' and segments' lines, a combo box's text) and not looked at.
TEST_F(AppearTest, EachStyleGetsItsControlWithItsRangeValueAndSize) {
    // Both marks are -1 but are used in different columns: kOwn skips the check, while kNoSize is
    // compared, as the number left in place when a control reports no size.
    constexpr int16_t kOwn = -1, kNoSize = -1;
    struct Row {
        int16_t style, widget, minimum, maximum, value, size;
    };
    // Where a row has a maximum of 5 and a value of 5, the stored 9 was cut to the top of the
    // range. Rows with a range of their own differ: the radio button and check box run to 2 and
    // show 1, the round button to 10 and shows 10, and style 201 takes 20 from its icon field and
    // shows 10.
    const Row rows[] = {
        {200, kControlPushButtonProc, 0, 5, 0, kNoSize},    // not a control style: a push button, value 0
        {201, kControlPushButtonProc, 0, 20, 10, kNoSize},  // its maximum the icon field (20 here)
        {202, kControlPushButtonProc, 0, 5, 0, kNoSize},
        {203, kControlRadioButtonProc, 0, 2, 1, 1},
        {204, kControlCheckBoxProc, 0, 2, 1, 1},
        {205, kControlBevelButtonSmallBevelProc, 0, 5, 1, kNoSize},  // the hilite bit
        {206, kControlPopupButtonProc, kOwn, kOwn, kOwn, kNoSize},
        {207, kControlRoundButtonProc, 0, 10, 10, 0},  // a stored small size is the normal one
        {208, kControlPushButtonProc, 0, 5, 0, kNoSize},
        {209, kControlSliderProc, 0, 5, 5, 1},
        {210, kControlTabLargeNorthProc + 1, kOwn, kOwn, kOwn, kNoSize},  // small tabs by their definition
        {211, kControlImageWellProc, 0, 5, 5, kNoSize},
        {212, kControlDisclosureButtonProc, 0, 5, 5, 1},
        {213, kControlScrollBarLiveProc, 0, 5, 5, 1},
        {214, 0, 0, 5, 5, 0},  // a progress bar knows only its large size
        {215, 0, 0, 5, 5, 0},
        {216, kControlRelevanceBarProc, 0, 5, 5, kNoSize},
        {217, kControlLittleArrowsProc, 0, 5, 5, kNoSize},
        {218, 0, 0, 5, 5, kNoSize},
        {219, kControlTriangleProc, 0, 5, 5, kNoSize},
        {222, kControlPopupArrowEastProc + 1, 0, 5, 5, 1},  // the small arrow facing east
        {223, kControlPlacardProc, 0, 5, 5, kNoSize},
        {225, kControlWindowHeaderProc, 0, 5, 5, kNoSize},
        {226, kControlWindowListViewHeaderProc, 0, 5, 5, kNoSize},
        {229, kControlPushButtonProc, 0, 5, kOwn, kNoSize},  // a data browser is a push button here
        {230, kControlSegmentedProc, 1, kOwn, kOwn, kNoSize},
        {231, kControlComboBoxProc, kOwn, kOwn, kOwn, 1},
        {232, kControlSearchFieldProc, kOwn, kOwn, kOwn, 1},
        {233, kControlPushButtonProc, 0, 5, 0, kNoSize},
    };
    for (const Row& row : rows) {
        // Each row starts from a new copy of the push button, so nothing set for one style carries
        // over to the next.
        SpotRecord s = at(cards(), kPush);
        poke16(&s, 0, row.style);
        const int32_t flags = spotflags(&s) | spotflagversion4 | spotflaghilite | spotflagshowname;
        poke32(&s, spotflagsoff, flags & ~spotflagautohilite);
        // A zero reference forces a new control; otherwise docontrolup could refresh one that was
        // built for another style.
        poke32(&s, spotcontroloff, 0);
        poke16(&s, spotcontrolminoff, 0);
        poke16(&s, spotcontrolmaxoff, 5);
        poke16(&s, spotcontrolvalueoff, 9);
        // The whole style word is cleared before the size is set. The size is kept in that word,
        // so the other order would wipe it out.
        setcontrolstyleword(spotbytes(&s), 0);
        setTabOrArrowOrBtnSize(spotbytes(&s), 1);
        poke32(&s, spoticonidoff, row.style == 201 ? 20 : 0);
        const ControlRef c = pellamy::docontrolup(&s, false);
        ASSERT_TRUE(IsValidControlHandle(c)) << row.style;
        if (row.widget) {
            // Some styles are told by their look and others by their procedure id, so a match of
            // either is enough.
            EXPECT_TRUE(GetControlLook(c) == row.widget || GetControlProcID(c) == row.widget)
                << row.style << ": " << GetControlProcID(c) << " looks " << GetControlLook(c);
        } else {
            EXPECT_EQ(GetControlLook(c), 0) << row.style;
        }
        if (row.minimum != kOwn) {
            EXPECT_EQ(GetControl32BitMinimum(c), row.minimum) << row.style;
        }
        if (row.maximum != kOwn) {
            EXPECT_EQ(GetControl32BitMaximum(c), row.maximum) << row.style;
        }
        if (row.value != kOwn) {
            EXPECT_EQ(GetControl32BitValue(c), row.value) << row.style;
        }
        // Preset to the mark for no size: a control that doesn't know the size tag leaves the
        // variable alone, and the result of the call needs no separate check.
        int16_t size = kNoSize;
        int32_t actual = 0;
        GetControlData(c, 0, kControlSizeTag, sizeof size, &size, &actual);
        EXPECT_EQ(size, row.size) << row.style;
        if (row.style == 213) {
            EXPECT_EQ(GetControlViewSize(c), 10) << "a view size of 0 is 10";
        }
        if (row.style == 219) {
            int16_t last = 0;
            GetControlData(c, 4, kControlTriangleLastValueTag, sizeof last, &last, &actual);
            EXPECT_EQ(last, 5) << "the triangle's last value";
        }
        // The control's reference is the object's id; 'Rect' the rectangle it was given.
        EXPECT_EQ(int32_t(GetControlReference(c)), spotid(&s)) << row.style;
        Rect given{}, bounds{};
        // The byte count comes back in a variable of its own, as the call asks for one, but the
        // test relies on the result code and the rectangle.
        uint32_t got = 0;
        EXPECT_EQ(GetControlProperty(c, creatorDAVA, tagRect, sizeof given, &got, &given), noErr)
            << row.style;
        GetControlBounds(c, &bounds);
        EXPECT_TRUE(EqualRect(&given, &bounds)) << row.style;
        // The control is known to the local copy alone, so it is disposed of here, before the next
        // row builds its own.
        pellamy::dumpspotcontrol(&s);
    }
    // A stored normal size is the round button's large one.
    SpotRecord round = at(cards(), kPush);
    poke16(&round, 0, buttonround);
    poke32(&round, spotflagsoff, spotflags(&round) | spotflagversion4);
    poke32(&round, spotcontroloff, 0);
    // A cleared style word is the normal size. For the round button it comes out as 2, while the
    // small size in the table above comes out as 0.
    setcontrolstyleword(spotbytes(&round), 0);
    const ControlRef c = pellamy::docontrolup(&round, false);
    ASSERT_TRUE(IsValidControlHandle(c));
    int16_t size = kNoSize;
    int32_t actual = 0;
    GetControlData(c, 0, kControlSizeTag, sizeof size, &size, &actual);
    EXPECT_EQ(size, 2);
    pellamy::dumpspotcontrol(&round);
    // The styles without a control.
    for (const int16_t none : {int16_t(224), int16_t(227)}) {
        SpotRecord s = at(cards(), kPush);
        poke16(&s, 0, none);
        poke32(&s, spotcontroloff, 0);
        EXPECT_EQ(pellamy::docontrolup(&s, false), ControlRef(0)) << none;
        EXPECT_EQ(controlof(s), ControlRef(0)) << none;
    }
}

// A control made again from its object takes the object's font as it is now.
TEST_F(AppearTest, ARefreshedControlTakesTheObjectsNewFont) {
    SpotRecord s = at(cards(), kPush);
    poke32(&s, spotflagsoff, spotflags(&s) | spotflagshowname);
    poke16(&s, spottextsizeoff, 12);
    const ControlRef c = pellamy::docontrolup(&s, false);
    ASSERT_TRUE(IsValidControlHandle(c));
    poke16(&s, spottextsizeoff, 24);
    // The same reference must come back: the new size of 24 reaches the existing control through
    // the refresh and not through a rebuild.
    ASSERT_EQ(pellamy::docontrolup(&s, false), c);
    int16_t font = 0, size = 0;
    uint8_t face = 0;
    GetControlTextStyle(c, &font, &size, &face);
    EXPECT_EQ(size, 24);
    pellamy::dumpspotcontrol(&s);
}

TEST(AppearEntries, TheCallbackTableHoldsTheControlsRoutines) {
    // The test fills global tables without the layout fixture, so the procedure table and the
    // hooks are saved here and restored when these locals go.
    KeepState keeptable(editorglobals.shell.proctable);
    KeepState keephooks(editorglobals.hooks);
    ASSERT_EQ(runinstalls(std::span(findstartupinstall("initprocs"), 1)), 0);
    // The slots hold routines of different signatures behind one pointer type, so the expected
    // routine is cast to that type for the comparison.
    EXPECT_EQ(getproc(kFindBehindColorSlot), reinterpret_cast<EditorProc>(&pellamy::Pfindbehindcolor));
    EXPECT_EQ(getproc(kDetachSuiteMembersSlot), reinterpret_cast<EditorProc>(&DetachSuiteMembers));
    EXPECT_EQ(getproc(kComboBoxHandlerSlot), reinterpret_cast<EditorProc>(&PappMPComboBoxHandlerProc));
    EXPECT_EQ(getproc(kSearchFieldHandlerSlot), reinterpret_cast<EditorProc>(&PappMPSearchFieldHandlerProc));
}

// Looks at the choice of routine alone and draws nothing, so it needs no window. A null entry
// means the style isn't drawn through a native control.
TEST(AppearEntries, EachControlStyleHasItsDrawingEntry) {
    EXPECT_EQ(controldrawentry(spotrectbutton), nullptr);
    EXPECT_EQ(controldrawentry(202), nullptr);
    EXPECT_EQ(controldrawentry(buttonnone224), nullptr);
    EXPECT_EQ(controldrawentry(buttonnone227), nullptr);
    EXPECT_EQ(controldrawentry(buttondatabrowser), nullptr);
    // A style beyond the last control kind has no entry either, so the lookup can be asked about
    // any number.
    EXPECT_EQ(controldrawentry(300), nullptr);
    EXPECT_EQ(controldrawentry(buttonimagewell), &DrawImageWellBtn);
    // Samples from across the range, among them styles right next to excluded ones, such as 201
    // and 203 around 202, and 226 and 230 around the gap from 227 to 229.
    for (int16_t style : {201, 203, 204, 206, 213, 220, 226, 230, 232})
        EXPECT_EQ(controldrawentry(style), &DrawNewControlSpot) << style;
}

}  // namespace
}  // namespace pellamy
