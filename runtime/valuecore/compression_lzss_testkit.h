// Inputs for the LZSS codec's tests and benchmark: seeded, so that the same call always makes the same
// bytes, and shaped like what the codec meets (script text) or like what stresses its match finder.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace lzsskit {

enum class Kind { script, noise, runs, periodic };

// `size` bytes of the kind: handlers of script text with varied names and numbers; random bytes; runs of
// one byte of random lengths; a 4097-byte pattern repeated (every match just out of the ring's reach
// but for the last bytes).
inline std::vector<uint8_t> sample(Kind kind, size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> out;
    out.reserve(size + 256);
    static const char* const kWords[] = {"card",    "field",    "button", "the",    "of",
                                         "put",     "into",     "answer", "repeat", "with",
                                         "mouseUp", "openCard", "total",  "line",   "word"};
    switch (kind) {
    case Kind::script:
        while (out.size() < size) {
            std::string h = kWords[rng() % 15];
            std::string s = "on " + h + "\r  put " + std::to_string(rng() % 100000) + " into " +
                            kWords[rng() % 15] + " " + std::to_string(rng() % 50) + "\r";
            for (uint32_t k = rng() % 6; k > 0; k--)
                s += std::string("  ") + kWords[rng() % 15] + " " + kWords[rng() % 15] + " \"" +
                     kWords[rng() % 15] + "\"\r";
            s += "end " + h + "\r";
            out.insert(out.end(), s.begin(), s.end());
        }
        break;
    case Kind::noise:
        while (out.size() < size) out.push_back(uint8_t(rng()));
        break;
    case Kind::runs:
        while (out.size() < size) out.insert(out.end(), 1 + rng() % 300, uint8_t(rng() % 4));
        break;
    case Kind::periodic: {
        std::vector<uint8_t> unit(4097);
        for (auto& b : unit) b = uint8_t(rng() % 16);
        while (out.size() < size) out.insert(out.end(), unit.begin(), unit.end());
        break;
    }
    }
    out.resize(size);
    return out;
}

}  // namespace lzsskit
