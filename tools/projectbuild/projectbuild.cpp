// tvprojectbuild: makes a project file from a folder of text (a manifest and its script files; see
// testing/project/manifest.h).
//
//   tvprojectbuild FOLDER PROJECTFILE
//
// A bad manifest is reported as "FILE:LINE: what is wrong" on standard error, with status 1.
#include "testing/project/manifest.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tvprojectbuild FOLDER PROJECTFILE\n");
        return 2;
    }
    std::string error;
    if (tvproject::buildmanifestproject(argv[1], argv[2], &error) != 0) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
