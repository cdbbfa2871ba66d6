// The media layer's state: one record, `platmedia`, valid when default-constructed.
#pragma once
#include "platform/memory/FirstUse.h"
#include <alsa/asoundlib.h>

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

struct PlatMediaState {
    // ALSA's calls, bound on the first listing.
    FirstUse<AlsaCalls> alsa;
};
extern constinit PlatMediaState platmedia;
