// Music: the note allocator with its one music device (FluidSynth playing a General MIDI sound font)
// and the tune players. A tune is a header that names each part's instrument and a sequence of music
// events; a tune player renders the tune with the synthesizer into frames when it is queued and plays
// them on a channel of the sound output's mixer (SoundOutput.h), one tune after another, and runs the
// tune's call-back once it has played to its end. FluidSynth's library is loaded when the note
// allocator or a tune player is first opened; without the library's synthesizer or a sound font
// neither opens.
//
// Events are 32-bit words, big-endian as stored:
// - rest: type 0 (the top three bits 000), the low 24 bits the time it advances;
// - note: type 1 (001), part (5 bits), pitch − 32 (6 bits), velocity (7 bits), duration (11 bits); the
//   note starts at the current time and does not advance it;
// - extended note: two words for a pitch or duration outside those fields: 1001, part (12 bits),
//   pitch (16 bits, 8.8 fixed point); then 10, velocity (7 bits), duration (22 bits);
// - general event: 1111, part (12 bits), length in words (16 bits), that many words, the last one the
//   tail 11, subtype (14 bits), the length again; subtype 1 is a note request that names the part's
//   instrument (kNoteRequest…);
// - end marker: 0x60000000.
// Times are in units of 1/600 second at rate 1.0 (0x00010000).
//
// Calls are made on the main thread; the call-backs run on the mixer's thread.
#pragma once
#include <cstdint>

// The time units of a tune a second.
inline constexpr int32_t kTuneTimeScale = 600;

// Events: the end marker, the rest's largest time, and the note fields.
inline constexpr uint32_t kTuneEndMarker = 0x60000000;
inline constexpr uint32_t kRestEventMask = 0x00FFFFFF;
inline constexpr int32_t kNotePitchLow = 32, kNotePitchHigh = 95, kNoteDurationMax = 2047;
inline constexpr int32_t kExtendedDurationMax = 0x3FFFFF;
// The general event of a note request: head and tail for part 1, 23 words with both.
inline constexpr int32_t kNoteRequestWords = 23;
inline constexpr uint32_t kNoteRequestHead = 0xF0010000u | kNoteRequestWords;
inline constexpr uint32_t kNoteRequestTail = 0xC0010000u | kNoteRequestWords;
// Within a note request's event (from its head): the polyphony (16-bit), the typical polyphony (16.16)
// and the tone description.
inline constexpr int32_t kNoteRequestPolyphony = 6, kNoteRequestTypical = 8, kNoteRequestTone = 12;

// A tone description: 76 bytes, big-endian: the synthesizer's type, its name and the instrument's name
// (length-prefixed, 32 bytes each), the instrument number and the General MIDI number.
inline constexpr int32_t kToneDescriptionBytes = 76;
inline constexpr int32_t kToneSynthType = 0, kToneSynthName = 4, kToneInstrumentName = 36,
                         kToneInstrumentNumber = 68, kToneGMNumber = 72;
// Instrument numbers: 1 to 128 the General MIDI instruments; then the GS variations, 128 a bank (129
// is bank 1's first); 16385 on the drum kits (16385 the standard kit).
inline constexpr int32_t kLastGMInstrument = 128, kFirstDrumKit = 16385, kLastDrumKit = 16512;
// The music device's synthesizer type.
inline constexpr uint32_t kFluidSynthType = 0x666C7379;  // 'flsy'

// How a found tone fits the tone description asked for (MusicFindTone).
inline constexpr uint32_t kFitInstrumentNumber = 0x08, kFitGMNumber = 0x10, kFitGSNumber = 0x20;

// TuneQueue's flags: start at once (what the player plays is cut), let notes sound past the stop time,
// start without preparing the synthesizer, and play again and again until stopped.
inline constexpr int32_t kTuneStartNow = 1, kTuneDontClipNotes = 2, kTuneQuickStart = 8, kTuneLoopUntil = 16;

// The errors these calls answer.
inline constexpr int16_t noSynthFoundErr = -2011;      // no synthesizer or no sound font
inline constexpr int16_t invalidComponentErr = -2012;  // not a note allocator, music device or player
inline constexpr int16_t badTuneErr = -2013;           // a header or sequence that cannot be read

using NoteAllocator = int32_t;   // 0: none
using MusicComponent = int32_t;  // 0: none
using TunePlayer = int32_t;      // 0: none

// What a tune player holds: the tunes queued (the one playing among them) and their time in units.
struct TuneStatus {
    int32_t queueCount = 0;
    int32_t queueTime = 0;
};
using TuneCallBackProc = void (*)(const TuneStatus* status, int32_t refcon);

// The note allocator, opened with the synthesizer and its sound font on the first call. 0 with *na,
// or noSynthFoundErr.
int16_t OpenNoteAllocator(NoteAllocator* na);
// The registered music device of that number (1 the only one): its synthesizer type and component.
int16_t NAGetRegisteredMusicDevice(NoteAllocator na, int32_t index, uint32_t* synthtype, MusicComponent* mc);
// The closest tone of the sound font to the description's instrument number: its library index (the
// instrument number of the tone found) and how it fits (kFit…; 0 when nothing does).
int16_t MusicFindTone(MusicComponent mc, const uint8_t* tone, int32_t* libindex, uint32_t* fit);
// Fills the tone description of the instrument of that number.
int16_t NAStuffToneDescription(NoteAllocator na, int32_t gmnumber, uint8_t* tone);
int16_t NATask(NoteAllocator na);

// A new tune player: 0 with *tp, or noSynthFoundErr.
int16_t OpenTunePlayer(TunePlayer* tp);
// Stops the player and closes it.
int16_t CloseTunePlayer(TunePlayer tp);
// The header the tunes queued from now on play with: each part's instrument. 0 or badTuneErr.
int16_t TuneSetHeader(TunePlayer tp, const uint8_t* header, int32_t bytes);
// Renders the sequence at the rate (16.16) between the start and stop times and queues it after what
// the player holds (kTuneStartNow, or a tune that loops: in its place); the call-back runs with the
// reference value when it has played (not for a loop). 0, badTuneErr, or the mixer's error.
int16_t TuneQueue(TunePlayer tp, const uint8_t* sequence, int32_t bytes, int32_t rate, int32_t start,
                  int32_t stop, int32_t flags, TuneCallBackProc callback, int32_t refcon);
int16_t TuneGetStatus(TunePlayer tp, TuneStatus* status);
// Cuts what the player plays and forgets what it holds; no call-back runs.
int16_t TuneStop(TunePlayer tp, int32_t flags);
// Gives the player a step: once it holds nothing its mixer channel is let go, so that the mixer stops.
int16_t TuneTask(TunePlayer tp);
