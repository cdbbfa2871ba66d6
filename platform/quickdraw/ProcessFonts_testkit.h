// A font no machine has installed, for the tests of fonts a process adds of its own: the monospaced
// DejaVu Sans Mono (the Debian package fonts-dejavu-core) with "DejaVu" in its names replaced by
// "Tvtest" (same length, so no offset of the file moves), which makes its family "Tvtest Sans Mono".
// Made from the installed file when the test runs; empty when that file is missing.
#pragma once
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace processfontstest {

inline constexpr const char* kFamily = "Tvtest Sans Mono";

inline std::vector<uint8_t> renamedfont() {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", std::ios::binary);
    std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto replace = [&](const std::string& from, const std::string& to) {
        for (size_t i = 0; i + from.size() <= f.size(); i++)
            if (std::memcmp(f.data() + i, from.data(), from.size()) == 0)
                std::memcpy(f.data() + i, to.data(), to.size());
    };
    auto wide = [](const std::string& s) {
        std::string w;
        for (char c : s) w += {'\0', c};
        return w;
    };
    replace("DejaVu", "Tvtest");
    replace(wide("DejaVu"), wide("Tvtest"));
    return f;
}

}  // namespace processfontstest
