// The speech synthesizer's installed voices (espeak-ng underneath).
#pragma once
#include <string>
#include <vector>

// The names of the installed voices (UTF-8) in the synthesizer's own order, each name once. False,
// with no names, when the synthesizer or its voice data cannot be had (no speech on this machine).
bool SpeechVoiceNames(std::vector<std::string>* names);
