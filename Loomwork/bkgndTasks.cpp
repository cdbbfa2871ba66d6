// Background tasks: executables that run on after the call that started them. Each task has a thread
// of its own that writes its standard input, gathers what it writes to standard output and error, and
// reaps it when it ends; the host reads what a task has written so far by its process id.
//
// A task keeps the first kTaskOutputKept bytes of each stream; what it writes past them is read and
// dropped, so a task that writes without end neither grows the host without bound nor stalls on a full
// pipe, and a task that writes much and then ends is still seen to end. The task thread throws nothing:
// a failure on it (memory running out) ends the child and marks the task ended with status -1.
//
// The task list lives for the whole process (it is never destroyed, so a task thread still running
// at exit never touches a destroyed list).
#include "Loomwork/LoomworkExports.h"
#include "Loomwork/LayerState.h"
#include "platform/process/Process.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Task = Loomwork104State::Task;
using TaskList = Loomwork104State::TaskList;

TaskList& tasklist() {
    return *loomwork104.tasklist.get([] { return new TaskList; });
}

std::string utf8text(CFStringRef s) {
    if (!s) return "";
    const CFIndex n = CFStringGetLength(s);
    std::string bytes(size_t(CFStringGetMaximumSizeForEncoding(n, kCFStringEncodingUTF8)) + 1, '\0');
    CFIndex used = 0;
    CFStringGetBytes(s, CFRangeMake(0, n), kCFStringEncodingUTF8, '?', false,
                     reinterpret_cast<uint8_t*>(bytes.data()), CFIndex(bytes.size()), &used);
    bytes.resize(size_t(used));
    return bytes;
}

char* newtext(const std::string& text) {
    char* block = static_cast<char*>(std::malloc(text.size() + 1));
    if (block) std::memcpy(block, text.c_str(), text.size() + 1);
    return block;
}

std::string executablefolder() {
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "";
    exe[n] = 0;
    char* slash = std::strrchr(exe, '/');
    if (!slash) return "";
    return slash == exe ? std::string("/") : std::string(exe, size_t(slash - exe));
}

// The task's environment: the host's entries, PATH extended, an inherited TVPSN replaced.
std::vector<std::string> taskenvironment() {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; e++) {
        const std::string entry(*e);
        if (entry.rfind("TVPSN=", 0) == 0) continue;
        env.push_back(entry.rfind("PATH=", 0) == 0 ? entry + ":" + executablefolder() + ":/usr/local/bin"
                                                   : entry);
    }
    char psn[32];
    std::snprintf(psn, sizeof psn, "TVPSN=%X:%X", 0u, unsigned(getpid()));
    env.push_back(psn);
    return env;
}

// Appends to a stream what fits under kTaskOutputKept; the rest is dropped.
void keep(std::vector<uint8_t>* kept, const uint8_t* bytes, size_t count) {
    const size_t room = kTaskOutputKept - std::min(kept->size(), kTaskOutputKept);
    kept->insert(kept->end(), bytes, bytes + std::min(count, room));
}

// The task thread: feeds the input, drains both outputs into the task, reaps the child. Nothing leaves
// it by an exception: one ends the child and gives the task status -1.
void runtask(ChildProcess child, std::vector<uint8_t> input, std::shared_ptr<Task> task) {
    bool failed = false;
    try {
        ChildStreams streams;
        streams.input = input.data();
        streams.inputleft = input.size();
        std::vector<uint8_t> ob(kChildReadBlock), eb(kChildReadBlock);
        for (;;) {
            const bool ended = ChildHasEnded(&child);
            size_t on = 0, en = 0;
            ChildRound(&child, &streams, 50, ob.data(), &on, eb.data(), &en);
            if (on || en) {
                std::lock_guard<std::mutex> hold(task->lock);
                keep(&task->out, ob.data(), on);
                keep(&task->err, eb.data(), en);
            }
            if (ended && on == 0 && en == 0) break;
        }
    } catch (...) {
        failed = true;
    }
    EndChild(&child);
    std::lock_guard<std::mutex> hold(task->lock);
    task->ended = true;
    task->status = failed ? -1 : child.status;
}

uint8_t taskbytes(int32_t pid, bool error, uint8_t** bytes, int32_t* length) {
    *bytes = nullptr;
    *length = 0;
    std::shared_ptr<Task> task;
    {
        std::lock_guard<std::mutex> hold(tasklist().lock);
        auto it = tasklist().tasks.find(pid);
        if (it == tasklist().tasks.end()) return 0;
        task = it->second;
    }
    std::lock_guard<std::mutex> hold(task->lock);
    const std::vector<uint8_t>& written = error ? task->err : task->out;
    if (written.empty()) return 1;
    *bytes = static_cast<uint8_t*>(std::malloc(written.size()));
    if (!*bytes) return 1;
    std::memcpy(*bytes, written.data(), written.size());
    *length = int32_t(written.size());
    return 1;
}

}  // namespace

extern "C" {

int32_t bkgndTask(CFStringRef path, const CFStringRef* argv, int32_t argc, const uint8_t* input,
                  int32_t inputlength, int32_t* pid, char** error) {
    *pid = 0;
    *error = nullptr;
    // Nothing is thrown back to the host: memory or a thread running out fails the start instead, with
    // the child ended when it had been started.
    ChildProcess child;
    bool started = false;
    try {
        const std::string program = utf8text(path);
        struct stat st {};
        if (program.empty() || stat(program.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            access(program.c_str(), X_OK) != 0) {
            *error = newtext("No executable found at specified path!");
            return -1;
        }
        std::vector<std::string> args;
        const size_t slash = program.find_last_of('/');
        args.push_back(slash == std::string::npos ? program : program.substr(slash + 1));
        for (int32_t i = 0; argv && i < argc; i++) args.push_back(utf8text(argv[i]));
        std::vector<char*> av;
        for (std::string& a : args) av.push_back(a.data());
        av.push_back(nullptr);
        std::vector<std::string> env = taskenvironment();
        std::vector<char*> ev;
        for (std::string& e : env) ev.push_back(e.data());
        ev.push_back(nullptr);

        auto task = std::make_shared<Task>();
        std::vector<uint8_t> bytes;
        if (input && inputlength > 0) bytes.assign(input, input + inputlength);
        if (StartChild(program.c_str(), av.data(), ev.data(), &child) != childStarted) {
            *error = newtext("The task could not be started: " + std::string(std::strerror(errno)));
            return -1;
        }
        started = true;
        {
            std::lock_guard<std::mutex> hold(tasklist().lock);
            tasklist().tasks[child.pid] = task;
        }
        try {
            std::thread(runtask, child, std::move(bytes), task).detach();
        } catch (...) {
            std::lock_guard<std::mutex> hold(tasklist().lock);
            tasklist().tasks.erase(child.pid);
            throw;
        }
    } catch (...) {
        if (started) EndChild(&child);
        *error = newtext("The task could not be started: not enough memory");
        return -1;
    }
    *pid = child.pid;
    return 0;
}

uint8_t task_standard_out(int32_t pid, uint8_t** bytes, int32_t* length) {
    return taskbytes(pid, false, bytes, length);
}

uint8_t task_standard_err(int32_t pid, uint8_t** bytes, int32_t* length) {
    return taskbytes(pid, true, bytes, length);
}

}  // extern "C"
