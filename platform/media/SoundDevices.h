// The sound input devices of this machine: every capture device of every sound card ALSA knows, as
// "card name: device name" (UTF-8), in card and device order.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

std::vector<std::string> SoundInputDevices();

// The version of the sound layer (ALSA's library) as its three numbers; all 0 when it cannot be loaded.
struct SoundLayerVersion {
    uint32_t major = 0, minor = 0, subminor = 0;
};
SoundLayerVersion SoundVersion();
