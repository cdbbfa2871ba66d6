// A test program on an X server of its own: the program runs itself again, limited to one test by a
// gtest filter, with DISPLAY set to an Xvfb server started for that run alone. The server picks a free
// display number itself and writes it to a pipe (-displayfd), so that tests started at the same time
// never take one number; it ends with the run.
#pragma once
#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ownserver {

inline constexpr int kRunsHere = -1;  // the program runs under its own X server already: the test goes on
inline constexpr int kNoXvfb = -2;    // Xvfb is not installed: the test is skipped

// Runs this test program again with the gtest filter on its own server (see above), unless it runs
// there already (TV_IN_XVFB): kRunsHere, kNoXvfb, or the run's exit status (1 when it did not exit or the
// server did not start). GTK and its libraries keep caches for the life of the process: no leak check in
// the run. `screen` is the X screen's size and depth.
inline int rerun(const char* filter, const char* screen) {
    if (std::getenv("TV_IN_XVFB")) return kRunsHere;
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) return kNoXvfb;
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 1;
    self[n] = 0;
    int answer[2];
    if (pipe(answer) != 0) return 1;
    const pid_t server = fork();
    if (server < 0) {
        close(answer[0]);
        close(answer[1]);
        return 1;
    }
    if (server == 0) {
        close(answer[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, 1);
            dup2(quiet, 2);
        }
        const std::string fd = std::to_string(answer[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(answer[1]);
    std::string number;
    char c = 0;
    while (read(answer[0], &c, 1) == 1 && c != '\n') number += c;
    close(answer[0]);
    int status = 1 << 8;
    if (!number.empty()) {
        const std::string command = "TV_IN_XVFB=1 ASAN_OPTIONS=detect_leaks=0 DISPLAY=:" + number + " '" +
                                    self + "' --gtest_filter=" + filter;
        status = std::system(command.c_str());
    }
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace ownserver
