// Background tasks: executables that run on after the call that started them. Each task has a thread
// of its own that writes its standard input, gathers what it writes to standard output and error in
// one poll loop, and reaps it when it ends. Every task is queued as it starts, in launch order, even
// one that has ended before the launch returns, and stays queued with its output until the host
// dequeues it; the host's main loop asks for the ended ones and reads their output by process id.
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
#include "Loomwork/SpellText.h"
#include "Loomwork/taskCommon.h"
#include "Loomwork/unixTasks.h"

#include <sys/stat.h>
#include <sys/wait.h>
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

using namespace lwtasks;

namespace {

using Task = Loomwork104State::Task;
using TaskList = Loomwork104State::TaskList;

TaskList& tasklist() {
    return *loomwork104.tasklist.get([] { return new TaskList; });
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
            {
                std::lock_guard<std::mutex> hold(task->lock);
                if (task->dequeued) break;  // the host let go of a task that runs: EndChild ends it
            }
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

// The queued task of that process id (the first), or none.
std::shared_ptr<Task> queued(int32_t pid) {
    std::lock_guard<std::mutex> hold(tasklist().lock);
    for (const std::shared_ptr<Task>& t : tasklist().tasks)
        if (t->pid == pid) return t;
    return nullptr;
}

bool hasended(Task& task) {
    std::lock_guard<std::mutex> hold(task.lock);
    return task.ended;
}

// The task's termination status as the platform gives it: the exit code, or the signal that ended it.
int32_t termination(Task& task) {
    std::lock_guard<std::mutex> hold(task.lock);
    if (task.status == -1) return -1;
    return WIFSIGNALED(task.status) ? WTERMSIG(task.status) : WEXITSTATUS(task.status);
}

CFStringRef pathstring(const Task& task) {
    return LWNewString(task.path);
}

uint8_t taskbytes(int32_t pid, bool error, uint8_t** bytes, int32_t* length) {
    *bytes = nullptr;
    *length = 0;
    std::shared_ptr<Task> task = queued(pid);
    if (!task) return 0;
    std::lock_guard<std::mutex> hold(task->lock);
    const uint8_t answer = task->ended ? 1 : kTaskStillRunning;
    const std::vector<uint8_t>& written = error ? task->err : task->out;
    if (written.empty()) return answer;
    *bytes = static_cast<uint8_t*>(std::malloc(written.size()));
    if (!*bytes) return answer;
    std::memcpy(*bytes, written.data(), written.size());
    *length = int32_t(written.size());
    return answer;
}

}  // namespace

extern "C" {

int32_t relaunch(CFStringRef path, const CFStringRef* argv, int32_t argc) {
    try {
        std::vector<std::string> args{LWUTF8(path)};
        for (int32_t i = 0; argv && i < argc; i++) args.push_back(LWUTF8(argv[i]));
        startrelaunchtool(args);
    } catch (...) {
    }
    return -1;
}

int32_t bkgndTask(CFStringRef path, const CFStringRef* argv, int32_t argc, const uint8_t* input,
                  int32_t inputlength, int32_t* pid, char** error) {
    *pid = 0;
    *error = nullptr;
    // Nothing is thrown back to the host: memory or a thread running out fails the start instead, with
    // the child ended when it had been started.
    ChildProcess child;
    bool started = false;
    try {
        const std::string program = LWUTF8(path);
        struct stat st {};
        if (program.empty() || stat(program.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            access(program.c_str(), X_OK) != 0) {
            *error = newtext("No executable found at specified path!");
            return -1;
        }
        std::vector<std::string> args;
        const size_t slash = program.find_last_of('/');
        args.push_back(slash == std::string::npos ? program : program.substr(slash + 1));
        for (int32_t i = 0; argv && i < argc; i++) args.push_back(LWUTF8(argv[i]));
        std::vector<char*> av;
        for (std::string& a : args) av.push_back(a.data());
        av.push_back(nullptr);
        std::vector<std::string> env = taskenvironment();
        std::vector<char*> ev;
        for (std::string& e : env) ev.push_back(e.data());
        ev.push_back(nullptr);

        auto task = std::make_shared<Task>();
        task->path = program;
        std::vector<uint8_t> bytes;
        if (input && inputlength > 0) bytes.assign(input, input + inputlength);
        // The child starts with hang-up blocked, so that it runs on when the terminal goes.
        if (StartChild(program.c_str(), av.data(), ev.data(), &child, true) != childStarted) {
            *error = newtext("The task could not be started: " + std::string(std::strerror(errno)));
            return -1;
        }
        started = true;
        task->pid = child.pid;
        {
            std::lock_guard<std::mutex> hold(tasklist().lock);
            tasklist().tasks.push_back(task);
        }
        try {
            std::thread(runtask, child, std::move(bytes), task).detach();
        } catch (...) {
            std::lock_guard<std::mutex> hold(tasklist().lock);
            tasklist().tasks.pop_back();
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

int32_t list_tasks(CFStringRef* out) {
    std::vector<std::shared_ptr<Task>> tasks;
    {
        std::lock_guard<std::mutex> hold(tasklist().lock);
        tasks = tasklist().tasks;
    }
    std::string text;
    for (const std::shared_ptr<Task>& t : tasks) {
        const int32_t status = hasended(*t) ? int32_t(int16_t(termination(*t))) : kTaskRunningStatus;
        text += std::to_string(t->pid) + "\t" + std::to_string(status) + "\t" + t->path + "\r";
    }
    if (!text.empty()) text.pop_back();
    *out = LWNewString(text);
    return *out ? int32_t(tasks.size()) : 0;
}

int32_t completed_task_count() {
    std::vector<std::shared_ptr<Task>> tasks;
    {
        std::lock_guard<std::mutex> hold(tasklist().lock);
        tasks = tasklist().tasks;
    }
    int32_t n = 0;
    for (const std::shared_ptr<Task>& t : tasks) n += hasended(*t) ? 1 : 0;
    return n;
}

int16_t next_completed_task(int32_t* pid, int32_t* status, CFStringRef* path) {
    if (path) *path = nullptr;
    std::vector<std::shared_ptr<Task>> tasks;
    {
        std::lock_guard<std::mutex> hold(tasklist().lock);
        tasks = tasklist().tasks;
    }
    for (const std::shared_ptr<Task>& t : tasks) {
        if (!hasended(*t)) continue;
        if (pid) *pid = t->pid;
        if (status) *status = termination(*t);
        if (path) *path = pathstring(*t);
        return 1;
    }
    return 0;
}

void deque_task_by_pid(int32_t pid) {
    std::shared_ptr<Task> task;
    {
        std::lock_guard<std::mutex> hold(tasklist().lock);
        auto& tasks = tasklist().tasks;
        auto it = std::find_if(tasks.begin(), tasks.end(), [pid](const auto& t) { return t->pid == pid; });
        if (it == tasks.end()) return;
        task = *it;
        tasks.erase(it);
    }
    std::lock_guard<std::mutex> hold(task->lock);
    task->dequeued = true;
}

}  // extern "C"
