// TolvaneQuicklookPlugin: the desktop's thumbnailer and previewer of project files.
//
//   TolvaneQuicklookPlugin -s SIZE INPUT OUTPUT               the desktop's thumbnail
//   TolvaneQuicklookPlugin -t WIDTHxHEIGHT INPUT OUTPUT       a thumbnail of at most that size
//   TolvaneQuicklookPlugin -p INPUT OUTPUT                    the preview
//
// Writes OUTPUT, a PNG of the project's preview card (previewPL.h): fitted into SIZE × SIZE pixels; or
// into WIDTH × HEIGHT, with nothing written when both are 128 or less; or at its own size with a margin
// around it. A project that gives no card gets the placeholder of its reason. The status is 0 when the
// PNG was written; 1 when there is no picture (the path names no file, or the card cannot be drawn), 2
// when OUTPUT cannot be written, 64 for a wrong command line and 3 when the file keeps the program busy
// past the time limit. Nothing is written then.
#include "plugins/previewPL.h"
#include "plugins/startupPL.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kUsageStatus = 64;
constexpr long kLargestSize = 2048;

int usage() {
    std::fprintf(stderr, "usage: TolvaneQuicklookPlugin (-s SIZE | -t WIDTHxHEIGHT | -p) INPUT OUTPUT\n");
    return kUsageStatus;
}

// One side of a size: a whole number from 1 to the largest size, ending where `end` is.
bool side(const char* text, char stop, const char** rest, long* out) {
    char* end = nullptr;
    *out = std::strtol(text, &end, 10);
    if (!end || end == text || *end != stop || *out < 1 || *out > kLargestSize) return false;
    *rest = end;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    long width = 0, height = 0;
    char mode = 0;
    const char* in = nullptr;
    const char* out = nullptr;
    for (int i = 1; i < argc; i++) {
        const char* rest = nullptr;
        if (std::strcmp(argv[i], "-s") == 0 && i + 1 < argc && !mode) {
            if (!side(argv[++i], '\0', &rest, &width)) return usage();
            height = width, mode = 's';
        } else if (std::strcmp(argv[i], "-t") == 0 && i + 1 < argc && !mode) {
            if (!side(argv[++i], 'x', &rest, &width) || !side(rest + 1, '\0', &rest, &height)) return usage();
            mode = 't';
        } else if (std::strcmp(argv[i], "-p") == 0 && !mode) {
            mode = 'p';
        } else if (!in) {
            in = argv[i];
        } else if (!out) {
            out = argv[i];
        } else {
            return usage();
        }
    }
    if (!in || !out || !mode) return usage();
    settimelimit(kPluginTimeLimit);
    if (mode == 'p') return writepreview(in, out);
    if (mode == 't') return writesizedthumbnail(in, out, int16_t(width), int16_t(height));
    return writethumbnail(in, out, int16_t(width));
}
