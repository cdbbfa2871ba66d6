// Fuzzes the movie file checks: any bytes answer 0, invalidMovie or cantFindHandler, and never read
// outside them.
#include "platform/media/Movies.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int16_t err = CheckMovieBytes(data, size);
    if (err != 0 && err != invalidMovie && err != cantFindHandler) std::abort();
    return 0;
}
