// Translocation and quarantine (see translocRT.h).
#include "runtime/osservices/translocRT.h"

#include "runtime/osservices/probesRT.h"

#include <unistd.h>

namespace {

// This program's own path, or empty.
std::string ownpath() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    return n > 0 ? std::string(self, size_t(n)) : std::string();
}

}  // namespace

bool IsTranslocatedURL(const std::string& path, std::string* original) {
    (void)path;
    (void)original;
    return false;
}

bool RunningTranslocated() {
    const std::string self = ownpath();
    if (self.empty()) return true;
    std::string original;
    return IsTranslocatedURL(self, &original);
}

bool RunningInRosetta() {
    // The translated-process kernel value does not exist here; the process facts answer native.
    return is_pid_native(0) == 0;
}

void unquarantineapp() {
    // The offer is made only for a program that runs from a translocated place, which none does here;
    // so no alert is shown and no tool is run with an administrator's rights.
}
