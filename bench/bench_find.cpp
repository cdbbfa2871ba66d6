// The find command over many cards, as a script meets it: the headless player runs in this process on a
// project of 10,000 cards, each with one card field of 2 KB of words, and one message-box line finds a
// word that only the last card holds. Cold is the first find after the player opened the project
// (every card read from the project file and unpacked); warm is the same find again from the first
// card. Beside it in the same run and over the same texts: grep -F over one file per card, and SQLite
// FTS5 over a table of one row per card (cold on a new connection, warm on the same one again).
//
// The files go to TV_BENCH_DIR, else /dev/shm when it exists, else the temporary folder.
#include "runtime/core/mainglobals.h"
#include "runtime/player/playerown.h"
#include "runtime/player/mainRT_player_testkit.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCards = 10000;
constexpr size_t kFieldBytes = 2048;
constexpr const char* kWord = "quasar";  // on the last card only

std::string benchfolder() {
    if (const char* d = std::getenv("TV_BENCH_DIR")) return d;
    if (std::filesystem::is_directory("/dev/shm")) return "/dev/shm";
    return std::filesystem::temp_directory_path().string();
}

double millis(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Card n's text: 2 KB of words from a small vocabulary (none of them the searched word), the last
// card's ending in it.
std::string cardtext(int n) {
    static const char* const words[] = {"amber",  "basalt",  "cobalt", "delta",   "ember",
                                        "fjord",  "granite", "harbor", "indigo",  "juniper",
                                        "kelp",   "lantern", "meadow", "nickel",  "orchard",
                                        "pepper", "quarry",  "raven",  "saffron", "timber"};
    uint32_t seed = uint32_t(n) * 2654435761u + 1;
    std::string t;
    while (t.size() < kFieldBytes) {
        seed = seed * 1103515245u + 12345u;
        t += words[(seed >> 16) % 20];
        t += ' ';
    }
    t.resize(kFieldBytes - 8);
    if (n == kCards) t += " " + std::string(kWord);
    t.resize(kFieldBytes, '.');
    return t;
}

std::string manifest(const std::vector<std::string>& texts) {
    std::string m = "project\nwindow Bench rect 40,40,340,440\nbackground P\n";
    m.reserve(texts.size() * (kFieldBytes + 80));
    for (size_t i = 0; i < texts.size(); i++)
        m += "card c" + std::to_string(i + 1) + " background P\nfield Body rect 10,10,200,380 text \"" +
             texts[i] + "\"\n";
    return m;
}

// The find typed into the message box on the first card: milliseconds, and whether it reached the
// last card.
double playerfind(bool* reached) {
    const auto t0 = Clock::now();
    playerkit::typed(std::string("find \"") + kWord + "\"");
    const double ms = millis(t0);
    *reached = mainglobals.appshell.currwind.cardnum == kCards;
    return ms;
}

double grepfind(const std::string& dir) {
    const auto t0 = Clock::now();
    const std::string cmd = "grep -rlF " + std::string(kWord) + " '" + dir + "' > /dev/null";
    if (std::system(cmd.c_str()) != 0) return 0;
    return millis(t0);
}

// SQLite FTS5: the query on a new connection (cold) and again on the same one (warm), milliseconds.
bool ftsfind(const std::string& path, double* cold, double* warm) {
    sqlite3* db = nullptr;
    const auto t0 = Clock::now();
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
    auto query = [&] {
        sqlite3_stmt* stmt = nullptr;
        int64_t row = 0;
        if (sqlite3_prepare_v2(db, "SELECT rowid FROM cards WHERE cards MATCH ?1", -1, &stmt, nullptr) !=
            SQLITE_OK)
            return int64_t(0);
        sqlite3_bind_text(stmt, 1, kWord, -1, SQLITE_STATIC);
        while (sqlite3_step(stmt) == SQLITE_ROW) row = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        return row;
    };
    const bool found = query() == kCards;
    *cold = millis(t0);
    const auto t1 = Clock::now();
    query();
    *warm = millis(t1);
    sqlite3_close(db);
    return found;
}

bool ftsbuild(const std::string& path, const std::vector<std::string>& texts) {
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
    bool ok = sqlite3_exec(db, "CREATE VIRTUAL TABLE cards USING fts5(body); BEGIN;", nullptr, nullptr,
                           nullptr) == SQLITE_OK;
    sqlite3_stmt* stmt = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO cards(rowid, body) VALUES(?1, ?2)", -1, &stmt, nullptr) ==
                   SQLITE_OK;
    for (size_t i = 0; ok && i < texts.size(); i++) {
        sqlite3_bind_int64(stmt, 1, int64_t(i + 1));
        sqlite3_bind_text(stmt, 2, texts[i].data(), int(texts[i].size()), SQLITE_STATIC);
        ok = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    ok = ok && sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

void BM_FindWordOnLastOf10000Cards(benchmark::State& state) {
    const std::string folder = benchfolder();
    setenv("TMPDIR", folder.c_str(), 1);
    std::vector<std::string> texts;
    for (int n = 1; n <= kCards; n++) texts.push_back(cardtext(n));
    const std::string dir = folder + "/tv_bench_find_files";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (size_t i = 0; i < texts.size(); i++)
        std::ofstream(dir + "/card" + std::to_string(i + 1) + ".txt") << texts[i];
    const std::string fts = folder + "/tv_bench_find.sqlite";
    if (!ftsbuild(fts, texts)) {
        state.SkipWithError("SQLite FTS5 is not available");
        return;
    }
    playerkit::TempProject project("findbench", manifest(texts));
    if (!project.built) {
        state.SkipWithError(project.error.c_str());
        return;
    }
    double cold = 0, warm = 0, grepcold = 0, grepwarm = 0, ftscold = 0, ftswarm = 0;
    bool reached = true;
    for (auto _ : state) {
        playerkit::PlayerRun run;
        if (!playerkit::startplayer(project.file)) {
            state.SkipWithError("the player did not start");
            break;
        }
        playerown().terminalshown = 0;
        bool r1 = false, r2 = false;
        cold = playerfind(&r1);
        playerkit::typed("go card 1");
        warm = playerfind(&r2);
        reached = reached && r1 && r2;
        grepcold = grepfind(dir);
        grepwarm = grepfind(dir);
        if (!ftsfind(fts, &ftscold, &ftswarm)) reached = false;
        state.SetIterationTime(cold * 1e-3);
    }
    if (!reached) state.SkipWithError("a search did not reach the last card");
    state.counters["ours_cold_ms"] = cold;
    state.counters["ours_warm_ms"] = warm;
    state.counters["grep_cold_ms"] = grepcold;
    state.counters["grep_warm_ms"] = grepwarm;
    state.counters["fts5_cold_ms"] = ftscold;
    state.counters["fts5_warm_ms"] = ftswarm;
    state.counters["vs_grep_warm"] = warm > 0 ? grepwarm / warm : 0;
    state.counters["vs_fts5_warm"] = warm > 0 ? ftswarm / warm : 0;
    std::filesystem::remove_all(dir);
    std::filesystem::remove(fts);
}
BENCHMARK(BM_FindWordOnLastOf10000Cards)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
