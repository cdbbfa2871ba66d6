// The rollback journal's cost: flush intervals of 100 saves in a project of 2,000 records, with the
// journal on and off, counting the journal's bytes and the syncs per flush, and beside them SQLite's
// transactions of the same 100 updates of a table of the same rows (journal mode DELETE, synchronous FULL)
// in the same folder; and opening a project of 100,000 records with and without deleted ids.
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/recordstore/starRT.h"
#include "testing/store/storecheck.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <sqlite3.h>

namespace {

constexpr int32_t kRecords = 2000;
constexpr int kSavesPerFlush = 100;

struct Project {
    ScratchFolder folder;
    PName name{"journal.tv45"};
    ProjectContext ctx{};
    Project(int32_t records, uint32_t size, int32_t deletions) {
        setfatalhook(throwingfatalhook);
        createstar(folder.vrefnum, folder.dirid, name);
        openstar(folder.vrefnum, folder.dirid, name, &ctx);
        std::mt19937 rng(1);
        Handle h = fileorderhand(rackrecord(rng, size));
        for (int32_t i = 0; i < records; i++) {
            int32_t id;
            addstar(&ctx, &id, h);
        }
        DisposeHandle(h);
        for (int32_t i = 0; i < deletions; i++) delstar(&ctx, i * (records / deletions));
        ctx.headchanged = 1;
        flushstar(&ctx);
        closestar(&ctx);
    }
    ~Project() {
        if (ctx.forkref) closestar(&ctx);
    }
};

// Arguments: journal on (1) or off (0); saves keep the record's size (0) or change it (1).
void BM_FlushInterval(benchmark::State& state) {
    bool journal = state.range(0) != 0;
    bool resize = state.range(1) != 0;
    Project p(kRecords, 500, 0);
    ProjectContext& ctx = p.ctx;
    openstar(p.folder.vrefnum, p.folder.dirid, p.name, &ctx);
    ctx.nojournal = journal ? 0 : 1;
    std::mt19937 rng(5);
    std::vector<Handle> records;
    for (uint32_t size : {500u, 380u, 620u}) records.push_back(hand(rackrecord(rng, size)));
    int64_t flushes = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSavesPerFlush; i++) {
            Handle h = records[resize ? 1 + rng() % 2 : 0];
            // savestar converts the handle to file order in place: give it a fresh host-order copy, with
            // the save's number in its bytes 4 to 7 (after its kind) so that every save changes the record.
            Handle copy = hand(handbytes(h));
            uint32_t stamp = uint32_t(flushes * kSavesPerFlush + i);
            std::memcpy(HandlePtr(copy) + 4, &stamp, sizeof stamp);
            savestar(&ctx, int32_t(rng() % kRecords), copy);
            DisposeHandle(copy);
        }
        ctx.headchanged = 1;
        if (flushstar(&ctx)) state.SkipWithError("flush failed");
        flushes++;
    }
    state.counters["journal_bytes_per_flush"] = double(ctx.journalbytes) / double(flushes);
    state.counters["syncs_per_flush"] = double(ctx.syncs) / double(flushes);
    state.counters["store_kb"] = double(ctx.head.storesize) / 1024.0;
    for (Handle h : records) DisposeHandle(h);
}
BENCHMARK(BM_FlushInterval)
    ->ArgNames({"journal", "resize"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// SQLite's flush interval: one transaction of the same 100 updates; argument as BM_FlushInterval's resize.
void BM_FlushIntervalSQLite(benchmark::State& state) {
    bool resize = state.range(0) != 0;
    ScratchFolder folder;
    sqlite3* db = nullptr;
    sqlite3_open(folder.file("peer.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE r(id INTEGER PRIMARY KEY, data BLOB)", nullptr, nullptr, nullptr);
    std::mt19937 rng(1);
    std::vector<uint8_t> first = rackrecord(rng, 500);
    sqlite3_stmt* put = nullptr;
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO r(id, data) VALUES(?, ?)", -1, &put, nullptr);
    for (int32_t id = 0; id < kRecords; id++) {
        sqlite3_bind_int(put, 1, id);
        sqlite3_bind_blob(put, 2, first.data(), int(first.size()), SQLITE_STATIC);
        sqlite3_step(put);
        sqlite3_reset(put);
    }
    sqlite3_finalize(put);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    rng.seed(5);
    std::vector<std::vector<uint8_t>> rows;
    for (uint32_t size : {500u, 380u, 620u}) rows.push_back(rackrecord(rng, size));
    sqlite3_prepare_v2(db, "UPDATE r SET data=? WHERE id=?", -1, &put, nullptr);
    uint32_t stamp = 0;
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < kSavesPerFlush; i++) {
            std::vector<uint8_t>& row = rows[resize ? 1 + rng() % 2 : 0];
            stamp++;
            std::memcpy(row.data() + 4, &stamp, sizeof stamp);
            sqlite3_bind_blob(put, 1, row.data(), int(row.size()), SQLITE_STATIC);
            sqlite3_bind_int(put, 2, int32_t(rng() % kRecords));
            sqlite3_step(put);
            sqlite3_reset(put);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError("commit");
    }
    sqlite3_finalize(put);
    sqlite3_close(db);
}
BENCHMARK(BM_FlushIntervalSQLite)->ArgName("resize")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Argument: deleted ids. Opening reads the header and no id-table page whatever the deletions.
void BM_Open100000(benchmark::State& state) {
    Project p(100000, 40, int32_t(state.range(0)));
    for (auto _ : state) {
        ProjectContext ctx{};
        openstar(p.folder.vrefnum, p.folder.dirid, p.name, &ctx);
        state.counters["page_reads"] = double(ctx.pagereads);
        closestar(&ctx);
    }
}
BENCHMARK(BM_Open100000)->ArgName("deleted")->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
