// The layout window's view, palette, panels, menus, object commands and event handlers.
#include "editor/canvas/drawMP.h"
#include "editor/layout/layout_testkit.h"
#include "editor/layout/peditMP_edit.h"
#include "editor/layout/peditMP_events.h"
#include "editor/layout/peditMP_flip.h"
#include "editor/layout/peditMP_fieldbars.h"
#include "editor/layout/peditMP_menu.h"
#include "editor/layout/peditMP_objects.h"
#include "editor/layout/peditMP_palette.h"
#include "editor/layout/peditMP_panels.h"
#include "editor/layout/peditMP_view.h"
#include "editor/shell/mainloopMP.h"
#include "editor/shell/printMP.h"
#include "editor/store/cacheMP.h"
#include "platform/print/PrintSession.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/toolbox/Windows.h"
#include "runtime/types/layouts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace pellamy {
namespace {

using namespace pedit;

using LayoutTools = LayoutFixture;

int16_t selected(Handle spots, int32_t i) {
    return peek16(HandlePtr(spots) + i * sizeof(SpotRecord), offsetof(SpotRecord, selected));
}
std::vector<int16_t> selections(Handle spots) {
    std::vector<int16_t> v;
    for (int32_t i = 0; i < GetHandleSize(spots) / int32_t(sizeof(SpotRecord)); i++)
        v.push_back(selected(spots, i));
    return v;
}

TEST(LayoutView, PrintsColumnByColumnOverAsManyPagesAsTheCardNeeds) {
    using P = std::pair<int16_t, int16_t>;
    EXPECT_EQ(printpages(1000, 700, 720, 540), (std::vector<P>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    EXPECT_EQ(printpages(720, 540, 720, 540), (std::vector<P>{{0, 0}}));
    EXPECT_TRUE(printpages(400, 300, 0, 540).empty());
}

TEST(LayoutView, ShiftHoldsTheResizeToTheFirstLongerAxis) {
    int16_t axis = 0;
    Rect frame;
    resizedframe(400, 300, 2, 2, true, &axis, &frame);  // no axis longer yet
    EXPECT_EQ(axis, 0);
    resizedframe(400, 300, 3, 9, true, &axis, &frame);
    EXPECT_EQ(axis, 2);
    resizedframe(400, 300, 80, 12, false, &axis, &frame);  // shift let go: the axis holds
    EXPECT_EQ(frame.right, 400);
    EXPECT_EQ(frame.bottom, 312);
    axis = 0;
    resizedframe(400, 300, -30, 10, false, &axis, &frame);
    EXPECT_EQ((std::pair{frame.right, frame.bottom}), (std::pair<int16_t, int16_t>{370, 310}));
}

TEST_F(LayoutTools, ScrollBarsFollowTheCardAndTheArrowsStopAtTheEnds) {
    const WindowRef w = openlayout(0);
    ASSERT_NE(w, 0u);
    // A window smaller than the card: the ranges cover the card and its margins.
    SizeWindow(w, 300, 200, true);
    runedit(kMsgResized, 0, w);
    LayoutEditorData d = data(w);
    const Rect view = cardview();
    EXPECT_EQ(GetControl32BitMaximum(d.hbar), 400 + 24 - (view.right - view.left));
    EXPECT_EQ(GetControl32BitMaximum(d.vbar), 260 + 24 - (view.bottom - view.top));
    EXPECT_EQ(GetControlViewSize(d.hbar), 424);
    EXPECT_EQ(cardpoint(Point{12, 33}).h, 0);
    scrollcard(d.hbar, kPartUp);  // at 0: nothing
    EXPECT_EQ(GetControl32BitValue(d.hbar), 0);
    scrollcard(d.hbar, kPartDown);
    EXPECT_EQ(GetControl32BitValue(d.hbar), kScrollStep);
    EXPECT_EQ(cardpoint(Point{12, 33}).h, kScrollStep);
    scrollcard(d.hbar, kPartPageDown);
    const int32_t max = GetControl32BitMaximum(d.hbar);
    EXPECT_EQ(GetControl32BitValue(d.hbar), max);
    scrollcard(d.hbar, kPartDown);  // at the maximum: nothing
    EXPECT_EQ(GetControl32BitValue(d.hbar), max);
    // A window larger than the card with its margins: both bars back at 0 with no range.
    SizeWindow(w, 600, 400, true);
    runedit(kMsgResized, 0, w);
    EXPECT_EQ(GetControl32BitValue(d.hbar), 0);
    EXPECT_EQ(GetControl32BitMaximum(d.hbar), 0);
    EXPECT_EQ(GetControl32BitMaximum(d.vbar), 0);
}

TEST_F(LayoutTools, TheWheelScrollsOnlyTheWindowItIsFor) {
    const WindowRef a = openlayout(0);
    SizeWindow(a, 300, 200, true);
    runedit(kMsgResized, 0, a);
    const WindowRef b = openlayout(1);
    runedit(kMsgIdle, 0, b);
    const LayoutEditorData before = layoutstate().mirror;
    Point inside{100, 100};
    LocalToGlobal(GetWindowPort(a), &inside);
    EXPECT_EQ(PeditRThandlemousewheelproc(a, inside, 1, -1), noErr);
    EXPECT_EQ(GetControl32BitValue(data(a).vbar), kScrollStep);
    EXPECT_EQ(PeditRThandlemousewheelproc(a, inside, 1, 0), kEventNotHandled);
    // The state loaded before (window b's) is as it was.
    EXPECT_EQ(layoutstate().window, b);
    EXPECT_EQ(std::memcmp(&before, &layoutstate().mirror, sizeof before), 0);
}

TEST_F(LayoutTools, SwipesGoToTheNextPreviousFirstOrLastCard) {
    const WindowRef w = openlayout(0);
    const struct {
        float x, y;
        int16_t cycle;
    } swipes[] = {
        {-1, 0, kCycleNext}, {1, 0, kCyclePrevious}, {0, -1, kCycleFirst}, {0, 1, kCycleLast}, {0, 0, 0}};
    for (const auto& s : swipes) {
        notedmessages().clear();
        EXPECT_EQ(PeditRThandlegestureproc(w, s.x, s.y), noErr);
        if (!s.cycle) {
            EXPECT_TRUE(notedmessages().empty());
            continue;
        }
        ASSERT_EQ(notedmessages().size(), 1u);
        EXPECT_EQ(notedmessages()[0].cycle.cycle, s.cycle);
    }
}

TEST_F(LayoutTools, APostedSwipeReachesTheWindowsSwipeHandler) {
    ASSERT_EQ(runinstalls(std::span(findstartupinstall("initprocs"), 1)), 0);
    const WindowRef w = openlayout(0);
    const struct {
        uint8_t direction;
        int16_t cycle;
    } swipes[] = {{kRightArrowCharacter, kCycleNext},
                  {kLeftArrowCharacter, kCyclePrevious},
                  {kDownArrowCharacter, kCycleFirst},
                  {kUpArrowCharacter, kCycleLast}};
    for (const auto& s : swipes) {
        notedmessages().clear();
        const EventRecord e{126, s.direction, uint32_t(w), Point{100, 100}, 0};
        dispatchevent(&e);
        ASSERT_EQ(notedmessages().size(), 1u);
        EXPECT_EQ(notedmessages()[0].cycle.cycle, s.cycle);
    }
}

TEST_F(LayoutTools, PaletteSlotsHitUpwardAndModesCycle) {
    EXPECT_EQ(hitslot(Point{10, 5}, 11), 0);
    EXPECT_EQ(hitslot(Point{62, 5}, 11), 2);  // the row slots 2 and 3 share
    EXPECT_EQ(hitslot(Point{63, 5}, 11), 3);
    EXPECT_EQ(hitslot(Point{62, 30}, 11), -1);
    EXPECT_EQ(hitslot(Point{18 * 12 + 10, 5}, 11), -1);  // past the mode's tools
    const WindowRef w = openlayout(0);
    runedit(kMsgIdle, 0, w);
    std::vector<int16_t> modes;
    for (int i = 0; i < 5; i++) {
        mirror().tool = 4;
        switchmode(0);
        EXPECT_EQ(mirror().tool, kToolArrow);
        modes.push_back(mirror().mode);
    }
    EXPECT_EQ(modes, (std::vector<int16_t>{4, 5, 6, 7, 3}));
}

TEST_F(LayoutTools, TheToolReturnsToTheArrowByMode) {
    const WindowRef w = openlayout(0);
    runedit(kMsgIdle, 0, w);
    const struct {
        int16_t mode;
        LayoutTool tool, after;
    } cases[] = {{kModeGraphics, 2, 2}, {kModeGraphics, 5, 1}, {kModePaint, 9, 9},     {kModeFields, 4, 1},
                 {kModeFields, 2, 2},   {kModeButtons, 7, 1},  {kModeIndicators, 3, 1}};
    for (const auto& c : cases) {
        mirror().mode = c.mode;
        mirror().tool = c.tool;
        resetool();
        EXPECT_EQ(mirror().tool, c.after) << c.mode << " " << c.tool;
    }
    // A new field edited in place keeps the field text tool; the marquee in a bitmap being painted
    // becomes the tool of the selection it left.
    openfield() = OpenObject{mirror().layerspots, 0, 0};
    mirror().mode = kModeFields;
    mirror().tool = 4;
    resetool();
    EXPECT_EQ(mirror().tool, 2);
    openfield() = OpenObject{};
    openbmap() = OpenObject{mirror().layerspots, 0, 0};
    PaintState& paint = ::mainglobals.rendering.paint;
    const PaintState saved = paint;
    mirror().mode = kModePaint;
    for (const int16_t lasso : {0, 1}) {
        paint.lassoing = lasso;
        mirror().tool = 2;
        resetool();
        EXPECT_EQ(mirror().tool, lasso ? 3 : 2);
    }
    paint = saved;
    openbmap() = OpenObject{};
}

// What the paint hooks were asked to do, in order.
std::vector<std::string>& paintcalls() {
    static std::vector<std::string> calls;
    return calls;
}

TEST_F(LayoutTools, ADoubleClickOnASlotRunsItsCommand) {
    const WindowRef w = openlayout(0);
    runedit(kMsgIdle, 0, w);
    editorglobals.hooks.paint.putdownbits = [](Handle) { paintcalls().push_back("putdownbits"); };
    editorglobals.hooks.paint.bmapidle = [](int16_t) {};
    editorglobals.hooks.paint.dropselection = [](Handle) { paintcalls().push_back("drop"); };
    editorglobals.hooks.paint.paintedit = [](Handle, int16_t item) {
        paintcalls().push_back("edit " + std::to_string(item));
    };
    editorglobals.hooks.paint.bmapkey = [](Handle, int16_t key) {
        paintcalls().push_back("key " + std::to_string(key));
        return int16_t(0);
    };
    editorglobals.hooks.paint.togglefats = [](Handle) { paintcalls().push_back("fatbits"); };
    editorglobals.hooks.paint.editbrush = [] { paintcalls().push_back("brushes"); };
    editorglobals.hooks.paint.editpat = [] { paintcalls().push_back("patterns"); };
    editorglobals.hooks.paint.editattrib = [] {
        paintcalls().push_back("attributes");
        return int16_t(0);
    };
    const std::vector<std::string> none;
    const struct {
        int16_t mode;
        LayoutTool slot;
        bool painting;
        std::vector<std::string> calls;
    } cases[] = {
        {kModeGraphics, 2, false, {"attributes"}},
        {kModeGraphics, 3, false, none},
        {kModeFields, 2, false, {"attributes"}},
        {kModeFields, 3, false, none},
        {kModeButtons, 2, false, none},
        {kModePaint, 1, true, {"putdownbits"}},
        // Another paint tool first puts down the paint selection, the lasso and the typed text.
        {kModePaint, 2, true, {"drop", "edit 9"}},
        {kModePaint, 2, false, {"drop"}},  // no bitmap being painted: only the tool changes
        {kModePaint, 5, true, {"drop", "edit 9", "key 8"}},
        {kModePaint, 5, false, {"drop"}},
        {kModePaint, 3, true, {"drop"}},
        {kModePaint, 4, false, {"drop", "fatbits"}},
        {kModePaint, 6, false, {"drop", "attributes"}},
        {kModePaint, 7, true, {"drop", "brushes"}},
        {kModePaint, 8, false, {"drop", "patterns"}},
        {kModePaint, 14, false, {"drop", "patterns"}},
    };
    uint32_t when = 1000;
    for (const auto& c : cases) {
        mirror().mode = c.mode;
        mirror().tool = kToolArrow;
        openbmap() = OpenObject{};
        if (c.painting) openbmap() = OpenObject{mirror().layerspots, 0, 0};
        const Point at{int16_t(18 * c.slot + 17), 10};
        // The first click only chooses the tool (and closes the bitmap, for the arrow).
        paintcalls().clear();
        when += 1000;
        editorglobals.shell.event.when = when;
        contcase(at);
        EXPECT_EQ(paintcalls().size(), c.mode == kModePaint ? 1u : 0u);
        EXPECT_EQ(mirror().tool, c.slot);
        paintcalls().clear();
        editorglobals.shell.event.when = when + 5;
        contcase(at);
        EXPECT_EQ(paintcalls(), c.calls) << c.mode << " " << c.slot << " " << c.painting;
    }
    openbmap() = OpenObject{};
    editorglobals.shell.event = EventRecord{};
}

TEST_F(LayoutTools, AControlClickInTheCardOpensTheContextMenuAndThePenFollowsTheSelection) {
    const WindowRef w = openlayout(0);
    runedit(kMsgIdle, 0, w);
    mirror().mode = kModeGraphics;
    mirror().tool = 5;                // the rectangle tool: a plain click would draw
    layoutstate().pen.fillfore = 77;  // no colour of the card's objects
    const int32_t before = GetHandleSize(mirror().layerspots);
    SetPopUpChoice(0);
    editorglobals.shell.event = EventRecord{mouseDown, 0, 0, Point{}, controlKey};
    contcase(Point{int16_t(70 + 12), int16_t(100 + 33)});  // on the rectangle filled grey
    editorglobals.shell.event = EventRecord{};
    EXPECT_EQ(GetHandleSize(mirror().layerspots), before) << "nothing drawn";
    EXPECT_EQ(selections(mirror().layerspots), (std::vector<int16_t>{1, 0, 0, 0}));
    EXPECT_NE(layoutstate().pen.fillfore, 77) << "the pen is read back from the selected rectangle";
    EXPECT_EQ(mirror().tool, kToolArrow);
}

TEST_F(LayoutTools, SelectsEveryObjectOfAKind) {
    const WindowRef w = openlayout(0);
    runedit(kMsgIdle, 0, w);
    Handle spots = mirror().layerspots;
    selectkind(spots, kKindButtons);
    EXPECT_EQ(selections(spots), (std::vector<int16_t>{0, 0, 1, 1}));
    selectkind(spots, kKindGraphics);
    EXPECT_EQ(selections(spots), (std::vector<int16_t>{1, 1, 0, 0}));
    selectkind(spots, kKindBitmaps);
    EXPECT_EQ(selections(spots), (std::vector<int16_t>{0, 0, 0, 0}));
}

TEST_F(LayoutTools, FindsObjectsByNameNumberAndScript) {
    const WindowRef w = openlayout(0);
    runedit(kMsgIdle, 0, w);
    Handle spots = mirror().layerspots;
    auto find = [&](int16_t kinds, int16_t search, const char* text) {
        Str255 s;
        s[0] = uint8_t(std::strlen(text));
        std::memcpy(s + 1, text, s[0]);
        const int32_t n = findobjects(spots, kinds, search, s, false, 1000);
        return std::pair{n, selections(spots)};
    };
    using R = std::pair<int32_t, std::vector<int16_t>>;
    EXPECT_EQ(find(kFindAll, kSearchName, "ok"), (R{1, {0, 0, 1, 0}}));
    // The second object of each kind, graphics and buttons counted apart.
    EXPECT_EQ(find(kFindGraphics | kFindButtons, kSearchNumber, "2"), (R{2, {0, 1, 0, 1}}));
    EXPECT_EQ(find(kFindButtons, kSearchNumber, "2"), (R{1, {0, 0, 0, 1}}));
    EXPECT_EQ(find(kFindButtons, kSearchEvery, ""), (R{2, {0, 0, 1, 1}}));
    // The manifest's objects carry no script: none has one, every one lacks it.
    EXPECT_EQ(find(kFindAll, kSearchScript, "").first, 0);
    EXPECT_EQ(find(kFindAll, kSearchNoScript, "").first, 4);
    Str255 empty{0};
    EXPECT_FALSE(findokenabled(0, kSearchEvery, empty));
    EXPECT_FALSE(findokenabled(kFindAll, kSearchName, empty));
    EXPECT_TRUE(findokenabled(kFindAll, kSearchScript, empty));
    EXPECT_TRUE(findtextshown(kSearchScript));
    EXPECT_FALSE(findtextshown(kSearchNoScript));
}

TEST_F(LayoutTools, TheFindDialogSelectsByNameAndKeepsItsChoices) {
    const WindowRef w = openlayout(0);
    runedit(kMsgIdle, 0, w);
    Handle spots = mirror().layerspots;
    EditorLayoutState& st = layoutstate();
    st.objectype = st.searchtype = 0;
    st.searchstring[0] = 0;
    // The name typed into the search text, then Find.
    answer("type Ring\n1\n");
    alt3case(kItemFindObjects);
    EXPECT_EQ(selections(spots), (std::vector<int16_t>{0, 1, 0, 0}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(st.searchstring + 1), st.searchstring[0]), "Ring");
    EXPECT_EQ(st.objectype, kFindAll);
    EXPECT_EQ(st.searchtype, kSearchName);
    // The text comes back; buttons alone (the graphics, bitmaps and fields boxes cleared) find no
    // "Ring": Find beeps and the dialog stays, then the buttons' "OK" is found.
    answer("3\n4\n6\n1\ntype OK\n1\n");
    alt3case(kItemFindObjects);
    EXPECT_EQ(selections(spots), (std::vector<int16_t>{0, 0, 1, 0}));
    EXPECT_EQ(st.objectype, kFindButtons);
    // With every box cleared Find stays disabled; Cancel keeps the selection and the choices.
    answer("5\n1\n2\n");
    alt3case(kItemFindObjects);
    EXPECT_EQ(selections(spots), (std::vector<int16_t>{0, 0, 1, 0}));
    EXPECT_EQ(st.objectype, kFindButtons);
    // A search that finds nothing deselects while the dialog stays; Cancel then gives the selection
    // back as it was before the dialog.
    answer("type zzz\n1\n2\n");
    alt3case(kItemFindObjects);
    EXPECT_EQ(selections(spots), (std::vector<int16_t>{0, 0, 1, 0}));
}

// An object options item that leaves the layer's objects as they were (the text attributes dialog
// cancelled, the brush editor, the fat bits' view) marks nothing changed; one that changes them does.
TEST_F(LayoutTools, AnObjectOptionThatChangesNothingMarksNothing) {
    const WindowRef w = openlayout(0);
    runedit(kMsgIdle, 0, w);
    editorglobals.hooks.paint.editattrib = [] { return int16_t(0); };
    editorglobals.hooks.paint.editbrush = [] {};
    editorglobals.hooks.paint.togglefats = [](Handle) {};
    ProjectContext* project = layoutstate().project;
    ASSERT_FALSE(virchanged(project, mirror().layerid));
    for (const int16_t item : {kOptTextAttributes, kOptBrushes, kOptFatBits}) {
        alt3case(item);
        EXPECT_FALSE(virchanged(project, mirror().layerid)) << item;
    }
    alt3case(kOptFlipHorizontal);
    EXPECT_TRUE(virchanged(project, mirror().layerid));
}

TEST_F(LayoutTools, LayoutMenuSetsTheViewsAndTheLayer) {
    const WindowRef w = openlayout(0);
    runedit(kMsgMenu5, kItemOtherHidden, w);
    EXPECT_EQ(data(w).otherview, kOtherHidden);
    runedit(kMsgMenu5, kItemCrosshair, w);
    EXPECT_EQ(data(w).crosshair, kCrosshairOn);
    runedit(kMsgMenu5, kItemCrosshair, w);
    EXPECT_EQ(data(w).crosshair, kFlagOff);
    runedit(kMsgMenu5, kItemLastMode, w);
    EXPECT_EQ(data(w).mode, kModeIndicators);
    // Toggling hidden objects off ends the selection first.
    runedit(kMsgMenu5, kItemShowHidden, w);
    runedit(kMsgIdle, 0, w);
    selectkind(mirror().layerspots, kKindButtons);
    runedit(kMsgIdle, 0, w);
    runedit(kMsgMenu5, kItemShowHidden, w);
    EXPECT_EQ(data(w).showhidden, kFlagOff);
    EXPECT_EQ(selections(data(w).layerspots), (std::vector<int16_t>{0, 0, 0, 0}));
}

TEST(LayoutPanels, CellsSetTheirFieldOfThePenState) {
    LayoutPenState st;
    Rect cell;
    // Colour grid A at column 2, row 5 of the fill panel: colour 37.
    EXPECT_EQ(panelcell(Point{5 * 8 + 3, 2 * 8 + 3}, true, false, &st, &cell), kPanelFillFore);
    EXPECT_EQ(st.fillfore, 37);
    EXPECT_EQ(panelcell(Point{0, 260 + 8}, true, true, &st, &cell), kPanelPenBack);
    EXPECT_EQ(st.penback, 16);
    // The pattern grid's last cell is no pattern.
    EXPECT_EQ(panelcell(Point{7 * 16 + 1, 130 + 7 * 16 + 1}, true, false, &st, &cell), kPanelFillPattern);
    EXPECT_EQ(st.fillpattern, kNoPattern);
    EXPECT_EQ(panelcell(Point{7 * 16 + 1, 7 * 16 + 1}, false, true, &st, &cell), kPanelPenPattern);
    EXPECT_EQ(st.penpattern, kNoPattern);
    // The pen sizes, in the colour and the plain panel.
    EXPECT_EQ(panelcell(Point{7 * 16 + 2, 390 + 4}, true, true, &st, &cell), kPanelPenSize);
    EXPECT_EQ(st.pensize, 8);
    EXPECT_EQ(panelcell(Point{2, 130 + 4}, false, true, &st, &cell), kPanelPenSize);
    EXPECT_EQ(st.pensize, 1);
    EXPECT_EQ(panelcell(Point{2, 129}, true, false, &st, &cell), kPanelNone);  // between the grids
    Str255 tip;
    paneltiptext(kPanelFillPattern, kNoPattern, tip);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(tip + 1), tip[0]), "None");
    paneltiptext(kPanelPenFore, 36, tip);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(tip + 1), tip[0]), "37");
    const Rect panel = panelrect(Point{100, 50}, Point{400, 500}, true, true);
    EXPECT_EQ((std::vector<int16_t>{panel.top, panel.left, panel.bottom, panel.right}),
              (std::vector<int16_t>{251, 49, 386, 462}));
    EXPECT_EQ(panelcontent(panel).bottom - panelcontent(panel).top, 128);
}

// The script editor's stand-in in tests: notes the request and opens (0) or fails (1).
EditorObjectRequest lasttarget;
int16_t scriptresult = 0;
int16_t notingscripteditor(ProjectContext*, const EditorObjectRequest* request) {
    lasttarget = *request;
    return scriptresult;
}

TEST_F(LayoutTools, AFailedScriptEditorLeavesTheObjectWithoutScriptOrName) {
    const WindowRef w = openlayout(0);
    runedit(kMsgIdle, 0, w);
    editorglobals.hooks.browsers.openscript = notingscripteditor;
    Handle spots = mirror().layerspots;
    const uint8_t* s = HandlePtr(spots) + 2 * sizeof(SpotRecord);
    pokehandle(HandlePtr(spots) + 2 * sizeof(SpotRecord), offsetof(SpotRecord, script), nilhandle);
    scriptresult = 1;
    EXPECT_EQ(codespot(spots, 2), 1);
    EXPECT_EQ(lasttarget.kind, kObjectSpot);
    EXPECT_EQ(lasttarget.record, mirror().cardid);
    EXPECT_EQ(lasttarget.id, peek32(s, offsetof(SpotRecord, id)));
    EXPECT_FALSE(peekhandle(HandlePtr(spots) + 2 * sizeof(SpotRecord), offsetof(SpotRecord, script)));
    scriptresult = 0;
    EXPECT_EQ(codespot(spots, 2), 0);  // opened: the new script stays
    EXPECT_TRUE(
        HandleIsLive(peekhandle(HandlePtr(spots) + 2 * sizeof(SpotRecord), offsetof(SpotRecord, script))));
}

void growrect(uint8_t* spot, int16_t) {
    RectBE r;
    std::memcpy(&r, spot + offsetof(SpotRecord, bounds), sizeof r);
    r.right = int16_t(r.right + 30);
    std::memcpy(spot + offsetof(SpotRecord, bounds), &r, sizeof r);
}

TEST_F(LayoutTools, TheSizeDialogResizesTheObject) {
    const WindowRef w = openlayout(0);
    runedit(kMsgIdle, 0, w);
    Handle spots = mirror().layerspots;
    EXPECT_EQ(size_spot(spots, 0), 1);  // the stand-in changes nothing
    editorglobals.hooks.layout = LayoutEditorHooks{growrect};
    EXPECT_EQ(size_spot(spots, 0), 0);
    RectBE r;
    std::memcpy(&r, HandlePtr(spots) + offsetof(SpotRecord, bounds), sizeof r);
    EXPECT_EQ(r.right, 180 + 30);
    EXPECT_EQ(upropspot(spots, 0), 1);
    EXPECT_FALSE(peekhandle(HandlePtr(spots), offsetof(SpotRecord, userprops)));
}

}  // namespace
}  // namespace pellamy

namespace pellamy {
namespace {

using LayoutPrint = LayoutFixture;

TEST_F(LayoutPrint, TheCardPrintsOnItsPagesIntoThePrintJob) {
    const WindowRef w = openlayout(0);
    ASSERT_NE(w, 0u);
    const std::string path = folder.file("card.pdf");
    ASSERT_EQ(beginprintjob(path), 0);
    EXPECT_EQ(runedit(kMsgPrint, 0, w), 0);
    EXPECT_EQ(PMSessionPageCount(editorglobals.shell.printsession), 1);  // 400 by 260 fits one page
    EXPECT_EQ(endprintjob(), 0);
    EXPECT_GT(std::filesystem::file_size(path), 200u);
}

}  // namespace
}  // namespace pellamy

namespace pellamy {
namespace {

using LayoutTips = LayoutFixture;

uint64_t tipclock = 0;

TEST_F(LayoutTips, ASlotsTipShowsItsItemAndGoesAfterItsTime) {
    const WindowRef w = openlayout(0);
    ASSERT_NE(w, 0u);
    BringToFront(w);
    runedit(kMsgIdle, 0, w);
    tipclock = 1000000000;
    SetMicrosecondsClock([] { return tipclock; });
    auto pointat = [&](int16_t slot) {
        const Rect r = slotrect(slot);
        Point p{int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)};
        LocalToGlobal(GetWindowPort(w), &p);
        NoteMousePosition(p);
    };
    pointat(2);
    EXPECT_EQ(checktooltip(), 1);
    ASSERT_NE(layoutstate().toolwind, 0u);
    EXPECT_EQ(WindowTitle(layoutstate().toolwind), "Text");  // item 3 of the graphics tips
    EXPECT_EQ(checktooltip(), 0);                            // it stays while the pointer does
    EXPECT_NE(layoutstate().toolwind, 0u);
    tipclock += uint64_t(452) * 1000000 / 60;  // past 450 ticks
    EXPECT_EQ(checktooltip(), 0);
    EXPECT_EQ(layoutstate().toolwind, 0u);  // gone after its time, the pointer still there
    pointat(0);
    EXPECT_EQ(checktooltip(), 1);
    EXPECT_EQ(WindowTitle(layoutstate().toolwind), "Graphics mode: click to change");
    // The mode slot clicked under the resting pointer: the tip names the new mode.
    switchmode(kModePaint);
    EXPECT_EQ(checktooltip(), 0);
    EXPECT_EQ(checktooltip(), 1);
    EXPECT_EQ(WindowTitle(layoutstate().toolwind), "Paint mode: click to change");
    cleartooltip();
    SetMicrosecondsClock(nullptr);
}

}  // namespace
}  // namespace pellamy

namespace pellamy {
namespace {

// A card larger than the window with a scrolling field of many lines and one of a single line.
struct LayoutWheel : LayoutFixture {
    std::string manifest() const override {
        return "window main rect 40,40,340,480\n"
               "background back cardsize 400,600\n"
               "card first background back\n"
               "field Log style 301 rect 20,20,80,200 text \"1|2|3|4|5|6|7|8|9|10|11|12|13|14|15\"\n"
               "field Short style 301 rect 100,20,160,200 text \"one\"\n";
    }
    WindowRef w = 0;
    void SetUp() override {
        LayoutFixture::SetUp();
        w = openlayout(0);
        SizeWindow(w, 300, 200, true);
        runedit(kMsgResized, 0, w);
        runedit(kMsgIdle, 0, w);
    }
    // The wheel at a card point (scroll values 0: the card lies 33 right of and 12 below the window's
    // corner).
    OSStatus wheel(Point card, int16_t axis, int16_t delta) {
        Point p{int16_t(card.v + 12), int16_t(card.h + 33)};
        LocalToGlobal(GetWindowPort(w), &p);
        return PeditRThandlemousewheelproc(w, p, axis, delta);
    }
    int32_t scroll(int16_t index) {
        return peek32(HandlePtr(data(w).layerspots) + index * sizeof(SpotRecord), spotfieldscrolloff);
    }
};

TEST_F(LayoutWheel, AScrollingFieldTakesTheWheelUntilItsTextEnds) {
    // Down the field: 4 pixels a unit, the card stays.
    EXPECT_EQ(wheel({40, 60}, 1, -1), kEventNotHandled);
    EXPECT_EQ(scroll(0), 4);
    EXPECT_EQ(wheel({40, 60}, 1, -2), kEventNotHandled);
    EXPECT_EQ(scroll(0), 12);
    EXPECT_EQ(GetControl32BitValue(data(w).vbar), 0);
    EXPECT_EQ(wheel({40, 60}, 1, 5), kEventNotHandled);
    EXPECT_EQ(scroll(0), 0);
    // At its top a turn up scrolls the card (already at its top); a field without more text and the
    // horizontal axis over a field that scrolls no columns scroll the card.
    EXPECT_EQ(wheel({40, 60}, 1, 1), noErr);
    EXPECT_EQ(wheel({120, 60}, 1, -1), noErr);
    EXPECT_EQ(scroll(1), 0);
    EXPECT_EQ(GetControl32BitValue(data(w).vbar), kScrollStep);
    EXPECT_EQ(wheel({40 + kScrollStep, 60}, 0, -1), noErr);
    EXPECT_EQ(scroll(0), 0);
}

TEST_F(LayoutWheel, WheelTextBringsTheFieldsTextToTheBarsValue) {
    loadlayoutwindow(w);
    const Handle spots = data(w).layerspots;
    const WEReference we = westupidestext(spots, 0);
    ASSERT_TRUE(we);
    const uint8_t* log = HandlePtr(spots);
    LongRect before{}, after{};
    textengine().WEGetDestRect(&before, we);
    // A bar higher than wide is a vertical one: its value is how far the text's top lies above its
    // unscrolled place.
    const Rect tall{20, 185, 80, 200};
    const ControlRef bar = NewControl(w, &tall, "", false, 0, 0, 100, kControlScrollBarLiveProc, 0);
    EXPECT_EQ(wheeltext(bar, kPartDown, log, we), 0);  // at 0 the text is where it is
    SetControl32BitValue(bar, 8);
    EXPECT_EQ(wheeltext(bar, kPartDown, log, we), 1);
    textengine().WEGetDestRect(&after, we);
    EXPECT_EQ(after.top, before.top - 8);
    EXPECT_EQ(wheeltext(bar, kPartDown, log, WEReference(0)), 0);  // no record
    DisposeControl(bar);
    storelayoutwindow();
}

}  // namespace
}  // namespace pellamy

namespace pellamy {
namespace {

// The fill panel run on the first card with its rectangle selected, its events posted beforehand.
struct LayoutPanel : LayoutFixture {
    static constexpr size_t kFrame = 1;  // the rectangle in the card's list
    WindowRef w = 0;
    Handle spots{};
    Rect content{};  // the panel's content, global
    bool colour = false;
    void SetUp() override {
        LayoutFixture::SetUp();
        w = openlayout(0);
        ASSERT_NE(w, 0u);
        loadlayoutwindow(w);
        spots = mirror().layerspots;
        poke16(HandlePtr(spots) + kFrame * sizeof(SpotRecord), offsetof(SpotRecord, selected), 1);
        colour = HandleIsLive(layoutstate().pen.clut);
        // A table of 64 patterns that differ from each other: pattern n is eight bytes of n.
        kept = layoutstate().pen.patterns;
        table = NewHandle(2 + 64 * 8);
        poke16(HandlePtr(table), 0, 64);
        for (int n = 0; n < 64; n++) std::memset(HandlePtr(table) + 2 + 8 * n, n, 8);
        layoutstate().pen.patterns = table;
        Rect port{};
        GetWindowPortBounds(w, &port);
        Point tl{port.top, port.left}, br{port.bottom, port.right};
        LocalToGlobal(GetWindowPort(w), &tl);
        LocalToGlobal(GetWindowPort(w), &br);
        content = panelcontent(panelrect(tl, br, colour, false));
    }
    void TearDown() override {
        while (HeadlessEventCount()) {
            EventRecord e;
            WaitNextEvent(everyEvent, &e, 0);
        }
        layoutstate().pen.patterns = kept;
        DisposeHandle(table);
        storelayoutwindow();
        LayoutFixture::TearDown();
    }
    Handle kept{}, table{};
    // The global point of pattern cell (column, row) of the fill panel.
    Point patterncell(int16_t column, int16_t row) const {
        return Point{int16_t(content.top + row * 16 + 4),
                     int16_t(content.left + (colour ? 130 : 0) + column * 16 + 4)};
    }
    void post(uint16_t what, Point where, uint16_t keys = 0) {
        const EventRecord e{what, 0, TickCount(), where, keys};
        PostHeadlessEvent(&e);
    }
    // The click on the fill swatch that opens the panel: its keys are the ones held.
    void clickswatch(uint16_t keys) {
        const Rect f = fillswatch();
        Point p{int16_t((f.top + f.bottom) / 2), int16_t((f.left + f.right) / 2)};
        LocalToGlobal(GetWindowPort(w), &p);
        post(mouseDown, p, keys);
        EventRecord taken;
        ASSERT_TRUE(WaitNextEvent(mDownMask, &taken, 0));
    }
    std::array<uint8_t, 8> fill() const {
        std::array<uint8_t, 8> p{};
        std::memcpy(p.data(), HandlePtr(spots) + kFrame * sizeof(SpotRecord) + spotfillpatoff, 8);
        return p;
    }
};

TEST_F(LayoutPanel, AShiftClickedPanelTakesChoicesUntilAClickOutsideItsCells) {
    const auto before = fill();
    const int16_t was = layoutstate().pen.fillpattern;
    clickswatch(shiftKey);
    post(mouseDown, patterncell(1, 0));  // pattern 8
    post(mouseUp, patterncell(1, 0));
    post(mouseDown, patterncell(2, 3));  // pattern 19
    post(mouseUp, patterncell(2, 3));
    post(mouseDown, Point{int16_t(content.bottom + 40), int16_t(content.left + 4)});  // outside: closes
    trackpopup(0);
    EXPECT_EQ(layoutstate().pen.fillpattern, 19);
    EXPECT_EQ(fill(), (std::array<uint8_t, 8>{19, 19, 19, 19, 19, 19, 19, 19}));
    EXPECT_EQ(layoutstate().panelopen, 0);
    EXPECT_EQ(mirror().panel.window, 0u);
    EXPECT_EQ(layoutstate().paneltip, 0u);  // the cell's tip went with the panel
    // Both choices lie under the one undo copy taken as the panel opened.
    spotnodo(spots);
    EXPECT_EQ(fill(), before);
    layoutstate().pen.fillpattern = was;
}

TEST_F(LayoutPanel, WithoutShiftTheReleaseOutsideTheCellsChangesNothing) {
    const auto before = fill();
    const int16_t was = layoutstate().pen.fillpattern;
    clickswatch(0);
    // The button is held over a cell (the swatches preview it), then let go below the panel.
    const EventRecord moved{osEvt, mouseMovedMessage, TickCount(), patterncell(3, 3), btnState};
    PostHeadlessEvent(&moved);
    post(mouseUp, Point{int16_t(content.bottom + 40), int16_t(content.left + 4)});
    trackpopup(0);
    EXPECT_EQ(layoutstate().pen.fillpattern, was);
    EXPECT_EQ(fill(), before);
    EXPECT_EQ(mirror().panel.window, 0u);
}

TEST_F(LayoutPanel, ACellUnderThePointerShowsItsNumberAsATip) {
    const WindowRef panel = CreateNewWindow(kPlainWindowClass, 0, -1, &content);
    ASSERT_NE(panel, 0u);
    LayoutPenState working = layoutstate().pen;
    Point where = patterncell(7, 7);
    GlobalToLocal(GetWindowPort(panel), &where);
    Rect local = content;
    OffsetRect(&local, int16_t(-content.left), int16_t(-content.top));
    EXPECT_EQ(blinkpopup(panel, where, local, &working, false, colour), kPanelFillPattern);
    ASSERT_NE(layoutstate().paneltip, 0u);
    EXPECT_EQ(WindowTitle(layoutstate().paneltip), "None");  // the no-pattern cell
    EXPECT_EQ(layoutstate().lastindex, kNoPattern);
    where = patterncell(0, 2);
    GlobalToLocal(GetWindowPort(panel), &where);
    blinkpopup(panel, where, local, &working, false, colour);
    EXPECT_EQ(WindowTitle(layoutstate().paneltip), "3");
    // Off the cells the mark and the tip go.
    blinkpopup(panel, Point{int16_t(local.bottom + 20), local.left}, local, &working, false, colour);
    EXPECT_EQ(layoutstate().paneltip, 0u);
    EXPECT_EQ(layoutstate().lastindex, -1);
    EXPECT_EQ(layoutstate().blinkonoff, 1);
    DisposeWindow(panel);
}

}  // namespace
}  // namespace pellamy
