// Card changes measured from outside, as a person's script meets them: the built player runs headless on a
// copy of the project of bench/cardchanges (ten cards of a 1024 x 768 window, each with a card field) in
// the bench's folder, and each case is one message-box line that calls a function of the background's
// script: 1,000 times `go` to the next of the ten cards and `put` a number into its field, then `save
// project`; 1,000 `new card` after the last card then `save project`; 1,000 `delete card` from the first
// of the last 1,000 (the cards the previous case made: deleting a card goes on to the next one).
// Each is timed from writing the line to reading its answer. SQLite through Python 3 does the same work in
// the same run and the same folder, committing each step: a go reads the card's row and the put updates
// it, a new card inserts a row, a delete card deletes one. Each case reports our ns per step, SQLite's (the
// best round of each) and our rate over SQLite's (vs_sqlite: above 1 we are faster), the median of the
// rounds' rates, each round's two programs on one CPU; TV_BENCH_ROUNDS sets the count of rounds (three).
//
// BM_ChangesAt100000Cards runs the first case in a second player whose copy has grown to 100,000 cards
// (99,990 `new card` after the last of the ten, untimed) and in a third grown to 1,000 cards (990 more),
// beside the first player's ten cards in the same rounds: each one's ns per step and the large project's
// rate over each smaller one's (vs_10_cards, vs_1000_cards, the median of the rounds': 1 is as fast,
// below 1 slower).
//
// The folder is TV_BENCH_DIR, else /dev/shm when it exists (a tmpfs, where a commit's flush costs
// nothing), else the temporary folder.
#include "bench/child.h"
#include "bench/rounds.h"

#include <benchmark/benchmark.h>

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using benchchild::Child;
using Clock = std::chrono::steady_clock;
constexpr int kSteps = 1000;

// One case: its name, the line typed, the answer expected and the peer's call of the same work; and an
// untimed line with its answer typed before it (`before`) or after it, which keeps the project as each
// round found it: the cards a round makes are deleted after it, those a round deletes made before it.
struct Case {
    const char* name;
    const char* line;
    const char* answer;
    const char* python;
    const char* before = nullptr;
    const char* after = nullptr;
    const char* untimedanswer = nullptr;
};

const Case kCases[] = {
    {"goputsave", "changes(1000)", "1 1000", "run('goputsave', changes)"},
    {"newcards", "newcards(1000)", "1010", "run('newcards', newcards)", nullptr, "deletecards(1000)", "10"},
    {"deletecards", "deletecards(1000)", "10", "run('deletecards', deletecards)", "newcards(1000)", nullptr,
     "1010"},
};

// The peer: a table of the ten cards, each step its own transaction. `run` times one call and prints
// "name ns-per-step". The folder is its argument, the case's call is appended.
const char kPython[] = R"PY(
import os, sqlite3, sys, time
folder = sys.argv[1]
path = os.path.join(folder, 'tv_bench_cardchanges_%d.sqlite' % os.getpid())
if os.path.exists(path): os.remove(path)
con = sqlite3.connect(path)
con.execute('CREATE TABLE card(id INTEGER PRIMARY KEY, pos INTEGER, name TEXT, field TEXT)')
con.executemany('INSERT INTO card VALUES(?, ?, ?, ?)', [(i, i, 'c%d' % i, str(i)) for i in range(1, 11)])
con.commit()
STEPS = 1000
def changes():
    for i in range(1, STEPS + 1):
        c = i % 10 + 1
        con.execute('SELECT * FROM card WHERE pos = ?', (c,)).fetchone()
        con.execute('UPDATE card SET field = ? WHERE pos = ?', (str(i), c))
        con.commit()
def newcards():
    for i in range(STEPS):
        con.execute('INSERT INTO card(pos, name, field) VALUES(?, ?, ?)', (11 + i, '', ''))
        con.commit()
def deletecards():
    newcards()
    t0 = time.perf_counter()
    for i in range(STEPS):
        con.execute('DELETE FROM card WHERE id = (SELECT max(id) FROM card)')
        con.commit()
    return t0
def run(name, f):
    t0 = time.perf_counter(); t = f() or t0
    print(name, (time.perf_counter() - t) * 1e9 / STEPS, flush=True)
    con.close(); os.remove(path)
)PY";

// The bench's folder for the project copy and the SQLite file.
std::string benchfolder() {
    if (const char* d = std::getenv("TV_BENCH_DIR")) return d;
    if (std::filesystem::is_directory("/dev/shm")) return "/dev/shm";
    return std::filesystem::temp_directory_path().string();
}

// The ns per step the peer prints for the case's call; 0 when python3 is missing.
double peer(const char* call) {
    return benchchild::peer("python3 - '" + benchfolder() + "'", kPython, call);
}

const std::filesystem::path& projectcopy() {
    static const std::filesystem::path copy =
        std::filesystem::path(benchfolder()) / ("tv_bench_cardchanges_" + std::to_string(getpid()));
    return copy;
}

// The player on the copy, started once for the run; its first go (which sets up the fonts) is paid
// before any case. A go answers nothing: the player has answered all three lines when it answers the
// last.
Child& player() {
    static Child* c = benchchild::headlessplayer(TV_PLAYER_PATH, TV_CARDCHANGES_PROJECT, projectcopy(),
                                                 "go card 2\ngo card 1\nthe number of this card", "1");
    return *c;
}

using benchrounds::median;
using benchrounds::RoundCPUs;
using benchrounds::rounds;

const std::filesystem::path& largecopy() {
    static const std::filesystem::path copy =
        std::filesystem::path(benchfolder()) / ("tv_bench_cardchanges_large_" + std::to_string(getpid()));
    return copy;
}

const std::filesystem::path& mediumcopy() {
    static const std::filesystem::path copy =
        std::filesystem::path(benchfolder()) / ("tv_bench_cardchanges_medium_" + std::to_string(getpid()));
    return copy;
}

// The third player, on a copy grown to 1,000 cards, started with the second.
Child* gMedium = nullptr;
Child& mediumplayer() {
    if (!gMedium)
        gMedium = benchchild::headlessplayer(TV_PLAYER_PATH, TV_CARDCHANGES_PROJECT, mediumcopy(),
                                             "grow(990)", "1000");
    return *gMedium;
}

// The second player, on a copy grown to 100,000 cards before the run times anything; started by the
// first benchmark that asks for it (gLarge).
Child* gLarge = nullptr;
Child& largeplayer() {
    if (!gLarge)
        gLarge = benchchild::headlessplayer(TV_PLAYER_PATH, TV_CARDCHANGES_PROJECT, largecopy(),
                                            "grow(99990)", "100000");
    return *gLarge;
}

void BM_CardChanges(benchmark::State& state, const Case& c) {
    Child& p = player();
    if (!p.pid) return state.SkipWithError("the player did not start");
    const int n = rounds();
    double best = 0, sqlite = 0;
    std::vector<double> rates;
    RoundCPUs cpus(p.pid);
    for (auto _ : state) {
        for (int r = 0; r < n; r++) {
            cpus.round(r);
            std::string answer;
            auto untimed = [&](const char* line) {
                return !line || (p.ask(line, &answer) && answer == c.untimedanswer);
            };
            if (!untimed(c.before)) return state.SkipWithError(("the player answered " + answer).c_str());
            const auto t0 = Clock::now();
            if (!p.ask(c.line, &answer)) return state.SkipWithError("the player stopped");
            const double ours = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / kSteps;
            if (answer != c.answer) return state.SkipWithError(("the player answered " + answer).c_str());
            if (!untimed(c.after)) return state.SkipWithError(("the player answered " + answer).c_str());
            if (best == 0 || ours < best) best = ours;
            if (const double s = peer(c.python); s > 0) {
                if (sqlite == 0 || s < sqlite) sqlite = s;
                rates.push_back(s / ours);
            }
        }
    }
    state.counters["ours_ns_per_step"] = best;
    if (sqlite > 0) {
        state.counters["sqlite_ns_per_step"] = sqlite;
        state.counters["vs_sqlite"] = median(rates);
    }
}

void BM_ChangesAt100000Cards(benchmark::State& state) {
    Child& small = player();
    Child& large = largeplayer();
    Child& medium = mediumplayer();
    if (!small.pid || !large.pid || !medium.pid) return state.SkipWithError("a player did not start");
    const Case& c = kCases[0];
    double smallbest = 0, largebest = 0, mediumbest = 0;
    std::vector<double> rates, mediumrates;
    RoundCPUs smallcpus(small.pid), largecpus(large.pid), mediumcpus(medium.pid);
    auto timed = [&](Child& p) {
        std::string answer;
        const auto t0 = Clock::now();
        if (!p.ask(c.line, &answer) || answer != c.answer) return 0.0;
        return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / kSteps;
    };
    for (auto _ : state) {
        for (int r = 0; r < rounds(); r++) {
            smallcpus.round(r);
            largecpus.round(r);
            mediumcpus.round(r);
            const double s = timed(small), m = timed(medium), l = timed(large);
            if (s == 0 || m == 0 || l == 0) return state.SkipWithError("a player answered otherwise");
            if (smallbest == 0 || s < smallbest) smallbest = s;
            if (mediumbest == 0 || m < mediumbest) mediumbest = m;
            if (largebest == 0 || l < largebest) largebest = l;
            rates.push_back(s / l);
            mediumrates.push_back(m / l);
        }
    }
    state.counters["ns_per_step_10_cards"] = smallbest;
    state.counters["ns_per_step_1000_cards"] = mediumbest;
    state.counters["ns_per_step_100000_cards"] = largebest;
    state.counters["vs_10_cards"] = median(rates);
    state.counters["vs_1000_cards"] = median(mediumrates);
}

}  // namespace

BENCHMARK_CAPTURE(BM_CardChanges, goputsave, kCases[0])->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CardChanges, newcards, kCases[1])->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CardChanges, deletecards, kCases[2])->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangesAt100000Cards)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchchild::runbenchmarks(argc, argv);
    benchchild::endplayer(player(), projectcopy());
    if (gLarge && gLarge->pid) gLarge->finish();
    if (gMedium && gMedium->pid) gMedium->finish();
    std::filesystem::remove(largecopy());
    std::filesystem::remove(mediumcopy());
    return 0;
}
