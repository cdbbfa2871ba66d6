// For tests of resource forks kept beside their files: the AppleDouble sidecar of a file written with
// a resource fork as its only entry (entry 2), as FSSidecarPath names it.
#pragma once
#include "platform/files/Files.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace appledoubletest {

inline void writeforksidecar(const std::string& path, const std::vector<uint8_t>& fork) {
    std::vector<uint8_t> b;
    auto put16 = [&](uint32_t v) {
        b.push_back(uint8_t(v >> 8));
        b.push_back(uint8_t(v));
    };
    auto put32 = [&](uint32_t v) {
        put16(v >> 16);
        put16(v & 0xFFFF);
    };
    put32(0x00051607);  // the magic number
    put32(0x00020000);  // the version
    b.resize(24, 0);    // the filler
    put16(1);           // one entry:
    put32(2);           // the resource fork,
    put32(38);          // after the header and the entry,
    put32(uint32_t(fork.size()));
    b.insert(b.end(), fork.begin(), fork.end());
    std::ofstream(FSSidecarPath(path), std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

}  // namespace appledoubletest
