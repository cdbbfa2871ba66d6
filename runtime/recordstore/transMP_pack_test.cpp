// Records, lists, spots and embedded objects: unpacking, packing and flattening, the appends, script
// trailers, the default spot and the copies.
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/types/errors.h"

#include "platform/quickdraw/PaintCoding.h"

#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/transMP_lists.h"
#include "runtime/recordstore/transMP_pack_seams.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/fakes/seamfakes.h"
#include "testing/handles/handles.h"
#include "testing/project/projectbuilder.h"
#include "testing/state/keepstate.h"
#include "testing/store/storecheck.h"

#include "runtime/recordstore/transMP_testkit.h"
#include "testing/startup/startupkit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace tp = tvproject;

namespace {

using Bytes = std::vector<uint8_t>;

using tvhandles::hand;
// The block's address is looked up afresh on each call, so the slot is read correctly even after a
// call that moved the object. The result is still the object's own handle, not a copy.
Handle slotof(Handle obj, size_t off) {
    return peekhandle(HandlePtr(obj), off);
}
// Spots lie 98 bytes apart in an unpacked list, counted from 0. Nothing checks the index, and the
// pointer goes stale once the list is resized or its block moves, so the tests take it again after
// such calls.
uint8_t* spotat(Handle list, int i) {
    return HandlePtr(list) + 98 * i;
}
// fast appends into a fresh empty handle and leaves the object unpacked, so a test can compare
// bytes midway and go on using the object. A failure is recorded by EXPECT and the bytes gathered
// so far are still returned.
Bytes flat(Handle obj) {
    Handle d = NewHandle(0);
    EXPECT_EQ(fast(obj, d), 0);
    Bytes b = handbytes(d);
    DisposeHandle(d);
    return b;
}

// Each test must give back the handles it makes: the count taken in SetUp has to match the one in
// TearDown. That check is what shows that dropped entries and blocks were really freed, even where
// a test does not say so itself.
struct Pack : ::testing::Test {
    uint64_t live = 0;
    KeepState<SpotLiveHooks> keep{mainglobals.hooks.spotlive};
    void SetUp() override {
        setfatalhook(throwingfatalhook);
        ASSERT_EQ(installspotlive(), 0);
        // Counted after the hooks are installed, so handles which that step may allocate are not
        // taken for leaks of the test.
        live = GetMemStats().liveHandles;
    }
    // Forced allocation failure is switched off first, since a test that stopped early at an
    // ASSERT may have left it on. The same early stop can also leave handles behind and add a
    // second failure here.
    void TearDown() override {
        MemTestFailAllocation(0);
        setfatalhook(nullptr);
        EXPECT_EQ(GetMemStats().liveHandles, live) << "handles left over";
    }
};

// ---- appends ----

TEST_F(Pack, AppendsGrowByTheirNeedAndTenThousandBytes) {
    // The append needs 4 bytes of length, 7 of data and 1 of padding, 12 in all. From position 100
    // that ends at 112, past the capacity of 104, so the handle grows to 112 + 10000 = 10112. The
    // position moves by the need alone.
    Handle dest = NewHandle(104);
    int32_t pos = 100, cap = 104;
    Handle seven = hand("1234567");
    ASSERT_EQ(fastobj(dest, &pos, &cap, seven), 0);
    EXPECT_EQ(GetHandleSize(dest), 10112);
    EXPECT_EQ(cap, 10112);
    EXPECT_EQ(pos, 112);
    EXPECT_EQ(peek32(HandlePtr(dest), 100), 7);
    EXPECT_EQ(HandlePtr(dest)[111], 0);              // the pad byte
    // fastone writes the bare bytes with neither length word nor pad, so the position moves by 7,
    // from 112 to 119.
    ASSERT_EQ(fastone(dest, &pos, &cap, seven), 0);  // fits: no growth
    EXPECT_EQ(pos, 119);
    EXPECT_EQ(cap, 10112);
    // packobj writes the same length, data and pad as fastobj but consumes the source handle. The
    // pad depends on the data's length and not on the position: 119 + 4 + 7 is already even at
    // 130, yet the pad still takes it to 131. A nil handle adds nothing.
    ASSERT_EQ(packobj(dest, &pos, &cap, seven), 0);
    EXPECT_FALSE(HandleValid(seven));
    EXPECT_EQ(packobj(dest, &pos, &cap, nilhandle), 0);
    EXPECT_EQ(pos, 131);
    // A failed growth appends nothing.
    setfatalhook([](int16_t, const char*, const char*, int, const char*) {});
    // Only 10112 - 131 = 9981 bytes of room are left, so 20000 bytes force a growth, which then
    // fails. The hook set just above returns, which lets the error come back as memFullErr.
    Handle big = NewHandle(20000);
    MemTestFailAllocation(1, 2);
    EXPECT_EQ(fastone(dest, &pos, &cap, big), memFullErr);
    MemTestFailAllocation(0);
    EXPECT_EQ(pos, 131);
    DisposeHandle(big);
    DisposeHandle(dest);
}

// getail cuts the last 24 bytes off the block into the tail and putail appends them again, so text
// work in between sees the bare script. A block shorter than the trailer, here 5 bytes, has none
// to give and must stay whole.
TEST_F(Pack, ScriptTrailersMoveOffAndBack) {
    Handle s = hand(tp::script("on mouseUp\rend mouseUp", 11));
    Bytes before = handbytes(s);
    ScriptTail tail;
    getail(s, &tail, 24);
    EXPECT_EQ(text(s), "on mouseUp\rend mouseUp");
    EXPECT_EQ(tail.words[0], 13);
    EXPECT_EQ(tail.words[4], 11);
    EXPECT_EQ(tail.words[11], 492);
    ASSERT_EQ(putail(s, &tail, 24), 0);
    EXPECT_EQ(handbytes(s), before);
    Handle shorter = hand("short");
    getail(shorter, &tail, 24);
    EXPECT_EQ(text(shorter), "short");
    DisposeHandle(s);
    DisposeHandle(shorter);
}

TEST_F(Pack, DefaultSpotLeavesIdentityAndBounds) {
    tp::Spot s(spotfield, spotfieldkind, 77);
    // The value at 62 is no real block, just something to see cleared. Bounds occupy the four
    // words from 14 to 20, and the words at 0 and 70 must also come through unchanged.
    s.bounds(1, 2, 3, 4).set32(62, 0x1234).set16(70, 9);
    uint8_t* r = s.rec.data();
    defaultspot(r);
    EXPECT_EQ(uint32_t(peek32(r, 10)), 0x08000007u);
    EXPECT_EQ(peek16(r, 4), 1);
    EXPECT_EQ(peek32(r, 6), 77);
    EXPECT_EQ(peek16(r, 14), 1);
    EXPECT_EQ(peek16(r, 20), 4);
    EXPECT_EQ(peek16(r, 0), spotfield);
    EXPECT_EQ(peek16(r, 70), 9);
    EXPECT_EQ(peek32(r, 62), 0);
    EXPECT_EQ(r[27], 255);
    EXPECT_EQ(r[34], 0x00);
    EXPECT_EQ(r[42], 0xFF);
    EXPECT_EQ(peek16(r, 50), 1);
}

// ---- user properties and alternate data ----

TEST_F(Pack, PackedAlternateDataKeepsOnlyEntriesWithKindAndBlock) {
    Handle three = hand("abc");
    Handle zero = hand("zero");
    Handle list = altlist({{0, zero}, {3, three}, {5, nilhandle}});
    ASSERT_EQ(packalt(list), 0);
    Bytes b = handbytes(list);
    // One entry of 8 bytes, a 4-byte length, "abc" with its pad byte, and the closing 2-byte count
    // make 18. The entries of kind 0 and with a nil block leave no trace.
    ASSERT_EQ(b.size(), 8u + 4 + 4 + 2);
    EXPECT_EQ(peek32(b.data(), 0), 3);
    EXPECT_EQ(peek32(b.data(), 8), 3);  // the block right after the one entry
    EXPECT_EQ(peek16(b.data(), 16), 1);
    EXPECT_FALSE(HandleValid(three));  // copied in, then freed
    ASSERT_EQ(unpackalt(list), 0);
    EXPECT_EQ(numberalthandles(list), 1);
    EXPECT_EQ(text(getaltdata(list, 3)), "abc");
    dumpalt(list);
    // packalt drops the kind-0 entry but does not free its block, so the block is still the test's
    // to dispose of.
    DisposeHandle(zero);
}

TEST_F(Pack, IncompletePropertiesAreDroppedWithWhatTheyHeld) {
    Handle list = proplist({{1, hand("a"), hand("1")},
                            {2, hand("b"), nilhandle},
                            {3, nilhandle, hand("lost")},
                            {4, hand("c"), hand("3")}});
    Handle dest = NewHandle(0);
    int32_t pos = 0, cap = 0;
    // Entries 1 and 4 have both name and value and survive as 2 x 12 = 24 bytes. The lone name "b"
    // and the lone value "lost" have to be freed on the way, or the fixture's handle count would
    // not match.
    ASSERT_EQ(fastprop(dest, &pos, &cap, list), 0);
    EXPECT_EQ(GetHandleSize(list), 24);  // the object's list loses them too
    SetHandleSize(dest, pos);            // the caller cuts the destination to the position
    Bytes b = handbytes(dest);
    // fastprop puts a length word in front, which does not count itself. The list proper therefore
    // starts at byte 4, and its entry count is the last word.
    EXPECT_EQ(peek32(b.data(), 0), int32_t(b.size()) - 4);
    EXPECT_EQ(peek16(b.data(), b.size() - 2), 2);
    // Read back, it holds the two complete entries.
    Handle back = hand(Bytes(b.begin() + 4, b.end()));
    ASSERT_EQ(unpackprop(back), 0);
    ASSERT_EQ(GetHandleSize(back), 24);
    UserPropEntry e;
    // The second entry is the old fourth one: survivors close up but keep their order and their
    // keys. Copying it out avoids reading the struct through a pointer into the block.
    std::memcpy(&e, HandlePtr(back) + 12, 12);
    EXPECT_EQ(e.key, 4);
    EXPECT_EQ(text(e.name), "c");
    dumprop(back);
    // packprop consumes the list in place and gives the same bytes.
    ASSERT_EQ(packprop(list), 0);
    EXPECT_EQ(handbytes(list), Bytes(b.begin() + 4, b.end()));
    DisposeHandle(list);
    DisposeHandle(dest);
    // sizeprop frees what the entries it drops held.
    Handle sized = proplist({{1, nilhandle, hand("gone")}, {2, hand("n"), hand("v")}});
    // The result is larger than what remains. The dropped entry's 12 bytes are still counted, its
    // "gone" is not, and "n" and "v" add one byte each, giving 26 where 12 + 2 are left.
    EXPECT_EQ(sizeprop(sized), 24 + 2);  // the list's size before the scan
    dumprop(sized);
}

TEST_F(Pack, StoredPropertiesMissingABlockAreDropped) {
    // Three entries whose last value block is cut short; a count beyond the entries is refused.
    Bytes stored = tp::storedprops({{"a", tp::bytes("1")}, {"b", tp::bytes("2")}, {"c", tp::bytes("3")}});
    // Taken off are the 2-byte count and the last value block, which is 4 bytes of length, 1 of
    // data and 1 of padding. The count of 3 then goes back on, so the third entry has a name but
    // no value and two entries of 12 bytes remain.
    Bytes cut(stored.begin(), stored.end() - 2 - 6);
    cut.push_back(3);
    cut.push_back(0);
    Handle h = hand(cut);
    ASSERT_EQ(unpackprop(h), 0);
    EXPECT_EQ(GetHandleSize(h), 24);
    dumprop(h);
    // The closing count says 9 where not even one 12-byte entry fits. Such a list is refused and
    // its handle emptied, but the handle itself stays valid and belongs to the caller.
    Handle lying = hand(Bytes{0, 0, 0, 0, 9, 0});
    EXPECT_EQ(unpackprop(lying), kErrDamagedRecord);
    EXPECT_EQ(GetHandleSize(lying), 0);
    DisposeHandle(lying);
}

// ---- records ----

TEST_F(Pack, KindsOutsideZeroToEightAreRefused) {
    for (int16_t kind : {int16_t(9), int16_t(-1)}) {
        Bytes rec(60, 0);
        std::memcpy(rec.data(), &kind, 2);
        Handle h = hand(rec);
        EXPECT_EQ(unpack(h), kErrDamagedRecord);
        EXPECT_EQ(pack(h), kErrDamagedRecord);
        EXPECT_EQ(dump(h), kErrDamagedRecord);
        EXPECT_EQ(getsize(h), 0);
        Handle d = NewHandle(5);
        EXPECT_EQ(fast(h, d), kErrDamagedRecord);
        EXPECT_EQ(GetHandleSize(d), 5);  // nothing written
        DisposeHandle(d);
        DisposeHandle(h);
    }
    // Records that do not hold their own fixed part or card list.
    tp::Record w = tp::windrecord({{1, 9}});
    Bytes lying = tp::stored(w);
    // The word at 64 closes the 66-byte fixed part and counts the card list's 6-byte entries. With
    // 200 it claims 1200 bytes that the record does not have.
    poke16(lying.data(), 64, 200);
    // The first record has the valid kind 7 but is just four bytes long, so it must be turned away
    // for its length and not for its kind.
    for (const Bytes& bad : {Bytes{7, 0, 1, 2}, lying}) {
        Handle h = hand(bad);
        EXPECT_EQ(unpack(h), kErrDamagedRecord);
        DisposeHandle(h);
    }
    EXPECT_EQ(unpack(nilhandle), 0);
    // An object with no data flattens to nothing and leaves the destination alone.
    Handle none = NewHandle(0), d = NewHandle(5);
    EXPECT_EQ(fast(none, d), 0);
    EXPECT_EQ(GetHandleSize(d), 5);
    DisposeHandle(d);
    DisposeHandle(none);
}

TEST_F(Pack, BlocksAreReadInStoredOrderAndMissingOnesStayNil) {
    // A background that ends right after its script.
    tp::Record back = tp::backrecord("gone");
    Bytes stored = tp::stored(back);
    // The cut keeps the 52-byte fixed part, the script's length word and its 24 bytes, which for
    // an empty script are the trailer alone. Spots and name were stored behind it, so their slots
    // come out nil and the object still unpacks without error.
    Bytes cut(stored.begin(), stored.begin() + 52 + 4 + 24);
    Handle h = hand(cut);
    ASSERT_EQ(unpack(h), 0);
    EXPECT_EQ(GetHandleSize(h), 52);
    EXPECT_EQ(GetHandleSize(slotof(h, offsetof(BackObject, script))), 24);
    EXPECT_EQ(slotof(h, offsetof(BackObject, spots)), nilhandle);
    EXPECT_EQ(slotof(h, offsetof(BackObject, name)), nilhandle);
    ASSERT_EQ(dump(h), 0);

    // A window's blocks start after its card list; three pages make 84 bytes.
    for (int pages : {0, 3}) {
        std::vector<std::pair<int16_t, int32_t>> refs(size_t(pages), {5, 20});
        tp::Record w = tp::windrecord(refs);
        w.blocks[44] = tp::script("on openStack");
        Bytes b = tp::stored(w);
        Handle win = hand(b);
        ASSERT_EQ(unpack(win), 0);
        EXPECT_EQ(GetHandleSize(win), 66 + 6 * pages);
        EXPECT_EQ(peek32(b.data(), 66 + 6 * pages), 12 + 24);  // the script's length word
        EXPECT_EQ(text(slotof(win, offsetof(WindObject, name))), "main");
        // Flattening has to reproduce the stored bytes exactly. An object that is read and written
        // again without a change must not differ on disk.
        EXPECT_EQ(flat(win), b);
        ASSERT_EQ(dump(win), 0);
    }
}

// The kind's own unpackers make what unpack makes, and refuse a record of another kind untouched.
TEST_F(Pack, KindUnpackersMatchUnpack) {
    using Unpacker = int16_t (*)(Handle);
    const struct {
        tp::Record record;
        Unpacker own;
    } cases[] = {{tp::windrecord({{2, 20}}), unpackwind},
                 {tp::cardrecord("one"), unpackcard},
                 {tp::backrecord("bg"), unpackback}};
    for (const auto& c : cases) {
        const Bytes stored = tp::stored(c.record);
        // Unpacking works in place, so each unpacker needs its own copy of the bytes. The two
        // objects are compared flattened, because in memory their slots hold different handles.
        Handle a = hand(stored), b = hand(stored);
        ASSERT_EQ(c.own(a), 0);
        ASSERT_EQ(unpack(b), 0);
        EXPECT_EQ(flat(a), flat(b));
        EXPECT_EQ(flat(a), stored);
        for (Handle h : {a, b}) ASSERT_EQ(dump(h), 0);
    }
    const Bytes card = tp::stored(tp::cardrecord("one"));
    // A card passed to another kind's unpacker is refused before its bytes are touched. The caller
    // can therefore still hand the same block to the right unpacker.
    for (Unpacker other : {Unpacker(unpackwind), Unpacker(unpackback)}) {
        Handle h = hand(card);
        EXPECT_EQ(other(h), kErrDamagedRecord);
        EXPECT_EQ(text(h), std::string(card.begin(), card.end()));
        DebugDisposeHandle(h);
    }
    EXPECT_EQ(unpackcard(nilhandle), 0);
}

TEST_F(Pack, MenuItemsLiveInTheirOwnHandle) {
    tp::Record empty = tp::menurecord();
    Bytes eb = tp::stored(empty);
    Handle m = hand(eb);
    ASSERT_EQ(unpack(m), 0);
    // An empty item list is a handle of size 0 in memory but a stored block of 2 bytes, since the
    // stored form ends in a count. The two sizes must not be confused when the empty case is
    // handled.
    EXPECT_EQ(GetHandleSize(slotof(m, offsetof(MenuObject, items))), 0);
    Bytes fe = flat(m);
    // The items block holds only its count.
    size_t items = 46 + 4 + 24;
    EXPECT_EQ(peek32(fe.data(), items), 2);
    EXPECT_EQ(peek16(fe.data(), items + 4), 0);
    EXPECT_EQ(fe, eb);
    ASSERT_EQ(dump(m), 0);

    tp::Record three = tp::menurecord();
    for (int i = 0; i < 3; i++) {
        tp::Item it;
        it.name = tp::bytes("item" + std::to_string(i));
        it.script = tp::script("");
        if (i == 1) it.props = tp::PropList{{"k", tp::bytes("v")}};
        three.items.push_back(it);
    }
    Bytes tb = tp::stored(three);
    Handle t = hand(tb);
    ASSERT_EQ(unpack(t), 0);
    Handle itemsh = slotof(t, offsetof(MenuObject, items));
    ASSERT_EQ(GetHandleSize(itemsh), 126);
    // Items are 42 bytes each in memory, so three make 126. The name handle sits at 18 and the
    // properties handle at 30, where one property takes 12 bytes.
    EXPECT_EQ(text(peekhandle(HandlePtr(itemsh) + 42 * 2, 18)), "item2");
    EXPECT_EQ(GetHandleSize(peekhandle(HandlePtr(itemsh) + 42, 30)), 12);
    // The size must go beyond the object and its item list, because the items hold names, scripts
    // and properties in handles of their own.
    EXPECT_GT(getsize(t), GetHandleSize(t) + 126);
    ASSERT_EQ(pack(t), 0);
    EXPECT_EQ(handbytes(t), tb);
    // Once packed, the object is one flat block and a plain DisposeHandle is enough. While
    // unpacked it needs dump, which also releases what its slots hold.
    DisposeHandle(t);
}

TEST_F(Pack, ABackgroundPackedLosesItsFieldTextsButFlattenedKeepsThem) {
    tp::Record back = tp::backrecord("b");
    tp::Spot f(spotfield, spotfieldkind, 5);
    f.contents = tp::packedtext("the text");
    f.alt2 = tp::AltList{{altparaformats, Bytes(8, 1)}};
    tp::Spot button(200, spotbutton, 6);
    button.contents = tp::bytes("kept");
    back.spots = {f, button};
    Handle h = hand(tp::stored(back));
    ASSERT_EQ(unpack(h), 0);
    // Flattening comes first because pack changes the object: it leaves out a background field's
    // contents and alternate data, which flat must still show in full.
    Bytes flattened = flat(h);
    EXPECT_EQ(flattened, tp::stored(back));
    ASSERT_EQ(pack(h), 0);
    ASSERT_EQ(unpack(h), 0);
    Handle spots = slotof(h, offsetof(BackObject, spots));
    Handle fc = peekhandle(spotat(spots, 0), 62);
    // The field's contents come back with size 0, while its alternate data slot is nil. The
    // button's contents are stored as they are, so the loss is limited to fields.
    EXPECT_EQ(GetHandleSize(fc), 0);
    EXPECT_EQ(peekhandle(spotat(spots, 0), 94), nilhandle);
    EXPECT_EQ(text(peekhandle(spotat(spots, 1), 62)), "kept");
    ASSERT_EQ(dump(h), 0);
}

TEST_F(Pack, AnObjectMissingAnAlwaysPresentBlockPacksReadably) {
    Handle obj = hand(tp::stored(tp::cardrecord("c")));
    ASSERT_EQ(unpack(obj), 0);
    Handle script = slotof(obj, offsetof(CardObject, script));
    DisposeHandle(script);
    // Blocks are told apart by their order alone. If pack skipped the missing script, the next
    // block in line would be read as the script, so it has to write an empty one in its place. The
    // name arriving intact shows that nothing shifted.
    pokehandle(HandlePtr(obj), offsetof(CardObject, script), nilhandle);
    ASSERT_EQ(pack(obj), 0);
    ASSERT_EQ(unpack(obj), 0);
    EXPECT_EQ(GetHandleSize(slotof(obj, offsetof(CardObject, script))), 0);
    EXPECT_EQ(text(slotof(obj, offsetof(CardObject, name))), "c");
    ASSERT_EQ(dump(obj), 0);
}

// ---- spots ----

Handle spotlist(const std::vector<tp::Spot>& spots) {
    Handle h = hand(tp::storedspots(spots));
    EXPECT_EQ(unpackspot(h), 0);
    return h;
}

TEST_F(Pack, EmptyListsAndNestedGroupsRoundTrip) {
    // An empty stored list is just its zero count of 2 bytes, and in memory a handle of size 0.
    // Packing must bring the count back.
    Handle none = hand(Bytes{0, 0});
    ASSERT_EQ(unpackspot(none), 0);
    EXPECT_EQ(GetHandleSize(none), 0);
    ASSERT_EQ(packspot(none), 0);
    EXPECT_EQ(handbytes(none), (Bytes{0, 0}));
    DisposeHandle(none);

    tp::Spot outer(spotgroup, spotgraphic, 1);
    for (int g = 0; g < 2; g++) {
        tp::Spot inner(spotgroup, spotgraphic, 10 + g);
        tp::Spot rect(101, spotgraphic, 20 + g);
        rect.name = tp::bytes("r" + std::to_string(g));
        inner.members.push_back(rect);
        outer.members.push_back(inner);
    }
    Bytes b = tp::storedspots({outer});
    Handle h = hand(b);
    ASSERT_EQ(unpackspot(h), 0);
    // A group keeps its members as a spot list in the slot at 62, where other spots have their
    // contents. Here the outer list has 1 spot, the next level 2 (196 bytes) and the innermost 1
    // (98 bytes).
    Handle level1 = peekhandle(spotat(h, 0), 62);
    ASSERT_EQ(GetHandleSize(level1), 196);
    Handle level2 = peekhandle(spotat(level1, 1), 62);
    ASSERT_EQ(GetHandleSize(level2), 98);
    EXPECT_EQ(text(peekhandle(spotat(level2, 0), 58)), "r1");
    ASSERT_EQ(packspot(h), 0);
    EXPECT_EQ(handbytes(h), b);
    // Packing folds the nested lists into the top block and frees their handles, so a single
    // dispose releases the whole tree.
    DisposeHandle(h);
}

// Packing a spot list stores its spots into their record: the list fields, and only they, let their
// live lists go through the list hook, in a group as well.
TEST_F(Pack, PackingLetsTheListFieldsLiveListsGo) {
    // The hook is a lambda without captures, so it can reach only static storage. The vector is
    // cleared because it would otherwise keep entries from an earlier run in the same process.
    static std::vector<uint32_t> off;
    off.clear();
    mainglobals.hooks.spotlive.listmodeoff = [](uint8_t* spot) { off.push_back(uint32_t(peek32(spot, 78))); };
    tp::Spot list(spotlistfield, spotfieldkind, 1), scrolling(spotscrollinglist, spotfieldkind, 2),
        field(spotfield, spotfieldkind, 3), group(spotgroup, spotgraphic, 4);
    group.members.push_back(tp::Spot(spotlistfield, spotfieldkind, 5));
    Bytes b = tp::storedspots({list, scrolling, field, group});
    Handle h = hand(b);
    ASSERT_EQ(unpackspot(h), 0);
    // These are marker values and not live lists. They are set after unpacking and must reach the
    // hook in list order, with the group's member where its group stands. The plain field has 0 at
    // 78, so a wrong call for it would add a 0 to the log.
    poke32(spotat(h, 0), 78, 0xBBBB);
    poke32(spotat(h, 1), 78, 0xDDDD);
    poke32(spotat(peekhandle(spotat(h, 3), 62), 0), 78, 0xEEEE);
    ASSERT_EQ(packspot(h), 0);
    EXPECT_EQ(off, (std::vector<uint32_t>{0xBBBB, 0xDDDD, 0xEEEE}));
    // The stored bytes equal those from before the markers were set, so the run-time value at 78
    // does not get into the stored form.
    EXPECT_EQ(handbytes(h), b);
    DisposeHandle(h);
}

TEST_F(Pack, UnpackingConvertsOlderSpots) {
    tp::Spot legacy(spotlegacyscrollinglist, spotfieldkind, 1);
    legacy.set32(78, 0x5555);  // a stale run-time reference
    legacy.contents = tp::packedtext("a\rb");
    tp::Spot tailonly(101, spotgraphic, 2);
    tailonly.script = tp::script("");
    // The contents are no picture: the packer's move is watched without the pictures subsystem.
    installplainpictinfo();
    tp::Spot picture(spotrectangle, spotgraphic, 3);
    picture.contents = tp::bytes("PICTDATA");
    tp::Spot control(206, spotbutton, 4);
    control.flags(spotflagversion4).set32(46, 0x7777);
    tp::Spot legacylist(spotlegacylist, spotfieldkind, 5);
    Handle h = hand(tp::storedspots({legacy, tailonly, picture, control, legacylist}));
    ASSERT_EQ(unpackspot(h), 0);
    uint8_t* s = spotat(h, 0);
    EXPECT_EQ(peek16(s, 0), spotscrollinglist);
    // The whole flags word is compared, so the conversion may set this flag and no other.
    EXPECT_EQ(uint32_t(peek32(s, 10)), uint32_t(spotflaglistconverted));
    EXPECT_EQ(peek32(s, 78), 0);
    EXPECT_EQ(peek16(spotat(h, 4), 0), spotlistfield);
    EXPECT_EQ(peekhandle(spotat(h, 1), 66), nilhandle);  // a script of only its trailer is dropped
    s = spotat(h, 2);
    EXPECT_EQ(uint32_t(peek32(s, 10)), spotflagpictinfo);
    // The picture moves from the contents slot into the alternate data at 94, under altpicture,
    // with a 102-byte altpictinfo entry beside it. The contents slot must end nil, or two slots
    // would own the same data.
    EXPECT_EQ(peekhandle(s, 62), nilhandle);
    Handle info = peekhandle(s, 94);
    EXPECT_EQ(GetHandleSize(getaltdata(info, altpictinfo)), 102);
    EXPECT_EQ(text(getaltdata(info, altpicture)), "PICTDATA");
    // The slot at 46 holds a live control while the program runs. A value read from storage refers
    // to nothing and has to be zeroed.
    EXPECT_EQ(peek32(spotat(h, 3), 46), 0);
    // Stored again the converted forms stay, and reading them again changes nothing further.
    ASSERT_EQ(packspot(h), 0);
    // Converted spots must be a fixed point: a second unpack and pack gives the same bytes, so
    // older data changes once and then stays stable.
    Bytes once = handbytes(h);
    ASSERT_EQ(unpackspot(h), 0);
    EXPECT_EQ(peek16(spotat(h, 0), 0), spotscrollinglist);
    ASSERT_EQ(packspot(h), 0);
    EXPECT_EQ(handbytes(h), once);
    ASSERT_EQ(unpackspot(h), 0);
    ASSERT_EQ(dumpspot(h), 0);
}

TEST_F(Pack, ACountBeyondTheListIsRefused) {
    Bytes b = tp::storedspots({tp::Spot(101, spotgraphic, 1)});
    // The last word counts the spots. It now says 3, or 294 bytes, where one spot of 98 is stored.
    // The refused list is emptied, but its handle is left for the caller to dispose of.
    poke16(b.data(), b.size() - 2, 3);
    Handle h = hand(b);
    EXPECT_EQ(unpackspot(h), kErrDamagedRecord);
    EXPECT_EQ(GetHandleSize(h), 0);
    DisposeHandle(h);
}

TEST_F(Pack, SizesCountTheSelectedSpotsAndDropEmptyProperties) {
    tp::Spot a(101, spotgraphic, 1), b(102, spotgraphic, 2);
    a.name = tp::bytes("abcde");
    b.name = tp::bytes("xy");
    b.set16(4, 1);  // selected
    a.props = tp::PropList{};
    Handle h = spotlist({a, b});
    // The second argument chooses whose blocks are added: 1 the selected spots, 0 the unselected,
    // 2 both. The list's own 196 bytes count in each case, so the results are 196 + 2, 196 + 5 and
    // 196 + 7.
    EXPECT_EQ(sizespot(h, 1), 196 + 2);
    // Measuring can change the list. The first call passes over the unselected spot and leaves its
    // empty property list alone; the next one measures that spot and frees the list.
    EXPECT_NE(peekhandle(spotat(h, 0), 86), nilhandle);
    EXPECT_EQ(sizespot(h, 0), 196 + 5);
    EXPECT_EQ(peekhandle(spotat(h, 0), 86), nilhandle);  // measured 0: gone, and freed
    EXPECT_EQ(sizespot(h, 2), 196 + 7);
    // size1spot takes an index from 0, so 1 is the spot named "xy". Index 2 lies past the end and
    // gives 0, without even the list's own size.
    EXPECT_EQ(size1spot(h, 1), 196 + 2);
    EXPECT_EQ(size1spot(h, 2), 0);
    Handle none = spotlist({a});
    EXPECT_EQ(sizespot(none, 1), 98);
    ASSERT_EQ(dumpspot(none), 0);
    ASSERT_EQ(dumpspot(h), 0);
}

TEST_F(Pack, CopiesShareNothingLiveWithTheSource) {
    ASSERT_EQ(startupkit::install({"variablehooks"}), 0);
    static int controls;
    controls = 0;
    fakes::FakeTextEngine engine;
    KeepState keep(mainglobals.seams.textengine);
    mainglobals.seams.textengine = &engine;
    mainglobals.hooks.spotlive.disposecontrol = [](uint8_t*) { controls++; };
    const WEReference live = engine.make("new", engine.defaultstyle);
    // With this mark set, the field's stored contents "old" are out of date and the instance holds
    // the current text "new". The copy has to take the latter.
    engine.at(live).userinfo[tagDIRT] = 1;  // edited since the field was last packed
    tp::Spot field(spotfield, spotfieldkind, 1), list(spotlistfield, spotfieldkind, 2),
        control(206, spotbutton, 3);
    field.contents = tp::bytes("old");
    field.props = tp::PropList{{"p", tp::bytes("v")}};
    field.alt2 = tp::AltList{{altstyles, tp::bytes("st")}};
    control.flags(spotflagversion4);
    tp::Spot group(spotgroup, spotgraphic, 4);
    group.members.push_back(tp::Spot(101, spotgraphic, 5));
    Handle src = spotlist({field, list, control, group});
    // The references are put in after unpacking, since they are run-time values and not part of
    // stored data.
    poke32(spotat(src, 0), 78, int32_t(live));  // a live text instance
    poke32(spotat(src, 1), 78, 0xBBBB);         // a live list
    poke32(spotat(src, 2), 46, 0xCCCC);         // a live control
    // dupespot takes the source in the same variable that receives the copy. The source handle
    // must therefore be kept separately.
    Handle copy = src;
    ASSERT_EQ(dupespot(&copy), 0);
    ASSERT_NE(copy, src);
    // These offsets are the spot's handle slots. Wherever the source has a block, the copy must
    // have another one, or releasing one list would free blocks the other still uses.
    for (int i = 0; i < 4; i++)
        for (size_t off : {58, 62, 66, 82, 86, 90, 94}) {
            Handle a = peekhandle(spotat(src, i), off), b = peekhandle(spotat(copy, i), off);
            if (a) {
                EXPECT_NE(a, b) << i << " " << off;
            }
        }
    // The copy's live references must be zero. If they were copied, two spots would claim the same
    // instance and releasing the copy would take it away from the source.
    EXPECT_EQ(peek32(spotat(copy, 0), 78), 0);
    EXPECT_EQ(peek32(spotat(copy, 1), 78), 0);
    EXPECT_EQ(peek32(spotat(copy, 2), 46), 0);
    // The copy carries the live instance's text and streams; the source keeps its stored ones, and the
    // instance its changed mark, for the source's text is still to be packed.
    const Handle packed = peekhandle(spotat(copy, 0), 62);
    int32_t start = 0, end = 0;
    ASSERT_EQ(packedtextrange(packed, &start, &end), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(HandlePtr(packed)) + start, size_t(end - start)),
              "new");
    EXPECT_EQ(text(peekhandle(spotat(src, 0), 62)), "old");
    EXPECT_EQ(text(getaltdata(peekhandle(spotat(src, 0), 94), altstyles)), "st");
    EXPECT_NE(text(getaltdata(peekhandle(spotat(copy, 0), 94), altstyles)), "st");
    EXPECT_EQ(engine.at(live).userinfo[tagDIRT], 1);
    Handle dest = NewHandle(0);
    // clonespot copies the one spot at the given index into the destination. Index 3 is the group,
    // so its member list has to be duplicated as well and not just the 98 bytes.
    ASSERT_EQ(clonespot(src, 3, dest), 0);
    ASSERT_EQ(GetHandleSize(dest), 98);
    EXPECT_NE(peekhandle(spotat(dest, 0), 62), peekhandle(spotat(src, 3), 62));
    ASSERT_EQ(dumpspot(dest), 0);
    ASSERT_EQ(dumpspot(copy), 0);
    // Both copies are gone by now and the instance has not been disposed, which confirms that they
    // held no reference to it.
    EXPECT_EQ(fakes::countlogged(engine.log, "WEDispose"), 0u);
    // Releasing the source gives up its instance and its control (the live list is the list's owner's).
    ASSERT_EQ(dumpspot(src), 0);
    EXPECT_EQ(engine.log.back(), "WEDispose " + std::to_string(live));
    EXPECT_EQ(fakes::countlogged(engine.log, "WEDispose"), 1u);
    EXPECT_EQ(controls, 1);
}

TEST_F(Pack, ACopyThatRunsOutOfMemoryLeavesTheSource) {
    setfatalhook([](int16_t, const char*, const char*, int, const char*) {});
    Handle src = hand(tp::storedspots(tp::samplespots(1, false, 3)));
    ASSERT_EQ(unpackspot(src), 0);
    // The list is unpacked here, so its bytes include the handles in its slots. Comparing them
    // later catches a slot that was replaced as well as changed data.
    Bytes before = handbytes(src);
    // The failure is moved one allocation further on each pass until the copy gets through. After
    // each failed pass the variable still names the source and the handle count is back where it
    // was, so the partial copy was undone.
    for (uint32_t k = 1; k <= 200; k++) {
        uint64_t handles = GetMemStats().liveHandles;
        Handle copy = src;
        MemTestFailAllocation(k, 2);
        int16_t err = dupespot(&copy);
        MemTestFailAllocation(0);
        if (err == 0) {
            ASSERT_EQ(dumpspot(copy), 0);
            break;
        }
        EXPECT_EQ(copy, src);
        EXPECT_EQ(GetMemStats().liveHandles, handles) << k;
    }
    EXPECT_EQ(handbytes(src), before);
    ASSERT_EQ(dumpspot(src), 0);
}

TEST_F(Pack, DeepGroupsInMemoryAreRefusedWithoutRecursingOn) {
    // 10,000 groups, each holding the next, made directly in memory.
    Handle inner = NewHandle(0);
    // The vector remembers each list, because dumpspot will refuse the chain and the test then has
    // to free the lists one by one.
    std::vector<Handle> lists{inner};
    for (int k = 0; k < 10000; k++) {
        Handle l = NewHandleClear(98);
        poke16(HandlePtr(l), 0, spotgroup);
        pokehandle(HandlePtr(l), 62, lists.back());
        lists.push_back(l);
    }
    Handle top = lists.back();
    Handle d = NewHandle(0);
    int32_t pos = 0, cap = 0;
    EXPECT_EQ(fastspot(d, &pos, &cap, top), kErrDamagedRecord);
    DisposeHandle(d);
    Handle copy = top;
    EXPECT_EQ(dupespot(&copy), kErrDamagedRecord);
    EXPECT_EQ(copy, top);
    // sizespot returns a size and not an error code, so on this chain it is only required to come
    // back with something positive.
    EXPECT_GT(sizespot(top, 2), 0);
    EXPECT_EQ(dumpspot(top), kErrDamagedRecord);
    for (Handle l : lists) EXPECT_TRUE(HandleValid(l));  // refused before anything was freed
    for (Handle l : lists) DisposeHandle(l);
}

// ---- embedded objects ----

TEST_F(Pack, EmbeddedObjectsOfBothLayouts) {
    Bytes hdr(32, 0);
    poke32(hdr.data(), 0, int32_t(iotatype));
    // In stored form the slot at 12 holds 1 to say that a data block follows. Unpacking replaces
    // it with the block's handle, and packing must put the 1 back for the bytes to match.
    poke32(hdr.data(), 12, 1);
    Bytes cur = hdr;
    for (uint8_t c : Bytes{5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0}) cur.push_back(c);  // data "abcde", padded
    Handle h = hand(cur);
    ASSERT_EQ(unpackiota(h), 0);
    EXPECT_EQ(GetHandleSize(h), 32);
    EXPECT_EQ(text(peekhandle(HandlePtr(h), 12)), "abcde");
    Handle dup = h;
    ASSERT_EQ(dupeiota(&dup), 0);
    EXPECT_NE(peekhandle(HandlePtr(dup), 12), peekhandle(HandlePtr(h), 12));
    ASSERT_EQ(packiota(h), 0);
    EXPECT_EQ(handbytes(h), cur);  // the header, then the one padded block: 32 + 4 + 6
    ASSERT_EQ(packiota(dup), 0);
    EXPECT_EQ(handbytes(dup), handbytes(h));
    DisposeHandle(h);
    DisposeHandle(dup);

    // The older layout reads data and name whatever their slots hold.
    Bytes old(32, 0);
    poke32(old.data(), 0, int32_t(legacyiotatype));
    // Only the properties slot at 28 is marked here. The slots at 12 and 16 stay 0, although a
    // data and a name block follow the header.
    poke32(old.data(), 28, 1);
    for (uint8_t c : Bytes{2, 0, 0, 0, 'd', 'd', 1, 0, 0, 0, 'n', 0}) old.push_back(c);
    Bytes props = tp::storedprops({{"p", tp::bytes("q")}});
    // The properties go in behind their own length word. Their size is even, so no pad byte is
    // needed.
    int32_t n = int32_t(props.size());
    old.insert(old.end(), reinterpret_cast<uint8_t*>(&n), reinterpret_cast<uint8_t*>(&n) + 4);
    old.insert(old.end(), props.begin(), props.end());
    Handle l = hand(old);
    ASSERT_EQ(unpacklegacyiota(l), 0);
    EXPECT_EQ(text(peekhandle(HandlePtr(l), 12)), "dd");
    EXPECT_EQ(text(peekhandle(HandlePtr(l), 16)), "n");
    EXPECT_EQ(GetHandleSize(peekhandle(HandlePtr(l), 28)), 12);
    Handle ldup = l;
    ASSERT_EQ(dupelegacyiota(&ldup), 0);
    ASSERT_EQ(packlegacyiota(ldup), 0);
    Bytes want = old;
    // Packing writes the marks for data and name that the input lacked, so the result differs from
    // the input in exactly these two slots.
    poke32(want.data(), 12, 1);
    poke32(want.data(), 16, 1);
    EXPECT_EQ(handbytes(ldup), want);
    DisposeHandle(ldup);
    ASSERT_EQ(packlegacyiota(l), 0);
    DisposeHandle(l);
}

// ---- background field texts ----

TEST_F(Pack, BackgroundFieldsTakeTheCardsTexts) {
    tp::Spot plain(spotfield, spotfieldkind, 1), list(spotlistfield, spotfieldkind, 2),
        other(spotfield, spotfieldkind, 3);
    plain.contents = tp::Bytes();
    fakes::FakeList lists;
    KeepState keep(mainglobals.seams.list);
    mainglobals.seams.list = &lists;
    Handle spots = spotlist({plain, list, other});
    // Two entries carry id 1, and the field must take the first. No entry has id 3, so that field
    // gets an empty packed text and not a nil slot.
    Handle texts = hand(tp::backtexts(
        {{1, tp::packedtext("first")}, {1, tp::packedtext("second")}, {2, tp::packedtext("a\rb")}}));
    ASSERT_EQ(putbacktext(spots, texts), 0);
    EXPECT_EQ(handbytes(peekhandle(spotat(spots, 0), 62)), tp::packedtext("first"));
    EXPECT_EQ(handbytes(peekhandle(spotat(spots, 1), 62)), tp::packedtext("a\rb"));
    uint8_t empty[16];
    emptypackedtext(empty);
    Bytes e = handbytes(peekhandle(spotat(spots, 2), 62));
    ASSERT_EQ(e.size(), 16u);
    EXPECT_EQ(Bytes(empty, empty + 16), e);
    EXPECT_EQ(peek16(e.data(), 0), 0);
    EXPECT_EQ(peek16(e.data(), 2), -2);
    EXPECT_EQ(peek16(e.data(), 4), -1);
    // Just the list field goes through the list seam, and once. The plain fields take their texts
    // without it.
    EXPECT_EQ(lists.log, fakes::Log{"forcelistload"});
    // An entry running past the end of the list is not read.
    Handle broken = hand(Bytes{1, 0, 0, 0, 50, 0, 0, 0, 'x'});
    ASSERT_EQ(putbacktext(spots, broken), 0);
    EXPECT_EQ(GetHandleSize(peekhandle(spotat(spots, 0), 62)), 16);
    DisposeHandle(broken);
    DisposeHandle(texts);
    ASSERT_EQ(dumpspot(spots), 0);
}

TEST_F(Pack, ANewCardsTextsAreEmptyInTheStyleTheyBeganWith) {
    Bytes styled = tp::packedtext("bold start", {{0, 21, 12, 1}, {4, 3, 9, 0}}, 1);
    Bytes plain = tp::packedtext("plain", {}, -1);
    Handle src = hand(tp::backtexts({{7, styled}, {8, plain}}));
    // The 3 bytes already there must not survive: the result is exactly two entries of an 8-byte
    // header (id, size) and a 16-byte text, 48 bytes in all.
    Handle dest = NewHandle(3);
    cleanbacktext(src, dest);
    Bytes d = handbytes(dest);
    ASSERT_EQ(d.size(), 2u * (8 + 16));
    EXPECT_EQ(peek32(d.data(), 0), 7);
    EXPECT_EQ(peek32(d.data(), 4), 16);
    // This skips the entry's header and the text's first word. The values 21, 12 and 1 come from
    // the style run at 0; the later run at 4 must leave no mark.
    const uint8_t* t = d.data() + 8 + 2;
    EXPECT_EQ(peek16(t, 0), 1);  // the entry's justification
    EXPECT_EQ(peek16(t, 4), 21);
    EXPECT_EQ(peek16(t, 6), 12);
    EXPECT_EQ(peek16(t, 8), 1);
    // The second entry starts at 24. Its text had no style runs, so the last 14 bytes of the
    // source text are carried over unchanged.
    t = d.data() + 24 + 8 + 2;
    EXPECT_EQ(0, std::memcmp(t, plain.data() + plain.size() - 14, 14));
    DisposeHandle(src);
    DisposeHandle(dest);
}

TEST_F(Pack, PerCardExtrasGoIntoTheCardsAlternateData) {
    tp::Spot f(spotfield, spotfieldkind, 11), l(spotlistfield, spotfieldkind, 12);
    f.alt2 = tp::AltList{{0, tp::bytes("dropped")}, {altparaformats, Bytes(8, 9)}};
    l.alt2 = tp::AltList{{altparaformats, Bytes(8, 3)}};
    tp::Spot hilited(200, spotbutton, 21), v4(206, spotbutton, 22), shared(200, spotbutton, 23);
    // Three buttons cover the cases: per-card with the hilite flag set, per-card with a value at
    // 34, and one without the per-card flag, which must not appear in the result.
    hilited.flags(spotflagpercardhilite | spotflaghilite);
    v4.flags(spotflagpercardhilite | spotflagversion4).set16(34, 9);
    shared.flags(spotflaghilite);
    Handle spots = spotlist({f, l, hilited, v4, shared});
    // Reading drops the kind-0 entry; in memory a list may still hold one.
    Handle alt2 = peekhandle(spotat(spots, 0), 94);
    ASSERT_EQ(numberalthandles(alt2), 1);
    dumpalt(alt2);
    Handle para = hand(Bytes(8, 2));
    alt2 = altlist({{0, hand("dropped")}, {altparaformats, para}, {altstyles, nilhandle}});
    pokehandle(spotat(spots, 0), 94, alt2);
    Handle cardalt = altlist({{altlinktarget, hand("keep")}, {altbacktextextras, hand("old")}});
    ASSERT_EQ(getbacktextextras(spots, &cardalt), 0);
    // The link target stays, the old extras are replaced in place of being added to, and the
    // hilites are new, which makes three.
    EXPECT_EQ(numberalthandles(cardalt), 3);
    Bytes ex = handbytes(getaltdata(cardalt, altbacktextextras));
    // Field 11 alone appears, as its id, a size and its packed alternate data. The list field is
    // left out although it has such data too, and so are the kind-0 and nil entries.
    Bytes want;
    tvproject::Bytes packed = tp::storedalts({{altparaformats, Bytes(8, 2)}});
    auto put = [&](int32_t v) {
        want.insert(want.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4);
    };
    put(11);
    put(int32_t(packed.size()));
    want.insert(want.end(), packed.begin(), packed.end());
    EXPECT_EQ(ex, want);
    Bytes hi = handbytes(getaltdata(cardalt, altunsharedhilites));
    // Each hilite record is 16 bytes: the id, the size 8, and 8 bytes of state. The first state
    // word is 64 for the button with the hilite flag, and the second repeats the word at 34, which
    // gives the 9.
    ASSERT_EQ(hi.size(), 32u);
    EXPECT_EQ(peek32(hi.data(), 0), 21);
    EXPECT_EQ(peek32(hi.data(), 4), 8);
    EXPECT_EQ(peek16(hi.data(), 8), 64);
    EXPECT_EQ(peek16(hi.data(), 10), 0);
    EXPECT_EQ(peek32(hi.data(), 16), 22);
    EXPECT_EQ(peek16(hi.data(), 24), 0);
    EXPECT_EQ(peek16(hi.data(), 26), 9);
    EXPECT_EQ(numberalthandles(alt2), 3);  // the field keeps its list and blocks
    EXPECT_TRUE(HandleValid(para));
    DisposeHandle(peekhandle(HandlePtr(alt2), 4));  // the kind-0 block is nobody's to free but ours
    // A background that yields nothing leaves the card's other entries, and no list when none remain.
    ASSERT_EQ(dumpspot(spots), 0);
    Handle bare = spotlist({tp::Spot(101, spotgraphic, 1)});
    ASSERT_EQ(getbacktextextras(bare, &cardalt), 0);
    // With no field or button to contribute, the extras and hilites from the earlier background
    // are removed, so a card does not keep data that belongs to another one.
    EXPECT_EQ(numberalthandles(cardalt), 1);
    ASSERT_EQ(deletealt(cardalt, altlinktarget), 0);
    Handle only = altlist({{altbacktextextras, hand("x")}});
    dumpalt(cardalt);
    cardalt = only;
    ASSERT_EQ(getbacktextextras(bare, &cardalt), 0);
    // When the last entry goes, the list itself is freed and the caller's variable set to nil.
    // That is why the function takes the handle's address.
    EXPECT_EQ(cardalt, nilhandle);
    ASSERT_EQ(dumpspot(bare), 0);
}

}  // namespace

// Packing flattens an object into its own block: a failure at any allocation on the way leaves the
// object as it was (bytes and handles), and packing it afterwards gives the bytes an undisturbed pack
// gives.
// Paint bitmaps unpack into their pixel rows and pack back into the very bytes they were stored in; a
// damaged one unpacks to no rows without failing the card and is stored as an empty stream.
TEST_F(Pack, PaintBitmapsComeBackAsTheyWereStored) {
    const std::vector<tp::Spot> spots = tp::samplespots(1, false, 5);
    Handle list = hand(tp::storedspots(spots));
    const Bytes before = handbytes(list);
    ASSERT_EQ(unpackspot(list), 0);
    int bitmaps = 0;
    for (int i = 0; i < int(spots.size()); i++) {
        const uint8_t* s = spotat(list, i);
        if (peek16(s, 0) != spotbitmap) continue;
        bitmaps++;
        const Rect r{peek16(s, 14), peek16(s, 16), peek16(s, 18), peek16(s, 20)};
        PaintGeometry g;
        // A nonzero word at 70 means colour. The unpacked contents must have exactly the size that
        // the bounds and this depth call for, rows times bytes per row.
        ASSERT_TRUE(PaintGeometryOf(&r, peek16(s, 70) ? kPaintColour : kPaintOneBit, &g));
        EXPECT_EQ(GetHandleSize(slotof(list, size_t(i) * 98 + 62)), int32_t(g.rows) * g.rowbytes);
    }
    // Without this count the loop would pass even if the samples held no bitmap at all.
    EXPECT_EQ(bitmaps, 2);
    ASSERT_EQ(packspot(list), 0);
    EXPECT_EQ(handbytes(list), before);
    DisposeHandle(list);
    // The colour bitmap's stream cut short.
    std::vector<tp::Spot> damaged = spots;
    for (tp::Spot& s : damaged)
        if (s.style() == spotbitmap && s.contents && !s.contents->empty()) s.contents->pop_back();
    list = hand(tp::storedspots(damaged));
    ASSERT_EQ(unpackspot(list), 0);
    for (int i = 0; i < int(spots.size()); i++) {
        if (peek16(spotat(list, i), 0) != spotbitmap) continue;
        // The list as a whole unpacks without error, and the bitmap's contents slot has size 0.
        // The steps after this show that such a spot can be stored and read again.
        EXPECT_EQ(GetHandleSize(slotof(list, size_t(i) * 98 + 62)), 0);
    }
    ASSERT_EQ(packspot(list), 0);
    ASSERT_EQ(unpackspot(list), 0);
    ASSERT_EQ(dumpspot(list), 0);
}

TEST_F(Pack, APackThatRunsOutOfMemoryLeavesTheObject) {
    setfatalhook([](int16_t, const char*, const char*, int, const char*) {});
    tp::Record card = tp::cardrecord("failing");
    card.spots = tp::samplespots(1, false, 7);
    for (const Bytes& stored : {tp::stored(card), tp::stored(tp::windrecord({{1, 9}, {2, 4}}))}) {
        // This undisturbed round gives the reference bytes that each later pass has to reach,
        // whether or not a failure came first.
        Handle ref = hand(stored);
        ASSERT_EQ(unpack(ref), 0);
        ASSERT_EQ(pack(ref), 0);
        const Bytes want = handbytes(ref);
        EXPECT_EQ(HandleCapacity(ref), GetHandleSize(ref));  // no growth room kept with the packed object
        DisposeHandle(ref);
        bool packed = false;
        // Each pass fails a later allocation and starts from a fresh object, since a successful
        // pack changes it. The loop ends with the first pass whose failure point lies beyond what
        // pack needs; 400 is just a bound, and the check after the loop shows it was enough.
        for (uint32_t k = 1; k <= 400 && !packed; k++) {
            Handle h = hand(stored);
            ASSERT_EQ(unpack(h), 0);
            const Bytes before = handbytes(h);
            const uint64_t handles = GetMemStats().liveHandles;
            MemTestFailAllocation(k, 1);
            const int16_t err = pack(h);
            MemTestFailAllocation(0);
            packed = err == 0;
            if (!packed) {
                // The bytes include the slots' handles, so equality means the object still owns
                // the same blocks. Together with the unchanged handle count this shows that pack
                // frees nothing until it can no longer fail.
                EXPECT_EQ(handbytes(h), before) << k;
                EXPECT_EQ(GetMemStats().liveHandles, handles) << k;
                ASSERT_EQ(pack(h), 0) << k;
            }
            EXPECT_EQ(handbytes(h), want) << k;
            DisposeHandle(h);
        }
        EXPECT_TRUE(packed);
    }
}
