// Sound input (see SoundInput.h): the test source's WAV file or the device's pipeline, resampled to the
// quality's rate and written as a format-1 'snd ' resource.
#include "platform/media/SoundInput.h"
#include "platform/media/GStreamer.h"
#include "platform/media/SoundData.h"
#include "platform/media/SoundOutput.h"
#include "platform/files/Files.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The element autoaudiosrc makes when no device of the machine opens.
constexpr const char* kFakeSource = "fake-auto-audio-src";
// The rate the device is recorded at before the quality's rate is made.
constexpr int32_t kDeviceRate = 44100;
constexpr const char* kDevicePipeline = "autoaudiosrc name=src ! audioconvert ! audioresample ! "
                                        "audio/x-raw,format=S16LE,channels=1,rate=44100 ! "
                                        "appsink name=sink sync=false";
static_assert(kDeviceRate == 44100, "the pipeline's caps name the device's rate");
// How long one wait for the device's samples lasts, between two polls.
constexpr GstClockTime kPollWait = 10 * GST_MSECOND;

// The format-1 resource's fields before the header, and the headers' sizes and values.
constexpr int16_t kSampledSynth = 5, kBufferCmdWithOffset = int16_t(0x8051);
constexpr int32_t kStdHeaderBytes = 22, kExtHeaderBytes = 64;
constexpr uint8_t kStdEncode = 0x00, kExtEncode = 0xFF, kBaseNote = 60;
// The extended header's fields past the standard ones: the frame count, the rate as an 80-bit
// number, and the sample size.
constexpr int32_t kExtFrames = 22, kExtRate80 = 26, kExtSampleSize = 48;

bool readfile(const std::string& path, std::vector<uint8_t>* bytes) {
    return FSReadWholeFile(path, kSoundFileMaxBytes, bytes) == noErr;
}

// The test source's file, or empty when the setting names none.
std::string sourcefile() {
    const char* setting = std::getenv(kAudioSourceVariable);
    const std::string s = setting ? setting : "";
    return s.rfind("wav:", 0) == 0 ? s.substr(4) : "";
}

bool hassetting() {
    return std::getenv(kAudioSourceVariable) != nullptr;
}

// The device's pipeline at ready, or null when no device opens (or GStreamer cannot start).
GstElement* opendevice() {
    GstElement* pipeline = LaunchGStreamerPipeline(kDevicePipeline);
    if (!pipeline) return nullptr;
    GstElement* fake = nullptr;
    if (gst_element_set_state(pipeline, GST_STATE_READY) != GST_STATE_CHANGE_SUCCESS ||
        (fake = gst_bin_get_by_name(reinterpret_cast<GstBin*>(pipeline), kFakeSource)) != nullptr) {
        if (fake) gst_object_unref(fake);
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        return nullptr;
    }
    return pipeline;
}

void closedevice(GstElement* pipeline) {
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
}

// Records from the device until the poll stops it, the longest recording is reached, or the
// pipeline fails.
int16_t recorddevice(SndRecordPoll poll, SampledSound* out) {
    GstElement* pipeline = opendevice();
    if (!pipeline) return noHardwareErr;
    GstElement* sink = gst_bin_get_by_name(reinterpret_cast<GstBin*>(pipeline), "sink");
    GstBus* bus = gst_element_get_bus(pipeline);
    int16_t err = 0;
    if (!sink || !bus || gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        err = noHardwareErr;
    out->rate = kDeviceRate;
    const size_t longest = size_t(kLongestRecordingSeconds) * kDeviceRate;
    while (err == 0 && out->frames.size() < longest) {
        if (GstMessage* m = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
            gst_mini_object_unref(GST_MINI_OBJECT_CAST(m));
            err = noHardwareErr;
            break;
        }
        if (GstSample* sample =
                gst_app_sink_try_pull_sample(reinterpret_cast<GstAppSink*>(sink), kPollWait)) {
            GstMapInfo map;
            GstBuffer* buffer = gst_sample_get_buffer(sample);
            if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                for (gsize i = 0; i + 1 < map.size; i += 2)
                    out->frames.push_back(int16_t(map.data[i] | map.data[i + 1] << 8));
                gst_buffer_unmap(buffer, &map);
            }
            gst_mini_object_unref(GST_MINI_OBJECT_CAST(sample));
        } else if (gst_app_sink_is_eos(reinterpret_cast<GstAppSink*>(sink))) {
            break;
        }
        const int16_t said = poll ? poll() : 0;
        if (said == userCanceledErr) err = userCanceledErr;
        if (said != 0) break;
    }
    if (bus) gst_object_unref(bus);
    if (sink) gst_object_unref(sink);
    closedevice(pipeline);
    return err;
}

// The sound at another rate, by linear interpolation.
std::vector<int16_t> resample(const SampledSound& in, int32_t rate) {
    std::vector<int16_t> out;
    if (in.frames.empty()) return out;
    const double step = in.rate / rate;
    for (double at = 0; at < double(in.frames.size()); at += step) {
        const size_t i = size_t(at);
        const double frac = at - double(i);
        const int32_t a = in.frames[i], b = i + 1 < in.frames.size() ? in.frames[i + 1] : in.frames[i];
        out.push_back(int16_t(std::lround(a + (b - a) * frac)));
    }
    return out;
}

template <class T> void put(uint8_t* at, T v) {
    std::memcpy(at, &v, sizeof v);  // host order
}

// An 80-bit extended number of a whole rate above 0: its five 16-bit numbers, each in host order.
void putextended(uint8_t* at, uint32_t rate) {
    int exponent = 31;
    uint64_t mantissa = rate;
    while (!(mantissa & 0x80000000u)) mantissa <<= 1, exponent--;
    mantissa <<= 32;
    put<uint16_t>(at, uint16_t(16383 + exponent));
    for (int i = 0; i < 4; i++) put<uint16_t>(at + 2 + 2 * i, uint16_t(mantissa >> (48 - 16 * i)));
}

// The format-1 resource of the frames at the quality's rate and sample size.
Handle makeresource(const std::vector<int16_t>& frames, int32_t rate, bool sixteen) {
    const int32_t header = sixteen ? kExtHeaderBytes : kStdHeaderBytes;
    const int32_t samples = int32_t(frames.size()) * (sixteen ? 2 : 1);
    Handle h = NewHandleClear(kRecordedHeaderOffset + header + samples);
    if (!HandleIsLive(h)) return nilhandle;
    uint8_t* p = HandlePtr(h);
    put<int16_t>(p + 0, 1);  // format 1
    put<int16_t>(p + 2, 1);  // one modifier: the sampled synthesizer, no init options
    put<int16_t>(p + 4, kSampledSynth);
    put<int32_t>(p + 6, 0);
    put<int16_t>(p + 10, 1);  // one command: the buffer command, its header at the data offset
    put<int16_t>(p + 12, kBufferCmdWithOffset);
    put<int16_t>(p + 14, 0);
    put<int32_t>(p + 16, kRecordedHeaderOffset);
    uint8_t* hd = p + kRecordedHeaderOffset;
    put<uint32_t>(hd + 8, uint32_t(rate) << 16);
    hd[20] = sixteen ? kExtEncode : kStdEncode;
    hd[21] = kBaseNote;
    uint8_t* data = hd + header;
    if (sixteen) {
        put<uint32_t>(hd + 4, 1);  // one channel
        put<uint32_t>(hd + kExtFrames, uint32_t(frames.size()));
        putextended(hd + kExtRate80, uint32_t(rate));
        put<int16_t>(hd + kExtSampleSize, 16);
        for (size_t i = 0; i < frames.size(); i++) put<int16_t>(data + 2 * i, frames[i]);
    } else {
        put<uint32_t>(hd + 4, uint32_t(frames.size()));
        for (size_t i = 0; i < frames.size(); i++) data[i] = uint8_t((frames[i] >> 8) + 128);
    }
    return h;
}

}  // namespace

bool SoundInputDevice() {
    if (hassetting()) {
        // Only looked at: a FIFO named here is never opened.
        struct stat st {};
        const std::string file = sourcefile();
        return !file.empty() && ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
               ::access(file.c_str(), R_OK) == 0;
    }
    GstElement* pipeline = opendevice();
    if (!pipeline) return false;
    closedevice(pipeline);
    return true;
}

int16_t SndRecord(SndRecordPoll poll, Point, OSType quality, Handle* sound) {
    *sound = nilhandle;
    int32_t rate = 0;
    bool sixteen = false;
    switch (quality) {
    case kQualityBest:
        rate = 22050;
        break;
    case kQualityBetter:
    case kQualityGood:
        rate = 11025;  // recorded plainly, at the lower rate these qualities keep
        break;
    case kQualityCD:
        rate = 44100, sixteen = true;
        break;
    default:
        return badFormat;
    }
    SampledSound recorded;
    if (hassetting()) {
        std::vector<uint8_t> bytes;
        const std::string path = sourcefile();
        if (path.empty() || !readfile(path, &bytes) ||
            DecodeSoundFile(bytes.data(), bytes.size(), &recorded) != 0)
            return noHardwareErr;
    } else if (int16_t err = recorddevice(poll, &recorded)) {
        return err;
    }
    *sound = makeresource(resample(recorded, rate), rate, sixteen);
    return HandleIsLive(*sound) ? int16_t(0) : int16_t(memFullErr);
}
