// Opening a large project: a warm open and close, and a cold open (the file's pages dropped from the
// system's cache first) that goes on to card 9,000 of a 100,000-card project, resolving the card
// reference and reading the card and its background, then closes. Beside each, in the same run: SQLite
// in rollback-journal mode with synchronous=FULL, opening a database of the same card records (one row
// a card, keyed by card number) and reading row 9,000. The cold runs also count what the go read into
// the system's cache ("cache_MB": the file's resident pages afterwards).
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/cardresolveRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/cardform.h"
#include "testing/fakes/seamfakes.h"
#include "testing/project/projectbuilder.h"
#include "testing/store/storecheck.h"

#include "bench/peer.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tp = tvproject;

namespace {

constexpr int32_t kCards = 100000;
constexpr int32_t kTarget = 9000;  // the card gone to, counted from 1

// The current window: card 1 of window 1 of the project, so that "card 9000" names its window.
struct CurrentWindow : fakes::BlankWindow {
    WindRecord current{};
    const WindRecord* currentwindowrecord() override { return &current; }
};

struct Fixture {
    ScratchFolder folder;
    PName name{"large.tv"};
    tp::Project project;
    std::string dbpath;
    CurrentWindow window;
    Fixture() {
        setfatalhook(throwingfatalhook);
        tp::Shape shape;
        shape.cards = kCards;
        shape.backgrounds = 3;
        project = tp::makeproject(shape);
        if (tp::writeproject(project, folder.vrefnum, folder.dirid, name) != 0)
            throw std::runtime_error("writeproject");
        dbpath = folder.file("large.db");
        sqlite3* db = nullptr;
        sqlite3_open(dbpath.c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;"
                     "CREATE TABLE cards(n INTEGER PRIMARY KEY, data BLOB); BEGIN;",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* put = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO cards(n, data) VALUES(?, ?)", -1, &put, nullptr);
        for (int32_t c = 0; c < kCards; c++) {
            const auto& r = project.records[size_t(project.cards[size_t(c)])];
            sqlite3_bind_int(put, 1, c + 1);
            sqlite3_bind_blob(put, 2, r.data(), int(r.size()), SQLITE_STATIC);
            sqlite3_step(put);
            sqlite3_reset(put);
        }
        sqlite3_finalize(put);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        mainglobals.seams.window = &window;
    }
    ~Fixture() { mainglobals.seams.window = nullptr; }
    std::string projectpath() const { return folder.file("large.tv"); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Drops the file's pages from the system's cache (they are all written back first).
void dropcache(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    fdatasync(fd);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
}

// Bytes of the file in the system's cache.
double cachedmb(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st {};
    fstat(fd, &st);
    size_t len = size_t(st.st_size);
    void* p = len ? mmap(nullptr, len, PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
    close(fd);
    if (p == MAP_FAILED) return 0;
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> v((len + page - 1) / page);
    double resident = 0;
    if (mincore(p, len, v.data()) == 0)
        for (unsigned char c : v) resident += (c & 1) ? double(page) : 0;
    munmap(p, len);
    return resident / 1e6;
}

void openclose(Fixture& f) {
    ProjectContext* ctx = newprojectcontext();
    if (openvir(f.folder.vrefnum, f.folder.dirid, f.name, ctx)) throw std::runtime_error("openvir");
    closevir(ctx);
}

// Opens the project, goes to card 9000 (its reference resolved, the card and its background read) and
// closes it again.
void opengo(Fixture& f) {
    ProjectContext* ctx = newprojectcontext();
    if (openvir(f.folder.vrefnum, f.folder.dirid, f.name, ctx)) throw std::runtime_error("openvir");
    f.window.current.path = ctx;
    f.window.current.windnum = 1;
    f.window.current.cardnum = 1;
    CardForm form{};
    form.card.how = hownumber;
    form.card.value = kTarget;
    ProjectContext* p = nullptr;
    int32_t card = 0, window = 0;
    if (formtonums(&form, &p, &card, &window, 0) != 0 || card != kTarget) throw std::runtime_error("card");
    const int32_t cardid = f.project.cards[size_t(kTarget - 1)];
    const int32_t backid = f.project.backgrounds[size_t((kTarget - 1) % 3)];
    Handle obj;
    for (int32_t id : {cardid, backid}) {
        if (getvir(ctx, id, &obj)) throw std::runtime_error("getvir");
        benchmark::DoNotOptimize(obj);
        putvir(ctx, id);
    }
    f.window.current.path = nullptr;
    closevir(ctx);
}

// The peer: opens the database, reads row 9000 (the schema read on the way) and closes it.
void sqliteopen(const Fixture& f, bool read) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.dbpath.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    sqlite3_stmt* get = nullptr;
    sqlite3_prepare_v2(db, "SELECT data FROM cards WHERE n=?", -1, &get, nullptr);
    if (read) {
        sqlite3_bind_int(get, 1, kTarget);
        if (sqlite3_step(get) != SQLITE_ROW) throw std::runtime_error("sqlite row");
        benchmark::DoNotOptimize(sqlite3_column_blob(get, 0));
    }
    sqlite3_finalize(get);
    sqlite3_close(db);
}

void BM_OpenWarm(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) openclose(f);
    benchpeer::versus(
        state, "sqlite", [&] { openclose(f); }, [&] { sqliteopen(f, false); });
    state.SetLabel("open and close, 100,000 cards");
}
BENCHMARK(BM_OpenWarm)->Unit(benchmark::kMicrosecond);

void BM_OpenGoCard9000Warm(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) opengo(f);
    benchpeer::versus(
        state, "sqlite", [&] { opengo(f); }, [&] { sqliteopen(f, true); });
}
BENCHMARK(BM_OpenGoCard9000Warm)->Unit(benchmark::kMicrosecond);

// Cold: every run starts with the file out of the system's cache, so the rounds of `versus` do not
// apply; the loop's own time is ours, and the peer's is timed the same way after it.
void BM_OpenGoCard9000Cold(benchmark::State& state) {
    Fixture& f = fixture();
    double oursns = 0, cache = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dropcache(f.projectpath());
        benchpeer::Clock::time_point t0 = benchpeer::Clock::now();
        state.ResumeTiming();
        opengo(f);
        state.PauseTiming();
        oursns += benchpeer::nssince(t0);
        cache += cachedmb(f.projectpath());
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    double peerns = 0, peercache = 0;
    for (int32_t i = 0; i < int32_t(n); i++) {
        dropcache(f.dbpath);
        benchpeer::Clock::time_point t0 = benchpeer::Clock::now();
        sqliteopen(f, true);
        peerns += benchpeer::nssince(t0);
        peercache += cachedmb(f.dbpath);
    }
    state.counters["ours_ns_per_op"] = oursns / n;
    benchpeer::report(state, "sqlite", oursns / n, peerns / n);
    state.counters["cache_MB"] = cache / n;
    state.counters["sqlite_cache_MB"] = peercache / n;
}
BENCHMARK(BM_OpenGoCard9000Cold)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
