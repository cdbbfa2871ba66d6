// Stored sounds: the open and close commands' "sound" forms, which keep a sound resource loaded for the
// film player in the open-sound list (mediaown.h), and the record command: "sound" records a new sound
// from the sound input (platform/media/SoundInput.h) into a 'snd ' resource of the current card
// window's project under the name given, replacing one of that name; "pics" adds a picture of the card
// over the sequence's rectangle as the next frame of the open picture sequence (mainglobals.filesystem)
// and "movie" one to the movie being recorded.
// Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/media/mediaown.h"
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
// "record pics": the next frame, 'PICT' resource picsframe of the sequence's file. 0, 37 when memory is
// short, or what storing result message 5 (no sequence open) or 34 (the frame cannot be added) answered.
int16_t recordpics();
// The sound a film plays, from the name expression at the atom (*used covers it): the open sound of
// that name on its channel (opened 1), else the project's (then the shared project's) sound loaded with
// a channel of its own (opened 0), else an entry without a channel. 0 or the expression's error.
int16_t getsound(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* used,
                 OpenSound* entry);
// Quiets the entry's channel; a sound the film loaded (opened 0) is released with its channel.
void killsound(OpenSound* entry);
// Starts the entry's sound on its channel without waiting (nothing without a channel).
void startsound(const OpenSound& entry);
// A format-1 recording rewritten in place as the format-2 resource the project stores (host order):
// the 14-byte preamble of one sound command, the header moved down, the handle 6 bytes shorter. 0, or
// kErrDamagedRecord for a handle too short to hold a recording.
int16_t recordtoformat2(Handle sound);
