// The installed voices (see Voices.h): only the synthesizer's data folder is located; the synthesizer
// itself is never started (starting it runs a thread that its stop call can wait on for ever), so
// listing opens no audio device. The synthesizer's library is loaded on the first listing, so that a
// program that never lists voices does not load it (and the libraries it needs) at start-up.
#include "platform/speech/Voices.h"
#include "platform/speech/LayerState.h"

#include <dlfcn.h>
#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <mutex>
#include <set>

constinit PlatSpeechState platspeech;

namespace {

EspeakCalls loadespeak() {
    EspeakCalls calls;
    void* lib = dlopen("libespeak-ng.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return calls;
    calls.initializepath =
        reinterpret_cast<decltype(&espeak_ng_InitializePath)>(dlsym(lib, "espeak_ng_InitializePath"));
    calls.listvoices = reinterpret_cast<decltype(&espeak_ListVoices)>(dlsym(lib, "espeak_ListVoices"));
    if (!calls.initializepath || !calls.listvoices) calls = EspeakCalls{};
    return calls;  // the library stays loaded for the program's life
}

}  // namespace

bool SpeechVoiceNames(std::vector<std::string>* names) {
    names->clear();
    // The synthesizer keeps global state: one listing at a time.
    std::lock_guard<std::mutex> hold(platspeech.lock);
    const EspeakCalls& espeak = platspeech.espeak.get(loadespeak);
    if (!espeak.listvoices) return false;
    espeak.initializepath(nullptr);  // the default data folder (or ESPEAK_DATA_PATH)
    std::set<std::string> seen;
    if (const espeak_VOICE** voices = espeak.listvoices(nullptr)) {
        for (const espeak_VOICE** v = voices; *v; v++)
            if ((*v)->name && seen.insert((*v)->name).second) names->push_back((*v)->name);
    }
    return !names->empty();
}
