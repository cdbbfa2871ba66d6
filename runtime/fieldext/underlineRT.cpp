// The extra underline styles (see underlineRT.h): a table of the 21 tags with their drawer and its
// parameters, and the drawers, each under the same pen set-up.
#include "runtime/fieldext/underlineRT.h"

#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/Regions.h"

#include <vector>

namespace {

constexpr RGBColor kRed{0xDDDD, 0, 0}, kGreen{0, 0xAAAA, 0}, kBlackInk{0, 0, 0},
    kGray{0xA000, 0xA000, 0xA000};

enum class Drawer : uint8_t { none, line, word, twin, dotted, dashed, dotdash, wave };

// One style: its tag, its drawer, the thickness, the colour (nullptr the port's) and the drawer's two
// further numbers (the dashed: period and dash; the dot-dash: dash and dot count).
struct UnderlineStyle {
    OSType tag;
    Drawer drawer;
    int16_t thickness;
    const RGBColor* color;
    int16_t a, b;
};

constexpr UnderlineStyle kStyles[] = {
    {FourCC("deft"), Drawer::none, 0, nullptr, 0, 0},
    {FourCC("sngl"), Drawer::line, 1, nullptr, 0, 0},
    {FourCC("word"), Drawer::word, 1, nullptr, 0, 0},
    {FourCC("dubl"), Drawer::twin, 1, nullptr, 0, 0},
    {FourCC(".   "), Drawer::dotted, 1, &kBlackInk, 0, 0},
    {FourCC("-   "), Drawer::dashed, 1, nullptr, 5, 2},
    {FourCC(".-  "), Drawer::dotdash, 1, nullptr, 3, 1},
    {FourCC("..- "), Drawer::dotdash, 1, nullptr, 3, 2},
    {FourCC("thck"), Drawer::line, 2, nullptr, 0, 0},
    {FourCC("wave"), Drawer::wave, 2, nullptr, 0, 0},
    {FourCC("blkw"), Drawer::wave, 2, &kBlackInk, 0, 0},
    {FourCC("redw"), Drawer::wave, 2, &kRed, 0, 0},
    {FourCC("grnw"), Drawer::wave, 2, &kGreen, 0, 0},
    {FourCC("gryw"), Drawer::wave, 2, &kGray, 0, 0},
    {FourCC("rsng"), Drawer::line, 1, &kRed, 0, 0},
    {FourCC("rthk"), Drawer::line, 2, &kRed, 0, 0},
    {FourCC("rdsh"), Drawer::dashed, 1, &kRed, 5, 2},
    {FourCC("rthd"), Drawer::dashed, 2, &kRed, 5, 2},
    {FourCC("hdsh"), Drawer::dashed, 1, nullptr, 5, 3},
    {FourCC("hdrd"), Drawer::dashed, 1, &kRed, 5, 3},
    {FourCC("thdr"), Drawer::dashed, 2, &kRed, 5, 3},
};

int16_t below(Point p) {
    return int16_t(p.v + 1);
}

// The pen set-up every drawer but the dotted one shares: a solid pen `thickness` high in the caller's
// mode at the start, in the colour when one is given; the port's pen and colour come back afterwards.
template <class F> void withpen(Point start, int16_t thickness, const RGBColor* color, F draw) {
    PenState saved;
    GetPenState(&saved);
    PenNormal();
    RGBColor fore{};
    if (color) {
        GetForeColor(&fore);
        RGBForeColor(color);
    }
    PenState pen{};
    pen.pnLoc = start;
    pen.pnSize = Point{thickness, 1};
    pen.pnMode = saved.pnMode;
    GetQDGlobalsBlack(&pen.pnPat);
    SetPenState(&pen);
    draw();
    if (color) RGBForeColor(&fore);
    SetPenState(&saved);
}

bool white(uint8_t c) {
    return c == ' ' || c == '\t' || c == 10 || c == 11 || c == 12 || c == 13;
}

}  // namespace

void DrawUnderline(Point start, Point end, int16_t thickness, const RGBColor* color) {
    withpen(start, thickness, color, [&] {
        MoveTo(start.h, below(start));
        LineTo(end.h, below(end));
    });
}

void DrawDoubleUnderline(Point start, Point end, const RGBColor* color) {
    withpen(start, 1, color, [&] {
        MoveTo(start.h, below(start));
        LineTo(end.h, below(start));
        MoveTo(start.h, int16_t(start.v + 3));
        LineTo(end.h, int16_t(start.v + 3));
    });
}

void DrawWave(Point start, Point end, const RGBColor* color) {
    withpen(start, 2, color, [&] {
        MoveTo(start.h, start.v);
        if (end.h - start.h < 5) {
            LineTo(end.h, end.v);
            return;
        }
        // Periods of 4 pixels, 2 deep, always completed: the wave may pass the end by 2 pixels.
        int32_t x = start.h;
        do {
            LineTo(int16_t(x + 2), int16_t(start.v + 2));
            x += 4;
            LineTo(int16_t(x), start.v);
        } while (x <= end.h - 2);
    });
}

void DrawDashedUnderline(Point start, Point end, const RGBColor* color, int16_t thickness, int16_t period,
                         int16_t dash) {
    withpen(start, thickness, color, [&] {
        if (period > 0 && period < end.h - start.h) {
            // Only whole periods are drawn: the part after the last one stays empty.
            for (int32_t x = start.h; x <= end.h - period; x += period) {
                MoveTo(int16_t(x), below(start));
                LineTo(int16_t(x + dash), below(start));
            }
        } else {
            MoveTo(start.h, below(start));
            LineTo(end.h, below(end));
        }
    });
}

void DrawDotDashUnderline(Point start, Point end, const RGBColor* color, int16_t thickness, int16_t dash,
                          int16_t dots) {
    const int32_t period = dash + 2 * dots + 2;
    withpen(start, thickness, color, [&] {
        if (period < end.h - start.h) {
            for (int32_t x = start.h; x <= end.h - dash; x += period) {
                MoveTo(int16_t(x), below(start));
                LineTo(int16_t(x + dash), below(start));
                for (int32_t i = 0; i < dots && x + dash + 2 * i <= end.h - 2; i++) {
                    MoveTo(int16_t(x + dash + 2 + 2 * i), below(start));
                    LineTo(int16_t(x + dash + 2 + 2 * i), below(start));
                }
            }
            // The tail after the last group is solid, from the last point drawn.
            LineTo(end.h, below(end));
        } else {
            MoveTo(start.h, below(start));
            LineTo(end.h, below(end));
        }
    });
}

void DrawDottedUnderline(Point start, Point end, const RGBColor* color) {
    if (end.h - start.h < 3) return;
    const RGBColor ink = color ? *color : kBlackInk;
    for (int32_t x = start.h; x < end.h - 2; x += 2) SetCPixel(int16_t(x), below(start), &ink);
}

void DrawWordUnderline(Point start, Point end, const RGBColor* color, int16_t thickness, const uint8_t* text,
                       int32_t length, Fixed, int16_t) {
    if (!text || length <= 0) return;
    // The position of every byte from the run's start, in the port's font.
    std::vector<int32_t> at;
    at.reserve(size_t(length) + 1);
    for (int32_t k = 0; k <= length; k++) at.push_back(k == 0 ? 0 : at.back() + CharWidth(text[k - 1]));
    withpen(start, thickness, color, [&] {
        int32_t word = -1;  // the first byte of the open word
        for (int32_t k = 0; k < length; k++) {
            if (!white(text[k])) {
                if (word < 0) word = k;
                continue;
            }
            if (word >= 0 && at[size_t(k)] - 1 > at[size_t(word)]) {
                MoveTo(int16_t(start.h + at[size_t(word)]), below(start));
                LineTo(int16_t(start.h + at[size_t(k)] - 1), below(start));
            }
            word = -1;
        }
        if (word >= 0) {
            MoveTo(int16_t(start.h + at[size_t(word)]), below(start));
            LineTo(end.h, below(start));
        }
    });
}

void DrawExtraUnderline(OSType tag, Point start, Point end, const uint8_t* text, int32_t length,
                        int16_t position) {
    for (const UnderlineStyle& s : kStyles) {
        if (s.tag != tag) continue;
        switch (s.drawer) {
        case Drawer::none:
            return;
        case Drawer::line:
            return DrawUnderline(start, end, s.thickness, s.color);
        case Drawer::word:
            return DrawWordUnderline(start, end, s.color, s.thickness, text, length, 0, position);
        case Drawer::twin:
            return DrawDoubleUnderline(start, end, s.color);
        case Drawer::dotted:
            return DrawDottedUnderline(start, end, s.color);
        case Drawer::dashed:
            return DrawDashedUnderline(start, end, s.color, s.thickness, s.a, s.b);
        case Drawer::dotdash:
            return DrawDotDashUnderline(start, end, s.color, s.thickness, s.a, s.b);
        case Drawer::wave:
            return DrawWave(start, end, s.color);
        }
    }
}

OSType RunUnderlineTag(const uint8_t* text, WEReference we) {
    const WERec* r = _WERecOf(we);
    const uint8_t* base = r ? _WEText(r) : nullptr;
    if (!base || !text || text < base || text - base > r->textByteCount) return 0;
    OSType tag = 0;
    if (WEGetOneAttribute(int32_t(text - base), FourCC("unds"), &tag, int32_t(sizeof tag), we) != noErr)
        return 0;
    return tag;
}

void DrawRunUnderline(const uint8_t* text, int32_t length, int16_t position, Point start, Point end,
                      WEReference we) {
    const OSType tag = RunUnderlineTag(text, we);
    if (tag != 0 && tag != FourCC("deft")) DrawExtraUnderline(tag, start, end, text, length, position);
    MoveTo(end.h, end.v);
}
