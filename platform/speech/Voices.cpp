// The installed voices (see Voices.h and Synthesis.h) and the synthesizer they belong to. The
// synthesizer is initialised for synchronous output, with no audio device of its own: it hands its
// samples to the call-back of Synthesis.cpp, and starts no thread. Its library is loaded on the first
// listing, so that a program that never lists voices nor speaks does not load it (nor the libraries it
// needs) at start-up.
#include "platform/speech/Voices.h"
#include "platform/speech/LayerState.h"
#include "platform/speech/SynthesisEngine.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <cstring>
#include <mutex>
#include <set>

constinit PlatSpeechState platspeech;

namespace {

// The language voice spoken when no voice is named, and the prefix of the variants' identifiers.
constexpr const char* kDefaultLanguage = "en";
constexpr const char* kVariantPrefix = "!v/";

// The voice's file name: the last part of its identifier ("gmw/en" is the voice "en").
std::string voicefile(const espeak_VOICE* v) {
    const std::string id = v->identifier;
    const size_t slash = id.rfind('/');
    return slash == std::string::npos ? id : id.substr(slash + 1);
}

SpeechEngine buildengine() {
    SpeechEngine e;
    std::lock_guard<std::mutex> hold(platspeech.lock);
    espeak_ng_InitializePath(nullptr);  // the default data folder (or ESPEAK_DATA_PATH)
    if (espeak_ng_Initialize(nullptr) != ENS_OK) return e;
    if (espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) != ENS_OK) return e;
    espeak_SetSynthCallback(speechsynthcallback);
    e.rate = espeak_ng_GetSampleRate();
    std::set<std::string> seen;
    // The variants first: the voices of persons, each spoken with the default language.
    espeak_VOICE variants{};
    variants.languages = "variant";
    if (const espeak_VOICE** list = espeak_ListVoices(&variants)) {
        for (const espeak_VOICE** v = list; *v; v++) {
            const char* id = (*v)->identifier;
            if (!(*v)->name || !id || std::strncmp(id, kVariantPrefix, 3) != 0) continue;
            if (seen.insert((*v)->name).second)
                e.voices.push_back(
                    {(*v)->name, std::string(kDefaultLanguage) + "+" + (id + 3), (*v)->gender});
        }
    }
    if (const espeak_VOICE** list = espeak_ListVoices(nullptr)) {
        for (const espeak_VOICE** v = list; *v; v++) {
            if (!(*v)->name || !(*v)->identifier || !seen.insert((*v)->name).second) continue;
            if (e.defaultvoice < 0 && voicefile(*v) == kDefaultLanguage)
                e.defaultvoice = int32_t(e.voices.size());
            e.voices.push_back({(*v)->name, (*v)->identifier, (*v)->gender});
        }
    }
    e.ready = e.rate > 0 && !e.voices.empty();
    if (e.ready && e.defaultvoice < 0) e.defaultvoice = 0;
    return e;
}

}  // namespace

const SpeechEngine& speechengine() {
    return platspeech.engine.get(buildengine);
}

bool SpeechVoiceNames(std::vector<std::string>* names) {
    names->clear();
    const SpeechEngine& e = speechengine();
    if (!e.ready) return false;
    for (const SpeechVoice& v : e.voices) names->push_back(v.name);
    return true;
}
