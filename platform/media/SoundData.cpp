// The readers of 'snd ' resources and sound files (see SoundData.h). Each walks its bytes through a
// cursor that answers false instead of reading past the end.
#include "platform/media/SoundData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// ---- reading bytes ----

struct Bytes {
    const uint8_t* data;
    size_t size;
    // Written as a subtraction because at + count could wrap around and seem to fit. With size 10,
    // at 8 and count 4, it asks whether 4 <= 2 and answers false. The first test keeps size - at
    // from wrapping in its turn.
    bool has(size_t at, size_t count) const { return at <= size && count <= size - at; }
    // Neither this nor le checks bounds: the caller must have asked has() for the range first. n
    // is at most 4, or the high bytes would be shifted out.
    uint32_t be(size_t at, int n) const {
        uint32_t v = 0;
        for (int i = 0; i < n; i++) v = (v << 8) | data[at + size_t(i)];
        return v;
    }
    uint32_t le(size_t at, int n) const {
        uint32_t v = 0;
        for (int i = n - 1; i >= 0; i--) v = (v << 8) | data[at + size_t(i)];
        return v;
    }
};

// Packs the letters highest byte first, so the result compares directly with be(at, 4), in
// little-endian files too. The array of 5 admits only literals of four characters and their final
// zero.
constexpr uint32_t fourcc(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

// Most frames a sound may have (about 20 minutes at 44.1 kHz): a header that claims more is damaged.
constexpr uint64_t kMaxFrames = uint64_t(1) << 26;
// Also bounds the mixing sums: eight samples of 16 bits stay far inside an int32_t.
constexpr int32_t kMaxChannels = 8;

// The sample encodings the readers turn into frames.
enum class Pcm { kOffset8, kSigned8, kBig16, kLittle16 };

int32_t samplebytes(Pcm pcm) {
    return pcm == Pcm::kOffset8 || pcm == Pcm::kSigned8 ? 1 : 2;
}

// Brings each encoding to the signed 16-bit range. Offset bytes have their silence at 128: 0
// becomes -32768, 128 becomes 0 and 255 becomes 32512. The caller has checked that the sample lies
// within the bytes.
int32_t sampleat(const Bytes& b, size_t at, Pcm pcm) {
    switch (pcm) {
    case Pcm::kOffset8:
        return (int32_t(b.data[at]) - 128) * 256;
    case Pcm::kSigned8:
        return int32_t(int8_t(b.data[at])) * 256;
    case Pcm::kBig16:
        return int16_t(uint16_t(b.be(at, 2)));
    case Pcm::kLittle16:
        return int16_t(uint16_t(b.le(at, 2)));
    }
    return 0;
}

// Interleaved frames of that many channels from `at`, mixed down to one.
bool readpcm(const Bytes& b, size_t at, uint64_t frames, int32_t channels, Pcm pcm, SampledSound* out) {
    // These limits come before the multiplications below, which keeps the byte count small enough
    // not to overflow. A channel count read from a header as a huge unsigned number arrives here
    // negative and is refused too.
    if (channels < 1 || channels > kMaxChannels || frames > kMaxFrames) return false;
    const size_t framebytes = size_t(samplebytes(pcm)) * size_t(channels);
    // All the frames must be there before any memory is taken, so a header can't ask for more than
    // its bytes back up. Zero frames pass and give an empty sound.
    if (!b.has(at, size_t(frames) * framebytes)) return false;
    out->frames.resize(size_t(frames));
    for (size_t f = 0; f < size_t(frames); f++) {
        int32_t sum = 0;
        for (int32_t c = 0; c < channels; c++)
            sum += sampleat(b, at + f * framebytes + size_t(c * samplebytes(pcm)), pcm);
        // The mean of the channels, which always fits 16 bits; the division rounds toward zero, so
        // 100 and -101 give 0.
        out->frames[f] = int16_t(sum / channels);
    }
    return true;
}

// ---- IMA 4:1 ----

constexpr int16_t kImaSteps[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int8_t kImaIndexMoves[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
// A packet is 2 bytes of header and 32 of nibbles, two samples to a byte: 64 frames.
constexpr int32_t kImaPacketBytes = 34, kImaPacketFrames = 64;

// One packet: a 16-bit header (the predictor in its top 9 bits, the step index in its low 7), then 32
// bytes of two nibbles each, the low nibble first.
void imapacket(const uint8_t* p, int32_t* samples) {
    // The header 0x1234 splits into predictor 0x1200 (4608) and index 0x34 (52). Since each packet
    // brings its own starting state, packets can be decoded one by one, with nothing carried over
    // between them.
    const uint16_t header = uint16_t(p[0] << 8 | p[1]);
    int32_t predictor = int16_t(header & 0xFF80);
    // Seven bits reach 127, but the step table ends at 88.
    int32_t index = std::min<int32_t>(header & 0x7F, 88);
    for (int32_t i = 0; i < kImaPacketFrames; i++) {
        const int32_t nibble = (i & 1) ? p[2 + i / 2] >> 4 : p[2 + i / 2] & 0x0F;
        const int32_t step = kImaSteps[index];
        // The nibble's low three bits add a half, a quarter or the whole of the step to an eighth
        // of it, and bit 3 is the sign. At step 7, nibble 7 gives 0 + 1 + 3 + 7 = 11 and nibble 15
        // gives -11. Each shift truncates by itself, so folding them into one multiplication would
        // change the samples.
        int32_t diff = step >> 3;
        if (nibble & 1) diff += step >> 2;
        if (nibble & 2) diff += step >> 1;
        if (nibble & 4) diff += step;
        predictor = std::clamp(nibble & 8 ? predictor - diff : predictor + diff, -32768, 32767);
        // Moves the step for the next sample only: small nibbles shrink it by one place, large
        // ones grow it by up to eight.
        index = std::clamp(index + kImaIndexMoves[nibble], 0, 88);
        samples[i] = predictor;
    }
}

// That many packets of each channel, the channels' packets interleaved, mixed down to one.
bool readima4(const Bytes& b, size_t at, uint64_t packets, int32_t channels, SampledSound* out) {
    if (channels < 1 || channels > kMaxChannels || packets * kImaPacketFrames > kMaxFrames) return false;
    if (!b.has(at, size_t(packets) * size_t(channels) * kImaPacketBytes)) return false;
    out->frames.assign(size_t(packets) * kImaPacketFrames, 0);
    int32_t sum[kImaPacketFrames], one[kImaPacketFrames];
    for (size_t k = 0; k < size_t(packets); k++) {
        std::fill(sum, sum + kImaPacketFrames, 0);
        for (int32_t c = 0; c < channels; c++) {
            // Packet k of channel c is number k * channels + c: in stereo the second packet of the
            // second channel is number 3, at byte 102.
            imapacket(b.data + at + (k * size_t(channels) + size_t(c)) * kImaPacketBytes, one);
            for (int32_t i = 0; i < kImaPacketFrames; i++) sum[i] += one[i];
        }
        for (int32_t i = 0; i < kImaPacketFrames; i++)
            out->frames[k * kImaPacketFrames + size_t(i)] = int16_t(sum[i] / channels);
    }
    return true;
}

// ---- 'snd ' resources ----

constexpr uint8_t stdSH = 0x00, extSH = 0xFF, cmpSH = 0xFE;
// Field offsets of the sound headers: the part all three share, then the extended and compressed ones.
constexpr size_t kShLength = 4, kShRate = 8, kShEncode = 20, kStdHeaderBytes = 22;
constexpr size_t kExtFrames = 22, kExtSampleSize = 48, kExtHeaderBytes = 64;
constexpr size_t kCmpFormat = 40, kCmpCompressionID = 56, kCmpSampleSize = 62, kCmpHeaderBytes = 64;
constexpr int32_t kMace3 = 3, kMace6 = 4;

// The header's rate: an unsigned 16.16 number of frames a second, never 0.
bool headerrate(const Bytes& b, size_t h, SampledSound* out) {
    // Unsigned matters: 44100 is stored as 0xAC440000, which would be negative as a signed number.
    // The caller must have checked that the header's bytes are there.
    const uint32_t rate = b.be(h + kShRate, 4);
    if (rate == 0) return false;
    out->rate = double(rate) / 65536.0;
    return true;
}

// The encode byte sits at the same offset in all three headers, so the shortest header's length is
// enough to read it; the longer ones are checked once it is known. The samples are taken from
// right after the header. On failure the rate may already be set in `out`, which DecodeSndResource
// clears.
bool readheader(const Bytes& b, size_t h, SampledSound* out) {
    if (!b.has(h, kStdHeaderBytes) || !headerrate(b, h, out)) return false;
    const uint8_t encode = b.data[h + kShEncode];
    if (encode == stdSH)
        return readpcm(b, h + kStdHeaderBytes, b.be(h + kShLength, 4), 1, Pcm::kOffset8, out);
    if (encode == extSH) {
        if (!b.has(h, kExtHeaderBytes)) return false;
        const int32_t channels = int32_t(b.be(h + kShLength, 4));  // numChannels in this header
        const uint32_t size = b.be(h + kExtSampleSize, 2);
        if (size != 8 && size != 16) return false;
        return readpcm(b, h + kExtHeaderBytes, b.be(h + kExtFrames, 4), channels,
                       size == 8 ? Pcm::kOffset8 : Pcm::kBig16, out);
    }
    if (encode != cmpSH || !b.has(h, kCmpHeaderBytes)) return false;
    const int32_t channels = int32_t(b.be(h + kShLength, 4));
    const uint32_t frames = b.be(h + kExtFrames, 4);
    const uint32_t format = b.be(h + kCmpFormat, 4);
    const int32_t id = int16_t(uint16_t(b.be(h + kCmpCompressionID, 2)));
    const uint32_t size = b.be(h + kCmpSampleSize, 2);
    // For this format the header's frame count is a number of packets, each giving 64 frames: 10
    // here makes 640.
    if (format == fourcc("ima4")) return readima4(b, h + kCmpHeaderBytes, frames, channels, out);
    // Must stay ahead of the PCM choices: a header with format 0 and one of these compression ids
    // would otherwise be read as plain samples.
    if (format == fourcc("MAC3") || format == fourcc("MAC6") || id == kMace3 || id == kMace6) return false;
    Pcm pcm;
    if (format == fourcc("raw "))
        pcm = Pcm::kOffset8;
    else if (format == fourcc("sowt") && size == 16)
        pcm = Pcm::kLittle16;
    else if ((format == fourcc("twos") || format == fourcc("NONE") || format == 0) &&
             (size == 8 || size == 16))
        pcm = size == 8 ? Pcm::kSigned8 : Pcm::kBig16;
    else
        return false;
    return readpcm(b, h + kCmpHeaderBytes, frames, channels, pcm, out);
}

// ---- sound files ----

// An 80-bit extended number (AIFF's rate) as a double; 0 for one out of reach.
double extended(const Bytes& b, size_t at) {
    // The mantissa is a 64-bit whole number here, so 63 more is taken off the exponent. For 44100
    // the exponent field is 16398, giving -48, and the mantissa is 44100 shifted left by 48, so
    // the result is 44100. The mask drops the sign.
    const int32_t exponent = int32_t(b.be(at, 2) & 0x7FFF) - 16383 - 63;
    const uint64_t mantissa = uint64_t(b.be(at + 2, 4)) << 32 | b.be(at + 6, 4);
    if (exponent < -128 || exponent > 64) return 0;
    return std::ldexp(double(mantissa), exponent);
}

bool readwav(const Bytes& b, SampledSound* out) {
    // Chunks start after the 12 bytes that DecodeSoundFile has already checked.
    size_t at = 12;
    int32_t channels = 0, bits = 0;
    uint32_t rate = 0;
    bool format = false;
    while (b.has(at, 8)) {
        const uint32_t id = b.be(at, 4), size = b.le(at + 4, 4);
        const size_t body = at + 8;
        if (id == fourcc("fmt ")) {
            if (size < 16 || !b.has(body, 16)) return false;
            const uint32_t tag = b.le(body, 2);
            if (tag != 1 && tag != 0xFFFE) return false;  // PCM, or extensible (taken as PCM)
            channels = int32_t(b.le(body + 2, 2));
            rate = b.le(body + 4, 4);
            bits = int32_t(b.le(body + 14, 2));
            format = true;
        } else if (id == fourcc("data")) {
            if (!format || rate == 0 || (bits != 8 && bits != 16) || channels < 1) return false;
            // A data chunk that claims more than the file holds is cut to what is there, and an
            // incomplete last frame is dropped by the division below. The format chunk must have
            // come before, as its sizes are needed here.
            const size_t bytes = std::min<size_t>(size, b.size - body);
            out->rate = rate;
            const size_t framebytes = size_t(bits / 8) * size_t(channels);
            return readpcm(b, body, bytes / framebytes, channels, bits == 8 ? Pcm::kOffset8 : Pcm::kLittle16,
                           out);
        }
        // Keeps the next sum from wrapping where size_t has 32 bits. Chunks start on even offsets,
        // so an odd size is followed by one byte of padding: a body of 5 bytes moves on by 6.
        if (size > b.size) return false;
        at = body + size + (size & 1);
    }
    return false;
}

bool readaiff(const Bytes& b, bool aifc, SampledSound* out) {
    size_t at = 12;
    int32_t channels = 0, bits = 0;
    uint32_t frames = 0;
    double rate = 0;
    Pcm pcm = Pcm::kBig16;
    bool common = false;
    while (b.has(at, 8)) {
        const uint32_t id = b.be(at, 4), size = b.be(at + 4, 4);
        const size_t body = at + 8;
        if (id == fourcc("COMM")) {
            if (size < 18 || !b.has(body, 18)) return false;
            channels = int32_t(b.be(body, 2));
            frames = b.be(body + 2, 4);
            bits = int32_t(b.be(body + 6, 2));
            rate = extended(b, body + 8);
            if (bits != 8 && bits != 16) return false;
            pcm = bits == 8 ? Pcm::kSigned8 : Pcm::kBig16;
            if (aifc) {
                // The compression type lies after the 18 bytes that both kinds of file share, so
                // it needs 4 bytes more.
                if (!b.has(body, 22)) return false;
                const uint32_t type = b.be(body + 18, 4);
                if (type == fourcc("sowt") && bits == 16)
                    pcm = Pcm::kLittle16;
                else if (type == fourcc("raw ") && bits == 8)
                    pcm = Pcm::kOffset8;
                else if (type != fourcc("NONE") && type != fourcc("twos"))
                    return false;
            }
            common = true;
        } else if (id == fourcc("SSND")) {
            // The range also refuses the 0 that extended() gives for a rate out of reach. The
            // frame count comes from the COMM chunk and not from this one's size, so a file too
            // short for it is refused, not cut.
            if (!common || !(rate >= 1 && rate <= 1e6) || !b.has(body, 8)) return false;
            out->rate = rate;
            const uint32_t offset = b.be(body, 4);
            if (offset > b.size) return false;
            // The samples start after two 4-byte fields and then the offset named by the first of
            // them; the second is not used.
            return readpcm(b, body + 8 + offset, frames, channels, pcm, out);
        }
        if (size > b.size) return false;
        at = body + size + (size & 1);
    }
    return false;
}

}  // namespace

int32_t SndResourceFormat(const uint8_t* data, size_t size) {
    return size < 2 ? -1 : int32_t(Bytes{data, size}.be(0, 2));
}

// Finds the sound header by stepping over the lists before it, without looking at the commands
// themselves. In format 1 with one modifier and one command, `at` goes from 2 to 10 and then to
// 20, where the header is read. A count that leads past the end is caught by the next has().
int16_t DecodeSndResource(const uint8_t* data, size_t size, SampledSound* out) {
    const Bytes b{data, size};
    *out = SampledSound{};
    size_t at = 2;
    const int32_t format = SndResourceFormat(data, size);
    if (format == 1) {
        if (!b.has(at, 2)) return badFormat;
        at += 2 + 6 * size_t(b.be(at, 2));  // the synthesizer modifiers
    } else if (format == 2) {
        at += 2;  // the reference count
    } else {
        return badFormat;
    }
    if (!b.has(at, 2)) return badFormat;
    at += 2 + 8 * size_t(b.be(at, 2));  // the commands
    if (!readheader(b, at, out)) {
        *out = SampledSound{};
        return badFormat;
    }
    return 0;
}

int16_t DecodeSoundFile(const uint8_t* data, size_t size, SampledSound* out) {
    const Bytes b{data, size};
    *out = SampledSound{};
    bool ok = false;
    if (b.has(0, 12) && b.be(0, 4) == fourcc("RIFF") && b.be(8, 4) == fourcc("WAVE"))
        ok = readwav(b, out);
    else if (b.has(0, 12) && b.be(0, 4) == fourcc("FORM") &&
             (b.be(8, 4) == fourcc("AIFF") || b.be(8, 4) == fourcc("AIFC")))
        ok = readaiff(b, b.be(8, 4) == fourcc("AIFC"), out);
    // A reader can fail after it has set the rate, so the result is emptied again: a caller sees
    // either a whole sound or none.
    if (!ok) {
        *out = SampledSound{};
        return badFormat;
    }
    return 0;
}
