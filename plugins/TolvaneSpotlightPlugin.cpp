// TolvaneSpotlightPlugin: the text extractor of project files for desktop search.
//
//   TolvaneSpotlightPlugin [--text] FILE
//
// Prints the project's attributes as one JSON object on standard output, UTF-8 (importPL.h), or with
// --text the text content alone, its returns as line feeds. The status is 0 when the project was read;
// 1 when the file is no readable project (nothing is printed), 64 for a wrong command line and 3 when
// the file keeps the program busy past the time limit.
#include "plugins/importPL.h"
#include "plugins/startupPL.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    bool text = false;
    const char* file = nullptr;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--text") == 0)
            text = true;
        else if (!file)
            file = argv[i];
        else
            file = nullptr, i = argc;
    }
    if (!file) {
        std::fprintf(stderr, "usage: TolvaneSpotlightPlugin [--text] FILE\n");
        return 64;
    }
    settimelimit(kPluginTimeLimit);
    ProjectMetadata m;
    if (!collectProjectText(file, &m)) return 1;
    std::string out = text ? m.kMDItemTextContent : metadatajson(m);
    if (text) std::replace(out.begin(), out.end(), '\r', '\n');
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
