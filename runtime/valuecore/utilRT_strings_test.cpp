/*
 * Checks the short-string, text-handle, array-handle and compression helpers by feeding them known
 * inputs and comparing what they leave behind. Short strings go through `setp` and `pstr`, handles
 * mostly through `hand` and `text`, and a test disposes the handles it made. Running out of memory
 * is simulated by a hook in `mainglobals` that refuses requests; the hook is global, so the
 * fixture clears it after each test. The compression tests pair `deflatehand` with `inflatehand`,
 * or build streams with zlib directly where a particular ending or size is needed.
 */
#include "runtime/valuecore/utilRT_strings.h"

#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/pstring_testkit.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/handles/handles.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {
using pstringkit::pstr;
using pstringkit::setp;
using tvhandles::hand;
using tvhandles::text;

// Some tests end with the refusing memory hook still installed and leave it to `TearDown` to
// remove it; without that the next test's memory requests would be refused.
struct Strings : ::testing::Test {
    void SetUp() override { setfatalhook(throwingfatalhook); }
    void TearDown() override {
        mainglobals.hooks.memory.nomemory = nullptr;
        setfatalhook(nullptr);
    }
};
// A nonzero answer means no memory, here whatever size is asked for.
int16_t refuse(int32_t) {
    return 1;
}
}  // namespace

TEST_F(Strings, ShortStringsNeverPass255) {
    Str255 a, b;
    setp(a, std::string(100, 'a'));
    setp(b, std::string(200, 'b'));
    appendstring(b, a);
    EXPECT_EQ(a[0], 255);
    EXPECT_EQ(pstr(a), std::string(100, 'a') + std::string(155, 'b'));
    setp(a, std::string(55, 'a'));
    appendstring(b, a);
    EXPECT_EQ(pstr(a), std::string(55, 'a') + std::string(200, 'b'));
    // 250 bytes leave room for 5 of the 200, and `pstrcat` stops there instead of wrapping the
    // length byte.
    setp(a, std::string(250, 'a'));
    pstrcat(a, b);
    EXPECT_EQ(a[0], 255);
    pstrcpy(a, b);
    EXPECT_EQ(pstr(a), pstr(b));
}

TEST_F(Strings, HandToStringDropsTrailingNuls) {
    Str255 s;
    std::string t(300, 'x');
    // The first 255 bytes end in five zeros, at 250 to 254, which are dropped; the other 45 zeros
    // are already lost to the cut.
    for (int i = 250; i < 300; i++) t[size_t(i)] = 0;
    Handle h = hand(t);
    handtostring(h, s);
    EXPECT_EQ(s[0], 250);
    Handle z = hand(std::string(10, '\0'));
    handtostring(z, s);
    EXPECT_EQ(s[0], 0);
    handtostring(nilhandle, s);
    EXPECT_EQ(s[0], 0);
    DebugDisposeHandle(h);
    DebugDisposeHandle(z);
}

TEST_F(Strings, ElidingAHandleIntoAShortString) {
    std::string big;
    for (int i = 0; i < 1000; i++) big += char('A' + i % 26);
    Handle h = hand(big);
    Str255 s;
    s[0] = 0;
    appendtruncatehandtostring(h, s);
    EXPECT_EQ(pstr(s), big.substr(0, 126) + "..." + big.substr(1000 - 126));
    Handle six = hand("123456");
    setp(s, std::string(250, '-'));
    appendtruncatehandtostring(six, s);
    EXPECT_EQ(pstr(s), std::string(250, '-') + "1...6");
    // Already 253 bytes or more: the copy counts are clamped, the result stays within 255 bytes.
    for (int L : {252, 253, 254, 255}) {
        // The room shrinks to 3, 2, 1 and 0 bytes, which go to periods alone, and the text already
        // there must survive.
        setp(s, std::string(size_t(L), '-'));
        appendtruncatehandtostring(h, s);
        EXPECT_EQ(s[0], 255) << L;
        EXPECT_EQ(pstr(s).substr(0, size_t(L)), std::string(size_t(L), '-'));
    }
    DebugDisposeHandle(h);
    DebugDisposeHandle(six);
}

TEST_F(Strings, EndMarks) {
    Handle h = DebugNewHandle(0);
    EXPECT_EQ(crterminate(h), 0);
    EXPECT_EQ(text(h), "\r");
    EXPECT_EQ(crterminate(h), 0);
    EXPECT_EQ(text(h), "\r");
    // The second call finds the mark and adds nothing, while `appendstop` below adds both its
    // bytes although the text already ends in a NUL.
    nullterminate(h);
    nullterminate(h);
    EXPECT_EQ(text(h), std::string("\r\0", 2));
    appendstop(h);
    EXPECT_EQ(text(h), std::string("\r\0\r\0", 4));
    stripnullterminator(h);
    EXPECT_EQ(GetHandleSize(h), 3);
    Handle z = hand(std::string("ab\0\0\0", 5));
    stripnullterminators(z);
    EXPECT_EQ(text(z), "ab");
    EXPECT_EQ(crterminate(nilhandle), 0);
    stripnullterminators(nilhandle);
    DebugDisposeHandle(h);
    DebugDisposeHandle(z);
}

TEST_F(Strings, TextHandles) {
    Str255 s;
    setp(s, "hello");
    Handle h = DebugNewHandle(0);
    EXPECT_EQ(stringtohand(s, h), 0);
    EXPECT_EQ(text(h), "hello");
    EXPECT_EQ(stringandhand(s, h), 0);
    EXPECT_EQ(text(h), "hellohello");
    EXPECT_EQ(stringtohand(s, nilhandle), 1);
    EXPECT_EQ(stringandhand(s, nilhandle), 1);
    // Into a block the caller sized: the size stays, a shorter block takes what fits.
    Handle sized = hand("xxxxxxx");
    EXPECT_EQ(stringtopresizedhand(s, sized), 0);
    EXPECT_EQ(text(sized), "helloxx");
    SetHandleSize(sized, 3);
    EXPECT_EQ(stringtopresizedhand(s, sized), 0);
    EXPECT_EQ(text(sized), "hel");
    EXPECT_EQ(stringtopresizedhand(s, nilhandle), 1);
    EXPECT_EQ(stringtopresizedhand(nullptr, sized), 1);
    DebugDisposeHandle(sized);
    EXPECT_EQ(appendcharhand(h, '!'), 0);
    Handle copy = DebugNewHandle(0);
    EXPECT_EQ(handtohand(h, copy), 0);
    EXPECT_EQ(text(copy), "hellohello!");
    EXPECT_EQ(handtohand(h, nilhandle), 37);
    myreplacechar(copy, 0, 'l', 'L');
    EXPECT_EQ(text(copy), "heLLoheLLo!");
    mainglobals.hooks.memory.nomemory = refuse;
    EXPECT_EQ(stringtohand(s, h), 37);
    EXPECT_EQ(stringandhand(s, h), 37);
    mainglobals.hooks.memory.nomemory = nullptr;
    DebugDisposeHandle(h);
    DebugDisposeHandle(copy);
}

TEST_F(Strings, DoinsertFirstMiddleLast) {
    // An end before the start removes nothing, so 3 and 1 insert at 3. Offsets past the end, 9 and
    // 12, are brought back to 5 and append.
    struct {
        const char* ins;
        int32_t s, e;
        const char* want;
    } cases[] = {
        {"XY", 0, 1, "XYbcde"}, {"XY", 2, 3, "abXYde"}, {"XY", 4, 5, "abcdXY"}, {"XY", 5, 5, "abcdeXY"},
        {"", 1, 4, "ae"},       {"Z", 3, 1, "abcZde"},  {"Q", 0, 5, "Q"},       {"XY", 9, 12, "abcdeXY"},
    };
    for (auto& c : cases) {
        Handle h = hand("abcde");
        EXPECT_EQ(doinsert(c.ins, int32_t(std::strlen(c.ins)), h, c.s, c.e), 0);
        EXPECT_EQ(text(h), c.want) << c.ins << c.s << c.e;
        DebugDisposeHandle(h);
    }
    // Inserting a handle's own bytes, before, after and across the insertion point.
    struct {
        int32_t from, k, at;
        const char* want;
    } self[] = {{0, 2, 5, "abcdeab"}, {3, 2, 0, "deabcde"}, {1, 3, 2, "abbcdcde"}};
    for (auto& c : self) {
        Handle h = hand("abcde");
        // The source lies in the block that grows, so the pointer passed in may be stale once the
        // handle has moved. The third case puts `bcd` at offset 2, in the middle of the source
        // itself.
        EXPECT_EQ(doinsert(HandlePtr(h) + c.from, c.k, h, c.at, c.at), 0);
        EXPECT_EQ(text(h), c.want);
        DebugDisposeHandle(h);
    }
    // The purge layer is asked for the size the text grows to.
    static int32_t asked = 0;
    mainglobals.hooks.memory.nomemory = [](int32_t bytes) -> int16_t {
        // `asked` is static so that the lambda can reach it without a capture. Each call asks for
        // the whole new size, not for the 3 bytes added: 100003, then 100006, up to 100030,
        // together 1000165.
        asked += bytes;
        return 0;
    };
    Handle longtext = hand(std::string(100000, 'a'));
    // An end of 0 lies before the start and is raised to it, so these calls append.
    for (int i = 0; i < 10; i++) EXPECT_EQ(doinsert("xyz", 3, longtext, GetHandleSize(longtext), 0), 0);
    EXPECT_EQ(asked, 10 * 100000 + 3 * (1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10));
    EXPECT_EQ(GetHandleSize(longtext), 100030);
    DebugDisposeHandle(longtext);
    Handle h = hand("abc");
    mainglobals.hooks.memory.nomemory = refuse;
    EXPECT_EQ(doinsert("xyz", 3, h, 0, 1), 37);
    EXPECT_EQ(text(h), "bc");  // the range is already removed
    DebugDisposeHandle(h);
}

TEST_F(Strings, ArrayHandlesGrowAndShrink) {
    Handle h = DebugNewHandle(0);
    for (int32_t i = 0; i < 50; i++) {
        // At round `i` there are `i` entries, so an even round appends at the end. The last round,
        // 49, is odd and goes to the front, which is why the first entry reads 49 below.
        int32_t at = i % 2 ? 0 : i;  // alternate front insertions and appends
        ASSERT_EQ(qadd(h, &at, 4), 0);
        std::memcpy(HandlePtr(h) + at * 4, &i, 4);
    }
    EXPECT_EQ(GetHandleSize(h), 200);
    int32_t first;
    std::memcpy(&first, HandlePtr(h), 4);
    EXPECT_EQ(first, 49);
    Handle three = DebugNewHandleClear(12);
    // Index 7 lies past the 3 entries and is corrected to 3 in the caller's variable; the -1
    // further down adds nothing.
    int32_t at = 7;
    EXPECT_EQ(qadd(three, &at, 4), 0);
    EXPECT_EQ(at, 3);
    EXPECT_EQ(GetHandleSize(three), 16);
    at = -1;
    qadd(three, &at, 4);
    EXPECT_EQ(GetHandleSize(three), 16);
    qdelete(three, 4, 4);  // index equal to the count: nothing
    EXPECT_EQ(GetHandleSize(three), 16);
    qdelete(three, 0, 4);
    EXPECT_EQ(GetHandleSize(three), 12);
    mainglobals.hooks.memory.nomemory = refuse;
    at = 0;
    EXPECT_EQ(qadd(three, &at, 4), memFullErr);
    EXPECT_EQ(GetHandleSize(three), 12);
    DebugDisposeHandle(h);
    DebugDisposeHandle(three);
}

TEST_F(Strings, Rot13AndSmallHelpers) {
    Handle h = hand("abc ABZ 09!\x80\xe9");
    rot_h(h);
    EXPECT_EQ(text(h), "nop NOM 09!\x80\xe9");
    rot_h(nilhandle);
    DebugDisposeHandle(h);
    char buf[] = "  trim me  ";
    // `cstrtrim` moves the pointer it is given, so it gets a separate one. The text is an array
    // rather than a literal because the trimming writes a NUL into it.
    char* p = buf;
    EXPECT_STREQ(cstrtrim(&p), "trim me");
    EXPECT_EQ(strnlen("abc", 2), 2);
    EXPECT_EQ(strnlen("abc", 0), 0);
    EXPECT_EQ(strnlen("abc", 10), 3);
    for (auto [f, n] : {std::pair{0, 2}, {4, 2}, {5, 2}, {3, 4}, {6, 4}, {7, 4}, {1, 1}, {99, 1}})
        EXPECT_EQ(bytesperchar(f), n) << f;
    EXPECT_EQ(lossyconversionbyte(), 192);
}

TEST_F(Strings, CompressionRoundTrips) {
    std::mt19937 rng(7);
    // 16383, 16384 and 16385 surround the size at which `deflatehand` stops finishing its streams;
    // 0 must still give a non-empty stream.
    std::vector<Size> sizes = {0, 1, 100, 16383, 16384, 16385, 20000, 100000, 3 << 20};
    for (Size n : sizes) {
        for (bool repetitive : {false, true}) {
            Handle src = DebugNewHandle(n);
            uint8_t* p = HandlePtr(src);
            // Random bytes hardly compress and the six-letter pattern compresses well, so both
            // long and short streams are read back.
            for (Size i = 0; i < n; i++) p[i] = repetitive ? uint8_t("abcabd"[i % 6]) : uint8_t(rng());
            Handle packed = DebugNewHandle(0), back = DebugNewHandle(0);
            EXPECT_EQ(deflatehand(src, packed), 0);
            EXPECT_GT(GetHandleSize(packed), 0);
            // Up to 16384 bytes the stream is finished; beyond, it ends at a full flush.
            EXPECT_EQ(inflatehand(packed, back), n > 16384 ? -3 : 0) << n;
            ASSERT_EQ(GetHandleSize(back), n);
            EXPECT_EQ(std::memcmp(HandlePtr(back), HandlePtr(src), size_t(n)), 0);
            for (Handle x : {src, packed, back}) DebugDisposeHandle(x);
        }
    }
}

// Streams written with full flushes and never finished (as older compressed data is) still expand
// completely; the missing end of the stream is answered with -3.
TEST_F(Strings, UnfinishedFullFlushStreamsExpand) {
    for (Size n : {Size(0), Size(16384), Size(20000), Size(100000)}) {
        std::string input(size_t(n), 0);
        for (size_t i = 0; i < input.size(); i++) input[i] = char("tolvane"[i % 7] + (i / 997) % 3);
        z_stream z{};
        ASSERT_EQ(deflateInit(&z, Z_DEFAULT_COMPRESSION), Z_OK);
        std::string stream(compressBound(uLong(n)) + 64, 0);
        z.next_in = reinterpret_cast<Bytef*>(input.data());
        z.avail_in = uInt(n);
        z.next_out = reinterpret_cast<Bytef*>(stream.data());
        z.avail_out = uInt(stream.size());
        // A full flush writes out all input so far but no end marker, so zlib answers `Z_OK`
        // rather than `Z_STREAM_END`. The output buffer must be large enough for this single call.
        ASSERT_EQ(deflate(&z, Z_FULL_FLUSH), Z_OK);
        stream.resize(z.total_out);
        // Ending an unfinished stream makes zlib return a data error; that is expected here and
        // not looked at.
        deflateEnd(&z);
        Handle src = hand(stream), out = DebugNewHandle(0);
        EXPECT_EQ(inflatehand(src, out), -3) << n;
        EXPECT_EQ(text(out), input) << n;
        DebugDisposeHandle(src);
        DebugDisposeHandle(out);
    }
}

// A small stream that expands past the limit of a decompressed text: inflation stops at the limit with
// the memory error, keeping what it made (the stream here is about 300 KB).
TEST_F(Strings, InflationStopsAtTheTextLimit) {
    z_stream z{};
    ASSERT_EQ(deflateInit(&z, Z_BEST_COMPRESSION), Z_OK);
    std::vector<uint8_t> zeros(1 << 20, 0);
    std::string stream;
    std::vector<uint8_t> out(1 << 16);
    // One byte more than the limit, so that the stream still has something to give when the limit
    // is reached.
    int64_t left = int64_t(kInflateLimit) + 1;
    int err = Z_OK;
    while (err != Z_STREAM_END) {
        uInt n = uInt(std::min<int64_t>(left, int64_t(zeros.size())));
        z.next_in = zeros.data();
        z.avail_in = n;
        left -= n;
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            // `left` has already been lowered by this chunk, so the last chunk, a single byte, is
            // the one sent with `Z_FINISH`. The inner loop repeats while the output buffer comes
            // back full, since more output may be waiting.
            err = deflate(&z, left ? Z_NO_FLUSH : Z_FINISH);
            stream.append(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out);
        } while (z.avail_out == 0 || (!left && err != Z_STREAM_END));
    }
    deflateEnd(&z);
    ASSERT_LT(stream.size(), size_t(1) << 20);
    Handle src = hand(stream), dst = DebugNewHandle(0);
    EXPECT_EQ(inflatehand(src, dst), -4);
    EXPECT_EQ(GetHandleSize(dst), kInflateLimit);
    EXPECT_EQ(HandlePtr(dst)[kInflateLimit - 1], 0);
    DebugDisposeHandle(src);
    DebugDisposeHandle(dst);
}

TEST_F(Strings, CorruptCompressedInputAnswersAnError) {
    Handle src = hand(std::string(5000, 'q') + "tail");
    Handle packed = DebugNewHandle(0);
    deflatehand(src, packed);
    // A cut stream expands what it can and answers -3; flipped bytes answer an error; never a crash.
    Handle cut = hand(text(packed).substr(0, size_t(GetHandleSize(packed)) / 2));
    Handle out = DebugNewHandle(0);
    EXPECT_EQ(inflatehand(cut, out), -3);
    std::mt19937 rng(3);
    for (int round = 0; round < 200; round++) {
        std::string t = text(packed);
        // The XOR value is 1 to 255, so it changes its byte, but positions can repeat and changes
        // can cancel out; 0 is therefore a possible answer.
        for (int k = 0; k < 3; k++) t[rng() % t.size()] ^= char(1 + rng() % 255);
        Handle bad = hand(t);
        Handle o = DebugNewHandle(0);
        int16_t r = inflatehand(bad, o);
        EXPECT_TRUE(r == 0 || r == -3 || r == -2 || r == -4 || r == -1) << r;
        DebugDisposeHandle(bad);
        DebugDisposeHandle(o);
    }
    Handle junk = hand("not a zlib stream");
    EXPECT_NE(inflatehand(junk, out), 0);
    for (Handle x : {src, packed, cut, out, junk}) DebugDisposeHandle(x);
}

TEST_F(Strings, MessageTexts) {
    // An item number outside the list gives an empty string, so callers get a readable text and no
    // error code.
    EXPECT_EQ(resultstr(9999)[0], 0);
    EXPECT_EQ(upstrsrc(9999)[0], 0);
}
