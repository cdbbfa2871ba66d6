// The callback table: the empty slots answer null, the shared routines sit in both their slots, and
// filling again changes nothing.
#include "editor/core/mainglobalsMP.h"
#include "editor/shell/procsMP.h"
#include "editor/pellamy/startupMP.h"
#include "runtime/interpreter/indentRT.h"
#include "runtime/picturesio/bitsRT.h"
#include "runtime/recordstore/transMP_hint.h"
#include "runtime/rendering/controlprocsRT.h"
#include "runtime/rendering/objRT.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace pellamy
