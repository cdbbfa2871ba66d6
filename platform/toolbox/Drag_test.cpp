// Drags in this process: promised flavours made on demand, what the handlers are told as a drag moves
// over the windows, what leaves the program, and a drag arriving from another program.
#include "platform/toolbox/Drag.h"

#include "platform/toolbox/Windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr FlavorType kText = FourCC("TEXT"), kPrivate = FourCC("ZIRI"), kPNG = FourCC("PNGf");

// A scripted mouse: the points in turn, the button up with the last.
struct Path {
    std::vector<Point> points;
    size_t next = 0;
};
bool pathmouse(Point* global, void* user) {
    Path* p = static_cast<Path*>(user);
    if (p->next < p->points.size()) *global = p->points[p->next++];
    return p->next < p->points.size();
}

struct Seen {
    std::vector<std::pair<DragTrackingMessage, WindowRef>> messages;
    std::vector<DragAttributes> inwindow;
    WindowRef droppedon = 0;
    std::string text;
    OSErr answer = noErr;
};
OSErr tracker(DragTrackingMessage message, WindowRef window, void* refCon, DragRef drag) {
    Seen* s = static_cast<Seen*>(refCon);
    s->messages.push_back({message, window});
    if (message == kDragTrackingInWindow) {
        DragAttributes a = 0;
        GetDragAttributes(drag, &a);
        s->inwindow.push_back(a);
    }
    return noErr;
}
OSErr receiver(WindowRef window, void* refCon, DragRef drag) {
    Seen* s = static_cast<Seen*>(refCon);
    s->droppedon = window;
    DragItemRef item = 0;
    GetDragItemReferenceNumber(drag, 1, &item);
    Size size = 0;
    if (GetFlavorDataSize(drag, item, kText, &size) == noErr) {
        s->text.resize(size_t(size));
        GetFlavorData(drag, item, kText, s->text.data(), &size, 0);
    }
    return s->answer;
}

int sends = 0;
OSErr sendtext(FlavorType type, void*, DragItemRef item, DragRef drag) {
    sends++;
    if (type != kText) return badDragFlavorErr;
    return SetDragItemFlavorData(drag, item, type, "made", 4, 0);
}

class DragTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetDragForTesting();
        sends = 0;
        const Rect a{100, 100, 300, 300}, b{100, 400, 300, 600};
        left = NewHeadlessWindow(&a, 8, "left");
        right = NewHeadlessWindow(&b, 8, "right");
        ShowWindow(left);
        ShowWindow(right);
        InstallTrackingHandler(tracker, 0, &seen);
        InstallReceiveHandler(receiver, 0, &seen);
    }
    void TearDown() override {
        ResetDragForTesting();
        DisposeWindow(left);
        DisposeWindow(right);
    }
    // A drag of one item: a promised text and a sender-only private flavour.
    DragRef textdrag() {
        DragRef d = 0;
        EXPECT_EQ(NewDrag(&d), noErr);
        EXPECT_EQ(AddDragItemFlavor(d, 7, kText, nullptr, 0, 0), noErr);
        EXPECT_EQ(AddDragItemFlavor(d, 7, kPrivate, "abcd", 4, flavorSenderOnly), noErr);
        SetDragSendProc(d, sendtext, nullptr);
        return d;
    }
    OSErr run(DragRef d, Point from, std::vector<Point> points) {
        path.points = std::move(points);
        SetDragMouseSource(pathmouse, &path);
        EventRecord e{};
        e.what = mouseDown;
        e.where = from;
        return TrackDrag(d, &e, nilhandle);
    }
    WindowRef left = 0, right = 0;
    Seen seen;
    Path path;
};

TEST_F(DragTest, ADragFromOneWindowToAnotherTellsTheHandlersEachWindowAndDropsOnTheLast) {
    const DragRef d = textdrag();
    EXPECT_EQ(run(d, Point{200, 200}, {Point{210, 210}, Point{200, 500}}), noErr);
    using M = std::pair<DragTrackingMessage, WindowRef>;
    const std::vector<M> expected = {
        {kDragTrackingEnterHandler, left},  {kDragTrackingEnterWindow, left},
        {kDragTrackingInWindow, left},      {kDragTrackingInWindow, left},
        {kDragTrackingLeaveWindow, left},   {kDragTrackingEnterWindow, right},
        {kDragTrackingInWindow, right},     {kDragTrackingLeaveWindow, right},
        {kDragTrackingLeaveHandler, right},
    };
    EXPECT_EQ(seen.messages, expected);
    // Inside its own window, then over the other one of the same program.
    ASSERT_EQ(seen.inwindow.size(), 3u);
    EXPECT_EQ(seen.inwindow[0], kDragInsideSenderApplication | kDragInsideSenderWindow);
    EXPECT_EQ(seen.inwindow[2], kDragInsideSenderApplication | kDragHasLeftSenderWindow);
    EXPECT_EQ(seen.droppedon, right);
    EXPECT_EQ(seen.text, "made");
    // The promise is kept once: a second read takes the bytes made.
    Size size = 0;
    EXPECT_EQ(GetFlavorDataSize(d, 7, kText, &size), noErr);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(sends, 1);
    DisposeDrag(d);
}

TEST_F(DragTest, ARefusedDropAnswersNotAccepted) {
    seen.answer = dragNotAcceptedErr;
    const DragRef d = textdrag();
    EXPECT_EQ(run(d, Point{200, 200}, {Point{200, 500}}), dragNotAcceptedErr);
    DisposeDrag(d);
}

TEST_F(DragTest, ADropOutsideTheWindowsDeliversAllButTheSenderOnlyFlavoursAndKnowsTheTrash) {
    DragFakeSetOutsideFolder(DragTrashFolder() + "/files/");
    const DragRef d = textdrag();
    EXPECT_EQ(run(d, Point{200, 200}, {Point{500, 900}}), noErr);
    EXPECT_TRUE(DropLocationIsTrash(d));
    const std::vector<DragFakeItem> out = DragFakeOutsideItems();
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].flavors.size(), 1u);
    EXPECT_EQ(out[0].flavors[0].type, kText);
    EXPECT_EQ(out[0].flavors[0].data, "made");
    EXPECT_EQ(seen.droppedon, 0u);
    DisposeDrag(d);

    DragFakeSetOutsideFolder("/tmp");
    const DragRef e = textdrag();
    EXPECT_EQ(run(e, Point{200, 200}, {Point{500, 900}}), noErr);
    EXPECT_FALSE(DropLocationIsTrash(e));
    DisposeDrag(e);
}

TEST_F(DragTest, ADragFromAnotherProgramIsReadLikeAnyOtherAndNeverInsideTheSender) {
    const std::vector<DragFakeItem> items = {
        {{{kText, "hello", 0}}},
        {{{kDragFlavorTypeHFS, "/tmp/a.png", 0}, {kPNG, std::string("\x89PNG", 4), 0}}},
    };
    EXPECT_EQ(DragFakeArrive(items, {Point{200, 500}, Point{210, 510}}, kDragOptionKey), noErr);
    EXPECT_EQ(seen.droppedon, right);
    EXPECT_EQ(seen.text, "hello");
    for (DragAttributes a : seen.inwindow) EXPECT_EQ(a, kDragHasLeftSenderWindow);
    // Nothing under the last point: nobody takes it.
    EXPECT_EQ(DragFakeArrive(items, {Point{500, 900}}, 0), dragNotAcceptedErr);
}

TEST_F(DragTest, FlavoursAndItemsAreCheckedByReferenceTypeAndIndex) {
    DragRef d = 0;
    NewDrag(&d);
    EXPECT_EQ(AddDragItemFlavor(d, 1, kText, "ab", 2, 0), noErr);
    EXPECT_EQ(AddDragItemFlavor(d, 1, kText, "cd", 2, 0), duplicateFlavorErr);
    EXPECT_EQ(AddDragItemFlavor(d + 99, 1, kText, "ab", 2, 0), badDragRefErr);
    uint16_t n = 0;
    EXPECT_EQ(CountDragItemFlavors(d, 1, &n), noErr);
    EXPECT_EQ(n, 1);
    FlavorType t = 0;
    EXPECT_EQ(GetFlavorType(d, 1, 2, &t), badDragFlavorErr);
    EXPECT_EQ(GetFlavorType(d, 1, 1, &t), noErr);
    EXPECT_EQ(t, kText);
    DragItemRef item = 0;
    EXPECT_EQ(GetDragItemReferenceNumber(d, 2, &item), badDragItemErr);
    Size size = 1;
    char c = 0;
    EXPECT_EQ(GetFlavorData(d, 1, kPNG, &c, &size, 0), badDragFlavorErr);
    // A read past the end gives nothing; from an offset the rest.
    size = 8;
    char buf[8] = {};
    EXPECT_EQ(GetFlavorData(d, 1, kText, buf, &size, 1), noErr);
    EXPECT_EQ(size, 1);
    EXPECT_EQ(buf[0], 'b');
    size = 8;
    EXPECT_EQ(GetFlavorData(d, 1, kText, buf, &size, 5), noErr);
    EXPECT_EQ(size, 0);
    // A promise without a send procedure cannot be kept.
    EXPECT_EQ(AddDragItemFlavor(d, 1, kPNG, nullptr, 0, 0), noErr);
    EXPECT_EQ(GetFlavorDataSize(d, 1, kPNG, &size), cantGetFlavorErr);
    EXPECT_EQ(DisposeDrag(d), noErr);
    EXPECT_EQ(DisposeDrag(d), badDragRefErr);
}

TEST_F(DragTest, HandlersInstallOnceAndRemoveOnce) {
    EXPECT_EQ(InstallTrackingHandler(tracker, 0, &seen), duplicateHandlerErr);
    EXPECT_EQ(RemoveTrackingHandler(tracker, 0), noErr);
    EXPECT_EQ(RemoveTrackingHandler(tracker, 0), handlerNotFoundErr);
    EXPECT_EQ(RemoveReceiveHandler(receiver, 0), noErr);
    EXPECT_EQ(RemoveReceiveHandler(receiver, 0), handlerNotFoundErr);
}

TEST_F(DragTest, TheMouseMustMoveMoreThanTwoPixelsBeforeTheButtonGoesUp) {
    path.points = {Point{101, 101}, Point{102, 102}};
    SetDragMouseSource(pathmouse, &path);
    EXPECT_FALSE(WaitMouseMoved(Point{100, 100}));
    path = Path{{Point{101, 101}, Point{100, 103}, Point{100, 103}}};
    EXPECT_TRUE(WaitMouseMoved(Point{100, 100}));
}

}  // namespace
