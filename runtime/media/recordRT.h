// The record command: "sound" records a new sound from the sound input (platform/media/SoundInput.h)
// into a 'snd ' resource of the current card window's project under the name given, replacing one of
// that name; "pics" adds a frame to the open picture sequence and "movie" one to the movie being
// recorded, neither of which can be open yet. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

// The result messages of the record command (items of the result message list).
inline constexpr int16_t kResultCancelled = 1, kResultNoPicsOpen = 5, kResultNoSoundInput = 39,
                         kResultNoInputDevice = 40, kResultSoundNotStored = 42, kResultNoRecordToFile = 78;

// The record command from the "record" atom: 0, a script error, or what storing a result message
// answered.
int16_t comrecord(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// A format-1 recording rewritten in place as the format-2 resource the project stores (host order):
// the 14-byte preamble of one sound command, the header moved down, the handle 6 bytes shorter. 0, or
// kErrDamagedRecord for a handle too short to hold a recording.
int16_t recordtoformat2(Handle sound);
