// Handles: new/resize/dispose, appends (with the bytes the table had to move), and the case-rule search
// against memmem.
#include "platform/memory/Memory.h"
#include "runtime/valuecore/utilRT_compare.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <random>
#include <string>
#include <vector>

static void BM_HandleNewResizeDispose(benchmark::State& state) {
    for (auto _ : state) {
        Handle h = DebugNewHandle(64);
        DebugSetHandleSize(h, 5000);
        DebugSetHandleSize(h, 10);
        DebugDisposeHandle(h);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HandleNewResizeDispose);

// 10^5 appends of 10 bytes each, taken in turn by eight handles (as texts grow side by side, so that no
// block can simply grow into free space behind it): reports how many bytes were copied because a block
// had to move.
static void BM_PtrAndHandAppends(benchmark::State& state) {
    const char piece[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    uint64_t moved = 0;
    for (auto _ : state) {
        ResetMemStats();
        Handle hs[8];
        for (Handle& h : hs) h = DebugNewHandle(0);
        for (int i = 0; i < 100000; i++) DebugPtrAndHand(piece, hs[i & 7], 10);
        moved += GetMemStats().bytesMoved;
        for (Handle h : hs) {
            benchmark::DoNotOptimize(HandlePtr(h));
            DebugDisposeHandle(h);
        }
    }
    state.SetItemsProcessed(state.iterations() * 100000);
    state.counters["bytes_moved_per_run"] = double(moved) / double(state.iterations());
    state.counters["bytes_moved_per_append"] = double(moved) / double(state.iterations() * 100000);
}
BENCHMARK(BM_PtrAndHandAppends)->Unit(benchmark::kMillisecond);

namespace {
// A text of the given size of words, with the pattern only at its very end.
const std::string& text(size_t size) {
    static std::vector<std::pair<size_t, std::string>> cache;
    for (auto& [n, t] : cache)
        if (n == size) return t;
    std::mt19937 rng(5);
    std::string t;
    t.reserve(size);
    while (t.size() < size - 32) {
        int len = 2 + int(rng() % 9);
        for (int i = 0; i < len; i++) t += char('a' + rng() % 26);
        t += ' ';
    }
    t.resize(size - 16, ' ');
    t += "Needle In Place!";
    cache.emplace_back(size, std::move(t));
    return cache.back().second;
}
const char kNeedle[] = "needle in place!";
}  // namespace

static void BM_CaseRuleSearch(benchmark::State& state) {
    const std::string& t = text(size_t(state.range(0)));
    for (auto _ : state) {
        int32_t at = domeststringoff(reinterpret_cast<const uint8_t*>(t.data()), int32_t(t.size()),
                                     reinterpret_cast<const uint8_t*>(kNeedle), 16);
        benchmark::DoNotOptimize(at);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_CaseRuleSearch)->Arg(1 << 20)->Arg(100 << 20)->Unit(benchmark::kMillisecond);

static void BM_Memmem(benchmark::State& state) {
    const std::string& t = text(size_t(state.range(0)));
    for (auto _ : state) {
        const void* at = memmem(t.data(), t.size(), "Needle In Place!", 16);
        benchmark::DoNotOptimize(at);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Memmem)->Arg(1 << 20)->Arg(100 << 20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
