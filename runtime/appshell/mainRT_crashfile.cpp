// The crash log's file (see mainRT_crashfile.h).
#include "runtime/appshell/mainRT_crashfile.h"

#include "platform/files/Files.h"
#include "platform/process/Process.h"
#include "platform/process/Self.h"
#include "runtime/functions/profilerRT.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

namespace {

// The log's lines end in a return, not a line feed.
constexpr char kCR = '\r';
// How long each of the log's commands may run, in milliseconds.
constexpr int32_t kCommandTimeout = 10000;

std::string timetext(int64_t when) {
    const time_t t = time_t(when);
    tm local{};
    localtime_r(&t, &local);
    char buf[64];
    // `strftime` answers the length it wrote, which becomes the string's length.
    return std::string(buf, std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S %z", &local));
}

std::string readfirstline(const char* path) {
    FILE* f = std::fopen(path, "r");
    if (!f) return "";
    char buf[256];
    // A missing or empty file gives an empty string, which `hardware` takes as the sign to use its
    // fallback.
    std::string s = std::fgets(buf, sizeof buf, f) ? buf : "";
    std::fclose(f);
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

// The machine's model and its memory: items 4 and 9 of the hardware report, or what the system says
// directly when the report has nothing.
void hardware(std::string* model, std::string* memory) {
    *model = readfirstline("/sys/devices/virtual/dmi/id/product_name");
    utsname u{};
    if (model->empty() && uname(&u) == 0) *model = u.machine;
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
    char buf[32];
    // The count is widened before multiplying: 4194304 pages of 4096 bytes give 16384 MB. When
    // either value is unknown the text is "0 MB".
    std::snprintf(buf, sizeof buf, "%lld MB",
                  pages > 0 && size > 0 ? (long long)pages * size / (1 << 20) : 0LL);
    *memory = buf;
    // The system's own value goes in as the starting answer, cut to the 255 bytes a Str255 holds.
    // It is replaced only when the report succeeds with text that is not empty.
    for (auto [selector, out] : {std::pair{kProfilerMachine, model}, {kProfilerPhysicalMemory, memory}}) {
        Str255 answer;
        answer[0] = uint8_t(std::min<size_t>(out->size(), 255));
        std::memcpy(answer + 1, out->data(), answer[0]);
        if (hardware_profiler(selector, answer) == 0 && answer[0])
            out->assign(reinterpret_cast<const char*>(answer + 1), answer[0]);
    }
}

// `context` is the string that `commandoutput` passes along with this function.
bool sink(void* context, const uint8_t* bytes, size_t count) {
    static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(bytes), count);
    return true;
}

// The output of a command, line feeds made returns; empty when it cannot run, fails or says nothing.
std::string commandoutput(const std::string& program, const std::vector<std::string>& args) {
    std::string out;
    const ChildRunResult r = RunChildTool(program, args, kCommandTimeout, sink, &out);
    // Output gathered before a failure or a timeout is dropped, so the log never holds part of a
    // failed command's text.
    if (r.status != childExited || r.exitStatus != 0) return "";
    std::replace(out.begin(), out.end(), '\n', kCR);
    return out;
}

// `write` may take fewer bytes than asked, so the loop goes on from where it stopped. An
// interrupted call is repeated, and a result of 0 counts as failure so that the loop cannot spin.
bool writeall(int fd, const std::string& s) {
    for (size_t at = 0; at < s.size();) {
        const ssize_t n = write(fd, s.data() + at, s.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += size_t(n);
    }
    return true;
}

}  // namespace

std::string crashloghead(int64_t when, const std::string& build, int16_t fatalerror,
                         ConstStr255Param message) {
    std::string model, memory;
    hardware(&model, &memory);
    utsname u{};
    const std::string system = uname(&u) == 0 ? u.release : "";
    std::string head =
        timetext(when) + "  " + model + " " + memory + "  Linux " + system + "  " + build + kCR;
    const std::string app = SelfExecutablePath();
    if (!app.empty()) head += app + kCR;
    char fatal[320];
    // The longest message, 255 bytes, with a six-character number and the fixed text needs 287
    // bytes with its terminator, within the 320 here.
    std::snprintf(fatal, sizeof fatal, "\r*** Fatal Error #%hd %.*s ***\r\r", fatalerror, int(message[0]),
                  reinterpret_cast<const char*>(message + 1));
    return head + fatal;
}

std::string crashlogstack(const std::string& stack) {
    char address[64];
    // The address is padded to at least eight digits, so 0x400000 is written as 0x00400000.
    std::snprintf(address, sizeof address, "\rLoad Address = 0x%08llX\r\r",
                  (unsigned long long)SelfLoadAddress());
    return stack + address;
}

int16_t writecrashfile(const std::string& path, const std::string& head, const std::string& sections) {
    // An earlier log at this path is emptied, and a new file is readable and writable by its owner
    // only. O_CLOEXEC keeps the descriptor out of the commands run below.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return ioErr;
    bool ok = writeall(fd, head) && writeall(fd, sections);
    const std::string pid = std::to_string(getpid());
    // The pid is this process's own, so the commands that take it report on the failing program
    // while it still runs. The last one goes through a shell because it needs a pipe.
    const std::vector<std::pair<std::string, std::vector<std::string>>> commands = {
        {"/bin/ps", {"-p", pid, "-v"}},
        {"/bin/df", {}},
        {"/usr/bin/prlimit", {"--pid", pid, "--nofile"}},
        {"/bin/bash", {"-c", "lsof -p " + pid + " | cut -c 27-2048"}},
    };
    bool first = true;
    for (const auto& [program, args] : commands) {
        // After a failed write no more commands are run, but the file is still closed below.
        if (!ok) break;
        const std::string out = commandoutput(program, args);
        // A command without output is skipped and is no error. `first` is cleared even then, so if
        // the first command says nothing the second one's text still begins with a return.
        if (!out.empty()) ok = writeall(fd, (first ? "" : "\r") + out);
        first = false;
    }
    // A delayed write error may show only at closing, so it counts as a failure too.
    if (close(fd) != 0) ok = false;
    return ok ? int16_t(0) : int16_t(ioErr);
}

std::string crashloghome() {
    const char* home = std::getenv("HOME");
    // An unset HOME and an empty one give the same empty answer.
    return home && *home ? home : "";
}

bool makecrashfolders(const std::string& path) {
    // Each prefix that ends before a slash or at the path's end is made in turn, parents first:
    // "/a/b" makes "/a", then "/a/b". Starting at 1 skips the root, an existing folder is
    // accepted, and an empty path makes nothing and answers true.
    for (size_t at = 1; at <= path.size(); at++) {
        if (at < path.size() && path[at] != '/') continue;
        if (mkdir(path.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}
