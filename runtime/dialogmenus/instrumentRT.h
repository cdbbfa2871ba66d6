// The instrument form of ask: the General MIDI instruments in a list dialog, the default one
// selected; `it` receives the chosen instrument's number (1 to 128). Main thread only.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>

struct Atom;
struct HierSlot;

inline constexpr int16_t kInstrumentCount = 128;

// "ask instrument" prompt ["with" default], the atoms after "instrument". A cancelled picker leaves
// `it` empty and the result text item 1 of list 1007.
int16_t askinstrument(HierSlot* context, Atom* atom, const uint8_t* script, Handle vars);
