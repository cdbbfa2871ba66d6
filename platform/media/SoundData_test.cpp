// The readers of 'snd ' resources and sound files: each header and file kind gives the frames it
// holds, and damaged or cut bytes answer badFormat.
#include "platform/media/SoundData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low n bytes of v, most significant first, so be(b, 0x8051, 2) adds 80 51. n may be
// at most 4, the width of v. Negative samples go through uint16_t first, which keeps their two's
// complement bits.
void be(Bytes* b, uint32_t v, int n) {
    for (int i = n - 1; i >= 0; i--) b->push_back(uint8_t(v >> (8 * i)));
}
// The same bytes in the opposite order, for WAV fields and 'sowt' samples: le(b, 0x8051, 2) adds
// 51 80.
void le(Bytes* b, uint32_t v, int n) {
    for (int i = 0; i < n; i++) b->push_back(uint8_t(v >> (8 * i)));
}
// Reads four characters of s without looking for its end, so s must hold at least four.
void tag(Bytes* b, const char* s) {
    for (int i = 0; i < 4; i++) b->push_back(uint8_t(s[i]));
}

// The start of a resource: format 1 with one modifier or format 2, and one buffer command.
Bytes sndstart(int format) {
    // The result is 20 bytes long for format 1 and 14 for format 2. The damaged cases below patch
    // bytes at fixed places, so a change of length here moves them.
    Bytes b;
    be(&b, uint32_t(format), 2);
    if (format == 1) {
        be(&b, 1, 2);  // one modifier: the sampled-sound synthesizer
        be(&b, 5, 2);
        be(&b, 0, 4);
    } else {
        be(&b, 0, 2);
    }
    be(&b, 1, 2);  // one command: bufferCmd with the header's offset
    be(&b, 0x8051, 2);
    // The command's two parameters stay 0 in both formats. The header is found because it follows
    // the commands directly, not through an offset stored here.
    be(&b, 0, 2);
    be(&b, 0, 4);
    return b;
}

// A standard header of 8-bit offset-binary samples at that rate.
Bytes stdsnd(int format, const std::vector<uint8_t>& samples, uint32_t rate) {
    Bytes b = sndstart(format);
    be(&b, 0, 4);
    // The sample count sits 4 bytes into the header and the rate 8 bytes in. The rate is 16.16
    // fixed point, so callers pass 11025u << 16.
    be(&b, uint32_t(samples.size()), 4);
    be(&b, rate, 4);
    be(&b, 0, 4);
    be(&b, 0, 4);
    b.push_back(0x00);  // stdSH
    b.push_back(60);
    b.insert(b.end(), samples.begin(), samples.end());
    return b;
}

// An extended or compressed header (encode 0xFF or 0xFE) and its sample bytes.
Bytes bigsnd(uint8_t encode, int channels, uint32_t frames, int samplesize, const char* format, int16_t id,
             const Bytes& data) {
    Bytes b = sndstart(2);
    be(&b, 0, 4);
    // The channel count takes the place where a standard header keeps its sample count. The frame
    // count comes later, after the encode byte has told the header kinds apart.
    be(&b, uint32_t(channels), 4);
    be(&b, 22050u << 16, 4);
    be(&b, 0, 4);
    be(&b, 0, 4);
    b.push_back(encode);
    b.push_back(60);
    be(&b, frames, 4);
    b.insert(b.end(), 10, 0);  // the AIFF rate, unread
    be(&b, 0, 4);              // markerChunk
    // Both branches add 24 bytes to the 40 before them, so the samples start 64 bytes into the
    // header either way.
    if (encode == 0xFF) {
        b.insert(b.end(), 8, 0);
        be(&b, uint32_t(samplesize), 2);
        b.insert(b.end(), 14, 0);
    } else {
        tag(&b, format);
        b.insert(b.end(), 12, 0);
        be(&b, uint16_t(id), 2);
        be(&b, 0, 2);
        be(&b, 0, 2);
        be(&b, uint32_t(samplesize), 2);
    }
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// IMA 4:1 packets of the samples (a multiple of 64), as an encoder writes them.
Bytes imaencode(const std::vector<int16_t>& s) {
    // The step sizes and index moves of the IMA ADPCM standard. A decoder must use the same
    // tables, or its steps drift away from the encoder's.
    static const int16_t steps[89] = {
        7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
        31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
        130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
        544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
        2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
        9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
    static const int moves[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
    Bytes out;
    // Predictor and step index carry over from one packet to the next. The size of s must be a
    // multiple of 64, as the inner loop reads 64 samples for each packet.
    int pred = 0, index = 0;
    for (size_t k = 0; k < s.size(); k += 64) {
        // The packet's first two bytes keep the top 9 bits of the predictor and 7 bits of step
        // index. Dropping the low 7 bits here too, such as 300 to 256, starts the encoder from the
        // value a decoder reads back.
        pred &= ~0x7F;
        be(&out, uint16_t((pred & 0xFF80) | index), 2);
        uint8_t byte = 0;
        for (int i = 0; i < 64; i++) {
            const int step = steps[index];
            int delta = s[k + size_t(i)] - pred, nibble = 0;
            if (delta < 0) nibble = 8, delta = -delta;
            // diff is rebuilt from the nibble's bits just as a decoder does it, so rounding errors
            // do not pile up. With step 7 and delta 10, bit 4 leaves 3 and bit 2 leaves 0: the
            // nibble is 6, diff is 7 + 3 = 10, and the index rises by 6 to step 13.
            int diff = step >> 3;
            if (delta >= step) nibble |= 4, delta -= step, diff += step;
            if (delta >= step / 2) nibble |= 2, delta -= step / 2, diff += step >> 1;
            if (delta >= step / 4) nibble |= 1, diff += step >> 2;
            pred = std::clamp(nibble & 8 ? pred - diff : pred + diff, -32768, 32767);
            index = std::clamp(index + moves[nibble & 7], 0, 88);
            // Two samples share a byte, the earlier one in the low nibble. 64 samples make 32
            // bytes, 34 with the packet's start.
            if (i & 1)
                out.push_back(uint8_t(byte | nibble << 4));
            else
                byte = uint8_t(nibble);
        }
    }
    return out;
}

TEST(SoundDataTest, StandardHeadersOfBothFormats) {
    for (int format : {1, 2}) {
        SCOPED_TRACE(format);
        const Bytes b = stdsnd(format, {0x80, 0xC0, 0x40, 0xFF, 0x00}, 11025u << 16);
        EXPECT_EQ(SndResourceFormat(b.data(), b.size()), format);
        SampledSound s;
        ASSERT_EQ(DecodeSndResource(b.data(), b.size(), &s), 0);
        // Each byte becomes (byte - 128) * 256: 0xC0 gives 64 * 256 = 16384, and 0xFF gives 127 *
        // 256 = 32512.
        EXPECT_EQ(s.frames, (std::vector<int16_t>{0, 16384, -16384, 32512, -32768}));
        EXPECT_DOUBLE_EQ(s.rate, 11025.0);
    }
}

TEST(SoundDataTest, ExtendedAndCompressedHeaders) {
    Bytes stereo16;  // frames (1000, 3000) and (-2000, -4000): mixed down to 2000 and -3000
    for (int16_t v : {1000, 3000, -2000, -4000}) be(&stereo16, uint16_t(v), 2);
    // Here 8-bit 'twos' bytes are signed: 0x40 is 64 and gives 16384. Read as offset binary they
    // would come out with the signs swapped.
    Bytes twos8 = {0x40, 0xC0}, sowt;
    // -1234 is stored as 2E FB. Read in big-endian order it would be 12027, so the case shows that
    // the byte order is honoured.
    le(&sowt, uint16_t(-1234), 2);
    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<int16_t> frames;
    } cases[] = {
        {"extended 16-bit stereo", bigsnd(0xFF, 2, 2, 16, "", 0, stereo16), {2000, -3000}},
        {"extended 8-bit", bigsnd(0xFF, 1, 2, 8, "", 0, {0x80, 0x81}), {0, 256}},
        {"compressed twos", bigsnd(0xFE, 1, 2, 8, "twos", -1, twos8), {16384, -16384}},
        {"compressed sowt", bigsnd(0xFE, 1, 1, 16, "sowt", -1, sowt), {-1234}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SampledSound s;
        ASSERT_EQ(DecodeSndResource(c.bytes.data(), c.bytes.size(), &s), 0);
        EXPECT_EQ(s.frames, c.frames);
        EXPECT_DOUBLE_EQ(s.rate, 22050.0);
    }
}

TEST(SoundDataTest, Ima4FollowsTheWave) {
    std::vector<int16_t> sine(640);
    for (size_t i = 0; i < sine.size(); i++) sine[i] = int16_t(12000 * std::sin(double(i) * 0.05));
    // For 'ima4' the header's frame count is in packets: 10 here, which decode to 640 samples.
    const Bytes b = bigsnd(0xFE, 1, uint32_t(sine.size() / 64), 16, "ima4", -1, imaencode(sine));
    SampledSound s;
    ASSERT_EQ(DecodeSndResource(b.data(), b.size(), &s), 0);
    // An assertion that ends the test, since the loop below indexes both vectors by the same i.
    ASSERT_EQ(s.frames.size(), sine.size());
    // Past the first packet's settling the decoded wave stays close to the source.
    for (size_t i = 64; i < sine.size(); i++) EXPECT_NEAR(s.frames[i], sine[i], 600) << i;
}

TEST(SoundDataTest, DamagedResourcesAnswerBadFormat) {
    Bytes zero = stdsnd(2, {0x80}, 0);
    Bytes format3 = stdsnd(2, {0x80}, 11025u << 16);
    // Byte 1 is the low byte of the big-endian format word.
    format3[1] = 3;
    Bytes mace = bigsnd(0xFE, 1, 1, 8, "MAC3", 3, Bytes(2, 0));
    Bytes longer = stdsnd(2, {0x80, 0x80}, 11025u << 16);
    longer[longer.size() - 20] = 0x7F;  // the length's top byte: far more samples than the bytes hold
    Bytes oddsize = bigsnd(0xFF, 1, 1, 12, "", 0, Bytes(2, 0));
    for (const Bytes* b : {&zero, &format3, &mace, &longer, &oddsize}) {
        SampledSound s;
        EXPECT_EQ(DecodeSndResource(b->data(), b->size(), &s), badFormat);
        EXPECT_TRUE(s.frames.empty());
    }
    // A good resource cut anywhere short of its last byte.
    const Bytes good = bigsnd(0xFF, 2, 2, 16, "", 0, Bytes(8, 1));
    // The resource is 14 + 64 + 8 bytes, and two stereo 16-bit frames need all of the last 8, so
    // even a cut of one byte must be refused.
    for (size_t n = 0; n < good.size(); n++) {
        SampledSound s;
        EXPECT_EQ(DecodeSndResource(good.data(), n, &s), badFormat) << n;
    }
}

Bytes wavfile(int channels, int bits, uint32_t rate, const Bytes& data) {
    Bytes b;
    tag(&b, "RIFF");
    le(&b, uint32_t(36 + data.size()), 4);
    tag(&b, "WAVE");
    tag(&b, "LIST");  // a chunk the reader steps over
    // The odd length 3 is stored without its pad byte. A reader that steps over 3 bytes instead of
    // 4 lands on the pad and misses the "fmt " chunk.
    le(&b, 3, 4);
    b.insert(b.end(), 4, 0);  // three bytes and the pad byte
    tag(&b, "fmt ");
    le(&b, 16, 4);
    le(&b, 1, 2);
    le(&b, uint32_t(channels), 2);
    le(&b, rate, 4);
    le(&b, rate * uint32_t(channels * bits / 8), 4);
    le(&b, uint32_t(channels * bits / 8), 2);
    le(&b, uint32_t(bits), 2);
    tag(&b, "data");
    le(&b, uint32_t(data.size()), 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

Bytes aifffile(const char* kind, const char* compression, int bits, const Bytes& data, uint32_t frames) {
    Bytes comm;
    be(&comm, 1, 2);
    be(&comm, frames, 4);
    be(&comm, uint32_t(bits), 2);
    // 22050 as an 80-bit extended number: 0x400D AC44 0000 0000 0000.
    be(&comm, 0x400D, 2);
    // The exponent 0x400D less the bias 16383 is 14, and the top mantissa word 0xAC44 is 44100
    // with 15 bits below its leading one: 44100 / 2 = 22050.
    be(&comm, 0xAC440000, 4);
    be(&comm, 0, 4);
    if (compression) {
        tag(&comm, compression);
        // An empty compression name: a length byte of 0 and a pad byte that keeps the chunk's size
        // even.
        comm.push_back(0);
        comm.push_back(0);
    }
    Bytes b;
    tag(&b, "FORM");
    be(&b, 0, 4);
    tag(&b, kind);
    tag(&b, "COMM");
    be(&b, uint32_t(comm.size()), 4);
    b.insert(b.end(), comm.begin(), comm.end());
    tag(&b, "SSND");
    // The chunk's size counts the two 4-byte fields, offset and block size, that stand before the
    // samples.
    be(&b, uint32_t(8 + data.size()), 4);
    be(&b, 0, 4);
    be(&b, 0, 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

TEST(SoundDataTest, SoundFiles) {
    Bytes stereo, big, little;
    for (int16_t v : {100, 300, -100, -300}) le(&stereo, uint16_t(v), 2);
    // The same two samples in both byte orders, so the AIFF and 'sowt' cases must give equal
    // frames.
    for (int16_t v : {5, -6}) be(&big, uint16_t(v), 2), le(&little, uint16_t(v), 2);
    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<int16_t> frames;
        double rate;
    } cases[] = {
        {"WAV 16-bit stereo", wavfile(2, 16, 44100, stereo), {200, -200}, 44100},
        {"WAV 8-bit", wavfile(1, 8, 8000, {0x80, 0xFF}), {0, 32512}, 8000},
        {"AIFF 16-bit", aifffile("AIFF", nullptr, 16, big, 2), {5, -6}, 22050},
        {"AIFC sowt", aifffile("AIFC", "sowt", 16, little, 2), {5, -6}, 22050},
        {"AIFF 8-bit", aifffile("AIFF", nullptr, 8, {0x40, 0xC0}, 2), {16384, -16384}, 22050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SampledSound s;
        ASSERT_EQ(DecodeSoundFile(c.bytes.data(), c.bytes.size(), &s), 0);
        EXPECT_EQ(s.frames, c.frames);
        EXPECT_DOUBLE_EQ(s.rate, c.rate);
    }
}

TEST(SoundDataTest, DamagedFilesAnswerBadFormat) {
    Bytes big;
    for (int16_t v : {5, -6}) be(&big, uint16_t(v), 2);
    const Bytes aiff = aifffile("AIFF", nullptr, 16, big, 2);
    const Bytes wav = wavfile(1, 16, 44100, big);
    Bytes float32 = wav;
    // The format tag is at 32: 12 bytes of RIFF start, 12 of the LIST chunk and 8 of the "fmt "
    // chunk's own start.
    float32[32] = 3;  // format tag: floating point
    Bytes mp3 = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (const Bytes* b : {&float32, &mp3}) {
        SampledSound s;
        EXPECT_EQ(DecodeSoundFile(b->data(), b->size(), &s), badFormat);
    }
    // AIFF keeps its frame count, so any cut answers badFormat; a cut WAV ends with its last whole
    // frame, and one cut before its first frame has none to answer.
    for (size_t n = 0; n < aiff.size(); n++) {
        SampledSound s;
        EXPECT_EQ(DecodeSoundFile(aiff.data(), n, &s), badFormat) << n;
    }
    for (size_t n = 0; n < wav.size(); n++) {
        SampledSound s;
        const int16_t err = DecodeSoundFile(wav.data(), n, &s);
        if (err == 0) {
            // The samples start at 56: the usual 44 bytes and the 12 of the LIST chunk. A cut at
            // 59 leaves 3 sample bytes, so 1 frame. For a smaller n the unsigned subtraction wraps
            // to a huge count, so a success there fails the test.
            EXPECT_EQ(s.frames.size(), (n - 44 - 12) / 2) << n;
        }
    }
}

}  // namespace
