// The speech layer's state: one record, `platspeech`, valid when default-constructed.
#pragma once
#include "platform/media/SoundOutput.h"
#include "platform/memory/FirstUse.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One installed voice: its name and gender, and the name the synthesizer selects it by.
struct SpeechVoice {
    std::string name;
    std::string select;
    int16_t gender = 0;
};

// The synthesizer, initialised on first use: whether it could be, its sample rate and the voices.
struct SpeechEngine {
    bool ready = false;
    int32_t rate = 0;
    std::vector<SpeechVoice> voices;
    int32_t defaultvoice = -1;  // the index of the default voice in voices, -1 when none
};

// A speech channel: the voice and settings its next text is spoken with, the mixer channel it speaks
// into, and the thread that synthesises the text it speaks. `speaking` is set by SpeakBuffer and
// cleared by the mixer's call-back once the last piece has played (or by the thread when synthesis
// fails); `cancel` asks the thread to stop.
struct SpeechChannelRecord {
    bool live = false;
    int32_t voice = -1;
    int32_t rate = 0, pitch = 0;  // 0: the voice's own
    bool phonemes = false;
    SndChannel sound = 0;
    std::thread worker;
    std::atomic<bool> speaking{false}, cancel{false};
};

inline constexpr int32_t kMaxSpeechChannels = 16;

// The channels. Made after the mixer (so that it ends before the mixer does): ending it stops every
// channel's thread.
struct SpeechChannels {
    SpeechChannelRecord records[kMaxSpeechChannels];
    SpeechChannels() = default;
    SpeechChannels(const SpeechChannels&) = delete;
    SpeechChannels& operator=(const SpeechChannels&) = delete;
    ~SpeechChannels();
};

// The recognizer: PocketSphinx's configuration and decoder (kept untyped here), the phrases as given
// and as the grammar writes them, the listening thread, and the phrases heard and not yet taken
// (`heardlock` guards them between the thread and the main thread).
struct SpeechRecognizer {
    void* config = nullptr;
    void* decoder = nullptr;
    int32_t searches = 0;  // the grammars made so far: each new one has a name of its own
    std::vector<std::string> phrases, words;
    bool listening = false;
    std::thread worker;
    std::atomic<bool> stop{false}, searching{false};
    std::mutex heardlock;
    std::deque<std::string> heard;
    std::atomic<int32_t> heardcount{0};
    SpeechRecognizer() = default;
    SpeechRecognizer(const SpeechRecognizer&) = delete;
    SpeechRecognizer& operator=(const SpeechRecognizer&) = delete;
    ~SpeechRecognizer();
};

struct PlatSpeechState {
    // The synthesizer keeps one global state: `lock` is held by every call into it (a listing, a
    // synthesis, a phoneme conversion).
    std::mutex lock;
    SpeechChannelRecord* synthesising = nullptr;  // the channel whose text is being synthesised
    FirstUse<SpeechEngine> engine;
    FirstUse<SpeechChannels> channels;
    FirstUse<SpeechRecognizer> recognizer;
};
extern constinit PlatSpeechState platspeech;
