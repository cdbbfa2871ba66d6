// Embedded objects: the handler registry and its lookup order, the making and freeing of objects with
// their runs (deleting, restyling, replacing the text, disposing), undo that brings a deleted object
// back as a new one, the stream handler's default data, the room an object takes on its line, its
// frame and its drawing.
#include "platform/quickdraw/QDGolden_testkit.h"
#include "platform/quickdraw/Regions.h"
#include "runtime/core/mainglobals.h"
#include "runtime/textengine/weRT_testkit.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/fakes/memoryclipboard.h"
#include "testing/fakes/seamfakes.h"
#include "testing/state/keepstate.h"

#include <string>
#include <vector>

namespace {

using namespace wetest;

constexpr OSType kPict = FourCC("PICT"), kLink = FourCC("TLnk");

// What the handlers saw.
struct Calls {
    std::vector<std::string> log;
    Point made{40, 50};
    OSErr newanswer = noErr, streamanswer = noErr;
};
Calls* gCalls = nullptr;

OSErr onnew(Point* size, WEObjectReference) {
    gCalls->log.push_back("new");
    if (gCalls->newanswer == noErr) *size = gCalls->made;
    return gCalls->newanswer;
}
OSErr onfree(WEObjectReference object) {
    gCalls->log.push_back("free " + tvhandles::text(WEGetObjectDataHandle(object)));
    Handle data = WEGetObjectDataHandle(object);
    DisposeHandle(data);
    return noErr;
}
OSErr ondraw(const Rect* r, WEObjectReference) {
    gCalls->log.push_back("draw " + std::to_string(r->left) + "," + std::to_string(r->top) + "," +
                          std::to_string(r->right) + "," + std::to_string(r->bottom));
    return noErr;
}
bool onclick(Point, uint16_t modifiers, uint32_t, WEObjectReference) {
    gCalls->log.push_back("click " + std::to_string(modifiers));
    return true;
}
OSErr onhover(int16_t stage, Point, RgnHandle region, WEObjectReference) {
    gCalls->log.push_back("hover " + std::to_string(stage) + (region ? " region" : ""));
    return noErr;
}
OSErr onstream(int16_t kind, OSType*, Handle data, WEObjectReference) {
    if (gCalls->streamanswer != noErr) return gCalls->streamanswer;
    const std::string s = "kind" + std::to_string(kind);
    DebugSetHandleSize(data, Size(s.size()));
    std::memcpy(HandlePtr(data), s.data(), s.size());
    return noErr;
}

struct Objects : EngineFixture {
    Calls calls;
    KeepState<Handle> keepobjecthandlers{mainglobals.textengine.objecthandlers};
    void SetUp() override {
        EngineFixture::SetUp();
        gCalls = &calls;
        mainglobals.textengine.objecthandlers = nilhandle;
    }
    void TearDown() override {
        EngineFixture::TearDown();
        if (mainglobals.textengine.objecthandlers) DisposeHandle(mainglobals.textengine.objecthandlers);
        gCalls = nullptr;
    }
    template <class F> void install(OSType type, const char (&selector)[5], F routine, WEReference we) {
        ASSERT_EQ(WEInstallObjectHandler(type, FourCC(selector), &routine, we), noErr);
    }
    WEObjectReference insert(WEReference we, int32_t at, OSType type, const std::string& data,
                             Point size = {0, 0}) {
        EXPECT_EQ(_WEInsertObjectAtOffset(at, type, tvhandles::hand(data), size, we), noErr);
        WEObjectReference object = 0;
        EXPECT_EQ(WEGetObjectAtOffset(at, &object, we), noErr);
        return object;
    }
    // Puts a "SOUP" of one element at offset 0 ("PICT", no data, 20 high, `width` wide) with its
    // placeholder at offset 1.
    void putpictsoup(int16_t width, WEReference we) {
        const int32_t head[4] = {0, int32_t(kPict), 0, 0};
        const int16_t size[4] = {20, width, 0, 0};
        std::string soup(reinterpret_cast<const char*>(head), sizeof head);
        soup.append(reinterpret_cast<const char*>(size), sizeof size);
        Handle h = tvhandles::hand(soup);
        const OSType type = FourCC("SOUP");
        ASSERT_EQ(WEPut(1, 1, "\x01", 1, kWEEncodingOwnText, 0, 1, &type, &h, we), noErr);
        DisposeHandle(h);
    }
};

TEST_F(Objects, TheRegistryLooksInTheInstanceFirstAndListsBothTables) {
    const WEReference we = make("ab");
    install(kPict, "new ", &onnew, we);
    install(kPict, "draw", &ondraw, 0);
    const uint32_t refcon = 77;
    ASSERT_EQ(WEInstallObjectHandler(kLink, FourCC("refc"), &refcon, 0), noErr);
    OSType type = 0;
    ASSERT_EQ(_WEGetIndObjectType(0, &type, we), noErr);
    EXPECT_EQ(type, kPict);
    ASSERT_EQ(_WEGetIndObjectType(1, &type, we), noErr);
    EXPECT_EQ(type, kPict);  // once for the instance, once for every instance
    ASSERT_EQ(_WEGetIndObjectType(2, &type, we), noErr);
    EXPECT_EQ(type, kLink);
    EXPECT_EQ(_WEGetIndObjectType(3, &type, we), kErrWENoSuchHandler);
    EXPECT_EQ(type, 0u);
    EXPECT_EQ(_WEGetIndObjectType(-1, &type, we), kErrWENoSuchHandler);
    // The instance's entry makes the object: its new routine sets the size; the shared draw routine is
    // not its entry's.
    const WEObjectReference pict = insert(we, 1, kPict, "p");
    EXPECT_EQ(calls.log, std::vector<std::string>{"new"});
    EXPECT_EQ(WEGetObjectSize(pict).v, 40);
    EXPECT_EQ(WEGetObjectSize(pict).h, 50);
    // A requested size replaces the handler's when its height is not 0.
    const WEObjectReference sized = insert(we, 0, kPict, "q", Point{20, 0});
    EXPECT_EQ(WEGetObjectSize(sized).v, 20);
    EXPECT_EQ(WEGetObjectSize(sized).h, 0);
    // "refc" is copied into every object made afterwards.
    const WEObjectReference link = insert(we, 0, kLink, "l");
    EXPECT_EQ(WEGetObjectRefCon(link), 77u);
    EXPECT_EQ(WEGetObjectSize(link).v, kWEDefaultObjectSide);
    // Reading and removing handlers.
    WENewObjectProcPtr got = nullptr;
    ASSERT_EQ(WEGetObjectHandler(kPict, FourCC("new "), &got, we), noErr);
    EXPECT_EQ(got, &onnew);
    WEDrawObjectProcPtr draw = nullptr;
    EXPECT_EQ(WEGetObjectHandler(kPict, FourCC("draw"), &draw, we), kErrAEHandlerNotFound);
    EXPECT_EQ(WEGetObjectHandler(kPict, FourCC("zzzz"), &draw, we), paramErr);
    EXPECT_EQ(WEGetObjectHandler(FourCC("none"), FourCC("draw"), &draw, we), kErrWENoSuchHandler);
    WENewObjectProcPtr other = &onnew;
    const WEDrawObjectProcPtr wrong = &ondraw;
    EXPECT_EQ(WERemoveObjectHandler(kPict, FourCC("new "), &wrong, we), kErrAEHandlerNotFound);
    EXPECT_EQ(WERemoveObjectHandler(kPict, FourCC("new "), &other, we), noErr);
    EXPECT_EQ(WERemoveObjectHandler(kPict, FourCC("new "), nullptr, we), noErr);  // already clear
    EXPECT_EQ(WEGetObjectHandler(kPict, FourCC("new "), &got, we), kErrAEHandlerNotFound);
    // A new routine's error cancels the object and leaves the placeholder as text.
    install(kPict, "new ", &onnew, we);
    calls.newanswer = memFullErr;
    Handle data = tvhandles::hand("x");
    EXPECT_EQ(_WEInsertObjectAtOffset(0, kPict, data, Point{0, 0}, we), memFullErr);
    WEObjectReference none = 0;
    EXPECT_EQ(WEGetObjectAtOffset(0, &none, we), kErrWENoSuchRun);
    EXPECT_EQ(_WEByte(rec(we), 0), kWEObjectCharacter);
    DisposeHandle(data);  // the caller's still
}

TEST_F(Objects, AnObjectLivesAsLongAsItsRun) {
    const WEReference we = make("abcd");
    WEFeatureFlag(featureUndo, weBitSet, we);
    install(kPict, "free", &onfree, 0);
    const WEObjectReference one = insert(we, 1, kPict, "one");
    insert(we, 4, kPict, "two");
    EXPECT_EQ(WEFindNextObject(-1, nullptr, we), 1);
    WEObjectReference next = 0;
    EXPECT_EQ(WEFindNextObject(1, &next, we), 4);
    EXPECT_EQ(WEFindNextObject(4, &next, we), -1);
    EXPECT_EQ(next, 0u);
    EXPECT_EQ(WEFindPreviousObject(-1, &next, we), 4);
    EXPECT_EQ(WEGetObjectOffset(one), 1);
    // Typing before an object moves it; selecting it alone names it.
    ASSERT_EQ(_WEInsertText(0, "zz", 2, we), noErr);
    EXPECT_EQ(WEGetObjectOffset(one), 3);
    WEObjectReference selected = 0;
    WESetSelection(3, 4, we);
    ASSERT_EQ(WEGetSelectedObject(&selected, we), noErr);
    EXPECT_EQ(selected, one);
    WESetSelection(3, 5, we);
    EXPECT_EQ(WEGetSelectedObject(&selected, we), kErrWENoSuchRun);
    // Deleting its character frees it; undo makes a new object of its data.
    WESetSelection(3, 4, we);
    ASSERT_EQ(WEDelete(we), noErr);
    EXPECT_EQ(calls.log, std::vector<std::string>{"free one"});
    EXPECT_EQ(WEFindNextObject(-1, nullptr, we), 5);
    ASSERT_EQ(WEUndo(we), noErr);
    WEObjectReference back = 0;
    ASSERT_EQ(WEGetObjectAtOffset(3, &back, we), noErr);
    EXPECT_EQ(tvhandles::text(WEGetObjectDataHandle(back)), "one");
    EXPECT_EQ(WEFindNextObject(-1, nullptr, we), 3);
    // A style without the object frees it too; a style that keeps it does not.
    RunStyle bold = style(kCourier, 12, 1);
    ASSERT_EQ(_WESetStyleRange(0, 7, weDoFaceMerge | weDoReplaceFace, &bold, we), noErr);
    ASSERT_EQ(WEGetObjectAtOffset(3, &back, we), noErr);
    RunStyle plain{};
    ASSERT_EQ(_WESetStyleRange(3, 4, weDoObject, &plain, we), noErr);
    EXPECT_EQ(calls.log.back(), "free one");
    // Replacing the text frees the rest; a freed object under the mouse is forgotten.
    WEObjectReference two = 0;
    ASSERT_EQ(WEGetObjectAtOffset(6, &two, we), noErr);
    rec(we)->hoverObject = Handle{two};
    ASSERT_EQ(WEUseText(tvhandles::hand("new"), we), noErr);
    EXPECT_EQ(calls.log.back(), "free two");
    EXPECT_EQ(rec(we)->hoverObject, nilhandle);
    EXPECT_EQ(WEFindNextObject(-1, nullptr, we), -1);
    // Disposing the instance frees what it holds.
    insert(we, 0, kPict, "three");
    WEDispose(we);
    made.clear();
    EXPECT_EQ(calls.log.back(), "free three");
    EXPECT_EQ(_WEFreeObject(0), nilHandleErr);
    EXPECT_EQ(_WEFreeObject(0xFFFFFFFF), nilHandleErr);
}

// An object that is the text's last character goes with it: its run keeps no style that names it,
// whether it is deleted alone or with the text before it.
TEST_F(Objects, DeletingTheLastCharacterWhenItIsAnObjectFreesIt) {
    install(kPict, "free", &onfree, 0);
    for (int32_t from : {2, 0}) {
        SCOPED_TRACE(from);
        calls.log.clear();
        const WEReference we = make("ab");
        insert(we, 2, kPict, "last");
        ASSERT_EQ(_WEDeleteRange(from, 3, we), noErr);
        EXPECT_EQ(calls.log, std::vector<std::string>{"free last"});
        const WERec* r = rec(we);
        for (int32_t i = 0; i < r->styleTotal; i++) {
            if (_WEStyleEntry(r, i)->styleRefCount > 0) {
                EXPECT_EQ(_WEStyleEntry(r, i)->style.ts.embeddedObject, 0u) << i;
            }
        }
        EXPECT_EQ(WEFindNextObject(-1, nullptr, we), -1);
    }
}

TEST_F(Objects, StreamingGivesTheHandlersDataOrTheObjectsOwn) {
    const WEReference we = make("a");
    const WEObjectReference plain = insert(we, 0, kPict, "own");
    Handle data = DebugNewHandle(0);
    OSType type = 0;
    bool dispose = true;
    ASSERT_EQ(_WEStreamObject(1, &type, &data, &dispose, plain), noErr);
    EXPECT_FALSE(dispose);
    EXPECT_EQ(data, WEGetObjectDataHandle(plain));
    EXPECT_EQ(type, kPict);
    install(kLink, "strm", &onstream, we);
    const WEObjectReference streamed = insert(we, 0, kLink, "raw");
    data = DebugNewHandle(0);
    ASSERT_EQ(_WEStreamObject(1, &type, &data, &dispose, streamed), noErr);
    EXPECT_TRUE(dispose);
    EXPECT_EQ(tvhandles::text(data), "kind1");
    DisposeHandle(data);
    // "Not handled" asks for the default.
    calls.streamanswer = kErrAEEventNotHandled;
    data = DebugNewHandle(0);
    ASSERT_EQ(_WEStreamObject(2, &type, &data, &dispose, streamed), noErr);
    EXPECT_FALSE(dispose);
    EXPECT_EQ(tvhandles::text(data), "raw");
    EXPECT_EQ(type, kLink);
    // The "SOUP" of the text: both objects with their offsets, sizes and data for the kind.
    calls.streamanswer = noErr;
    Handle soup = DebugNewHandle(0);
    ASSERT_EQ(WEStreamRange(0, 3, FourCC("SOUP"), 2, soup, we), noErr);
    EXPECT_EQ(GetHandleSize(soup), 2 * kSoupHeaderSize + 5 + 3);
    DisposeHandle(soup);
}

TEST_F(Objects, AnObjectTakesItsRoomOnItsLineAndDrawsInIt) {
    const WEReference we = make("ab cd", 1000);
    install(kPict, "draw", &ondraw, we);
    const WEObjectReference object = insert(we, 2, kPict, "p", Point{30, 40});
    ASSERT_EQ(WESetObjectBaseline(object, 5), noErr);
    ASSERT_EQ(WECalText(we), noErr);
    const WERec* r = rec(we);
    // The line is as tall as the object above the baseline and its baseline below.
    EXPECT_EQ(_WELine(r, 0)->lineAscentBits & kLineAscentMask, 35);
    LongRect frame{};
    ASSERT_EQ(WEGetObjectFrame(object, &frame), noErr);
    EXPECT_EQ(frame.left, 2 * cw('a'));
    EXPECT_EQ(frame.right - frame.left, 40);
    EXPECT_EQ(frame.bottom, 30);
    EXPECT_EQ(frame.top, 0);
    // The character after the object stands past its width.
    LongPt p{};
    WEGetPoint(3, 1, &p, nullptr, we);
    EXPECT_EQ(p.h, 2 * cw('a') + 40);
    ASSERT_EQ(_WEDrawLines(0, 0, false, we), noErr);
    EXPECT_EQ(calls.log.back(),
              "draw " + std::to_string(2 * cw('a')) + ",0," + std::to_string(2 * cw('a') + 40) + ",30");
    // An object too wide for what is left of the line starts the next one (and the text after it, too
    // wide beside it, the one after).
    const WEReference narrow = make("abcdef", 6 * cw('a') + 10);
    insert(narrow, 3, kPict, "p", Point{10, int16_t(3 * cw('a') + 20)});
    ASSERT_EQ(WECalText(narrow), noErr);
    EXPECT_EQ(linestarts(narrow), (std::vector<int32_t>{0, 3, 4, 7}));
    // Size changes are undoable, refused read-only and nothing when unchanged.
    WEFeatureFlag(featureUndo, weBitSet, we);
    ASSERT_EQ(WESetObjectSize(object, Point{10, 10}), noErr);
    EXPECT_EQ(WEGetObjectSize(object).h, 10);
    ASSERT_EQ(WEUndo(we), noErr);
    EXPECT_EQ(WEGetObjectSize(object).h, 40);
    const int32_t edits = WEGetModCount(we);
    ASSERT_EQ(WESetObjectSize(object, Point{30, 40}), noErr);
    EXPECT_EQ(WEGetModCount(we), edits);
    WEFeatureFlag(featureReadOnly, weBitSet, we);
    EXPECT_EQ(WESetObjectBaseline(object, 0), kErrWEReadOnly);
    EXPECT_EQ(WEGetObjectFrame(0, &frame), kErrWENoSuchRun);
}

TEST_F(Objects, ASoupWithANegativeSizeMakesAnObjectThatTakesNoRoom) {
    const WEReference we = make("ab", 200);
    rec(we)->refValue |= kRefObjectsAllowed;
    // One element at offset 0: "PICT", no data, height 20, width -32738.
    ASSERT_NO_FATAL_FAILURE(putpictsoup(-32738, we));
    WEObjectReference object = 0;
    ASSERT_EQ(WEGetObjectAtOffset(1, &object, we), noErr);
    EXPECT_EQ(WEGetObjectSize(object).h, 0);
    LongPt p{};
    WEGetPoint(2, 1, &p, nullptr, we);
    EXPECT_EQ(p.h, cw('a'));
    EXPECT_EQ(linestarts(we), (std::vector<int32_t>{0, 3}));
}

// What a person sees: a field line with an object that has no handlers (its frame) between two words,
// and text being composed after it, raw and converted stretches hilited, as one golden image.
TEST_F(Objects, AFramedObjectAndAComposition) {
    World w(160, 40);
    const Rect bounds{0, 0, 40, 160};
    EraseRect(&bounds);
    const WEReference we = make("ab cd ", 160);
    insert(we, 3, kPict, "p", Point{20, 24});
    WESetSelection(7, 7, we);
    WETSMEvent e{};
    e.eventClass = kTSMEventClass;
    e.eventID = kTSMUpdateActiveInputArea;
    e.instance = we;
    e.text = reinterpret_cast<const uint8_t*>("xyz");
    e.textLength = 3;
    const WEHiliteRange ranges[] = {{0, 1, 4}, {1, 3, 2}};
    e.hiliteRanges = ranges;
    e.hiliteCount = 2;
    WETSMReply reply{};
    ASSERT_EQ(WEHandleTSMEvent(&e, &reply), noErr);
    ASSERT_EQ(_WEDrawLines(0, rec(we)->lineTotal - 1, true, we), noErr);
    EXPECT_EQ(golden::compare("field_object_composition", 48), "");
}

TEST_F(Objects, TheSelectedObjectTakesItsClicksAndTheMouseOverAnObjectIsTold) {
    const WEReference we = make("ab", 200);
    install(kPict, "clik", &onclick, we);
    install(kPict, "hovr", &onhover, we);
    insert(we, 1, kPict, "p", Point{20, 30});
    ASSERT_EQ(WECalText(we), noErr);
    const int16_t inside = int16_t(cw('a') + 15);
    // A click on the object while it is selected goes to its handler; the selection stays.
    WESetSelection(1, 2, we);
    WEClick(Point{10, inside}, 0, 100, we);
    EXPECT_EQ(calls.log, std::vector<std::string>{"click 0"});
    int32_t from = 0, to = 0;
    WEGetSelection(&from, &to, we);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 2);
    // Not selected, a click on it is an ordinary click.
    WESetSelection(0, 0, we);
    calls.log.clear();
    WEClick(Point{10, inside}, 0, 200, we);
    EXPECT_TRUE(calls.log.empty());
    // The mouse enters the object, stays over it, and leaves for the text.
    calls.log.clear();
    WEAdjustCursor(Point{10, inside}, nilhandle, we);
    WEAdjustCursor(Point{10, int16_t(inside + 2)}, nilhandle, we);
    WEAdjustCursor(Point{10, 1}, nilhandle, we);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"hover 0 region", "hover 1 region", "hover 2"}));
    EXPECT_EQ(rec(we)->hoverObject, nilhandle);
    // Over the object the mouse region is its frame; over the text, the text without the frame.
    LongRect frame{};
    WEObjectReference object = 0;
    ASSERT_EQ(WEGetObjectAtOffset(1, &object, we), noErr);
    ASSERT_EQ(WEGetObjectFrame(object, &frame), noErr);
    CGrafPtr saved = 0;
    GDHandle saveddev = 0;
    GetGWorld(&saved, &saveddev);
    GWorldPtr world = 0;
    const Rect portrect{0, 0, 200, 300};
    ASSERT_EQ(NewGWorld(&world, 32, &portrect, nilhandle, 0, 0), noErr);
    const GrafPtr host = rec(we)->hostPort;
    rec(we)->hostPort = world;
    RgnHandle region = NewRgn();
    SetRectRgn(region, -1000, -1000, 1000, 1000);
    EXPECT_TRUE(WEAdjustCursor(Point{10, inside}, region, we));
    Rect bounds{};
    GetRegionBounds(region, &bounds);
    EXPECT_EQ(bounds.left, frame.left);
    EXPECT_EQ(bounds.right, frame.right);
    SetRectRgn(region, -1000, -1000, 1000, 1000);
    EXPECT_TRUE(WEAdjustCursor(Point{10, 1}, region, we));
    EXPECT_TRUE(PtInRgn(Point{10, 1}, region));
    EXPECT_FALSE(PtInRgn(Point{10, inside}, region)) << "the object's frame is left out";
    DisposeRgn(region);
    rec(we)->hostPort = host;
    SetGWorld(saved, saveddev);
    DisposeGWorld(world);
}

// The mouse held still at one point for one pass of the click's tracking.
class StillMouse : public fakes::BlankWindow {
  public:
    Point where{};
    bool StillDown() override { return false; }
    void GetMouse(Point* p) override { *p = where; }
};

TEST_F(Objects, WhileTheMouseIsTrackedAnObjectUnderItTakesAPlainClick) {
    StillMouse mouse;
    KeepState keep(mainglobals.seams.window);
    mainglobals.seams.window = &mouse;
    const WEReference we = make("ab", 200);
    install(kPict, "clik", &onclick, we);
    insert(we, 1, kPict, "p", Point{20, 30});
    ASSERT_EQ(WECalText(we), noErr);
    const Point inside{10, int16_t(cw('a') + 15)}, text{10, 1};
    const struct {
        const char* what;
        Point mouse;
        uint16_t modifiers;
        std::vector<std::string> log;
    } cases[] = {
        {"on the object: bit 1 says the press hit it", inside, 0, {"click 2"}},
        {"the mouse gone from its frame", text, 0, {}},
        {"a shift-click is no plain click", inside, 0x0200, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        calls.log.clear();
        WESetSelection(0, 0, we);
        mouse.where = c.mouse;
        WEClick(inside, c.modifiers, 1000, we);
        EXPECT_EQ(calls.log, c.log);
        if (!c.log.empty()) {
            int32_t from = 0, to = 0;
            WEGetSelection(&from, &to, we);
            EXPECT_EQ(from, 0);  // a click the object took leaves the selection as it was
            EXPECT_EQ(to, 0);
            EXPECT_EQ(rec(we)->clickOffset, -1);
        }
    }
}

// A script field holds no objects: a style that still names one is drawn, measured and copied as
// text, the object is never found, and dropping its run or the whole instance leaves it unfreed.
TEST_F(Objects, AScriptFieldTakesAnObjectsRunAsTextAndNeverFreesTheObject) {
    const WEReference we = make("ab cd");
    install(kPict, "draw", &ondraw, 0);
    install(kPict, "free", &onfree, 0);
    const WEObjectReference p = insert(we, 2, kPict, "p", Point{30, 40});
    const WEObjectReference q = insert(we, 0, kPict, "q", Point{30, 40});
    rec(we)->statusWord |= statusScriptEditor;
    ASSERT_EQ(WECalText(we), noErr);
    const int32_t object = cw(kWEObjectCharacter);
    LongPt at{};
    WEGetPoint(4, 1, &at, nullptr, we);
    EXPECT_EQ(at.h, object + 2 * cw('a') + object);
    EXPECT_EQ(_WELine(rec(we), 0)->lineAscentBits & kLineAscentMask,
              _WEStyleEntry(rec(we), 0)->style.runAscent);
    calls.log.clear();
    ASSERT_EQ(_WEDrawLines(0, 0, false, we), noErr);
    WESetSelection(3, 4, we);
    WEObjectReference found = 1;
    EXPECT_EQ(WEGetSelectedObject(&found, we), kErrWENoSuchRun);
    EXPECT_EQ(found, 0u);
    EXPECT_EQ(WEFindNextObject(-1, &found, we), kErrWENoSuchRun);
    // Deleting p's run, then disposing the instance while q's run is there.
    ASSERT_EQ(WEDelete(we), noErr);
    WEDispose(we);
    made.clear();
    EXPECT_EQ(calls.log, std::vector<std::string>{}) << "nothing drawn as an object and nothing freed";
    // The objects are still whole: their owner frees them.
    EXPECT_EQ(_WEFreeObject(p), noErr);
    EXPECT_EQ(_WEFreeObject(q), noErr);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"free p", "free q"}));
}

// An object made again from formatting that comes with the text (a style that carries it, or a "SOUP"
// element) lies on its character with the rest of that character's style as it was, its underline
// style among it: a stored field's link keeps its underline through every load.
TEST_F(Objects, AnObjectMadeFromFormattingKeepsItsCharactersUnderlineStyle) {
    constexpr OSType kDouble = FourCC("dubl");
    auto underline = [](int32_t at, WEReference we) {
        OSType u = 0;
        WEGetOneAttribute(at, FourCC("unds"), &u, 4, we);
        return u;
    };
    const WEReference source = make("ab");
    insert(source, 1, kPict, "p");
    ASSERT_EQ(WESetOneAttribute(0, 3, FourCC("unds"), &kDouble, 4, source), noErr);
    ASSERT_EQ(underline(1, source), kDouble);
    // The character formats and the styles with their objects, put into a field that allows objects.
    const OSType flavours[] = {FourCC("WEcf"), FourCC("WEst")};
    const uint32_t options[] = {2, kWEStreamObjects | 2};
    Handle blocks[2] = {DebugNewHandle(0), DebugNewHandle(0)};
    for (int i = 0; i < 2; i++)
        ASSERT_EQ(WEStreamRange(0, 3, flavours[i], options[i], blocks[i], source), noErr);
    const WEReference loaded = make("");
    rec(loaded)->refValue |= kRefObjectsAllowed;
    const char text[] = {'a', char(kWEObjectCharacter), 'b'};
    ASSERT_EQ(WEPut(0, 0, text, 3, kWEEncodingOwnText, 0, 2, flavours, blocks, loaded), noErr);
    for (Handle h : blocks) DisposeHandle(h);
    WEObjectReference object = 0;
    ASSERT_EQ(WEGetObjectAtOffset(1, &object, loaded), noErr);
    EXPECT_EQ(WEGetObjectType(object), kPict);
    for (int32_t at = 0; at < 3; at++) EXPECT_EQ(underline(at, loaded), kDouble) << at;
    // A "SOUP" element's object on a placeholder that joined an underlined run.
    const WEReference souped = make("ab", 200);
    rec(souped)->refValue |= kRefObjectsAllowed;
    ASSERT_EQ(WESetOneAttribute(0, 2, FourCC("unds"), &kDouble, 4, souped), noErr);
    ASSERT_NO_FATAL_FAILURE(putpictsoup(20, souped));
    ASSERT_EQ(WEGetObjectAtOffset(1, &object, souped), noErr);
    EXPECT_EQ(underline(1, souped), kDouble);
}

TEST_F(Objects, PropertiesAreKeptPerObject) {
    const WEReference we = make("a");
    const WEObjectReference object = insert(we, 0, kPict, "p");
    int32_t size = 0;
    EXPECT_EQ(WEGetObjectPropertySize(object, FourCC("tag "), 1, &size), kErrCollectionItemNotFound);
    const uint32_t value = 0xABCD;
    ASSERT_EQ(WESetObjectProperty(object, FourCC("tag "), 1, 4, &value), noErr);
    uint32_t read = 0;
    ASSERT_EQ(WEGetObjectProperty(object, FourCC("tag "), 1, 4, &size, &read), noErr);
    EXPECT_EQ(read, value);
    EXPECT_EQ(size, 4);
    ASSERT_EQ(WERemoveObjectProperty(object, FourCC("tag "), 1), noErr);
    EXPECT_EQ(WEGetObjectProperty(object, FourCC("tag "), 1, 4, &size, &read), kErrCollectionItemNotFound);
}

// A clipboard without text: the flavour of an object type the instance knows becomes an object at the
// selection, as a paste the user can undo; an instance that takes no objects finds nothing to paste.
TEST_F(Objects, APasteOfAnObjectsFlavourAloneInsertsTheObject) {
    fakes::MemoryClipboard clip;
    KeepState<ClipboardSeam*> keep{mainglobals.seams.clipboard};
    mainglobals.seams.clipboard = &clip;
    clip.flavours[kPict] = "picture";
    const WEReference plain = make("ab");
    install(kPict, "new ", &onnew, plain);
    EXPECT_FALSE(WECanPaste(plain));
    EXPECT_EQ(WEPaste(plain), kErrNoScrapFlavor);
    const WEReference we = make("ab");
    rec(we)->refValue |= kRefObjectsAllowed;
    install(kPict, "new ", &onnew, we);
    install(kPict, "free", &onfree, we);
    WEFeatureFlag(featureUndo, weBitSet, we);
    WESetSelection(1, 1, we);
    EXPECT_TRUE(WECanPaste(we));
    ASSERT_EQ(WEPaste(we), noErr);
    WEObjectReference object = 0;
    ASSERT_EQ(WEGetObjectAtOffset(1, &object, we), noErr);
    EXPECT_EQ(tvhandles::text(WEGetObjectDataHandle(object)), "picture");
    EXPECT_EQ(WEGetObjectSize(object).v, 40);
    int32_t start = 0, end = 0;
    WEGetSelection(&start, &end, we);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(WEGetUndoInfo(nullptr, we), weAKPaste);
}

// A "SOUP" laid over text makes its objects at the placeholders its offsets name from the selection's
// start, without changing the text; a read-only instance refuses it.
TEST_F(Objects, ASoupUsedOverTheSelectionMakesItsObjects) {
    const WEReference from = make("x");
    install(kPict, "new ", &onnew, 0);
    install(kPict, "free", &onfree, 0);
    insert(from, 1, kPict, "pic");
    Handle soup = NewHandle(0);
    ASSERT_EQ(WEStreamRange(1, 2, FourCC("SOUP"), 2, soup, from), noErr);
    const WEReference to = make(std::string("ab\x01"));
    WEFeatureFlag(featureReadOnly, weBitSet, to);
    EXPECT_EQ(WEUseSoup(soup, to), kErrWEReadOnly);
    WEFeatureFlag(featureReadOnly, weBitClear, to);
    WESetSelection(2, 2, to);
    WEObjectReference object = 0;
    ASSERT_EQ(WEUseSoup(soup, to), noErr);
    ASSERT_EQ(WEGetObjectAtOffset(2, &object, to), noErr);
    EXPECT_EQ(tvhandles::text(WEGetObjectDataHandle(object)), "pic");
    EXPECT_EQ(WEGetTextLength(to), 3);
    DisposeHandle(soup);
}

}  // namespace
