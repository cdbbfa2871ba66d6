// Running programs (see Programs.h): /proc/PID/comm of every process with a command line (kernel threads
// have none) whose /proc entry the user owns.
#include "platform/process/Programs.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <utility>

std::vector<std::string> RunningProgramNames() {
    std::vector<std::pair<long, std::string>> found;
    DIR* proc = opendir("/proc");
    if (!proc) return {};
    const uid_t me = getuid();
    while (dirent* e = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(e->d_name, &end, 10);
        if (pid <= 0 || *end) continue;
        const std::string dir = std::string("/proc/") + e->d_name;
        struct stat st {};
        if (stat(dir.c_str(), &st) != 0 || st.st_uid != me) continue;
        // Kernel threads have no command line: they are no programs.
        std::ifstream cmdline(dir + "/cmdline");
        if (cmdline.peek() == std::ifstream::traits_type::eof()) continue;
        std::ifstream comm(dir + "/comm");
        std::string name;
        if (std::getline(comm, name) && !name.empty()) found.emplace_back(pid, name);
    }
    closedir(proc);
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const auto& [pid, name] : found)
        if (seen.insert(name).second) names.push_back(name);
    return names;
}
