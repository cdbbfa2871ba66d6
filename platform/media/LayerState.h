// The media layer's state: one record, `platmedia`, valid when default-constructed.
#pragma once
#include "platform/media/SoundOutput.h"
#include "platform/memory/FirstUse.h"
#include <alsa/asoundlib.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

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

struct PlatMediaState {
    // ALSA's calls, bound on the first listing.
    FirstUse<AlsaCalls> alsa;
    // The sound output's mixer, made with the first channel.
    FirstUse<SoundMixer> mixer;
};
extern constinit PlatMediaState platmedia;
