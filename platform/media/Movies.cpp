// The movie player over GStreamer's playbin (see Movies.h). Each open movie is a slot of the media
// layer's registry: the playbin, its app sink of frames and its bus, which the main thread polls in
// MoviesTask; nothing of ours runs on GStreamer's threads. Seeks carry the rate and the active segment,
// so a segment's end is the end-of-stream the bus reports.
#include "platform/media/Movies.h"
#include "platform/files/Files.h"
#include "platform/media/GStreamer.h"
#include "platform/media/LayerState.h"
#include "platform/media/SoundOutput.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr int64_t kNanosPerSecond = 1000000000;
// How long opening waits for the first frame (the file is local, so this is only a guard).
constexpr GstClockTime kPrerollWait = 10 * GST_SECOND;
// The frame sink: the newest frame only, at the clock's pace, as 32-bit xRGB in host order.
constexpr const char* kFrameSink = "videoconvert ! video/x-raw,format=BGRx ! "
                                   "appsink name=frames sync=true max-buffers=1 drop=true";
// The sound sink: every sample, at the clock's pace, in the mixer's own form, so that the movie's sound
// goes into the same mix (and the same sink) as the sounds, tunes and speech.
constexpr const char* kSoundSink = "audioconvert ! audioresample ! "
                                   "audio/x-raw,format=S16LE,rate=44100,channels=1,layout=interleaved ! "
                                   "appsink name=sound sync=true";
static_assert(kMixRate == 44100, "the sound sink's caps name the mix rate");

MovieRegistry& registry() {
    return platmedia.movies.get();
}

MovieSlot* slotof(Movie movie) {
    if (!platmedia.movies.built() || movie == 0) return nullptr;
    for (MovieSlot& s : registry().slots)
        if (s.id == movie) return &s;
    return nullptr;
}

GstElement* pipeof(const MovieSlot* s) {
    return static_cast<GstElement*>(s->pipeline);
}

int64_t tonanos(int64_t units) {
    return int64_t(units) * kNanosPerSecond / kMovieTimeScale;
}
int32_t tounits(int64_t nanos) {
    const int64_t u = (nanos * kMovieTimeScale + kNanosPerSecond / 2) / kNanosPerSecond;  // the nearest unit
    return int32_t(std::clamp<int64_t>(u, 0, INT32_MAX));
}

// Ends the slot's pipeline; with `channels`, its sound channel too (not while the program's state is
// being destroyed, when the mixer may be gone already).
void freeslot(MovieSlot* s, bool channels = true) {
    if (channels && s->channel) SndDisposeChannel(s->channel);
    s->channel = 0;
    if (s->soundsink) gst_object_unref(s->soundsink);
    s->soundsink = nullptr;
    if (s->sink) gst_object_unref(s->sink);
    if (s->bus) gst_object_unref(s->bus);
    if (s->pipeline) {
        gst_element_set_state(pipeof(s), GST_STATE_NULL);
        gst_object_unref(s->pipeline);
    }
    s->sink = s->bus = s->pipeline = nullptr;
}

int64_t segmentend(const MovieSlot* s) {
    return s->segend < 0 ? s->duration : s->segend;
}

// Seeks to `at` (nanoseconds) with the slot's rate and segment; a rate of 0 seeks paused at rate 1.
bool seekto(MovieSlot* s, int64_t at) {
    if (s->channel) SndQuiet(s->channel);  // the sound queued from before the seek is dropped
    const double rate = s->rate == 0 ? 1.0 : s->rate;
    const int64_t start = std::clamp<int64_t>(at, s->segstart, segmentend(s));
    const auto flags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    s->done = false;
    s->at = start;
    if (rate > 0)
        return gst_element_seek(pipeof(s), rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, start,
                                GST_SEEK_TYPE_SET, segmentend(s));
    return gst_element_seek(pipeof(s), rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, s->segstart,
                            GST_SEEK_TYPE_SET, start);
}

int64_t position(MovieSlot* s) {
    gint64 at = 0;
    if (s->done) return s->rate < 0 ? s->segstart : segmentend(s);
    if (s->rate == 0) return s->at;
    if (!gst_element_query_position(pipeof(s), GST_FORMAT_TIME, &at) || at < 0) return s->segstart;
    return std::clamp<int64_t>(at, 0, s->duration);
}

// Queues the sound samples the sink holds on the movie's channel, made with the first of them; with no
// sound output to be had they are dropped.
void takesound(MovieSlot* s) {
    auto* sink = reinterpret_cast<GstAppSink*>(s->soundsink);
    if (!sink) return;
    while (GstSample* sample = gst_app_sink_try_pull_sample(sink, 0)) {
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            SampledSound sound;
            sound.rate = kMixRate;
            sound.frames.resize(map.size / 2);
            std::memcpy(sound.frames.data(), map.data, sound.frames.size() * 2);
            gst_buffer_unmap(buffer, &map);
            if (!s->channel && SndNewChannel(&s->channel, nullptr) != 0) s->channel = 0;
            if (s->channel && !sound.frames.empty()) SndPlaySound(s->channel, std::move(sound));
        }
        gst_mini_object_unref(GST_MINI_OBJECT_CAST(sample));
    }
}

// Keeps the sample's frame; true when it was a picture.
bool takeframe(MovieSlot* s, GstSample* sample) {
    bool took = false;
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    int32_t w = 0, h = 0;
    if (caps && buffer) {
        const GstStructure* st = gst_caps_get_structure(caps, 0);
        gint gw = 0, gh = 0;
        if (st && gst_structure_get_int(st, "width", &gw) && gst_structure_get_int(st, "height", &gh))
            w = gw, h = gh;
    }
    GstMapInfo map;
    if (w > 0 && h > 0 && buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        const size_t need = size_t(w) * size_t(h) * 4;
        if (map.size >= need) {
            s->frame.resize(size_t(w) * size_t(h));
            std::memcpy(s->frame.data(), map.data, need);
            s->width = w, s->height = h;
            s->frames++;
            took = true;
        }
        gst_buffer_unmap(buffer, &map);
    }
    gst_mini_object_unref(GST_MINI_OBJECT_CAST(sample));
    return took;
}

// The end of the segment in the direction of play: loops go on, else the movie is done.
void reachedend(MovieSlot* s) {
    if (s->looping == 2 && s->rate != 0) {
        s->rate = -s->rate;
        seekto(s, s->rate > 0 ? s->segstart : segmentend(s));
    } else if (s->looping == 1 && s->rate != 0) {
        seekto(s, s->rate > 0 ? s->segstart : segmentend(s));
    } else {
        s->done = true;
    }
}

}  // namespace

MovieRegistry::~MovieRegistry() {
    for (MovieSlot& s : slots) freeslot(&s, false);
}

MovieLibraryVersion MoviesVersion() {
    guint major = 0, minor = 0, micro = 0, nano = 0;
    gst_version(&major, &minor, &micro, &nano);
    return MovieLibraryVersion{major, minor, micro};
}

int16_t OpenMovieFile(const char* path, Movie* movie) {
    *movie = 0;
    struct stat st {};
    if (!path || stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return fnfErr;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return fnfErr;
    const MovieByteReader read = [f](uint64_t offset, uint8_t* to, size_t size) -> size_t {
        if (fseeko(f, off_t(offset), SEEK_SET) != 0) return 0;
        return std::fread(to, 1, size, f);
    };
    const int16_t check = CheckMovieFile(read, uint64_t(st.st_size));
    std::fclose(f);
    if (check) return check;

    if (!StartGStreamer()) return badFileFormat;
    GError* error = nullptr;
    MovieSlot s;
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    GstElement* frames = gst_parse_bin_from_description(kFrameSink, TRUE, &error);
    if (error) g_error_free(error), error = nullptr;
    GstElement* sound = gst_parse_bin_from_description(kSoundSink, TRUE, &error);
    if (error) g_error_free(error), error = nullptr;
    gchar* uri = gst_filename_to_uri(path, &error);
    if (error) g_error_free(error);
    if (!playbin || !frames || !sound || !uri) {
        if (playbin) gst_object_unref(playbin);
        if (frames) gst_object_unref(frames);
        if (sound) gst_object_unref(sound);
        g_free(uri);
        return badFileFormat;
    }
    // The playbin takes the frame and sound bins; their sinks are found in them by name.
    g_object_set(playbin, "uri", uri, "video-sink", frames, "audio-sink", sound, nullptr);
    g_free(uri);
    s.pipeline = playbin;
    s.sink = gst_bin_get_by_name(reinterpret_cast<GstBin*>(frames), "frames");
    s.soundsink = gst_bin_get_by_name(reinterpret_cast<GstBin*>(sound), "sound");
    s.bus = gst_element_get_bus(playbin);
    GstState state = GST_STATE_NULL;
    if (!s.sink || !s.bus || gst_element_set_state(playbin, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE ||
        gst_element_get_state(playbin, &state, nullptr, kPrerollWait) != GST_STATE_CHANGE_SUCCESS ||
        state != GST_STATE_PAUSED) {
        freeslot(&s);
        return badFileFormat;
    }
    gint64 duration = 0;
    if (gst_element_query_duration(playbin, GST_FORMAT_TIME, &duration) && duration > 0)
        s.duration = duration;
    if (GstSample* first = gst_app_sink_try_pull_preroll(reinterpret_cast<GstAppSink*>(s.sink), 0))
        takeframe(&s, first);
    MovieRegistry& r = registry();
    do r.lastid = r.lastid == INT32_MAX ? 1 : r.lastid + 1;
    while (slotof(r.lastid));
    s.id = r.lastid;
    *movie = s.id;
    r.slots.push_back(std::move(s));
    return 0;
}

void DisposeMovie(Movie movie) {
    MovieSlot* s = slotof(movie);
    if (!s) return;
    freeslot(s);
    std::vector<MovieSlot>& slots = registry().slots;
    slots.erase(slots.begin() + (s - slots.data()));
}

bool IsMovie(Movie movie) {
    return slotof(movie) != nullptr;
}

void GetMovieNaturalSize(Movie movie, int32_t* width, int32_t* height) {
    const MovieSlot* s = slotof(movie);
    *width = s ? s->width : 0;
    *height = s ? s->height : 0;
}

int32_t GetMovieDuration(Movie movie) {
    const MovieSlot* s = slotof(movie);
    return s ? tounits(s->duration) : 0;
}

int32_t GetMovieTime(Movie movie) {
    MovieSlot* s = slotof(movie);
    return s ? tounits(position(s)) : 0;
}

void SetMovieTimeValue(Movie movie, int32_t time) {
    MovieSlot* s = slotof(movie);
    if (s) seekto(s, tonanos(std::max<int32_t>(time, 0)));
}

int16_t SetMovieRate(Movie movie, double rate) {
    MovieSlot* s = slotof(movie);
    if (!s) return invalidMovieRef;
    const int64_t at = position(s);
    const bool wasdone = s->done;
    s->rate = rate;
    if (rate == 0) {
        gst_element_set_state(pipeof(s), GST_STATE_PAUSED);
        // A stopped movie keeps no channel, so that the mixer stops when nothing else plays.
        if (s->channel) SndDisposeChannel(s->channel);
        s->channel = 0;
        s->at = at;
        s->done = wasdone;
        return 0;
    }
    // Played again from where it stopped: from the other end when it was done in this direction.
    int64_t from = at;
    if (wasdone && rate > 0 && at >= segmentend(s)) from = s->segstart;
    if (wasdone && rate < 0 && at <= s->segstart) from = segmentend(s);
    seekto(s, from);
    return gst_element_set_state(pipeof(s), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE ? badFileFormat
                                                                                           : 0;
}

double GetMovieRate(Movie movie) {
    const MovieSlot* s = slotof(movie);
    return s && !s->done ? s->rate : 0;
}

void SetMovieActiveSegment(Movie movie, int32_t start, int32_t length) {
    MovieSlot* s = slotof(movie);
    if (!s) return;
    if (length < 0) {
        s->segstart = 0, s->segend = -1;
    } else {
        s->segstart = std::clamp<int64_t>(tonanos(start), 0, s->duration);
        s->segend = std::clamp<int64_t>(tonanos(int64_t(start) + length), s->segstart, s->duration);
    }
    seekto(s, s->segstart);
}

void SetMovieVolume(Movie movie, double volume) {
    MovieSlot* s = slotof(movie);
    if (!s) return;
    s->volume = std::clamp(volume, 0.0, 1.0);
    g_object_set(s->pipeline, "volume", s->volume, nullptr);
}

double GetMovieVolume(Movie movie) {
    const MovieSlot* s = slotof(movie);
    return s ? s->volume : 0;
}

void SetMovieLooping(Movie movie, int32_t mode) {
    if (MovieSlot* s = slotof(movie)) s->looping = mode;
}

int32_t GetMovieLooping(Movie movie) {
    const MovieSlot* s = slotof(movie);
    return s ? s->looping : 0;
}

int16_t MoviesTask(Movie movie) {
    MovieSlot* s = slotof(movie);
    if (!s) return 0;
    const auto wanted = GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR);
    while (GstMessage* m = gst_bus_pop_filtered(static_cast<GstBus*>(s->bus), wanted)) {
        const bool end = GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS || GST_MESSAGE_TYPE(m) == GST_MESSAGE_ERROR;
        gst_mini_object_unref(GST_MINI_OBJECT_CAST(m));
        if (end) reachedend(s);
    }
    takesound(s);
    auto* sink = reinterpret_cast<GstAppSink*>(s->sink);
    bool changed = false;
    while (GstSample* sample = gst_app_sink_try_pull_sample(sink, 0))
        changed = takeframe(s, sample) || changed;
    if (!changed && s->rate == 0)
        if (GstSample* sample = gst_app_sink_try_pull_preroll(sink, 0)) changed = takeframe(s, sample);
    return changed ? 1 : 0;
}

bool IsMovieDone(Movie movie) {
    const MovieSlot* s = slotof(movie);
    return !s || s->done;
}

bool GetMovieFrame(Movie movie, const uint32_t** pixels, int32_t* width, int32_t* height) {
    const MovieSlot* s = slotof(movie);
    if (!s || s->frame.empty()) return false;
    *pixels = s->frame.data();
    *width = s->width, *height = s->height;
    return true;
}

int64_t MovieFramesTaken(Movie movie) {
    const MovieSlot* s = slotof(movie);
    return s ? s->frames : 0;
}
