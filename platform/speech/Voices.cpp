// The installed voices (see Voices.h): only the synthesizer's data folder is located; the synthesizer
// itself is never started (starting it runs a thread that its stop call can wait on for ever), so
// listing opens no audio device.
#include "platform/speech/Voices.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <mutex>
#include <set>

bool SpeechVoiceNames(std::vector<std::string>* names) {
    names->clear();
    // The synthesizer keeps global state: one listing at a time.
    static std::mutex lock;
    std::lock_guard<std::mutex> hold(lock);
    espeak_ng_InitializePath(nullptr);  // the default data folder (or ESPEAK_DATA_PATH)
    std::set<std::string> seen;
    if (const espeak_VOICE** voices = espeak_ListVoices(nullptr)) {
        for (const espeak_VOICE** v = voices; *v; v++)
            if ((*v)->name && seen.insert((*v)->name).second) names->push_back((*v)->name);
    }
    return !names->empty();
}
