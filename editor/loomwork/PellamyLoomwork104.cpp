// PellamyLoomwork-10.4, the editor's first bridge bundle ("10.4.bundle" of the editor's Frameworks
// folder): its frame (InitializeCocoa, InitCarbonCallbacks with the editor's shorter callback record,
// carbacks), the system log (nslog, without an exception guard), unix tasks (the runtime bundle's
// unixTask, built from the same source) and relaunch. Every function has C linkage and is exported by
// its name; everything else is hidden.
#include "Loomwork/taskCommon.h"
#include "Loomwork/unixTasks.h"
#include "platform/foundation/CFCore.h"
#include "platform/foundation/LoomworkTypes.h"
#include "platform/process/SystemLog.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#define PLW_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" {
__attribute__((visibility("default"))) PellamyCallbacks carbacks = {};
}

// Nothing starts on this platform: the desktop's toolkit is the editor's own.
PLW_EXPORT uint8_t InitializeCocoa() {
    return 1;
}

PLW_EXPORT void InitCarbonCallbacks(const PellamyCallbacks* record) {
    carbacks = *record;
}

// The text to the system log as UTF-8, and to the standard error; the text is never a format.
PLW_EXPORT void nslog(CFStringRef text) {
    if (!text) return;
    const CFIndex length = CFStringGetLength(text);
    std::vector<uint8_t> buf(size_t(CFStringGetMaximumSizeForEncoding(length, kCFStringEncodingUTF8)) + 1);
    CFIndex used = 0;
    CFStringGetBytes(text, CFRangeMake(0, length), kCFStringEncodingUTF8, '?', false, buf.data(),
                     CFIndex(buf.size()), &used);
    const std::string line(reinterpret_cast<const char*>(buf.data()), size_t(used));
    WriteSystemLog(kSystemLogNotice, line.c_str());
    std::fprintf(stderr, "%s\n", line.c_str());
}

// Starts the relaunch tool with the path and, when given, the one further argument itself; always -1.
PLW_EXPORT int32_t relaunch(CFStringRef path, CFStringRef extra) {
    try {
        std::vector<std::string> args{lwtasks::utf8text(path)};
        if (extra) args.push_back(lwtasks::utf8text(extra));
        startrelaunchtool(args);
    } catch (...) {
    }
    return -1;
}
