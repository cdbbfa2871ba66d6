// Flattening held objects: the stored form without disturbing the object.
#include "editor/store/flattenMP.h"

#include "editor/store/dupMP.h"
#include "editor/store/transMP.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "testing/project/projectbuilder.h"
#include "testing/state/keepstate.h"

#include "editor/store/store_testkit.h"

#include <gtest/gtest.h>

namespace tp = tvproject;
using tvhandles::hand;
using tvhandles::handbytes;

namespace {

using Flatten = EditorStoreFixture;

TEST_F(Flatten, AHeldCardFlattensAndStaysUsable) {
    tp::Project project = tp::makeproject(tp::Shape{4, 1, 1, 1, 5});
    const tp::Bytes& rec = project.records[size_t(project.cards[0])];
    Handle held = hand(rec);
    ASSERT_EQ(pellamy::unpack(held), 0);
    // The second pass catches damage the first may have done: had flattening consumed or changed a
    // block of the held card, its bytes would no longer equal the record.
    for (int pass = 0; pass < 2; pass++) {
        // Larger than the record may need, so the comparison also depends on the result being cut
        // to its length.
        Handle dest = NewHandle(10000);
        ASSERT_EQ(pellamy::fast(held, dest), 0);
        EXPECT_EQ(handbytes(dest), rec) << pass;
        // The copy must unpack into an object with blocks of its own, because it is dumped here
        // while the held card is still needed.
        ASSERT_EQ(pellamy::unpack(dest), 0);
        EXPECT_EQ(pellamy::getsize(dest), pellamy::getsize(held));
        pellamy::dump(dest);
    }
    ASSERT_EQ(pellamy::pack(held), 0);
    EXPECT_EQ(handbytes(held), rec);
    DisposeHandle(held);
}

TEST_F(Flatten, AnOddBlockIsPaddedAndTheNextLengthStartsEven) {
    Handle dest = NewHandle(0);
    int32_t pos = 0, cap = 0;
    Handle odd = hand("abc"), even = hand("de");
    ASSERT_EQ(pellamy::fastobj(dest, &pos, &cap, odd), 0);
    // A 4-byte length, the 3 bytes and one pad byte: 4 + 3 + 1 = 8.
    EXPECT_EQ(pos, 3 + 5);
    EXPECT_GE(cap, pos + 10000) << "grown with room to spare";
    ASSERT_EQ(pellamy::fastobj(dest, &pos, &cap, even), 0);
    EXPECT_EQ(peek32(HandlePtr(dest), 8), 2);
    ASSERT_EQ(pellamy::fastone(dest, &pos, &cap, even), 0);
    // The second sub-block takes 4 + 2 bytes from 8 to 14; fastone then adds its 2 bytes with no
    // length before them, which gives 16.
    EXPECT_EQ(pos, 8 + 6 + 2);
    EXPECT_EQ(pellamy::fastobj(dest, &pos, &cap, nilhandle), 0);
    EXPECT_EQ(pos, 16);
    DisposeHandle(odd);
    DisposeHandle(even);
    DisposeHandle(dest);
}

TEST_F(Flatten, AMenuWithoutItemsWritesOnlyTheCount) {
    tp::Record menu = tp::menurecord();
    Handle held = hand(tp::stored(menu));
    ASSERT_EQ(pellamy::unpack(held), 0);
    Handle items = peekhandle(HandlePtr(held), offsetof(MenuObject, items));
    ASSERT_TRUE(items);
    EXPECT_EQ(GetHandleSize(items), 0);
    Handle dest = NewHandle(0);
    ASSERT_EQ(pellamy::fast(held, dest), 0);
    // Script first, then the items: a length of 2 and the count 0.
    uint32_t at = sizeof(MenuObject);
    // Steps over the script, its 4-byte length and then its bytes; the next line skips the pad
    // byte that follows an odd end.
    at += 4 + uint32_t(peek32(HandlePtr(dest), at));
    at += at & 1;
    EXPECT_EQ(peek32(HandlePtr(dest), at), 2);
    EXPECT_EQ(peek16(HandlePtr(dest), at + 4), 0);
    DisposeHandle(dest);
    pellamy::dump(held);
}

TEST_F(Flatten, AGroupsMembersAreItsDataWithTheirOwnCount) {
    tp::Spot group(spotgroup, spotgraphic, 1);
    group.members = {tp::Spot(spotoval, spotgraphic, 2), tp::Spot(spotline, spotgraphic, 3)};
    tp::Bytes stored = tp::storedspots({group});
    Handle list = hand(stored);
    ASSERT_EQ(pellamy::unpackspot(list), 0);
    Handle dest = NewHandle(0);
    int32_t pos = 0, cap = 0;
    ASSERT_EQ(pellamy::fastspot(dest, &pos, &cap, list), 0);
    // The append functions leave spare room behind what they wrote, so the handle is cut to pos
    // before its bytes are compared.
    SetHandleSize(dest, pos);
    tp::Bytes got = handbytes(dest);
    // Leaves out the 4-byte length in front and, when the stored list has an odd size, the pad
    // byte at the end.
    EXPECT_EQ(tp::Bytes(got.begin() + 4, got.end() - (stored.size() & 1)), stored);
    // The group's data block: its two members and their count.
    EXPECT_EQ(peek32(got.data(), 4 + 98), 2 * 98 + 2);
    // Past the outer length (4), the group's record (98), the data block's length (4) and two
    // members (196), the count lies at 302.
    EXPECT_EQ(peek16(got.data(), 4 + 98 + 4 + 2 * 98), 2);
    DisposeHandle(dest);
    pellamy::dumpspot(list);
}

TEST_F(Flatten, NothingIsWrittenForAnUnusableObjectAndOtherKindsAreRefused) {
    Handle dest = NewHandle(5);
    EXPECT_EQ(pellamy::fast(nilhandle, dest), 0);
    EXPECT_EQ(GetHandleSize(dest), 5);
    // Kind 9 is just past the highest kind, 8; read in either byte order these two bytes give a
    // number above it.
    Handle bad = hand(tp::Bytes{0, 9});
    EXPECT_EQ(pellamy::fast(bad, dest), kErrDamagedRecord);
    DisposeHandle(bad);
    DisposeHandle(dest);
}

}  // namespace
