// The text the text-engine benchmarks lay out and draw: paragraphs of words of 2 to 10 letters, 300 to
// 900 bytes each, ended by returns, the same bytes at every run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

inline std::string sampletext(size_t bytes) {
    std::string text;
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    while (text.size() < bytes) {
        const size_t para = 300 + next(600);
        for (size_t start = text.size(); text.size() - start < para;) {
            const uint32_t letters = 2 + next(9);
            for (uint32_t i = 0; i < letters; i++) text += char('a' + next(26));
            text += ' ';
        }
        text += '\r';
    }
    text.resize(bytes);
    return text;
}
