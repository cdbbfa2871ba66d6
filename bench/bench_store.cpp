// The project store: compaction of a 50 MB store and of projects of 10,000 and 100,000 cards beside SQLite's
// VACUUM, and get/add/save of 10^5 small
// records in sequential and random id order, with the id-table page cache's reads and writes counted. Adds,
// gets and saves run beside SQLite through its C API doing the same 40-byte inserts, reads and updates of a
// table of the same rows (1,000 a transaction, synchronous off), in a file in the same folder, in the same
// run.
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/recordstore/starRT.h"
#include "testing/store/storecheck.h"

#include "bench/peer.h"
#include "bench/rounds.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <numeric>
#include <sqlite3.h>
#include <unistd.h>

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

// SQLite's add of a row: kSmall 40-byte rows inserted into a new table (1,000 a transaction, synchronous
// off), timed from its open to its close.
double sqliteadds(const std::string& path, const std::vector<uint8_t>& row) {
    unlink(path.c_str());
    const auto t0 = benchpeer::Clock::now();
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA synchronous=OFF; CREATE TABLE r(id INTEGER PRIMARY KEY, data BLOB);", nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO r(data) VALUES(?)", -1, &put, nullptr);
    for (int32_t k = 0; k < kSmall; k++) {
        if (k % 1000 == 0) sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_bind_blob(put, 1, row.data(), int(row.size()), SQLITE_STATIC);
        sqlite3_step(put);
        sqlite3_reset(put);
        if (k % 1000 == 999 || k + 1 == kSmall) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(put);
    sqlite3_close(db);
    return benchpeer::nssince(t0) / kSmall;
}

// kSmall 40-byte records added to a new store, from its open to its flush and close, beside SQLite's
// inserts of the same rows into a new table in the same folder, in alternating rounds (the best of
// five each): ours and SQLite's ns per row and our rate over SQLite's (vs_sqlite).
void BM_AddSmall(benchmark::State& state) {
    int64_t ops = 0;
    uint32_t reads = 0, writes = 0;
    double ours = 0, peer = 0;
    std::mt19937 rng(1);
    const std::vector<uint8_t> row = rackrecord(rng, 40);
    for (auto _ : state) {
        ScratchFolder folder;
        for (int r = 0; r < 5; r++) {
            const auto t0 = benchpeer::Clock::now();
            {
                Fixture f;
                f.fill(kSmall, 40);
                f.ctx.headchanged = 1;
                flushstar(&f.ctx);
                reads += f.ctx.pagereads;
                writes += f.ctx.pagewrites;
            }
            const double ns = benchpeer::nssince(t0) / kSmall;
            if (ours == 0 || ns < ours) ours = ns;
            ops += kSmall;
            const double theirs = sqliteadds(folder.file("peer.db"), row);
            if (peer == 0 || theirs < peer) peer = theirs;
        }
    }
    state.counters["page_reads_per_op"] = double(reads) / double(ops);
    state.counters["page_writes_per_op"] = double(writes) / double(ops);
    state.counters["ours_ns_per_op"] = ours;
    benchpeer::report(state, "sqlite", ours, peer);
    state.SetItemsProcessed(ops);
}
BENCHMARK(BM_AddSmall)->Iterations(1)->Unit(benchmark::kMillisecond);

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

// The compact command on a 50 MB store (12,800 records in 4 KB slots) with 60 runs of 50 records deleted
// along it: the compaction and the flush after it, with the file writes (every write of the file layer,
// journal included) and the durable syncs counted. Beside it SQLite's VACUUM of a table of the same rows
// with the same rows deleted, in its default rollback-journal mode with full syncs, in the same folder.
std::atomic<uint64_t> gWrites{0};

int64_t countingwrite(int fd, const void* buffer, uint64_t count, int64_t offset) {
    gWrites++;
    return pwrite(fd, buffer, size_t(count), off_t(offset));
}

bool deletedrow(int32_t id) {
    return id >= 100 && (id - 100) % 210 < 50 && (id - 100) / 210 < 60;
}

// SQLite's VACUUM of a fresh copy of the master database at `path` (its journal gone), in ns.
double sqlitevacuum(const std::string& path, const std::string& master) {
    writefile(path, readfile(master));
    unlink((path + "-journal").c_str());
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    const auto t0 = benchpeer::Clock::now();
    sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr);
    const double ns = benchpeer::nssince(t0);
    sqlite3_close(db);
    return ns;
}

void BM_Compact50MB(benchmark::State& state) {
    Fixture f;
    f.fill(12800, 4000);
    for (int32_t id = 0; id < 12800; id++)
        if (deletedrow(id)) delstar(&f.ctx, id);
    f.reopen();
    std::string master = f.folder.file("master.tv45");
    closestar(&f.ctx);
    writefile(master, readfile(f.folder.file("bench.tv45")));

    // The peer's database: the same rows, the same deletions, then VACUUM on a fresh copy each round.
    std::string peermaster = f.folder.file("master.db"), peerpath = f.folder.file("peer.db");
    {
        sqlite3* db = nullptr;
        sqlite3_open(peermaster.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE r(id INTEGER PRIMARY KEY, data BLOB)", nullptr, nullptr, nullptr);
        std::mt19937 rng(1);
        std::vector<uint8_t> row = rackrecord(rng, 4000);
        sqlite3_stmt* put = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO r(id, data) VALUES(?, ?)", -1, &put, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int32_t id = 0; id < 12800; id++) {
            sqlite3_bind_int(put, 1, id);
            sqlite3_bind_blob(put, 2, row.data(), int(row.size()), SQLITE_STATIC);
            sqlite3_step(put);
            sqlite3_reset(put);
        }
        sqlite3_finalize(put);
        sqlite3_exec(db, "DELETE FROM r WHERE id >= 100 AND (id - 100) % 210 < 50 AND (id - 100) / 210 < 60",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    uint64_t moved = 0, writes = 0, syncs = 0, journal = 0;
    double compactns = 0, peerns = 0;
    uint32_t storesize = 0, after = 0;
    for (auto _ : state) {
        state.PauseTiming();
        writefile(f.folder.file("bench.tv45"), readfile(master));
        f.ctx = ProjectContext{};
        openstar(f.folder.vrefnum, f.folder.dirid, f.name, &f.ctx);
        storesize = f.ctx.head.storesize;
        gWrites = 0;
        FSWriteProc saved = FSSetWriteProc(countingwrite);
        state.ResumeTiming();
        benchpeer::Clock::time_point t0 = benchpeer::Clock::now();
        if (compactstar(&f.ctx)) state.SkipWithError("compactstar failed");
        f.ctx.headchanged = 1;
        if (flushstar(&f.ctx)) state.SkipWithError("flushstar failed");
        compactns += benchpeer::nssince(t0);
        state.PauseTiming();
        FSSetWriteProc(saved);
        moved += f.ctx.bytesmoved;
        writes += gWrites;
        syncs += f.ctx.syncs;
        journal += f.ctx.journalbytes;
        after = f.ctx.head.storesize;
        closestar(&f.ctx);
        peerns += sqlitevacuum(peerpath, peermaster);
        state.ResumeTiming();
    }
    f.ctx = ProjectContext{};
    openstar(f.folder.vrefnum, f.folder.dirid, f.name, &f.ctx);
    double runs = double(state.iterations());
    state.counters["store_MB"] = double(storesize) / 1e6;
    state.counters["compacted_MB"] = double(after) / 1e6;
    state.counters["writes_per_run"] = double(writes) / runs;
    state.counters["syncs_per_run"] = double(syncs) / runs;
    state.counters["journal_MB_per_run"] = double(journal) / 1e6 / runs;
    state.counters["moved_MB_per_run"] = double(moved) / 1e6 / runs;
    state.counters["ours_ms"] = compactns / 1e6 / runs;
    state.counters["sqlite_vacuum_ms"] = peerns / 1e6 / runs;
    state.counters["vs_sqlite"] = compactns > 0 ? peerns / compactns : 0;
}
BENCHMARK(BM_Compact50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// The compact command on a project of N cards (one record a card, 300 bytes as a card with a short field
// packs, and the card list's pages: one 4 KB record a hundred cards) with every tenth card deleted: the
// compaction and the flush after it, on a fresh copy each round; into a new file renamed over the project,
// or (inplace 1, a project with a second hard link) in place through the journal. Beside it, in each round,
// SQLite's VACUUM of a table of the same card rows with the same rows deleted, in the same folder (its
// default rollback journal, full syncs). Reported as the best round of each, and the median of the rounds'
// rates (vs_sqlite: above 1 we are faster); TV_BENCH_ROUNDS sets the count of rounds (three).
constexpr uint32_t kCardBytes = 300, kListBytes = 4000;
constexpr int32_t kCardsPerList = 100;

void BM_CompactCards(benchmark::State& state) {
    const int32_t cards = int32_t(state.range(0));
    const bool inplace = state.range(1) != 0;
    Fixture f;
    std::mt19937 rng(1);
    std::vector<uint8_t> card = rackrecord(rng, kCardBytes), list = rackrecord(rng, kListBytes);
    Handle cardh = fileorderhand(card), listh = fileorderhand(list);
    std::vector<int32_t> cardids;
    for (int32_t i = 0; i < cards; i++) {
        int32_t id;
        if (i % kCardsPerList == 0) addstar(&f.ctx, &id, listh);
        addstar(&f.ctx, &id, cardh);
        cardids.push_back(id);
    }
    DisposeHandle(cardh);
    DisposeHandle(listh);
    for (int32_t i = 0; i < cards; i += 10) delstar(&f.ctx, cardids[size_t(i)]);
    f.reopen();
    closestar(&f.ctx);
    const std::string project = f.folder.file("bench.tv45"), master = f.folder.file("master.tv45");
    writefile(master, readfile(project));
    // A project with a second hard link cannot be replaced by a new file: it is compacted in place, through
    // the journal.
    const std::string second = f.folder.file("second.tv45");

    const std::string peermaster = f.folder.file("master.db"), peerpath = f.folder.file("peer.db");
    {
        sqlite3* db = nullptr;
        sqlite3_open(peermaster.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE card(id INTEGER PRIMARY KEY, data BLOB)", nullptr, nullptr, nullptr);
        sqlite3_stmt* put = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO card(id, data) VALUES(?, ?)", -1, &put, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int32_t id = 0; id < cards; id++) {
            sqlite3_bind_int(put, 1, id);
            sqlite3_bind_blob(put, 2, card.data(), int(card.size()), SQLITE_STATIC);
            sqlite3_step(put);
            sqlite3_reset(put);
        }
        sqlite3_finalize(put);
        sqlite3_exec(db, "DELETE FROM card WHERE id % 10 = 0", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    double best = 0, peer = 0;
    uint64_t syncs = 0;
    uint32_t storesize = 0;
    std::vector<double> rates;
    for (auto _ : state) {
        for (int r = 0; r < benchrounds::rounds(); r++) {
            writefile(project, readfile(master));
            if (inplace) link(project.c_str(), second.c_str());
            f.ctx = ProjectContext{};
            openstar(f.folder.vrefnum, f.folder.dirid, f.name, &f.ctx);
            storesize = f.ctx.head.storesize;
            benchpeer::Clock::time_point t0 = benchpeer::Clock::now();
            if (compactstar(&f.ctx)) state.SkipWithError("compactstar failed");
            f.ctx.headchanged = 1;
            if (flushstar(&f.ctx)) state.SkipWithError("flushstar failed");
            const double ours = benchpeer::nssince(t0);
            syncs = f.ctx.syncs;
            closestar(&f.ctx);
            unlink(second.c_str());

            const double theirs = sqlitevacuum(peerpath, peermaster);
            if (best == 0 || ours < best) best = ours;
            if (peer == 0 || theirs < peer) peer = theirs;
            rates.push_back(theirs / ours);
        }
    }
    f.ctx = ProjectContext{};
    openstar(f.folder.vrefnum, f.folder.dirid, f.name, &f.ctx);
    state.counters["store_MB"] = double(storesize) / 1e6;
    state.counters["syncs_per_run"] = double(syncs);
    state.counters["ours_ms"] = best / 1e6;
    state.counters["sqlite_vacuum_ms"] = peer / 1e6;
    state.counters["vs_sqlite"] = benchrounds::median(rates);
}
BENCHMARK(BM_CompactCards)
    ->ArgNames({"cards", "inplace"})
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
