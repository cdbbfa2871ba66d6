// Sound output: the mixer of the sound channels and the sink it plays into. A channel is a queue of
// sampled sounds and call-back marks, played in order; the mixer sums every channel's current sound
// (resampled to the mix rate by linear interpolation) into one mono 16-bit stream. It runs on its own
// thread while at least one channel exists, a block of kMixBlockFrames at a time, paced by the clock;
// with no channel it stops, so that an idle program does no sound work.
//
// The sink is chosen once, when the first channel is made: `TOLVANE_AUDIO_SINK=wav:FILE` writes the mix
// to that WAV file (each span during which channels exist is appended; the header is kept whole after
// every block); otherwise the mix goes to GStreamer (appsrc, audioconvert, audioresample,
// autoaudiosink), whose library is loaded only then. A sink that cannot be opened (no device, a file
// that cannot be written) makes SndNewChannel answer noHardwareErr; nothing waits for a device.
//
// Channel calls are made on the main thread. The call-back procedure runs on the mixer thread, outside
// the mixer's lock, when the channel reaches its mark; it may queue further commands on its own channel.
#pragma once
#include <cstdint>
#include <vector>

// The mix: mono, signed 16-bit, this many frames a second, rendered in blocks of 10 ms.
inline constexpr int32_t kMixRate = 44100;
inline constexpr int32_t kMixBlockFrames = kMixRate / 100;
// Most channels that exist at once.
inline constexpr int32_t kMaxSoundChannels = 8;

// The Sound Manager's errors these calls answer.
inline constexpr int16_t noHardwareErr = -200;         // no sound output could be opened
inline constexpr int16_t notEnoughHardwareErr = -201;  // every channel is in use
inline constexpr int16_t badChannel = -205;            // not a channel that exists
inline constexpr int16_t badFormat = -206;             // a sound that cannot be decoded

// The environment setting that chooses the sink.
inline constexpr const char* kAudioSinkVariable = "TOLVANE_AUDIO_SINK";

// A sampled sound: mono frames and their rate in frames a second.
struct SampledSound {
    std::vector<int16_t> frames;
    double rate = kMixRate;
};

// A channel: a small number that names it to the calls below (0 is never one).
using SndChannel = int32_t;
using SndCallBackProc = void (*)(SndChannel channel, int32_t param);

// A new, empty channel; the mixer (and the sink) are started when it is the first. 0 with *channel, or
// noHardwareErr, notEnoughHardwareErr.
int16_t SndNewChannel(SndChannel* channel, SndCallBackProc callback);
// Queues a sound on the channel, to play after what is queued before it. 0 or badChannel.
int16_t SndPlaySound(SndChannel channel, SampledSound sound);
// Queues a call-back mark: the channel's procedure runs with param once what precedes it has played.
int16_t SndCallBack(SndChannel channel, int32_t param);
// Quiets the channel: what it holds is dropped, the channel stays for more. 0 or badChannel.
int16_t SndQuiet(SndChannel channel);
// Ends the channel at once ("quiet now"): what it holds is dropped and no further call-back runs.
// When it was the last, the mixer stops. 0 or badChannel.
int16_t SndDisposeChannel(SndChannel channel);
// Closes the sink once no channel is left (the mixer thread has ended first), so that the next channel
// opens the one the environment names then; at quit. 0, or badChannel while a channel still exists.
int16_t SndCloseOutput();
// The frames the mixer has rendered since the program began (a clock of the sound played).
int64_t SndFramesMixed();
