// Programs started to run on their own, and finding a program by name (see Process.h).
#include "platform/process/Process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool executable(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string FindProgram(const std::string& name) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return executable(name) ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t at = 0;
    while (at <= folders.size()) {
        size_t end = folders.find(':', at);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = end > at ? folders.substr(at, end - at) : ".";
        const std::string candidate = folder + "/" + name;
        if (executable(candidate)) return candidate;
        at = end + 1;
    }
    return {};
}

bool LaunchDetached(const std::string& path, const std::vector<std::string>& args, int* input) {
    // Everything the children need is made before the fork: only async-signal-safe calls follow it.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    // The program's standard input when the caller holds it: both ends close on exec, the read end
    // being made the program's input first.
    int held[2] = {-1, -1};
    if (input && pipe2(held, O_CLOEXEC) != 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    const pid_t first = fork();
    if (first < 0) {
        close(report[0]);
        close(report[1]);
        if (input) close(held[0]), close(held[1]);
        return false;
    }
    if (first == 0) {
        close(report[0]);
        setsid();
        const pid_t second = fork();
        if (second != 0) _exit(second < 0 ? 1 : 0);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(input ? held[0] : null, 0);
            dup2(null, 1);
            dup2(null, 2);
            if (null > 2) close(null);
        }
        execv(path.c_str(), argv.data());
        const int e = errno;
        const ssize_t w = write(report[1], &e, sizeof e);
        (void)w;
        _exit(127);
    }
    close(report[1]);
    if (input) {
        close(held[0]);
        *input = held[1];
    }
    int status = 0;
    while (waitpid(first, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes on a successful exec; an exec failure writes its errno first.
    int e = 0;
    ssize_t n = 0;
    do {
        n = read(report[0], &e, sizeof e);
    } while (n < 0 && errno == EINTR);
    close(report[0]);
    const bool started = WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
    if (!started && input) {
        close(*input);
        *input = -1;
    }
    return started;
}
