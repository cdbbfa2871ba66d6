// Text encodings: 64 KB of text between UTF-16 and MacRoman, Shift_JIS and UTF-8.
#include "platform/text/TextEncoding.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::u16string sample(bool japanese) {
    std::u16string s;
    const std::u16string part =
        japanese ? u"\u30D8\u30EB\u30D7 help \u3042\u3044" : u"caf\u00E9 cr\u00E8me \u00FC ";
    while (s.size() < 32768) s += part;
    return s;
}

void encode(benchmark::State& state, TextEncoding e, bool japanese) {
    std::u16string s = sample(japanese);
    std::vector<uint8_t> out(s.size() * 4);
    for (auto _ : state) {
        TextEncodeResult r = TextEncodeFromUTF16(e, s.data(), s.size(), '?', false, out.data(), out.size());
        benchmark::DoNotOptimize(r.bytesWritten);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.size() * 2));
}

void decode(benchmark::State& state, TextEncoding e, bool japanese) {
    std::u16string s = sample(japanese);
    std::vector<uint8_t> bytes(s.size() * 4);
    TextEncodeResult r = TextEncodeFromUTF16(e, s.data(), s.size(), '?', false, bytes.data(), bytes.size());
    bytes.resize(r.bytesWritten);
    std::u16string back;
    for (auto _ : state) {
        bool ok = TextDecodeToUTF16(e, bytes.data(), bytes.size(), &back);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

BENCHMARK_CAPTURE(encode, MacRoman, kTextEncodingMacRoman, false);
BENCHMARK_CAPTURE(encode, ShiftJIS, kTextEncodingShiftJIS, true);
BENCHMARK_CAPTURE(encode, UTF8, kTextEncodingUTF8, true);
BENCHMARK_CAPTURE(decode, MacRoman, kTextEncodingMacRoman, false);
BENCHMARK_CAPTURE(decode, ShiftJIS, kTextEncodingShiftJIS, true);
BENCHMARK_CAPTURE(decode, UTF8, kTextEncodingUTF8, true);

}  // namespace

BENCHMARK_MAIN();
