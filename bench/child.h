// What the benchmarks that talk to the built player from outside share: a program started with pipes
// on its standard input and output, asked one line at a time, and a peer program fed on its standard
// input that prints the time of the work it was given; a program started on its own, and the processor
// time a process has used.
#pragma once
#include "bench/rounds.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace benchchild {

// A program started with pipes on its standard input and output.
struct Child {
    pid_t pid = 0;
    int to = -1, from = -1;
    bool start(const std::vector<std::string>& args) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC)) return false;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const int err = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        close(in[0]);
        close(out[1]);
        to = in[1];
        from = out[0];
        if (err) pid = 0;
        return err == 0;
    }
    // Writes the line and reads one line of answer (without its newline).
    bool ask(const std::string& line, std::string* answer) {
        const std::string l = line + "\n";
        if (write(to, l.data(), l.size()) != ssize_t(l.size())) return false;
        answer->clear();
        char c = 0;
        while (read(from, &c, 1) == 1) {
            if (c == '\n') return true;
            *answer += c;
        }
        return false;
    }
    // Closes its input, drains its output and waits for it, with its resource use when `usage` asks for
    // it: true when it exited 0.
    bool finish(rusage* usage = nullptr) {
        if (!pid) return false;
        close(to);
        char buf[256];
        while (read(from, buf, sizeof buf) > 0) {
        }
        close(from);
        int status = 0;
        wait4(pid, &status, 0, usage);
        pid = 0;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

// A program just moved to another CPU of this machine runs there well below its speed at first (seen
// here: 40 to 80 % slower for some 40 ms), while a peer's timed work follows its own set-up on the CPU
// it was started on: before a round times a line, the line is asked untimed until the player has run
// it on the round's CPU for kWarmNanoseconds, at least once. False when the player stopped.
inline constexpr double kWarmNanoseconds = 60e6;
inline bool warmed(Child& p, const std::string& line) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    std::string answer;
    do {
        if (!p.ask(line, &answer)) return false;
    } while (std::chrono::duration<double, std::nano>(Clock::now() - t0).count() < kWarmNanoseconds);
    return true;
}

// The player started headless on a fresh copy of the project (it saves into it), once it has answered
// the first line it is given (with `wanted`, that answer): a child whose pid is 0 when it did not.
inline Child* headlessplayer(const char* player, const char* project, const std::filesystem::path& copy,
                             const std::string& first, const char* wanted = nullptr) {
    auto* child = new Child;
    std::filesystem::copy_file(project, copy, std::filesystem::copy_options::overwrite_existing);
    std::string answer;
    if (!child->start({player, "--headless", copy.string()}) || !child->ask(first, &answer) ||
        (wanted && answer != wanted))
        child->pid = 0;
    return child;
}

// Runs the benchmarks as Google Benchmark's own main does, with its options from the command line.
inline void runbenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

// The player the benchmarks shared (see headlessplayer) ended, and its copy of the project removed.
inline void endplayer(Child& p, const std::filesystem::path& copy) {
    if (p.pid) p.finish();
    std::filesystem::remove(copy);
}

// The time a peer prints ("name ns"), run as `command` with its program and the case's call appended
// on its standard input; 0 when the peer is missing.
inline double peer(const std::string& command, const char* program, const char* call) {
    double ns = 0;
    const std::string cmd = command + " <<'EOF' 2>/dev/null\n" + program + call + "\nEOF\n";
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char name[32];
        if (std::fscanf(p, "%31s %lf", name, &ns) != 2) ns = 0;
        pclose(p);
    }
    return ns;
}

// One size of a case run beside Tcl, round after round on the rounds' CPUs: the player asked `call`,
// whose answer must be `want`, timed for `units` units of work, and Tcl given `program` and `tclcall`,
// which prints its own time a unit. The best time a unit of each (Tcl's 0 when it did not run) and the
// median of Tcl's time over ours; an empty text, or what went wrong.
struct BesideTcl {
    double ours = 0, tcl = 0, vstcl = 0;
};
inline std::string besidetcl(Child& p, benchrounds::RoundCPUs& cpus, const std::string& call,
                             const std::string& want, double units, const char* program,
                             const std::string& tclcall, BesideTcl* out) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> vstcl;
    *out = BesideTcl{};
    for (int r = 0; r < benchrounds::rounds(); r++) {
        cpus.round(r);
        std::string answer;
        if (!warmed(p, call)) return "the player stopped";
        const auto t0 = Clock::now();
        if (!p.ask(call, &answer)) return "the player stopped";
        const double one = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / units;
        if (answer != want) return "the player answered " + answer;
        if (out->ours == 0 || one < out->ours) out->ours = one;
        if (const double t = peer("tclsh", program, tclcall.c_str()); t > 0) {
            if (out->tcl == 0 || t < out->tcl) out->tcl = t;
            vstcl.push_back(t / one);
        }
    }
    out->vstcl = benchrounds::median(vstcl);
    return "";
}

// The counters of one size run beside Tcl (see besidetcl): our time a unit, "ours_ns_per_<unit>_<size>",
// and when Tcl ran its time, "tcl_ns_per_<unit>_<size>", and its rate over ours, "vs_tcl_<size>".
inline void besidetclcounters(benchmark::State& state, const BesideTcl& b, const std::string& unit,
                              const std::string& size) {
    state.counters["ours_ns_per_" + unit + "_" + size] = b.ours;
    if (b.tcl > 0) {
        state.counters["tcl_ns_per_" + unit + "_" + size] = b.tcl;
        state.counters["vs_tcl_" + size] = b.vstcl;
    }
}

// A program started on its own (found on the path, with this process's environment and files): its id,
// 0 when it did not start.
inline pid_t spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : 0;
}

// utime + stime of a process, in seconds.
inline double processcpu(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    double ticks = 0;
    for (int i = 1; i <= 15 && in >> field; i++)
        if (i == 14 || i == 15) ticks += std::stod(field);
    return ticks / double(sysconf(_SC_CLK_TCK));
}

}  // namespace benchchild
