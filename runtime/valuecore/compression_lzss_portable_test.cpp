// The encoder as every processor builds it (its walk written in C++) beside the one this build runs
// (on x86-64 a walk written out by hand): both must make the same streams. The portable one is the
// same source compiled here a second time, inside a namespace of its own.
#include "runtime/valuecore/compression_lzss.h"
#include "runtime/valuecore/compression_lzss_testkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <pthread.h>
#include <random>
#include <sched.h>
#include <system_error>
#include <thread>
#include <vector>

#define TV_LZSS_PORTABLE 1
namespace portable {
#include "runtime/valuecore/compression_lzss.cpp"
}  // namespace portable
#undef TV_LZSS_PORTABLE

namespace {
using Bytes = std::vector<uint8_t>;

Bytes encode(decltype(&compress_lzss_parts) f, const Bytes& in, int32_t parts) {
    Bytes out(in.size() + in.size() / 8 + 16);
    uint8_t* end = f(out.data(), uint32_t(out.size()), in.data(), uint32_t(in.size()), parts);
    if (!end) return {};
    out.resize(size_t(end - out.data()));
    return out;
}

// Copies of one 18-byte block and of blocks that differ from it only in the last bit of byte 16, or in
// byte 17 (above and below), between runs of other bytes: walks that meet strings equal over bytes 1 to
// 16, or over all but their last bit.
Bytes nearblocks(uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes block(18);
    for (auto& b : block) b = uint8_t("abcdefgh"[rng() % 8]);
    block[16] = 'b';
    block[17] = 'm';
    Bytes out;
    while (out.size() < 60000) {
        Bytes b = block;
        switch (rng() % 4) {
        case 1:
            b[16] ^= 1;
            break;
        case 2:
            b[17]++;
            break;
        case 3:
            b[17]--;
            break;
        default:
            break;
        }
        out.insert(out.end(), b.begin(), b.end());
        for (uint32_t k = rng() % 40; k > 0; k--) out.push_back(uint8_t("abcdefgh \r"[rng() % 10]));
    }
    return out;
}
}  // namespace

TEST(LzssPortable, MakesTheSameStreams) {
    using lzsskit::Kind;
    struct Case {
        Bytes in;
        const char* what;
    };
    const Case cases[] = {
        {lzsskit::sample(Kind::script, 300000, 3), "script"},
        {lzsskit::sample(Kind::noise, 50000, 4), "noise"},
        {lzsskit::sample(Kind::runs, 200000, 5), "runs"},
        {lzsskit::sample(Kind::periodic, 100000, 6), "periodic"},
        {nearblocks(7), "near blocks"},
        {Bytes(5000, ' '), "spaces"},
        {Bytes{'x'}, "one byte"},
    };
    for (const Case& c : cases) {
        for (int32_t parts : {1, 5}) {
            SCOPED_TRACE(testing::Message() << c.what << ", parts " << parts);
            const Bytes ours = encode(compress_lzss_parts, c.in, parts);
            ASSERT_FALSE(ours.empty());
            EXPECT_EQ(encode(portable::compress_lzss_parts, c.in, parts), ours);
        }
    }
}
