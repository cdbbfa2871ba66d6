// The resource compiler's work, apart from its files: resource source texts in, the generated C++ table
// out. rezc.cpp reads the files and writes the table; tests and the fuzz target call it directly.
#pragma once
#include <string>
#include <vector>

struct RezSource {
    std::string file;  // named in error messages
    std::string text;
};

// The names of the generated table and of its count: the application's own by default; another
// program's resources (the editor's) take names of their own beside them.
struct RezTable {
    std::string name = "kAppResources";
    std::string count = "kAppResourceCount";
};

// Compiles the sources, in order, into the C++ source of the table. Answers false at the first
// error, with "FILE:LINE: what is wrong" in *error (line 0 for errors of no single line) and *out
// unchanged.
bool rezccompile(const std::vector<RezSource>& sources, std::string* out, std::string* error,
                 const RezTable& table = {});
