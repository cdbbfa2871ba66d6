/*
 * Checks how stored records are measured and split into sub-blocks, and how alternate-data and
 * user-property lists are unpacked, sized, changed, copied and released. The layout tests build
 * little-endian records in memory and compare the scanners' answers with offsets worked out by
 * hand. The list tests build real handles and ask afterwards which of them are still valid, so
 * much of what they pin down is ownership: which call frees a block and which leaves it to the
 * caller. They share a fixture that swaps the fatal hook and cancels a pending allocation failure
 * after the test.
 */
#include "runtime/recordstore/transMP_layout.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/types/errors.h"

#include "runtime/core/fatalRT_testkit.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/bytes/bytebuilder.h"

#include "runtime/recordstore/transMP_testkit.h"
#include "testing/handles/handles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using tvbytes::Builder;
using tvbytes::Order;

namespace {

using tvhandles::hand;

// Copies the entry out instead of pointing into the list, since a later call may resize or move
// the handle's block. Entries are 8 bytes, so entry 2 starts at byte 16; the index is not checked
// against the list.
AltEntry altat(Handle list, int i) {
    AltEntry e;
    std::memcpy(&e, HandlePtr(list) + 8 * i, 8);
    return e;
}
UserPropEntry propat(Handle list, int i) {
    UserPropEntry e;
    std::memcpy(&e, HandlePtr(list) + 12 * i, 12);
    return e;
}

// A failed ASSERT leaves the test body early but TearDown still runs, so a pending allocation
// failure or a replaced fatal hook does not reach the next test.
struct Lists : ::testing::Test {
    void SetUp() override { setfatalhook(throwingfatalhook); }
    void TearDown() override {
        MemTestFailAllocation(0);
        setfatalhook(nullptr);
    }
};

// Returns without doing anything, so the code that reported the fatal error carries on and its own
// error path can be tested.
void quietfatal(int16_t, const char*, const char*, int, const char*) {}

// A stored window with p card-list pages: fixed part, pages, then script, user properties and name.
std::vector<uint8_t> window(int16_t pages, int32_t propslot) {
    Builder b(Order::little);
    b.s16(4)
        .s16(0)
        .s32(15)
        .s32(0)
        .s32(0)
        .s32(100)
        .s16(0)
        .s16(0)
        .rect(0, 0, 300, 400)
        .rect(120, 100, 300, 350);
    // The fixed part comes to 66 bytes: 40 before these six slots, 24 for the slots and 2 for the
    // page count. A page adds 6, so three pages give 66 + 18 = 84. A non-zero slot announces a
    // sub-block, and propslot is the fourth.
    b.s32s({1, 1, 0, propslot, 0, 0}).s16(pages);
    for (int i = 0; i < pages; i++) b.s16(1).s32(10 + i);
    b.begin().raw("script").fill(24).end();
    // Written only when the slot is non-zero, because the scanner decides from the slots which
    // blocks to expect.
    if (propslot) b.begin().s16(0).end();
    b.block("name");
    return b.take();
}

}  // namespace

// Block starts here are 0, 10 and 14: 4 + 5 bytes plus a pad byte make 10, an empty block takes
// just its length word, and "xy" ends the buffer at 20.
TEST(Layout, SubBlocksTakeTheirLengthAndPad) {
    Builder b(Order::little);
    b.block("abcde", 0xEE).block("").block("xy");
    const auto& bytes = b.bytes();
    uint32_t len, next;
    ASSERT_EQ(readsubblock(bytes.data(), uint32_t(bytes.size()), 0, &len, &next), 0);
    EXPECT_EQ(len, 5u);
    EXPECT_EQ(next, 10u);
    ASSERT_EQ(readsubblock(bytes.data(), uint32_t(bytes.size()), next, &len, &next), 0);
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(next, 14u);
    // The last block may lack its pad byte; a block longer than what is left is damaged.
    ASSERT_EQ(readsubblock(bytes.data(), 9, 0, &len, &next), 0);
    EXPECT_EQ(next, 9u);
    EXPECT_EQ(readsubblock(bytes.data(), 8, 0, &len, &next), kErrDamagedRecord);
    EXPECT_EQ(readsubblock(bytes.data(), uint32_t(bytes.size()), 18, &len, &next), kErrDamagedRecord);
    const uint8_t negative[] = {0, 0, 0, 0x80};
    EXPECT_EQ(readsubblock(negative, 4, 0, &len, &next), kErrDamagedRecord);
}

TEST(Layout, FixedPartsByKind) {
    uint32_t fixed;
    auto w3 = window(3, 0);
    ASSERT_EQ(storedfixedsize(w3.data(), uint32_t(w3.size()), &fixed), 0);
    EXPECT_EQ(fixed, 84u);
    auto w0 = window(0, 0);
    ASSERT_EQ(storedfixedsize(w0.data(), uint32_t(w0.size()), &fixed), 0);
    EXPECT_EQ(fixed, 66u);
    struct Case {
        std::vector<uint8_t> rec;
        int16_t err;
    };
    const Case cases[] = {
        {{9, 0, 0, 0}, kErrDamagedRecord},
        {{0xFF, 0xFF, 0, 0}, kErrDamagedRecord},
        {{7, 0, 1, 2}, kErrDamagedRecord},  // a card shorter than 56 bytes
        {{2, 0}, 0},                        // a page with no entries
        {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, kErrDamagedRecord},  // one rack missing
    };
    for (const Case& c : cases)
        EXPECT_EQ(storedfixedsize(c.rec.data(), uint32_t(c.rec.size()), &fixed), c.err);
}

TEST(Layout, StoredBlocksFollowTheKindsOrder) {
    int16_t n;
    StoredBlock blocks[8];
    auto w = window(3, 1);
    ASSERT_EQ(scanstoredrecord(w.data(), uint32_t(w.size()), blocks, &n), 0);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(blocks[0].slot, offsetof(WindObject, script));
    EXPECT_EQ(blocks[0].at, 84u);
    EXPECT_EQ(blocks[1].form, BlockForm::userprops);
    EXPECT_EQ(blocks[1].length, 2u);
    EXPECT_EQ(blocks[2].slot, offsetof(WindObject, name));
    // Any non-zero slot value marks a block present; a zero one takes no bytes.
    poke32(w.data(), offsetof(WindObject, userprops), 0x7F000000);
    ASSERT_EQ(scanstoredrecord(w.data(), uint32_t(w.size()), blocks, &n), 0);
    EXPECT_EQ(n, 3);
    auto plain = window(0, 0);
    ASSERT_EQ(scanstoredrecord(plain.data(), uint32_t(plain.size()), blocks, &n), 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(blocks[0].at, 66u);
    EXPECT_EQ(blocks[1].at, 66u + 4 + 30);
    // Truncated inside a block: damaged; at a block boundary: the rest is absent.
    EXPECT_EQ(scanstoredrecord(plain.data(), uint32_t(plain.size() - 1), blocks, &n), kErrDamagedRecord);
    // 66 + 34 is exactly the end of the script block, so the name is taken as absent. One byte off
    // the full 108, as above, cuts into the name's four characters instead.
    ASSERT_EQ(scanstoredrecord(plain.data(), 66 + 34, blocks, &n), 0);
    EXPECT_EQ(n, 1);
}

TEST(Layout, MenuWithNoItemsStoresOnlyTheCount) {
    Builder b(Order::little);
    b.s16(5).s32(0).rect(60, 40, 256, 290).s32(0).s32s({1, 1, 1, 0, 0, 0, 0});
    b.block(std::string(24, '\0')).begin().s16(0).end().block("Edit");
    int16_t n;
    StoredBlock blocks[8];
    ASSERT_EQ(scanstoredrecord(b.bytes().data(), uint32_t(b.size()), blocks, &n), 0);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(blocks[1].form, BlockForm::items);
    EXPECT_EQ(blocks[1].length, 2u);
}

TEST_F(Lists, UnpackingAlternateData) {
    struct Case {
        const char* what;
        std::vector<uint8_t> packed;
        std::vector<std::pair<int32_t, std::string>> want;  // kind and block ("-" for a nil block)
    };
    // Builds the packed form: 8 bytes per entry, then the padded blocks in entry order, then the
    // count as the last word. A presence of 0 means that no block follows for that entry.
    auto packed = [](std::initializer_list<std::pair<int32_t, int32_t>> entries,
                     std::initializer_list<std::string> blocks, int16_t count) {
        Builder b(Order::little);
        for (auto [kind, presence] : entries) b.s32(kind).s32(presence);
        for (const std::string& s : blocks) b.block(s, 0x5F);
        b.s16(count);
        return b.take();
    };
    std::vector<uint8_t> cut = packed({{1, 1}}, {"abcdef"}, 1);
    cut.erase(cut.begin() + 8 + 4 + 3, cut.end() - 2);  // the block cut short
    // In the first case 256 is stored as the bytes 00 01, which read in the other byte order are
    // 1.
    const Case cases[] = {
        {"count 256 reads as 1", packed({{1, 1}}, {"pict"}, 256), {{1, "pict"}}},
        {"9 bytes or less", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {}},
        {"kind 0, absent and kind 50 before a valid entry",
         packed({{0, 1}, {3, 0}, {50, 1}, {402, 1}}, {"zero", "fifty", "30"}, 4),
         {{402, "30"}}},
        {"last block cut short", cut, {{1, "-"}}},
        {"two entries", packed({{104, 1}, {105, 1}}, {"odd", "even"}, 2), {{104, "odd"}, {105, "even"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Handle h = hand(c.packed);
        ASSERT_EQ(unpackalt(h), 0);
        ASSERT_EQ(numberalthandles(h), int32_t(c.want.size()));
        for (size_t i = 0; i < c.want.size(); i++) {
            AltEntry e = altat(h, int(i));
            EXPECT_EQ(e.kind, c.want[i].first);
            if (c.want[i].second == "-")
                EXPECT_FALSE(e.block);
            else
                EXPECT_EQ(text(e.block), c.want[i].second);
        }
        dumpalt(h);
    }
}

// Five entries would need a table of 40 bytes and the handle holds 16, so the list is refused and
// emptied instead of being read past its end.
TEST_F(Lists, UnpackingRefusesACountPastTheHandle) {
    Builder b(Order::little);
    b.s32(1).s32(1).block("x").s16(5);
    Handle h = hand(b.bytes());
    EXPECT_EQ(unpackalt(h), kErrDamagedRecord);
    EXPECT_EQ(GetHandleSize(h), 0);
    dumpalt(h);
}

// The list takes ownership of a block that is stored in it, which is why the test itself disposes
// just the one block that was refused.
TEST_F(Lists, StoringLookingUpAndDeleting) {
    Handle a = hand("first"), b = hand("second"), c = hand("third");
    Handle list = altlist({{2, a}, {1, hand("old")}, {2, b}});
    EXPECT_EQ(getaltdata(list, 2), a);  // the first of two
    EXPECT_EQ(countalttype(list, 2), 2);
    Handle old = altat(list, 1).block;
    ASSERT_EQ(setaltdata(list, c, 1), 0);
    EXPECT_FALSE(validhandle(old));
    EXPECT_EQ(getaltdata(list, 1), c);
    EXPECT_EQ(numberalthandles(list), 3);
    // Storing under a kind held twice leaves one entry of it, so no handle has two owners.
    Handle d = hand("fourth");
    ASSERT_EQ(setaltdata(list, d, 2), 0);
    EXPECT_EQ(countalttype(list, 2), 1);
    EXPECT_FALSE(validhandle(a));
    EXPECT_FALSE(validhandle(b));
    // Storing the block an entry already holds keeps it.
    ASSERT_EQ(setaltdata(list, d, 2), 0);
    EXPECT_TRUE(validhandle(d));
    Handle e = hand("new kind");
    ASSERT_EQ(setaltdata(list, e, 402), 0);
    EXPECT_EQ(altat(list, 2).kind, 402);
    // Three 8-byte entries plus the bare lengths of "fourth", "third" and "new kind": 24 + 6 + 5 +
    // 8 = 43, with no length words or pad bytes counted.
    EXPECT_EQ(sizealt(list), 24 + 6 + 5 + 8);
    EXPECT_NE(deletealt(list, 300), 0);
    EXPECT_EQ(numberalthandles(list), 3);
    ASSERT_EQ(deletealt(list, 1), 0);
    EXPECT_EQ(numberalthandles(list), 2);
    EXPECT_FALSE(validhandle(c));
    // A missing list takes nothing: the block stays the caller's.
    Handle f = hand("kept");
    EXPECT_NE(setaltdata(nilhandle, f, 1), 0);
    EXPECT_TRUE(validhandle(f));
    DebugDisposeHandle(f);
    EXPECT_EQ(dumpalt(list), 0);
    EXPECT_EQ(getaltdata(nilhandle, 1), nilhandle);
    EXPECT_EQ(sizealt(nilhandle), 0);
}

// Blocks that together pass the 2 GB handle limit: the sum is taken in 64 bits and answered as the
// limit, which no stored form can reach. The blocks are never touched, so they cost no memory.
TEST_F(Lists, AlternateDataPastTheHandleLimit) {
    // Two blocks of 0x48000000 bytes add up to 0x90000000, which would come out negative in a
    // signed 32-bit size.
    Handle a = NewHandle(0x48000000), b = NewHandle(0x48000000);
    ASSERT_TRUE(validhandle(a) && validhandle(b));
    Handle list = altlist({{1, a}, {2, b}});
    EXPECT_EQ(sizealt(list), kMaxHandleSize);
    EXPECT_EQ(dumpalt(list), 0);
}

TEST_F(Lists, ReleasingFreesOnlyAcceptedKinds) {
    Handle one = hand("1"), transparency = hand("30"), five = hand("5");
    Handle list = altlist({{1, one}, {402, transparency}, {5, five}, {3, nilhandle}});
    EXPECT_EQ(dumpalt(list), 0);
    EXPECT_FALSE(validhandle(one));
    EXPECT_FALSE(validhandle(transparency));
    EXPECT_TRUE(validhandle(five));
    DebugDisposeHandle(five);
    // The second alternate data of a spot record.
    uint8_t spot[98] = {};
    pokehandle(spot, offsetof(SpotRecord, altdata2), altlist({{2, hand("pic")}}));
    clearalt(spot);
    EXPECT_EQ(peekhandle(spot, offsetof(SpotRecord, altdata2)), nilhandle);
}

// The copies are compared by handle as well as by text, because all three lists are disposed at
// the end and a shared block would then be given up twice.
TEST_F(Lists, CopiesOwnTheirBlocks) {
    Handle source = altlist({{1, hand("info")}, {2, nilhandle}});
    Handle copy = DebugNewHandle(0);
    copyalt(source, copy);
    ASSERT_EQ(numberalthandles(copy), 2);
    EXPECT_NE(altat(copy, 0).block, altat(source, 0).block);
    EXPECT_EQ(text(altat(copy, 0).block), "info");
    EXPECT_FALSE(altat(copy, 1).block);
    Handle dup = source;
    ASSERT_EQ(dupealt(&dup), 0);
    EXPECT_NE(dup, source);
    EXPECT_EQ(text(getaltdata(dup, 1)), "info");
    EXPECT_NE(getaltdata(dup, 1), getaltdata(source, 1));
    dumpalt(copy);
    dumpalt(dup);
    dumpalt(source);
}

TEST_F(Lists, DupealtReleasesAPartialCopyOnFailure) {
    setfatalhook(quietfatal);  // the allocation wrappers come back with nothing instead of ending
    Handle source = altlist({{1, hand("a")}, {2, hand("b")}, {3, hand("c")}});
    Handle list = source;
    MemTestFailAllocation(3);  // the list copy and one block copy succeed
    EXPECT_EQ(dupealt(&list), memFullErr);
    MemTestFailAllocation(0);
    EXPECT_EQ(list, source);
    dumpalt(source);
}

TEST_F(Lists, SizingRemovesIncompleteProperties) {
    Handle odd = DebugNewHandle(25);
    EXPECT_EQ(sizeprop(odd), 0);
    DebugDisposeHandle(odd);
    Handle n2 = hand("nm");
    Handle list = proplist({{1, hand("a"), hand("xyz")}, {2, n2, nilhandle}, {3, hand("ccc"), hand("v")}});
    // All three entries count at 12 bytes, and so does the name of the incomplete entry, because
    // the sum includes what is removed on the way: 36 + 10 = 46. The handle itself shrinks to 24
    // bytes and the stray name is freed.
    EXPECT_EQ(sizeprop(list), 36 + 1 + 3 + 2 + 3 + 1);
    EXPECT_EQ(GetHandleSize(list), 24);
    EXPECT_FALSE(validhandle(n2));
    EXPECT_EQ(propat(list, 1).key, 3);
    // An entry without a name is removed and nothing of it is counted.
    Handle v = hand("value");
    Handle list2 = proplist({{1, nilhandle, v}});
    // Here the entry's 12 bytes count but its value does not, and the value is not freed either,
    // so the test disposes it.
    EXPECT_EQ(sizeprop(list2), 12);
    EXPECT_EQ(GetHandleSize(list2), 0);
    DebugDisposeHandle(v);
    EXPECT_EQ(dumprop(list), 0);
    EXPECT_EQ(dumprop(list2), 0);
}

// The copy replaces what dest held and skips the entry with no name, so 24 bytes come out of a
// 36-byte source that stays whole.
TEST_F(Lists, CopyingPropertiesLeavesOutIncompleteEntries) {
    Handle nameless = hand("orphan");
    Handle source =
        proplist({{1, hand("a"), hand("1")}, {2, nilhandle, nameless}, {3, hand("c"), hand("3")}});
    Handle dest = proplist({{9, hand("old"), hand("gone")}});
    copyprop(source, dest);
    ASSERT_EQ(GetHandleSize(dest), 24);
    EXPECT_EQ(propat(dest, 0).key, 1);
    EXPECT_EQ(text(propat(dest, 1).name), "c");
    EXPECT_NE(propat(dest, 1).value, propat(source, 2).value);
    EXPECT_EQ(GetHandleSize(source), 36);
    EXPECT_EQ(clearprop(nilhandle), nopropslisterr);
    EXPECT_EQ(dumprop(dest), 0);
    DebugDisposeHandle(nameless);
    EXPECT_EQ(dumprop(source), 0);
}
