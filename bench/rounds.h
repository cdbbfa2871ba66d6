// What the benchmarks that run the built player beside a peer share: the rounds a case takes, the
// median of their rates, the exponent of a time that grows with a size, and the CPU each round runs on.
#pragma once
#include <sched.h>
#include <sys/types.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace benchrounds {

// The median of the rates (0 for none).
inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The slope of log y against log x, least squares: the exponent of a time y that grows as x to it.
inline double exponent(const std::vector<double>& x, const std::vector<double>& y) {
    const size_t n = std::min(x.size(), y.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < n; i++) {
        const double a = std::log(x[i]), b = std::log(y[i]);
        sx += a, sy += b, sxx += a * a, sxy += a * b;
    }
    const double d = double(n) * sxx - sx * sx;
    return n > 1 && d != 0 ? (double(n) * sxy - sx * sy) / d : 0;
}

// The rounds each case takes: TV_BENCH_ROUNDS (1 to 99), else three.
inline int rounds() {
    const char* v = std::getenv("TV_BENCH_ROUNDS");
    const int n = v ? std::atoi(v) : 3;
    return n >= 1 && n <= 99 ? n : 3;
}

// Each round runs the player and the peers on one CPU, the next round on the next one this process may
// use (the peers inherit this process's CPU): on a shared machine whose cores are not equally busy, a
// program that kept one core for the whole run would keep its speed, good or bad, while the peers,
// started anew each round, would take the best of several; so each program's best round is one of a
// quiet core. Put back as it was when the rounds end. With a child of 0, this process alone (and so the
// programs it starts).
class RoundCPUs {
  public:
    explicit RoundCPUs(pid_t child) : child_(child) {
        CPU_ZERO(&saved_);
        if (sched_getaffinity(0, sizeof saved_, &saved_) != 0) return;
        for (int cpu = 0; cpu < CPU_SETSIZE; cpu++)
            if (CPU_ISSET(cpu, &saved_)) cpus_.push_back(cpu);
    }
    ~RoundCPUs() {
        if (cpus_.empty()) return;
        sched_setaffinity(child_, sizeof saved_, &saved_);
        sched_setaffinity(0, sizeof saved_, &saved_);
    }
    RoundCPUs(const RoundCPUs&) = delete;
    RoundCPUs& operator=(const RoundCPUs&) = delete;
    void round(int r) {
        if (cpus_.empty()) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpus_[size_t(r) % cpus_.size()], &one);
        sched_setaffinity(child_, sizeof one, &one);
        sched_setaffinity(0, sizeof one, &one);
    }

  private:
    pid_t child_;
    cpu_set_t saved_;
    std::vector<int> cpus_;
};

}  // namespace benchrounds
