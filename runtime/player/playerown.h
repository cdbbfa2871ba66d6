// The player's own state between calls: what only this library's code reads and writes, reached
// through playerown() (the global record keeps the record, runtime/core/librarystate.h).
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/core/mainglobals.h"

#include <cstdint>
#include <cstdio>
#include <string>

struct PlayerOwn {
    // The line of the terminal's message box that the line being entered drew last (0 none, else
    // kShownText or kShownResult of mainRT_terminal.h): the one the terminal prints.
    uint8_t terminalshown = 0;
    // The terminal's message box beside the windows: the descriptor it reads typed lines from (-1 none),
    // the output it prints on, what has been read but not entered yet, and whether the input ended.
    int32_t terminalfd = -1;
    FILE* terminalout = nullptr;
    std::string terminalinput;
    uint8_t terminalended = 0;
    uint32_t abortstamp = 0;  // the abort check asks again only after this tick count
    uint32_t abortskips = 0;  // calls without a tick count since the check last read the clock
    uint32_t clickstamp = 0;  // the click check asks again only after this tick count
    // A line typed on the terminal is running: its script errors are reported there, where it was typed.
    uint8_t terminalrunning = 0;
    Str255 msgboxstatus{};  // the message box's result line under its text (at most 255 bytes)
    // The whole text of the value the box shows (it keeps its first line), as MacRoman bytes: the
    // terminal prints every line of it.
    std::string msgboxwhole;
    // ---- set by the start-up ----
    int16_t cleanaftercardchange = 0;
    int16_t filesearch = 0;  // the file commands search the folders
};

// The record, made on first use.
inline PlayerOwn& playerown() {
    return mainglobals.own.player.made();
}
