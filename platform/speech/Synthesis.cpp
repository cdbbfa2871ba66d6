// Speech channels (see Synthesis.h): each speaks into a sound channel of the mixer of its own, from a
// thread that synthesises its text while the mixer plays what is already made.
#include "platform/speech/Synthesis.h"
#include "platform/speech/LayerState.h"
#include "platform/speech/SynthesisEngine.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <mutex>

namespace {

// The phoneme input's brackets: the synthesizer reads mnemonics between them.
constexpr const char* kPhonemesOpen = "[[";
constexpr const char* kPhonemesClose = "]]";

SpeechChannelRecord* findchannel(SpeechChannel channel) {
    if (channel < 1 || channel > kMaxSpeechChannels || !platspeech.channels.built()) return nullptr;
    SpeechChannelRecord& r = platspeech.channels.get().records[channel - 1];
    return r.live ? &r : nullptr;
}

// The mixer reached the mark after a text's last piece: the channel has spoken it.
void spokenproc(SndChannel, int32_t param) {
    if (param < 1 || param > kMaxSpeechChannels || !platspeech.channels.built()) return;
    platspeech.channels.get().records[param - 1].speaking.store(false);
}

// The settings a text is spoken with, copied for the thread.
struct Utterance {
    std::string text;
    std::string voice;
    int32_t rate = 0, pitch = 0;
    bool phonemes = false;
    SndChannel sound = 0;
    int32_t channel = 0;
};

void synthesise(SpeechChannelRecord* r, const Utterance& u) {
    {
        std::lock_guard<std::mutex> hold(platspeech.lock);
        if (!r->cancel.load() && espeak_ng_SetVoiceByName(u.voice.c_str()) == ENS_OK) {
            // The voice's own rate and pitch unless the channel sets them.
            espeak_ng_SetParameter(espeakRATE, u.rate ? u.rate : espeakRATE_NORMAL, 0);
            espeak_ng_SetParameter(espeakPITCH, u.pitch ? u.pitch : 50, 0);
            platspeech.synthesising = r;
            const std::string text = u.phonemes ? kPhonemesOpen + u.text + kPhonemesClose : u.text;
            const unsigned flags = espeakCHARS_UTF8 | (u.phonemes ? espeakPHONEMES : 0u);
            espeak_ng_Synthesize(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, flags, nullptr, nullptr);
            platspeech.synthesising = nullptr;
        }
    }
    // The mark after the last piece ends the speaking; a channel already stopped has none to reach.
    if (r->cancel.load() || SndCallBack(u.sound, u.channel) != 0) r->speaking.store(false);
}

// Stops the channel's thread (its synthesis ends at the next piece) and drops what it queued.
void stop(SpeechChannelRecord* r) {
    r->cancel.store(true);
    if (r->worker.joinable()) r->worker.join();
    r->cancel.store(false);
    r->speaking.store(false);
}

}  // namespace

int speechsynthcallback(short* samples, int count, espeak_EVENT*) {
    SpeechChannelRecord* r = platspeech.synthesising;
    if (!r || r->cancel.load()) return 1;  // 1 ends the synthesis
    if (samples && count > 0) {
        SampledSound piece;
        piece.frames.assign(samples, samples + count);
        piece.rate = speechengine().rate;
        SndPlaySound(r->sound, std::move(piece));
    }
    return 0;
}

SpeechChannels::~SpeechChannels() {
    for (SpeechChannelRecord& r : records) {
        if (!r.live) continue;
        stop(&r);
        SndDisposeChannel(r.sound);
    }
}

int16_t CountVoices(int16_t* count) {
    *count = 0;
    const SpeechEngine& e = speechengine();
    if (!e.ready) return noSynthFound;
    *count = int16_t(std::min<size_t>(e.voices.size(), INT16_MAX));
    return 0;
}

int16_t GetIndVoice(int16_t index, VoiceSpec* voice) {
    const SpeechEngine& e = speechengine();
    if (!e.ready) return noSynthFound;
    if (index < 1 || size_t(index) > e.voices.size()) return voiceNotFound;
    *voice = VoiceSpec{kVoiceCreator, OSType(index)};
    return 0;
}

namespace {

// The index in the engine's list of the voice (null: the default), or -1.
int32_t voiceindex(const SpeechEngine& e, const VoiceSpec* voice) {
    if (!voice) return e.defaultvoice;
    if (voice->creator != kVoiceCreator || voice->id < 1 || voice->id > e.voices.size()) return -1;
    return int32_t(voice->id - 1);
}

}  // namespace

int16_t GetVoiceDescription(const VoiceSpec* voice, VoiceDescription* info) {
    const SpeechEngine& e = speechengine();
    if (!e.ready) return noSynthFound;
    const int32_t i = voiceindex(e, voice);
    if (i < 0) return voiceNotFound;
    info->voice = VoiceSpec{kVoiceCreator, OSType(i + 1)};
    info->name = e.voices[size_t(i)].name;
    info->gender = e.voices[size_t(i)].gender;
    return 0;
}

int16_t NewSpeechChannel(const VoiceSpec* voice, SpeechChannel* channel) {
    *channel = 0;
    const SpeechEngine& e = speechengine();
    if (!e.ready) return noSynthFound;
    const int32_t v = voiceindex(e, voice);
    if (v < 0) return voiceNotFound;
    // The mixer is made before the channel table, so that the table ends first.
    SndChannel sound = 0;
    if (const int16_t err = SndNewChannel(&sound, spokenproc)) return err;
    SpeechChannels& table = platspeech.channels.get();
    for (int32_t c = 0; c < kMaxSpeechChannels; c++) {
        SpeechChannelRecord& r = table.records[c];
        if (r.live) continue;
        r.live = true;
        r.voice = v;
        r.rate = r.pitch = 0;
        r.phonemes = false;
        r.sound = sound;
        *channel = c + 1;
        return 0;
    }
    SndDisposeChannel(sound);
    return synthOpenFailed;
}

int16_t DisposeSpeechChannel(SpeechChannel channel) {
    SpeechChannelRecord* r = findchannel(channel);
    if (!r) return invalidChannel;
    stop(r);
    if (r->sound) SndDisposeChannel(r->sound);  // quiet now
    r->sound = 0;
    r->live = false;
    return 0;
}

int16_t SetSpeechRate(SpeechChannel channel, int32_t rate) {
    SpeechChannelRecord* r = findchannel(channel);
    if (!r) return invalidChannel;
    r->rate = rate >> 16;
    return 0;
}

int16_t SetSpeechPitch(SpeechChannel channel, int32_t pitch) {
    SpeechChannelRecord* r = findchannel(channel);
    if (!r) return invalidChannel;
    r->pitch = std::clamp<int32_t>(pitch >> 16, 0, 100);
    return 0;
}

int16_t SetSpeechInfo(SpeechChannel channel, OSType selector, OSType value) {
    SpeechChannelRecord* r = findchannel(channel);
    if (!r) return invalidChannel;
    if (selector != soInputMode) return siUnknownInfoType;
    if (value != modeText && value != modePhonemes) return speechParamErr;
    r->phonemes = value == modePhonemes;
    return 0;
}

int16_t SpeakBuffer(SpeechChannel channel, const void* text, int32_t length, int32_t) {
    SpeechChannelRecord* r = findchannel(channel);
    if (!r) return invalidChannel;
    if (length < 0 || (length > 0 && !text)) return badInputText;
    // What the channel still speaks is dropped with its sound channel: the new text has a fresh one.
    if (r->worker.joinable()) {
        stop(r);
        SndDisposeChannel(r->sound);
        r->sound = 0;
        if (const int16_t err = SndNewChannel(&r->sound, spokenproc)) return err;
    }
    Utterance u;
    u.text.assign(static_cast<const char*>(text), size_t(length));
    u.voice = speechengine().voices[size_t(r->voice)].select;
    u.rate = r->rate;
    u.pitch = r->pitch;
    u.phonemes = r->phonemes;
    u.sound = r->sound;
    u.channel = channel;
    r->speaking.store(true);
    r->worker = std::thread(synthesise, r, std::move(u));
    return 0;
}

int16_t SpeechBusySystemWide() {
    if (!platspeech.channels.built()) return 0;
    int16_t busy = 0;
    for (const SpeechChannelRecord& r : platspeech.channels.get().records)
        if (r.live && r.speaking.load()) busy++;
    return busy;
}

int16_t TextToPhonemes(const void* text, int32_t length, std::string* phonemes) {
    phonemes->clear();
    const SpeechEngine& e = speechengine();
    if (!e.ready) return noSynthFound;
    const std::string source(static_cast<const char*>(text), size_t(std::max<int32_t>(length, 0)));
    std::lock_guard<std::mutex> hold(platspeech.lock);
    if (espeak_ng_SetVoiceByName(e.voices[size_t(e.defaultvoice)].select.c_str()) != ENS_OK)
        return noSynthFound;
    // The conversion goes a clause at a time, moving the pointer on, until the text is used up.
    const void* at = source.c_str();
    while (at) {
        const char* clause = espeak_TextToPhonemes(&at, espeakCHARS_UTF8, 0);
        if (!clause) break;
        if (*clause) {
            if (!phonemes->empty()) phonemes->push_back(' ');
            phonemes->append(clause);
        }
    }
    return 0;
}
