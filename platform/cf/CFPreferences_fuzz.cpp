// Fuzz target: any bytes as a domain's preferences file are read through every value type, then the
// domain is written back with one more key and read again.
#include "platform/cf/CFPreferences.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// A private configuration folder under /dev/shm (else /tmp), set once per run.
std::string configfile() {
    char tmpl[] = "/dev/shm/tv_prefs_fuzz_XXXXXX";
    char tmpl2[] = "/tmp/tv_prefs_fuzz_XXXXXX";
    const char* d = mkdtemp(tmpl);
    if (!d) d = mkdtemp(tmpl2);
    if (!d) std::abort();
    setenv("XDG_CONFIG_HOME", d, 1);
    return std::string(d) + "/fuzz.plist";
}

// The keys read: short names, which the fuzzer reaches quickly.
const CFStringRef kKeys[] = {CFSTR("a"), CFSTR("b"), CFSTR("k"), CFSTR("list"), CFSTR("name"), CFSTR("n")};

void readall(CFStringRef app) {
    for (CFStringRef key : kKeys) {
        CFPropertyListRef v = CFPreferencesCopyAppValue(key, app);
        if (v) CFRelease(v);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file = configfile();
    if (size > (1u << 20)) return 0;
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    CFStringRef app = CFSTR("fuzz");
    CFPreferencesResetForTests();
    readall(app);
    CFPreferencesSetAppValue(CFSTR("written"), kCFBooleanTrue, app);
    if (!CFPreferencesAppSynchronize(app)) std::abort();
    CFPreferencesResetForTests();
    readall(app);
    CFPropertyListRef w = CFPreferencesCopyAppValue(CFSTR("written"), app);
    if (w != kCFBooleanTrue) std::abort();
    CFPreferencesResetForTests();
    return 0;
}
