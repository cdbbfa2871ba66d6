// RunChildTool: posix_spawn with file actions for the three standard descriptors, then one poll loop
// on the pipe against a monotonic deadline.
#include "platform/process/Process.h"
#include "platform/process/LayerState.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

constinit PlatProcessState platprocess;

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

// ---- children with three pipes ----

namespace {

void closefd(int* fd) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
}

bool setnonblocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Reads what one stream has now, at most kChildReadBlock bytes; notes its end (or a read error).
void readstream(int* fd, bool* ended, uint8_t* buffer, size_t* count) {
    *count = 0;
    if (*ended || *fd < 0) return;
    for (;;) {
        const ssize_t got = read(*fd, buffer, kChildReadBlock);
        if (got > 0) {
            *count = size_t(got);
            return;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        *ended = true;  // end of file, or an error that ends the stream the same way
        return;
    }
}

}  // namespace

void IgnoreSigpipe() {
    std::call_once(platprocess.sigpipeignored, [] {
        struct sigaction action {};
        action.sa_handler = SIG_IGN;
        sigemptyset(&action.sa_mask);
        sigaction(SIGPIPE, &action, nullptr);
    });
}

ChildStart StartChild(const char* path, char* const argv[], char* const envp[], ChildProcess* child,
                      bool hangupblocked) {
    *child = ChildProcess{};
    IgnoreSigpipe();
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    auto closeall = [&] {
        for (int* fd : {&in[0], &in[1], &out[0], &out[1], &err[0], &err[1]}) closefd(fd);
    };
    if (!path || !argv || pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 ||
        pipe2(err, O_CLOEXEC) != 0 || !setnonblocking(in[1]) || !setnonblocking(out[0]) ||
        !setnonblocking(err[0])) {
        closeall();
        return childNoResources;
    }
    // The child-side ends become 0, 1 and 2 (dup2 clears close-on-exec on the copies); every pipe
    // descriptor itself is close-on-exec, so the child holds no other end.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);  // the child starts with SIGPIPE at its default again
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP;
    if (hangupblocked) {
        // The child's mask is the caller's with hang-up added.
        sigset_t mask;
        pthread_sigmask(SIG_BLOCK, nullptr, &mask);
        sigaddset(&mask, SIGHUP);
        posix_spawnattr_setsigmask(&attributes, &mask);
        flags |= POSIX_SPAWN_SETSIGMASK;
    }
    posix_spawnattr_setflags(&attributes, flags);
    static char* const emptyenvironment[] = {nullptr};
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, path, &actions, &attributes, argv, envp ? envp : emptyenvironment);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    closefd(&in[0]);
    closefd(&out[1]);
    closefd(&err[1]);
    if (failed != 0) {
        closeall();
        const bool noprogram = failed == ENOENT || failed == EACCES || failed == ENOEXEC ||
                               failed == ENOTDIR || failed == ELOOP || failed == ENAMETOOLONG;
        return noprogram ? childExecFailed : childNoResources;
    }
    child->pid = pid;
    child->pipes = ChildPipes{in[1], out[0], err[0]};
#ifdef SYS_pidfd_open
    child->pidfd = int(syscall(SYS_pidfd_open, pid, 0));  // close-on-exec; -1 on a kernel without it
#endif
    return childStarted;
}

void ChildRound(ChildProcess* child, ChildStreams* streams, int32_t waitms, uint8_t* outbuffer,
                size_t* outcount, uint8_t* errbuffer, size_t* errcount) {
    *outcount = 0;
    *errcount = 0;
    ChildPipes& p = child->pipes;
    if (p.input >= 0 && streams->inputleft == 0) closefd(&p.input);  // the child sees its end of input
    pollfd fds[3];
    nfds_t n = 0;
    if (p.input >= 0) fds[n++] = {p.input, POLLOUT, 0};
    if (!streams->outputended && p.output >= 0) fds[n++] = {p.output, POLLIN, 0};
    if (!streams->errorended && p.error >= 0) fds[n++] = {p.error, POLLIN, 0};
    pollfd all[4];
    std::copy(fds, fds + n, all);
    nfds_t polled = n;
    if (child->pidfd >= 0 && !child->reaped) all[polled++] = {child->pidfd, POLLIN, 0};
    if (polled == 0) {
        // Nothing to wait on: a child that is still running (on a kernel without pidfd) is polled
        // again after the wait; one that has been reaped is not waited for at all.
        if (waitms > 0 && !child->reaped) usleep(useconds_t(waitms) * 1000);
        return;
    }
    if (poll(all, polled, waitms) <= 0) return;  // nothing ready (or a signal): the caller's next round
    std::copy(all, all + n, fds);
    for (nfds_t i = 0; i < n; i++) {
        if (fds[i].revents == 0) continue;
        if (fds[i].fd == p.input) {
            const ssize_t put = write(p.input, streams->input, streams->inputleft);
            if (put > 0) {
                streams->input += put;
                streams->inputleft -= size_t(put);
            } else if (put < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
                streams->inputleft = 0;  // EPIPE: the child closed its input; the rest is not wanted
            }
            if (streams->inputleft == 0) closefd(&p.input);
        } else if (fds[i].fd == p.output) {
            readstream(&p.output, &streams->outputended, outbuffer, outcount);
        } else {
            readstream(&p.error, &streams->errorended, errbuffer, errcount);
        }
    }
}

bool ChildHasEnded(ChildProcess* child) {
    if (child->reaped) return true;
    if (child->pid <= 0) return true;
    int status = 0;
    pid_t r;
    do r = waitpid(child->pid, &status, WNOHANG);
    while (r < 0 && errno == EINTR);
    if (r == 0) return false;
    child->reaped = true;
    child->status = r > 0 ? status : 0;
    return true;
}

void SignalChild(ChildProcess* child, int sig) {
    if (!child->reaped && child->pid > 0) kill(-child->pid, sig);
}

void EndChild(ChildProcess* child) {
    closefd(&child->pidfd);
    closefd(&child->pipes.input);
    closefd(&child->pipes.output);
    closefd(&child->pipes.error);
    if (child->reaped || child->pid <= 0) return;
    if (!ChildHasEnded(child)) {
        kill(-child->pid, SIGKILL);
        int status = 0;
        while (waitpid(child->pid, &status, 0) < 0 && errno == EINTR) {
        }
        child->status = status;
    }
    child->reaped = true;
}
