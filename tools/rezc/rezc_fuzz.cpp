// Fuzz target: any bytes as a resource source. The compiler either reports an error or generates a
// table whose text holds only printable ASCII and line feeds, so that it always compiles as C++.
#include "tools/rezc/rezc_compile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    std::string out, error;
    std::vector<RezSource> sources = {{"fuzz.txt", std::string(reinterpret_cast<const char*>(data), size)}};
    if (!rezccompile(sources, &out, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (char c : out)
        if (c != '\n' && (uint8_t(c) < 0x20 || uint8_t(c) > 0x7E)) std::abort();
    return 0;
}
