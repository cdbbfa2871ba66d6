// The running program's own call stack, load address and executable (see Self.h).
#include "platform/process/Self.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

std::string SelfCallStack(char lineend) {
    void* frames[64];
    const int n = backtrace(frames, 64);
    char** names = backtrace_symbols(frames, n);
    std::string s;
    for (int i = 0; i < n; i++) {
        if (names) {
            s += names[i];
        } else {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%p", frames[i]);
            s += buf;
        }
        s += lineend;
    }
    std::free(names);
    return s;
}

uintptr_t SelfLoadAddress() {
    // This function is linked into the program's executable, so the image it lies in is the program's.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&SelfLoadAddress), &info) && info.dli_fbase)
        return reinterpret_cast<uintptr_t>(info.dli_fbase);
    return 0;
}

std::string SelfExecutablePath() {
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    return n > 0 ? std::string(exe, size_t(n)) : std::string();
}
