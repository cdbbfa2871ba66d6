// LZSS compression and expansion of a 1 MB script beside zlib (deflate at level 1, and inflate of its
// stream) on the same text in the same run.
#include "runtime/valuecore/compression_lzss.h"
#include "runtime/valuecore/compression_lzss_testkit.h"

#include "bench/peer.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <vector>

namespace {

const std::vector<uint8_t>& script() {
    static const std::vector<uint8_t> s = lzsskit::sample(lzsskit::Kind::script, 1 << 20, 11);
    return s;
}

// Arg 0: as compress_lzss chooses (on a long input, up to sixteen parts, one a core, and the writer behind
// them); 1: the trees in one part, on the calling thread alone.
void BM_LzssCompress(benchmark::State& state) {
    const std::vector<uint8_t>& in = script();
    std::vector<uint8_t> out(in.size() + in.size() / 8 + 16);
    uint8_t* end = nullptr;
    const int32_t parts = int32_t(state.range(0));
    auto ours = [&] {
        end = parts ? compress_lzss_parts(out.data(), uint32_t(out.size()), in.data(), uint32_t(in.size()), parts)
                    : compress_lzss(out.data(), uint32_t(out.size()), in.data(), uint32_t(in.size()));
        benchmark::DoNotOptimize(end);
    };
    for (auto _ : state) ours();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
    state.counters["ratio_percent"] = end ? 100.0 * double(end - out.data()) / double(in.size()) : 0;
    std::vector<uint8_t> z(compressBound(uLong(in.size())));
    benchpeer::versus(state, "zlib1", ours, [&] {
                          uLongf n = uLongf(z.size());
                          compress2(z.data(), &n, in.data(), uLong(in.size()), 1);
                          benchmark::DoNotOptimize(n);
                      });
}
BENCHMARK(BM_LzssCompress)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);  // threads: wall time

void BM_LzssExpand(benchmark::State& state) {
    const std::vector<uint8_t>& in = script();
    std::vector<uint8_t> stream(in.size() + in.size() / 8 + 16);
    stream.resize(size_t(compress_lzss(stream.data(), uint32_t(stream.size()), in.data(), uint32_t(in.size())) -
                         stream.data()));
    std::vector<uint8_t> out(in.size());
    auto ours = [&] {
        benchmark::DoNotOptimize(decompress_lzss(out.data(), uint32_t(out.size()), stream.data(), uint32_t(stream.size())));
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
