// A reproducible stream of 64-bit numbers (xorshift) for the random cases of the decimal tests: the
// same seed gives the same cases on every run.
#pragma once
#include <cstdint>

struct XorShift {
    uint64_t seed = 0x9E3779B97F4A7C15ull;
    XorShift() = default;
    explicit XorShift(uint64_t start) : seed(start) {}
    uint64_t operator()() {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    }
};
