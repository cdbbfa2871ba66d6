// The text the text-engine benchmarks lay out and draw: paragraphs of words of 2 to 10 letters, 300 to
// 900 bytes each, ended by returns, the same bytes at every run; the megabyte of it they share, the
// width and the font they lay it out in, and an engine holding it laid out.
#pragma once
#include "platform/quickdraw/QDText.h"
#include "runtime/textengine/weRT.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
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

constexpr int32_t kWidth = 400;
constexpr int16_t kGeneva = 3;
constexpr int16_t kSize = 12;
constexpr size_t kTextBytes = 1 << 20;

inline const std::string& text() {
    static const std::string t = sampletext(kTextBytes);
    return t;
}

// A new engine holding the megabyte in Geneva 12 at the width, its view `viewheight` pixels tall, laid
// out once (in the current port).
inline WEReference laidouttext(int32_t viewheight) {
    TextFont(kGeneva);
    TextSize(kSize);
    const LongRect dest{0, 0, 0x7FFFFFF, kWidth}, view{0, 0, viewheight, kWidth};
    WEReference we = 0;
    WENew(&dest, &view, 0, &we);
    Handle h = DebugNewHandle(Size(text().size()));
    std::memcpy(HandlePtr(h), text().data(), text().size());
    WEUseText(h, we);
    WECalText(we);
    return we;
}
