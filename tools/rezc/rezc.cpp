// rezc OUT.cpp SOURCE...: compiles the application's resource sources (see rezc_compile.cpp for their
// form) into OUT.cpp, written only when its text changes so that dependants are not rebuilt for nothing.
// An error in a source is reported as FILE:LINE and ends the tool with status 1, writing nothing.
#include "tools/rezc/rezc_compile.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: rezc OUT.cpp SOURCE...\n";
        return 2;
    }
    std::vector<RezSource> sources;
    for (int a = 2; a < argc; a++) {
        std::ifstream in(argv[a], std::ios::binary);
        if (!in) {
            std::cerr << argv[a] << ":0: cannot open\n";
            return 1;
        }
        std::stringstream text;
        text << in.rdbuf();
        sources.push_back({argv[a], text.str()});
    }
    std::string table, error;
    if (!rezccompile(sources, &table, &error)) {
        std::cerr << error << "\n";
        return 1;
    }
    std::ifstream old(argv[1], std::ios::binary);
    std::stringstream was;
    was << old.rdbuf();
    if (was.str() != table) {
        std::ofstream(argv[1], std::ios::binary) << table;
    }
    return 0;
}
