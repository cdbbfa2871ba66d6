// The movie recorder (see MovieRecorder.h). GStreamer encodes: an app source of xRGB frames, converted
// to RGB, through avenc_qtrle into an app sink that hands each frame's 'rle ' data back at once. The
// QuickTime file is ours: its file type atom, then a media data atom that the frames are appended to as
// they come, and at the end the movie atom with one video track whose one chunk holds every frame, each
// 600 / fps units long at the movie's scale of 600. (Neither GStreamer muxer takes the animation codec's
// stream.) Every stored number is big-endian.
#include "platform/media/MovieRecorder.h"
#include "platform/media/GStreamer.h"
#include "platform/media/LayerState.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// How long the encoder may take over one frame.
constexpr GstClockTime kFrameWait = 5 * GST_SECOND;
constexpr uint32_t kTimeScale = 600;
constexpr uint16_t kDepth = 24;
constexpr uint32_t kHeaderBytes = 8;
// The placeholders a finished movie patches: the media data atom's size, 8 bytes after the file type.
constexpr uint32_t kFileTypeBytes = 20;

// ---- the atoms, big-endian ----

struct Bytes {
    std::string b;
    void u8(uint32_t v) { b.push_back(char(v & 0xFF)); }
    void u16(uint32_t v) { u8(v >> 8), u8(v); }
    void u32(uint32_t v) { u16(v >> 16), u16(v); }
    void type(const char* t) { b.append(t, 4); }
    void zeros(size_t n) { b.append(n, '\0'); }
    // The identity matrix of a movie or track header.
    void matrix() {
        for (uint32_t v : {0x10000u, 0u, 0u, 0u, 0x10000u, 0u, 0u, 0u, 0x40000000u}) u32(v);
    }
};

std::string atom(const char* type, const std::string& body) {
    Bytes a;
    a.u32(uint32_t(kHeaderBytes + body.size()));
    a.type(type);
    return a.b + body;
}

std::string handler(const char* component, const char* subtype) {
    Bytes h;
    h.u32(0);  // version and flags
    h.type(component);
    h.type(subtype);
    h.zeros(12);  // manufacturer, flags, mask
    h.u8(0);      // an empty name
    return atom("hdlr", h.b);
}

std::string movieatom(const RecorderSlot& s, uint32_t dataoffset) {
    const uint32_t step = kTimeScale / uint32_t(s.fps);
    const uint32_t duration = step * uint32_t(s.frames);
    Bytes mvhd;
    mvhd.u32(0), mvhd.u32(0), mvhd.u32(0), mvhd.u32(kTimeScale), mvhd.u32(duration);
    mvhd.u32(0x10000), mvhd.u16(0x100), mvhd.zeros(10);
    mvhd.matrix();
    mvhd.zeros(24);  // preview, poster, selection and current times
    mvhd.u32(2);     // the next track's id
    Bytes tkhd;
    tkhd.u32(0xF), tkhd.u32(0), tkhd.u32(0), tkhd.u32(1), tkhd.u32(0), tkhd.u32(duration), tkhd.zeros(8);
    tkhd.u16(0), tkhd.u16(0), tkhd.u16(0), tkhd.u16(0);  // layer, group, volume, reserved
    tkhd.matrix();
    tkhd.u32(uint32_t(s.width) << 16), tkhd.u32(uint32_t(s.height) << 16);
    Bytes mdhd;
    mdhd.u32(0), mdhd.u32(0), mdhd.u32(0), mdhd.u32(kTimeScale), mdhd.u32(duration), mdhd.u16(0), mdhd.u16(0);
    Bytes vmhd;
    vmhd.u32(1), vmhd.u16(0x40), vmhd.u16(0x8000), vmhd.u16(0x8000), vmhd.u16(0x8000);
    Bytes dref;
    dref.u32(0), dref.u32(1), dref.u32(12), dref.type("alis"), dref.u32(1);  // the data is in this file
    Bytes stsd;
    stsd.u32(0), stsd.u32(1);
    Bytes entry;
    entry.type("rle "), entry.zeros(6), entry.u16(1);  // data reference 1
    entry.u16(0), entry.u16(0), entry.u32(0);          // version, revision, vendor
    entry.u32(0), entry.u32(512);                      // temporal and spatial quality
    entry.u16(uint32_t(s.width)), entry.u16(uint32_t(s.height));
    entry.u32(72 << 16), entry.u32(72 << 16), entry.u32(0);  // resolution, data size
    entry.u16(1);                                            // frames per sample
    std::string name(32, '\0');
    name[0] = 9;
    std::memcpy(&name[1], "Animation", 9);
    entry.b += name;
    entry.u16(kDepth), entry.u16(0xFFFF);  // no colour table
    stsd.u32(uint32_t(4 + entry.b.size()));
    stsd.b += entry.b;
    Bytes stts;
    stts.u32(0), stts.u32(1), stts.u32(uint32_t(s.frames)), stts.u32(step);
    Bytes stsc;
    stsc.u32(0), stsc.u32(1), stsc.u32(1), stsc.u32(uint32_t(s.frames)), stsc.u32(1);
    Bytes stsz;
    stsz.u32(0), stsz.u32(0), stsz.u32(uint32_t(s.sizes.size()));
    for (uint32_t n : s.sizes) stsz.u32(n);
    Bytes stco;
    stco.u32(0), stco.u32(1), stco.u32(dataoffset);
    const std::string stbl = atom("stsd", stsd.b) + atom("stts", stts.b) + atom("stsc", stsc.b) +
                             atom("stsz", stsz.b) + atom("stco", stco.b);
    const std::string minf = atom("vmhd", vmhd.b) + handler("dhlr", "alis") +
                             atom("dinf", atom("dref", dref.b)) + atom("stbl", stbl);
    const std::string mdia = atom("mdhd", mdhd.b) + handler("mhlr", "vide") + atom("minf", minf);
    const std::string trak = atom("tkhd", tkhd.b) + atom("mdia", mdia);
    return atom("moov", atom("mvhd", mvhd.b) + atom("trak", trak));
}

// ---- the slots ----

RecorderSlot* slotof(MovieRecorder recorder) {
    if (!platmedia.recorders.built() || recorder == 0) return nullptr;
    for (RecorderSlot& s : platmedia.recorders.get().slots)
        if (s.id == recorder) return &s;
    return nullptr;
}

void freeslot(RecorderSlot* s) {
    if (s->appsrc) gst_object_unref(s->appsrc);
    if (s->appsink) gst_object_unref(s->appsink);
    if (s->pipeline) {
        gst_element_set_state(static_cast<GstElement*>(s->pipeline), GST_STATE_NULL);
        gst_object_unref(s->pipeline);
    }
    if (s->file) std::fclose(s->file);
    s->appsrc = s->appsink = s->pipeline = nullptr;
    s->file = nullptr;
}

void forget(RecorderSlot* s) {
    freeslot(s);
    std::vector<RecorderSlot>& slots = platmedia.recorders.get().slots;
    slots.erase(slots.begin() + (s - slots.data()));
}

bool put(std::FILE* f, const std::string& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

}  // namespace

RecorderRegistry::~RecorderRegistry() {
    for (RecorderSlot& s : slots) freeslot(&s);
}

int16_t NewMovieRecorder(const char* path, int32_t width, int32_t height, int32_t fps, MovieRecorder* out) {
    *out = 0;
    if (!path || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF || fps <= 0 ||
        fps > int32_t(kTimeScale))
        return kRecorderNotMade;
    if (!StartGStreamer()) return kRecorderNotMade;
    GError* error = nullptr;
    // Only numbers go into the pipeline's text.
    char text[512];
    std::snprintf(
        text, sizeof text,
        "appsrc name=frames format=time caps=video/x-raw,format=BGRx,width=%d,height=%d,framerate=%d/1 "
        "! videoconvert ! video/x-raw,format=RGB ! avenc_qtrle "
        "! video/x-rle,layout=quicktime,depth=%d ! appsink name=coded sync=false",
        int(width), int(height), int(fps), int(kDepth));
    // A pipeline with an error is one whose elements could not all be made or linked.
    GstElement* pipeline = gst_parse_launch(text, &error);
    if (error) {
        g_error_free(error);
        if (pipeline) gst_object_unref(pipeline);
        return kRecorderNotMade;
    }
    if (!pipeline) return kRecorderNotMade;
    RecorderSlot s;
    s.pipeline = pipeline;
    s.appsrc = gst_bin_get_by_name(reinterpret_cast<GstBin*>(pipeline), "frames");
    s.appsink = gst_bin_get_by_name(reinterpret_cast<GstBin*>(pipeline), "coded");
    s.width = width, s.height = height, s.fps = fps;
    s.file = std::fopen(path, "wb");
    Bytes head;
    head.u32(kFileTypeBytes), head.type("ftyp"), head.type("qt  "), head.u32(0x200), head.type("qt  ");
    head.u32(kHeaderBytes), head.type("mdat");  // its size is patched when the movie is finished
    if (!s.appsrc || !s.appsink || !s.file || !put(s.file, head.b) ||
        gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        freeslot(&s);
        return kRecorderNotMade;
    }
    RecorderRegistry& r = platmedia.recorders.get();
    do r.lastid = r.lastid == INT32_MAX ? 1 : r.lastid + 1;
    while (slotof(r.lastid));
    s.id = r.lastid;
    *out = s.id;
    r.slots.push_back(s);
    return 0;
}

int16_t AddMovieRecorderFrame(MovieRecorder recorder, const uint32_t* pixels) {
    RecorderSlot* s = slotof(recorder);
    if (!s || !pixels) return kRecorderBadFrame;
    const gsize bytes = gsize(s->width) * gsize(s->height) * 4;
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
    if (!buffer) return kRecorderBadFrame;
    gst_buffer_fill(buffer, 0, pixels, bytes);
    GST_BUFFER_PTS(buffer) = GstClockTime(s->frames) * GST_SECOND / GstClockTime(s->fps);
    GST_BUFFER_DURATION(buffer) = GST_SECOND / GstClockTime(s->fps);
    if (gst_app_src_push_buffer(reinterpret_cast<GstAppSrc*>(s->appsrc), buffer) != GST_FLOW_OK)
        return kRecorderBadFrame;
    // The encoder answers each frame with its data before the next is given.
    GstSample* sample = gst_app_sink_try_pull_sample(reinterpret_cast<GstAppSink*>(s->appsink), kFrameWait);
    if (!sample) return kRecorderBadFrame;
    int16_t err = kRecorderBadFrame;
    GstBuffer* coded = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (coded && gst_buffer_map(coded, &map, GST_MAP_READ)) {
        if (std::fwrite(map.data, 1, map.size, s->file) == map.size) {
            s->sizes.push_back(uint32_t(map.size));
            s->databytes += uint32_t(map.size);
            s->frames++;
            err = 0;
        }
        gst_buffer_unmap(coded, &map);
    }
    gst_mini_object_unref(GST_MINI_OBJECT_CAST(sample));
    return err;
}

int32_t MovieRecorderFrames(MovieRecorder recorder) {
    const RecorderSlot* s = slotof(recorder);
    return s ? s->frames : 0;
}

int16_t CloseMovieRecorder(MovieRecorder recorder, bool finish) {
    RecorderSlot* s = slotof(recorder);
    if (!s) return kRecorderNotWritten;
    int16_t err = 0;
    // A recording of no frames keeps no movie atom: the file holds no movie.
    if (finish && s->frames > 0) {
        Bytes size;
        size.u32(kHeaderBytes + s->databytes);
        const bool ok = put(s->file, movieatom(*s, kFileTypeBytes + kHeaderBytes)) &&
                        std::fseek(s->file, long(kFileTypeBytes), SEEK_SET) == 0 && put(s->file, size.b) &&
                        std::fflush(s->file) == 0;
        if (!ok) err = kRecorderNotWritten;
    }
    if (std::fclose(s->file) != 0 && finish) err = kRecorderNotWritten;
    s->file = nullptr;
    forget(s);
    return err;
}
