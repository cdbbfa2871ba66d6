#include "runtime/valuecore/compression_lzss.h"
#include "runtime/valuecore/compression_lzss_testkit.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<uint8_t>;
Bytes of(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// The stream of `in` in a buffer of `room` bytes (enough when 0); empty when the encoder fails.
Bytes compress(const Bytes& in, uint32_t room = 0) {
    if (!room) room = uint32_t(in.size() + in.size() / 8 + 16);
    Bytes out(room);
    uint8_t* end = compress_lzss(out.data(), room, in.data(), uint32_t(in.size()));
    if (!end) return {};
    out.resize(size_t(end - out.data()));
    return out;
}
Bytes expand(const Bytes& in, uint32_t room) {
    Bytes out(room);
    out.resize(decompress_lzss(out.data(), room, in.data(), uint32_t(in.size())));
    return out;
}
}  // namespace

TEST(Lzss, GoldenStreams) {
    struct Case {
        std::string in;
        Bytes stream;
    } cases[] = {
        {"a", {0x01, 0x61}},
        {"abc", {0x07, 0x61, 0x62, 0x63}},
        // a literal, then 18 bytes from 4078 (overlapping what it makes), then 18 from 0 (wrapped)
        {std::string(37, 'a'), {0x01, 0x61, 0xEE, 0xFF, 0x00, 0x0F}},
        // three leading spaces come from the space-filled ring: position 4077, length 3
        {"   xyz", {0x0E, 0xED, 0xF0, 'x', 'y', 'z'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        Bytes in = of(c.in);
        EXPECT_EQ(compress(in), c.stream);
        EXPECT_EQ(expand(c.stream, 100), in);
    }
}

TEST(Lzss, CapacityAndEmptyInput) {
    Bytes abc = of("abcdefghijklmnopqrstuvwxyz");
    EXPECT_TRUE(compress(abc, 5).empty());
    // Exactly the room the stream needs is enough (26 literals in four groups: 30 bytes).
    EXPECT_EQ(compress(abc, 30).size(), 30u);
    EXPECT_TRUE(compress(abc, 29).empty());
    uint8_t out[8];
    EXPECT_EQ(compress_lzss(out, 8, abc.data(), 0), nullptr);

    Bytes stream = compress(of(std::string(100, 'q')));
    EXPECT_EQ(expand(stream, 40), of(std::string(40, 'q')));  // stops at the capacity
    EXPECT_EQ(expand(stream, 0).size(), 0u);
}

TEST(Lzss, TruncatedStreamDropsTheCutItem) {
    Bytes stream = compress(of("abcabcabcabc"));  // abc, then a reference
    ASSERT_EQ(stream.size(), 6u);
    EXPECT_EQ(expand(Bytes(stream.begin(), stream.end() - 1), 100), of("abc"));
    EXPECT_EQ(expand(Bytes(stream.begin(), stream.begin() + 1), 100).size(), 0u);
}

TEST(Lzss, SeededRoundTrips) {
    std::mt19937 rng(20240611);
    const uint32_t sizes[] = {1, 2, 3, 17, 18, 19, 255, 4077, 4078, 4095, 4096, 4097, 8192, 12289, 5 * 4096};
    for (int kind = 0; kind < 3; kind++) {
        for (uint32_t n : sizes) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " size " << n);
            Bytes in(n);
            for (uint32_t i = 0; i < n; i++) {
                switch (kind) {
                case 0:
                    in[i] = uint8_t(rng());
                    break;  // no repeats to speak of
                case 1:
                    in[i] = "  the cat sat on the mat\r"[rng() % 25];
                    break;  // text-like
                default:
                    in[i] = uint8_t(i / 300 % 3 ? 'x' : rng() % 4);
                    break;  // long runs
                }
            }
            Bytes stream = compress(in);
            ASSERT_FALSE(stream.empty());
            EXPECT_EQ(expand(stream, n), in);
        }
    }
}

TEST(Lzss, DecoderStaysInBoundsOnAnyInput) {
    std::mt19937 rng(7);
    for (int round = 0; round < 300; round++) {
        Bytes junk(rng() % 64);
        for (auto& b : junk) b = uint8_t(rng());
        uint32_t room = rng() % 300;
        Bytes out(room + 1, 0xA5);  // one guard byte after the room
        uint32_t n = decompress_lzss(out.data(), room, junk.data(), uint32_t(junk.size()));
        ASSERT_LE(n, room);
        ASSERT_EQ(out[room], 0xA5);
    }
}

TEST(Lzss, DecoderEdgeStreams) {
    // References into ring positions the compressor never writes first (4078..4095) read the ring's
    // fixed content; a flag byte alone and references past the capacity end cleanly.
    struct Case {
        Bytes in;
        uint32_t room;
        Bytes out;
    } cases[] = {
        {{0x00, 0xFF, 0xFF}, 20, Bytes(18, ' ')},
        {{0x00}, 20, {}},
        {{0x00, 0xEE, 0xFF, 0x00, 0x0F}, 5, Bytes(5, ' ')},
        {{0xFE, 0x00}, 20, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(expand(c.in, c.room), c.out);
}

TEST(Lzss, FuzzCorpusSamples) {
    // Inputs kept from fuzzing the codec: the first two bytes give the expander's room, the rest is
    // expanded; the whole input must also survive a round trip.
    const char* samples[] = {
        "00c0ffff0300000c00ff40ffffff26f468002b00",
        "ffffffffff92929292929292929292929292929216",
        "00402220011920ef0cff20202020934d20222020202020",
        "00012e0090296137909090012f108dffffff2c2060adad90",
        "1700ffffff2d20202020ff172020202033333333333331333333",
        "00c0ffbf0300000c00ff40ffffffffffffffffffffffffffff00004000002b00",
    };
    for (const char* hex : samples) {
        SCOPED_TRACE(hex);
        Bytes in;
        for (const char* p = hex; p[0] && p[1]; p += 2)
            in.push_back(uint8_t(std::stoi(std::string(p, 2), nullptr, 16)));
        const uint32_t room = uint32_t(in[0]) << 8 | in[1];
        Bytes out(room + 1, 0xA5);
        EXPECT_LE(decompress_lzss(out.data(), room, in.data() + 2, uint32_t(in.size() - 2)), room);
        EXPECT_EQ(out[room], 0xA5);
        EXPECT_EQ(expand(compress(in), uint32_t(in.size())), in);
    }
}

TEST(Adler32, EqualsZlib) {
    EXPECT_EQ(local_adler32(reinterpret_cast<const uint8_t*>("abc"), 3), 589u * 65536u + 295u);
    EXPECT_EQ(local_adler32(nullptr, 0), 1u);
    EXPECT_EQ(local_adler32(reinterpret_cast<const uint8_t*>("abc"), -4), 1u);
    std::mt19937 rng(3);
    // All 0xFF bytes make the sums grow fastest between reductions.
    for (uint32_t n : {1u, 4999u, 5000u, 5001u, 5552u, 10000u, 65536u, 1000003u}) {
        Bytes ones(n, 0xFF), mixed(n);
        for (auto& b : mixed) b = uint8_t(rng());
        EXPECT_EQ(local_adler32(ones.data(), int32_t(n)), adler32(1, ones.data(), uInt(n))) << n;
        EXPECT_EQ(local_adler32(mixed.data(), int32_t(n)), adler32(1, mixed.data(), uInt(n))) << n;
    }
}

// The stream is a stored format: large inputs of every shape keep the exact bytes (size and CRC-32) the
// encoder has always written, whatever its match finder does inside.
TEST(Lzss, LargeInputsKeepTheirStreams) {
    using lzsskit::Kind;
    struct Case {
        Kind kind;
        size_t size;
        size_t streamsize;
        uint32_t crc;
    } cases[] = {
        {Kind::script, 300000, 78191, 0xC2B5FB90},   {Kind::noise, 70000, 78730, 0xD8FE1086},
        {Kind::runs, 200000, 23793, 0x5C205532},     {Kind::periodic, 100000, 76589, 0x25721B7A},
        {Kind::script, 2500000, 648310, 0x0A0AE151},  // past a million positions
    };
    for (const Case& c : cases) {
        Bytes in = lzsskit::sample(c.kind, c.size, 7);
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " size " << c.size);
        Bytes s = compress(in);
        ASSERT_FALSE(s.empty());
        uint32_t crc = uint32_t(crc32(0, s.data(), uInt(s.size())));
        EXPECT_EQ(s.size(), c.streamsize);
        EXPECT_EQ(crc, c.crc);
        EXPECT_EQ(expand(s, uint32_t(in.size())), in);
    }
}

// Short inputs keep their exact streams too. Their last strings run past the input's end into what the
// ring held at the start (spaces, zeros, and a mirror not yet written), which decides the match chosen
// and the trees' shape: every size up to 79 and from 4060 to 4200.
TEST(Lzss, ShortInputsKeepTheirStreams) {
    const struct {
        const char* symbols;
        size_t total;
        uint32_t crc;
    } cases[] = {{" ab\r", 235247, 0x0C4AF2FE}, {"  a", 104745, 0x6F4ECF62}, {"xyz", 183999, 0x247C53F8}};
    for (int k = 0; k < 3; k++) {
        SCOPED_TRACE(testing::Message() << "symbols " << k);
        std::mt19937 rng(5 + k);
        const size_t symbols = std::string(cases[k].symbols).size();
        uLong crc = crc32(0, nullptr, 0);
        size_t total = 0;
        for (uint32_t n = 1; n <= 4200; n += n < 80 || n >= 4060 ? 1 : 997) {
            Bytes in(n);
            for (auto& b : in) b = uint8_t(cases[k].symbols[rng() % symbols]);
            const Bytes s = compress(in);
            ASSERT_FALSE(s.empty());
            total += s.size();
            crc = crc32(crc, s.data(), uInt(s.size()));
        }
        EXPECT_EQ(total, cases[k].total);
        EXPECT_EQ(uint32_t(crc), cases[k].crc);
    }
}

// At the sizes where the ring first wraps and where the input ends inside the lookahead, with few
// distinct first bytes and many, the stream expands back to the input and needs every byte of its room.
TEST(Lzss, StreamsNeedAllTheirRoom) {
    std::mt19937 rng(99);
    const uint32_t sizes[] = {1, 17, 18, 19, 35, 36, 4078, 4096, 4097, 4114, 9000, 40000};
    for (int kind = 0; kind < 3; kind++) {
        for (uint32_t n : sizes) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " size " << n);
            Bytes in(n);
            for (uint32_t i = 0; i < n; i++)
                in[i] = kind == 0   ? uint8_t(rng())
                        : kind == 1 ? uint8_t(" ab\r"[rng() % 4])
                                    : uint8_t("  the cat sat on the mat\r"[rng() % 25]);
            const Bytes one = compress(in);
            ASSERT_FALSE(one.empty());
            ASSERT_EQ(expand(one, n), in);
            if (one.size() > 1) {
                EXPECT_TRUE(compress(in, uint32_t(one.size() - 1)).empty());
            }
        }
    }
}
