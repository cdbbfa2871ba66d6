// The commands that change a project, as a script meets them: the headless player runs in this process
// on a project built for the case, and one message-box line does the work: 10,000 "new card" then
// "save project", "sort numeric" of 10,000 cards by a card field, and 10,000 "delete card". SQLite does
// the equivalent in the same run and the same folder, each in one transaction: 10,000 inserts of card
// rows, the rewrite of a 10,000-row table in ORDER BY order, and 10,000 deletes by id. Reported as our
// ns per card, SQLite's, and our rate over SQLite's (vs_sqlite: above 1 we are faster).
//
// New card and delete card write the window record and flush the project file after each card, so that
// the change outlives a crash; the folder is TV_BENCH_DIR, else /dev/shm when it exists (where a flush
// costs nothing, as it costs SQLite nothing), else the temporary folder.
#include "runtime/core/mainglobals.h"
#include "runtime/player/playerown.h"
#include "runtime/player/mainRT_player_testkit.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCards = 10000;

const char kScript[] =
    "on makecards n\n  repeat n times\n    new card\n  end repeat\n  save project\nend makecards\n"
    "on dropcards n\n  repeat n times\n    delete card\n  end repeat\nend dropcards\n";

// Points the temporary folder at the bench's folder for the projects and the SQLite files.
std::string benchfolder() {
    if (const char* d = std::getenv("TV_BENCH_DIR")) return d;
    if (std::filesystem::is_directory("/dev/shm")) return "/dev/shm";
    return std::filesystem::temp_directory_path().string();
}

// A window of `cards` cards on one background, each with a card field "Num" holding a number that is
// no card's place (when `numbers`).
std::string manifest(int cards, bool numbers) {
    std::string m = "project script project.script\nwindow Bench rect 40,40,340,440\nbackground P\n";
    for (int i = 1; i <= cards; i++) {
        m += "card c" + std::to_string(i) + " background P\n";
        if (numbers) m += "field Num rect 10,10,30,200 text \"" + std::to_string((i * 7919) % cards) + "\"\n";
    }
    return m;
}

double seconds(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Runs the line on a fresh player over the project, timing the line alone; ns per card.
double playerline(const std::string& name, const std::string& m, const std::string& line) {
    setenv("TMPDIR", benchfolder().c_str(), 1);
    playerkit::TempProject project(name, m, {{"project.script", kScript}});
    if (!project.built) return 0;
    playerkit::PlayerRun run;
    if (!playerkit::startplayer(project.file)) return 0;
    playerown().terminalshown = 0;
    const auto t0 = Clock::now();
    playerkit::typed(line);
    return seconds(t0) * 1e9 / kCards;
}

// SQLite in a file of the bench folder: `setup` first, then in one transaction `work` and, for each
// card, `each` prepared once with the card's number bound to its one parameter; ns per card.
double sqliteline(const std::string& setup, const std::string& work, const char* each = nullptr,
                  int first = 1) {
    const std::string path = benchfolder() + "/tv_bench_projectcmds.sqlite";
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return 0;
    sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr);
    const auto t0 = Clock::now();
    sqlite3_exec(db, ("BEGIN;" + work).c_str(), nullptr, nullptr, nullptr);
    if (each) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, each, -1, &stmt, nullptr);
        for (int i = first; i < first + kCards; i++) {
            sqlite3_bind_int(stmt, 1, i);
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    const double ns = seconds(t0) * 1e9 / kCards;
    sqlite3_close(db);
    std::filesystem::remove(path);
    return ns;
}

// The card rows the peer works on: id, background, position, name, a 64-byte entry and a number key.
const char kTable[] = "CREATE TABLE card(id INTEGER PRIMARY KEY, back INTEGER, pos INTEGER, name TEXT, "
                      "entry BLOB, num TEXT);";
std::string filled() {
    return std::string(kTable) + "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
           std::to_string(kCards) +
           ") INSERT INTO card SELECT i, 1, i, 'c' || i, zeroblob(64), (i * 7919) % " +
           std::to_string(kCards) + " FROM n;";
}

void report(benchmark::State& state, double ours, double sqlite) {
    state.counters["ours_ns_per_card"] = ours;
    state.counters["sqlite_ns_per_card"] = sqlite;
    state.counters["vs_sqlite"] = ours > 0 ? sqlite / ours : 0;
}

// One round of each: the player's line, then the peer's statements; the player's time is the one kept.
template <class Ours, class Peer> void timed(benchmark::State& state, Ours ours_run, Peer peer_run) {
    double ours = 0, sqlite = 0;
    for (auto _ : state) {
        ours = ours_run();
        sqlite = peer_run();
        state.SetIterationTime(ours * kCards * 1e-9);
    }
    report(state, ours, sqlite);
}

void BM_NewCardsThenSave(benchmark::State& state) {
    timed(
        state,
        [] { return playerline("newcards", manifest(1, false), "makecards " + std::to_string(kCards)); },
        [] { return sqliteline(kTable, "", "INSERT INTO card VALUES(?1, 1, ?1, '', zeroblob(64), '')", 2); });
}
BENCHMARK(BM_NewCardsThenSave)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SortNumeric(benchmark::State& state) {
    timed(
        state,
        [] { return playerline("sortcards", manifest(kCards, true), "sort numeric by card field \"Num\""); },
        [] {
            return sqliteline(filled(),
                              "CREATE TABLE sorted AS SELECT id, back, row_number() OVER "
                              "(ORDER BY CAST(num AS REAL), pos) AS pos, name, entry, num FROM card;"
                              "DROP TABLE card; ALTER TABLE sorted RENAME TO card;");
        });
}
BENCHMARK(BM_SortNumeric)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DeleteCards(benchmark::State& state) {
    timed(
        state,
        [] {
            return playerline("deletecards", manifest(kCards + 1, false),
                              "dropcards " + std::to_string(kCards));
        },
        [] { return sqliteline(filled(), "", "DELETE FROM card WHERE id = ?1"); });
}
BENCHMARK(BM_DeleteCards)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
