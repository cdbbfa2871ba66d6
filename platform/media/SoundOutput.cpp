// The mixer of the sound channels and its sinks (see SoundOutput.h). The channels, their queues and the
// sink are the mixer's, in the media layer's state; one lock guards the channels between the main
// thread's calls and the mixer thread, and is never held while a call-back runs or a block is written.
#include "platform/media/SoundOutput.h"
#include "platform/media/GStreamer.h"
#include "platform/media/LayerState.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// ---- the WAV sink ----

constexpr int32_t kWavHeaderBytes = 44;

void putle(uint8_t* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; i++) at[i] = uint8_t(value >> (8 * i));
}

// The 44-byte header of a mono 16-bit file of the mix rate holding that many bytes of frames.
void wavheader(uint8_t* h, uint32_t databytes) {
    std::memcpy(h, "RIFF", 4);
    putle(h + 4, 36 + databytes, 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    putle(h + 16, 16, 4);
    putle(h + 20, 1, 2);  // PCM
    putle(h + 22, 1, 2);  // one channel
    putle(h + 24, uint32_t(kMixRate), 4);
    putle(h + 28, uint32_t(kMixRate) * 2, 4);
    putle(h + 32, 2, 2);
    putle(h + 34, 16, 2);
    std::memcpy(h + 36, "data", 4);
    putle(h + 40, databytes, 4);
}

bool wavopen(SoundSink* sink, const char* path) {
    sink->file = std::fopen(path, "wb");
    if (!sink->file) return false;
    uint8_t h[kWavHeaderBytes];
    wavheader(h, 0);
    return std::fwrite(h, 1, sizeof h, sink->file) == sizeof h && std::fflush(sink->file) == 0;
}

// Appends the block and writes the header again, so that the file is whole after every block.
void wavwrite(SoundSink* sink, const int16_t* frames, int32_t count) {
    uint8_t bytes[kMixBlockFrames * 2];
    for (int32_t i = 0; i < count; i++) putle(bytes + 2 * i, uint16_t(frames[i]), 2);
    if (std::fwrite(bytes, 2, size_t(count), sink->file) != size_t(count)) return;
    sink->databytes += uint32_t(count) * 2;
    uint8_t h[kWavHeaderBytes];
    wavheader(h, sink->databytes);
    std::fseek(sink->file, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, sink->file);
    std::fseek(sink->file, 0, SEEK_END);
    std::fflush(sink->file);
}

// ---- the GStreamer sink ----

constexpr const char* kPipeline = "appsrc name=mix is-live=true format=time do-timestamp=true "
                                  "caps=audio/x-raw,format=S16LE,rate=44100,channels=1,layout=interleaved "
                                  "! audioconvert ! audioresample ! autoaudiosink";
static_assert(kMixRate == 44100, "the pipeline's caps name the mix rate");
// The element autoaudiosink makes when no device of the machine opens.
constexpr const char* kFakeSink = "fake-audio-sink";

void gstclose(SoundSink* sink) {
    if (sink->appsrc) gst_object_unref(sink->appsrc);
    if (sink->pipeline) {
        gst_element_set_state(static_cast<GstElement*>(sink->pipeline), GST_STATE_NULL);
        gst_object_unref(sink->pipeline);
    }
    sink->appsrc = sink->pipeline = nullptr;
}

bool gstopen(SoundSink* sink) {
    GstElement* pipeline = LaunchGStreamerPipeline(kPipeline);
    if (!pipeline) return false;
    sink->pipeline = pipeline;
    sink->appsrc = gst_bin_get_by_name(reinterpret_cast<GstBin*>(pipeline), "mix");
    // The device is opened on the way to ready, at once; with no device that opens, autoaudiosink
    // stands a fake sink in (kFakeSink), which counts as none. Playing is reached once the first block
    // arrives, so it is not waited for.
    if (!sink->appsrc || gst_element_set_state(pipeline, GST_STATE_READY) != GST_STATE_CHANGE_SUCCESS) {
        gstclose(sink);
        return false;
    }
    if (GstElement* fake = gst_bin_get_by_name(reinterpret_cast<GstBin*>(pipeline), kFakeSink)) {
        gst_object_unref(fake);
        gstclose(sink);
        return false;
    }
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        gstclose(sink);
        return false;
    }
    return true;
}

void gstwrite(SoundSink* sink, const int16_t* frames, int32_t count) {
    const gsize bytes = gsize(count) * 2;
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
    if (!buffer) return;
    uint8_t le[kMixBlockFrames * 2];
    for (int32_t i = 0; i < count; i++) putle(le + 2 * i, uint16_t(frames[i]), 2);
    gst_buffer_fill(buffer, 0, le, bytes);
    gst_app_src_push_buffer(reinterpret_cast<GstAppSrc*>(sink->appsrc), buffer);  // takes the buffer
}

// ---- the mixer ----

// Opens the sink the environment names, once: false when it cannot be opened.
bool opensink(SoundSink* sink) {
    if (sink->kind != SoundSink::kNone) return true;
    const char* setting = std::getenv(kAudioSinkVariable);
    const std::string s = setting ? setting : "";
    if (s.rfind("wav:", 0) == 0) {
        if (s.size() == 4 || !wavopen(sink, s.c_str() + 4)) {
            if (sink->file) std::fclose(sink->file);
            sink->file = nullptr;
            return false;
        }
        sink->kind = SoundSink::kWav;
        return true;
    }
    if (!gstopen(sink)) return false;
    sink->kind = SoundSink::kGStreamer;
    return true;
}

void writeblock(SoundSink* sink, const int16_t* frames, int32_t count) {
    if (sink->kind == SoundSink::kWav)
        wavwrite(sink, frames, count);
    else if (sink->kind == SoundSink::kGStreamer)
        gstwrite(sink, frames, count);
}

struct Due {
    SndCallBackProc proc;
    SndChannel channel;
    uint32_t generation;
    int32_t param;
};

// Renders one block of every channel into frames; the call-backs reached go into due (at most one
// list's worth: a channel's mark past the first in a block waits for the next block).
void renderblock(SoundMixer* m, int16_t* frames, std::vector<Due>* due) {
    int32_t sum[kMixBlockFrames] = {};
    for (int32_t c = 0; c < kMaxSoundChannels; c++) {
        MixChannel& ch = m->channels[c];
        if (!ch.live) continue;
        int32_t at = 0;
        while (at < kMixBlockFrames && !ch.queue.empty()) {
            MixItem& item = ch.queue.front();
            if (item.callback) {
                due->push_back({ch.callback, SndChannel(c + 1), ch.generation, item.param});
                ch.queue.pop_front();
                continue;
            }
            const std::vector<int16_t>& f = item.sound.frames;
            const double step = item.sound.rate / kMixRate;
            while (at < kMixBlockFrames && item.position < double(f.size())) {
                const size_t i = size_t(item.position);
                const double frac = item.position - double(i);
                const int32_t a = f[i], b = i + 1 < f.size() ? f[i + 1] : f[i];
                sum[at++] += int32_t(a + (b - a) * frac);
                item.position += step > 0 ? step : 1.0;
            }
            if (item.position >= double(f.size())) ch.queue.pop_front();
        }
    }
    for (int32_t i = 0; i < kMixBlockFrames; i++) frames[i] = int16_t(std::clamp(sum[i], -32768, 32767));
}

bool stilllive(SoundMixer* m, const Due& d) {
    std::lock_guard<std::mutex> hold(m->lock);
    const MixChannel& ch = m->channels[d.channel - 1];
    return ch.live && ch.generation == d.generation;
}

// The mixer thread: blocks paced by the clock until no channel is left.
void mixerloop(SoundMixer* m) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    int64_t blocks = 0;
    std::vector<Due> due;
    int16_t frames[kMixBlockFrames];
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(m->lock);
            if (m->live == 0 || m->stop) {
                m->running = false;
                return;
            }
            due.clear();
            renderblock(m, frames, &due);
        }
        writeblock(&m->sink, frames, kMixBlockFrames);
        m->mixed.fetch_add(kMixBlockFrames, std::memory_order_relaxed);
        // A channel disposed since its block was rendered hears no more of its marks: disposing waits
        // for the call-backs under way, and each is checked against the channel it was due for.
        {
            std::lock_guard<std::mutex> calling(m->calling);
            for (const Due& d : due)
                if (d.proc && stilllive(m, d)) d.proc(d.channel, d.param);
        }
        blocks++;
        std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * blocks));
    }
}

MixChannel* findchannel(SoundMixer* m, SndChannel channel) {
    if (channel < 1 || channel > kMaxSoundChannels) return nullptr;
    MixChannel& ch = m->channels[channel - 1];
    return ch.live ? &ch : nullptr;
}

}  // namespace

SoundMixer::~SoundMixer() {
    {
        std::lock_guard<std::mutex> hold(lock);
        stop = true;
    }
    if (thread.joinable()) thread.join();
    if (sink.file) std::fclose(sink.file);
    if (sink.kind == SoundSink::kGStreamer) gstclose(&sink);
}

int16_t SndNewChannel(SndChannel* channel, SndCallBackProc callback) {
    SoundMixer& m = platmedia.mixer.get();
    *channel = 0;
    std::unique_lock<std::mutex> hold(m.lock);
    if (!opensink(&m.sink)) return noHardwareErr;
    int32_t c = 0;
    while (c < kMaxSoundChannels && m.channels[c].live) c++;
    if (c == kMaxSoundChannels) return notEnoughHardwareErr;
    m.channels[c] = MixChannel{};
    m.channels[c].live = true;
    m.channels[c].callback = callback;
    m.channels[c].generation = ++m.generation;
    m.live++;
    if (!m.running) {
        m.running = true;
        hold.unlock();
        // The last span's thread has ended (or is ending: it answers no further call-backs).
        if (m.thread.joinable()) m.thread.join();
        m.thread = std::thread(mixerloop, &m);
    }
    *channel = c + 1;
    return 0;
}

namespace {

// Puts the item at the end of the channel's queue.
int16_t enqueue(SndChannel channel, MixItem item) {
    SoundMixer& m = platmedia.mixer.get();
    std::lock_guard<std::mutex> hold(m.lock);
    MixChannel* ch = findchannel(&m, channel);
    if (!ch) return badChannel;
    ch->queue.push_back(std::move(item));
    return 0;
}

}  // namespace

int16_t SndPlaySound(SndChannel channel, SampledSound sound) {
    MixItem item;
    item.sound = std::move(sound);
    return enqueue(channel, std::move(item));
}

int16_t SndCallBack(SndChannel channel, int32_t param) {
    MixItem item;
    item.callback = true;
    item.param = param;
    return enqueue(channel, std::move(item));
}

int16_t SndQuiet(SndChannel channel) {
    SoundMixer& m = platmedia.mixer.get();
    std::lock_guard<std::mutex> hold(m.lock);
    MixChannel* ch = findchannel(&m, channel);
    if (!ch) return badChannel;
    ch->queue.clear();
    return 0;
}

int16_t SndDisposeChannel(SndChannel channel) {
    SoundMixer& m = platmedia.mixer.get();
    std::lock_guard<std::mutex> calling(m.calling);
    std::lock_guard<std::mutex> hold(m.lock);
    MixChannel* ch = findchannel(&m, channel);
    if (!ch) return badChannel;
    *ch = MixChannel{};
    m.live--;
    return 0;
}

int16_t SndCloseOutput() {
    if (!platmedia.mixer.built()) return 0;
    SoundMixer& m = platmedia.mixer.get();
    {
        std::lock_guard<std::mutex> hold(m.lock);
        if (m.live) return badChannel;
    }
    if (m.thread.joinable()) m.thread.join();
    std::lock_guard<std::mutex> hold(m.lock);
    if (m.sink.file) std::fclose(m.sink.file);
    if (m.sink.kind == SoundSink::kGStreamer) gstclose(&m.sink);
    m.sink = SoundSink{};
    return 0;
}

int64_t SndFramesMixed() {
    return platmedia.mixer.built() ? platmedia.mixer.get().mixed.load(std::memory_order_relaxed) : 0;
}
