// The call stack of the calling thread as text (callstack), from the C library's backtrace.
#include "Loomwork/Loomwork105/callStack.h"

#include "Loomwork/Loomwork105/Exports105.h"

#include <execinfo.h>

#include <cstdlib>
#include <cstring>

namespace {

// The most frames taken.
constexpr int kFramesMost = 256;
// Frames whose names end the chain: the program's entry, its event handler and the Apple event
// dispatcher (whatever its parameter types).
constexpr const char* kChainEnds[] = {"main", "HandleEvent"};
constexpr char kDispatcherPrefix[] = "_Z20aeDispatchAppleEvent";

// The function name of a symbol line, or empty when it has none.
std::string nameof(const char* line) {
    const char* open = std::strchr(line, '(');
    if (!open) return {};
    const char* end = open + 1 + std::strcspn(open + 1, "+)");
    if (*end == '\0') return {};
    return std::string(open + 1, end);
}

}  // namespace

std::string LWCallStackText(const char* const* lines, int count, int16_t mode) {
    std::string out;
    if (mode == 0) {
        for (int i = 1; i < count; i++) {
            out += lines[i];
            out += '\r';
        }
        return out;
    }
    for (int i = 2; i < count; i++) {
        const std::string name = nameof(lines[i]);
        if (name.empty()) continue;
        bool ends = name.compare(0, sizeof kDispatcherPrefix - 1, kDispatcherPrefix) == 0;
        for (const char* stop : kChainEnds) ends = ends || name == stop;
        if (ends) break;
        if (i > 2) out += "<-";
        out += name;
    }
    return out;
}

char* callstack(int16_t mode, int32_t* length) {
    *length = 0;
    void* frames[kFramesMost];
    const int n = backtrace(frames, kFramesMost);
    char** lines = n > 0 ? backtrace_symbols(frames, n) : nullptr;
    const std::string text = lines ? LWCallStackText(lines, n, mode) : std::string();
    std::free(lines);
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (!out) return nullptr;
    std::memcpy(out, text.data(), text.size());
    *length = int32_t(text.size());
    return out;
}
