// The sound input devices of this machine: every capture device of every sound card ALSA knows, as
// "card name: device name" (UTF-8), in card and device order.
#pragma once
#include <string>
#include <vector>

std::vector<std::string> SoundInputDevices();
