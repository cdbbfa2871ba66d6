// The callback table: the empty slots answer null, the shared routines sit in both their slots, and
// filling again changes nothing.
#include "editor/core/mainglobalsMP.h"
#include "editor/shell/dialogMP_items.h"
#include "editor/shell/procsMP.h"
#include "editor/pellamy/startupMP.h"
#include "runtime/interpreter/indentRT.h"
#include "runtime/picturesio/bitsRT.h"
#include "runtime/recordstore/transMP_hint.h"
#include "runtime/rendering/controlprocsRT.h"
#include "runtime/dialogmenus/scriptdrawRT.h"
#include "runtime/rendering/objRT.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <set>
#include <span>

namespace pellamy {
namespace {

TEST(EditorProcs, SlotsAnswerAsTheTableSays) {
    KeepState keep(editorglobals.shell.proctable);
    initprocs();
    const auto first = editorglobals.shell.proctable;
    for (const int16_t empty : {kNoProcSlot, int16_t(1), int16_t(15), int16_t(97), int16_t(108), int16_t(127),
                                int16_t(-1), kProcTableSlots})
        EXPECT_EQ(getproc(empty), nullptr) << empty;
    // The hyperlink slots name the Iota object's new, dispose, draw and click routines.
    for (int16_t i = 0; i < 3; i++) EXPECT_EQ(getproc(int16_t(133 + i)), getproc(int16_t(92 + i)));
    EXPECT_EQ(getproc(136), getproc(96));
    EXPECT_NE(getproc(92), nullptr);
    // The waiting idle routine and the list dialogs' wheel and type-select match.
    for (const int16_t filled : {int16_t(34), int16_t(116), int16_t(137)})
        EXPECT_NE(getproc(filled), nullptr) << filled;
    // The metal windows' erase and control drawing are the renderer's.
    EXPECT_EQ(getproc(kMetalEraseRectSlot), reinterpret_cast<EditorProc>(&PobjRTmetaleraserectproc));
    EXPECT_EQ(getproc(kMetalEraseRgnSlot), reinterpret_cast<EditorProc>(&PobjRTmetalerasergnproc));
    EXPECT_EQ(getproc(kMetalControlSlot), reinterpret_cast<EditorProc>(&PdrawRTDrawMetalWindowControl));
    initprocs();
    EXPECT_EQ(editorglobals.shell.proctable, first);
}

// With the routines of the libraries above the shell, as the editor's start-up table gives them: the
// password filter, the layout window's card scrolling, the project browser's list scrolling and wheel,
// the colour table editor's filter, the bits bottlenecks, the script indentation and the menu editor's
// wheel each stand in their own slot.
TEST(EditorProcs, TheRoutinesOfEveryLibraryStandInTheirSlots) {
    KeepState keep(editorglobals.shell.proctable);
    KeepState keephooks(editorglobals.hooks.procs);
    ASSERT_EQ(runinstalls(std::span(findstartupinstall("initprocs"), 1)), 0);
    initprocs();
    EXPECT_EQ(getproc(2), reinterpret_cast<EditorProc>(&PtransMPpassfilter));
    EXPECT_EQ(getproc(35), reinterpret_cast<EditorProc>(&PpdataRTstdbitsproc));
    EXPECT_EQ(getproc(81), reinterpret_cast<EditorProc>(&PscriRTautoindentproc));
    for (const int16_t filled : {int16_t(3), int16_t(8), int16_t(9), int16_t(29), int16_t(46),
                                 kProjectWheelSlot, kMenuWheelSlot, kCardWheelSlot, kLiveResizeSlot})
        EXPECT_NE(getproc(filled), nullptr) << filled;
    EXPECT_NE(getproc(kProjectWheelSlot), getproc(kMenuWheelSlot));
}

// With every library's routines, each slot the table gives a routine holds one; slot 32 and the slots never
// used alone are empty.
TEST(EditorProcs, EverySlotOfARoutineHoldsOne) {
    KeepState keep(editorglobals.shell.proctable);
    KeepState keephooks(editorglobals.hooks.procs);
    ASSERT_EQ(runinstalls(std::span(findstartupinstall("initprocs"), 1)), 0);
    initprocs();
    std::set<int16_t> empty{1, 15, 19, 31, kNoProcSlot, 49, 53, 56, 74, 75, 80, 82, 83, 127};
    for (int16_t n = 97; n <= 108; n++) empty.insert(n);
    for (int16_t n = 113; n <= 115; n++) empty.insert(n);
    for (int16_t n = 0; n < kProcTableSlots; n++)
        EXPECT_EQ(getproc(n) == nullptr, empty.count(n) == 1) << "slot " << n;
}

// The slots whose routines serve what the platform's dialogs, the window layer or the runtime's picture
// reader do here each answer, called as their kind, as a routine that does nothing of its own: a filter
// leaves the event to the dialog, an event handler did not handle it, the rest draws and changes nothing.
TEST(EditorProcs, TheSlotsOfWhatIsDoneOtherwiseAnswerAsRoutinesThatDoNothing) {
    KeepState keep(editorglobals.shell.proctable);
    KeepState keephooks(editorglobals.hooks.procs);
    ASSERT_EQ(runinstalls(std::span(findstartupinstall("initprocs"), 1)), 0);
    initprocs();
    auto as = [](int16_t slot, auto type) { return reinterpret_cast<decltype(type)>(getproc(slot)); };
    for (const int16_t slot : {int16_t(0), int16_t(4), int16_t(5), int16_t(21), int16_t(25), int16_t(27),
                               int16_t(63), int16_t(121)}) {
        int16_t item = 7;
        EXPECT_FALSE(as(slot, InfoDialogFilter{})(nullptr, nullptr, InfoDialogEvent{}, &item)) << slot;
        EXPECT_EQ(item, 7) << slot;
    }
    for (const int16_t slot :
         {int16_t(120), int16_t(122), int16_t(126), int16_t(141), int16_t(142), int16_t(143)})
        EXPECT_EQ(as(slot, EventHandlerProcPtr{})(nullptr, EventRef{}, nullptr), eventNotHandledErr) << slot;
    for (const int16_t slot : {int16_t(61), int16_t(67)})
        EXPECT_FALSE(as(slot, static_cast<bool (*)(WEReference)>(nullptr))(0)) << slot;
    using ControlAction = void (*)(ControlRef, int16_t);
    for (const int16_t slot : {int16_t(18), int16_t(20), int16_t(62), int16_t(119)})
        as(slot, ControlAction{})(0, 0);
    for (const int16_t slot : {int16_t(60), int16_t(64), int16_t(70), int16_t(71)})
        as(slot, InfoDialogDrawing{})(nullptr);
    using UserItem = void (*)(DialogRef, int16_t);
    for (const int16_t slot : {int16_t(57), int16_t(58), int16_t(59)}) as(slot, UserItem{})(0, 0);
    // The bottlenecks of a pasted picture's gathering.
    const Rect r{0, 0, 10, 10};
    as(33, QDCommentProcPtr{})(0, 0, nilhandle);
    as(44, QDCommentProcPtr{})(0, 0, nilhandle);
    as(36, decltype(CQDProcs{}.textProc){})(0, nullptr, Point{}, Point{});
    as(37, QDLineProcPtr{})(Point{});
    as(38, QDRRectProcPtr{})(kQDGrafVerbFrame, &r, 0, 0);
    as(39, QDOvalProcPtr{})(kQDGrafVerbFrame, &r);
    as(40, QDArcProcPtr{})(kQDGrafVerbFrame, &r, 0, 90);
    as(41, QDPolyProcPtr{})(kQDGrafVerbFrame, PolyHandle{});
    as(42, QDRgnProcPtr{})(kQDGrafVerbFrame, RgnHandle{});
    as(43, QDBitsProcPtr{})(nullptr, &r, &r, 0, RgnHandle{});
    as(45, decltype(CQDProcs{}.rectProc){})(kQDGrafVerbFrame, &r);
    // The routines of the libraries stand in their own slots.
    EXPECT_EQ(getproc(52), reinterpret_cast<EditorProc>(&PdialogRTdrawBox));
    EXPECT_EQ(getproc(26), getproc(28));
    EXPECT_NE(getproc(14), getproc(23));
}

}  // namespace
}  // namespace pellamy
