// The creation tools, typing in place and the field geometry of the layout window.
#include "editor/canvas/drawMP.h"
#include "editor/layout/layout_testkit.h"
#include "editor/layout/peditMP_buttons.h"
#include "editor/layout/peditMP_draw.h"
#include "editor/layout/peditMP_edit.h"
#include "editor/layout/peditMP_fieldbars.h"
#include "editor/layout/peditMP_inplace.h"
#include "editor/layout/peditMP_view.h"
#include "editor/store/fieldtextMP.h"
#include "platform/toolbox/Appearance.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "platform/toolbox/WindowPorts.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/rendering/spotfieldsRT.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/layouts.h"

#include <gtest/gtest.h>

#include <vector>

namespace pellamy {
namespace {

using namespace pedit;

struct LayoutCreate : LayoutFixture {
    WindowRef w = 0;
    int16_t before = 0;
    void SetUp() override {
        LayoutFixture::SetUp();
        // The hooks go in before the layout opens. Drawing a polygon, for one, calls through the
        // paint hooks, so a failed install stops the set-up here with the row's name.
        for (const char* row : {"variablehooks", "textenginehooks", "painthooks"})
            ASSERT_EQ(runinstalls(std::span(findstartupinstall(row), 1)), 0) << row;
        w = openlayout(0);
        ASSERT_NE(w, 0u);
        // press turns card points into global ones through the current port, so that must be the
        // layout window's.
        SetPort(GetWindowPort(w));
        // Events left from opening the window would otherwise sit in the queue ahead of those a
        // test posts.
        FlushEvents(everyEvent);
        // The card brings its own objects, so added() counts from here and not from 0.
        before = ::spotcount(mirror().layerspots);
    }
    void TearDown() override {
        // press leaves the card view's clip up, so it is taken down before the base fixture is
        // torn down.
        clipdown();
        LayoutFixture::TearDown();
    }
    // Read from the mirror at each call, so a test gets whichever list the layout holds at that
    // moment, after an undo too.
    Handle spots() const { return mirror().layerspots; }
    // A press at the card point, moves through the points and a release at the last, as the platform
    // gives them; the press is taken, as the main loop takes it, so the tool tracks the rest.
    Point press(Point card, std::vector<Point> path, uint16_t modifiers = 0) {
        // Done before the conversion to global points, so the whole gesture is worked out with the
        // card view's clip in place.
        clipup();
        GrafPtr port;
        GetPort(&port);
        // An event record carries global coordinates. The point is passed by value, so the card
        // point itself stays as it was.
        const auto global = [&](Point p) {
            LocalToGlobal(port, &p);
            return p;
        };
        EventRecord down{mouseDown, 0, TickCount(), global(card), modifiers};
        PostHeadlessEvent(&down);
        EventRecord taken;
        // Only the mouse-down is taken, and before the moves are posted, so the moves and the
        // release stay queued for the tool's tracking.
        WaitNextEvent(mDownMask, &taken, 0);
        editorglobals.shell.event = taken;
        for (Point p : path) {
            EventRecord move{osEvt, mouseMovedMessage, TickCount(), global(p), modifiers};
            PostHeadlessEvent(&move);
        }
        // An empty path releases at the press itself, which is a click without a drag.
        EventRecord up{mouseUp, 0, TickCount(), global(path.empty() ? card : path.back()), modifiers};
        PostHeadlessEvent(&up);
        // Returned so that the call can stand as the tool's point argument: the arguments are
        // evaluated first, so the queue is full by the time the tool runs.
        return card;
    }
    SpotRecord last() const {
        // New objects are appended, so the newest one is at the end of the list.
        SpotRecord s{};
        ::getspotat(spots(), int16_t(::spotcount(spots()) - 1), &s);
        return s;
    }
    // Becomes negative when a test deletes some of the card's own objects.
    int16_t added() const { return int16_t(::spotcount(spots()) - before); }
    // The field with an empty text added to the edited layer and opened for typing: its record.
    WEReference openempty(SpotRecord* field) {
        // The packed form of an empty text, copied into a handle that then belongs to the field's
        // record.
        uint8_t packed[16];
        emptypackedtext(packed);
        Handle text = NewHandle(sizeof packed);
        std::memcpy(HandlePtr(text), packed, sizeof packed);
        setspotdata(field, text);
        putupfield(spots(), addspot(spots(), field));
        // Zero when the field did not open; the tests assert on that before they use the record.
        return openfield().record;
    }
};

// Points are written (v, h) and rectangles (top, left, bottom, right), so a drag from (50, 60) to
// (90, 120) reads straight off as its rectangle.
TEST_F(LayoutCreate, RectanglesAreTheSameWhicheverWayTheyAreDraggedAndShiftSquaresAtTheStart) {
    handledraw(spots(), press({50, 60}, {{70, 90}, {90, 120}}), kToolRectangle);
    ASSERT_EQ(added(), 1);
    const SpotRecord down = last();
    handledraw(spots(), press({90, 120}, {{70, 90}, {50, 60}}), kToolRectangle);
    ASSERT_EQ(added(), 2);
    const SpotRecord up = last();
    EXPECT_EQ(spotbounds(&down), (Rect{50, 60, 90, 120}));
    EXPECT_EQ(spotbounds(&up), spotbounds(&down));
    EXPECT_EQ(spottype(&up), spotrectangle);
    EXPECT_EQ(spotselect(&up), 1);
    // The list order alone would not show that a later object gets a higher id.
    EXPECT_GT(spotid(&up), spotid(&down));
    EXPECT_EQ(spotcornerwidth(&up), kNewCorner);
    // With shift: a square of the shorter side on the corner where the drag began, every way.
    handledraw(spots(), press({90, 120}, {{60, 60}}, shiftKey), kToolOval);
    const SpotRecord square = last();
    // The drag is 30 high and 60 wide, so the side is 30. It began at the bottom right corner,
    // which stays at (90, 120).
    EXPECT_EQ(spotbounds(&square), (Rect{60, 90, 90, 120}));
    EXPECT_EQ(spottype(&square), spotoval);
    handledraw(spots(), press({50, 50}, {{60, 90}}, shiftKey), kToolRoundRect);
    const SpotRecord right = last();
    // Here the start is the top left corner and the height of 10 is the shorter side.
    EXPECT_EQ(spotbounds(&right), (Rect{50, 50, 60, 60}));
}

TEST_F(LayoutCreate, AClickMakesNothingAndAThinDragIsWidenedToTheMinimum) {
    handledraw(spots(), press({50, 60}, {}), kToolRectangle);
    // A move that ends where it began makes nothing either.
    handledraw(spots(), press({50, 60}, {{50, 60}}), kToolOval);
    EXPECT_EQ(added(), 0);
    handledraw(spots(), press({50, 60}, {{90, 60}}), kToolRectangle);
    ASSERT_EQ(added(), 1);
    const SpotRecord s = last();
    // The drag is 40 high but has no width; the right edge is moved out to 62, two pixels from the
    // left.
    EXPECT_EQ(spotbounds(&s), (Rect{50, 60, 90, 62}));
    // The undo copy was taken before the rectangle was added: one undo removes it.
    spotnodo(spots());
    EXPECT_EQ(added(), 0);
}

TEST_F(LayoutCreate, NoPenAndNoFillAsTheSettingsSay) {
    // A reference into the layout's state, so the settings changed here are the ones the tool
    // reads.
    LayoutPenState& pen = layoutstate().pen;
    pen.fillpattern = kNoPattern;
    pen.pensize = 3;
    pen.penfore = 5;
    handledraw(spots(), press({20, 20}, {{40, 40}}), kToolRectangle);
    SpotRecord s = last();
    EXPECT_EQ(spotshowfill(&s), 0);
    EXPECT_EQ(spotshowpen(&s), 1);
    // The one pen size sets both the width and the height of the pen.
    EXPECT_EQ(spotpenwidth(&s), 3);
    EXPECT_EQ(spotpenheight(&s), 3);
    EXPECT_EQ(spotpenfore(&s), 5);
    // The fill was switched off above, so the second shape has neither fill nor pen and is still
    // added.
    pen.penpattern = kNoPattern;
    handledraw(spots(), press({20, 20}, {{40, 40}}), kToolOval);
    s = last();
    EXPECT_EQ(spotshowfill(&s), 0);
    EXPECT_EQ(spotshowpen(&s), 0);
}

TEST_F(LayoutCreate, LinesSnapToAnAxisWithShiftOrTheStraightToolAndAClickMakesNone) {
    handledraw(spots(), press({50, 50}, {{80, 80}}, shiftKey), kToolLine);  // 45 degrees: vertical
    SpotRecord s = last();
    EXPECT_EQ(spottype(&s), spotline);
    EXPECT_EQ(spotselect(&s), 3);
    EXPECT_EQ(spotlinestart(&s).h, 50);
    // With equal distances the line keeps the start's h and takes the pointer's v.
    EXPECT_EQ(spotlineend(&s).h, 50);
    EXPECT_EQ(spotlineend(&s).v, 80);
    handledraw(spots(), press({50, 50}, {{60, 90}}), kToolLineStraight);  // wider: horizontal
    // The drag is 40 across and 10 down, so the line stays at v = 50.
    s = last();
    EXPECT_EQ(spotlineend(&s).v, 50);
    EXPECT_EQ(spotlineend(&s).h, 90);
    // A level line has a box of no height, and it is not widened as a thin rectangle is.
    EXPECT_EQ(spotbounds(&s), (Rect{50, 50, 50, 90}));
    // The pointer moves away and comes back, so the line would have no length. What counts is
    // where the drag ends, not that it moved.
    handledraw(spots(), press({70, 70}, {{75, 72}, {70, 70}}), kToolLine);
    EXPECT_EQ(added(), 2);
}

TEST_F(LayoutCreate, ArcsRunFromTheStartToThePointerOnAQuarterOfTheirOval) {
    // The quarter is 40 high and 60 wide, so the whole oval is 80 by 120. QuickDraw measures
    // angles clockwise from the top, so 0 to 90 runs from the top centre to the right end.
    handledraw(spots(), press({40, 100}, {{80, 160}}), kToolArc);
    SpotRecord s = last();
    EXPECT_EQ(spottype(&s), spotarc);
    EXPECT_EQ(spotstartangle(&s), 0);
    EXPECT_EQ(spotarcangle(&s), 90);
    EXPECT_EQ(spotarcoval(&s), (Rect{40, 40, 120, 160}));  // S its top centre, M its right end
    // The object's box holds just the visible quarter, not the whole oval.
    EXPECT_EQ(spotbounds(&s), (Rect{40, 100, 80, 160}));
    handledraw(spots(), press({80, 160}, {{40, 100}}), kToolArc);
    s = last();
    // The same two points the other way round: the arc starts at the bottom and turns 90 degrees
    // to the left end, so the oval lies to the right of the pointer.
    EXPECT_EQ(spotstartangle(&s), 180);
    EXPECT_EQ(spotarcoval(&s), (Rect{0, 100, 80, 220}));  // S its bottom centre, M its left end
}

TEST_F(LayoutCreate, AFreehandPolygonKeepsItsPointsAndBoundingBox) {
    // Release at the last corner is enough; the path does not have to return to the start.
    handledraw(spots(), press({30, 30}, {{30, 60}, {60, 60}, {60, 30}}), kToolFreePolygon);
    ASSERT_EQ(added(), 1);
    const SpotRecord s = last();
    EXPECT_EQ(spottype(&s), spotpolygon);
    EXPECT_EQ(spotbounds(&s), (Rect{30, 30, 60, 60}));
    ASSERT_TRUE(HandleIsLive(spotdata(&s)));
}

TEST_F(LayoutCreate, TheTracingToolFollowsTheOutlineOfWhatTheRectangleHolds) {
    // Between the card's objects: a rectangle, and a blank place below it.
    handledraw(spots(), press({125, 205}, {{145, 245}}), kToolRectangle);
    SpotRecord r = last();
    // Selection handles drawn on the card would be traced along with the shape, so the rectangle
    // is deselected and the card drawn again.
    setspotselect(&r, 0);  // no handles on screen
    ::putspotat(spots(), int16_t(::spotcount(spots()) - 1), &r);
    drawcase(0);
    // With option the tool traces what a dragged rectangle holds.
    handledraw(spots(), press({235, 205}, {{255, 250}}, optionKey), kToolTracePolygon);
    EXPECT_EQ(added(), 1);
    // The dragged rectangle leaves a few pixels free round the shape on each side.
    handledraw(spots(), press({121, 201}, {{152, 252}}, optionKey), kToolTracePolygon);
    ASSERT_EQ(added(), 2);
    const SpotRecord s = last();
    EXPECT_EQ(spottype(&s), spotpolygon);
    // A rectangle ending at 145 paints its last row at 144, and the trace follows painted pixels.
    EXPECT_EQ(spotbounds(&s), (Rect{125, 205, 144, 244}));  // the outline's pixels: the last row and column
    // Ten bytes of size and bounding box, then five points of four bytes each: 30 bytes. The fifth
    // point returns to the first corner.
    EXPECT_EQ(GetHandleSize(spotdata(&s)), 10 + 4 * 5);     // four corners, closed
}

// Needs no layout window, because buttonoutline is handed its points and modifiers.
TEST(LayoutButtonTools, TheStartRulesGiveEachControlItsSize) {
    const Point s{100, 100};
    struct Case {
        const char* what;
        int16_t kind;
        Point now;
        uint16_t modifiers;
        Rect want;
    };
    // The sizes are taken from the theme here as well, so the expected rectangles hold whatever
    // its metrics are.
    const int16_t slider =
        int16_t(GetThemeMetric(kThemeMetricHSliderHeight) + GetThemeMetric(kThemeMetricHSliderTickHeight));
    const int16_t check = int16_t(GetThemeMetric(kThemeMetricCheckBoxHeight));
    const int16_t bar = int16_t(GetThemeMetric(kThemeMetricScrollBarWidth));
    const Case cases[] = {
        {"a click with the check box has no width", 4, s, 0,
         Rect{int16_t(100 - check / 2), 100, int16_t(100 - check / 2 + check), 100}},
        {"chasing arrows are 18 by 18 round the click", 19, s, 0, Rect{91, 91, 109, 109}},
        {"the option key's scroll bar is 100 long", 14, Point{102, 103}, optionKey,
         Rect{int16_t(102 - bar / 2), 53, int16_t(102 - bar / 2 + bar), 153}},
        {"a slider dragged down is vertical", 10, Point{160, 110}, 0,
         Rect{100, 100, 160, int16_t(100 + slider)}},
        {"a slider dragged left has no length", 10, Point{100, 40}, 0,
         Rect{100, 100, int16_t(100 + slider), 100}},
        {"a combobox keeps its height with the option key", 30, Point{110, 180}, optionKey,
         Rect{100, 100, 121, 180}},
        {"a plain button squares with shift", 1, Point{120, 160}, shiftKey, Rect{100, 100, 120, 120}},
    };
    for (const Case& c : cases) EXPECT_EQ(buttonoutline(c.kind, s, c.now, c.modifiers), c.want) << c.what;
    EXPECT_EQ(buttonkindstyle(7), buttonpopuparrow);
    // Kind 9 has no row in the table, so this is the answer for an unknown number.
    EXPECT_EQ(buttonkindstyle(9), spotrectbutton);
    // Kind 2 has no row either, but it is matched by its own number.
    EXPECT_EQ(buttonkindstyle(2), spotroundrectbutton);
}

TEST_F(LayoutCreate, NativeControlsGetTheirSettingsAndMagicProperties) {
    // Tool 12 maps to kind 18, a fixed size kind. Its outline is already at full size when
    // tracking starts, so the press needs no path.
    handlebutton(spots(), press({100, 100}, {}), 12);  // little arrows: made by a click
    ASSERT_EQ(added(), 1);
    SpotRecord s = last();
    EXPECT_EQ(spottype(&s), 217);
    EXPECT_TRUE(spothasflag(&s, spotflagversion4));
    EXPECT_EQ(spotshowfill(&s), 0);
    // finishcontrol wrote these after the record was appended, so reading them back from the list
    // shows that its copy was stored.
    EXPECT_EQ(peek16(spotbytes(&s), spotcontrolvalueoff), 50);
    EXPECT_EQ(peek16(spotbytes(&s), spotcontrolmaxoff), 100);
    EXPECT_TRUE(HandleIsLive(spotscript(&s)));
    // Tool 6 maps to kind 3, whose row names a property. The handle checked below comes from
    // defineempty.
    handlebutton(spots(), press({150, 20}, {{160, 120}}), 6);  // a radio button
    s = last();
    EXPECT_EQ(spottype(&s), buttonradio);
    Handle props = spotuserprops(&s);
    ASSERT_TRUE(HandleIsLive(props));
    EXPECT_GT(GetHandleSize(props), 0);
    // The height is fixed but the width comes from the drag. A click leaves the starting rectangle
    // empty, so the count does not change.
    handlebutton(spots(), press({150, 20}, {}), 7);  // a check box needs a drag
    EXPECT_EQ(added(), 2);
    handlebutton(spots(), press({200, 20}, {{210, 100}}), 4);  // a plain button
    s = last();
    EXPECT_EQ(spottype(&s), spotrectbutton);
    // The plain button skips finishcontrol, and its text size is 13 where a native control has 0.
    EXPECT_FALSE(spothasflag(&s, spotflagversion4));
    EXPECT_EQ(spottextsize(&s), 13);
    EXPECT_EQ(spottextalign(&s), 1);
}

TEST_F(LayoutCreate, ANewFieldIsOpenForTypingAndUnselected) {
    // Set before the drag, because createfield builds the new text from these settings.
    layoutstate().textattrs = TextAttributeState{0, 3, 14, 1, 0, -1, 0};
    handlefield(spots(), press({40, 40}, {{60, 60}}), kToolField);
    ASSERT_EQ(added(), 1);
    SpotRecord s = last();
    EXPECT_EQ(spotkind(&s), spotfieldkind);
    EXPECT_EQ(spotselect(&s), 0);
    EXPECT_TRUE(spothasflag(&s, spotflagshowframe));
    // The border comes from the frame flag checked above, not from the pen.
    EXPECT_EQ(spotshowpen(&s), 0);
    EXPECT_EQ(spotbounds(&s), (Rect{40, 40, 60, 60}));
    EXPECT_EQ(openfield().index, ::spotcount(spots()) - 1);
    ASSERT_NE(openfield().record, 0u);
    // Typing goes to it; putting it down packs the text into the record.
    for (char c : std::string("Hi")) insertkey(int16_t(c), spots());
    EXPECT_EQ(textengine().WEGetTextLength(openfield().record), 2);
    EXPECT_EQ(layoutstate().undostate, kUndoTyping);
    // A character made bold keeps its style through the put-down and up again.
    textengine().WESetSelection(0, 1, openfield().record);
    const WETextStyle bold{0, 1, 0, 0, {}};
    textengine().WESetStyle(weDoFace, &bold, openfield().record);
    putdownfield(spots());
    // An index of -1 is how the layout shows that no field is open.
    EXPECT_EQ(openfield().index, -1);
    s = last();
    ASSERT_TRUE(HandleIsLive(spotdata(&s)));
    // Opening the field again builds its text from the packed record, so a style lost in packing
    // would show up below.
    putupfield(spots(), ::spotcount(spots()) - 1);
    ASSERT_NE(openfield().record, 0u);
    textengine().WESetSelection(0, 1, openfield().record);
    WETextStyle style{};
    // The mode goes in as the question and may come back changed, so it needs a variable of its
    // own.
    int16_t mode = weDoFace;
    textengine().WEContinuousStyle(&mode, &style, openfield().record);
    EXPECT_EQ(style.tsFace & 1, 1);
    putdownfield(spots());
    // A scrolling field is at least 48 high and 16 wide.
    handlefield(spots(), press({100, 100}, {{104, 105}}), kToolScrollingField);
    s = last();
    // The drag covers 4 by 5 pixels, so both sides are raised to the minimum while the top left
    // corner stays put.
    EXPECT_EQ(spotbounds(&s), (Rect{100, 100, 148, 116}));
    putdownfield(spots());
}

TEST_F(LayoutCreate, ATextGraphicOpensAtOnceAndGoesWhenClosedEmpty) {
    // The pointer travels 2 down and 5 across, too little for a text.
    handledraw(spots(), press({80, 20}, {{82, 25}}), kToolText);  // within 10 pixels: nothing
    EXPECT_EQ(added(), 0);
    handledraw(spots(), press({80, 20}, {{82, 120}}), kToolText);
    ASSERT_EQ(added(), 1);
    SpotRecord s = last();
    EXPECT_EQ(spottype(&s), spottextgraphic);
    EXPECT_EQ(spotselect(&s), 0);
    EXPECT_EQ(opengraph().index, ::spotcount(spots()) - 1);
    insertkey('A', spots());
    // s still holds the record as it was before the A was typed, so this is the box of the new
    // graphic.
    const Rect oneline = spotbounds(&s);
    insertkey(kReturnCharacter, spots());  // a second line: the graphic grows, its top and width kept
    insertkey('B', spots());
    // Read again, because typing changes the record in the list and not the copy held here.
    s = last();
    EXPECT_GT(spotbounds(&s).bottom, oneline.bottom);
    EXPECT_EQ(spotbounds(&s).top, oneline.top);
    EXPECT_EQ(spotbounds(&s).right, oneline.right);
    insertkey(kEnterCharacter, spots());  // Enter closes it
    EXPECT_EQ(opengraph().index, -1);
    // Closing keeps the graphic this time, since it has text in it.
    EXPECT_EQ(added(), 1);
    // Reopened by a click, emptied and closed: gone.
    handledraw(spots(), press({85, 30}, {}), kToolText);
    ASSERT_GE(opengraph().index, 0);
    // The whole text is selected so that one backspace empties it; putting down an empty graphic
    // then removes the record.
    textengine().WESetSelection(0, textengine().WEGetTextLength(opengraph().record), opengraph().record);
    insertkey(kBackspaceCharacter, spots());
    putdowngraph(spots());
    EXPECT_EQ(added(), 0);
}

TEST_F(LayoutCreate, ArrowKeysNudgeTheUnlockedSelectionInOneUndoableStep) {
    Handle l = spots();
    SpotRecord s;
    ASSERT_GE(::spotcount(l), 2);
    ::getspotat(l, 0, &s);
    const Rect first = spotbounds(&s);
    setspotselect(&s, 1);
    ::putspotat(l, 0, &s);
    ::getspotat(l, 1, &s);
    const Rect second = spotbounds(&s);
    setspotselect(&s, 1);
    // Selected but locked, so the arrow keys should pass it over while they move the first object.
    setspotflags(&s, spotflags(&s) | spotflaglocked);
    ::putspotat(l, 1, &s);
    // insertkey is not told about modifiers. A key-down with shift is posted and taken first, so
    // that shift counts as the current key state.
    EventRecord shift{keyDown, 0, TickCount(), Point{0, 0}, shiftKey};
    PostHeadlessEvent(&shift);
    EventRecord taken;
    WaitNextEvent(everyEvent, &taken, 0);
    clipup();
    for (int i = 0; i < 3; i++) insertkey(kRightArrowCharacter, l);
    ::getspotat(l, 0, &s);
    // Three presses of five pixels each with shift held.
    EXPECT_EQ(spotbounds(&s).left, first.left + 15);
    ::getspotat(l, 1, &s);
    EXPECT_EQ(spotbounds(&s), second);
    // A single undo takes back all three nudges, so they share one undo copy.
    spotnodo(l);
    ::getspotat(spots(), 0, &s);
    EXPECT_EQ(spotbounds(&s), first);
    EXPECT_EQ(nudgestep(controlKey), kNudgeControl);
    // Option decides the step even when command is held too.
    EXPECT_EQ(nudgestep(optionKey | cmdKey), kNudgeOption);
    EXPECT_EQ(nudgestep(0), kNudgePlain);
}

TEST_F(LayoutCreate, EachToolShowsItsCursorAndTheFieldToolTheArrowOverBars) {
    struct Case {
        // A plain function pointer, so one loop can check the drawing tools' cursors and the
        // button tools' together.
        void (*cursor)(LayoutTool);
        LayoutTool tool;
        int32_t want;
    };
    const Case cases[] = {
        {drawcurs, kToolArrow, kThemeArrowCursor},
        {drawcurs, kToolText, kThemeIBeamCursor},
        {drawcurs, kToolOval, kThemeCrossCursor},
        {drawcurs, kToolTracePolygon, kOwnCursorBase + kTraceCursor},
        {buttoncurs, kToolNone, kThemeArrowCursor},
        {buttoncurs, kToolPushButton, kThemeCrossCursor},
        {buttoncurs, kToolTracedButton, kOwnCursorBase + kTraceCursor},
    };
    // The cursor last set is what CurrentCursor reports, so each case is checked straight after
    // its call.
    for (const Case& c : cases) {
        c.cursor(c.tool);
        EXPECT_EQ(CurrentCursor(), c.want) << c.tool;
    }
    // A multi-column scrolling list over (100, 100, 200, 300): its two bars and its text.
    SpotRecord list{};
    const Rect box{100, 100, 200, 300};
    newspot(spots(), &list, spotscrollinglist, spotfieldkind, 0, &box);
    // The multi-column flag is what gives the scrolling list its second bar, along the bottom.
    setspotflags(&list, spotflags(&list) | spotflagmulticolumn);
    ASSERT_GE(addspot(spots(), &list), 0);
    const int16_t hbar = int16_t(GetThemeMetric(kThemeMetricScrollBarWidth));
    const struct {
        // In turn: five pixels inside the right edge, on the vertical bar; the middle of the
        // bottom bar; the text; and a place outside the field, where no text can be clicked.
        Point at;
        int32_t want;
    } points[] = {{{150, 295}, kThemeArrowCursor},
                  {{int16_t(200 - hbar / 2), 150}, kThemeArrowCursor},
                  {{150, 150}, kThemeIBeamCursor},
                  {{20, 380}, kThemeArrowCursor}};
    for (const auto& p : points) {
        fieldcurs(kToolFieldText, spots(), p.at);
        EXPECT_EQ(CurrentCursor(), p.want) << p.at.v << "," << p.at.h;
    }
    // A tool that makes fields shows the cross over an existing field too, because a press there
    // starts a new one.
    fieldcurs(kToolField, spots(), Point{150, 150});
    EXPECT_EQ(CurrentCursor(), kThemeCrossCursor);
}

TEST_F(LayoutCreate, DeleteRemovesTheSelectedObjectsInOneUndoableStep) {
    Handle l = spots();
    // Also shows that the card's own objects are left alone when none of them is selected.
    insertkey(kBackspaceCharacter, l);  // nothing selected: nothing goes
    EXPECT_EQ(added(), 0);
    SpotRecord s;
    // The two chosen objects have one between them, so removing the first shifts the second. A
    // loop that ignored the shift would delete the wrong one.
    for (int16_t i : {0, 2}) {
        ::getspotat(l, i, &s);
        setspotselect(&s, 1);
        ::putspotat(l, i, &s);
    }
    ::getspotat(l, 1, &s);
    const int32_t kept = spotid(&s);
    clipup();
    insertkey(kBackspaceCharacter, l);
    ASSERT_EQ(added(), -2);
    ::getspotat(l, 0, &s);
    // The object that was at index 1 has moved down to 0, which its id proves.
    EXPECT_EQ(spotid(&s), kept);
    // Both objects return with the one undo.
    spotnodo(spots());
    EXPECT_EQ(added(), 0);
}

// A click in the text of a multi-column scrolling list takes both scroll hooks, so that a drag past
// its sides scrolls its columns as well as its lines; a plain scrolling field takes the vertical one.
TEST_F(LayoutCreate, AClickInAMultiColumnListScrollsBothWays) {
    // The same box and click for both styles, so a difference in the hooks comes from the style
    // and its flag.
    for (const bool multi : {true, false}) {
        SpotRecord f{};
        const Rect box{20, 20, 200, 380};
        newspot(spots(), &f, multi ? spotscrollinglist : spotscrollingfield, spotfieldkind, 0, &box);
        if (multi) setspotflags(&f, spotflags(&f) | spotflagmulticolumn);
        const WEReference we = openempty(&f);
        ASSERT_NE(we, 0u);
        scrollclick(spots(), Point{60, 100});
        // Start at 0, so a hook that the click does not set reads as absent.
        int32_t vertical = 0, across = 0;
        textengine().WEGetUserInfo(FourCC("scbV"), &vertical, we);
        textengine().WEGetUserInfo(FourCC("scbH"), &across, we);
        EXPECT_EQ(vertical, 1) << multi;
        EXPECT_EQ(across, multi ? 1 : 0) << multi;
        EXPECT_EQ(layoutstate().fieldbars.globcontrolH, 0u);  // parked again after the click
        putdownfield(spots());
    }
}

// What a click in an open scrolling field draws stays inside the field's frame within the card view, and
// the clip before comes back; in a plain field the text's click keeps the card view's clip.
Rect gClickClip{};
// Called by the text engine during the click, so the clip it sees is the one in force while the
// click draws. The clip's bounds are copied out, since the region is disposed of here.
bool noteclickclip(WEReference) {
    RgnHandle clip = NewRgn();
    GetClip(clip);
    GetRegionBounds(clip, &gClickClip);
    DisposeRgn(clip);
    // A true result lets the engine carry on with the click.
    return true;
}
TEST_F(LayoutCreate, AClickInAScrollingFieldDrawsOnlyInsideItsFrame) {
    for (const int16_t style : {spotscrollingfield, spotscrollinglist, spotfield}) {
        SpotRecord f{};
        // With the bottom at 5000, the field's box and the card view differ, and the visible part
        // is where the two overlap.
        const Rect box{40, 20, 5000, 380};  // past the card view's bottom
        newspot(spots(), &f, style, spotfieldkind, 0, &box);
        const WEReference we = openempty(&f);
        ASSERT_NE(we, 0u);
        const WEClickLoopProcPtr loop = noteclickclip;
        // Put in after the field is open, because the loop belongs to that one text record.
        ASSERT_EQ(WESetInfo(FourCC("clik"), &loop, we), noErr);
        clipup();
        RgnHandle before = NewRgn();
        GetClip(before);
        Rect view{}, inside{};
        GetRegionBounds(before, &view);
        // What a scrolling field should be clipped to: the part of its box that the card view
        // shows.
        SectRect(&box, &view, &inside);
        // Cleared for each style, so a click that did not call the loop cannot pass on the
        // previous round's rectangle.
        gClickClip = Rect{};
        scrollclick(spots(), Point{60, 100});
        const Rect expected = style == spotfield ? view : inside;
        EXPECT_TRUE(EqualRect(&gClickClip, &expected))
            << style << ": " << gClickClip.top << "," << gClickClip.left << "," << gClickClip.bottom << ","
            << gClickClip.right;
        RgnHandle after = NewRgn();
        GetClip(after);
        // Compares the regions as a whole, where equal bounds alone could hide a different shape.
        EXPECT_TRUE(EqualRgn(before, after)) << style << " the clip comes back";
        DisposeRgn(before);
        DisposeRgn(after);
        clipdown();
        putdownfield(spots());
    }
}

TEST_F(LayoutCreate, ATableFieldsColumnsWidenToTheWidestCellPlusThePadding) {
    SpotRecord t{};
    const Rect box{20, 20, 200, 380};
    newspot(spots(), &t, spotlistfield, spotfieldkind, 0, &box);
    setspotflags(&t, spotflags(&t) | spotflagmulticolumn);
    const WEReference we = openempty(&t);
    ASSERT_NE(we, 0u);
    initable(&t, we);  // the record set up as a table, as the canvas does for a multicolumn list
    ASSERT_TRUE(GetWEIsTable(we));
    // The tab splits the line into two cells, and the caret stays behind the d.
    for (char c : std::string("ab\tcd")) insertkey(int16_t(c), spots());
    const int32_t narrow = GetWERecColumnWidth(we);
    // These letters therefore lengthen the second cell, which becomes the widest.
    for (char c : std::string("wwwwwwwwwwwwwwwwwwww")) insertkey(int16_t(c), spots());
    const int32_t wide = GetWERecColumnWidth(we);
    EXPECT_GT(wide, narrow);
    // The widest cell plus the padding (12 without a "columnPad").
    Handle all = textengine().WEGetText(we);
    const uint8_t* b = HandlePtr(all);
    const int32_t n = textengine().WEGetTextLength(we);
    // The offset of the tab; the second cell runs from the byte after it to the end, n - tab - 1
    // bytes.
    const int32_t tab = int32_t(std::find(b, b + n, uint8_t('\t')) - b);
    EXPECT_EQ(wide, 12 + TextWidth(b, int16_t(tab + 1), int16_t(n - tab - 1)));
    // Set in a larger size, the cells are measured in the text's own size, not the window's.
    const Fixed big = Fixed(36) << 16;
    ASSERT_EQ(textengine().WESetOneAttribute(0, n, FourCC("ptsz"), &big, sizeof big, we), noErr);
    textengine().WESetSelection(n, n, we);
    // A keystroke makes the width get measured again. The new tab lies beyond n, so the cell
    // measured below is still the same text.
    insertkey('\t', spots());
    GrafPtr port;
    GetPort(&port);
    int16_t font = 0, size = 0;
    uint8_t face = 0;
    // The port's size is noted so that it can be put back after measuring at 36.
    GetPortTextStyle(port, &font, &size, &face);
    TextSize(36);
    // The text handle is dereferenced afresh, because typing the tab can have moved its block; the
    // pointer b from before may be out of date.
    const int32_t measured = 12 + TextWidth(HandlePtr(all), int16_t(tab + 1), int16_t(n - tab - 1));
    TextSize(size);
    EXPECT_EQ(GetWERecColumnWidth(we), measured);
    putdownfield(spots());
}

// A field record of the style over (0, 0, 100, 200).
SpotRecord fieldof(int16_t style, int32_t flags = 0, uint8_t flags2 = 0, int16_t barsize = 0) {
    SpotRecord s{};
    setspottype(&s, style);
    setspotkind(&s, spotfieldkind);
    setspotbounds(&s, Rect{0, 0, 100, 200});
    setspotflags(&s, flags);
    setspotflags2(&s, flags2);
    spotbytes(&s)[spotbarsizeoff] = uint8_t(barsize);
    return s;
}

// A plain field's view is its box less one pixel on each side. A bar takes 15 pixels from the
// right, so a field 200 wide has its view end at 184 and its bar start at 185.
TEST(LayoutFieldGeometry, TextRectanglesLeaveRoomForBarsRulersAndMargins) {
    struct Case {
        const char* what;
        SpotRecord spot;
        LongRect dest, view;
        Rect bar;
    };
    const Case cases[] = {
        {"a plain field", fieldof(spotfield), {2, 4, 100, 196}, {1, 1, 99, 199}, {0, 200, 100, 200}},
        {"a scrolling field",
         fieldof(spotscrollingfield),
         {2, 4, 100, 181},
         {1, 1, 99, 184},
         {0, 185, 100, 200}},
        {"without a bar",
         fieldof(spotscrollingfield, 0, 0, 2),
         {2, 4, 100, 196},
         {1, 1, 99, 199},
         {0, 200, 100, 200}},
        {"dontWrap: the text ends a pixel left of the bar",
         fieldof(spotscrollingfield, spotflagdontwrap),
         {2, 4, 100, 184},
         {1, 1, 99, 184},
         {0, 185, 100, 200}},
        {"a ruler keeps 31 pixels",
         fieldof(spotscrollingfield, 0, spotflag2showruler),
         {33, 4, 100, 181},
         {32, 1, 99, 184},
         {31, 185, 100, 200}},
        {"a list field", fieldof(spotlistfield), {1, 5, 100, 196}, {1, 1, 99, 199}, {0, 200, 100, 200}},
    };
    for (const Case& c : cases) {
        LongRect d, v;
        ldestview(spotbytes(&c.spot), &d, &v);
        // Compared as vectors of the four edges, so a failure prints both lists of numbers.
        EXPECT_EQ((std::vector<int32_t>{d.top, d.left, d.bottom, d.right}),
                  (std::vector<int32_t>{c.dest.top, c.dest.left, c.dest.bottom, c.dest.right}))
            << c.what;
        EXPECT_EQ((std::vector<int32_t>{v.top, v.left, v.bottom, v.right}),
                  (std::vector<int32_t>{c.view.top, c.view.left, c.view.bottom, c.view.right}))
            << c.what;
        Rect bar;
        controlrect(spotbytes(&c.spot), &bar);
        EXPECT_EQ(bar, c.bar) << c.what;
    }
    Rect m;
    SpotRecord wide = fieldof(spotscrollingfield, spotflagwidemargins | spotflagdontwrap, 0, 1);
    // The margins come back through m, while the return value is a figure of its own, 8 for this
    // field.
    EXPECT_EQ(fldmargins(spotbytes(&wide), &m), 8);
    EXPECT_EQ(m, (Rect{4, 8, 1, 12}));
    SpotRecord list = fieldof(spotlistfield);
    fldmargins(spotbytes(&list), &m);
    EXPECT_EQ(m, (Rect{0, 8, 1, 6}));
    SpotRecord ruled = fieldof(spotfield, 0, spotflag2showruler);
    rulercontrolrect(spotbytes(&ruled), &m);
    // As deep as the 31 pixels by which the ruler case above moves the text down.
    EXPECT_EQ(m, (Rect{0, 0, 31, 200}));
    // Only a multi-column scrolling list has a horizontal bar.
    SpotRecord plain = fieldof(spotscrollingfield), table = fieldof(spotscrollinglist, spotflagmulticolumn);
    hbarrect(spotbytes(&plain), &m);
    EXPECT_TRUE(EmptyRect(&m));
    hbarrect(spotbytes(&table), &m);
    // The bar lies along the bottom edge, so its top is the field's height of 100 less the bar's
    // thickness.
    EXPECT_EQ(m.top, 100 - GetThemeMetric(kThemeMetricScrollBarWidth));
}

TEST_F(LayoutCreate, AShortTextHasNoScrollRangeAndTheArrowsStopAtTheEnds) {
    handlefield(spots(), press({40, 40}, {{140, 200}}), kToolScrollingField);
    ASSERT_GE(openfield().index, 0);
    const WEReference we = openfield().record;
    // Started at -1, so that the zeros checked below must have been written by the call.
    int32_t value = -1, maximum = -1, page = 0;
    recalcfldscroll(spots(), openfield().index, we, 0, 1, &value, nullptr, &maximum, &page, nullptr, nullptr,
                    nullptr, nullptr);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(maximum, 0);
    EXPECT_GT(page, 0);
    // Thirty empty lines are far more than a field 100 pixels high can show.
    for (int i = 0; i < 30; i++) insertkey(kReturnCharacter, spots());
    // The caret kept in view as it passed the bottom: the stored scroll followed the text.
    SpotRecord typed;
    ::getspotat(spots(), openfield().index, &typed);
    EXPECT_GT(spotfieldscroll(&typed), 0);
    recalcfldscroll(spots(), openfield().index, we, 0, 1, &value, nullptr, &maximum, &page, nullptr, nullptr,
                    nullptr, nullptr);
    EXPECT_GT(maximum, 0);
    // Puts up the bar with the scroll and range just worked out, so that the scroll routine has a
    // control to act on.
    controlup(spots(), &value, nullptr, &maximum, 1);
    const ControlRef bar = ControlRef(layoutstate().fieldbars.globcontrolV);
    ASSERT_NE(bar, 0u);
    SetControl32BitValue(bar, maximum);
    controllscroll(bar, kPartDown);  // at the maximum: nothing
    EXPECT_EQ(GetControl32BitValue(bar), maximum);
    controllscroll(bar, kPartPageUp);
    // Goes back by one page, but not below 0 if the range is shorter than a page.
    EXPECT_EQ(GetControl32BitValue(bar), std::max<int32_t>(0, maximum - page));
    controldown(spots());
    EXPECT_EQ(layoutstate().fieldbars.globcontrolV, 0u);
    // The last lines deleted from the scrolled text: it comes down, no space left under its last line.
    SetControl32BitValue(bar, maximum);
    controlup(spots(), nullptr, nullptr, nullptr, 1);
    // The bar's value is set first and the thumb part then applied, as after a drag of the thumb,
    // to bring the text to its end.
    SetControl32BitValue(ControlRef(layoutstate().fieldbars.globcontrolV), maximum);
    controllscroll(ControlRef(layoutstate().fieldbars.globcontrolV), kPartThumb);
    controldown(spots());
    const int32_t length = textengine().WEGetTextLength(we);
    // The last ten characters are all returns, so deleting them takes away ten lines.
    textengine().WESetSelection(length - 10, length, we);
    insertkey(kBackspaceCharacter, spots());
    int32_t after = 0, aftermax = 0;
    recalcfldscroll(spots(), openfield().index, we, 0, 1, &after, nullptr, &aftermax, nullptr, nullptr,
                    nullptr, nullptr, nullptr);
    EXPECT_LT(aftermax, maximum);
    // The old scroll lies beyond the shorter range and has to be pulled back to the new maximum
    // exactly.
    EXPECT_EQ(after, aftermax);
    LongRect dest, view;
    textengine().WEGetDestRect(&dest, we);
    textengine().WEGetViewRect(&view, we);
    EXPECT_EQ(dest.bottom, view.bottom - 1);
    // Columns one pixel wide page by 10.
    SetWERecColumnWidth(we, 1);
    const Rect none{0, 0, 0, 0};
    // A bar made for this check alone, with a range of 0 to 100. The test owns it and disposes of
    // it below.
    const ControlRef columns = NewControl(w, &none, "", false, 0, 0, 100, 386, 0);
    ASSERT_NE(columns, 0u);
    SetControl32BitValue(columns, 30);
    hcontrollscroll(columns, kPartPageDown);
    // With columns one pixel wide, a page of 10 columns takes the value from 30 to 40.
    EXPECT_EQ(GetControl32BitValue(columns), 40);
    hcontrollscroll(columns, kPartUp);
    // The arrow moves by a single column, from 40 to 39.
    EXPECT_EQ(GetControl32BitValue(columns), 39);
    DisposeControl(columns);
    putdownfield(spots());
}

}  // namespace
}  // namespace pellamy
