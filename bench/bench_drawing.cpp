// Drawing into a 1024 × 768 32-bit world: fills and copies by transfer-mode class beside memcpy and
// pixman's composite of the same pixels, a 1,000-character line of text, 2,000 characters at the
// largest text size (drawn only where the world shows them), and a fill clipped to a region.
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <vector>

namespace {

constexpr int16_t kW = 1024, kH = 768;

struct Worlds {
    GWorldPtr a = 0, b = 0;
    Worlds() {
        Rect r{0, 0, kH, kW};
        NewGWorld(&a, 32, &r, nilhandle, 0, 0);
        NewGWorld(&b, 32, &r, nilhandle, 0, 0);
        SetGWorld(a, 0);
    }
    ~Worlds() {
        SetGWorld(0, 0);
        DisposeGWorld(a);
        DisposeGWorld(b);
    }
};

// count letters of the alphabet from first, round and round.
std::vector<uint8_t> letters(size_t count, char first) {
    std::vector<uint8_t> text(count);
    for (size_t i = 0; i < count; i++) text[i] = uint8_t(first + i % 26);
    return text;
}

void BM_memcpy(benchmark::State& st) {
    std::vector<uint8_t> from(size_t(kW) * kH * 4, 1), to(from.size());
    for (auto _ : st) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(from.size()));
}
BENCHMARK(BM_memcpy);

void BM_pixman_composite_src(benchmark::State& st) {
    std::vector<uint32_t> from(size_t(kW) * kH, 1), to(from.size());
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, from.data(), kW * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, to.data(), kW * 4);
    for (auto _ : st) {
        pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, kW, kH);
        benchmark::DoNotOptimize(to.data());
    }
    pixman_image_unref(s);
    pixman_image_unref(d);
    st.SetBytesProcessed(int64_t(st.iterations()) * kW * kH * 4);
}
BENCHMARK(BM_pixman_composite_src);

// Fill: 0 solid pattern copy, 1 grey pattern in pattern-or, 2 blend.
void BM_FillRect(benchmark::State& st) {
    Worlds w;
    Rect r{0, 0, kH, kW};
    Pattern p;
    if (st.range(0) == 0)
        GetQDGlobalsBlack(&p);
    else
        GetQDGlobalsGray(&p);
    const int16_t modes[] = {patCopy, patOr, blend};
    PenPat(&p);
    PenMode(modes[st.range(0)]);
    RGBColor op{0x8000, 0x8000, 0x8000};
    OpColor(&op);
    for (auto _ : st) PaintRect(&r);
    st.SetBytesProcessed(int64_t(st.iterations()) * kW * kH * 4);
}
BENCHMARK(BM_FillRect)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"mode_class"});

// CopyBits: 0 srcCopy, 1 srcOr, 2 blend.
void BM_CopyBits(benchmark::State& st) {
    Worlds w;
    Rect r{0, 0, kH, kW};
    const int16_t modes[] = {srcCopy, srcOr, blend};
    const BitMap* from = GetPortBitMapForCopyBits(w.b);
    const BitMap* to = GetPortBitMapForCopyBits(w.a);
    for (auto _ : st) CopyBits(from, to, &r, &r, modes[st.range(0)], nilhandle);
    st.SetBytesProcessed(int64_t(st.iterations()) * kW * kH * 4);
}
BENCHMARK(BM_CopyBits)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"mode_class"});

void BM_DrawString1000(benchmark::State& st) {
    Worlds w;
    const std::vector<uint8_t> text = letters(1000, 'a');
    TextFont(20);
    TextSize(12);
    for (auto _ : st) {
        MoveTo(-2000, 20);
        DrawText(text.data(), 0, int16_t(text.size()));
    }
}
BENCHMARK(BM_DrawString1000);

// 2,000 characters at size 32767, underlined: the world shows a corner of the first glyph or two.
void BM_DrawHugeText(benchmark::State& st) {
    Worlds w;
    const std::vector<uint8_t> text = letters(2000, 'A');
    TextFont(21);
    TextSize(32767);
    TextFace(underline);
    for (auto _ : st) {
        MoveTo(0, 700);
        DrawText(text.data(), 0, int16_t(text.size()));
    }
    TextFace(0);
}
BENCHMARK(BM_DrawHugeText)->Unit(benchmark::kMillisecond);

void BM_RegionClippedFill(benchmark::State& st) {
    Worlds w;
    RgnHandle clip = NewRgn();
    Rect o{0, 0, kH, kW};
    OvalRgn(clip, &o);
    SetClip(clip);
    Pattern p;
    GetQDGlobalsGray(&p);
    for (auto _ : st) FillRect(&o, &p);
    DisposeRgn(clip);
}
BENCHMARK(BM_RegionClippedFill);

}  // namespace

BENCHMARK_MAIN();
