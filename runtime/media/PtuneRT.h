// Tunes: the play command's instrument form, which turns note texts ("c4q e g c5h") into a sequence
// of music events and plays it with an instrument through the media layer's tune players
// (platform/media/Tunes.h): queued behind earlier tunes on the foreground player (up to 20), or with
// "forever" looping on the background player. The sound poll drives the queue (`checktunes`), and the
// stop form of the play command stops tunes (`stoptunes`). Main thread only, but for the tune
// player's call-back (mediaown.h).
#pragma once
#include "platform/media/Tunes.h"
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>
#include <vector>

// The instrument numbers a tune may name.
inline constexpr int32_t kLowestInstrument = 1, kHighestInstrument = 0x3FFFF;
// The quarter note's time in the tune player's units when no tempo is given, and the tempo's
// dividend (a tempo T gives a quarter note of kTempoUnits / T).
inline constexpr int32_t kQuarterNoteUnits = 300, kTempoUnits = 36000;
// The pitch of a tempo alone, and of a note outside the pitch table or above the MIDI pitches.
inline constexpr int32_t kMiddleC = 60;
// The header's size.
inline constexpr int32_t kTuneHeaderBytes = 96;

// The instrument form from the atom after "instrument": 0, a script error, or what storing a result
// message answered.
int16_t playtune(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, bool forever);
// The sequence of the note texts from `atom` (an optional "tempo" with its number first): 0 with a new
// handle of big-endian events and the largest chord, or the error of an expression.
int16_t buildtunesequence(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int16_t* polyphony,
                          Handle* sequence);
// A new 96-byte header for the instrument, or none with *err: 118 without the music components, 209
// when no tone fits the instrument, the music device's error, or 0 when memory fails.
Handle buildtuneheader(int32_t instrument, int16_t polyphony, int16_t* err);
// 0 when the note allocator and its music device are open (opening them when needed), else 118.
int16_t opentunecomponents();
// The tune poll, run by the sound poll.
void checktunes();
// Stops and releases every tune, foreground and background; the players stay open.
void stoptunes();

// The note scanner of the note texts: what carries over from one text to the next (the duration, the
// octave, the current note and the largest chord) and the durations of the letters.
struct NoteScan {
    int32_t q = kQuarterNoteUnits;
    int32_t duration = kQuarterNoteUnits;
    int32_t octave = 4;
    int16_t polyphony = 1;
    enum Kind : uint8_t { kLetter, kPitch, kRest } kind = kLetter;
    int32_t note = 0;  // a letter's value (c 3 … b 14) or a pitch
};
// Reads one note text into events (appended as host-order words).
void scannotes(NoteScan* scan, const uint8_t* bytes, int32_t length, std::vector<uint32_t>* events);
// The events of a note of the pitch and duration: one word, or two when either lies outside the note
// event's fields.
void appendnote(std::vector<uint32_t>* events, int32_t pitch, int32_t duration);
// The foreground player finished the tune now playing: it is done and the next may start. Nothing
// without a queued tune.
void PtuneRTcallproc(const TuneStatus* status, int32_t param);
