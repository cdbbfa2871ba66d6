// The main event loop, the event dispatcher and update events (the card window's run routine and
// its drawing are in mainRT_edit.h).
//
// Each pass of the loop (`looppass`) resets the per-event state, gives hidden pens back, takes one
// event (the internal queue first, else the platform with the sleep time: 0 after an event,
// fgSleepTime in front, bgSleepTime behind) and hands it, or its absence, to `HandleEvent`.
// `HandleEvent` routes mouse-downs by window part, keys to the front card window, updates to
// `oldHandleUpdate`, suspend and resume to `mfswitch`; an absent event drives the idle path.
// Every interaction with a window goes through `runmain` with a step number (kStep...).
//
// Card windows draw into their own backing surface (the platform window's); the shared offscreen
// buffer is not used for redraws. Main thread only.
#pragma once
#include "platform/quickdraw/QDTypes.h"
#include "runtime/appshell/mainRT_edit.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// The default sleep times, in ticks: in front and behind.
inline constexpr int32_t kFgSleepTicks = 2, kBgSleepTicks = 50;

// One pass of the main loop.
void looppass();
// Passes until the quit flag is set (the quit ends the process unless a quit hook is installed).
void mainloop();
// Sets the flag that ends `mainloop` after its pass.
void stopmainloop();

// For nested loops: the next event of the mask without sleeping; 1 when one to handle was stored.
// Operating-system events are seen only once the main loop has started; suspend and resume are
// handled here and answer 0.
int16_t getnextevent(uint16_t mask, EventRecord* event);
// Suspend (0) or resume (1).
void mfswitch(int16_t resume);
// The idle step of the windows.
void checkidle();

// Handles `theevent` (eventcame) or the absence of one.
void HandleEvent(int16_t eventcame, uint32_t ticks);
// One step of a window's run routine: the message box's to its own, every other window's to runedit.
int16_t runmain(int16_t step, int32_t value, WindowRef window);
// 1 when this click is a double click of the previous one.
int16_t dclick(Point where, uint32_t time);

// The update event in `theevent`.
void oldHandleUpdate();
// Redraws the window's update area; askScripts sends "updateWindow" to a card window's card.
void updatewindow(WindowRef window, int16_t askScripts);
// Redraws every card window.
void redrawbehind();
