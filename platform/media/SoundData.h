// Sampled sounds from stored bytes: 'snd ' resources (formats 1 and 2, with a standard, extended or
// compressed sound header) and sound files (WAV and AIFF/AIFC), decoded by our own readers into the
// mixer's mono frames (SoundOutput.h). Several channels are mixed down to one.
//
// 'snd ' resources are big-endian, as stored: a format word (1 or 2), then for format 1 the synthesizer
// modifiers (6 bytes each) or for format 2 a reference count, then the commands (8 bytes each) and the
// sound header right after them. The header's samples are 8-bit offset binary or 16-bit two's
// complement, or compressed: IMA 4:1 ('ima4', 64 samples in 34-byte packets) is decoded; MACE 3:1 and
// 6:1 are not and answer badFormat. Sound files hold 8- or 16-bit PCM (AIFC: 'NONE', 'twos', 'sowt',
// 'raw '). Every read is bounds-checked: bytes that do not hold a whole sound answer badFormat, never a
// read past their end.
#pragma once
#include "platform/media/SoundOutput.h"

#include <cstddef>
#include <cstdint>

// The format word of a 'snd ' resource (1 or 2, or what else it holds), -1 when too short for one.
int32_t SndResourceFormat(const uint8_t* data, size_t size);
// The resource's sound: 0 with *out, or badFormat.
int16_t DecodeSndResource(const uint8_t* data, size_t size, SampledSound* out);
// A WAV or AIFF file's sound: 0 with *out, or badFormat.
int16_t DecodeSoundFile(const uint8_t* data, size_t size, SampledSound* out);
// The largest sound file read whole: some 25 minutes of CD sound as a WAV file. A larger one cannot
// be opened.
inline constexpr uint64_t kSoundFileMaxBytes = uint64_t(256) << 20;
