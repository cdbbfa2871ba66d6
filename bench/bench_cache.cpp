// The record cache and the record packer: cache hits with up to 254 entries, misses (read, byte order
// and unpack of a card with 100 spots), a changed record written back by putvir, and unpack, pack and
// fast throughput over a generated 300-card project. Beside each, in the same run: a std::unordered_map
// doing the same hold and release for a hit, and memcpy of the same bytes for the packer.
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/recordstore/virtRT.h"
#include "testing/project/projectbuilder.h"
#include "testing/startup/startupkit.h"
#include "testing/store/storecheck.h"

#include "bench/peer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <cstring>
#include <random>
#include <unordered_map>

namespace tp = tvproject;

namespace {

// A 300-card project on disk, opened through the cache, and one extra card with 100 spots.
struct Fixture {
    ScratchFolder folder;
    tp::Project project;
    ProjectContext* ctx = nullptr;
    int32_t bigcard = -1;
    Fixture() {
        setfatalhook(throwingfatalhook);
        // The packer's services for live spots and list fields, as the player installs them.
        startupkit::install({"spotlivehooks", "listmodehooks"});
        project = tp::makeproject(tp::Shape{});
        tp::Record card = tp::cardrecord("hundred spots");
        for (int32_t k = 0; card.spots.size() < 100; k++) {
            auto more = tp::samplespots(20000 + 100 * k, false, uint32_t(k));
            card.spots.insert(card.spots.end(), more.begin(), more.end());
        }
        card.spots.resize(100);
        bigcard = int32_t(project.records.size());
        project.records.push_back(tp::stored(card));
        tp::writeproject(project, folder.vrefnum, folder.dirid, PName("bench.tv"));
        ctx = newprojectcontext();
        openvir(folder.vrefnum, folder.dirid, PName("bench.tv"), ctx);
    }
    ~Fixture() { closevir(ctx); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_CacheHit(benchmark::State& state) {
    Fixture& f = fixture();
    cleanvir(f.ctx);
    int32_t n = int32_t(state.range(0));
    Handle obj;
    for (int32_t i = 0; i < n; i++) {
        getvir(f.ctx, f.project.cards[size_t(i)], &obj);
        putvir(f.ctx, f.project.cards[size_t(i)]);
    }
    std::mt19937 rng(5);
    std::vector<int32_t> ids(4096);
    for (auto& id : ids) id = f.project.cards[rng() % uint32_t(n)];
    size_t k = 0;
    for (auto _ : state) {
        int32_t id = ids[k++ & 4095];
        getvir(f.ctx, id, &obj);
        putvir(f.ctx, id);
        benchmark::DoNotOptimize(obj);
    }
    auto ours = [&] {
        for (int32_t id : ids) {
            getvir(f.ctx, id, &obj);
            putvir(f.ctx, id);
            benchmark::DoNotOptimize(obj);
        }
    };
    state.counters["entries"] = double(f.ctx->vircount);
    // The peer: the same entries in a hash map, one look-up to hold (count and stamp) and one to release.
    std::unordered_map<int32_t, VirEntry> map;
    for (int32_t i = 0; i < n; i++)
        map[f.project.cards[size_t(i)]] = VirEntry{0, 0, f.project.cards[size_t(i)], obj, 0};
    int32_t stamp = 0;
    benchpeer::versus(
        state, "unordered_map", ours,
        [&] {
            for (int32_t id : ids) {
                VirEntry& e = map.find(id)->second;
                e.hold += 1;
                e.stamp = ++stamp;
                benchmark::DoNotOptimize(e.object);
                map.find(id)->second.hold -= 1;
            }
        },
        double(ids.size()));
}
BENCHMARK(BM_CacheHit)->Arg(10)->Arg(64)->Arg(254);

void BM_CacheMissCard100Spots(benchmark::State& state) {
    Fixture& f = fixture();
    cleanvir(f.ctx);
    Handle obj;
    for (auto _ : state) {
        getvir(f.ctx, f.bigcard, &obj);
        putvir(f.ctx, f.bigcard);
        cleanvir(f.ctx);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.project.records.back().size()));
}
BENCHMARK(BM_CacheMissCard100Spots);

void BM_DirtyPutvir(benchmark::State& state) {
    Fixture& f = fixture();
    Handle obj;
    getvir(f.ctx, f.bigcard, &obj);
    putvir(f.ctx, f.bigcard);
    for (auto _ : state) {
        getvir(f.ctx, f.bigcard, &obj);
        changevir(f.ctx, f.bigcard);
        putvir(f.ctx, f.bigcard);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.project.records.back().size()));
}
BENCHMARK(BM_DirtyPutvir);

int64_t projectbytes(const tp::Project& p) {
    int64_t n = 0;
    for (const auto& r : p.records) n += int64_t(r.size());
    return n;
}

std::vector<Handle> loadall(const tp::Project& p, bool unpacked) {
    std::vector<Handle> hs;
    for (const auto& r : p.records) {
        Handle h = hand(r);
        if (unpacked) unpack(h);
        hs.push_back(h);
    }
    return hs;
}

// memcpy of the project's records, one block a record, from their stored copies into blocks of the same
// sizes. The 300-card project's 1 MB stays in the second-level cache on both sides.
void memcpypeer(benchmark::State& state, const tp::Project& p, double oursns) {
    std::vector<std::vector<uint8_t>> dst;
    for (const auto& r : p.records) dst.emplace_back(r.size());
    benchpeer::report(state, "memcpy", oursns, benchpeer::nsperop([&] {
                          for (size_t i = 0; i < p.records.size(); i++)
                              std::memcpy(dst[i].data(), p.records[i].data(), p.records[i].size());
                          benchmark::ClobberMemory();
                      }));
}

// Timing only the unpacking (or packing) itself: the project's records are loaded (unpacked first or
// not) before each pass and `after` runs on each after it. The loop times the whole iteration, so the
// paused preparation and clean-up are measured apart with the same clock and taken out.
template <class Work, class After>
void timedrecords(benchmark::State& state, bool unpacked, Work work, After after) {
    Fixture& f = fixture();
    double ns = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto hs = loadall(f.project, unpacked);
        benchpeer::Clock::time_point t0 = benchpeer::Clock::now();
        state.ResumeTiming();
        for (Handle h : hs) work(h);
        state.PauseTiming();
        ns += benchpeer::nssince(t0);
        for (Handle h : hs) after(h);
        state.ResumeTiming();
    }
    ns /= double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * projectbytes(f.project));
    memcpypeer(state, f.project, ns);
}

void BM_UnpackProject(benchmark::State& state) {
    timedrecords(
        state, false, [](Handle h) { unpack(h); }, [](Handle h) { dump(h); });
}
BENCHMARK(BM_UnpackProject)->Unit(benchmark::kMillisecond);

void BM_PackProject(benchmark::State& state) {
    timedrecords(
        state, true, [](Handle h) { pack(h); }, [](Handle h) { DisposeHandle(h); });
}
BENCHMARK(BM_PackProject)->Unit(benchmark::kMillisecond);

void BM_FastProject(benchmark::State& state) {
    Fixture& f = fixture();
    auto hs = loadall(f.project, true);
    Handle dest = NewHandle(0);
    benchpeer::LoopTimer timer;
    timer.start();
    for (auto _ : state)
        for (Handle h : hs) fast(h, dest);
    state.SetBytesProcessed(int64_t(state.iterations()) * projectbytes(f.project));
    memcpypeer(state, f.project, timer.nsperop(state));
    DisposeHandle(dest);
    for (Handle h : hs) dump(h);
}
BENCHMARK(BM_FastProject)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
