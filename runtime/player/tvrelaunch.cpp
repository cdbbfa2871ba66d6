// The relaunch program: started by the relaunch command with the process id of the program that is
// quitting, the program to start and its arguments, it waits until that process has ended and then
// becomes the program, with the same arguments (never through a shell).
//
//     tvrelaunch PID PROGRAM [ARGUMENT ...]
//
// It gives up after kWaitLimitSeconds when the process does not end, and answers 1 for a wrong call.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <signal.h>
#include <unistd.h>

namespace {

constexpr int kWaitLimitSeconds = 60;
constexpr long kPollNanoseconds = 20000000;  // 20 ms between two looks at the process

bool running(pid_t pid) {
    return kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: tvrelaunch PID PROGRAM [ARGUMENT ...]\n");
        return 1;
    }
    char* end = nullptr;
    const long pid = std::strtol(argv[1], &end, 10);
    if (!end || *end || pid <= 0) return 1;
    const timespec step{0, kPollNanoseconds};
    for (long waited = 0; running(pid_t(pid)); waited += kPollNanoseconds) {
        if (waited / 1000000000L >= kWaitLimitSeconds) return 1;
        nanosleep(&step, nullptr);
    }
    execv(argv[2], argv + 2);
    std::perror("tvrelaunch");
    return 1;
}
