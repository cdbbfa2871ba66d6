// The project store: compaction of a 50 MB store, and get/add/save of 10^5 small records in sequential
// and random id order, with the id-table page cache's reads and writes counted. Gets and saves run beside
// SQLite through its C API doing the same 40-byte reads and updates of a table of the same rows (1,000 a
// transaction, synchronous off), in a file in the same folder, in the same run.
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/recordstore/starRT.h"
#include "testing/store/storecheck.h"

#include "bench/peer.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstring>
#include <numeric>
#include <sqlite3.h>

namespace {

constexpr int32_t kSmall = 100000;

struct Fixture {
    ScratchFolder folder;
    PName name{"bench.tv45"};
    ProjectContext ctx{};
    std::vector<uint8_t> record;  // file order
    Fixture() {
        setfatalhook(throwingfatalhook);
        createstar(folder.vrefnum, folder.dirid, name);
        openstar(folder.vrefnum, folder.dirid, name, &ctx);
    }
    ~Fixture() { closestar(&ctx); }
    void reopen() {
        ctx.headchanged = 1;
        flushstar(&ctx);
        closestar(&ctx);
        ctx = ProjectContext{};
        openstar(folder.vrefnum, folder.dirid, name, &ctx);
    }
    void fill(int32_t n, uint32_t size) {
        std::mt19937 rng(1);
        Handle h = fileorderhand(rackrecord(rng, size));
        for (int32_t i = 0; i < n; i++) {
            int32_t id;
            addstar(&ctx, &id, h);
        }
        DisposeHandle(h);
    }
};

void pagecounters(benchmark::State& state, const ProjectContext& ctx, int64_t ops) {
    state.counters["page_reads_per_op"] = double(ctx.pagereads) / double(ops);
    state.counters["page_writes_per_op"] = double(ctx.pagewrites) / double(ops);
}

std::vector<int32_t> order(bool random) {
    std::vector<int32_t> ids(kSmall);
    std::iota(ids.begin(), ids.end(), 0);
    if (random) std::shuffle(ids.begin(), ids.end(), std::mt19937(3));
    return ids;
}

void BM_AddSmall(benchmark::State& state) {
    int64_t ops = 0;
    uint32_t reads = 0, writes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* f = new Fixture;
        state.ResumeTiming();
        f->fill(kSmall, 40);
        ops += kSmall;
        reads += f->ctx.pagereads;
        writes += f->ctx.pagewrites;
        state.PauseTiming();
        delete f;
        state.ResumeTiming();
    }
    state.counters["page_reads_per_op"] = double(reads) / double(ops);
    state.counters["page_writes_per_op"] = double(writes) / double(ops);
    state.SetItemsProcessed(ops);
}
BENCHMARK(BM_AddSmall)->Unit(benchmark::kMillisecond);

// The peer: a table of kSmall 40-byte rows keyed by id, read or updated in the given order.
struct SqlitePeer {
    sqlite3* db = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* put = nullptr;
    explicit SqlitePeer(const std::string& path, const std::vector<uint8_t>& row) {
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "PRAGMA synchronous=OFF; CREATE TABLE r(id INTEGER PRIMARY KEY, data BLOB);",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, "SELECT data FROM r WHERE id=?", -1, &get, nullptr);
        sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO r(id, data) VALUES(?, ?)", -1, &put, nullptr);
        std::vector<int32_t> ids(kSmall);
        std::iota(ids.begin(), ids.end(), 0);
        save(ids, row, true);
        sqlite3_finalize(put);
        sqlite3_prepare_v2(db, "UPDATE r SET data=? WHERE id=?", -1, &put, nullptr);
    }
    ~SqlitePeer() {
        sqlite3_finalize(get);
        sqlite3_finalize(put);
        sqlite3_close(db);
    }
    void load(const std::vector<int32_t>& ids) {
        for (size_t k = 0; k < ids.size(); k++) {
            if (k % 1000 == 0) sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            sqlite3_bind_int(get, 1, ids[k]);
            if (sqlite3_step(get) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_blob(get, 0));
            sqlite3_reset(get);
            if (k % 1000 == 999 || k + 1 == ids.size()) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
    }
    // Inserts (while filling) or updates the rows; the two statements take their parameters in turn.
    void save(const std::vector<int32_t>& ids, const std::vector<uint8_t>& row, bool insert = false) {
        for (size_t k = 0; k < ids.size(); k++) {
            if (k % 1000 == 0) sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            sqlite3_bind_int(put, insert ? 1 : 2, ids[k]);
            sqlite3_bind_blob(put, insert ? 2 : 1, row.data(), int(row.size()), SQLITE_STATIC);
            sqlite3_step(put);
            sqlite3_reset(put);
            if (k % 1000 == 999 || k + 1 == ids.size()) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
    }
};

void BM_GetSmall(benchmark::State& state) {
    Fixture f;
    f.fill(kSmall, 40);
    f.reopen();
    std::vector<int32_t> ids = order(state.range(0));
    Handle h = NewHandle(0);
    int64_t ops = 0;
    auto ours = [&] {
        for (int32_t id : ids) benchmark::DoNotOptimize(getstar(&f.ctx, id, h));
    };
    for (auto _ : state) {
        ours();
        ops += kSmall;
    }
    pagecounters(state, f.ctx, ops);
    std::mt19937 rng(2);
    SqlitePeer peer(f.folder.file("peer.db"), rackrecord(rng, 40));
    benchpeer::versus(
        state, "sqlite", ours, [&] { peer.load(ids); }, kSmall);
    DisposeHandle(h);
    state.SetItemsProcessed(ops);
    state.SetLabel(state.range(0) ? "random ids" : "sequential ids");
}
BENCHMARK(BM_GetSmall)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SaveSmall(benchmark::State& state) {
    Fixture f;
    f.fill(kSmall, 40);
    f.reopen();
    std::vector<int32_t> ids = order(state.range(0));
    std::mt19937 rng(2);
    std::vector<uint8_t> record = rackrecord(rng, 40);
    Handle h = NewHandle(40);
    int64_t ops = 0;
    auto ours = [&] {
        for (int32_t id : ids) {
            std::memcpy(HandlePtr(h), record.data(), 40);  // savestar converts the handle in place
            benchmark::DoNotOptimize(savestar(&f.ctx, id, h));
        }
    };
    for (auto _ : state) {
        ours();
        ops += kSmall;
    }
    pagecounters(state, f.ctx, ops);
    SqlitePeer peer(f.folder.file("peer.db"), record);
    benchpeer::versus(
        state, "sqlite", ours, [&] { peer.save(ids, record); }, kSmall);
    DisposeHandle(h);
    state.SetItemsProcessed(ops);
    state.SetLabel(state.range(0) ? "random ids" : "sequential ids");
}
BENCHMARK(BM_SaveSmall)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A 50 MB store (12,800 records in 4 KB slots) with 60 runs of 50 records deleted along it.
void BM_Compact50MB(benchmark::State& state) {
    Fixture f;
    f.fill(12800, 4000);
    for (int32_t run = 0; run < 60; run++)
        for (int32_t k = 0; k < 50; k++) delstar(&f.ctx, 100 + run * 210 + k);
    f.reopen();
    std::string master = f.folder.file("master.tv45");
    closestar(&f.ctx);
    writefile(master, readfile(f.folder.file("bench.tv45")));
    uint64_t moved = 0;
    double compactns = 0;
    uint32_t storesize = 0, reads = 0, writes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        writefile(f.folder.file("bench.tv45"), readfile(master));
        f.ctx = ProjectContext{};
        openstar(f.folder.vrefnum, f.folder.dirid, f.name, &f.ctx);
        storesize = f.ctx.head.storesize;
        state.ResumeTiming();
        benchpeer::Clock::time_point t0 = benchpeer::Clock::now();
        if (compactstar(&f.ctx)) state.SkipWithError("compactstar failed");
        compactns += benchpeer::nssince(t0);
        moved += f.ctx.bytesmoved;
        state.PauseTiming();
        reads = f.ctx.pagereads;
        writes = f.ctx.pagewrites;
        closestar(&f.ctx);
        state.ResumeTiming();
    }
    f.ctx = ProjectContext{};
    openstar(f.folder.vrefnum, f.folder.dirid, f.name, &f.ctx);
    state.counters["page_reads"] = reads;
    state.counters["page_writes"] = writes;
    state.counters["store_MB"] = double(storesize) / 1e6;
    state.counters["moved_MB_per_run"] = double(moved) / 1e6 / double(state.iterations());
    state.counters["moved_MB_per_s"] = compactns > 0 ? double(moved) / 1e6 / (compactns * 1e-9) : 0;
}
BENCHMARK(BM_Compact50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
