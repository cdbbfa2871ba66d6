// The speech layer's state: one record, `platspeech`, valid when default-constructed.
#pragma once
#include "platform/memory/FirstUse.h"
#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>
#include <mutex>

// The synthesizer's calls, from its library; both null when it cannot be loaded.
struct EspeakCalls {
    decltype(&espeak_ng_InitializePath) initializepath = nullptr;
    decltype(&espeak_ListVoices) listvoices = nullptr;
};

struct PlatSpeechState {
    // eSpeak NG's calls, bound on the first listing.
    FirstUse<EspeakCalls> espeak;
    std::mutex lock;  // a listing at a time
};
extern constinit PlatSpeechState platspeech;
