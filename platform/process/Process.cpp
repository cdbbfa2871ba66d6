// RunChildTool: posix_spawn with file actions for the three standard descriptors, then one poll loop
// on the pipe against a monotonic deadline.
#include "platform/process/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace {

int64_t nowms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Waits for the child, retrying on signals; its exit code, or -1 when a signal ended it.
int reap(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ChildRunResult RunChildTool(const std::string& program, const std::vector<std::string>& args,
                            int32_t timeoutMs, ChildOutputSink sink, void* context) {
    ChildRunResult result;
    int fds[2];
    if (program.empty() || pipe2(fds, O_CLOEXEC) != 0) return result;

    std::vector<std::string> strings;
    strings.reserve(args.size() + 1);
    strings.push_back(program);
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int err = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (err != 0) {
        close(fds[0]);
        return result;
    }

    int64_t deadline = nowms() + (timeoutMs > 0 ? timeoutMs : 0);
    result.status = childExited;
    uint8_t buffer[16384];
    for (;;) {
        int64_t left = deadline - nowms();
        if (left <= 0) {
            result.status = childTimedOut;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        int n = poll(&p, 1, int(left));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.status = childStopped;
            break;
        }
        if (n == 0) continue;  // the deadline is checked at the top
        ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // end of file (or a read error, which ends the output too)
        if (!sink(context, buffer, size_t(got))) {
            result.status = childStopped;
            break;
        }
    }
    close(fds[0]);
    if (result.status != childExited) kill(pid, SIGKILL);
    int code = reap(pid);
    result.exitStatus = result.status == childExited ? code : -1;
    return result;
}
