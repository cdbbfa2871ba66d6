// For tests that check their results with another program: what a shell command writes on its standard
// output.
#pragma once
#include <cstdio>
#include <string>

namespace shelltest {

// The command's standard output, whole; nothing when it could not be started.
inline std::string output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

}  // namespace shelltest
