// Byte-order conversion of stored records and sounds: each walk checks the whole block and then
// converts it in place, so the cost should grow linearly with the record's size.
#include "runtime/recordstore/endianswapMP_resources.h"
#include "runtime/recordstore/endianswapackedMP.h"
#include "testing/bytes/bytebuilder.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using tvbytes::Builder;
using tvbytes::Order;

// A card holding n text fields, each with a packed text of two style runs and a script.
std::vector<uint8_t> card(int n) {
    Builder b(Order::big);
    b.s16(7).s32(0).rect(44, 4, 337, 500).s16(0).s32(0).s32(0).s32s({1, 1, 1, 1, 0, 0, 0, 0});
    b.begin().raw("on openCard\rend openCard\r").fill(24).end();
    b.begin();
    for (int i = 0; i < n; i++) {
        b.s16(300).s16(2).s16(0).s32(i).s32(0).rect(0, 0, 20, 100).fill(36, 0);     // up to byte 58
        b.s32(0).s32(1).s32(1).s16(0).s32(0).s16(0).fill(4, 0).s32s({0, 0, 0, 0});  // slots, field words
    }
    for (int i = 0; i < n; i++) {
        b.begin().s16(2);
        for (int r = 0; r < 2; r++) b.s32(r * 10).s16(16).s16(12).s16(3).u8(1).u8(0).s16(12).rgb(0, 0, 0);
        b.raw("some field text of a card").s16(-2).s16(0).s16(3).s16(12).s16(0).u32(0).end();
        b.begin().raw("on mouseUp\r  beep\rend mouseUp\r").fill(24).end();
    }
    b.s16(int16_t(n)).end();
    b.begin().end();  // no background texts
    b.block("Card");
    return b.take();
}

void BM_CardRecord(benchmark::State& state) {
    std::vector<uint8_t> rec = card(int(state.range(0)));
    if (endianswapackedrecord(rec.data(), uint32_t(rec.size()), 0) != 0)
        state.SkipWithError("record refused");
    for (auto _ : state) {
        int16_t r = endianswapackedrecord(rec.data(), uint32_t(rec.size()), 1);
        r |= endianswapackedrecord(rec.data(), uint32_t(rec.size()), 0);
        if (r) state.SkipWithError("record refused");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * int64_t(rec.size()));
}
BENCHMARK(BM_CardRecord)->RangeMultiplier(8)->Range(8, 4096);

void BM_StereoSound(benchmark::State& state) {
    Builder b(Order::big);
    b.s16(2).s16(0).s16(1).s16(int16_t(0x8051)).s16(0).s32(14);
    b.s32(0).s32(2).u32(0xAC440000).s32(0).s32(0).u8(0xFF).u8(60).s32(0).fill(10).fill(12).s16(16).fill(14);
    b.fill(size_t(state.range(0)), 0x12);
    std::vector<uint8_t> snd = b.take();
    if (endianswapsnd2bytes(snd.data(), uint32_t(snd.size()), 0) != 0) state.SkipWithError("sound refused");
    for (auto _ : state) {
        endianswapsnd2bytes(snd.data(), uint32_t(snd.size()), 1);
        endianswapsnd2bytes(snd.data(), uint32_t(snd.size()), 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * int64_t(snd.size()));
}
BENCHMARK(BM_StereoSound)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
