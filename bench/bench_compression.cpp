// LZSS compression of a 500-byte and a 1 MB script, and expansion of the 1 MB one, beside zlib (deflate
// at level 1, and inflate of its stream) on the same text in the same run.
#include "runtime/valuecore/compression_lzss.h"
#include "runtime/valuecore/compression_lzss_testkit.h"

#include "bench/peer.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <vector>

namespace {

constexpr size_t kLargeScript = 1 << 20;

// Made on the first call and kept for the whole run, so both benchmarks work on the same bytes and
// the cost of making them falls outside the timed loops.
const std::vector<uint8_t>& script() {
    static const std::vector<uint8_t> s = lzsskit::sample(lzsskit::Kind::script, kLargeScript, 11);
    return s;
}

// Arg: the input's size in bytes, the first bytes of the 1 MB script.
void BM_LzssCompress(benchmark::State& state) {
    // The argument must not exceed kLargeScript, or the range would run past the end of the
    // script.
    const std::vector<uint8_t> in(script().begin(), script().begin() + state.range(0));
    // Leaves room for output larger than the input: 500 bytes get 500 + 62 + 16 = 578.
    std::vector<uint8_t> out(in.size() + in.size() / 8 + 16);
    uint8_t* end = nullptr;
    // The timed loop and the comparison with zlib share this lambda, so both measure the same
    // work.
    auto ours = [&] {
        end = compress_lzss(out.data(), uint32_t(out.size()), in.data(), uint32_t(in.size()));
        benchmark::DoNotOptimize(end);
    };
    for (auto _ : state) ours();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
    // The compressed size as a share of the input, so lower is better: 250 bytes from 500 give 50.
    // A null end gives 0.
    state.counters["ratio_percent"] = end ? 100.0 * double(end - out.data()) / double(in.size()) : 0;
    std::vector<uint8_t> z(compressBound(uLong(in.size())));
    benchpeer::versus(state, "zlib1", ours, [&] {
        // compress2 takes the buffer's capacity in n and overwrites it with the compressed length,
        // so n is set afresh on each call.
        uLongf n = uLongf(z.size());
        compress2(z.data(), &n, in.data(), uLong(in.size()), 1);
        benchmark::DoNotOptimize(n);
    });
}
BENCHMARK(BM_LzssCompress)->Arg(500)->Arg(kLargeScript)->Unit(benchmark::kMicrosecond);

void BM_LzssExpand(benchmark::State& state) {
    const std::vector<uint8_t>& in = script();
    std::vector<uint8_t> stream(in.size() + in.size() / 8 + 16);
    // The returned pointer marks the end of the output; cutting the buffer there keeps unused
    // bytes out of the expander's input.
    stream.resize(
        size_t(compress_lzss(stream.data(), uint32_t(stream.size()), in.data(), uint32_t(in.size())) -
               stream.data()));
    std::vector<uint8_t> out(in.size());
    auto ours = [&] {
        benchmark::DoNotOptimize(
            decompress_lzss(out.data(), uint32_t(out.size()), stream.data(), uint32_t(stream.size())));
    };
    for (auto _ : state) ours();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
    std::vector<uint8_t> z(compressBound(uLong(in.size())));
    uLongf zn = uLongf(z.size());
    compress2(z.data(), &zn, in.data(), uLong(in.size()), 1);
    benchpeer::versus(state, "zlib1", ours, [&] {
        uLongf n = uLongf(out.size());
        uncompress(out.data(), &n, z.data(), zn);
        benchmark::DoNotOptimize(n);
    });
}
BENCHMARK(BM_LzssExpand)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
