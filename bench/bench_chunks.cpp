// Chunk scanning over 1 MB texts (in the second-level cache) and 64 MB texts (past the last-level cache,
// so from memory) of 10^5 lines in one-byte and two-byte mode: counting lines, locating the last line
// (the whole text scanned), item j of line k, and counting characters in two-byte mode (in one-byte mode
// the count is the length, with nothing to scan); memchr over the same text as the reference. Reported
// as bytes per second and ns per byte scanned.
#include "platform/text/ScriptManager.h"
#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/intlRT_chunks.h"
#include "testing/startup/startupkit.h"

#include "bench/peer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>

namespace {
constexpr int kLines = 100000;

// Lines of comma-separated items of letters, spaces and (one in eight items) two-byte characters.
const std::string& sample(int64_t bytes) {
    static std::string small, large;
    std::string& t = bytes <= 1 << 20 ? small : large;
    if (!t.empty()) return t;
    std::mt19937 rng(42);
    const int64_t perline = bytes / kLines;
    for (int l = 0; l < kLines; l++) {
        int64_t n = 0;
        while (n < perline - 1) {
            if (n && n % 9 == 0) {
                t += ',';
            } else if (rng() % 8 == 0 && n + 2 < perline - 1) {
                t += "\x82\xA0";
                n++;
            } else {
                t += char('a' + rng() % 26);
            }
            n++;
        }
        t += '\r';
    }
    return t;
}

void setmode(int64_t two) {
    // The one-byte scanners, as the player installs them.
    static const int16_t installed = startupkit::install({"chunkhooks"});
    (void)installed;
    mainglobals.valuecore.twobyte = two ? 1 : 0;
    mainglobals.valuecore.scriptcode = two ? smJapanese : 0;
}

fred viewof(const std::string& t) {
    fred c{};
    c.kind = kFredView;
    c.type = kFredHandText;
    c.texthand = NewHandle(Size(t.size()));
    std::memcpy(HandlePtr(c.texthand), t.data(), t.size());
    return c;
}

// Bytes per second, and nanoseconds per byte as a plain number (ns per iteration over the bytes).
void report(benchmark::State& state, int64_t scanned, const benchpeer::LoopTimer& timer) {
    state.SetBytesProcessed(state.iterations() * scanned);
    state.counters["ns_per_byte"] = scanned > 0 ? timer.nsperop(state) / double(scanned) : 0;
}

void BM_Memchr(benchmark::State& state) {
    const std::string& t = sample(state.range(0));
    benchpeer::LoopTimer timer;
    timer.start();
    for (auto _ : state) benchmark::DoNotOptimize(std::memchr(t.data(), 0x01, t.size()));
    report(state, int64_t(t.size()), timer);
}

void BM_CountLines(benchmark::State& state) {
    const std::string& t = sample(state.range(0));
    setmode(state.range(1));
    fred c = viewof(t);
    int32_t n = 0;
    benchpeer::LoopTimer timer;
    timer.start();
    for (auto _ : state) benchmark::DoNotOptimize(n = countchar(&c, 0, int32_t(t.size()), atom_line));
    if (n != kLines) state.SkipWithError("wrong count");
    report(state, int64_t(t.size()), timer);
    DisposeHandle(c.texthand);
}

void BM_LocateLastLine(benchmark::State& state) {
    const std::string& t = sample(state.range(0));
    setmode(state.range(1));
    fred c = viewof(t);
    benchpeer::LoopTimer timer;
    timer.start();
    for (auto _ : state) {
        int32_t s = 0, e = int32_t(t.size());
        chunkchar(&c, kLines, kLines, &s, &e, atom_line);
        benchmark::DoNotOptimize(s);
    }
    report(state, int64_t(t.size()), timer);
    DisposeHandle(c.texthand);
}

void BM_ItemOfLine(benchmark::State& state) {
    const std::string& t = sample(state.range(0));
    setmode(state.range(1));
    fred c = viewof(t);
    int32_t scanned = 0;
    benchpeer::LoopTimer timer;
    timer.start();
    for (auto _ : state) {
        int32_t s = 0, e = int32_t(t.size());
        chunkchar(&c, kLines - 1, kLines - 1, &s, &e, atom_line);
        chunkchar(&c, 3, 3, &s, &e, atom_item);
        scanned = e;
        benchmark::DoNotOptimize(s);
    }
    report(state, scanned, timer);
    DisposeHandle(c.texthand);
}

void BM_CountChars(benchmark::State& state) {
    const std::string& t = sample(state.range(0));
    setmode(state.range(1));
    fred c = viewof(t);
    benchpeer::LoopTimer timer;
    timer.start();
    for (auto _ : state) benchmark::DoNotOptimize(countchar(&c, 0, int32_t(t.size()), atom_char));
    report(state, int64_t(t.size()), timer);
    DisposeHandle(c.texthand);
}

constexpr int64_t kSmallText = int64_t(1) << 20, kLargeText = int64_t(64) << 20;

void sizes(benchmark::internal::Benchmark* b) {
    for (int64_t bytes : {kSmallText, kLargeText})
        for (int64_t two : {0, 1}) b->Args({bytes, two});
    b->ArgNames({"bytes", "twobyte"})->Unit(benchmark::kMicrosecond);
}

void twobyteonly(benchmark::internal::Benchmark* b) {
    for (int64_t bytes : {kSmallText, kLargeText}) b->Args({bytes, 1});
    b->ArgNames({"bytes", "twobyte"})->Unit(benchmark::kMicrosecond);
}
}  // namespace

BENCHMARK(BM_Memchr)
    ->Args({kSmallText, 0})
    ->Args({kLargeText, 0})
    ->ArgNames({"bytes", "twobyte"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountLines)->Apply(sizes);
BENCHMARK(BM_LocateLastLine)->Apply(sizes);
BENCHMARK(BM_ItemOfLine)->Apply(sizes);
BENCHMARK(BM_CountChars)->Apply(twobyteonly);
BENCHMARK_MAIN();
