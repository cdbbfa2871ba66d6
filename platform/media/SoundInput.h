// Sound input: recording a sound from the default input device through GStreamer (autoaudiosrc, whose
// library is loaded only then), or from a test source: with `TOLVANE_AUDIO_SOURCE=wav:FILE` in the
// environment the input is that WAV file, read whole, and no device is opened. A recording from the
// device lasts until the caller's poll answers true (the runtime's interrupt key) or for
// kLongestRecordingSeconds. Without a device that opens, the calls answer at once; nothing waits for
// one.
//
// A recording is a format-1 'snd ' resource in host byte order, as the Sound Manager's SndRecord makes
// it: the format word 1, one synthesizer modifier (the sampled synthesizer), one buffer command whose
// data offset is 20, then the sound header and its mono samples (8-bit offset binary in a standard
// header at 22050 or 11025 frames a second, or 16-bit in an extended header at 44100 for the CD
// quality). Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"

#include <cstdint>

// The environment setting that names the test source.
inline constexpr const char* kAudioSourceVariable = "TOLVANE_AUDIO_SOURCE";
// The longest recording from the device.
inline constexpr int32_t kLongestRecordingSeconds = 60;
// Where the sound header of a recording starts.
inline constexpr int32_t kRecordedHeaderOffset = 20;

// The recording qualities SndRecord takes: 'best', 'betr', 'good' and 'cd  '.
inline constexpr OSType kQualityBest = 0x62657374, kQualityBetter = 0x62657472, kQualityGood = 0x676F6F64,
                        kQualityCD = 0x63642020;

// Whether a sound input device is there: the test source's file can be read, or (without the setting)
// autoaudiosrc opens a device of the machine.
bool SoundInputDevice();

// Records a new sound into *sound (a new handle): 0, noHardwareErr (no device, or the test source
// cannot be read as a WAV file), badFormat (a quality SndRecord does not take), or userCanceledErr
// (the poll answered cancel). The corner is where a recording dialog would stand; the poll is called
// about every 10 ms while the device records: 0 goes on, 1 stops and keeps the sound, userCanceledErr
// stops and drops it.
using SndRecordPoll = int16_t (*)();
int16_t SndRecord(SndRecordPoll poll, Point corner, OSType quality, Handle* sound);
