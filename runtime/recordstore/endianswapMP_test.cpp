/*
 * Checks the byte-order converters by building the same record twice, once big-endian and once
 * little-endian as the host's form, and requiring a conversion of the first to equal the second.
 * Most tests then convert back and compare with the stored bytes. For variable-size resources,
 * expectsoundondamage also cuts and damages the data and requires either a refusal that changes
 * nothing or a conversion the other direction undoes. The expected host form is little-endian, so
 * the tests assume a little-endian machine.
 */
#include "runtime/recordstore/endianswapMP.h"
#include "runtime/types/errors.h"

#include "testing/bytes/recordfixtures.h"
#include "runtime/recordstore/endianswapMP_resources.h"
#include "runtime/recordstore/fixedswap_testkit.h"
#include "runtime/types/layouts.h"
#include "testing/handles/handles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <memory>

using namespace fixtures;

namespace {

using Walker = std::function<int16_t(void*, uint32_t, int16_t)>;

// A refused walk leaves the bytes alone; an accepted one is undone by the reverse walk.
void expectsoundondamage(const Walker& walk, const Bytes& stored, int16_t refusal = kErrDamagedRecord) {
    // Runs one walk on a private copy, so each damaged input starts fresh. An ASSERT that fails
    // leaves only this lambda; the loops below go on with the next input.
    auto once = [&](const Bytes& in, int16_t dir) {
        Exact x(in);
        int16_t r = walk(x.p.get(), x.n, dir);
        if (r != 0) {
            // Besides kErrDamagedRecord one more answer may be allowed, because damage to a
            // sound's format word is reported as a wrong format.
            ASSERT_TRUE(r == kErrDamagedRecord || r == refusal) << r;
            ASSERT_EQ(x.bytes(), in);
            return;
        }
        // The reverse walk must find the same counts in the converted bytes, now in the opposite
        // order, so it gets the opposite direction.
        ASSERT_EQ(walk(x.p.get(), x.n, int16_t(1 - dir)), 0);
        ASSERT_EQ(x.bytes(), in);
    };
    // Tries every length from 0 to one byte short of the whole, in the direction that suits stored
    // bytes.
    for (size_t n = 0; n < stored.size(); n++) once(Bytes(stored.begin(), stored.begin() + n), 0);
    for (size_t i = 0; i < stored.size(); i++) {
        // The three masks invert a whole byte, flip its top bit (which makes a count negative when
        // it hits the high byte) and flip its lowest bit (which moves a count by 1 or by 256). A
        // 32-byte colour table thus gets 32 cuts and 32 * 3 * 2 = 192 damaged walks.
        for (uint8_t flip : {uint8_t(0xFF), uint8_t(0x80), uint8_t(0x01)}) {
            Bytes b = stored;
            b[i] ^= flip;
            once(b, 0);
            // Direction 1 on big-endian bytes reads the counts reversed: a stored count of 2 is
            // taken as 512, which exercises the size checks with large values.
            once(b, 1);
        }
    }
}

using tvhandles::handbytes;

}  // namespace

TEST(SpotRecords, ConvertByKindFlagsAndStyle) {
    // The rows cover each way through flipbranch and both answers of endianspotisversion4. Styles
    // 302 and 303 take the list layout and 300 the other field layout; kind 3 reaches the default
    // case.
    const Spot spots[] = {
        {.style = 200, .kind = 1, .flags = 0x200000},  // a version-4 button: its control words too
        {.style = 200, .kind = 1, .flags = 0x40},      // other buttons leave bytes 34 to 49 alone
        {.style = 300, .kind = 2},                     // text field
        {.style = 302, .kind = 2},                     // list field
        {.style = 303, .kind = 2},
        {.style = 104, .kind = 0},  // graphic
        {.style = 7, .kind = 3},    // no kind-dependent bytes
    };
    for (const Spot& s : spots) {
        SCOPED_TRACE(testing::Message() << "style " << s.style << " kind " << s.kind);
        Builder big(Order::big), host(Order::little);
        spotrecord(big, s);
        spotrecord(host, s);
        Bytes x = big.bytes();
        // The kind and flags are still big-endian here, so they must be read reversed; on the way
        // back below they are already in host order. Using the wrong direction would choose the
        // wrong layout for bytes 34 to 45 and 70 to 81.
        endianswapspotBtoL(x.data());
        EXPECT_EQ(x, host.bytes());
        endianswapspotLtoB(x.data());
        EXPECT_EQ(x, big.bytes());
    }
    EXPECT_EQ(endianspotisversion4(1, 0x200000), 1);
    // The bit alone is not enough, and neither is the kind alone, as the next line shows.
    EXPECT_EQ(endianspotisversion4(2, 0x200000), 0);
    EXPECT_EQ(endianspotisversion4(1, 0x40), 0);
}

TEST(SpotRecords, BranchConvertsOnlyBytes70To81) {
    Builder big(Order::big), host(Order::little);
    spotrecord(big, {.style = 300, .kind = 2});
    spotrecord(host, {.style = 300, .kind = 2});
    Bytes x = host.bytes();  // the style must be in host order
    // Only these 12 bytes are put back to big-endian. Comparing the whole record afterwards
    // therefore also shows that nothing outside them was touched.
    std::memcpy(x.data() + 70, big.bytes().data() + 70, 12);
    endianswapbranch(x.data(), 2);
    EXPECT_EQ(x, host.bytes());
}

TEST(Elements, ScriptTailsOfHandles) {
    Builder b(Order::big), h(Order::little);
    script(b, "on x\rend x\r");
    script(h, "on x\rend x\r");
    // Drops the fixture's first 4 bytes and its last one, so that the tail ends the block:
    // endianswapscript finds the tail by counting back from the end of the handle.
    Bytes stored(b.bytes().begin() + 4, b.bytes().end() - 1),
        host(h.bytes().begin() + 4, h.bytes().end() - 1);
    Handle s = tvhandles::hand(stored);
    endianswapscript(s);
    EXPECT_EQ(handbytes(s), host);
    DisposeHandle(s);
    // One byte less than the 24 of a tail, the largest size that must be left alone.
    Handle shorter = tvhandles::hand(Bytes(23, 1));  // shorter than its tail: left alone
    endianswapscript(shorter);
    EXPECT_EQ(handbytes(shorter), Bytes(23, 1));
    DisposeHandle(shorter);
}

TEST(Elements, VirnameConvertsTheNumberBeforeTheZeroUnit) {
    struct Case {
        int16_t n;
        int zeroat;  // unit holding zero, -1 none
        bool converted;
    };
    // A zero at unit 129 is found but exempt, and one at unit 0 is never reached because the
    // search stops at 1. The last row starts from another n.
    const Case cases[] = {
        {129, 100, true}, {129, 129, false}, {129, -1, false}, {129, 0, false}, {5, 3, true}};
    for (const Case& c : cases) {
        uint16_t units[130];
        // No unit is zero by itself (they run from 0x0100 to 0x0181), so the search can stop only
        // at the zero planted below.
        for (int i = 0; i < 130; i++) units[i] = uint16_t(0x0100 + i);
        if (c.zeroat >= 0) units[c.zeroat] = 0;
        uint16_t before[130];
        std::memcpy(before, units, sizeof units);
        endianswapvirname(units, c.n);
        if (c.converted) {
            // The pair starts one unit before the zero. For a zero at 100, unit 99 holds 0x0163,
            // so the bytes 63 01 00 00 must become 00 00 01 63.
            uint32_t was, now;
            std::memcpy(&was, before + c.zeroat - 1, 4);
            std::memcpy(&now, units + c.zeroat - 1, 4);
            EXPECT_EQ(now, __builtin_bswap32(was));
            // Units below the pair must stay as they were; for a zero at 3 these are units 0 and
            // 1, 4 bytes.
            EXPECT_EQ(std::memcmp(units, before, 2 * (c.zeroat - 1)), 0);
        } else {
            EXPECT_EQ(std::memcmp(units, before, sizeof units), 0) << c.zeroat;
        }
    }
}

TEST(Elements, CardListEntriesAndDirectoryEntries) {
    uint32_t entry[16];
    // The four bytes of each value differ, so a partial or wrong reversal cannot pass unnoticed.
    for (uint32_t i = 0; i < 16; i++) entry[i] = 0x01020304u + i;
    uint32_t copy[16];
    std::memcpy(copy, entry, sizeof entry);
    endianswapword(entry);  // a single entry: all sixteen numbers
    for (int i = 0; i < 16; i++) EXPECT_EQ(entry[i], __builtin_bswap32(copy[i]));
    // Two packed entries: 00 01 with 00 00 00 02, then from offset 6 00 03 with 00 00 00 04.
    uint8_t refs[12] = {0, 1, 0, 0, 0, 2, 0, 3, 0, 0, 0, 4};
    endianswaprefs(refs, 2);
    EXPECT_EQ(peek16(refs, 0), 1);
    EXPECT_EQ(peek32(refs, 2), 2);
    EXPECT_EQ(peek16(refs, 6), 3);
    EXPECT_EQ(peek32(refs, 8), 4);
}

// The fixed parts and small elements, each against its layout built in both orders; converting twice
// restores the bytes.
TEST(Elements, FixedPartsAndSmallElements) {
    using Layout = void (*)(Builder&);
    const struct {
        const char* name;
        // A std::function rather than a plain pointer, so that converters taking a count can be
        // wrapped in a lambda that fixes it.
        std::function<void(void*)> convert;
        Layout layout;
    } cases[] = {
        {"theme spot", endianswapthemespot,
         [](Builder& b) {
             // The two single bytes at 8 and 9 must stay in place between the numbers at 6 and 10;
             // the element is 12 bytes.
             b.s16s({1, 2, 3, 4}).u8(9).u8(8).s16(5);
         }},
        {"embedded object header", endianswapiota,
         [](Builder& b) {
             b.s32s({1, 2, 3, 4, 5, 6, 7, 8});
         }},
        {"user property", endianswapuprop,
         [](Builder& b) {
             b.s32s({1, 2, 3});
         }},
        {"alternate entry", endianswapalt,
         [](Builder& b) {
             b.s32s({200, 16});
         }},
        {"share", endianswapshare,
         [](Builder& b) {
             b.s16s({1, 2, 3, 4});
         }},
        {"style element", endianswapscrapelement,
         [](Builder& b) {
             // Adds up to 4 + 6 + 2 + 8 = 20 bytes, with the single bytes at 10 and 11 left alone.
             b.s32(1).s16s({2, 3, 4}).u8(5).u8(6).s16s({7, 8, 9, 10});
         }},
        {"rect", endianswaprect, [](Builder& b) { b.rect(1, 2, 3, 4); }},
        {"point", endianswapoint, [](Builder& b) { b.point(-1, 2); }},
        {"rgb", endianswaprgb, [](Builder& b) { b.rgb(0xFFFF, 0x1234, 1); }},
        {"book", endianswapbook,
         [](Builder& b) {
             b.s32s({1, 2, 3, 4});
         }},
        {"books", [](void* p) { endianswapbooks(p, 2); },
         [](Builder& b) {
             b.s32s({1, 2, 3, 4, 5, 6, 7, 8});
         }},
        {"shorts", [](void* p) { endianswapshorts(p, 3); },
         [](Builder& b) {
             // The byte after the three numbers must survive, which shows that the count is kept
             // to.
             b.s16s({1, -2, 3}).u8(7);
         }},
        {"menu item", endianswapitem,
         [](Builder& b) {
             b.s16(1).s32s({2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
         }},
        {"resource fixed part", endianswapxres,
         [](Builder& b) {
             b.s16(6).s32s({1, 2, 3});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Builder big(Order::big), host(Order::little);
        c.layout(big);
        c.layout(host);
        Exact x(big.bytes());
        c.convert(x.p.get());
        EXPECT_EQ(x.bytes(), host.bytes());
        // These converters have no direction, so the same call must undo itself.
        c.convert(x.p.get());
        EXPECT_EQ(x.bytes(), big.bytes());
    }
    // The fixed parts of the record fixtures, each kind's converter against the fixture's first bytes.
    const struct {
        const char* name;
        Bytes (*make)(Order);
        void (*convert)(void*);
        // The length of the fixed part; the fixtures build whole records and are cut to it below.
        size_t fixed;
    } parts[] = {{"head", headrecord, endianswaphead, sizeof(HeadObject)},
                 {"menu", menurecord, endianswapmenu, sizeof(MenuObject)},
                 {"card", cardrecord, endianswapcard, sizeof(CardObject)},
                 {"background", backrecord, endianswapback, sizeof(BackObject)}};
    for (const auto& p : parts) {
        SCOPED_TRACE(p.name);
        Bytes big = p.make(Order::big), host = p.make(Order::little);
        // Both forms are cut alike, because the converter leaves what follows the fixed part for
        // the walkers to handle.
        big.resize(p.fixed);
        host.resize(p.fixed);
        Bytes x = big;
        p.convert(x.data());
        EXPECT_EQ(x, host);
    }
    // Card-list entries as the page walk converts them.
    Bytes page = pagerecord(Order::big, 3), want = pagerecord(Order::little, 3);
    // Starts after the 2-byte kind, which endianswapwords does not convert, so the comparison
    // skips it too. Three is an odd count, so the first entry's second half must come out
    // converted.
    endianswapwords(page.data() + 2, 3);
    EXPECT_TRUE(std::equal(page.begin() + 2, page.end(), want.begin() + 2));
}

TEST(Resources, ColourTables) {
    // The stored count is the number of entries minus 1: -1 means no entries (8 bytes), 0 means
    // one (16 bytes) and 2 means three (32 bytes).
    for (int16_t count : {int16_t(-1), int16_t(0), int16_t(2)}) {
        SCOPED_TRACE(count);
        const Bytes stored = clut(Order::big, count), host = clut(Order::little, count);
        EXPECT_EQ(stored.size(), size_t(8 + 8 * (count + 1)));
        Exact x(stored);
        ASSERT_EQ(endianswapclut(x.p.get(), x.n, 0), 0);
        EXPECT_EQ(x.bytes(), host);
        ASSERT_EQ(endianswapclut(x.p.get(), x.n, 1), 0);
        EXPECT_EQ(x.bytes(), stored);
    }
    expectsoundondamage(endianswapclut, clut(Order::big, 2));
}

TEST(Resources, ColourIcon) {
    const Bytes stored = cicon(Order::big), host = cicon(Order::little);
    Handle h = tvhandles::hand(stored);
    // The table checked below starts at 82 + 16 * 2 + 16 * 2 = 146, and its count word 6 bytes
    // further on; a count of 1 there means two entries.
    ASSERT_EQ(endianswapcicon(h, 0), 0);
    EXPECT_EQ(handbytes(h), host);
    // The colour table lies after 16 rows of 2 mask bytes and 16 rows of 2 bitmap bytes.
    EXPECT_EQ(peek16(HandlePtr(h), 146 + 6), 1);
    // Now the row sizes and bounds are in host order, and direction 1 reads them so to find the
    // table again.
    ASSERT_EQ(endianswapcicon(h, 1), 0);
    EXPECT_EQ(handbytes(h), stored);
    DisposeHandle(h);
    expectsoundondamage(endianswapciconbytes, stored);
}

TEST(Resources, SoundsKeepEachSampleInPlace) {
    for (Sound s : {Sound::eight, Sound::mono16, Sound::stereo16}) {
        SCOPED_TRACE(int(s));
        const Bytes stored = sound(Order::big, s), host = sound(Order::little, s);
        Handle h = tvhandles::hand(stored);
        ASSERT_EQ(endianswapsnd2(h, 0), 0);
        EXPECT_EQ(handbytes(h), host);
        ASSERT_EQ(endianswapsnd2(h, 1), 0);
        EXPECT_EQ(handbytes(h), stored);
        DisposeHandle(h);
        // sndformaterr is allowed since damage can hit the format word, and since a direction 1
        // walk over stored bytes reads the format 00 02 as 512 and refuses it.
        expectsoundondamage(endianswapsnd2bytes, stored, sndformaterr);
    }
    // Stereo: the left sample of each frame stays first, at the end of the 64-byte header.
    Exact x(sound(Order::big, Sound::stereo16));
    // The sound header starts at 6 + 2 * 8 = 22, after two commands, and the samples 64 bytes
    // later at 86. Reversed as one 32-bit unit, the frame 01 02 0A 0B would give 0x0A0B first;
    // sample by sample, 0x0102 stays first.
    ASSERT_EQ(endianswapsnd2bytes(x.p.get(), x.n, 0), 0);
    EXPECT_EQ(peek16(x.p.get(), 22 + 64), 0x0102);
    EXPECT_EQ(peek16(x.p.get(), 22 + 66), 0x0A0B);
}

// Each fixed-size converter against its layout built in both orders; converting twice restores.
TEST(Resources, FixedRecords) {
    const FixedSwapCase cases[] = {
        {"pixmap", endianswapixmap,
         [](Builder& b) {
             // The numbers fill 4 + 2 + 8 + 2 + 2 + 12 + 8 = 38 bytes, and the last three bring
             // the map to 50.
             b.s32(1).s16(2).rect(3, 4, 5, 6).s16(7).s16(8).s32s({9, 10, 11}).s16s({12, 13, 14, 15});
             b.s32s({16, 17, 18});
         },
         50},
        {"bitmap", endianswapbitmap, [](Builder& b) { b.s32(1).s16(2).rect(3, 4, 5, 6); }, 14},
        {"brushes", endianswapbrushes,
         [](Builder& b) {
             for (int16_t i = 1; i <= 16; i++) b.s16(int16_t(i * 257));
         },
         32},
        {"matrix", endianswapmatrix,
         [](Builder& b) {
             b.s32s({1, 2, 3, 4, 5, 6, 7, 8, 0x10000});
         },
         36},
        {"sound command", endianswapsndcommand, [](Builder& b) { b.s16(0x51).s16(2).s32(3); }, 8},
        {"sound header", endianswapsoundheader,
         [](Builder& b) {
             // Only the first 20 bytes are numbers; the bytes at 20 and 21 must not change, and 20
             // is the encoding that walksnd2 switches on.
             b.s32s({1, 2, 0x56EE8BA3, 4, 5}).u8(0).u8(60);
         },
         22},
        {"extended sound header", endianswapextsoundheader,
         [](Builder& b) {
             // After the two single bytes at 20 and 21 come a 32-bit number at 22 and five 16-bit
             // ones from 26. The next line starts at 36 and puts the sample size, 16, at 48.
             b.s32s({1, 2, 3, 4, 5}).u8(0xFF).u8(60).s32(6).s16s({0x400E, 0x0AC4, 7, 8, 9});
             b.s32s({10, 11, 12}).s16s({16, 13}).s32s({14, 15, 16});
         },
         64},
        {"compressed sound header", endianswapcmpsoundheader,
         [](Builder& b) {
             // Same as the extended header up to 36; then five 32-bit numbers reach 56, so the
             // sample size is the second of the last four words, at 58.
             b.s32s({1, 2, 3, 4, 5}).u8(0xFE).u8(60).s32(6).s16s({0x400E, 0x0AC4, 7, 8, 9});
             b.s32s({10, 11, 12, 13, 14}).s16s({15, 16, 17, 18});
         },
         64},
    };
    for (const FixedSwapCase& c : cases) checkfixedswap(c);
    // Two conversions must cancel out, and the bytes 9 and 8 after the count are never touched.
    Handle pats = tvhandles::hand({0, 3, 9, 8});
    ASSERT_EQ(endianswapatternsBtoL(pats), 0);
    ASSERT_EQ(endianswapatternsLtoB(pats), 0);
    EXPECT_EQ(handbytes(pats), (Bytes{0, 3, 9, 8}));
    DisposeHandle(pats);
}

TEST(Resources, SoundsOfOtherFormsAndEncodings) {
    // A format-1 resource is refused untouched.
    Bytes format1 = sound(Order::big, Sound::mono16);
    // The low byte of the big-endian format word, so the format reads as 1.
    format1[1] = 1;
    Exact a(format1);
    EXPECT_EQ(endianswapsnd2bytes(a.p.get(), a.n, 0), sndformaterr);
    EXPECT_EQ(a.bytes(), format1);
    // An unknown encoding converts only the first three words.
    Bytes unknown = sound(Order::big, Sound::mono16);
    // The encoding byte, 20 bytes into the sound header at 22. 0x42 matches none of the three
    // known encodings, so walksnd2 takes its default case.
    unknown[22 + 20] = 0x42;
    Exact b(unknown);
    ASSERT_EQ(endianswapsnd2bytes(b.p.get(), b.n, 0), 0);
    // The command count is the third word and is now in host order, while everything from offset 6
    // must be as stored.
    EXPECT_EQ(peek16(b.p.get(), 4), 2);
    EXPECT_EQ(std::memcmp(b.p.get() + 6, unknown.data() + 6, unknown.size() - 6), 0);
    // A compressed header whose word at 58 is 0 leaves its data alone.
    Bytes cmp = sound(Order::big, Sound::mono16);
    // Turns the header into a compressed one, whose sample size is read at 58 instead of 48; a
    // size of 0 stops the walk before the samples.
    cmp[22 + 20] = 0xFE;
    Exact c(cmp);
    ASSERT_EQ(endianswapsnd2bytes(c.p.get(), c.n, 0), 0);
    EXPECT_EQ(std::memcmp(c.p.get() + 22 + 64, cmp.data() + 22 + 64, 6), 0);
    // A command count running past the data.
    Bytes many = sound(Order::big, Sound::eight);
    // Sets the low byte of the command count. A count of 127 would put the sound header at 6 + 8 *
    // 127 = 1022, far beyond this short sound.
    many[5] = 0x7F;
    Exact d(many);
    EXPECT_EQ(endianswapsnd2bytes(d.p.get(), d.n, 0), kErrDamagedRecord);
    EXPECT_EQ(d.bytes(), many);
}

TEST(Resources, ImportedResourcesByType) {
    Bytes cursor(68, 0x11);
    // The hot spot is stored big-endian at 64 to 67, as 7 and 9.
    cursor[64] = 0;
    cursor[65] = 7;
    cursor[66] = 0;
    cursor[67] = 9;
    Handle h = tvhandles::hand(cursor);
    ASSERT_EQ(endianswapcurs(h), 0);
    EXPECT_EQ(peek16(HandlePtr(h), 64), 7);
    EXPECT_EQ(peek16(HandlePtr(h), 66), 9);
    EXPECT_EQ(std::memcmp(HandlePtr(h), cursor.data(), 64), 0);
    DisposeHandle(h);
    Handle other = tvhandles::hand(cursor);
    // A type without a converter answers 0 and changes nothing, so success here does not mean that
    // bytes were converted.
    ASSERT_EQ(endianswapimportedxres(other, FourCC("ICN#"), 0), 0);
    EXPECT_EQ(handbytes(other), cursor);
    // Below the 68 bytes of a cursor, so the hot spot would lie outside the data.
    SetHandleSize(other, 60);
    EXPECT_EQ(endianswapimportedxres(other, FourCC("CURS"), 0), kErrDamagedRecord);
    DisposeHandle(other);
    Handle c = tvhandles::hand(clut(Order::big, 0));
    ASSERT_EQ(endianswapimportedxres(c, FourCC("clut"), 0), 0);
    EXPECT_EQ(handbytes(c), clut(Order::little, 0));
    DisposeHandle(c);
    Handle pats = tvhandles::hand({0, 2, 1, 2, 3});
    ASSERT_EQ(endianswapatternsBtoL(pats), 0);
    // Only the 2-byte count is reversed; the pattern bytes keep their order.
    EXPECT_EQ(handbytes(pats), (Bytes{2, 0, 1, 2, 3}));
    DisposeHandle(pats);
}

TEST(Resources, Polygons) {
    Builder big(Order::big), host(Order::little);
    // A size word of 18 means (18 - 10) / 4 = 2 points. The two letters after them lie beyond the
    // stated size and must stay, which is accepted because the data may be longer than the size
    // word says.
    for (Builder* b : {&big, &host}) b->s16(18).rect(0, 0, 9, 9).point(1, 2).point(3, 4).raw("zz");
    Exact x(big.bytes());
    ASSERT_EQ(endianswapolygon(x.p.get(), x.n, 0), 0);
    EXPECT_EQ(x.bytes(), host.bytes());
    // Below 10 bytes: the size word and rect only.
    Builder small(Order::big);
    // The size word says 4, though 14 bytes are present, so no point is counted.
    small.s16(4).rect(1, 2, 3, 4).point(5, 6);
    Exact y(small.bytes());
    ASSERT_EQ(endianswapolygon(y.p.get(), y.n, 0), 0);
    // The point's first number is still the bytes 00 05, which the host reads as 0x0500.
    EXPECT_EQ(peek16(y.p.get(), 10), int16_t(0x0005 << 8));
    expectsoundondamage(endianswapolygon, big.bytes());
}

TEST(Resources, FloatsAreReversedBitForBit) {
    // In order: 1.5, a signalling NaN, a negative quiet NaN with a payload, the smallest subnormal
    // and negative zero.
    const uint32_t patterns[] = {0x3FC00000u, 0x7F800001u, 0xFFC00001u, 0x00000001u, 0x80000000u};
    for (uint32_t p : patterns) {
        float f = std::bit_cast<float>(p);
        // Bit patterns are compared, not floats: a NaN never equals itself, and negative zero
        // equals zero.
        EXPECT_EQ(std::bit_cast<uint32_t>(Float32HostToBig(f)), __builtin_bswap32(p));
        EXPECT_EQ(std::bit_cast<uint32_t>(Float32BigToHost(Float32HostToBig(f))), p);
        EXPECT_EQ(std::bit_cast<uint32_t>(mySwapFloat(p)), __builtin_bswap32(p));
    }
    // The bytes 00 01 00 00 reversed are 00 00 01 00.
    EXPECT_EQ(mySwapFixed(0x00010000), 0x00000100);
    uint8_t ext[10] = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 1};
    mySwapFloat80(ext);
    // Each pair of bytes is swapped where it stands. Reversing all ten bytes would instead move
    // the leading 40 0E to the end.
    const uint8_t want[10] = {0x0E, 0x40, 0x44, 0xAC, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(std::memcmp(ext, want, 10), 0);
}
