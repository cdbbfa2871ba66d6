// The editor's callback table `proctable`: the dialog filters, control actions, drawing bottlenecks,
// event handlers and text-engine object handlers of the editor, one fixed slot each, read by slot
// number with `getproc`. The slot numbers are fixed across the editor (a module names the slot, not the
// routine); the runtime's table is another one with other numbers. Main thread only.
#pragma once
#include "editor/core/subsystemsMP.h"

#include <cstdint>

namespace pellamy {

using EditorProc = void (*)();
// Slots 0 to kProcTableSlots - 1 (editor/core/subsystemsMP.h).
// The slot that holds no procedure, for dialogs and file dialogs that take none, and the editor's
// standard dialog filter (an InfoDialogFilter).
inline constexpr int16_t kNoProcSlot = 32, kStandardFilterSlot = 0;
// The mouse wheel's routines: the script editor's, the layout editor's, the card browser's, the
// project browser's, the menu editor's, and the list dialogs'. A window keeps its kind's routine as its
// wheel handler (screenMP.h's WheelProc), which the main loop calls with the wheel records over it.
inline constexpr int16_t kScriptWheelSlot = 73, kLayoutWheelSlot = 76, kCardWheelSlot = 77,
                         kProjectWheelSlot = 78, kMenuWheelSlot = 79, kListWheelSlot = 116;
// The live-resize handler (screenMP.h's LiveResizeProc) and the layout window's swipe handler
// (SwipeProc), which the layout window keeps as its 'swip' property.
inline constexpr int16_t kLiveResizeSlot = 118, kSwipeSlot = 140;
// The window style dialog's filter and the window size dialog's (dialogMP_items.h's InfoDialogFilter),
// and the end-of-sound callback of a sound the project browser plays (SoundOutput.h's SndCallBackProc).
inline constexpr int16_t kTileFilterSlot = 12, kSizeFilterSlot = 22, kSoundDoneSlot = 13;
// The window style dialog's redraw of its tiles (dialogMP_items.h's InfoDialogDrawing).
inline constexpr int16_t kTileRedrawSlot = 54;
// The filters of the preferences' colour table dialog and text defaults dialog (InfoDialogFilter).
inline constexpr int16_t kClutFilterSlot = 10, kFontFilterSlot = 11;
// The metal windows' rectangle and region erase procedures (QuickDraw.h's QDRectProcPtr and
// QDRgnProcPtr) and the draw handler of their native controls (an EventHandlerProcPtr).
inline constexpr int16_t kMetalEraseRectSlot = 123, kMetalEraseRgnSlot = 124, kMetalControlSlot = 125;
// The card browser's scroll bar action, and the script window's.
inline constexpr int16_t kCardScrollSlot = 3, kScriptBarSlot = 30;
// The layout window's open field: its vertical and horizontal scroll bars' actions, and the text
// engine's answers after it scrolled the field's text.
inline constexpr int16_t kFieldBarSlot = 6, kFieldScrolledSlot = 117, kFieldColumnBarSlot = 146,
                         kFieldColumnScrolledSlot = 147;

// Fills every slot of a routine: the shell's, then those the libraries above it give
// (editorglobals.hooks.procs). A slot whose routine serves what this system does otherwise holds a routine
// of its kind that does nothing of its own (a filter answers false, an event handler eventNotHandledErr).
// Slot 32 and the slots never used hold null. Filling again gives the same contents.
void initprocs();
// The contents of slot `n`; null for an empty slot and for a number outside 0 to 147.
EditorProc getproc(int16_t n);

}  // namespace pellamy
