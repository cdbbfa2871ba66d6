// Deep copies, disposal and the bitmap flip of the editor's objects.
#include "editor/store/dupMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/store/transMP.h"
#include "editor/store/userpropsMP.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "testing/project/projectbuilder.h"
#include "testing/state/keepstate.h"

#include "editor/store/store_testkit.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tp = tvproject;
using tvhandles::hand;
using tvhandles::handbytes;

namespace {

using Copies = EditorStoreFixture;

// Every byte of every plain block the object owns is overwritten, as an editor window changing the
// source would; a copy that shared a handle with it would change too.
void scribblespots(Handle list);
// Overwrites plain blocks and follows spot and item lists down to theirs. Blocks of the other slot
// forms are left as they are, and the handles in the records stay intact so that the source can
// still be disposed of.
void scribbleslots(uint8_t* rec, std::span<const pellamy::EditorSlot> slots) {
    for (const pellamy::EditorSlot& s : slots) {
        Handle b = peekhandle(rec, s.slot);
        if (!b) continue;
        if (s.form == pellamy::SlotForm::block) std::memset(HandlePtr(b), 0xEE, size_t(GetHandleSize(b)));
        if (s.form == pellamy::SlotForm::spots) scribblespots(b);
        // An item record is 42 bytes and has a slot table of its own.
        if (s.form == pellamy::SlotForm::items)
            for (int32_t i = 0; i < GetHandleSize(b) / 42; i++)
                scribbleslots(HandlePtr(b) + 42 * i, pellamy::editoritemslots());
    }
}
void scribblespots(Handle list) {
    for (int32_t i = 0; i < GetHandleSize(list) / 98; i++) {
        uint8_t* spot = HandlePtr(list) + 98 * i;
        // A group's data block holds its members' records with their handles, so filling it would
        // destroy them. The members are visited instead, and the data slot, first in the table, is
        // left out for the group itself.
        if (peek16(spot, spottypeoff) == spotgroup) {
            scribblespots(peekhandle(spot, spotdataoff));
            scribbleslots(spot, pellamy::editorspotslots().subspan(1));
        } else {
            scribbleslots(spot, pellamy::editorspotslots());
        }
    }
}
// The object's own fixed part is not touched, since it holds the handles that dump needs.
void scribble(Handle h) {
    scribbleslots(HandlePtr(h), pellamy::editorslots(peek16(HandlePtr(h), 0)));
}

// Each record is unpacked, copied, and its source overwritten and disposed of before the copy is
// packed. The copy must then give the stored bytes exactly, which it could not do if it still
// leaned on a block of the source.
TEST_F(Copies, ACopyOfEveryFixtureRecordIsIndependentOfItsSource) {
    tp::Project project = tp::makeproject(tp::Shape{8, 2, 2, 2, 3});
    uint64_t live = GetMemStats().liveHandles;
    for (size_t id = 0; id < project.records.size(); id++) {
        SCOPED_TRACE("record " + std::to_string(id));
        const tp::Bytes& rec = project.records[id];
        Handle source = hand(rec);
        ASSERT_EQ(pellamy::unpack(source), 0);
        // dupe replaces the handle in the variable it is given, so it gets a second variable and
        // source keeps the original.
        Handle copy = source;
        ASSERT_EQ(pellamy::dupe(&copy), 0);
        ASSERT_NE(copy, source);
        EXPECT_EQ(pellamy::getsize(copy), pellamy::getsize(source));
        // A directory has no slot table to walk; its copy is one handle of its own.
        if (!isdirectorykind(peek16(rec.data(), 0))) scribble(source);
        ASSERT_EQ(pellamy::dump(source), 0);
        ASSERT_EQ(pellamy::pack(copy), 0);
        EXPECT_EQ(handbytes(copy), rec);
        // A packed object is one block without handles in it, so a plain dispose is enough where
        // an unpacked one needs dump.
        DisposeHandle(copy);
    }
    EXPECT_EQ(GetMemStats().liveHandles, live) << "no handle left behind";
}

TEST_F(Copies, AGroupsCopyHoldsItsOwnMembers) {
    tp::Spot group(spotgroup, spotgraphic, 1);
    group.members = {tp::Spot(spotoval, spotgraphic, 2), tp::Spot(spotrectbutton, spotbutton, 3)};
    group.members[0].name = tp::bytes("inner");
    Handle list = hand(tp::storedspots({group}));
    ASSERT_EQ(pellamy::unpackspot(list), 0);
    Handle copy = list;
    ASSERT_EQ(pellamy::dupespot(&copy), 0);
    Handle members = peekhandle(HandlePtr(list), spotdataoff);
    Handle copied = peekhandle(HandlePtr(copy), spotdataoff);
    ASSERT_NE(members, copied);
    ASSERT_EQ(GetHandleSize(copied), 2 * 98);
    // The nested member's name is two levels below the list, so different handles here show that
    // the copy went all the way down.
    EXPECT_NE(peekhandle(HandlePtr(copied), spotnameoff), peekhandle(HandlePtr(members), spotnameoff));
    // The source goes first, so the name read afterwards can only come from the copy's own block.
    ASSERT_EQ(pellamy::dumpspot(list), 0);
    EXPECT_EQ(tvhandles::text(peekhandle(HandlePtr(copied), spotnameoff)), "inner");
    EXPECT_EQ(pellamy::dumpspot(copy), 0);
}

TEST_F(Copies, AlternateDataIsCopiedEntryForEntry) {
    tp::Record card = tp::cardrecord("c");
    // One entry has a block and the other has none; the copy must keep both, the second still
    // without a block.
    card.alts = tp::AltList{{altpictinfo, tp::Bytes(kPictInfoSize, 3)}, {altpicture, std::nullopt}};
    card.set32(offsetof(CardObject, altdata), 1);
    Handle h = hand(tp::stored(card));
    ASSERT_EQ(pellamy::unpack(h), 0);
    Handle copy = h;
    ASSERT_EQ(pellamy::dupe(&copy), 0);
    // In an unpacked card this field holds the list's handle, no longer the 1 set in the stored
    // record.
    Handle alt = peekhandle(HandlePtr(copy), offsetof(CardObject, altdata));
    ASSERT_EQ(pellamy::numberalthandles(alt), 2);
    EXPECT_EQ(GetHandleSize(pellamy::getaltdata(alt, altpictinfo)), int32_t(kPictInfoSize));
    EXPECT_NE(pellamy::getaltdata(alt, altpictinfo),
              pellamy::getaltdata(peekhandle(HandlePtr(h), offsetof(CardObject, altdata)), altpictinfo));
    EXPECT_FALSE(pellamy::getaltdata(alt, altpicture));
    pellamy::dump(h);
    pellamy::dump(copy);
}

TEST_F(Copies, ANativeButtonsControlIsNotCarriedOver) {
    // All slots of the zeroed record are nil, so the copy has no blocks to make and the control
    // field is what the test is about.
    uint8_t spot[98] = {};
    poke16(spot, spotkindoff, spotbutton);
    poke32(spot, spotflagsoff, spotflagversion4);
    // Just a recognisable non-zero number: it must be cleared in the copy and stay in the source.
    poke32(spot, spotcontroloff, 0x1234);
    Handle list = NewHandle(0);
    PtrAndHand(spot, list, 98);
    Handle copy = list;
    ASSERT_EQ(pellamy::dupespot(&copy), 0);
    EXPECT_EQ(peek32(HandlePtr(copy), spotcontroloff), 0);
    EXPECT_EQ(peek32(HandlePtr(list), spotcontroloff), 0x1234);
    pellamy::dumpspot(list);
    pellamy::dumpspot(copy);
}

TEST_F(Copies, OtherKindsAreRefused) {
    // The kind word lies outside 0 to 8, so both calls must refuse the object before touching it.
    Handle bad = hand(tp::Bytes{0, 12, 0, 0});
    Handle keep = bad;
    EXPECT_EQ(pellamy::dupe(&bad), kErrDamagedRecord);
    EXPECT_EQ(bad, keep);
    EXPECT_EQ(pellamy::dump(bad), kErrDamagedRecord);
    // dump has refused the handle and left it allocated, so it is disposed of directly.
    DisposeHandle(bad);
    Handle none = nilhandle;
    EXPECT_EQ(pellamy::dupe(&none), 0);
    EXPECT_EQ(pellamy::dump(nilhandle), 0);
}

// A bitmap spot over `width` x `height` pixels at (10, 20), 1 bit a pixel or 8, its rows given as text
// ('#' set, anything else clear).
struct Bitmap {
    uint8_t spot[98] = {};
    int rowbytes;
    Bitmap(std::vector<std::string> rows, bool colour) {
        int h = int(rows.size()), w = int(rows[0].size());
        // Rows are padded to 4 bytes at 8 bits a pixel and to 2 bytes at 1 bit. A width of 5 gives
        // (5 + 3) & ~3 = 8 bytes, or ((5 + 15) >> 4) * 2 = 2 bytes. The padding must agree with
        // what flipbits works out from the bounds.
        rowbytes = colour ? (w + 3) & ~3 : ((w + 15) >> 4) * 2;
        Handle data = NewHandleClear(rowbytes * h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if (rows[size_t(y)][size_t(x)] == '#') {
                    uint8_t* row = HandlePtr(data) + y * rowbytes;
                    if (colour)
                        row[x] = 0xFF;
                    else
                        row[x >> 3] |= uint8_t(0x80 >> (x & 7));
                }
        poke16(spot, spottypeoff, spotbitmap);
        // The bounds are four words in the order top, left, bottom, right: 3 rows of 5 pixels give
        // 10, 20, 13, 25. The non-zero origin shows that pixels are counted from the bitmap's
        // corner and not from the spot's coordinates.
        poke16(spot, spotboundsoff, 10);
        poke16(spot, spotboundsoff + 2, 20);
        poke16(spot, spotboundsoff + 4, int16_t(10 + h));
        poke16(spot, spotboundsoff + 6, int16_t(20 + w));
        poke16(spot, spotcolorbitsoff, colour);
        pokehandle(spot, spotdataoff, data);
    }
    // The spot owns its data handle, and flipping works in place, so the handle made in the
    // constructor is still the one to dispose of.
    ~Bitmap() { DisposeHandle(peekhandle(spot, spotdataoff)); }
    std::vector<std::string> rows() {
        Handle data = peekhandle(spot, spotdataoff);
        int h = peek16(spot, spotboundsoff + 4) - 10, w = peek16(spot, spotboundsoff + 6) - 20;
        std::vector<std::string> out;
        for (int y = 0; y < h; y++) {
            std::string r;
            const uint8_t* row = HandlePtr(data) + y * rowbytes;
            for (int x = 0; x < w; x++) {
                bool on = peek16(spot, spotcolorbitsoff) ? row[x] != 0 : (row[x >> 3] >> (7 - (x & 7))) & 1;
                r += on ? '#' : '.';
            }
            out.push_back(r);
        }
        return out;
    }
};

// Both depths must give the same picture. The first flip turns "##..#" into "#..##" and leaves the
// middle column alone; the second changes rows 0 and 2 around and leaves row 1; the third repeats
// it and so restores the result of the first.
TEST_F(Copies, FlippingABitmap) {
    for (bool colour : {false, true}) {
        SCOPED_TRACE(colour ? "8 bits" : "1 bit");
        Bitmap b({"##..#", ".#...", "..#.."}, colour);
        pellamy::editorglobals.store.flipdirection = 1;
        pellamy::flipbits(b.spot);
        EXPECT_EQ(b.rows(), (std::vector<std::string>{"#..##", "...#.", "..#.."}));
        pellamy::editorglobals.store.flipdirection = 0;
        pellamy::flipbits(b.spot);
        EXPECT_EQ(b.rows(), (std::vector<std::string>{"..#..", "...#.", "#..##"}));
        pellamy::flipbits(b.spot);
        EXPECT_EQ(b.rows(), (std::vector<std::string>{"#..##", "...#.", "..#.."}));
    }
}

}  // namespace

namespace {

// Allocations one run makes, counted on a clean run.
template <class F> uint64_t allocationsof(F run) {
    // The counter only grows, so the difference is the number of allocations made by the run,
    // whether or not their blocks were freed again.
    uint64_t before = GetMemStats().allocations;
    run();
    return GetMemStats().allocations - before;
}

// Counts the allocations of a successful run, then repeats the run with a different one failing
// each time. Unpacking, copying and packing are tried in turn on two cards, a background and a
// menu.
TEST_F(Copies, AnAllocationFailingAnywhereReleasesWhatWasMade) {
    tp::Project project = tp::makeproject(tp::Shape{4, 1, 1, 1, 9});
    for (int32_t id : {project.cards[0], project.cards[3], project.backgrounds[0], project.menus[0]}) {
        SCOPED_TRACE("record " + std::to_string(id));
        const tp::Bytes& rec = project.records[size_t(id)];
        // Unpacking: the error, and what was read goes with dump.
        uint64_t n = allocationsof([&] {
            Handle h = hand(rec);
            pellamy::unpack(h);
            pellamy::dump(h);
        });
        // The count includes the handle made by hand, which here exists before the failure is set
        // up. So k starts at 2 and k - 1 counts from the first allocation in unpack: a count of 5
        // gives failures at 1 to 4.
        for (uint64_t k = 2; k <= n; k++) {
            Handle h = hand(rec);
            uint64_t live = GetMemStats().liveHandles;
            MemTestFailAllocation(uint32_t(k - 1));
            int16_t err = pellamy::unpack(h);
            // Failing is switched off before the clean-up, so that dump runs under normal
            // conditions.
            MemTestFailAllocation(0);
            if (err) {
                EXPECT_EQ(err, memFullErr) << k;
            }
            EXPECT_EQ(pellamy::dump(h), 0);
            // The live count was taken with h in it; one less means that h and everything unpack
            // attached to it are gone.
            EXPECT_EQ(GetMemStats().liveHandles, live - 1) << "allocation " << k;
        }
        // Copying: the variable keeps the source and nothing of the copy stays.
        Handle source = hand(rec);
        ASSERT_EQ(pellamy::unpack(source), 0);
        n = allocationsof([&] {
            Handle copy = source;
            pellamy::dupe(&copy);
            pellamy::dump(copy);
        });
        // The source was made outside the counted run, so here k starts at 1. Some of these
        // numbers may lie beyond what dupe itself allocates; it then succeeds and the copy is
        // disposed of.
        for (uint64_t k = 1; k <= n; k++) {
            uint64_t live = GetMemStats().liveHandles;
            Handle copy = source;
            MemTestFailAllocation(uint32_t(k));
            int16_t err = pellamy::dupe(&copy);
            MemTestFailAllocation(0);
            if (err) {
                EXPECT_EQ(copy, source) << k;
                // An equal count shows that the partial copy was released in full, while the
                // unchanged variable shows that the source is still the caller's.
                EXPECT_EQ(GetMemStats().liveHandles, live) << "allocation " << k;
            } else {
                pellamy::dump(copy);
            }
        }
        // Packing: a failure leaves the object whole, and it packs afterwards.
        n = allocationsof([&] {
            Handle copy = source;
            pellamy::dupe(&copy);
            pellamy::pack(copy);
            DisposeHandle(copy);
        });
        // The count covers dupe as well as pack, but the failure is set up after dupe. The higher
        // numbers may therefore never be reached, and pack then succeeds at once.
        for (uint64_t k = 1; k <= n; k++) {
            Handle copy = source;
            ASSERT_EQ(pellamy::dupe(&copy), 0);
            MemTestFailAllocation(uint32_t(k));
            int16_t err = pellamy::pack(copy);
            MemTestFailAllocation(0);
            if (err) {
                // The second try runs without a failure and must succeed on the same handle; the
                // bytes are compared with the stored record whether one try was needed or two.
                ASSERT_EQ(pellamy::pack(copy), 0) << k;
            }
            EXPECT_EQ(handbytes(copy), rec) << "allocation " << k;
            DisposeHandle(copy);
        }
        // The one source served both the copying and the packing runs, so it is disposed of only
        // here.
        pellamy::dump(source);
    }
}

}  // namespace
