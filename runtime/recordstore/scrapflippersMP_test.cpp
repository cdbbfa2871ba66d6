/*
 * Checks the converters against blocks that the fixtures build twice, once big-endian and once in
 * host order, so that one form is the expected result of converting the other. expectflavour then
 * damages the stored form in many ways and demands that a block is either refused unchanged or
 * converted so that the opposite direction restores it. The other tests pin single answers:
 * streams left alone, damaged lengths, and the fixed layouts, which have no error answer.
 */
#include "runtime/recordstore/scrapflippersMP.h"
#include "runtime/recordstore/fixedswap_testkit.h"
#include "runtime/types/errors.h"

#include "testing/bytes/recordfixtures.h"
#include "runtime/types/layouts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

using namespace fixtures;

namespace {

using Walker = std::function<int16_t(void*, uint32_t, int16_t)>;

// Converting to host order gives the host form, converting back the stored one; and every truncation
// or corruption is either refused untouched or converted reversibly.
void expectflavour(const Walker& walk, const std::function<Builder(Order)>& make) {
    const Bytes stored = make(Order::big).bytes(), host = make(Order::little).bytes();
    Exact x(stored);
    ASSERT_EQ(walk(x.p.get(), x.n, 0), 0);
    EXPECT_EQ(x.bytes(), host);
    ASSERT_EQ(walk(x.p.get(), x.n, 1), 0);
    EXPECT_EQ(x.bytes(), stored);
    // Tries one damaged block. A failed ASSERT leaves only this lambda, so the loops below carry
    // on with the next block.
    auto once = [&](const Bytes& in, int16_t dir) {
        Exact y(in);
        int16_t r = walk(y.p.get(), y.n, dir);
        if (r != 0) {
            ASSERT_EQ(y.bytes(), in) << "refused with " << r;
            return;
        }
        // The callback answers 0 also for a stream it leaves alone.
        if (y.bytes() == in) return;
        // Unchanged blocks returned above because the opposite direction may well convert them: a
        // big-endian stream given to the callback with dir 1 is not of the stream form and stays,
        // yet dir 0 would flip it.
        ASSERT_EQ(walk(y.p.get(), y.n, int16_t(1 - dir)), 0);
        ASSERT_EQ(y.bytes(), in);
    };
    for (size_t n = 0; n < stored.size(); n++) once(Bytes(stored.begin(), stored.begin() + n), 0);
    for (size_t i = 0; i < stored.size(); i++) {
        // 0xFF turns a zero high byte into a negative count or length; 0x01 moves a low byte by
        // one, as from 2 to 3.
        for (uint8_t flip : {uint8_t(0xFF), uint8_t(0x01)}) {
            Bytes b = stored;
            b[i] ^= flip;
            once(b, 0);
            // The stored form read as host order gives wild counts: the 'styl' count 2 reads as
            // 512, which would need 10242 bytes.
            once(b, 1);
        }
    }
}

Builder styl(Order o) {
    Builder d(o);
    d.s16(2);
    // Each element is 4 + 6 + 2 + 8 = 20 bytes. The unequal byte pair 1, 0 would come out swapped
    // if the converter touched bytes 10 and 11.
    d.s32(0).s16(16).s16(12).s16(3).u8(1).u8(0).s16(12).rgb(1, 2, 3);
    d.s32(5).s16(20).s16(15).s16(4).u8(2).u8(0).s16(18).rgb(4, 5, 6);
    return d;
}

int16_t callback(void* p, uint32_t n, int16_t dir, OSType type) {
    return int16_t(flipourscrapformats(FourCC("rsrc"), type, 0, p, n, dir == 1, nullptr));
}

}  // namespace

TEST(Flavours, EachFormConvertsToHostOrderAndBack) {
    expectflavour(endianswapwestreamscrap, [](Order o) { return stream(o, false); });
    expectflavour(endianswapwestreamscrap, [](Order o) { return stream(o, true); });
    expectflavour(endianswapwefontable, fonttable);
    expectflavour(endianswapsoupscrap, soup);
    expectflavour(endianswaptestylscrap, styl);
    expectflavour([](void* p, uint32_t n, int16_t dir) { return callback(p, n, dir, FourCC("WEru")); },
                  [](Order o) { return stream(o, true); });
    expectflavour([](void* p, uint32_t n, int16_t dir) { return callback(p, n, dir, FourCC("FISH")); },
                  fonttable);
    expectflavour([](void* p, uint32_t n, int16_t dir) { return callback(p, n, dir, FourCC("SOUP")); }, soup);
}

TEST(Flavours, FormatTablesConvertWholeUnitsOnly) {
    // 20 bytes: two units of two numbers, the last 4 bytes unchanged.
    Exact x(formatunits(Order::big, 2, 4).bytes());
    ASSERT_EQ(callback(x.p.get(), x.n, 0, FourCC("WEcf")), 0);
    EXPECT_EQ(x.bytes(), formatunits(Order::little, 2, 4).bytes());
    // Seven bytes are less than one 8-byte unit, so nothing may change.
    Exact y(Bytes{1, 2, 3, 4, 5, 6, 7});
    endianswapweparagraphformat(y.p.get(), y.n);
    EXPECT_EQ(y.bytes(), (Bytes{1, 2, 3, 4, 5, 6, 7}));
}

TEST(Flavours, StreamsThatAreNotOfTheStreamFormAreLeftAlone) {
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
    };
    // Each byte spoils its field in both orders, since the walker compares the whole number. 24 +
    // 16 + 14 + 14 + 18 + 16 = 102 steps over the stream header and the first record to the second
    // record's tag.
    const Case cases[] = {
        {"header number at 4 not zero", 7, 1},
        {"header number at 0 not zero", 0, 0x80},
        {"type other than 'list'", 12, 'L'},
        {"second record tag other than 'reco'", 24 + 16 + 14 + 14 + 18 + 16, 'R'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int16_t dir : {0, 1}) {
            Bytes b = stream(dir ? Order::little : Order::big).bytes();
            b[c.at] = c.value;
            Exact x(b);
            EXPECT_EQ(endianswapwestreamscrap(x.p.get(), x.n, dir), 1);
            EXPECT_EQ(x.bytes(), b);
            // The first call left the bytes alone, so the same block serves the callback, which
            // turns the 1 into 0.
            EXPECT_EQ(callback(x.p.get(), x.n, dir, FourCC("WEst")), 0);
            EXPECT_EQ(x.bytes(), b);
        }
    }
}

TEST(Flavours, StreamHeaderAloneAndShortStreams) {
    Builder big(Order::big), host(Order::little);
    // The fifth number, at 16, is the record count; with 0 the walk ends after flipping the six
    // header words.
    for (Builder* b : {&big, &host}) b->s32(0).s32(0).s32(5).fourcc("list").s32(0).s32(6);
    Exact x(big.bytes());
    ASSERT_EQ(endianswapwestreamscrap(x.p.get(), x.n, 0), 0);
    EXPECT_EQ(x.bytes(), host.bytes());
    Exact y(Bytes(23, 9));
    EXPECT_EQ(endianswapwestreamscrap(y.p.get(), y.n, 0), 0);
    EXPECT_EQ(y.bytes(), Bytes(23, 9));
}

TEST(Flavours, DamagedFlavoursAnswerAnError) {
    // An item whose length runs past the stream.
    Bytes b = stream(Order::big).bytes();
    // High byte of the first item's length, at 48: the length becomes at least 0x10000000, still
    // positive, so the bound refuses it and not the sign test.
    b[24 + 16 + 8] = 0x10;
    Exact x(b);
    EXPECT_EQ(callback(x.p.get(), x.n, 0, FourCC("WEst")), kErrDamagedRecord);
    EXPECT_EQ(x.bytes(), b);
    // A font table claiming three entries in two entries' room.
    Bytes f = fonttable(Order::big).bytes();
    // Low byte of the count at 8: three entries need 64 bytes, the table has 48.
    f[11] = 3;
    Exact y(f);
    EXPECT_EQ(callback(y.p.get(), y.n, 0, FourCC("FISH")), kErrDamagedRecord);
    EXPECT_EQ(y.bytes(), f);
    // Other types are not looked at.
    EXPECT_EQ(callback(y.p.get(), y.n, 0, FourCC("TEXT")), 0);
    EXPECT_EQ(y.bytes(), f);
}

TEST(Flavours, PrintRecord) {
    Bytes x = printrecord(Order::big).bytes();
    // The converter takes no size, so a fixture of another length must stop the test before it
    // runs.
    ASSERT_EQ(x.size(), 120u);
    endianswapTHPrint(x.data());
    EXPECT_EQ(x, printrecord(Order::little).bytes());
}

// The fixed parts one at a time, each against its layout built in both orders.
TEST(Flavours, FixedParts) {
    const FixedSwapCase cases[] = {
        {"stream header", endianswapwestreamheader,
         [](Builder& b) {
             b.s32s({0, 0, 3}).fourcc("list").s32s({1, 6});
         },
         24},
        {"record header", endianswapwerecordheader,
         [](Builder& b) {
             b.fourcc("reco").s32s({2, 3, 4});
         },
         16},
        {"list header", endianswapwelistheader,
         [](Builder& b) {
             b.s32s({1, 2, 3, 4});
         },
         16},
        {"font table header", endianswapwefontableheader,
         [](Builder& b) {
             b.s32s({1, 2, 5, 4});
         },
         16},
        {"item header", endianswapwekeyitemheader, [](Builder& b) { b.fourcc("key ").fourcc("long").s32(4); },
         12},
        {"font table entry", endianswapwefontablentry,
         [](Builder& b) {
             b.s16s({1, 2}).s32s({3, 4, 5});
         },
         16},
        {"object record header", endianswapsoup,
         [](Builder& b) {
             b.s32s({1, 2, 3, 40}).s16s({5, 6, 7, 8});
         },
         24},
        {"object placement", endianswapobjectplacement,
         [](Builder& b) {
             b.s16s({1, -2, 300});
         },
         6},
        {"band information", endianswapTPrXInfo_wrap,
         [](Builder& b) {
             // Called through the wrapper, so this covers endianswapTPrXInfo as well.
             b.s16s({1, 2, 3, 4, 5});
         },
         10},
    };
    for (const FixedSwapCase& c : cases) checkfixedswap(c);
}
