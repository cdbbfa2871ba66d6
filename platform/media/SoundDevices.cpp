// Sound input devices (see SoundDevices.h): the cards' control interfaces list their PCM devices; a
// device is an input when it has a capture stream. Nothing is opened for recording.
#include "platform/media/SoundDevices.h"

#include <alsa/asoundlib.h>

std::vector<std::string> SoundInputDevices() {
    std::vector<std::string> names;
    int card = -1;
    while (snd_card_next(&card) == 0 && card >= 0) {
        snd_ctl_t* ctl = nullptr;
        const std::string hw = "hw:" + std::to_string(card);
        if (snd_ctl_open(&ctl, hw.c_str(), 0) < 0) continue;
        snd_ctl_card_info_t* info = nullptr;
        snd_pcm_info_t* pcm = nullptr;
        snd_ctl_card_info_malloc(&info);
        snd_pcm_info_malloc(&pcm);
        const std::string cardname =
            info && snd_ctl_card_info(ctl, info) == 0 ? snd_ctl_card_info_get_name(info) : hw;
        int device = -1;
        while (pcm && snd_ctl_pcm_next_device(ctl, &device) == 0 && device >= 0) {
            snd_pcm_info_set_device(pcm, unsigned(device));
            snd_pcm_info_set_subdevice(pcm, 0);
            snd_pcm_info_set_stream(pcm, SND_PCM_STREAM_CAPTURE);
            if (snd_ctl_pcm_info(ctl, pcm) < 0) continue;  // no capture stream: an output only
            names.push_back(cardname + ": " + snd_pcm_info_get_name(pcm));
        }
        if (pcm) snd_pcm_info_free(pcm);
        if (info) snd_ctl_card_info_free(info);
        snd_ctl_close(ctl);
    }
    snd_config_update_free_global();  // the configuration the control opens read
    return names;
}
