// The built-in command handlers built so far, with the handler shape of syscomRT.h, and the services
// of later subsystems they reach through hooks.
//
// get, put and arithmetic: `comget` ("get"), `comput` ("put"), `computmsg` ("putMsg", "putMessage"),
// `comstartstop` ("start", "stop"), `comarith` ("add", "subtract", "multiply", "divide").
// do, wait and fade: `comdo`, `comwait`, `comfade`, and `lowfade` behind fade.
// unmount and load: `comunmount`, `comtrace` ("load", "debug", "trace"), and the line collector.
// Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

int16_t comget(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comput(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t computmsg(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comstartstop(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comarith(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comdo(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comwait(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comfade(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comunmount(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comtrace(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);

// The most bytes of one line collectoreturnlong copies.
inline constexpr int32_t kCollectLineMax = 8192;
// Copies the line at *position (up to, not including, the next return or NUL; at most kCollectLineMax
// bytes) into a new handle *line, leaves *position on the byte that ended it, and sets *truncated (when
// given) to 1 when the line was longer than what was copied. 1 when a return ended the line, 0 for a
// NUL; -1 (no handle) when memory ran out.
int16_t collectoreturnlong(const uint8_t** position, Handle* line, int16_t* truncated);

// The most bytes of one line that do runs.
inline constexpr int32_t kDoLineMax = 8192;

// Fades every display out to the colour (flag 0) or back in (flag 1) over the duration in seconds. 0,
// 1 when no fade reservation can be had, or the platform's error. A fade-out while faded and a fade-in
// while not faded do nothing. A fade-in goes back from the colour of the fade-out (its colour is not
// read; a fade-out without one uses the last).
int16_t lowfade(int16_t flag, float seconds, const float* colour);

// The services of later subsystems are the hooks of `mainglobals.hooks.command` (CommandHooks), which
// the player's start-up fills.
