// The script debugger: the reports of the executor and the sends (mainglobals.hooks.debug, which the
// authoring program's start-up fills with these), the breakpoints, stepping, and what the two watcher
// windows show.
//
// The executor and the sends report every statement, failure, handler's end and send while the
// debugger listens: while a breakpoint is set, a step is under way or a watcher window is open (`listen`
// tells the interpreter so, setdebuglistening, and its reports come only then). Before each statement
// the debugger stops at a breakpoint's line or at the statement a step ends at: it opens the script at
// that line, fills the variable watcher and waits for the user (step, step into, step out, run, or stop,
// which ends the running handlers). Main thread only.
#pragma once
#include "authoring/authoringown.h"
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>
#include <string>
#include <string_view>

// ---- the executor's and the sends' reports ----
int16_t debugstatement(HierSlot* slot, Atom* stmt, Handle vars);
void debugfailed(HierSlot* slot, Atom* stmt, int16_t err);
void debugexited(HierSlot* slot, Atom* name, Handle vars, int16_t r);
void debugmessage(HierSlot* start, const Atom* message, const uint8_t* text);

// ---- breakpoints ----
// Sets the breakpoint at the line of the owner's script, or clears it when set: whether it is set now.
bool togglebreakpoint(std::string_view owner, int32_t line);
bool hasbreakpoint(std::string_view owner, int32_t line);
// Drops every breakpoint.
void clearbreakpoints();

// Sets the debugger's listening flag from its state (see above).
void listen();

// ---- from a stop ----
// Goes on from the stop in the mode: run to the next breakpoint, or step.
void debuggo(DebugMode mode);
// Ends the running handlers from the stop (as "exit to" the product does).
void debugabandon();

// ---- what the watchers show ----
// The owner text of a slot's object ("" for none).
std::string slotowner(const HierSlot* slot);
// The line (from 1) of the atom's position in the text.
int32_t lineat(const uint8_t* text, int32_t offset);
// The messages the message watcher lists: those whose name or target holds the filter (all for an
// empty filter), without regard to case, in the order they were sent.
std::vector<WatchedMessage> filteredmessages();
// Fills the variable list: the locals of the stopped handler (none when not stopped), then the globals.
void readvariables();
// Gives variable `index` of the list the text as its value: 0, 270 for a constant, or the store's
// error.
int16_t setvariable(size_t index, std::string_view value);
