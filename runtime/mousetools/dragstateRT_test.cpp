// Drag and drop in a card window through the headless drag layer: the handlers following
// allowDragAndDrop, the classification of drags entering a browse window, the field target and its
// caret, the state left after a drop, a spot picked and what its drag carries, and a dropped spot's
// placing.
#include "runtime/mousetools/dragstateRT.h"
#include "runtime/mousetools/mousetoolsown.h"

#include "platform/toolbox/Drag.h"
#include "platform/toolbox/DragMouse_testkit.h"
#include "runtime/mousetools/dragoutRT.h"
#include "runtime/mousetools/dragseamRT.h"
#include "runtime/mousetools/dragtrackRT.h"
#include "runtime/mousetools/mousetools_testkit.h"
#include "runtime/mousetools/scrollbarRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "runtime/rendering/cardwindRT.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace playerkit;

// The spots take indices 0, 1 and 2 in this order, and the tests use those numbers directly. A
// rect here is top, left, bottom, right, so Source's 20,20,60,300 reads back from the rect
// property as 20,20,300,60. Point{250, 250} is vertical first and lies on none of the three spots.
const char kManifest[] = "project\n"
                         "window \"Drags\" rect 100,100,400,500\n"
                         "background \"B\"\n"
                         "card \"C\" background \"B\"\n"
                         "field \"Source\" rect 20,20,60,300 text \"hello world\"\n"
                         "field \"Target\" rect 100,20,140,300 text \"abc\"\n"
                         "graphic line \"Stroke\" from 200,20,200,120\n";

constexpr FlavorType kText = FourCC("TEXT");

using mousekit::global;

// The drag state as a tracking handler installed after the program's saw it in the window.
struct Snapshot {
    // The tracking handler writes only 0 or 1 here, so a remaining -1 shows that no step inside
    // the window was seen.
    int16_t canaccept = -1;
    OSType flavour = 0;
    uint8_t istext = 0, isrtf = 0, isimage = 0;
    int16_t targetidx = -1;
    int32_t insertposition = -1;
};
Snapshot gSeen;
// Copies the state while the drag is still running, because the drop empties it. Each step inside
// the window overwrites the one before, so a test sees the state at the path's last point there.
OSErr snapshot(DragTrackingMessage message, WindowRef, void*, DragRef) {
    if (message != kDragTrackingInWindow) return noErr;
    const DragStateRecord& d = mousetoolsown().drag;
    // The values are matched by position, so their order has to follow the fields of Snapshot.
    gSeen = Snapshot{d.canaccept, d.dragflavor, d.istext, d.isrtf, d.isimage, d.targetidx, d.insertposition};
    return noErr;
}

// A receiving side that keeps what a drop carried.
struct Received {
    int calls = 0;
    std::string text;
    ObjectDescriptor spot{};
    bool hasspot = false;
    // -1 means that the drop carried no picture, which a size of 0 would not tell apart from an
    // empty one.
    Size picture = -1;
    std::string style;
};
Received gReceived;
// Takes the place of the receive hook and looks at item 1 only. Asking for a flavour's size
// doubles as the test for its presence, so a flavour that is absent leaves its field at the
// default.
OSErr keepdrop(WindowRef, void*, DragRef drag) {
    gReceived.calls++;
    DragItemRef item = 0;
    GetDragItemReferenceNumber(drag, 1, &item);
    Size size = 0;
    if (GetFlavorDataSize(drag, item, kText, &size) == noErr) {
        gReceived.text.resize(size_t(size));
        GetFlavorData(drag, item, kText, gReceived.text.data(), &size, 0);
    }
    if (GetFlavorDataSize(drag, item, FourCC("PICT"), &size) == noErr) gReceived.picture = size;
    if (GetFlavorDataSize(drag, item, FourCC("styl"), &size) == noErr) {
        gReceived.style.resize(size_t(size));
        GetFlavorData(drag, item, FourCC("styl"), gReceived.style.data(), &size, 0);
    }
    if (GetFlavorDataSize(drag, item, kSpotDragFlavor, &size) == noErr) {
        Handle h = NewHandle(size);
        GetFlavorData(drag, item, kSpotDragFlavor, HandlePtr(h), &size, 0);
        gReceived.hasspot = unpackziri(h, &gReceived.spot) == 0;
        DisposeHandle(h);
    }
    // Whoever receives the drop has to empty the shared state. Entering a window resets the target
    // and the caret but not dragread, by which isdragged skips a spot as a target.
    clearDragVars();
    return noErr;
}

using dragtest::Path;
using dragtest::pathmouse;

// Starts each test on the same card with dragging switched on and Target as the one field set to
// take drops. The project is declared before the run, so it is destroyed after it.
class CardDrags : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startbuilt(project));
        // This has to come before the snapshot handler is installed below, so that the program's
        // handler has updated the state by the time the snapshot reads it.
        typed("set the allowDragAndDrop to true");
        // fieldtakesdrag refuses a field without this flag, even for plain text.
        typed("set the allowDrop of card field \"Target\" to true");
        list = mainglobals.appshell.currwind.cardspots;
        // Both records are globals that outlive the fixture, so values from an earlier test would
        // otherwise still be in them.
        gSeen = Snapshot{};
        gReceived = Received{};
        InstallTrackingHandler(snapshot, 0, nullptr);
    }
    void TearDown() override {
        RemoveTrackingHandler(snapshot, 0);
        // The tests hand over the address of a local Path, which is gone once the test body ends,
        // so the source must not keep pointing at it.
        SetDragMouseSource(dragmousesource, nullptr);
    }
    const TempProject project{"carddrags", kManifest};
    PlayerRun run;
    Handle list{};
    KeepState<OSErr (*)(WindowRef, void*, DragRef)> keep{mainglobals.hooks.drops.receive};
};

TEST_F(CardDrags, TheHandlersAreInstalledOnceWhileAllowDragAndDropIsTrue) {
    typed("set the allowDragAndDrop to true");
    // Installing the handler a second time is used as a probe: the duplicate error proves that it
    // is already there.
    EXPECT_EQ(InstallTrackingHandler(MyDefaultTrackingHandler, 0, nullptr), duplicateHandlerErr);
    typed("set the allowDragAndDrop to false");
    typed("set the allowDragAndDrop to false");
    // Success here means that the handler was absent, but the probe has now installed it, so the
    // next line takes it out again.
    EXPECT_EQ(InstallTrackingHandler(MyDefaultTrackingHandler, 0, nullptr), noErr);
    EXPECT_EQ(RemoveTrackingHandler(MyDefaultTrackingHandler, 0), noErr);
    // Without the drag layer nothing is installed and the result says so; the property keeps its value.
    mainglobals.appshell.hasDragMgr = 0;
    typed("set the allowDragAndDrop to true");
    EXPECT_EQ(typed("put the allowDragAndDrop"), "true");
    EXPECT_EQ(typed("put the result"), "Drag and drop is not available.");
    EXPECT_EQ(InstallTrackingHandler(MyDefaultTrackingHandler, 0, nullptr), noErr);
    RemoveTrackingHandler(MyDefaultTrackingHandler, 0);
    // The flag belongs to the global state and not to the fixture, so it is put back by hand.
    mainglobals.appshell.hasDragMgr = 1;
}

TEST_F(CardDrags, ADragEnteringABrowseWindowIsClassifiedByWhatItCarries) {
    struct Case {
        const char* what;
        std::vector<DragFakeItem> items;
        uint16_t modifiers;
        int16_t favourites;
        int16_t accepted;
        OSType flavour;
    };
    const Case cases[] = {
        {"text", {{{{kText, "x", 0}}}}, 0, 0, 1, kText},
        {"rich text from another program", {{{{FourCC("RTF "), "{\\rtf1 x}", 0}}}}, 0, 0, 1, FourCC("RTF ")},
        {"a picture", {{{{FourCC("PICT"), "p", 0}}}}, 0, 0, 1, FourCC("PICT")},
        {"a text file", {{{{kDragFlavorTypeHFS, "/tmp/notes.txt", 0}}}}, 0, 0, 1, kText},
        {"a document", {{{{kDragFlavorTypeHFS, "/tmp/letter.docx", 0}}}}, 0, 0, 1, FourCC("RTF ")},
        {"a document with the control key",
         {{{{kDragFlavorTypeHFS, "/tmp/letter.docx", 0}}}},
         kDragControlKey,
         0,
         1,
         kText},
        {"an image file", {{{{kDragFlavorTypeHFS, "/tmp/photo.png", 0}}}}, 0, 0, 1, FourCC("PICT")},
        {"an unknown file", {{{{kDragFlavorTypeHFS, "/tmp/data.bin", 0}}}}, 0, 0, 0, kDragFlavorNone},
        {"an unknown flavour", {{{{FourCC("zzzz"), "?", 0}}}}, 0, 0, 0, kDragFlavorNone},
        {"an unknown flavour with favourites", {{{{FourCC("zzzz"), "?", 0}}}}, 0, 1, 1, FourCC("????")},
        {"two texts", {{{{kText, "a", 0}}}, {{{kText, "b", 0}}}}, 0, 0, 0, kDragFlavorNone},
        {"two texts with favourites", {{{{kText, "a", 0}}}, {{{kText, "b", 0}}}}, 0, 1, 1, FourCC("????")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mainglobals.appshell.allowFavorites = c.favourites;
        // Without this reset, a case whose drag never reached the window would be judged by the
        // values of the case before it.
        gSeen = Snapshot{};
        DragFakeArrive(c.items, {global(Point{250, 250})}, c.modifiers);
        EXPECT_EQ(gSeen.canaccept, c.accepted);
        EXPECT_EQ(gSeen.flavour, c.flavour);
    }
    mainglobals.appshell.allowFavorites = 0;
}

TEST_F(CardDrags, TextDroppedOnAFieldGoesInAtTheCaretAndTheDragStateIsEmptyAfter) {
    // Over the target field's first line, just after its first character.
    const Point at = global(Point{110, 32});
    EXPECT_EQ(DragFakeArrive({{{{kText, "XY", 0}}}}, {global(Point{250, 250}), at}, 0), noErr);
    EXPECT_EQ(gSeen.targetidx, 1);
    // The caret goes between "a" and "b", so the dropped "XY" turns "abc" into "aXYbc". No spaces
    // are added because the field's text instance has smart cut and paste cleared.
    EXPECT_EQ(gSeen.insertposition, 1);
    EXPECT_EQ(typed("put card field \"Target\""), "aXYbc");
    const DragStateRecord& d = mousetoolsown().drag;
    EXPECT_EQ(d.targetidx, -1);
    EXPECT_EQ(d.caretoffset, -1);
    EXPECT_EQ(d.insertposition, -1);
    EXPECT_EQ(d.dragflavor, kDragFlavorNone);
    // The region and the saved pixels have to go together: the pixels are what takes the ring off
    // the screen.
    EXPECT_FALSE(d.hiliteregion);
    EXPECT_EQ(d.hilitebits, 0u);
    // Below the text but inside the field: at the end. A locked field takes nothing.
    EXPECT_EQ(DragFakeArrive({{{{kText, "!", 0}}}}, {global(Point{135, 200})}, 0), noErr);
    EXPECT_EQ(typed("put card field \"Target\""), "aXYbc!");
    typed("set the lockText of card field \"Target\" to true");
    // This is the point that took "XY" before, so the lock alone makes the difference:
    // fieldtakesdrag refuses, no target is found and the drop is turned down.
    EXPECT_EQ(DragFakeArrive({{{{kText, "?", 0}}}}, {global(Point{110, 32})}, 0), dragNotAcceptedErr);
    EXPECT_EQ(typed("put card field \"Target\""), "aXYbc!");
}

TEST_F(CardDrags, APickedSpotCarriesItselfAndAFieldItsTextAndStaysWhereItWas) {
    // With the hook replaced, the program does nothing with the drop, so the tests see just what
    // the drag carried.
    mainglobals.hooks.drops.receive = keepdrop;
    Path path{{global(Point{50, 250}), global(Point{260, 260})}};
    SetDragMouseSource(pathmouse, &path);
    typed("set the allowDrag of card field \"Source\" to true");
    mainglobals.appshell.theevent.where = Point{30, 40};
    EXPECT_EQ(typed("pick card field \"Source\""), "");
    EXPECT_EQ(gReceived.calls, 1);
    EXPECT_EQ(gReceived.text, "hello world");
    ASSERT_TRUE(gReceived.hasspot);
    // The descriptor names the spot by its list and index and holds no copy of its record, so it
    // is good only while the list keeps its order.
    EXPECT_EQ(gReceived.spot.spotindex, 0);
    EXPECT_EQ(gReceived.spot.spotlist, list);
    EXPECT_EQ(typed("put the rect of card field \"Source\""), "20,20,300,60");
    EXPECT_EQ(typed("put the dragObject"), "");
    // A spot that does not allow dragging is not dragged.
    path = Path{{global(Point{50, 250}), global(Point{260, 260})}};
    // Target allows drops but not dragging, two separate flags, so the count of drops stays at 1.
    typed("pick card field \"Target\"");
    EXPECT_EQ(gReceived.calls, 1);
}

// A press on the selection of an open scrolling field that allows dragging drags the selected text
// out; the selection stays as it was.
TEST_F(CardDrags, APressOnTheSelectionOfAScrollingFieldDragsItOut) {
    mainglobals.hooks.drops.receive = keepdrop;
    typed("set the style of card field \"Source\" to scrolling");
    typed("set the allowDrag of card field \"Source\" to true");
    typed("select word 2 of card field \"Source\"");
    // Selecting text has opened the field; without an open field the text instance read next would
    // be no use.
    ASSERT_EQ(mainglobals.appshell.openfield, 0);
    const WEReference we = mainglobals.appshell.openfieldtext;
    LongPt at{};
    int16_t line = 0;
    // Offset 8 lies within "world", which spans 6 to 11, so the press falls inside the selection
    // and not on its edge.
    textengine().WEGetPoint(8, 0, &at, &line, we);
    // Half the line's height is added so that the press lands in the middle of the line and not on
    // its top edge.
    const Point down{int16_t(at.v + line / 2), int16_t(at.h)};
    Path path{{global(down), global(Point{260, 260})}};
    SetDragMouseSource(pathmouse, &path);
    mainglobals.appshell.theevent.where = global(down);
    int16_t clicked = -1;
    EXPECT_EQ(scrollclick(list, down, &clicked), 0);
    EXPECT_EQ(gReceived.calls, 1);
    EXPECT_EQ(gReceived.text, "world");
    int32_t from = 0, to = 0;
    textengine().WEGetSelection(&from, &to, we);
    EXPECT_EQ(printed("%d-%d", int(from), int(to)), "6-11");
}

// The dark pixels of the drag image a drop showed (premultiplied: a pixel darker than half its
// opacity), -1 for a drag without an image.
int gDarkPixels = -1;
OSErr countdark(WindowRef, void*, DragRef drag) {
    std::vector<uint32_t> argb;
    int32_t width = 0, height = 0;
    Point topleft{};
    gDarkPixels = -1;
    if (DragImagePixels(drag, &argb, &width, &height, &topleft)) {
        gDarkPixels = 0;
        // Only the green byte is compared, against the alpha. Opaque with green 48 counts as dark,
        // since 96 is less than 255. White at alpha 128 has green 128 when premultiplied, and 256
        // is not less than 128, so a faint pixel is not taken for a dark one.
        for (uint32_t p : argb)
            if ((p >> 24) && ((p >> 8) & 0xFF) * 2 < (p >> 24)) gDarkPixels++;
    }
    clearDragVars();
    return noErr;
}

// A hidden spot is dragged as it would show: its picture rides under the mouse, and the window still
// hides it afterwards.
TEST_F(CardDrags, AHiddenSpotIsDrawnIntoItsDragImage) {
    mainglobals.hooks.drops.receive = countdark;
    typed("set the allowDrag of card field \"Source\" to true");
    // The visible pass shows that the measure works on an ordinary spot; the hidden pass then has
    // to meet the same expectation.
    for (const char* shown : {"show", "hide"}) {
        SCOPED_TRACE(shown);
        typed(std::string(shown) + " card field \"Source\"");
        Path path{{global(Point{50, 250}), global(Point{260, 260})}};
        SetDragMouseSource(pathmouse, &path);
        mainglobals.appshell.theevent.where = Point{30, 40};
        typed("pick card field \"Source\"");
        // This fails both for a drag without an image (-1) and for an image with nothing dark in
        // it (0).
        EXPECT_GT(gDarkPixels, 0);
    }
    EXPECT_EQ(typed("put the visible of card field \"Source\""), "false");
    // If this flag stayed set, visiblehere would let hidden spots be hit and become drop targets.
    EXPECT_EQ(windowflags(mainglobals.appshell.currwind) & windshowinvisibles, 0);
}

TEST_F(CardDrags, PickedSelectedSpotsCarryAPictureOfThemAndLeaveOutThoseThatCannotBeDragged) {
    mainglobals.hooks.drops.receive = keepdrop;
    Path path{{global(Point{50, 250}), global(Point{260, 260})}};
    SetDragMouseSource(pathmouse, &path);
    // Nothing selected that allows dragging: no drag. The mouse is over the line, which pick selected
    // hits among the selected spots.
    typed("choose pointer tool");
    typed("select card graphic \"Stroke\"");
    mainglobals.appshell.theevent.where = Point{200, 70};
    typed("pick selected");
    EXPECT_EQ(gReceived.calls, 0);
    typed("set the allowDrag of card graphic \"Stroke\" to true");
    typed("select card graphic \"Stroke\"");
    path = Path{{global(Point{50, 250}), global(Point{260, 260})}};
    mainglobals.appshell.theevent.where = Point{200, 70};
    typed("pick selected");
    EXPECT_EQ(gReceived.calls, 1);
    EXPECT_TRUE(gReceived.hasspot);
    // A drag of selected spots names the window, whereas a single picked spot is named by its own
    // list and index.
    EXPECT_EQ(gReceived.spot.kind, kObjectWindow);
    EXPECT_GT(gReceived.picture, 0);
}

TEST_F(CardDrags, AFieldWithoutStyleRunsCarriesAStyleOfOneRunFromItsTrailer) {
    mainglobals.hooks.drops.receive = keepdrop;
    Path path{{global(Point{50, 250}), global(Point{260, 260})}};
    SetDragMouseSource(pathmouse, &path);
    typed("set the allowDrag of card field \"Source\" to true");
    // The field's packed text rewritten without style elements: the count 0, the text, the trailer.
    SpotRecord s;
    ASSERT_TRUE(getspotat(list, 0, &s));
    const Handle data = spotdata(&s);
    int16_t count = 0;
    std::memcpy(&count, HandlePtr(data), 2);
    // The data starts with a 16-bit count followed by 20 bytes for each style element. With a
    // count of 1, 22 bytes are skipped, and the text and its trailer remain.
    const Size size = GetHandleSize(data), skip = 2 + 20 * Size(count > 0 ? count : 0);
    std::string bytes(reinterpret_cast<const char*>(HandlePtr(data)) + skip, size_t(size - skip));
    bytes.insert(0, 2, '\0');
    SetHandleSize(data, Size(bytes.size()));
    // The pointer is fetched again after the resize, because changing a handle's size may move its
    // block. The handle itself stays the same, so the spot's record needs no update.
    std::memcpy(HandlePtr(data), bytes.data(), bytes.size());
    typed("pick card field \"Source\"");
    ASSERT_EQ(gReceived.calls, 1);
    EXPECT_EQ(gReceived.text, "hello world");
    // 2 bytes for the count and 20 for the single run.
    ASSERT_EQ(gReceived.style.size(), 22u);
    int16_t runs = 0, height = 0;
    int32_t start = -1;
    std::memcpy(&runs, gReceived.style.data(), 2);
    // The run starts at byte 2, which is not aligned for a 32-bit value, so the fields are copied
    // out and not read through a cast pointer.
    std::memcpy(&start, gReceived.style.data() + 2, 4);
    std::memcpy(&height, gReceived.style.data() + 6, 2);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(start, 0);
    EXPECT_GT(height, 0);
}

TEST_F(CardDrags, ACopiedSpotGetsANewIdAndIsSelectedAndMovedByTheDropOffset) {
    typed("put the id of card graphic \"Stroke\" into oldid");
    DragStateRecord& d = mousetoolsown().drag;
    // No drag has run here, so the target that tracking would have left is filled in by hand.
    d.targetq = list;
    d.targetdesk = mainglobals.appshell.currwind;
    SpotRecord s;
    ASSERT_TRUE(getspotat(list, 2, &s));
    const Size at = GetHandleSize(list);
    SetHandleSize(list, at + Size(sizeof s));
    // The copy goes at the old end of the list, as index 3, because AlignNewObject works on the
    // last spot.
    std::memcpy(HandlePtr(list) + at, &s, sizeof s);
    // The mouse is subtracted from the drop offset, so at 0,0 the spot moves by exactly 10 down
    // and 30 to the right.
    mainglobals.appshell.theevent.where = Point{0, 0};
    AlignNewObject(Point{10, 30});
    SpotRecord copy;
    ASSERT_TRUE(getspotat(list, 3, &copy));
    EXPECT_NE(spotid(&copy), spotid(&s));
    EXPECT_EQ(spotselect(&copy), 3);
    const Rect b = spotbounds(&s), c = spotbounds(&copy);
    EXPECT_EQ(c.left - b.left, 30);
    EXPECT_EQ(c.top - b.top, 10);
    // An unchanged width shows that the spot was moved as a whole and not stretched at one side.
    EXPECT_EQ(c.right - c.left, b.right - b.left);
}

}  // namespace
