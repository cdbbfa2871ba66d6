// Stored sounds: the open and close commands' "sound" forms, which keep a sound resource loaded for the
// film player in the open-sound list (mediaown.h), and the record command: "sound" records a new sound
// from the sound input (platform/media/SoundInput.h) into a 'snd ' resource of the current card
// window's project under the name given, replacing one of that name; "pics" adds a frame to the open
// picture sequence and "movie" one to the movie being recorded, neither of which can be open yet.
// Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

// "open sound NAME" and "close sound NAME", from the "sound" atom: the sound of that name (looked for in
// the current card window's project, then the shared project) loaded into the open-sound list once,
// or released from it. 0, 19 for a word after the name, 37 when the sound cannot be copied, or what
// storing result message 15 answered (no such sound).
int16_t opensound(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t closesound(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// The record command from the "record" atom: 0, a script error, or what storing a result message
// answered.
int16_t comrecord(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// A format-1 recording rewritten in place as the format-2 resource the project stores (host order):
// the 14-byte preamble of one sound command, the header moved down, the handle 6 bytes shorter. 0, or
// kErrDamagedRecord for a handle too short to hold a recording.
int16_t recordtoformat2(Handle sound);
