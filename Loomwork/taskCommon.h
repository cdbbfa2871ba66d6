// What a task of the bridge bundles is started with: its command line, the environment it runs in (the
// host's, with PATH extended by ":", the executable's folder and ":/usr/local/bin", and TVPSN the
// host's process serial number "%X:%X"), and the texts handed back. Shared by the runtime's first
// bundle and the editor's.
#pragma once
#include "Loomwork/SpellText.h"
#include "platform/foundation/CFCore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace lwtasks {

inline char* newtext(const std::string& text) {
    char* block = static_cast<char*>(std::malloc(text.size() + 1));
    if (block) std::memcpy(block, text.c_str(), text.size() + 1);
    return block;
}

inline std::string executablefolder() {
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "";
    exe[n] = 0;
    char* slash = std::strrchr(exe, '/');
    if (!slash) return "";
    return slash == exe ? std::string("/") : std::string(exe, size_t(slash - exe));
}

// The task's environment: the host's entries, PATH extended, an inherited TVPSN replaced.
inline std::vector<std::string> taskenvironment() {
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

// The error output as MacRoman: UTF-8 converted, a character MacRoman lacks as "?"; bytes that are no
// UTF-8 are kept as they are.
inline std::string macromantext(const std::vector<uint8_t>& utf8) {
    CFStringRef s =
        CFStringCreateWithBytes(nullptr, utf8.data(), CFIndex(utf8.size()), kCFStringEncodingUTF8, false);
    if (!s) return std::string(utf8.begin(), utf8.end());
    const CFIndex n = CFStringGetLength(s);
    std::string bytes(size_t(n) + 1, '\0');
    CFIndex used = 0;
    CFStringGetBytes(s, CFRangeMake(0, n), kCFStringEncodingMacRoman, '?', false,
                     reinterpret_cast<uint8_t*>(bytes.data()), CFIndex(bytes.size()), &used);
    CFRelease(s);
    bytes.resize(size_t(used));
    return bytes;
}

inline uint8_t* newbytes(const void* bytes, size_t count) {
    uint8_t* block = static_cast<uint8_t*>(std::malloc(count ? count : 1));
    if (block && count) std::memcpy(block, bytes, count);
    return block;
}

inline bool isexecutable(const std::string& program) {
    struct stat st {};
    return !program.empty() && stat(program.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           access(program.c_str(), X_OK) == 0;
}

// The command line of a task: its name first, then the arguments.
inline std::vector<std::string> commandline(const std::string& program, const CFStringRef* argv,
                                            int32_t argc) {
    std::vector<std::string> args;
    const size_t slash = program.find_last_of('/');
    args.push_back(slash == std::string::npos ? program : program.substr(slash + 1));
    for (int32_t i = 0; argv && i < argc; i++) args.push_back(LWUTF8(argv[i]));
    return args;
}

inline std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> p;
    for (std::string& t : texts) p.push_back(t.data());
    p.push_back(nullptr);
    return p;
}

}  // namespace lwtasks
