// tvmakemovie PATH FRAMES RRGGBB WIDTH HEIGHT: writes a test movie (movies.h) for the display tests.
#include "testing/movies/movies.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: tvmakemovie PATH FRAMES RRGGBB WIDTH HEIGHT\n");
        return 2;
    }
    const bool ok = maketestmovie(argv[1], std::atoi(argv[2]), uint32_t(std::strtoul(argv[3], nullptr, 16)),
                                  std::atoi(argv[4]), std::atoi(argv[5]));
    return ok ? 0 : 1;
}
