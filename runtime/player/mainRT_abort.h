// The user abort: the check that running scripts, waits and long commands poll to learn that the user
// wants the running script stopped. On the desktop the cancel keystroke (Control-period or Escape)
// waiting among the platform's events asks for it; on the terminal the interrupt key (Ctrl-C, SIGINT),
// which the signal handler only notes in the player's record. Main thread only, but for the handler.
#pragma once
#include <cstdint>

// Error 48 (kErrAborted) when the running script is to stop, 0 to go on, 37 when the memory for
// turning tracing on is short. The real test is made at most every 30 ticks (ticks 0: now). A cancel
// sets the interrupt flag (the function "interrupt") even while allowInterrupts is false, which leaves
// it at that; else the waiting events are dropped, and with the Option key held tracing is turned on
// instead of stopping.
int16_t isabort(uint32_t ticks);
// Error 48 (kErrAborted) when the program is not in front or a mouse-down waits among the events (the
// event stays there), else 0: the stop-on-click test of the long commands. The events are looked at
// at most every 30 ticks (ticks 0: now).
int16_t isclick(uint32_t ticks);
// Calls without a tick count (ticks 0) read the clock once in this many, and at once when the interrupt
// key came; the others answer 0 at once.
inline constexpr uint32_t kAbortClockCalls = 64;

// Catches the terminal's interrupt key for the abort check (on), or gives SIGINT its default back
// (off), which ends the program.
void catchinterruptkey(bool on);
