// The editor's packer against the player's: fixture projects read with the player's store unpack and
// pack back byte for byte; the records the two builds treat differently; the list and measure rules.
#include "editor/store/transMP.h"
#include "editor/store/dupMP.h"
#include "editor/store/flattenMP.h"
#include "editor/store/starMP.h"
#include "editor/store/userpropsMP.h"

#include "editor/core/mainglobalsMP.h"
#include "platform/toolbox/Feedback.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/transMP_pack.h"
#include "testing/project/projectbuilder.h"
#include "testing/state/keepstate.h"
#include "testing/store/storecheck.h"

#include "editor/store/store_testkit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace tp = tvproject;
using tvhandles::hand;
using tvhandles::handbytes;

namespace {

using EditorPacker = EditorStoreFixture;

// The editor's unpack and pack of a host-order stored record, and its flattening of the unpacked form.
struct Roundtrip {
    // packed holds the record after unpack and pack, flat what fast makes of the unpacked form in
    // between, and size what getsize measured on that same unpacked form.
    tp::Bytes packed, flat;
    int16_t unpackerr = 0, packerr = 0;
    int32_t size = 0;
};
// The calls build on one handle: getsize and fast must see the unpacked record, so both run before
// pack turns h back into stored bytes in place. The steps run on even when unpack fails, so a
// caller must look at unpackerr before it reads anything into the bytes.
Roundtrip editorroundtrip(const tp::Bytes& rec) {
    Roundtrip r;
    Handle h = hand(rec);
    r.unpackerr = pellamy::unpack(h);
    r.size = pellamy::getsize(h);
    Handle flat = NewHandle(0);
    pellamy::fast(h, flat);
    r.flat = handbytes(flat);
    DisposeHandle(flat);
    r.packerr = pellamy::pack(h);
    r.packed = handbytes(h);
    DisposeHandle(h);
    return r;
}
// The leading :: picks the player's unpack and pack over the editor's functions of the same names
// in pellamy. A failure here is recorded but does not stop the helper, so the bytes still come
// back for the caller's comparison.
tp::Bytes playerroundtrip(const tp::Bytes& rec) {
    Handle h = hand(rec);
    EXPECT_EQ(::unpack(h), 0);
    EXPECT_EQ(::pack(h), 0);
    tp::Bytes out = handbytes(h);
    DisposeHandle(h);
    return out;
}

TEST_F(EditorPacker, EveryFixtureProjectReadByThePlayersStorePacksBackByteForByte) {
    const tp::Shape shapes[] = {{12, 2, 2, 2, 1}, {40, 3, 1, 3, 7}, {5, 1, 0, 1, 99}};
    for (const tp::Shape& shape : shapes) {
        SCOPED_TRACE("seed " + std::to_string(shape.seed));
        ScratchFolder folder;
        tp::Project project = tp::makeproject(shape);
        ASSERT_EQ(tp::writeproject(project, folder.vrefnum, folder.dirid, PName("p.tv")), 0);
        ProjectContext ctx{};
        ASSERT_EQ(openstar(folder.vrefnum, folder.dirid, PName("p.tv"), &ctx), 0);
        // Counted once the store is open, so handles the open context holds are part of the
        // baseline. Every handle made in the record loop must be gone again before closestar runs.
        uint64_t live = GetMemStats().liveHandles;
        for (size_t id = 0; id < project.records.size(); id++) {
            SCOPED_TRACE("record " + std::to_string(id));
            Handle h = NewHandle(0);
            ASSERT_EQ(getstar(&ctx, int32_t(id), h), 0);
            tp::Bytes rec = handbytes(h);
            DisposeHandle(h);
            // The stored bytes are checked against the built project first; a later mismatch then
            // belongs to the packers and not to the read.
            ASSERT_EQ(rec, project.records[id]);
            Roundtrip r = editorroundtrip(rec);
            EXPECT_EQ(r.unpackerr, 0);
            EXPECT_EQ(r.packerr, 0);
            EXPECT_EQ(r.packed, rec) << "pack";
            EXPECT_EQ(r.flat, rec) << "fast";
            // The first word of a record is its kind, and the measure can't fall below the fixed
            // part of that kind.
            EXPECT_GE(r.size, int32_t(fixedpartsize(peek16(rec.data(), 0))));
            EXPECT_EQ(r.packed, playerroundtrip(rec)) << "the player's packer";
        }
        EXPECT_EQ(GetMemStats().liveHandles, live);
        closestar(&ctx);
    }
}

// Each record goes through the editor's getstar, unpack and pack, is saved over itself under its
// own id, and the file is then read by the player. The player's side compares the bytes as getstar
// gives them, without unpacking, so a difference can't be hidden by a conversion.
TEST_F(EditorPacker, AProjectSavedByTheEditorsStoreReopensInThePlayerRecordForRecord) {
    ScratchFolder folder;
    tp::Project project = tp::makeproject(tp::Shape{30, 3, 2, 2, 4});
    ASSERT_EQ(tp::writeproject(project, folder.vrefnum, folder.dirid, PName("p.tv")), 0);
    auto ctx = std::make_unique<pellamy::ProjectContext>();
    std::memset(static_cast<void*>(ctx.get()), 0, sizeof(pellamy::ProjectContext));
    ASSERT_EQ(pellamy::openstar(folder.vrefnum, folder.dirid, PName("p.tv"), ctx.get()), 0);
    for (size_t id = 0; id < project.records.size(); id++) {
        Handle h = NewHandle(0);
        ASSERT_EQ(pellamy::getstar(ctx.get(), int32_t(id), h), 0);
        ASSERT_EQ(pellamy::unpack(h), 0);
        ASSERT_EQ(pellamy::pack(h), 0);
        // The save is the global savestar working on the store inside the editor's context. The
        // test still owns h afterwards and disposes of it.
        ASSERT_EQ(::savestar(&ctx->store, int32_t(id), h), 0);
        DisposeHandle(h);
    }
    // Flush and close both come before the file is read back, and their errors are checked, so the
    // bytes below are those of a finished save.
    ASSERT_EQ(pellamy::flushstar(ctx.get()), 0);
    ASSERT_EQ(pellamy::closestar(ctx.get()), 0);
    // The version is stored high byte first: 0x20006 is 00 02 00 06, so byte 1 is 2 and byte 3 is
    // 6.
    EXPECT_EQ(readfile(folder.file("p.tv"))[1], 2) << "version 0x20006";
    EXPECT_EQ(readfile(folder.file("p.tv"))[3], 6);

    ProjectContext player{};
    ASSERT_EQ(::openstar(folder.vrefnum, folder.dirid, PName("p.tv"), &player), 0);
    for (size_t id = 0; id < project.records.size(); id++) {
        Handle h = NewHandle(0);
        ASSERT_EQ(::getstar(&player, int32_t(id), h), 0);
        EXPECT_EQ(handbytes(h), project.records[id]) << "record " << id;
        DisposeHandle(h);
    }
    ::closestar(&player);
}

// Records the two packers treat differently: the editor gives back what it read, the player converts.
tp::Record cardwith(std::vector<tp::Spot> spots, std::optional<tp::AltList> alts = {}) {
    // Filling in the alternate data is not enough: the altdata word in the card's fixed part has
    // to be set to 1 as well, since that word tells a reader that the block follows. Without alts
    // both are left as cardrecord made them.
    tp::Record r = tp::cardrecord("c");
    r.spots = std::move(spots);
    if (alts) {
        r.alts = alts;
        r.set32(offsetof(CardObject, altdata), 1);
    }
    return r;
}

TEST_F(EditorPacker, RecordsThePlayerConvertsAreKeptAsRead) {
    tp::Spot legacylist(spotlegacylist, spotfieldkind, 5);
    legacylist.contents = tp::packedtext("one\rtwo");
    tp::Spot withunknown(spotrectbutton, spotbutton, 6);
    // The second entry has kind 0 and an empty block, so the case covers a block that is present
    // with no bytes as well as an unfamiliar kind.
    withunknown.alt2 = tp::AltList{{999, tp::bytes("kept")}, {0, tp::Bytes{}}};
    tp::Spot opaque(spotoval, spotgraphic, 7);
    opaque.alt = tp::AltList{{555, tp::bytes("as one block")}};
    tp::Record wind = tp::windrecord({{3, 12}});
    wind.alts = tp::AltList{{777, tp::bytes("shadow")}};
    wind.set32(offsetof(WindObject, altdata), 1);
    tp::Spot listfield(spotlistfield, spotfieldkind, 8);
    listfield.contents = tp::Bytes{};
    listfield.alt2 = tp::AltList{{altcharformats, tp::bytes("list streams")}};
    tp::Record back = tp::backrecord("b");
    back.spots = {listfield};

    const struct {
        const char* what;
        tp::Record record;
    } cases[] = {
        {"a list field of style 304 keeps its style", cardwith({legacylist})},
        {"alternate data of unknown kinds and without blocks is kept", cardwith({withunknown})},
        {"a card's alternate data keeps every entry", cardwith({}, tp::AltList{{4242, tp::bytes("x")}})},
        {"a spot's block 90 is one block", cardwith({opaque})},
        {"a window's alternate data is one block", wind},
        {"a background's list field keeps its streams", back},
    };
    // For each case the editor's pack and its fast must both return the input bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tp::Bytes rec = tp::stored(c.record);
        Roundtrip r = editorroundtrip(rec);
        ASSERT_EQ(r.unpackerr, 0);
        EXPECT_EQ(r.packed, rec);
        EXPECT_EQ(r.flat, rec);
        // This keeps the table honest: a record that both packers treat alike would pass the
        // checks above without showing any difference between them.
        EXPECT_NE(playerroundtrip(rec), rec) << "the player's packer converts it";
    }
}

TEST_F(EditorPacker, AKindOutsideZeroToEightIsRefusedAndADirectoryLeftAlone) {
    // The kind bytes 0 and 9 read as 9 or as 2304, depending on byte order, and both lie outside
    // zero to eight.
    Handle bad = hand(tp::Bytes{0, 9, 1, 2, 3});
    EXPECT_EQ(pellamy::unpack(bad), kErrDamagedRecord);
    EXPECT_EQ(pellamy::pack(bad), kErrDamagedRecord);
    EXPECT_EQ(pellamy::getsize(bad), 0);
    // A refused dump leaves the handle alive, so the test disposes of it itself. Further down,
    // dump succeeds on the directory and takes the handle with it, which is why no DisposeHandle
    // follows there.
    EXPECT_EQ(pellamy::dump(bad), kErrDamagedRecord);
    DisposeHandle(bad);
    tp::Bytes lib = tp::librecord(3, 4, {{3, 9}});
    Handle h = hand(lib);
    EXPECT_EQ(pellamy::unpack(h), 0);
    EXPECT_EQ(pellamy::pack(h), 0);
    EXPECT_EQ(handbytes(h), lib);
    EXPECT_EQ(pellamy::dump(h), 0);
    EXPECT_EQ(pellamy::unpack(nilhandle), 0);
}

// A record the unpacker refuses is dumped whole and gives up nothing else, though its bytes name a live
// handle: a window whose card-list pages run past its bytes, its slots holding the id; a card whose
// groups nest past the deepest a spot list may go, then user properties whose one entry's name and value
// words hold it.
TEST_F(EditorPacker, ARefusedRecordGivesUpOnlyItsOwnBlocksThoughItsBytesNameAnother) {
    // The record is exactly its fixed part, so there are no bytes after it for the 512 at offset
    // 64 to refer to. The six slots from 40 to 60 carry the id of other, which a careless release
    // would take for a block of this window.
    const auto window = [](Handle other) {
        const int16_t wind = int16_t(RecordKind::wind);
        Handle h = NewHandleClear(fixedpartsize(wind));
        poke16(HandlePtr(h), 0, wind);
        poke16(HandlePtr(h), 64, 512);
        for (size_t slot : {40, 44, 48, 52, 56, 60}) pokehandle(HandlePtr(h), slot, other);
        return h;
    };
    // One group is wrapped seventy times, giving 71 groups inside one another. The user properties
    // come after the spots, so the unpacker has refused the record before it turns their words
    // into handles.
    const auto deepcard = [](Handle other) {
        tp::Spot group(spotgroup, spotgraphic, 1);
        for (int i = 0; i < 70; i++) {
            tp::Spot outer(spotgroup, spotgraphic, i + 2);
            outer.members = {group};
            group = outer;
        }
        tp::Record card = tp::cardrecord("deep");
        card.spots = {group};
        card.props = tp::PropList{{"k", tp::bytes("v")}};
        tp::Bytes rec = tp::stored(card);
        // The 26 bytes are the 12-byte entry, then 6 each for "k" and "v" (a 4-byte length, one
        // character, one pad byte), then the 2-byte count. Offsets 4 and 8 in the entry are the
        // name and value words, which get the live id.
        const size_t entry = rec.size() - 26;  // the properties come last: a 12-byte entry, "k", "v", a count
        for (size_t word : {entry + 4, entry + 8}) std::memcpy(&rec[word], &other.id, 4);
        return hand(rec);
    };
    // The unary plus turns each lambda, which captures nothing, into a plain function pointer, so
    // the two makers share one type in the list.
    for (Handle (*make)(Handle) : {+window, +deepcard}) {
        Handle other = NewHandle(8);
        Handle h = make(other);
        // Both other and h are already counted here. After the dump exactly one handle may be
        // missing, h itself; a count lower by two would mean that other, or another block outside
        // the record, went too.
        uint64_t live = GetMemStats().liveHandles;
        EXPECT_EQ(pellamy::unpack(h), kErrDamagedRecord);
        EXPECT_EQ(pellamy::dump(h), 0);
        EXPECT_TRUE(HandleValid(other));
        EXPECT_EQ(GetMemStats().liveHandles, live - 1);
        DisposeHandle(other);
    }
}

TEST_F(EditorPacker, ARecordEndingEarlyLeavesTheRestEmpty) {
    tp::Record card = tp::cardrecord("named");
    card.blocks[40] = tp::bytes("forty");
    card.set32(offsetof(CardObject, block40), 1);
    tp::Bytes rec = tp::stored(card);
    // Cut in the middle of block 40: the script, spots and texts are read, 40 and the name are not.
    size_t cut = rec.size() - (4 + 6) - 3;
    // The cut takes the whole name block, 10 bytes (length 4, "named" 5, pad 1), and the last 3 of
    // block 40, its pad and "ty". Block 40 still claims 5 bytes while only "for" remains, so it
    // can't be read whole.
    rec.resize(cut);
    Handle h = hand(rec);
    uint64_t live = GetMemStats().liveHandles;
    ASSERT_EQ(pellamy::unpack(h), 0);
    // A shortened record still unpacks to a full fixed part. The slots that were not reached are
    // nil, and dump can then release the record like a complete one.
    EXPECT_EQ(GetHandleSize(h), sizeof(CardObject));
    EXPECT_TRUE(peekhandle(HandlePtr(h), offsetof(CardObject, script)));
    EXPECT_TRUE(peekhandle(HandlePtr(h), offsetof(CardObject, backtexts)));
    EXPECT_FALSE(peekhandle(HandlePtr(h), offsetof(CardObject, block40)));
    EXPECT_FALSE(peekhandle(HandlePtr(h), offsetof(CardObject, name)));
    EXPECT_EQ(pellamy::dump(h), 0);
    EXPECT_EQ(GetMemStats().liveHandles, live - 1);
}

// ---- lists ----

tp::Bytes altentries(std::initializer_list<std::pair<int32_t, tp::Bytes>> entries, uint16_t count) {
    // Builds a packed alternate-data list by hand: first a table of kind and presence pairs, then
    // the blocks, then the count. The count is a separate argument and need not match the entries,
    // so the tests can pass a swapped or an oversized one.
    tp::Bytes out;
    auto put32 = [&](int32_t v) {
        uint8_t b[4];
        std::memcpy(b, &v, 4);
        out.insert(out.end(), b, b + 4);
    };
    for (const auto& e : entries) {
        put32(e.first);
        put32(1);
    }
    // A block is a 4-byte length, its bytes and a zero to make the byte count even. The length
    // leaves the pad out: "a" takes 6 bytes and says 1, "bc" takes 6 and says 2.
    for (const auto& e : entries) {
        put32(int32_t(e.second.size()));
        out.insert(out.end(), e.second.begin(), e.second.end());
        if (e.second.size() & 1) out.push_back(0);
    }
    uint8_t c[2];
    std::memcpy(c, &count, 2);
    out.insert(out.end(), c, c + 2);
    return out;
}

// The replacement log hook captures nothing, so the text it receives is gathered here.
std::string gConsole;

TEST_F(EditorPacker, AlternateDataCountsAndSizes) {
    // A count in the other byte order is told to the console log, with a beep.
    KeepState keeplog(pellamy::editorglobals.hooks.core.log);
    pellamy::editorglobals.hooks.core.log = [](const char* text) -> int16_t {
        gConsole += text;
        return 0;
    };
    const struct {
        const char* what;
        tp::Bytes packed;
        int32_t entries;
    } cases[] = {
        {"count written in the other byte order",
         altentries({{1, tp::bytes("a")}, {2, tp::bytes("bc")}, {3, {}}}, 0x0300), 3},
        {"one entry of exactly ten bytes", altentries({{5, {}}}, 1), 1},
        {"nine bytes", tp::Bytes(9, 0), 0},
        {"just the count", tp::Bytes{0, 0}, 0},
    };
    // An unpacked list is its table alone, 8 bytes an entry, so three entries give 24 and an input
    // too short for an entry gives an empty handle. dumpalt must accept that empty list too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Handle h = hand(c.packed);
        ASSERT_EQ(pellamy::unpackalt(h), 0);
        EXPECT_EQ(GetHandleSize(h), 8 * c.entries);
        EXPECT_EQ(pellamy::dumpalt(h), 0);
    }
    Handle swapped = hand(altentries({{1, tp::bytes("a")}, {2, tp::bytes("bc")}, {3, {}}}, 0x0300));
    // The first case above has already logged the same warning, so the text is cleared and the
    // beep count taken anew before the exact comparison.
    gConsole.clear();
    const uint32_t beeps = BeepCount();
    ASSERT_EQ(pellamy::unpackalt(swapped), 0);
    EXPECT_EQ(gConsole,
              "WARNING! Bogus althandle detected in unpackalt -> alt count appears to be improperly "
              "endian-swapped.");
    EXPECT_EQ(BeepCount(), beeps + 1);
    // Finding "bc" under kind 2 shows that the swapped 0x0300 was used as 3 and that each block
    // went to its own entry.
    EXPECT_EQ(text(pellamy::getaltdata(swapped, 2)), "bc");
    pellamy::dumpalt(swapped);
    // Forty entries need a table of 320 bytes and the list has 16 in all. Swapping the count makes
    // it 10240, which fits no better, so the list is refused. It is emptied, but its handle stays
    // with the caller.
    Handle tooshort = hand(altentries({{1, tp::bytes("a")}}, 40));
    EXPECT_EQ(pellamy::unpackalt(tooshort), kErrDamagedRecord);
    EXPECT_EQ(GetHandleSize(tooshort), 0);
    DisposeHandle(tooshort);
}

TEST_F(EditorPacker, ASpotScriptOfOnlyItsTrailerIsDropped) {
    // The boundary lies between these two sizes: 24 bytes leave the script slot nil, and one byte
    // more keeps the script.
    for (size_t n : {size_t(24), size_t(25)}) {
        tp::Spot s(spotrectbutton, spotbutton, 1);
        s.script = tp::Bytes(n, 7);
        tp::Bytes list = tp::storedspots({s});
        Handle h = hand(list);
        ASSERT_EQ(pellamy::unpackspot(h), 0);
        EXPECT_EQ(bool(peekhandle(HandlePtr(h), spotscriptoff)), n == 25) << n;
        EXPECT_EQ(pellamy::dumpspot(h), 0);
    }
}

TEST_F(EditorPacker, PackingABackgroundEmptiesItsFieldsAndDropsTheTextFieldsStreamsOnly) {
    tp::Record back = tp::backrecord("b");
    tp::Spot text(spotfield, spotfieldkind, 1), list(spotlistfield, spotfieldkind, 2);
    text.contents = tp::Bytes{};
    list.contents = tp::Bytes{};
    back.spots = {text, list};
    Handle h = hand(tp::stored(back));
    ASSERT_EQ(pellamy::unpack(h), 0);
    Handle spots = peekhandle(HandlePtr(h), offsetof(BackObject, spots));
    // Each field gets text and a character-format list after unpacking, as if a card's contents
    // were still in the shared background. Spot entries are 98 bytes apart.
    for (int i = 0; i < 2; i++) {
        uint8_t* s = HandlePtr(spots) + 98 * i;
        Handle data = peekhandle(s, spotdataoff);
        ASSERT_EQ(PtrAndHand("card text", data, 9), 0);
        Handle alt = NewHandle(0);
        pellamy::setaltdata(alt, hand("streams"), altcharformats);
        // The entry's address is worked out again from the handle after the calls that allocate,
        // instead of reusing s.
        pokehandle(HandlePtr(spots) + 98 * i, spotpictaltoff, alt);
    }
    ASSERT_EQ(pellamy::pack(h), 0);
    ASSERT_EQ(pellamy::unpack(h), 0);
    // pack and unpack have rebuilt the record, so the spot list must be looked up afresh; the old
    // handle no longer belongs to it.
    spots = peekhandle(HandlePtr(h), offsetof(BackObject, spots));
    for (int i = 0; i < 2; i++) {
        const uint8_t* s = HandlePtr(spots) + 98 * i;
        EXPECT_EQ(GetHandleSize(peekhandle(s, spotdataoff)), 0) << i;
        // Index 0 is the text field, whose alternate data is gone; index 1 is the list field,
        // which keeps it. The contents are empty in both.
        EXPECT_EQ(bool(peekhandle(s, spotpictaltoff)), i == 1) << i;
    }
    EXPECT_EQ(pellamy::dump(h), 0);
}

// In a field of group style the data slot holds a member list and not text. Emptying it as text
// would lose the members, with their names and scripts.
TEST_F(EditorPacker, ABackgroundFieldLaidOutAsAGroupKeepsItsMembersThroughPacking) {
    tp::Record back = tp::backrecord("b");
    tp::Spot field(spotgroup, spotfieldkind, 1), inner(spotfield, spotfieldkind, 2);
    inner.name = tp::bytes("inner");
    inner.script = tp::bytes("on idle\rend idle\r");
    field.members = {inner};
    back.spots = {field};
    Handle h = hand(tp::stored(back));
    uint64_t live = GetMemStats().liveHandles;
    ASSERT_EQ(pellamy::unpack(h), 0);
    ASSERT_EQ(pellamy::pack(h), 0);
    // The baseline was taken with only the packed handle in place, so pack must give back every
    // block that unpack made, the nested members' included.
    EXPECT_EQ(GetMemStats().liveHandles, live);
    ASSERT_EQ(pellamy::unpack(h), 0);
    Handle members =
        peekhandle(HandlePtr(peekhandle(HandlePtr(h), offsetof(BackObject, spots))), spotdataoff);
    ASSERT_EQ(GetHandleSize(members), 98);
    EXPECT_EQ(handbytes(peekhandle(HandlePtr(members), spotnameoff)), tp::bytes("inner"));
    EXPECT_EQ(pellamy::dump(h), 0);
}

TEST_F(EditorPacker, SizeSpotCountsTheSpotsTheSelectorTakes) {
    std::vector<tp::Spot> spots;
    for (int i = 0; i < 3; i++) {
        tp::Spot s(spotrectbutton, spotbutton, i + 1);
        s.set16(spotselectoff, i == 1);
        s.name = tp::Bytes(size_t(10 * (i + 1)), 'n');
        spots.push_back(s);
    }
    Handle h = hand(tp::storedspots(spots));
    ASSERT_EQ(pellamy::unpackspot(h), 0);
    // The 98-byte entries of all three spots count whatever the selector; only the names depend on
    // it. Selector 1 adds the middle name, 20 bytes, selector 0 adds 10 and 30, and 2 takes all
    // 60.
    EXPECT_EQ(pellamy::sizespot(h, 1), 3 * 98 + 20);
    EXPECT_EQ(pellamy::sizespot(h, 0), 3 * 98 + 10 + 30);
    EXPECT_EQ(pellamy::sizespot(h, 2), 3 * 98 + 60);
    pellamy::dumpspot(h);
}

}  // namespace
