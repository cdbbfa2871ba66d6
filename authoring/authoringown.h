// The authoring program's own state between calls: the script debugger's breakpoints, its stepping and
// the statement it stopped at, the messages the message watcher lists, the two watcher windows, and
// the running project's scripts open in the script editor. Reached through authoringown() (the global
// record keeps the record, runtime/core/librarystate.h).
#pragma once
#include "platform/memory/Memory.h"
#include "platform/quickdraw/QDTypes.h"
#include "runtime/core/mainglobals.h"

#include <cstdint>
#include <string>
#include <vector>

// How the program goes on from a stop.
enum class DebugMode : uint8_t {
    run,       // to the next breakpoint
    stepinto,  // to the next statement, inside a handler it calls too
    stepover,  // to the next statement of this handler or of one that called it
    stepout,   // to the next statement of a handler that called this one
};

// A breakpoint: the line (from 1) of the script of the object the owner text names.
struct Breakpoint {
    std::string owner;
    int32_t line = 0;
};

// One message the message watcher lists: its name and the object it was sent to (the target), and how
// many times in a row it was sent so (the idle messages of every pass are one line).
struct WatchedMessage {
    std::string name;
    std::string target;
    int32_t count = 1;
};

// One variable the variable watcher lists: its name and value as text, and where its record is
// (the table and the record's index), so that an edit reaches it.
struct WatchedVariable {
    std::string name;
    std::string value;
    Handle table{};
    int32_t index = 0;
    uint8_t global = 0;
};

// A running project's script open in the script editor: the window, the owner text of the object,
// and the handle the window hands the text and tail back in.
struct ScriptSession {
    int32_t id = 0;  // the holder's key of the session
    WindowRef window = 0;
    std::string owner;
    Handle script{};
    Rect bounds{};  // the window's bounds the window was last told of
};

struct AuthoringOwn {
    // ---- the debugger ----
    std::vector<Breakpoint> breakpoints;
    DebugMode mode = DebugMode::run;
    int16_t stepdepth = 0;  // the level depth the stepping counts from
    uint8_t stopped = 0;    // a statement waits for the user's step, run or stop
    uint8_t abandon = 0;    // the user stopped the script at the stop: the statement is not run
    uint8_t failing = 0;    // a failure was reported for the error under way (the outer statements' too)
    uint8_t running = 0;    // a handler runs: set at a statement, cleared when the outermost one ends
    std::string failure;    // where the last failing statement was: "line N of OWNER (error E)"; empty
                            // once an outermost handler ends well
    std::string stopowner;  // where the debugger stopped: the object's owner text, the line
    int32_t stopline = 0;
    Handle stopvars{};  // the stopped handler's table while stopped
    std::vector<WatchedMessage> messages;
    std::string filter;  // the message watcher lists the messages whose name or target holds it
    std::vector<WatchedVariable> variables;
    WindowRef messagewatcher = 0;
    WindowRef variablewatcher = 0;
    // ---- the picture-filter editor: its window, the image spot's owner text, the selected filter ----
    WindowRef filterwindow = 0;
    std::string filterowner;
    int16_t filterselected = -1;
    // ---- the script editor ----
    std::vector<ScriptSession> sessions;
    int32_t lastsession = 0;  // the key the last session was given
};

// The record, made on first use.
inline AuthoringOwn& authoringown() {
    return mainglobals.own.authoring.made();
}
