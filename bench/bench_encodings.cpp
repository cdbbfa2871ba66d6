// Text encodings: 64 KB of text between UTF-16 and MacRoman, Shift_JIS and UTF-8, beside ICU called
// directly (ucnv_fromUChars / ucnv_toUChars, u_strToUTF8 / u_strFromUTF8) and glibc's iconv doing the
// same conversions in the same run.
#include "platform/text/TextEncoding.h"

#include "bench/peer.h"

#include <benchmark/benchmark.h>
#include <iconv.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <string>
#include <vector>

namespace {

struct Case {
    TextEncoding encoding;
    const char* icu;    // nullptr: UTF-8 through u_strToUTF8 / u_strFromUTF8
    const char* iconv;  // iconv's name
    bool japanese;
};
const Case kMacRoman{kTextEncodingMacRoman, "macos-0_2-10.2", "MACINTOSH", false};
const Case kShiftJIS{kTextEncodingShiftJIS, "Shift_JIS", "SHIFT_JIS", true};
// Takes the Japanese text so that multi-byte sequences are exercised: each kana needs three bytes
// in UTF-8, so one 11-unit part becomes 5 * 3 + 6 = 21 bytes.
const Case kUTF8{kTextEncodingUTF8, nullptr, "UTF-8", true};

// Appends whole parts until 32,768 units are reached, so a part is never cut: the Japanese part of
// 11 units ends at 32,769 and the Latin one of 13 at 32,773, about 64 KB of UTF-16.
std::u16string sample(bool japanese) {
    std::u16string s;
    const std::u16string part =
        japanese ? u"\u30D8\u30EB\u30D7 help \u3042\u3044" : u"caf\u00E9 cr\u00E8me \u00FC ";
    while (s.size() < 32768) s += part;
    return s;
}

// Runs iconv over the whole input into `out`; answers the bytes written.
size_t runiconv(iconv_t cd, const void* in, size_t inbytes, void* out, size_t outbytes) {
    // The descriptor is reused for every repetition; null buffers put it back in its initial shift
    // state, so no call depends on the one before.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(static_cast<const char*>(in));
    char* dst = static_cast<char*>(out);
    size_t room = outbytes;
    // iconv advances both pointers and lowers room by what it writes. For MacRoman, 131,092 bytes
    // of space less 98,319 left over gives 32,773 written.
    iconv(cd, &src, &inbytes, &dst, &room);
    return outbytes - room;
}

void encode(benchmark::State& state, Case c) {
    std::u16string s = sample(c.japanese);
    // Four bytes per UTF-16 unit is ample for these encodings; UTF-8 needs at most three.
    std::vector<uint8_t> out(s.size() * 4);
    // The same lambda runs in the main loop and in both versus calls, so each peer is set against
    // identical work.
    auto ours = [&] {
        TextEncodeResult r =
            TextEncodeFromUTF16(c.encoding, s.data(), s.size(), '?', false, out.data(), out.size());
        benchmark::DoNotOptimize(r.bytesWritten);
    };
    for (auto _ : state) ours();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.size() * 2));

    const UChar* u = reinterpret_cast<const UChar*>(s.data());
    char* o = reinterpret_cast<char*>(out.data());
    UErrorCode err = U_ZERO_ERROR;
    // Opened once, outside the peer's lambda, so the cost of looking up a converter is not charged
    // to ICU. A null converter selects the UTF-8 functions below.
    UConverter* cnv = c.icu ? ucnv_open(c.icu, &err) : nullptr;
    benchpeer::versus(state, "icu", ours, [&] {
        // Starts clean on each call because ICU functions return at once when handed a code that
        // already holds a failure.
        UErrorCode e = U_ZERO_ERROR;
        int32_t n = 0;
        if (cnv)
            n = ucnv_fromUChars(cnv, o, int32_t(out.size()), u, int32_t(s.size()), &e);
        else
            u_strToUTF8(o, int32_t(out.size()), &n, u, int32_t(s.size()), &e);
        benchmark::DoNotOptimize(n);
    });
    if (cnv) ucnv_close(cnv);
    // The arguments are target, then source. Naming the byte order means no byte order mark is
    // expected, and it matches the units in memory on a little-endian machine.
    iconv_t cd = iconv_open(c.iconv, "UTF-16LE");
    benchpeer::versus(state, "iconv", ours,
                      [&] { benchmark::DoNotOptimize(runiconv(cd, s.data(), s.size() * 2, o, out.size())); });
    iconv_close(cd);
}

void decode(benchmark::State& state, Case c) {
    std::u16string s = sample(c.japanese);
    std::vector<uint8_t> bytes(s.size() * 4);
    // Our encoder prepares the input, untimed, and all three decoders then read these same bytes.
    // The buffer is trimmed to the bytes written so that no trailing zeros are decoded.
    TextEncodeResult r =
        TextEncodeFromUTF16(c.encoding, s.data(), s.size(), '?', false, bytes.data(), bytes.size());
    bytes.resize(r.bytesWritten);
    std::u16string back;
    auto ours = [&] {
        bool ok = TextDecodeToUTF16(c.encoding, bytes.data(), bytes.size(), &back);
        benchmark::DoNotOptimize(ok);
    };
    for (auto _ : state) ours();
    // Counts encoded input bytes, whereas encode counts UTF-16 input bytes, so rates of the two
    // directions are not on the same scale.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));

    // The text decodes back to about s.size() units; the extra 16 leave room for the terminator
    // ICU adds when it fits.
    std::vector<UChar> u(s.size() + 16);
    const char* in = reinterpret_cast<const char*>(bytes.data());
    UErrorCode err = U_ZERO_ERROR;
    UConverter* cnv = c.icu ? ucnv_open(c.icu, &err) : nullptr;
    benchpeer::versus(state, "icu", ours, [&] {
        UErrorCode e = U_ZERO_ERROR;
        int32_t n = 0;
        if (cnv)
            n = ucnv_toUChars(cnv, u.data(), int32_t(u.size()), in, int32_t(bytes.size()), &e);
        else
            u_strFromUTF8(u.data(), int32_t(u.size()), &n, in, int32_t(bytes.size()), &e);
        benchmark::DoNotOptimize(n);
    });
    if (cnv) ucnv_close(cnv);
    iconv_t cd = iconv_open("UTF-16LE", c.iconv);
    benchpeer::versus(state, "iconv", ours, [&] {
        benchmark::DoNotOptimize(runiconv(cd, bytes.data(), bytes.size(), u.data(), u.size() * 2));
    });
    iconv_close(cd);
}

BENCHMARK_CAPTURE(encode, MacRoman, kMacRoman);
BENCHMARK_CAPTURE(encode, ShiftJIS, kShiftJIS);
BENCHMARK_CAPTURE(encode, UTF8, kUTF8);
BENCHMARK_CAPTURE(decode, MacRoman, kMacRoman);
BENCHMARK_CAPTURE(decode, ShiftJIS, kShiftJIS);
BENCHMARK_CAPTURE(decode, UTF8, kUTF8);

}  // namespace

BENCHMARK_MAIN();
