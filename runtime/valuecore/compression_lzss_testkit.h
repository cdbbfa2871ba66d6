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
    // Each draw is a statement of its own: the operands of one expression are evaluated in an order each
    // compiler chooses, and the same seed must make the same bytes with GCC and clang. The draws go
    // last operand first, the order GCC evaluated them in when the tests' streams were taken.
    case Kind::script:
        while (out.size() < size) {
            std::string h = kWords[rng() % 15];
            const uint32_t count = rng() % 50;
            const char* object = kWords[rng() % 15];
            const uint32_t number = rng() % 100000;
            std::string s = "on " + h + "\r  put " + std::to_string(number) + " into " + object + " " +
                            std::to_string(count) + "\r";
            for (uint32_t k = rng() % 6; k > 0; k--) {
                const char* quoted = kWords[rng() % 15];
                const char* second = kWords[rng() % 15];
                const char* first = kWords[rng() % 15];
                s += std::string("  ") + first + " " + second + " \"" + quoted + "\"\r";
            }
            s += "end " + h + "\r";
            out.insert(out.end(), s.begin(), s.end());
        }
        break;
    case Kind::noise:
        while (out.size() < size) out.push_back(uint8_t(rng()));
        break;
    case Kind::runs:
        while (out.size() < size) {
            const uint8_t byte = uint8_t(rng() % 4);
            out.insert(out.end(), 1 + rng() % 300, byte);
        }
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
