// The media layer's state: one record, `platmedia`, valid when default-constructed.
#pragma once
#include "platform/media/SoundOutput.h"
#include "platform/media/Tunes.h"
#include "platform/memory/FirstUse.h"
#include <alsa/asoundlib.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// ALSA's calls, from its library; `loaded` false (and every call null) when it cannot be loaded.
struct AlsaCalls {
    bool loaded = false;
    decltype(&snd_card_next) cardnext = nullptr;
    decltype(&snd_ctl_open) ctlopen = nullptr;
    decltype(&snd_ctl_close) ctlclose = nullptr;
    decltype(&snd_ctl_card_info_malloc) cardinfomalloc = nullptr;
    decltype(&snd_ctl_card_info_free) cardinfofree = nullptr;
    decltype(&snd_ctl_card_info) cardinfo = nullptr;
    decltype(&snd_ctl_card_info_get_name) cardinfoname = nullptr;
    decltype(&snd_pcm_info_malloc) pcminfomalloc = nullptr;
    decltype(&snd_pcm_info_free) pcminfofree = nullptr;
    decltype(&snd_ctl_pcm_next_device) pcmnextdevice = nullptr;
    decltype(&snd_pcm_info_set_device) pcmsetdevice = nullptr;
    decltype(&snd_pcm_info_set_subdevice) pcmsetsubdevice = nullptr;
    decltype(&snd_pcm_info_set_stream) pcmsetstream = nullptr;
    decltype(&snd_ctl_pcm_info) pcminfo = nullptr;
    decltype(&snd_pcm_info_get_name) pcminfoname = nullptr;
    decltype(&snd_config_update_free_global) configfree = nullptr;
    decltype(&snd_asoundlib_version) version = nullptr;
};

// Where the mix goes (SoundOutput.h): a WAV file with the bytes of frames written so far, or GStreamer's
// pipeline and its source element (GstElement pointers, kept untyped here).
struct SoundSink {
    enum Kind { kNone, kWav, kGStreamer } kind = kNone;
    std::FILE* file = nullptr;
    uint32_t databytes = 0;
    void* pipeline = nullptr;
    void* appsrc = nullptr;
};

// One item of a channel's queue: a sound with the position the mixer has reached in it (in its own
// frames), or a call-back mark.
struct MixItem {
    SampledSound sound;
    double position = 0;
    bool callback = false;
    int32_t param = 0;
};

struct MixChannel {
    bool live = false;
    uint32_t generation = 0;  // which channel of that number: a late call-back of an older one is dropped
    SndCallBackProc callback = nullptr;
    std::deque<MixItem> queue;
};

// The mixer: `lock` guards the channels and the running flag; `calling` is held while call-backs run,
// so that disposing a channel waits for them. The sink is the mixer thread's once opened.
struct SoundMixer {
    std::mutex lock;
    std::mutex calling;
    MixChannel channels[kMaxSoundChannels];
    int32_t live = 0;
    uint32_t generation = 0;
    bool running = false;
    bool stop = false;
    std::thread thread;
    SoundSink sink;
    std::atomic<int64_t> mixed{0};
    SoundMixer() = default;
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;
    ~SoundMixer();
};

// One tune player (Tunes.h): the instruments of its header's parts, its mixer channel, and the tunes
// queued on that channel in order (the first one playing), each with its frames. `lock` guards the
// queue between the main thread and the channel's call-back; it is never held while the channel is
// disposed of (which waits for the call-back).
struct TuneItem {
    SampledSound sound;
    int32_t units = 0;
    bool loop = false;
    TuneCallBackProc callback = nullptr;
    int32_t refcon = 0;
};
struct TunePlayerState {
    bool open = false;
    std::vector<std::pair<int32_t, int32_t>> parts;  // part number, instrument number
    SndChannel channel = 0;
    std::mutex lock;
    std::deque<TuneItem> items;
};
inline constexpr int32_t kMaxTunePlayers = 4;

// The music device: FluidSynth's settings and synthesizer (kept untyped here), the sound font's id in
// it, and the tune players. Made after the mixer, so that it ends before it.
struct MusicState {
    void* settings = nullptr;
    void* synth = nullptr;
    int32_t font = -1;
    TunePlayerState players[kMaxTunePlayers];
    MusicState() = default;
    MusicState(const MusicState&) = delete;
    MusicState& operator=(const MusicState&) = delete;
    ~MusicState();
};

// One open movie (Movies.h): its number, GStreamer's playbin and frame sink (untyped here), the newest
// frame, and what the player last reported. Times are in nanoseconds, GStreamer's unit.
struct MovieSlot {
    int32_t id = 0;
    void* pipeline = nullptr;
    void* sink = nullptr;
    void* bus = nullptr;
    void* soundsink = nullptr;  // the app sink of the movie's sound, which goes to the mixer
    int32_t channel = 0;        // the mixer's channel of that sound, made with its first samples
    std::vector<uint32_t> frame;
    int32_t width = 0, height = 0;
    int64_t frames = 0;
    int64_t duration = 0;
    int64_t segstart = 0, segend = -1;  // the active segment; -1 to the end
    int64_t at = 0;                     // the time while paused: where it was stopped or set
    double rate = 0, volume = 1;
    int32_t looping = 0;
    bool done = false;
};
struct MovieRegistry {
    std::vector<MovieSlot> slots;
    int32_t lastid = 0;
    MovieRegistry() = default;
    MovieRegistry(const MovieRegistry&) = delete;
    MovieRegistry& operator=(const MovieRegistry&) = delete;
    ~MovieRegistry();
};

// One movie being recorded (MovieRecorder.h): the encoder's pipeline with its app source and sink
// (untyped here), the frames' size and rate, the file being written with the bytes of frame data in it
// so far, and each frame's size.
struct RecorderSlot {
    int32_t id = 0;
    void* pipeline = nullptr;
    void* appsrc = nullptr;
    void* appsink = nullptr;
    int32_t width = 0, height = 0, fps = 0, frames = 0;
    std::FILE* file = nullptr;
    uint32_t databytes = 0;
    std::vector<uint32_t> sizes;
};
struct RecorderRegistry {
    std::vector<RecorderSlot> slots;
    int32_t lastid = 0;
    RecorderRegistry() = default;
    RecorderRegistry(const RecorderRegistry&) = delete;
    RecorderRegistry& operator=(const RecorderRegistry&) = delete;
    ~RecorderRegistry();
};

struct PlatMediaState {
    // The movies being recorded, made with the first.
    FirstUse<RecorderRegistry> recorders;
    // The open movies, made with the first.
    FirstUse<MovieRegistry> movies;
    // ALSA's calls, bound on the first listing.
    FirstUse<AlsaCalls> alsa;
    // The sound output's mixer, made with the first channel.
    FirstUse<SoundMixer> mixer;
    // The music device and the tune players, made with the note allocator or the first tune player.
    FirstUse<MusicState> music;
};
extern constinit PlatMediaState platmedia;
