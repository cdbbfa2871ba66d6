// The relaunch program: it waits until its standard input yields a byte or ends (the relaunch command
// of the runtime holds the other end of that pipe until the runtime quits), then opens the program or
// document again.
//
//     tvrl PATH [ARGUMENT ...]
//
// PATH alone: a program is started without arguments, any other file opened with the desktop's opener
// (xdg-open). With arguments: the program at PATH is started anew with them, each its own argument.
// Both run on their own (a session of their own, not waited for). The answer is 0 once an open was
// tried, -1 (255) when no path is given or the path names no file.
#include "platform/process/Process.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kNoPath = -1;

// The absolute path of a path given on the command line (the bytes as they are): a relative one counts
// from the working folder. Empty for an empty path or one that ends in "/" (a folder is no file).
std::string fileurlpath(const std::string& path) {
    if (path.empty() || path.back() == '/') return {};
    if (path.front() == '/') return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return {};
    return std::string(cwd) + "/" + path;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return kNoPath;
    const std::string path = fileurlpath(argv[1]);
    if (path.empty()) return kNoPath;
    char byte = 0;
    // Blocks until the runtime writes a byte or lets go of the pipe; what it reads is not looked at.
    const ssize_t n = read(0, &byte, 1);
    (void)n;
    std::vector<std::string> args(argv + 2, argv + argc);
    if (argc == 2 && FindProgram(path).empty()) {
        LaunchDetached(FindProgram("xdg-open"), {path});
        return 0;
    }
    // A program that cannot be started is not reported: the open was tried.
    if (!FindProgram(path).empty()) LaunchDetached(path, args);
    return 0;
}
