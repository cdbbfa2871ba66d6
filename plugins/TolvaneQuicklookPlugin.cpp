// TolvaneQuicklookPlugin: the desktop's thumbnailer and previewer of project files.
//
//   TolvaneQuicklookPlugin -s SIZE INPUT OUTPUT
//
// Writes OUTPUT, a PNG of the project's preview card fitted into SIZE × SIZE pixels (previewPL.h). The
// status is 0 when the PNG was written; 1 when the project gives no picture (a damaged file, a project
// without windows or that refuses a preview), 2 when OUTPUT cannot be written, 64 for a wrong command
// line and 3 when the file keeps the program busy past the time limit. Nothing is written then.
#include "plugins/previewPL.h"
#include "plugins/startupPL.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kUsageStatus = 64;
constexpr long kLargestSize = 2048;

int usage() {
    std::fprintf(stderr, "usage: TolvaneQuicklookPlugin -s SIZE INPUT OUTPUT\n");
    return kUsageStatus;
}

}  // namespace

int main(int argc, char** argv) {
    long size = 0;
    const char* in = nullptr;
    const char* out = nullptr;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "-s") == 0 && i + 1 < argc) {
            char* end = nullptr;
            size = std::strtol(argv[++i], &end, 10);
            if (!end || *end || size < 1 || size > kLargestSize) return usage();
        } else if (!in) {
            in = argv[i];
        } else if (!out) {
            out = argv[i];
        } else {
            return usage();
        }
    }
    if (!in || !out || size == 0) return usage();
    settimelimit(kPluginTimeLimit);
    return writethumbnail(in, out, int16_t(size));
}
