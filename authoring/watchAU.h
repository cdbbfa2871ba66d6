// The authoring program's editing windows in the runtime's main loop: the script windows (the
// editor's, kind 125 here) and the debugger's message watcher (kind 128) and variable watcher (kind
// 129), drawn and driven by this module.
//
// `editingevent` is the main loop's offer (EditingHooks::event): events of the editing windows go to
// them (a script window's to the editor's dispatcher), and the debugger's keys are taken:
//   F5 run, F10 step, F11 step into, Shift-F11 step out (while stopped),
//   F9 a breakpoint set or cleared at the insertion's line of the front script window,
//   F7 the message watcher, F8 the variable watcher,
// a click in a script window's line-number margin sets or clears the breakpoint of that line. The
// variable watcher's buttons (Step, Into, Out, Run, Stop) and keys (s, i, o, r, period) go on from a
// stop; a click on a variable asks for its new value. Keys typed in the message watcher edit its
// filter (Backspace deletes). Main thread only.
#pragma once
#include "platform/quickdraw/QDTypes.h"
#include "platform/toolbox/ToolboxEvents.h"

#include <cstdint>

// The main loop's offer: 1 when an editing window took the event (or the debugger its key).
int16_t editingevent(const EventRecord* event);

// Opens the watcher, or brings it to the front when open.
WindowRef openmessagewatcher();
WindowRef openvariablewatcher();
// Closes a watcher window.
void closewatcher(WindowRef window);
// Draws the open watchers again from the debugger's state.
void refreshwatchers();

// A stop: the script opened at the stopped line and the variable watcher opened.
void showstop();
// Takes the events of the editing windows until the user goes on from the stop (a display-less
// program, whose events are only those posted to it, goes on when none waits).
void waitatstop();

// The watcher windows' rows, for clicks: the variable watcher's buttons across its top (0 Step, 1
// Into, 2 Out, 3 Run, 4 Stop) and its variable rows below, from 0; -1 for none.
int16_t watcherbutton(Point local);
int32_t variablerow(Point local);
