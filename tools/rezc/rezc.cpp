// rezc [--table NAME COUNT] OUT.cpp SOURCE...: compiles resource sources (see rezc_compile.cpp for
// their form) into OUT.cpp, a table named NAME with its count COUNT (the application's own by default),
// written only when its text changes so that dependants are not rebuilt for nothing. An error in a source is
// reported as FILE:LINE and ends the tool with status 1, writing nothing.
#include "tools/rezc/rezc_compile.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
    RezTable table;
    int first = 1;
    if (argc > 3 && std::string(argv[1]) == "--table") {
        table.name = argv[2];
        table.count = argv[3];
        first = 4;
    }
    if (argc < first + 2) {
        std::cerr << "usage: rezc [--table NAME COUNT] OUT.cpp SOURCE...\n";
        return 2;
    }
    const char* outfile = argv[first];
    std::vector<RezSource> sources;
    for (int a = first + 1; a < argc; a++) {
        std::ifstream in(argv[a], std::ios::binary);
        if (!in) {
            std::cerr << argv[a] << ":0: cannot open\n";
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        sources.push_back({argv[a], text.str()});
    }
    std::string error;
    std::string generated;
    if (!rezccompile(sources, &generated, &error, table)) {
        std::cerr << error << "\n";
        return 1;
    }
    std::ifstream old(outfile, std::ios::binary);
    std::stringstream was;
    was << old.rdbuf();
    if (was.str() != generated) {
        std::ofstream(outfile, std::ios::binary) << generated;
    }
    return 0;
}
