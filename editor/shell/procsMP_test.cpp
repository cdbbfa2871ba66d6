// The callback table: the empty slots answer null, the shared routines sit in both their slots, and
// filling again changes nothing.
#include "editor/core/mainglobalsMP.h"
#include "editor/shell/procsMP.h"
#include "runtime/rendering/controlprocsRT.h"
#include "runtime/rendering/objRT.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

namespace pellamy {
namespace {

TEST(EditorProcs, SlotsAnswerAsTheTableSays) {
    KeepState keep(mainglobals.shell.proctable);
    initprocs();
    const auto first = mainglobals.shell.proctable;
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
    EXPECT_EQ(mainglobals.shell.proctable, first);
}

}  // namespace
}  // namespace pellamy
