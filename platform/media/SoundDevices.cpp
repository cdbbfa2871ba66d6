// Sound input devices (see SoundDevices.h): the cards' control interfaces list their PCM devices; a
// device is an input when it has a capture stream. Nothing is opened for recording. ALSA's library is
// loaded on the first listing, so that a program that never lists devices does not load it at start-up.
#include "platform/media/SoundDevices.h"
#include "platform/media/LayerState.h"

#include <alsa/asoundlib.h>
#include "platform/memory/DynamicLibrary.h"

#include <cstdio>

constinit PlatMediaState platmedia;

namespace {

AlsaCalls loadalsa() {
    AlsaCalls c;
    void* lib = openlibrary("libasound.so.2");
    if (!lib) return c;
    c.loaded = bindsymbol(lib, "snd_card_next", &c.cardnext) && bindsymbol(lib, "snd_ctl_open", &c.ctlopen) &&
               bindsymbol(lib, "snd_ctl_close", &c.ctlclose) &&
               bindsymbol(lib, "snd_ctl_card_info_malloc", &c.cardinfomalloc) &&
               bindsymbol(lib, "snd_ctl_card_info_free", &c.cardinfofree) &&
               bindsymbol(lib, "snd_ctl_card_info", &c.cardinfo) &&
               bindsymbol(lib, "snd_ctl_card_info_get_name", &c.cardinfoname) &&
               bindsymbol(lib, "snd_pcm_info_malloc", &c.pcminfomalloc) &&
               bindsymbol(lib, "snd_pcm_info_free", &c.pcminfofree) &&
               bindsymbol(lib, "snd_ctl_pcm_next_device", &c.pcmnextdevice) &&
               bindsymbol(lib, "snd_pcm_info_set_device", &c.pcmsetdevice) &&
               bindsymbol(lib, "snd_pcm_info_set_subdevice", &c.pcmsetsubdevice) &&
               bindsymbol(lib, "snd_pcm_info_set_stream", &c.pcmsetstream) &&
               bindsymbol(lib, "snd_ctl_pcm_info", &c.pcminfo) &&
               bindsymbol(lib, "snd_pcm_info_get_name", &c.pcminfoname) &&
               bindsymbol(lib, "snd_config_update_free_global", &c.configfree) &&
               bindsymbol(lib, "snd_asoundlib_version", &c.version);
    if (!c.loaded) c = AlsaCalls{};
    return c;  // the library stays loaded for the program's life
}

}  // namespace

std::vector<std::string> SoundInputDevices() {
    std::vector<std::string> names;
    const AlsaCalls& alsa = platmedia.alsa.get(loadalsa);
    if (!alsa.loaded) return names;
    int card = -1;
    while (alsa.cardnext(&card) == 0 && card >= 0) {
        snd_ctl_t* ctl = nullptr;
        const std::string hw = "hw:" + std::to_string(card);
        if (alsa.ctlopen(&ctl, hw.c_str(), 0) < 0) continue;
        snd_ctl_card_info_t* info = nullptr;
        snd_pcm_info_t* pcm = nullptr;
        alsa.cardinfomalloc(&info);
        alsa.pcminfomalloc(&pcm);
        const std::string cardname = info && alsa.cardinfo(ctl, info) == 0 ? alsa.cardinfoname(info) : hw;
        int device = -1;
        while (pcm && alsa.pcmnextdevice(ctl, &device) == 0 && device >= 0) {
            alsa.pcmsetdevice(pcm, unsigned(device));
            alsa.pcmsetsubdevice(pcm, 0);
            alsa.pcmsetstream(pcm, SND_PCM_STREAM_CAPTURE);
            if (alsa.pcminfo(ctl, pcm) < 0) continue;  // no capture stream: an output only
            names.push_back(cardname + ": " + alsa.pcminfoname(pcm));
        }
        if (pcm) alsa.pcminfofree(pcm);
        if (info) alsa.cardinfofree(info);
        alsa.ctlclose(ctl);
    }
    alsa.configfree();  // the configuration the control opens read
    return names;
}

SoundLayerVersion SoundVersion() {
    SoundLayerVersion v;
    const AlsaCalls& alsa = platmedia.alsa.get(loadalsa);
    const char* text = alsa.loaded ? alsa.version() : nullptr;
    if (text) std::sscanf(text, "%u.%u.%u", &v.major, &v.minor, &v.subminor);
    return v;
}
