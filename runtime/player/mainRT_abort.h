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
// Error 48 when the running command is to stop for a click: at once while the program is in the
// background; else, tested at most every 30 ticks and never while a drag goes on, when a mouse-down
// waits among the platform's events (it is left there). 0 otherwise.
int16_t isclick();
// Calls without a tick count (ticks 0) read the clock once in this many, and at once when the interrupt
// key came; the others answer 0 at once. The statement loop calls after every statement, most of which
// take a few nanoseconds: a clock read costs more than several of them, and a thousand of them pass
// long before the 30 ticks between two looks at the events.
inline constexpr uint32_t kAbortClockCalls = 1024;

// Catches the terminal's interrupt key for the abort check (on), or gives SIGINT its default back
// (off), which ends the program.
void catchinterruptkey(bool on);
