// What the benchmarks that time the built player's answer to a line beside Tcl 8.6 and Python 3 share:
// the player to run, the fresh copy of the project it runs on, the rounds' tally of each program's
// best time and of our rate over each peer's, and a benchmark registered for each case of a table.
#pragma once
#include "bench/child.h"
#include "bench/rounds.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace benchpeers {

// The player to run: TV_BENCH_PLAYER (another build's, for a before-and-after in one run), else the
// built one.
inline const char* playerpath(const char* built) {
    const char* p = std::getenv("TV_BENCH_PLAYER");
    return p && *p ? p : built;
}

// A copy of the project, in the temporary folder, that the player runs on (it saves into it): named by
// the benchmark and this process.
inline std::filesystem::path projectcopy(const std::string& bench) {
    return std::filesystem::temp_directory_path() / ("tv_bench_" + bench + "_" + std::to_string(getpid()));
}

// One case of a table timed beside the peers: its name, the line typed, the answer expected, how many
// operations the line runs, and the peers' calls of the same work.
struct Case {
    const char* name;
    const char* line;
    const char* answer;
    double ops;
    const char* tcl;
    const char* python;
};

// The least positive of the times kept so far (0 for none).
inline void keep(double* best, double v) {
    if (v > 0 && (*best == 0 || v < *best)) *best = v;
}

// The rounds of one case: each round's time of ours, then the peers' same work, timed by themselves in
// fresh processes on the same CPU (`benchchild::peer`). Python is left out with TV_BENCH_NO_PYTHON.
class Tally {
  public:
    Tally(const char* tclprogram, const char* pythonprogram)
        : tclprogram_(tclprogram), pythonprogram_(pythonprogram),
          withpython_(!std::getenv("TV_BENCH_NO_PYTHON")) {}

    // One round: our time a unit, then each peer given its call.
    void round(double ours, const char* tclcall, const char* pythoncall) {
        keep(&ours_, ours);
        if (const double t = benchchild::peer("tclsh", tclprogram_, tclcall); t > 0) {
            keep(&tcl_, t);
            vstcl_.push_back(t / ours);
        }
        if (!withpython_) return;
        if (const double py = benchchild::peer("python3 -", pythonprogram_, pythoncall); py > 0) {
            keep(&python_, py);
            vspython_.push_back(py / ours);
        }
    }
    double ours() const { return ours_; }
    double tcl() const { return tcl_; }
    double python() const { return python_; }

    // The counters: each program's best time ("ours_ns_per_<unit><suffix>", "tcl_…", "python_…") and
    // our rate over each peer's ("vs_tcl<suffix>", "vs_python<suffix>": above 1 we are faster), the
    // median of the rounds' rates.
    void report(benchmark::State& state, const std::string& unit = "op",
                const std::string& suffix = "") const {
        state.counters["ours_ns_per_" + unit + suffix] = ours_;
        if (tcl_ > 0) {
            state.counters["tcl_ns_per_" + unit + suffix] = tcl_;
            state.counters["vs_tcl" + suffix] = benchrounds::median(vstcl_);
        }
        if (python_ > 0) {
            state.counters["python_ns_per_" + unit + suffix] = python_;
            state.counters["vs_python" + suffix] = benchrounds::median(vspython_);
        }
    }

  private:
    const char* tclprogram_;
    const char* pythonprogram_;
    bool withpython_;
    double ours_ = 0, tcl_ = 0, python_ = 0;
    std::vector<double> vstcl_, vspython_;
};

// One benchmark for each case of the table, named FAMILY/NAME by the case's name, that runs `run` on the
// case once, in milliseconds.
template <class Case, size_t N>
inline void registercases(const std::string& family, void (*run)(benchmark::State&, const Case&),
                          const Case (&cases)[N]) {
    for (const Case& c : cases)
        benchmark::RegisterBenchmark((family + "/" + c.name).c_str(), run, c)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
}

}  // namespace benchpeers
