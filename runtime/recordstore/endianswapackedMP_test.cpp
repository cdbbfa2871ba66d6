#include "runtime/recordstore/endianswapackedMP.h"
#include "runtime/types/errors.h"

#include "runtime/recordstore/endianswapMP.h"
#include "testing/bytes/recordfixtures.h"
#include "runtime/recordstore/transMP_layout.h"
#include "testing/handles/handles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

using namespace fixtures;

namespace {

using Walker = std::function<int16_t(uint8_t*, uint32_t, int16_t)>;

int16_t record(uint8_t* p, uint32_t n, int16_t dir) {
    return endianswapackedrecord(p, n, dir);
}

// Whatever the bytes, a walk either converts them and the reverse walk restores them, or answers the
// damaged-record error and leaves them as they were.
void expectsoundwalk(const Walker& walk, const Bytes& in, int16_t dir) {
    Exact x(in);
    int16_t r = walk(x.p.get(), x.n, dir);
    if (r != 0) {
        ASSERT_EQ(r, kErrDamagedRecord);
        ASSERT_EQ(x.bytes(), in) << "a refused walk changed the bytes";
        return;
    }
    ASSERT_EQ(walk(x.p.get(), x.n, int16_t(1 - dir)), 0);
    ASSERT_EQ(x.bytes(), in) << "converting back did not restore the bytes";
}

// Every truncation and every single-byte corruption of a fixture.
void expectsoundondamage(const Walker& walk, const Bytes& stored) {
    for (size_t n = 0; n < stored.size(); n++)
        expectsoundwalk(walk, Bytes(stored.begin(), stored.begin() + n), 0);
    for (size_t i = 0; i < stored.size(); i++) {
        for (uint8_t flip : {uint8_t(0xFF), uint8_t(0x80), uint8_t(0x01)}) {
            Bytes b = stored;
            b[i] ^= flip;
            expectsoundwalk(walk, b, 0);
            expectsoundwalk(walk, b, 1);
        }
    }
}

struct RecordCase {
    const char* name;
    std::function<Bytes(Order)> make;
};

const RecordCase kRecords[] = {
    {"head", headrecord},
    {"window", windowrecord},
    {"menu", menurecord},
    {"card", cardrecord},
    {"background", backrecord},
    {"directory", librecord},
    {"rack", rackrecord},
    {"resource", xresrecord},
    {"page of 0", [](Order o) { return pagerecord(o, 0); }},
    {"page of 1", [](Order o) { return pagerecord(o, 1); }},
    {"page of 2", [](Order o) { return pagerecord(o, 2); }},
    {"page of 3", [](Order o) { return pagerecord(o, 3); }},
    {"page of 4", [](Order o) { return pagerecord(o, 4); }},
};

}  // namespace

TEST(PackedRecords, EveryKindConvertsToHostOrderAndBack) {
    for (const RecordCase& c : kRecords) {
        SCOPED_TRACE(c.name);
        const Bytes stored = c.make(Order::big), host = c.make(Order::little);
        Exact x(stored);
        ASSERT_EQ(endianswapackedrecord(x.p.get(), x.n, 0), 0);
        EXPECT_EQ(x.bytes(), host);
        ASSERT_EQ(endianswapackedrecord(x.p.get(), x.n, 1), 0);
        EXPECT_EQ(x.bytes(), stored);
    }
}

TEST(PackedRecords, HandleEntryPointsMatchTheDispatcher) {
    const Bytes stored = cardrecord(Order::big);
    Handle h = tvhandles::hand(stored);
    ASSERT_EQ(endianswapackedstarBtoL(h), 0);
    EXPECT_EQ(Bytes(HandlePtr(h), HandlePtr(h) + stored.size()), cardrecord(Order::little));
    ASSERT_EQ(endianswapackedcard(h, 1), 0);
    EXPECT_EQ(Bytes(HandlePtr(h), HandlePtr(h) + stored.size()), stored);
    DisposeHandle(h);
    EXPECT_EQ(endianswapackedstar(nilhandle, 0), 0);
    Handle empty = NewHandle(0);
    EXPECT_EQ(endianswapackedstar(empty, 0), 0);
    DisposeHandle(empty);
}

// Each kind's own walker converts its record as the dispatcher does.
TEST(PackedRecords, EachKindsWalkerMatchesTheDispatcher) {
    using Kind = int16_t (*)(Handle, int16_t);
    const struct {
        const char* name;
        Bytes (*make)(Order);
        Kind walk;
    } kinds[] = {
        {"head", headrecord, endianswapackedhead},     {"window", windowrecord, endianswapackedwind},
        {"menu", menurecord, endianswapackedmenu},     {"background", backrecord, endianswapackedback},
        {"resource", xresrecord, endianswapackedxres}, {"directory", librecord, endianswapackedlib}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        const Bytes stored = k.make(Order::big);
        Handle h = tvhandles::hand(stored);
        ASSERT_EQ(k.walk(h, 0), 0);
        EXPECT_EQ(tvhandles::handbytes(h), k.make(Order::little));
        ASSERT_EQ(k.walk(h, 1), 0);
        EXPECT_EQ(tvhandles::handbytes(h), stored);
        DisposeHandle(h);
    }
    for (const Bytes& stored : {rackrecord(Order::big), pagerecord(Order::big, 3)}) {
        Handle h = tvhandles::hand(stored);
        const bool rack = stored == rackrecord(Order::big);
        ASSERT_EQ(rack ? endianswapackedrack(h) : endianswapackedpage(h), 0);
        EXPECT_EQ(tvhandles::handbytes(h), rack ? rackrecord(Order::little) : pagerecord(Order::little, 3));
        DisposeHandle(h);
    }
}

TEST(PackedRecords, HostOrderReadingOfTheWindow) {
    Exact x(windowrecord(Order::big));
    ASSERT_EQ(endianswapackedrecord(x.p.get(), x.n, 0), 0);
    const uint8_t* r = x.p.get();
    EXPECT_EQ(peek16(r, offsetof(WindObject, style)), 8);
    EXPECT_EQ(peek32(r, offsetof(WindObject, flags)), 15);
    EXPECT_EQ(peek16(r, offsetof(WindObject, themebackground)), 0x0102);
    EXPECT_EQ(peek16(r, offsetof(WindObject, pages)), 3);
    const int16_t counts[] = {100, 100, 50};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(peek16(r, 66 + 6 * i), counts[i]);
        EXPECT_EQ(peek32(r, 66 + 6 * i + 2), 20 + i);
    }
    // The script block begins right after the three card-list pages.
    int16_t n;
    StoredBlock blocks[8];
    ASSERT_EQ(scanstoredrecord(r, x.n, blocks, &n), 0);
    ASSERT_EQ(n, 5);
    EXPECT_EQ(blocks[0].at, 84u);
    EXPECT_EQ(blocks[0].form, BlockForm::script);
    // The script tail is host order; the shadow floats of kinds 400 and 401 stay big-endian.
    EXPECT_EQ(peek16(r, blocks[0].at + 4 + blocks[0].length - 24), 13);
    EXPECT_EQ(blocks[2].form, BlockForm::altdata);
    const uint8_t blur[] = {0x3F, 0x80, 0, 0};
    EXPECT_EQ(std::memcmp(r + blocks[2].at + 4 + 16 + 4, blur, 4), 0);
}

// Converts the stored record to host order and finds its second block, which is of the form given and
// ends in the count given: *body is the block's data.
static void hostsecondblock(Exact& x, BlockForm form, int16_t count, const uint8_t** body) {
    ASSERT_EQ(endianswapackedrecord(x.p.get(), x.n, 0), 0);
    int16_t n;
    StoredBlock blocks[8];
    ASSERT_EQ(scanstoredrecord(x.p.get(), x.n, blocks, &n), 0);
    ASSERT_EQ(blocks[1].form, form);
    *body = x.p.get() + blocks[1].at + 4;
    EXPECT_EQ(peek16(*body, blocks[1].length - 2), count);
}

TEST(PackedRecords, HostOrderReadingOfTheMenuItems) {
    Exact x(menurecord(Order::big));
    const uint8_t* items = nullptr;
    // 126 bytes of entries, then the items' sub-blocks, then the count 3.
    ASSERT_NO_FATAL_FAILURE(hostsecondblock(x, BlockForm::items, 3, &items));
    EXPECT_EQ(peek32(items, 42 + offsetof(MenuItemEntry, flags)), 0x5);
    EXPECT_EQ(peek32(items, 126), 3);  // item 0's name block: "New"
    EXPECT_EQ(std::memcmp(items + 126 + 4, "New", 3), 0);
}

TEST(PackedRecords, HostOrderReadingOfTheCardSpots) {
    Exact x(cardrecord(Order::big));
    const uint8_t* list = nullptr;
    ASSERT_NO_FATAL_FAILURE(hostsecondblock(x, BlockForm::spots, 6, &list));
    EXPECT_EQ(peek16(list, 0), spotgroup);
    EXPECT_EQ(peek32(list, 98 + offsetof(SpotRecord, flags)), 0x800);
    // The native button's control value and its bytes 42, 43 and 46 to 49.
    const uint8_t* button = list + 4 * 98;
    EXPECT_EQ(peek16(button, 34), 5);
    EXPECT_EQ(button[42], 0x42);
    EXPECT_EQ(button[46], 0x46);
    // The first block after the records is the group's nested list, ending in its count 2.
    uint32_t len = uint32_t(peek32(list, 6 * 98));
    EXPECT_EQ(peek16(list + 6 * 98 + 4, len - 2), 2);
}

TEST(PackedRecords, RefusedKindsAndShortRecordsAreLeftAlone) {
    const Bytes cases[] = {
        {0x00, 0x09, 0, 0},        // kind 9
        {0xFF, 0xFF, 0, 0},        // kind -1
        {0x00},                    // no kind at all
        {0x00, 0x07, 0, 0, 0, 1},  // a card shorter than its fixed part
    };
    for (const Bytes& c : cases) {
        Exact x(c);
        EXPECT_EQ(endianswapackedrecord(x.p.get(), x.n, 0), kErrDamagedRecord);
        EXPECT_EQ(x.bytes(), c);
    }
    // A window whose page count claims more card-list bytes than the record holds.
    Bytes w = windowrecord(Order::big);
    w.resize(66 + 6 * 2);
    Exact x(w);
    EXPECT_EQ(endianswapackedrecord(x.p.get(), x.n, 0), kErrDamagedRecord);
    EXPECT_EQ(x.bytes(), w);
}

TEST(PackedRecords, ARecordEndingAtABlockBoundaryHasItsLaterBlocksAbsent) {
    // A background that ends right after its script: the spots and the name are absent.
    Builder b(Order::big);
    b.s16(8).s32(0).s16(10).s16(10).s16s({0, 0, 0}).s32(0).s32(0).s32s({1, 1, 1, 0, 0, 0, 0});
    script(b, "x");
    Builder h(Order::little);
    h.s16(8).s32(0).s16(10).s16(10).s16s({0, 0, 0}).s32(0).s32(0).s32s({1, 1, 1, 0, 0, 0, 0});
    script(h, "x");
    Exact x(b.bytes());
    ASSERT_EQ(endianswapackedrecord(x.p.get(), x.n, 0), 0);
    EXPECT_EQ(x.bytes(), h.bytes());
    // The last block may lack its pad byte; one whose data runs past the end is damage, not absence.
    Bytes nopad = b.bytes();
    nopad.pop_back();
    Exact y(nopad);
    EXPECT_EQ(endianswapackedrecord(y.p.get(), y.n, 0), 0);
    Bytes cut = nopad;
    cut.pop_back();
    Exact z(cut);
    EXPECT_EQ(endianswapackedrecord(z.p.get(), z.n, 0), kErrDamagedRecord);
    EXPECT_EQ(z.bytes(), cut);
}

TEST(PackedRecords, DamagedRecordsAreRefusedWithoutAnyChange) {
    for (const RecordCase& c : kRecords) {
        SCOPED_TRACE(c.name);
        expectsoundondamage(record, c.make(Order::big));
    }
}

TEST(PackedRecords, PageHintsFollowTheEntryCount) {
    // One entry: the first hint is converted; two: it comes back as it was; the other entries' hints
    // are never converted.
    for (int n : {1, 2, 3}) {
        Bytes stored = pagerecord(Order::big, n);
        Exact x(stored);
        ASSERT_EQ(endianswapackedrecord(x.p.get(), x.n, 0), 0);
        const bool firstconverted = n & 1;
        EXPECT_EQ(std::memcmp(x.p.get() + 2 + 32, stored.data() + 2 + 32, 32) != 0, firstconverted) << n;
        for (int i = 1; i < n; i++)
            EXPECT_EQ(std::memcmp(x.p.get() + 2 + 64 * i + 32, stored.data() + 2 + 64 * i + 32, 32), 0);
    }
}

TEST(PackedRecords, PageWalkStaysInsideRecordsWithTrailingBytes) {
    // A handle of 64 bytes holds no entry; one of 2 + 64 + 62 bytes holds one. Counting entries from
    // the whole size would convert 2 bytes past the end.
    for (size_t size : {size_t(64), size_t(65), size_t(128)}) {
        Bytes b(size, 0x11);
        b[0] = 0;
        b[1] = 2;
        Handle h = tvhandles::hand(b);
        endianswapage(h);
        const uint8_t* p = HandlePtr(h);
        EXPECT_EQ(p[0], 2);
        size_t entries = (size - 2) / 64;
        EXPECT_TRUE(std::equal(p + 2 + 64 * entries, p + size, b.begin() + long(2 + 64 * entries))) << size;
        DisposeHandle(h);
    }
}

TEST(PackedSubBlocks, SizesTakenByTheForms) {
    struct Case {
        const char* what;
        Bytes bytes;
        int16_t (*walk)(uint8_t*, uint32_t, uint32_t*, int16_t);
        uint32_t taken;
        Bytes host;
    };
    const Case cases[] = {
        {"odd plain block",
         {0, 0, 0, 5, 'a', 'b', 'c', 'd', 'e', 0xEE},
         endianswapackedobj,
         10,
         {5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0xEE}},
        {"empty plain block", {0, 0, 0, 0}, endianswapackedobj, 4, {0, 0, 0, 0}},
        {"empty script: only its length", {0, 0, 0, 0, 0, 1}, endianswapackedscript, 4, {0, 0, 0, 0, 0, 1}},
        {"empty patterns", {0, 0, 0, 0}, endianswapackedpatterns, 4, {0, 0, 0, 0}},
        {"patterns: only the count",
         {0, 0, 0, 4, 0, 7, 1, 2},
         endianswapackedpatterns,
         8,
         {4, 0, 0, 0, 7, 0, 1, 2}},
        {"empty brushes", {0, 0, 0, 0}, endianswapackedbrushes, 4, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exact x(c.bytes);
        uint32_t taken = 0;
        ASSERT_EQ(c.walk(x.p.get(), x.n, &taken, 0), 0);
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(x.bytes(), c.host);
    }
    // The text block counts its pad byte only when asked to.
    Builder t(Order::big);
    t.block(packedtext(Order::big, {}, "odd"));
    uint32_t taken;
    Exact x(t.bytes());
    ASSERT_EQ(endianswapfieldata(x.p.get(), x.n, &taken, 0, 0), 0);
    EXPECT_EQ(taken, 4u + 19u);
    ASSERT_EQ(endianswapfieldata(x.p.get(), x.n, &taken, 1, 1), 0);
    EXPECT_EQ(taken, 4u + 19u + 1u);
    EXPECT_EQ(x.bytes(), t.bytes());
}

TEST(PackedSubBlocks, AlternateDataWithASwappedCountIsPassedOver) {
    // A list written in host order by an older writer: its count of 1 reads as 256 and nothing but the
    // length and the count are converted.
    Builder b(Order::big);
    b.begin().raw({4, 0, 0, 0, 1, 0, 0, 0}).raw({3, 0, 0, 0, 'a', 'b', 'c', 0}).raw({1, 0}).end();
    Exact x(b.bytes());
    uint32_t taken;
    ASSERT_EQ(endianswapackedalts(x.p.get(), x.n, &taken, 0), 0);
    Bytes want = b.bytes();
    std::reverse(want.begin(), want.begin() + 4);
    std::swap(want[want.size() - 2], want[want.size() - 1]);
    EXPECT_EQ(x.bytes(), want);
}

TEST(PackedSubBlocks, NegativeCountsConvertOnlyTheCount) {
    Builder spots(Order::big);
    spots.s16(-1);
    Exact x(spots.bytes());
    ASSERT_EQ(endianswapackedspots(x.p.get(), x.n, 0, 1), 0);
    EXPECT_EQ(x.bytes(), (Bytes{0xFF, 0xFF}));
    Builder props(Order::big);
    props.begin().fill(12, 0x33).s16(-2).end();
    Exact y(props.bytes());
    uint32_t taken;
    ASSERT_EQ(endianswapackeduprops(y.p.get(), y.n, &taken, 0), 0);
    EXPECT_EQ(Bytes(y.p.get() + 4, y.p.get() + 16), Bytes(12, 0x33));
}

// A sub-block walker that also answers the size it took, as a walker whose size is not asked for.
template <int16_t (*walk)(uint8_t*, uint32_t, uint32_t*, int16_t)>
int16_t sizeunasked(uint8_t* p, uint32_t n, int16_t dir) {
    uint32_t taken;
    return walk(p, n, &taken, dir);
}

TEST(PackedSubBlocks, DamagedBlocksAreRefused) {
    auto spotlist = [](uint8_t* p, uint32_t n, int16_t dir) { return endianswapackedspots(p, n, dir, 1); };
    auto props = sizeunasked<endianswapackeduprops>;
    auto alts = sizeunasked<endianswapackedalts>;
    auto text = [](uint8_t* p, uint32_t n, int16_t dir) {
        uint32_t t;
        return endianswapfieldata(p, n, &t, 1, dir);
    };
    auto script = sizeunasked<endianswapackedscript>;
    auto obj = sizeunasked<endianswapackedobj>;
    auto iota = [](uint8_t* p, uint32_t n, int16_t dir) { return endianswapackediota(p, n, dir); };
    struct Case {
        const char* what;
        Walker walk;
        Bytes bytes;
    };
    Builder onespot(Order::big);
    spotrecord(onespot, {});
    onespot.s16(3);  // claims three records
    Builder oneprop(Order::big);
    oneprop.begin().s32s({1, 1, 1}).block("n").block("v").s16(2).end();
    Builder farblock(Order::big);
    farblock.begin().s32(1).s32(1).s32(1000).s16(1).end();
    Builder runs(Order::big);
    runs.block(Builder(Order::big).s16(5).fill(38));  // five runs do not fit in 40 bytes
    Builder hugeiota(Order::big);
    hugeiota.fourcc("Iota").s32(1).fourcc("PICT").s32(1).s32s({0, 0, 0, 0}).s32(0x7FFFFFFF);
    const Case cases[] = {
        {"spot count past the records", spotlist, onespot.take()},
        {"odd spot list", spotlist, {0, 0, 0}},
        {"property count past the entries", props, oneprop.take()},
        {"alternate block past the list", alts, farblock.take()},
        {"style runs past the text", text, runs.take()},
        {"text shorter than its trailer", text, {0, 0, 0, 4, 0, 0, 1, 2}},
        {"script shorter than its tail", script, {0, 0, 0, 3, 'a', 'b', 'c', 0}},
        {"negative length", obj, {0x80, 0, 0, 0}},
        {"length past the end", obj, {0, 0, 0, 9, 1, 2, 3}},
        {"embedded object data past the end", iota, hugeiota.take()},
        {"embedded object header cut short", iota, Bytes(31, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exact x(c.bytes);
        EXPECT_EQ(c.walk(x.p.get(), x.n, 0), kErrDamagedRecord);
        EXPECT_EQ(x.bytes(), c.bytes);
    }
}

TEST(PackedSubBlocks, NestingDeeperThanAnyProjectIsRefused) {
    // Groups nested 200 deep: each level is a group spot whose contents are the next level.
    Builder inner(Order::big);
    inner.s16(0);
    for (int level = 0; level < 200; level++) {
        Builder outer(Order::big);
        spotrecord(outer, {.style = 108, .contents = true});
        outer.block(inner).s16(1);
        inner = std::move(outer);
    }
    Exact x(inner.bytes());
    EXPECT_EQ(endianswapackedspots(x.p.get(), x.n, 0, 1), kErrDamagedRecord);
    EXPECT_EQ(x.bytes(), inner.bytes());
}

TEST(PackedSubBlocks, CardExtrasAndTransformsConvertToHostOrder) {
    struct Case {
        const char* what;
        std::function<Builder(Order)> make;
        int16_t (*walk)(uint8_t*, uint32_t, int16_t);
    };
    const Case cases[] = {
        {"background-text extras", backtextextras, endianswapwebacktextextras},
        {"unshared hilites", unsharedhilites, endianswapunsharedhilites},
        {"picture transforms", pictfilters, endianswapictrans},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exact x(c.make(Order::big).bytes());
        ASSERT_EQ(c.walk(x.p.get(), x.n, 0), 0);
        EXPECT_EQ(x.bytes(), c.make(Order::little).bytes());
        expectsoundondamage(c.walk, c.make(Order::big).bytes());
    }
}
