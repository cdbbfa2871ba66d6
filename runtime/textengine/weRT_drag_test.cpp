// Drag and drop through a drag seam that holds its items in memory: drops that copy from elsewhere,
// move within the instance (one undo takes the move back) or copy with option, refusals of a drop on
// the selection itself and of items without text, the smart space of a drop, a drag started from the
// selection with its flavours made when asked, and the drop on the trash.
#include "runtime/core/mainglobals.h"
#include "runtime/fieldext/dragtext_testkit.h"
#include "runtime/textengine/weRT_dragimage.h"
#include "runtime/textengine/weRT_testkit.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "runtime/types/errors.h"
#include "testing/state/keepstate.h"

#include <map>
#include <string>
#include <vector>

namespace {

using namespace wetest;

constexpr uint16_t kOption = 0x0800;

std::string textof(WEReference we) {
    const WERec* r = _WERecOf(we);
    return std::string(reinterpret_cast<const char*>(_WEText(r)), size_t(r->textByteCount));
}

// A drag of items, each a map of flavours, the mouse where the test puts it, which goes to the trash or
// does not move when the test says, and whose tracking asks the sender for every promised flavour.
class MemoryDrags : public dragtest::MemoryDrags {
  public:
    bool trash = false, moved = true;
    bool image = false;  // TrackDrag was given a picture of the dragged text
    std::vector<OSType> promised;
    DragSendProc send = nullptr;
    DragItemRef sender = 0;
    // What TrackDrag asked the sender for, by flavour.
    std::map<OSType, std::string> sent;

    bool DraggedToTrash(DragRef) override { return trash; }
    bool WaitMouseMoved(Point) override { return moved; }
    int16_t TrackDrag(DragItemRef item, const OSType* flavours, int32_t count, DragSendProc proc, RgnHandle,
                      GWorldPtr picture, RgnHandle, Point, uint16_t, DragRef* drag) override {
        image = picture != 0;
        promised.assign(flavours, flavours + count);
        sender = item;
        send = proc;
        // The receiver asks for every promised flavour; the drag then holds them as its one item.
        items.assign(1, {});
        for (OSType f : promised) {
            Handle h = NewHandle(0);
            if (proc(f, item, 1, h) == noErr) {
                sent[f] = tvhandles::text(h);
                items[0][f] = sent[f];
            }
            DisposeHandle(h);
        }
        *drag = 1;
        return 0;
    }
};

struct Drag : EngineFixture {
    Standin<MemoryDrags, DragSeam> drags{mainglobals.seams.drag};
    // The mouse over the edge before the offset of the one-line text.
    void mouseat(int32_t offset) { drags.mouse = Point{5, int16_t(offset * cw('a'))}; }
    // A drag of the text from the instance itself: the sender flavour names it.
    void fromitself(WEReference we, const std::string& text) {
        std::string sender(sizeof we, '\0');
        std::memcpy(sender.data(), &we, sizeof we);
        drags.items = {{{FourCC("TEXT"), text}, {kWESenderFlavour, sender}}};
    }
    // The items dropped before the offset, and accepted.
    void drop(const decltype(drags.items)& items, int32_t offset, WEReference we) {
        drags.items = items;
        mouseat(offset);
        ASSERT_EQ(WEReceiveDrag(1, we), noErr);
    }
    // The text after a drop, and the selection over what it put.
    static void expectdropped(WEReference we, const std::string& text, int32_t from, int32_t to) {
        EXPECT_EQ(textof(we), text);
        int32_t start = 0, end = 0;
        WEGetSelection(&start, &end, we);
        EXPECT_EQ(start, from);
        EXPECT_EQ(end, to);
    }
};

// The standard drop highlight rings the view, or the rectangle its owner gave, and takes the ring away
// again.
TEST_F(Drag, TheStandardDropHighlightRingsTheViewOrTheOwnersRectangle) {
    WEReference we = make("abc", 200);
    Rect view{};
    GetRegionBounds(rec(we)->viewRegion, &view);
    ASSERT_EQ(_WEStdHiliteDropArea(1, true, we), noErr);
    ASSERT_EQ(_WEStdHiliteDropArea(1, false, we), noErr);
    const Rect owners{2, 3, 20, 40};
    ASSERT_EQ(WESetProperty(kWEPropertyCreator, kWEPropDragHilite, int32_t(sizeof owners), &owners, we),
              noErr);
    ASSERT_EQ(_WEStdHiliteDropArea(1, true, we), noErr);
    ASSERT_EQ(drags.hilites.size(), 3u);
    EXPECT_TRUE(EqualRect(&drags.hilites[0], &view));
    EXPECT_TRUE(EmptyRect(&drags.hilites[1])) << "hidden";
    EXPECT_TRUE(EqualRect(&drags.hilites[2], &owners));
}

TEST_F(Drag, ADropFromElsewhereCopiesAndOneFromTheInstanceMoves) {
    const WEReference we = make("abc def");
    WEFeatureFlag(featureUndo, weBitSet, we);
    // Two items from elsewhere land one after the other, the selection over both.
    ASSERT_NO_FATAL_FAILURE(drop({{{FourCC("TEXT"), "XY"}}, {{FourCC("TEXT"), "Z"}}}, 3, we));
    expectdropped(we, "abcXYZ def", 3, 6);
    EXPECT_EQ(WEGetModCount(we), 1);
    // The instance's own selection moves; one undo takes the move back.
    WESetSelection(0, 3, we);
    fromitself(we, "abc");
    mouseat(10);
    const int32_t before = WEGetModCount(we);
    ASSERT_EQ(WEReceiveDrag(1, we), noErr);
    expectdropped(we, "XYZ defabc", 7, 10);
    EXPECT_EQ(WEGetModCount(we), before + 2);
    ASSERT_EQ(WEUndo(we), noErr);
    EXPECT_EQ(textof(we), "abcXYZ def");
    // With option it copies.
    WESetSelection(0, 3, we);
    fromitself(we, "abc");
    drags.modifiers = kOption;
    mouseat(10);
    ASSERT_EQ(WEReceiveDrag(1, we), noErr);
    EXPECT_EQ(textof(we), "abcXYZ defabc");
    drags.modifiers = 0;
    // A drop on the selection itself, outside the view, or of an item without text is refused.
    WESetSelection(0, 3, we);
    fromitself(we, "abc");
    mouseat(2);
    EXPECT_EQ(WEReceiveDrag(1, we), kErrDragNotAccepted);
    drags.mouse = Point{5, 3000};
    EXPECT_EQ(WEReceiveDrag(1, we), kErrDragNotAccepted);
    drags.items = {{{FourCC("JPEG"), "x"}}};
    EXPECT_FALSE(WECanAcceptDrag(1, we));
    EXPECT_EQ(WEReceiveDrag(1, we), kErrBadFlavour);
    EXPECT_EQ(textof(we), "abcXYZ defabc");
    WEFeatureFlag(featureReadOnly, weBitSet, we);
    drags.items = {{{FourCC("TEXT"), "x"}}};
    EXPECT_FALSE(WECanAcceptDrag(1, we));
}

TEST_F(Drag, ASmartDropPutsItsSpaceOutsideTheNewSelection) {
    const WEReference we = make("one two");
    WEFeatureFlag(featureSmartCutPaste, weBitSet, we);
    ASSERT_NO_FATAL_FAILURE(drop({{{FourCC("TEXT"), "new"}}}, 7, we));
    expectdropped(we, "one two new", 8, 11);
}

TEST_F(Drag, ADragFromTheSelectionPromisesItsFlavoursAndMakesThemWhenAsked) {
    const WEReference we = make("abc def");
    WEFeatureFlag(featureDragDrop, weBitSet, we);
    WESetSelection(4, 7, we);
    // A click inside the selection drags it; the mouse not moving makes it an ordinary click.
    drags.moved = false;
    WEClick(Point{5, int16_t(5 * cw('a'))}, 0, 1000, we);
    int32_t from = 0, to = 0;
    WEGetSelection(&from, &to, we);
    EXPECT_EQ(from, 5);
    EXPECT_EQ(to, 5);
    WESetSelection(4, 7, we);
    drags.moved = true;
    mainglobals.appshell.translucentDragLimit = 1 << 20;  // a picture of the text rides with the drag
    ASSERT_EQ(_WEDrag(Point{5, int16_t(5 * cw('a'))}, 0, 0, we), noErr);
    std::vector<OSType> expected(_weStandardFlavors, _weStandardFlavors + kWEStandardFlavourCount);
    expected.push_back(kWESenderFlavour);
    EXPECT_EQ(drags.promised, expected);
    EXPECT_EQ(drags.sent[FourCC("TEXT")], "def");
    EXPECT_EQ(drags.sent[FourCC("RTF ")].rfind("{\\rtf1", 0), 0u);  // made by the field code's writer
    EXPECT_TRUE(drags.image);
    EXPECT_TRUE(_WEIsWarpOriginatedDrag(1, we));
    EXPECT_EQ(textof(we), "abc def");
    // Dropped on the trash, the selection goes, unless option was held.
    drags.trash = true;
    drags.modifiers = kOption;
    ASSERT_EQ(_WEDrag(Point{5, int16_t(5 * cw('a'))}, 0, 0, we), noErr);
    EXPECT_EQ(textof(we), "abc def");
    drags.modifiers = 0;
    ASSERT_EQ(_WEDrag(Point{5, int16_t(5 * cw('a'))}, 0, 0, we), noErr);
    EXPECT_EQ(textof(we), "abc ");
    // A mono-styled instance promises its text alone.
    const WEReference mono = make("plain");
    WEFeatureFlag(featureMonoStyled, weBitSet, mono);
    WESetSelection(0, 5, mono);
    drags.trash = false;
    ASSERT_EQ(_WEDrag(Point{5, 1}, 0, 0, mono), noErr);
    EXPECT_EQ(drags.promised, (std::vector<OSType>{FourCC("TEXT"), kWESenderFlavour}));
}

TEST_F(Drag, TheDragPictureOfTheSelectionIsMadeOnlyUpToTheTranslucentLimit) {
    const WEReference we = make("abc def");
    WESetSelection(4, 7, we);
    RgnHandle hilite = WEGetHiliteRgn(-1, -1, we);
    ASSERT_TRUE(hilite);
    Rect expected;
    GetRegionBounds(hilite, &expected);
    DisposeRgn(hilite);
    const int32_t area = int32_t(expected.right - expected.left) * int32_t(expected.bottom - expected.top);
    ASSERT_GT(area, 0);
    KeepState keep(mainglobals.appshell.translucentDragLimit);
    struct Case {
        int32_t limit;
        bool picture;
    };
    for (const Case c : {Case{area, true}, Case{area - 1, false}}) {
        SCOPED_TRACE(c.limit);
        mainglobals.appshell.translucentDragLimit = c.limit;
        GWorldPtr world = 0;
        RgnHandle region = nilhandle;
        ASSERT_EQ(_WEMakeDragImage(&world, &region, we), noErr);
        ASSERT_TRUE(region);
        Rect got;
        GetRegionBounds(region, &got);
        EXPECT_EQ(got.right - got.left, expected.right - expected.left);
        EXPECT_EQ(got.bottom - got.top, expected.bottom - expected.top);
        EXPECT_EQ(world != 0, c.picture);
        if (world) {
            Rect bounds;
            GetPortBounds(world, &bounds);
            EXPECT_EQ(bounds.right - bounds.left, expected.right - expected.left);
            DisposeGWorld(world);
        }
        DisposeRgn(region);
    }
}

TEST_F(Drag, WithoutADragServiceNothingCanBeDragged) {
    mainglobals.seams.drag = nullptr;
    const WEReference we = make("abc");
    WESetSelection(0, 3, we);
    EXPECT_EQ(_WEDrag(Point{5, 1}, 0, 0, we), kWENoDrag);
    EXPECT_EQ(WEReceiveDrag(1, we), kErrBadFlavour);  // no items to accept
    EXPECT_EQ(dragseam().GetFlavorData(1, 1, FourCC("TEXT"), nilhandle), kErrDragNotAvailable);
}

}  // namespace
