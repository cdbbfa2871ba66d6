// The editor's user-property and alternate-data lists, and a handle's trailer.
#include "editor/store/userpropsMP.h"

#include "editor/store/transMP.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/types/layouts.h"
#include "testing/handles/handles.h"

#include "editor/store/store_testkit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

using tvhandles::hand;
using tvhandles::text;

namespace {

// Builds small lists byte by byte and checks how the list operations replace, count, copy and
// release entries, and how the trailer pair changes a text handle. The helpers read and write
// entries with memcpy at literal sizes of 8 and 12 bytes, independent of the accessors the
// operations use. The tests share a fixture that compares the number of live handles before and
// after, so a test must dispose what it made, and a leaked block fails it even when its own checks
// pass.
Handle alts(std::initializer_list<AltEntry> entries) {
    Handle h = NewHandle(Size(8 * entries.size()));
    int i = 0;
    for (const AltEntry& e : entries) std::memcpy(HandlePtr(h) + 8 * i++, &e, 8);
    return h;
}
AltEntry altat(Handle list, int i) {
    AltEntry e;
    std::memcpy(&e, HandlePtr(list) + 8 * i, 8);
    return e;
}
// The key is just the name's length, not a computed one; copyprop carries keys over without
// interpreting them, so that is enough.
Handle props(std::initializer_list<std::pair<const char*, const char*>> entries) {
    Handle h = NewHandle(Size(12 * entries.size()));
    int i = 0;
    for (const auto& [name, value] : entries) {
        UserPropEntry e{int32_t(std::strlen(name)), hand(name), hand(value)};
        std::memcpy(HandlePtr(h) + 12 * i++, &e, 12);
    }
    return h;
}
UserPropEntry propat(Handle list, int i) {
    UserPropEntry e;
    std::memcpy(&e, HandlePtr(list) + 12 * i, 12);
    return e;
}

// The count is taken after the base SetUp and compared before the base TearDown, so what the base
// fixture makes or frees there does not enter into it.
struct Lists : EditorStoreFixture {
    void SetUp() override {
        EditorStoreFixture::SetUp();
        live = GetMemStats().liveHandles;
    }
    void TearDown() override {
        EXPECT_EQ(GetMemStats().liveHandles, live) << "every handle given back";
        EditorStoreFixture::TearDown();
    }
    uint64_t live = 0;
};

TEST_F(Lists, SetAltDataReplacesTheFirstEntryOfItsKindOrAppends) {
    Handle one = hand("one"), three = hand("three"), again = hand("again"), four = hand("four");
    Handle list = alts({{1, one}, {3, three}});
    // Kind 3 is replaced in place, so the list stays at 2 x 8 = 16 bytes and `three` is disposed;
    // kind 4 below is appended, which gives 24.
    pellamy::setaltdata(list, again, 3);
    EXPECT_EQ(GetHandleSize(list), 16);
    EXPECT_EQ(text(pellamy::getaltdata(list, 3)), "again");
    EXPECT_FALSE(HandleIsLive(three));
    pellamy::setaltdata(list, four, 4);
    ASSERT_EQ(GetHandleSize(list), 24);
    EXPECT_EQ(altat(list, 2).kind, 4);
    EXPECT_EQ(pellamy::numberalthandles(list), 3);
    // A second entry of a kind is never looked at: the first one answers for it.
    Handle twin = hand("twin");
    Handle grown = alts({{1, one}, {3, again}, {4, four}, {3, twin}});
    // The blocks now belong to `grown`, so only the old list's own handle is disposed; dumpalt
    // would release them too.
    DisposeHandle(list);
    EXPECT_EQ(pellamy::countalttype(grown, 3), 2);
    // Removes entry 1 and disposes `again`; the later entry then answers for kind 3, and 4 entries
    // become 3.
    pellamy::deletealt(grown, 3);
    EXPECT_EQ(text(pellamy::getaltdata(grown, 3)), "twin");
    pellamy::deletealt(grown, 99);
    EXPECT_EQ(pellamy::numberalthandles(grown), 3);
    EXPECT_EQ(pellamy::dumpalt(grown), 0);
}

TEST_F(Lists, AMissingListIsLeftAlone) {
    Handle block = hand("b");
    // With no list to own it, the block stays the test's, hence its disposal at the end.
    pellamy::setaltdata(nilhandle, block, 1);
    EXPECT_FALSE(pellamy::getaltdata(nilhandle, 1));
    EXPECT_EQ(pellamy::countalttype(nilhandle, 1), 0);
    EXPECT_EQ(pellamy::numberalthandles(nilhandle), 0);
    EXPECT_EQ(pellamy::dumpalt(nilhandle), 0);
    EXPECT_EQ(pellamy::deletealt(nilhandle, 1), 0);
    DisposeHandle(block);
}

TEST_F(Lists, DumpAltAndClearAltReleaseBlocksOfEveryKind) {
    // The player's build keeps blocks of kinds it does not know; the editor's releases them all.
    Handle list = alts({{9999, hand("unknown")}, {0, hand("kind 0")}, {altpictinfo, nilhandle}});
    EXPECT_EQ(pellamy::dumpalt(list), 0);
    // The slot is a 4-byte handle at offset 94, so 98 bytes just hold it.
    uint8_t spot[98] = {};
    pokehandle(spot, spotpictaltoff, alts({{7777, hand("x")}}));
    pellamy::clearalt(spot);
    EXPECT_FALSE(peekhandle(spot, spotpictaltoff));
    // 3 / 8 gives no entries, so no block is looked for, yet the list handle itself must still go.
    pokehandle(spot, spotpictaltoff, NewHandle(3));  // shorter than one entry
    pellamy::clearalt(spot);
    EXPECT_FALSE(peekhandle(spot, spotpictaltoff));
}

TEST_F(Lists, CopyAltKeepsEntriesWithoutBlocks) {
    Handle source = alts({{1, hand("info")}, {2, nilhandle}, {3, hand("three")}});
    Handle dest = NewHandle(0);
    ASSERT_EQ(pellamy::copyalt(source, dest), 0);
    ASSERT_EQ(GetHandleSize(dest), 24);
    EXPECT_EQ(altat(dest, 1).kind, 2);
    EXPECT_FALSE(altat(dest, 1).block);
    EXPECT_EQ(text(altat(dest, 2).block), "three");
    // Equal text in a different handle shows a real duplicate; a shared block would be disposed by
    // both dumpalt calls.
    EXPECT_NE(altat(dest, 2).block, altat(source, 2).block);
    pellamy::dumpalt(source);
    pellamy::dumpalt(dest);
}

TEST_F(Lists, CopyPropDuplicatesEveryNameAndValue) {
    Handle source = props({{"colour", "red"}, {"size", "12"}});
    Handle dest = props({{"old", "gone"}});
    ASSERT_EQ(pellamy::copyprop(source, dest), 0);
    ASSERT_EQ(GetHandleSize(dest), 24);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(propat(dest, i).key, propat(source, i).key);
        EXPECT_NE(propat(dest, i).value, propat(source, i).value);
        EXPECT_EQ(text(propat(dest, i).value), text(propat(source, i).value));
    }
    // From an empty list the destination's old names and values go; from no list it is emptied.
    Handle empty = NewHandle(0);
    // An empty list is still a list: copyprop runs clearprop on dest and then sizes it to 0.
    ASSERT_EQ(pellamy::copyprop(empty, dest), 0);
    EXPECT_EQ(GetHandleSize(dest), 0);
    Handle again = props({{"a", "b"}});
    // With no source, copyprop only sets the size to 0, so the name and value are released
    // beforehand to keep the handle count even.
    EXPECT_EQ(pellamy::clearprop(again), 0);
    ASSERT_EQ(pellamy::copyprop(nilhandle, again), 0);
    EXPECT_EQ(GetHandleSize(again), 0);
    EXPECT_EQ(pellamy::dumprop(source), 0);
    EXPECT_EQ(pellamy::dumprop(dest), 0);
    EXPECT_EQ(pellamy::dumprop(empty), 0);
    EXPECT_EQ(pellamy::dumprop(again), 0);
}

TEST_F(Lists, AListThatFailsTheHandleTestsAnswersItsCode) {
    Handle emptied = NewHandle(4);
    // Made purgeable and then emptied, the handle stays live without a block, which is the case
    // propblockvalid turns away.
    HPurge(emptied);
    EmptyHandle(emptied);
    Handle source = props({{"p", "v"}});
    EXPECT_EQ(pellamy::clearprop(emptied), pellamy::badproplisterr);
    EXPECT_EQ(pellamy::dumprop(emptied), pellamy::badproplisterr);
    EXPECT_EQ(pellamy::copyprop(source, emptied), pellamy::badproplisterr);
    // A handle value below the pointer test changes nothing and answers 0.
    EXPECT_EQ(pellamy::copyprop(source, Handle{0x10}), 0);
    EXPECT_EQ(pellamy::clearprop(Handle{0x10}), pellamy::badproplisterr);
    DisposeHandle(emptied);
    pellamy::dumprop(source);
}

TEST_F(Lists, SizePropMeasuresWithoutRemovingIncompleteEntries) {
    Handle list = props({{"name", "value"}});
    UserPropEntry half{1, hand("lonely"), nilhandle};
    PtrAndHand(&half, list, 12);
    // Two 12-byte entries make 24, then `name` adds 4, `value` 5 and `lonely` 6, 39 in all: the
    // entry without a value still counts.
    EXPECT_EQ(pellamy::sizeprop(list), 24 + 4 + 5 + 6);
    EXPECT_EQ(GetHandleSize(list), 24);
    pellamy::dumprop(list);
}

TEST_F(Lists, TrailersComeOnAndOffTheEndOfAHandle) {
    Handle h = hand("script");
    const char tail[4] = {'T', 'A', 'I', 'L'};
    pellamy::putail(h, tail, 4);
    EXPECT_EQ(text(h), "scriptTAIL");
    char out[4] = {};
    EXPECT_EQ(pellamy::getail(h, out, 0), 0);
    EXPECT_EQ(GetHandleSize(h), 10);
    EXPECT_EQ(pellamy::getail(h, out, 4), 0);
    EXPECT_EQ(std::string(out, 4), "TAIL");
    EXPECT_EQ(text(h), "script");
    EXPECT_EQ(pellamy::getail(h, out, 40), 40) << "longer than the handle: nothing taken";
    EXPECT_EQ(text(h), "script");
    // A missing handle answers the length asked for, not 0, so the caller can tell that nothing
    // was copied.
    EXPECT_EQ(pellamy::getail(nilhandle, out, 4), 4);
    DisposeHandle(h);
}

}  // namespace
