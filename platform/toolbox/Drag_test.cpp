// Drags in this process: promised flavours made on demand, what the handlers are told as a drag moves
// over the windows, what leaves the program, and a drag arriving from another program.
#include "platform/toolbox/Drag.h"

#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/DragMouse_testkit.h"
#include "platform/toolbox/Scrap.h"
#include "platform/toolbox/Windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the drag layer without a display and compares what its handlers were told with what each
// test expects. Drags enter by three routes: TrackDrag led by a scripted mouse, DragFakeArrive
// with ready-made flavours, and the DragForeignBegin and DragDesktop calls that a desktop backend
// would make. The handlers write into a record handed over as their refCon, and since they are
// called synchronously a test can read that record as soon as the call returns. Handlers, drags
// and mouse source belong to the process rather than to a test, so the fixture resets them before
// and after each one.
constexpr FlavorType kText = FourCC("TEXT"), kPrivate = FourCC("ZIRI"), kPNG = FourCC("PNGf");

using dragtest::Path;
using dragtest::pathmouse;

// Everything here is written by the handlers except answer, which a test sets beforehand and
// receiver hands back as its verdict on the drop. A droppedon of 0 means that no receive handler
// was called.
struct Seen {
    std::vector<std::pair<DragTrackingMessage, WindowRef>> messages;
    // One entry per in-window message only, so its indices do not match those of messages.
    std::vector<DragAttributes> inwindow;
    WindowRef droppedon = 0;
    std::string text;
    OSErr answer = noErr;
};
// The attributes are read while the message is being handled, because they change as the drag
// moves on; after the drop the earlier values could not be had.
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
// Takes the first item by index, since the item's reference is whatever the sender chose. Without
// a text flavour the text stays as it was, but the drop is still recorded and answered.
OSErr receiver(WindowRef window, void* refCon, DragRef drag) {
    Seen* s = static_cast<Seen*>(refCon);
    s->droppedon = window;
    DragItemRef item = 0;
    GetDragItemReferenceNumber(drag, 1, &item);
    Size size = 0;
    // Asking for the size is what makes a promised flavour, so the buffer can be sized before the
    // bytes are copied. The same size then goes in as the buffer's capacity.
    if (GetFlavorDataSize(drag, item, kText, &size) == noErr) {
        s->text.resize(size_t(size));
        GetFlavorData(drag, item, kText, s->text.data(), &size, 0);
    }
    return s->answer;
}

// Counts the calls of sendtext, which is installed with a null refCon and so has no record to
// write to.
int sends = 0;
OSErr sendtext(FlavorType type, void*, DragItemRef item, DragRef drag) {
    // Counted before the type is checked, so a request for a wrong flavour would show up in the
    // count too.
    sends++;
    if (type != kText) return badDragFlavorErr;
    return SetDragItemFlavorData(drag, item, type, "made", 4, 0);
}

class DragTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetDragForTesting();
        sends = 0;
        // A Rect is top, left, bottom, right and a Point is vertical, then horizontal. The left
        // window spans 100 to 300 across and the right one 400 to 600, both from 100 to 300 down.
        // So {200, 200} lies in the left one, {200, 500} in the right one and {500, 900} in
        // neither.
        const Rect a{100, 100, 300, 300}, b{100, 400, 300, 600};
        left = NewHeadlessWindow(&a, 8, "left");
        right = NewHeadlessWindow(&b, 8, "right");
        ShowWindow(left);
        ShowWindow(right);
        // Window 0 installs them for both windows, so one record receives the messages of either
        // in the order they are sent.
        InstallTrackingHandler(tracker, 0, &seen);
        InstallReceiveHandler(receiver, 0, &seen);
    }
    void TearDown() override {
        // The reset comes first: it drops the handlers and the mouse source, which hold pointers
        // to seen and path, while the windows and the fixture still exist.
        ResetDragForTesting();
        DisposeWindow(left);
        DisposeWindow(right);
    }
    // A drag of one item: a promised text and a sender-only private flavour.
    DragRef textdrag() {
        DragRef d = 0;
        EXPECT_EQ(NewDrag(&d), noErr);
        // The 7 is a reference picked by the sender, not an index: the receiver reaches this item
        // through index 1, while a test may name it as 7.
        EXPECT_EQ(AddDragItemFlavor(d, 7, kText, nullptr, 0, 0), noErr);
        EXPECT_EQ(AddDragItemFlavor(d, 7, kPrivate, "abcd", 4, flavorSenderOnly), noErr);
        SetDragSendProc(d, sendtext, nullptr);
        return d;
    }
    OSErr run(DragRef d, Point from, std::vector<Point> points) {
        // The points live in the fixture because the mouse source keeps only a pointer to the
        // path, which has to stay valid while the drag runs.
        path.points = std::move(points);
        SetDragMouseSource(pathmouse, &path);
        EventRecord e{};
        e.what = mouseDown;
        // The drag starts here, ahead of the scripted points, so the starting window is entered
        // even if the first scripted point is elsewhere.
        e.where = from;
        return TrackDrag(d, &e, nilhandle);
    }
    WindowRef left = 0, right = 0;
    Seen seen;
    Path path;
};

// The hilite ring is the band of the width just inside the region, or just outside it.
TEST(DragHilite, TheRingLiesInsideOrOutsideTheRegion) {
    const Rect box{10, 10, 30, 40};
    RgnHandle region = NewRgn(), want = NewRgn(), hole = NewRgn();
    RectRgn(region, &box);
    struct Case {
        bool inside;
        // With a width of 3 the inner ring lies between 10,10,30,40 and 13,13,27,37, and the outer
        // ring between 7,7,33,43 and 10,10,30,40. In both cases the box's own edge is one border
        // of the ring.
        Rect outer, inner;
    } cases[] = {{true, box, {13, 13, 27, 37}}, {false, {7, 7, 33, 43}, box}};
    for (const Case& c : cases) {
        RectRgn(want, &c.outer);
        RectRgn(hole, &c.inner);
        // The expected ring is the outer rectangle minus the inner one, built apart from the
        // function under test.
        DiffRgn(want, hole, want);
        RgnHandle ring = NewDragHiliteRing(region, 3, c.inside);
        EXPECT_TRUE(EqualRgn(ring, want)) << c.inside;
        DisposeRgn(ring);
    }
    DisposeRgn(region);
    DisposeRgn(want);
    DisposeRgn(hole);
}

TEST_F(DragTest, ADragFromOneWindowToAnotherTellsTheHandlersEachWindowAndDropsOnTheLast) {
    const DragRef d = textdrag();
    EXPECT_EQ(run(d, Point{200, 200}, {Point{210, 210}, Point{200, 500}}), noErr);
    using M = std::pair<DragTrackingMessage, WindowRef>;
    // The left window gets two in-window messages, one for the starting point {200, 200} and one
    // for {210, 210}. The button goes up with {200, 500}, so the right window gets one, and the
    // leaving messages still follow.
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
    // Entry 0 is the starting point and entry 2 the point over the right window. There the
    // inside-window flag has gone and the has-left flag has come, while the inside-application
    // flag stays because both windows are the program's.
    EXPECT_EQ(seen.inwindow[0], kDragInsideSenderApplication | kDragInsideSenderWindow);
    EXPECT_EQ(seen.inwindow[2], kDragInsideSenderApplication | kDragHasLeftSenderWindow);
    EXPECT_EQ(seen.droppedon, right);
    EXPECT_EQ(seen.text, "made");
    // The promise is kept once: a second read takes the bytes made.
    Size size = 0;
    EXPECT_EQ(GetFlavorDataSize(d, 7, kText, &size), noErr);
    EXPECT_EQ(size, 4);
    // The receiver asked for the text during the drop and the test has just asked again, yet the
    // procedure ran once: the bytes it made were stored in the flavour.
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
    // A folder below the trash folder, written with a closing slash, must count as the trash too.
    DragFakeSetOutsideFolder(DragTrashFolder() + "/files/");
    const DragRef d = textdrag();
    EXPECT_EQ(run(d, Point{200, 200}, {Point{500, 900}}), noErr);
    EXPECT_TRUE(DropLocationIsTrash(d));
    const std::vector<DragFakeItem> out = DragFakeOutsideItems();
    ASSERT_EQ(out.size(), 1u);
    // The private flavour was added as sender-only and is left out. The text was only promised, so
    // its bytes show that delivery outside makes promises as well.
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
    // A drag from elsewhere has no window of ours to start in, so it counts as having left its
    // sender's window from the first message on, and neither inside flag is set.
    for (DragAttributes a : seen.inwindow) EXPECT_EQ(a, kDragHasLeftSenderWindow);
    // Nothing under the last point: nobody takes it.
    EXPECT_EQ(DragFakeArrive(items, {Point{500, 900}}, 0), dragNotAcceptedErr);
}

TEST_F(DragTest, FlavoursAndItemsAreCheckedByReferenceTypeAndIndex) {
    DragRef d = 0;
    NewDrag(&d);
    EXPECT_EQ(AddDragItemFlavor(d, 1, kText, "ab", 2, 0), noErr);
    // The refused duplicate must leave the first bytes alone: the count below stays 1, and the
    // read at offset 1 finds the b of "ab".
    EXPECT_EQ(AddDragItemFlavor(d, 1, kText, "cd", 2, 0), duplicateFlavorErr);
    EXPECT_EQ(AddDragItemFlavor(d + 99, 1, kText, "ab", 2, 0), badDragRefErr);
    uint16_t n = 0;
    EXPECT_EQ(CountDragItemFlavors(d, 1, &n), noErr);
    EXPECT_EQ(n, 1);
    FlavorType t = 0;
    // Flavour indices start at 1, so with a single flavour 2 is the first index out of range.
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
    // An offset beyond the end is no error: the answer is noErr with a count of 0.
    EXPECT_EQ(GetFlavorData(d, 1, kText, buf, &size, 5), noErr);
    EXPECT_EQ(size, 0);
    // A promise without a send procedure cannot be kept.
    EXPECT_EQ(AddDragItemFlavor(d, 1, kPNG, nullptr, 0, 0), noErr);
    // The flavour exists, so the error is that its bytes cannot be made, not the badDragFlavorErr
    // that the same type gave before it was added.
    EXPECT_EQ(GetFlavorDataSize(d, 1, kPNG, &size), cantGetFlavorErr);
    EXPECT_EQ(DisposeDrag(d), noErr);
    EXPECT_EQ(DisposeDrag(d), badDragRefErr);
}

TEST_F(DragTest, HandlersInstallOnceAndRemoveOnce) {
    // SetUp has already installed this handler for window 0, and the same handler with the same
    // window is refused a second time.
    EXPECT_EQ(InstallTrackingHandler(tracker, 0, &seen), duplicateHandlerErr);
    EXPECT_EQ(RemoveTrackingHandler(tracker, 0), noErr);
    EXPECT_EQ(RemoveTrackingHandler(tracker, 0), handlerNotFoundErr);
    EXPECT_EQ(RemoveReceiveHandler(receiver, 0), noErr);
    EXPECT_EQ(RemoveReceiveHandler(receiver, 0), handlerNotFoundErr);
}

TEST_F(DragTest, TheMouseMustMoveMoreThanTwoPixelsBeforeTheButtonGoesUp) {
    // The button goes up at {102, 102}, which is 2 pixels away on each axis and so not yet more
    // than 2.
    path.points = {Point{101, 101}, Point{102, 102}};
    SetDragMouseSource(pathmouse, &path);
    EXPECT_FALSE(WaitMouseMoved(Point{100, 100}));
    // A new Path also sets next back to 0. {100, 103} is 3 pixels across, which is enough. It is
    // given twice because the mouse reports the button up along with the last point, and the
    // movement has to be seen while it is still down.
    path = Path{{Point{101, 101}, Point{100, 103}, Point{100, 103}}};
    EXPECT_TRUE(WaitMouseMoved(Point{100, 100}));
}

// ---- the exchange with the desktop ----

constexpr FlavorType kHFS = kDragFlavorTypeHFS, kUTF8 = FourCC("utf8");

// Another program's drag source: its targets' bytes, and the targets asked for.
struct Source {
    std::vector<std::pair<std::string, std::string>> targets;
    std::vector<std::string> asked;
};
bool sourcefetch(const std::string& target, std::string* bytes, void* user) {
    Source* s = static_cast<Source*>(user);
    // Noted before the lookup, so a request the source cannot meet is counted as well.
    s->asked.push_back(target);
    for (const auto& [t, b] : s->targets)
        if (t == target) {
            *bytes = b;
            return true;
        }
    return false;
}
std::vector<std::string> names(const Source& s) {
    std::vector<std::string> out;
    for (const auto& t : s.targets) out.push_back(t.first);
    return out;
}
// Every item's 'hfs ' path of a drag, in order.
std::vector<std::string> paths(DragRef drag) {
    std::vector<std::string> out;
    uint16_t n = 0;
    CountDragItems(drag, &n);
    // Item indices run from 1 up to and including the count.
    for (uint16_t k = 1; k <= n; k++) {
        DragItemRef item = 0;
        GetDragItemReferenceNumber(drag, k, &item);
        Size size = 0;
        // An item without a path is passed over, so the result may be shorter than the number of
        // items.
        if (GetFlavorDataSize(drag, item, kHFS, &size) != noErr) continue;
        std::string p(size_t(size), '\0');
        GetFlavorData(drag, item, kHFS, p.data(), &size, 0);
        out.push_back(p);
    }
    return out;
}
struct Dropped {
    std::vector<std::string> paths;
    std::string text;
    OSErr textread = noErr;
    // How many targets had been fetched when the receive handler was entered, which tells the
    // layer's own reading from the handler's.
    size_t askedbefore = 0;
    // Has to be set before the drop, as filereceiver reads through it unconditionally.
    Source* source = nullptr;
};
OSErr filereceiver(WindowRef, void* refCon, DragRef drag) {
    Dropped* d = static_cast<Dropped*>(refCon);
    // Must come before the reads below, since each of them may fetch another target and raise the
    // count.
    d->askedbefore = d->source->asked.size();
    d->paths = paths(drag);
    Size size = 0;
    d->textread = GetFlavorDataSize(drag, 1, kUTF8, &size);
    if (d->textread == noErr) {
        d->text.resize(size_t(size));
        GetFlavorData(drag, 1, kUTF8, d->text.data(), &size, 0);
    }
    return noErr;
}

TEST_F(DragTest, ADragOfOursOffersItsFlavoursTextAndFilesToOtherProgramsButNotTheSendersOwn) {
    DragRef d = 0;
    NewDrag(&d);
    AddDragItemFlavor(d, 1, kText, "caf\x8E\rdone", 9, 0);  // MacRoman e-acute, a return-ended line
    AddDragItemFlavor(d, 1, kPrivate, "abcd", 4, flavorSenderOnly);
    AddDragItemFlavor(d, 1, kHFS, "/tmp/a b.txt", 12, 0);
    AddDragItemFlavor(d, 2, kHFS, "/tmp/c", 6, 0);
    const std::vector<std::string> targets = DragExportTargets(d);
    // The private targets come from the first item's flavours, without the sender-only one. The
    // text flavour adds three text targets, and the paths of both items share one file list.
    const std::vector<std::string> expected = {ScrapPrivateTarget(kText),
                                               ScrapPrivateTarget(kHFS),
                                               "UTF8_STRING",
                                               "text/plain;charset=utf-8",
                                               "text/plain",
                                               "text/uri-list"};
    EXPECT_EQ(targets, expected);
    std::string bytes;
    EXPECT_TRUE(DragExportTarget(d, "UTF8_STRING", &bytes));
    // The text is converted on the way out: the single MacRoman byte becomes the two UTF-8 bytes
    // C3 A9, and the return becomes a line feed.
    EXPECT_EQ(bytes, "caf\xC3\xA9\ndone");
    EXPECT_TRUE(DragExportTarget(d, "text/uri-list", &bytes));
    // One line per item, each ended by a return and a line feed, with the space in the first path
    // escaped as %20.
    EXPECT_EQ(bytes, "file:///tmp/a%20b.txt\r\nfile:///tmp/c\r\n");
    // Leaving the flavour out of the offer is not enough: a program may ask for a target it was
    // never offered, so the request itself must be refused.
    EXPECT_FALSE(DragExportTarget(d, ScrapPrivateTarget(kPrivate), &bytes));
    EXPECT_FALSE(DragExportTarget(d, "image/png", &bytes));
    DisposeDrag(d);
}

TEST_F(DragTest, AFileListFromAnotherProgramArrivesAsOneItemPerLocalFileReadOnlyAtTheDrop) {
    // The fixture's receiver also serves every window, so it is taken out to leave the drop to
    // filereceiver alone.
    RemoveReceiveHandler(receiver, 0);
    Source source;
    source.targets = {{"text/uri-list",
                       "# a comment\r\nfile:///tmp/one%20file\r\nfile://elsewhere.example/x\r\n"
                       "http://example.com/y\r\nfile:///tmp/two\r\n"},
                      {"UTF8_STRING", "hello"}};
    Dropped dropped;
    dropped.source = &source;
    InstallReceiveHandler(filereceiver, 0, &dropped);
    const DragRef d = DragForeignBegin(names(source), sourcefetch, &source, 0);
    DragDesktopMove(d, Point{150, 150});
    DragDesktopMove(d, Point{200, 500});
    EXPECT_EQ(DragDesktopWindow(d), right);
    EXPECT_TRUE(source.asked.empty());  // nothing read while it moves
    EXPECT_EQ(DragDesktopDrop(d), noErr);
    EXPECT_EQ(dropped.askedbefore, 1u);  // only the file list, before the handler read anything
    // Of the five lines two remain, with %20 decoded to a space. The comment, the file on another
    // host and the http address make no items.
    EXPECT_EQ(dropped.paths, (std::vector<std::string>{"/tmp/one file", "/tmp/two"}));
    EXPECT_EQ(dropped.textread, noErr);
    EXPECT_EQ(dropped.text, "hello");
    FlavorFlags flags = 0;
    GetFlavorFlags(d, 1, kHFS, &flags);
    EXPECT_EQ(flags, flavorSystemTranslated);
    using M = std::pair<DragTrackingMessage, WindowRef>;
    // The leaving messages follow the drop, so the last one names the window dropped on.
    EXPECT_EQ(seen.messages.back(), (M{kDragTrackingLeaveHandler, right}));
    DisposeDrag(d);
}

TEST_F(DragTest, AFileListReadAsTheDragArrivesGivesItsItemsToTheHandlersAndIsNotReadAgain) {
    RemoveReceiveHandler(receiver, 0);
    Source source;
    source.targets = {{"text/uri-list", "file:///tmp/one\r\nfile:///tmp/two\r\n"}};
    Dropped dropped;
    dropped.source = &source;
    InstallReceiveHandler(filereceiver, 0, &dropped);
    const DragRef d = DragForeignBegin(names(source), sourcefetch, &source, 0);
    // Read before any movement, so both items are there before a handler hears of the drag.
    DragForeignReadFiles(d);
    uint16_t count = 0;
    CountDragItems(d, &count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(source.asked.size(), 1u);
    DragDesktopMove(d, Point{200, 500});
    EXPECT_EQ(DragDesktopDrop(d), noErr);
    EXPECT_EQ(dropped.askedbefore, 1u);  // the drop did not ask for the list again
    EXPECT_EQ(dropped.paths, (std::vector<std::string>{"/tmp/one", "/tmp/two"}));
    DisposeDrag(d);
}

TEST_F(DragTest, AnotherProgramsFlavourThatCannotBeReadOrIsTooLongIsRefused) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> targets;
        bool listed, fetched;
    };
    const Case cases[] = {
        {"too long", {{"UTF8_STRING", std::string(kMostForeignFlavorBytes + 1, 'x')}}, true, false},
        {"the source gives nothing", {}, true, false},
        {"a list of no local file", {{"text/uri-list", "http://example.com/\r\n"}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Source source;
        source.targets = c.targets;
        std::vector<std::string> offered = names(source);
        if (offered.empty()) offered = {"UTF8_STRING"};  // offered, then not given
        const DragRef d = DragForeignBegin(offered, sourcefetch, &source, 0);
        DragDesktopMove(d, Point{150, 150});
        DragDesktopDrop(d);
        // Starts at 0 so that a drag left without an item 1 counts as having no flavours, whatever
        // the call answers.
        uint16_t flavours = 0;
        CountDragItemFlavors(d, 1, &flavours);
        EXPECT_EQ(flavours > 0, c.listed);
        Size size = 0;
        const FlavorType type = offered[0] == "text/uri-list" ? kHFS : kUTF8;
        EXPECT_EQ(GetFlavorDataSize(d, 1, type, &size) == noErr, c.fetched);
        DisposeDrag(d);
    }
}

TEST_F(DragTest, ADragLeavingOurWindowsTellsTheHandlersOnce) {
    Source source;
    source.targets = {{"UTF8_STRING", "x"}};
    const DragRef d = DragForeignBegin(names(source), sourcefetch, &source, 0);
    DragDesktopMove(d, Point{150, 150});
    DragDesktopLeave(d);
    // The second leave must add no messages: the drag is over no window by then, and the list
    // below holds one pair of leaving messages.
    DragDesktopLeave(d);
    using M = std::pair<DragTrackingMessage, WindowRef>;
    const std::vector<M> expected = {{kDragTrackingEnterHandler, left},
                                     {kDragTrackingEnterWindow, left},
                                     {kDragTrackingInWindow, left},
                                     {kDragTrackingLeaveWindow, left},
                                     {kDragTrackingLeaveHandler, left}};
    EXPECT_EQ(seen.messages, expected);
    EXPECT_EQ(DragDesktopDrop(d), dragNotAcceptedErr);
    DisposeDrag(d);
}

TEST_F(DragTest, TheDragImageKeepsThePixelsOfItsRegionAtItsTranslucency) {
    // Two rows high and three pixels wide.
    const Rect bounds{0, 0, 2, 3};
    GWorldPtr world = 0;
    ASSERT_EQ(NewGWorld(&world, 32, &bounds, nilhandle, 0, 0), noErr);
    // Makes the new world the current port, so that the colour and the painting below go into it.
    SetGWorld(world, 0);
    const RGBColor red{0xFFFF, 0, 0};
    RGBForeColor(&red);
    PaintRect(&bounds);
    // The region covers the top row only, placed at (50, 60) on the screen.
    RgnHandle region = NewRgn();
    const Rect top{50, 60, 51, 63};
    RectRgn(region, &top);
    DragRef d = 0;
    NewDrag(&d);
    EXPECT_EQ(SetDragImage(d, world, region, Point{0, 0}, kDragOpaqueTranslucency), noErr);
    std::vector<uint32_t> argb;
    int32_t width = 0, height = 0;
    Point topleft{};
    ASSERT_TRUE(DragImagePixels(d, &argb, &width, &height, &topleft));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(topleft.v, 50);
    EXPECT_EQ(topleft.h, 60);
    // The rows follow one another: the top three pixels are opaque red, and the second row,
    // outside the region, is fully transparent although the world is red there too.
    EXPECT_EQ(argb, (std::vector<uint32_t>{0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0, 0, 0}));
    // A translucent one is premultiplied.
    EXPECT_EQ(SetDragImage(d, world, region, Point{0, 0}, kDragStandardTranslucency), noErr);
    ASSERT_TRUE(DragImagePixels(d, &argb, &width, &height, &topleft));
    const uint32_t a = argb[0] >> 24;
    EXPECT_LT(a, 255u);
    // In premultiplied form full red is scaled by the opacity, so the red byte equals the alpha
    // byte: an alpha of 0x80 would give 0x80800000. The exact opacity is left open and only has to
    // be below 255.
    EXPECT_EQ((argb[0] >> 16) & 0xFF, a);
    DisposeDrag(d);
    DisposeRgn(region);
    DisposeGWorld(world);
}

}  // namespace
