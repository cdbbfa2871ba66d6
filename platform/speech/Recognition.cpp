// The recognizer (see Recognition.h): one PocketSphinx decoder, its grammar of the phrases, and the
// listening thread that feeds it the sound input.
#include "platform/speech/Recognition.h"
#include "platform/speech/LayerState.h"

#include "platform/files/Files.h"
#include "platform/media/GStreamer.h"
#include "platform/media/SoundData.h"
#include "platform/media/SoundInput.h"
#include "platform/memory/Memory.h"

#include <err.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <pocketsphinx.h>
#if TV_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace {

// The rate the acoustic model was trained at, and the pieces the input is fed in (a tenth of a
// second) with the silence added after a sound file, so that its last utterance ends.
constexpr int32_t kModelRate = 16000;
constexpr size_t kPieceFrames = kModelRate / 10;
constexpr size_t kTrailingSilence = kModelRate;
constexpr const char* kSearchName = "phrases";

// A phrase as the grammar and the decoder write it: lower-case words of letters, digits and
// apostrophes, one space between them.
std::string normalised(const std::string& phrase) {
    std::string out;
    bool gap = false;
    for (unsigned char c : phrase) {
        if (std::isalnum(c) || c == '\'' || c >= 0x80) {
            if (gap && !out.empty()) out.push_back(' ');
            gap = false;
            out.push_back(char(std::tolower(c)));
        } else {
            gap = true;
        }
    }
    return out;
}

// The JSGF grammar whose one public rule is any of the phrases.
std::string grammar(const std::vector<std::string>& words) {
    std::string g = "#JSGF V1.0;\ngrammar tolvane;\npublic <phrase> = ";
    for (size_t i = 0; i < words.size(); i++) g += (i ? " | " : "") + words[i];
    return g + ";\n";
}

// Sphinxbase's JSGF parser keeps some of what it allocates for each grammar it reads, for good: the
// leak checker is told not to count it against the program.
int setgrammar(ps_decoder_t* ps, const char* name, const std::string& jsgf) {
#if TV_ADDRESS_SANITIZER
    __lsan_disable();
#endif
    const int err = ps_set_jsgf_string(ps, name, jsgf.c_str());
#if TV_ADDRESS_SANITIZER
    __lsan_enable();
#endif
    return err;
}

// The input device's pipeline: what the default source hears, at the model's rate, into the sink
// element the thread pulls from (which drops what the thread cannot take in time). With no device that
// opens, autoaudiosrc stands a fake source in (kFakeSource), which counts as none.
constexpr const char* kInputPipeline = "autoaudiosrc ! audioconvert ! audioresample ! "
                                       "audio/x-raw,format=S16LE,rate=16000,channels=1,layout=interleaved ! "
                                       "appsink name=heard max-buffers=50 drop=true sync=false";
static_assert(kModelRate == 16000, "the pipeline's caps name the model's rate");
constexpr const char* kFakeSource = "fake-auto-audio-src";
constexpr guint64 kPullNanoseconds = 100 * GST_MSECOND;

// The sound input: a sound file's frames, or the input device's pipeline and its sink.
struct SoundInput {
    std::vector<int16_t> frames;
    size_t at = 0;
    GstElement* pipeline = nullptr;
    GstElement* sink = nullptr;
};

void closeinput(SoundInput* in) {
    if (in->sink) gst_object_unref(in->sink);
    if (in->pipeline) {
        gst_element_set_state(in->pipeline, GST_STATE_NULL);
        gst_object_unref(in->pipeline);
    }
    in->sink = in->pipeline = nullptr;
}

bool opendevice(SoundInput* in) {
    GstElement* pipeline = LaunchGStreamerPipeline(kInputPipeline);
    if (!pipeline) return false;
    in->pipeline = pipeline;
    GstBin* bin = reinterpret_cast<GstBin*>(pipeline);
    in->sink = gst_bin_get_by_name(bin, "heard");
    // The device is chosen and opened on the way to ready.
    if (!in->sink || gst_element_set_state(pipeline, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
        closeinput(in);
        return false;
    }
    if (GstElement* fake = gst_bin_get_by_name(bin, kFakeSource)) {
        gst_object_unref(fake);
        closeinput(in);
        return false;
    }
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        closeinput(in);
        return false;
    }
    return true;
}

// The sound file the setting names, at the model's rate, or else the input device: false when the
// file cannot be read or no device opens.
bool openinput(SoundInput* in) {
    const char* setting = std::getenv(kAudioSourceVariable);
    const std::string s = setting ? setting : "";
    if (s.empty()) return opendevice(in);
    if (s.rfind("wav:", 0) != 0 || s.size() == 4) return false;
    std::vector<uint8_t> bytes;
    if (FSReadWholeFile(s.substr(4), kSoundFileMaxBytes, &bytes) != noErr) return false;
    SampledSound sound;
    if (DecodeSoundFile(bytes.data(), bytes.size(), &sound) != 0 || sound.rate <= 0) return false;
    // Linear interpolation to the model's rate.
    const double step = sound.rate / kModelRate;
    std::vector<int16_t>& frames = in->frames;
    frames.clear();
    for (double at = 0; at < double(sound.frames.size()); at += step) {
        const size_t i = size_t(at);
        const double frac = at - double(i);
        const int32_t a = sound.frames[i], b = i + 1 < sound.frames.size() ? sound.frames[i + 1] : a;
        frames.push_back(int16_t(a + (b - a) * frac));
    }
    frames.insert(frames.end(), kTrailingSilence, 0);
    return true;
}

// The next piece of the input: false at the end of a file, or once asked to stop.
bool nextpiece(SoundInput* in, const std::atomic<bool>& stop, std::vector<int16_t>* piece) {
    if (!in->pipeline) {
        if (in->at >= in->frames.size() || stop.load()) return false;
        const size_t n = std::min(kPieceFrames, in->frames.size() - in->at);
        piece->assign(in->frames.begin() + ptrdiff_t(in->at), in->frames.begin() + ptrdiff_t(in->at + n));
        in->at += n;
        return true;
    }
    while (!stop.load()) {
        GstSample* sample =
            gst_app_sink_try_pull_sample(reinterpret_cast<GstAppSink*>(in->sink), kPullNanoseconds);
        if (!sample) continue;
        GstMapInfo map{};
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        const bool mapped = buffer && gst_buffer_map(buffer, &map, GST_MAP_READ);
        if (mapped) {
            piece->resize(map.size / 2);
            for (size_t i = 0; i < piece->size(); i++)
                (*piece)[i] = int16_t(uint16_t(map.data[2 * i] | (map.data[2 * i + 1] << 8)));
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
        if (mapped && !piece->empty()) return true;
    }
    return false;
}

void heard(SpeechRecognizer* r, const char* hypothesis) {
    if (!hypothesis || !*hypothesis) return;
    const std::string text = hypothesis;
    std::lock_guard<std::mutex> hold(r->heardlock);
    for (size_t i = 0; i < r->words.size(); i++) {
        if (r->words[i] != text) continue;
        r->heard.push_back(r->phrases[i]);
        r->heardcount.store(int32_t(r->heard.size()));
        return;
    }
}

// The listening thread: the input piece by piece into the decoder, an utterance ending where the
// decoder hears speech end. The thread closes the input when it ends.
void listen(SpeechRecognizer* r, std::unique_ptr<SoundInput> input) {
    SoundInput* in = input.get();
    ps_decoder_t* ps = static_cast<ps_decoder_t*>(r->decoder);
    bool open = ps_start_utt(ps) == 0, speech = false;
    std::vector<int16_t> piece;
    while (open && nextpiece(in, r->stop, &piece)) {
        ps_process_raw(ps, piece.data(), piece.size(), 0, 0);
        const bool now = ps_get_in_speech(ps) != 0;
        r->searching.store(now);
        if (speech && !now) {
            ps_end_utt(ps);
            heard(r, ps_get_hyp(ps, nullptr));
            open = ps_start_utt(ps) == 0;
        }
        speech = now;
    }
    if (open) {
        ps_end_utt(ps);
        if (speech && !r->stop.load()) heard(r, ps_get_hyp(ps, nullptr));
    }
    r->searching.store(false);
    closeinput(in);
}

void stopthread(SpeechRecognizer* r) {
    r->stop.store(true);
    if (r->worker.joinable()) r->worker.join();
    r->stop.store(false);
}

SpeechRecognizer& recognizer() {
    return platspeech.recognizer.get();
}

}  // namespace

SpeechRecognizer::~SpeechRecognizer() {
    stopthread(this);
    if (decoder) ps_free(static_cast<ps_decoder_t*>(decoder));
    if (config) cmd_ln_free_r(static_cast<cmd_ln_t*>(config));
}

int16_t SROpenRecognizer() {
    SpeechRecognizer& r = recognizer();
    if (r.decoder) return 0;
    // The decoder's log would go to standard error: it is not kept.
    err_set_logfp(nullptr);
    const std::string model = std::string(TV_SPHINX_MODELDIR) + "/en-us/en-us";
    const std::string dictionary = std::string(TV_SPHINX_MODELDIR) + "/en-us/cmudict-en-us.dict";
    char hmm[] = "-hmm", dict[] = "-dict";
    char* argv[] = {hmm, const_cast<char*>(model.c_str()), dict, const_cast<char*>(dictionary.c_str())};
    cmd_ln_t* config = cmd_ln_parse_r(nullptr, ps_args(), 4, argv, 1);
    if (!config) return kSRNotAvailable;
    ps_decoder_t* ps = ps_init(config);
    if (!ps) {
        cmd_ln_free_r(config);
        return kSRNotAvailable;
    }
    r.config = config;
    r.decoder = ps;
    return 0;
}

void SRCloseRecognizer() {
    if (!platspeech.recognizer.built()) return;
    SpeechRecognizer& r = recognizer();
    stopthread(&r);
    r.listening = false;
    if (r.decoder) ps_free(static_cast<ps_decoder_t*>(r.decoder));
    if (r.config) cmd_ln_free_r(static_cast<cmd_ln_t*>(r.config));
    r.decoder = r.config = nullptr;
    r.phrases.clear();
    r.words.clear();
    r.searches = 0;
    std::lock_guard<std::mutex> hold(r.heardlock);
    r.heard.clear();
    r.heardcount.store(0);
}

int16_t SRSetPhrases(const std::vector<std::string>& phrases) {
    SpeechRecognizer& r = recognizer();
    if (!r.decoder) return kSRNotAvailable;
    std::vector<std::string> words;
    std::vector<std::string> kept;
    for (const std::string& p : phrases) {
        std::string w = normalised(p);
        if (w.empty()) continue;
        words.push_back(std::move(w));
        kept.push_back(p);
    }
    // The decoder is the listening thread's while it runs: new phrases end it.
    if (r.worker.joinable()) {
        stopthread(&r);
        r.listening = false;
    }
    ps_decoder_t* ps = static_cast<ps_decoder_t*>(r.decoder);
    if (!words.empty()) {
        // Each grammar is a search of a name of its own (the decoder keeps a search under its name);
        // the one it replaces is dropped once the new one is set.
        const std::string old = std::string(kSearchName) + std::to_string(r.searches);
        const std::string name = std::string(kSearchName) + std::to_string(r.searches + 1);
        if (setgrammar(ps, name.c_str(), grammar(words)) != 0 || ps_set_search(ps, name.c_str()) != 0) {
            ps_unset_search(ps, name.c_str());
            return kSRPhraseNotKnown;
        }
        if (r.searches) ps_unset_search(ps, old.c_str());
        r.searches++;
    }
    r.phrases = std::move(kept);
    r.words = std::move(words);
    return 0;
}

void SRGetPhrases(std::vector<std::string>* phrases) {
    phrases->clear();
    if (platspeech.recognizer.built()) *phrases = recognizer().phrases;
}

int16_t SRStartListening() {
    SpeechRecognizer& r = recognizer();
    if (!r.decoder) return kSRNotAvailable;
    if (r.listening) return kSRAlreadyListening;
    stopthread(&r);
    auto in = std::make_unique<SoundInput>();
    if (!openinput(in.get())) {
        closeinput(in.get());
        return kSRNoSoundSource;
    }
    r.listening = true;
    // With no phrases nothing can be heard: the input is not listened to.
    if (r.words.empty()) {
        closeinput(in.get());
        return 0;
    }
    r.worker = std::thread(listen, &r, std::move(in));
    return 0;
}

int16_t SRStopListening() {
    SpeechRecognizer& r = recognizer();
    if (!r.decoder) return kSRNotAvailable;
    if (!r.listening) return kSRNotListening;
    stopthread(&r);
    r.listening = false;
    return 0;
}

int16_t SRGetStatus(int32_t* status) {
    *status = 0;
    if (!platspeech.recognizer.built() || !recognizer().listening) return kSRNotListening;
    *status = recognizer().searching.load() ? kSRSearchInProgress : kSRIdleRecognizer;
    return 0;
}

bool SRTakeHeard(std::string* phrase) {
    if (!platspeech.recognizer.built()) return false;
    SpeechRecognizer& r = recognizer();
    std::lock_guard<std::mutex> hold(r.heardlock);
    if (r.heard.empty()) return false;
    *phrase = r.heard.front();
    r.heard.pop_front();
    r.heardcount.store(int32_t(r.heard.size()));
    return true;
}

int32_t SRHeardWaiting() {
    return platspeech.recognizer.built() ? platspeech.recognizer.get().heardcount.load() : 0;
}
