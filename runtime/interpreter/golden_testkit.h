// The interpreter tests' golden files, below runtime/interpreter/testdata in the source tree (the test
// executable defines TV_SOURCE_DIR as its root).
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// The folder of one kind of golden file.
inline std::filesystem::path goldenfolder(const char* kind) {
    return std::filesystem::path(TV_SOURCE_DIR) / "runtime/interpreter/testdata" / kind;
}

// A golden file's bytes as they stand; empty when it cannot be read.
inline std::string goldenbytes(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}
