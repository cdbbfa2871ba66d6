// Whole projects: every record of a generated project unpacks and packs back to its stored bytes, through
// the store and through the record cache; allocation failures at every step release everything; nested
// groups from a file are bounded.
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/types/errors.h"

#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/endianswapackedMP.h"
#include "runtime/recordstore/transMP_testkit.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/bytes/bytebuilder.h"
#include "testing/project/projectbuilder.h"
#include "testing/state/keepstate.h"
#include "testing/store/storecheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace tp = tvproject;

namespace {

// The fatal path comes back with the error, as when the user dismisses the alert: allocations then
// answer nothing and the callers' own error paths run.
int gFatals = 0;
void countingfatal(int16_t, const char*, const char*, int, const char*) {
    gFatals++;
}

// The generated project is written to big.tv once for the suite and is only read from there: a
// test that writes works on a copy or a file in its own ScratchFolder. Keep it that way, because
// later tests compare what they read with project->records.
struct ProjectFiles : ::testing::Test {
    static ScratchFolder* folder;
    static tp::Project* project;
    static void SetUpTestSuite() {
        folder = new ScratchFolder;
        project = new tp::Project(tp::makeproject(tp::Shape{}));
        ASSERT_EQ(tp::writeproject(*project, folder->vrefnum, folder->dirid, PName("big.tv")), 0);
    }
    static void TearDownTestSuite() {
        delete project;
        delete folder;
    }
    void SetUp() override {
        setfatalhook(throwingfatalhook);
        ASSERT_EQ(installspotlive(), 0);
        // A purge evicts from the player's script and picture caches.
        ASSERT_EQ(startupkit::install({"storehooks"}), 0);
    }
    // A failed ASSERT leaves a test at once, possibly between arming an allocation failure and
    // disarming it. Clearing both here keeps the armed failure and the fatal hook from reaching
    // the next test.
    void TearDown() override {
        MemTestFailAllocation(0);
        setfatalhook(nullptr);
    }
    // As a fixture member it is built before SetUp and destroyed after TearDown, so it spans the
    // hook installs that SetUp makes.
    KeepState<SpotLiveHooks, StoreHooks> keep{mainglobals.hooks.spotlive, mainglobals.hooks.store};
};
ScratchFolder* ProjectFiles::folder = nullptr;
tp::Project* ProjectFiles::project = nullptr;

TEST_F(ProjectFiles, EveryRecordUnpacksAndPacksToItsStoredBytes) {
    ProjectContext ctx{};
    ASSERT_EQ(openstar(folder->vrefnum, folder->dirid, PName("big.tv"), &ctx), 0);
    // Taken after openstar, and compared before closestar, so that the handles of the open project
    // itself are on both sides of the comparison.
    uint64_t live = GetMemStats().liveHandles;
    for (size_t id = 0; id < project->records.size(); id++) {
        SCOPED_TRACE("record " + std::to_string(id));
        const auto& want = project->records[id];
        Handle h = NewHandle(0);
        ASSERT_EQ(getstar(&ctx, int32_t(id), h), 0);
        ASSERT_EQ(handbytes(h), want);
        ASSERT_EQ(unpack(h), 0);
        Handle flat = NewHandle(0);
        // fast has to run before pack: it writes to a second handle and leaves h unpacked, while
        // pack turns h itself back into stored bytes. Both routes start from the same object this
        // way.
        ASSERT_EQ(fast(h, flat), 0);
        EXPECT_EQ(handbytes(flat), want) << "fast";
        DisposeHandle(flat);
        ASSERT_EQ(pack(h), 0);
        EXPECT_EQ(handbytes(h), want) << "pack";
        // A packed object owns no other handles, so DisposeHandle is enough here. An object still
        // unpacked needs dump, which releases its blocks as well.
        DisposeHandle(h);
    }
    EXPECT_EQ(GetMemStats().liveHandles, live);
    closestar(&ctx);
}

TEST_F(ProjectFiles, CardsWrittenBackThroughTheCacheKeepTheFile) {
    ScratchFolder copy;
    ASSERT_EQ(tp::writeproject(*project, copy.vrefnum, copy.dirid, PName("copy.tv")), 0);
    // Taken before the cache opens the copy, so the comparison after closevir covers the whole
    // file and not just the card records.
    auto before = readfile(copy.file("copy.tv"));
    ProjectContext* ctx = newprojectcontext();
    ASSERT_EQ(openvir(copy.vrefnum, copy.dirid, PName("copy.tv"), ctx), 0);
    for (int32_t id : project->cards) {
        Handle obj;
        ASSERT_EQ(getvir(ctx, id, &obj), 0);
        ASSERT_EQ(changevir(ctx, id), 0);
        ASSERT_EQ(putvir(ctx, id), 0);
    }
    EXPECT_EQ(ctx->headchanged, 1);
    EXPECT_LE(ctx->vircount, mainglobals.recordstore.objectcache);
    ASSERT_EQ(closevir(ctx), 0);
    EXPECT_EQ(readfile(copy.file("copy.tv")), before);
}

// The records that exercise the most: a background, a card with every spot style, a menu, a window.
std::vector<int32_t> samplerecords(const tp::Project& p) {
    // The final 0 is not a terminator: it is the id of the project's first record, which the loops
    // process like the others.
    return {p.backgrounds[0], p.cards[0], p.cards[3], p.menus[0], p.windows[0], 0};
}

// Allocations one run makes, counted on a clean run.
template <class F> uint64_t allocationsof(F run) {
    // The callers read their live-handle baselines after this call, never across it, since it
    // resets the statistics.
    ResetMemStats();
    run();
    return GetMemStats().allocations;
}

// Three passes over each sample record: unpack, then fast, then pack. Each first counts the
// allocations of a clean run, then repeats the run with allocation k failing, for k from 1 up to
// that count.
TEST_F(ProjectFiles, AnAllocationFailingAnywhereInUnpackOrFlattenReleasesEverything) {
    setfatalhook(countingfatal);
    int unpackfailures = 0;
    for (int32_t id : samplerecords(*project)) {
        const auto& want = project->records[size_t(id)];
        SCOPED_TRACE("record " + std::to_string(id));
        // The count includes hand(want), which the loop below calls before it arms the failure. So
        // the last values of k can lie beyond what unpack allocates: if hand took 1 and unpack 30,
        // n would be 31 and pass 31 would fail nothing. The success branch handles such passes.
        uint64_t n = allocationsof([&] {
            Handle h = hand(want);
            unpack(h);
            dump(h);
        });
        ASSERT_GT(n, 0u);
        for (uint64_t k = 1; k <= n; k++) {
            Handle h = hand(want);
            uint64_t live = GetMemStats().liveHandles;
            // The allocation and its retry both fail.
            MemTestFailAllocation(uint32_t(k), 2);
            int16_t err = unpack(h);
            MemTestFailAllocation(0);
            if (err) {
                unpackfailures++;
                EXPECT_EQ(err, memFullErr) << "allocation " << k;
                EXPECT_EQ(GetMemStats().liveHandles, live) << "allocation " << k;
                // The baseline includes h, which outlives a failed unpack with its slots cleared.
                // dump must therefore still accept it and find nothing more to release.
                EXPECT_EQ(dump(h), 0);
            } else {
                Handle flat = NewHandle(0);
                ASSERT_EQ(fast(h, flat), 0);
                EXPECT_EQ(handbytes(flat), want);
                DisposeHandle(flat);
                dump(h);
            }
        }

        // One object serves all the flattening passes, because fast only reads its source. The
        // pack loop further down needs a new copy for each k, since a successful pack consumes the
        // unpacked form.
        Handle obj = hand(want);
        ASSERT_EQ(unpack(obj), 0);
        uint64_t f = allocationsof([&] {
            Handle flat = NewHandle(0);
            fast(obj, flat);
            DisposeHandle(flat);
        });
        for (uint64_t k = 1; k <= f; k++) {
            uint64_t live = GetMemStats().liveHandles;
            Handle flat = NewHandle(0);
            MemTestFailAllocation(uint32_t(k), 2);
            int16_t err = fast(obj, flat);
            MemTestFailAllocation(0);
            // flat was made after the baseline was read, so it has to go before the comparison,
            // whether or not fast succeeded.
            DisposeHandle(flat);
            EXPECT_EQ(GetMemStats().liveHandles, live) << "allocation " << k;
            if (err) {
                EXPECT_EQ(err, memFullErr);
            }
        }
        // Packing fails whole: the object stays unpacked and complete.
        uint64_t p = allocationsof([&] {
            Handle copy = hand(want);
            unpack(copy);
            pack(copy);
            DisposeHandle(copy);
        });
        for (uint64_t k = 1; k <= p; k++) {
            Handle copy = hand(want);
            ASSERT_EQ(unpack(copy), 0);
            MemTestFailAllocation(uint32_t(k), 2);
            int16_t err = pack(copy);
            MemTestFailAllocation(0);
            // The error decides how the copy is released: after a failure it is still an unpacked
            // object and needs dump, after a success it is plain stored bytes.
            if (err) {
                Handle flat = NewHandle(0);
                ASSERT_EQ(fast(copy, flat), 0);
                EXPECT_EQ(handbytes(flat), want) << "allocation " << k;
                DisposeHandle(flat);
                dump(copy);
            } else {
                EXPECT_EQ(handbytes(copy), want);
                DisposeHandle(copy);
            }
        }
        dump(obj);
    }
    // Guards against an empty success: if no failure ever took effect, the success branch would
    // run each time and the checks above would still hold.
    EXPECT_GT(unpackfailures, 100);
}

TEST_F(ProjectFiles, DamagedRecordsNeverReadOutsideTheirBytes) {
    // Bytes changed and records cut short at random: whatever unpacks flattens and packs, and nothing
    // is left allocated.
    std::mt19937 rng(11);
    // The fixed seed gives the same damage on each run, so the record and round named in a failure
    // can be reproduced.
    uint64_t live = GetMemStats().liveHandles;
    for (int32_t id : samplerecords(*project)) {
        const auto& good = project->records[size_t(id)];
        for (int round = 0; round < 300; round++) {
            auto bad = good;
            // Changes one to six bytes: a remainder of 0 still gives one turn of the loop, a
            // remainder of 5 gives six. The same position may be hit twice.
            for (int k = rng() % 6; k >= 0; k--) bad[rng() % bad.size()] = uint8_t(rng());
            // Every third round also cuts the record to between 1 byte and its full length. For
            // 100 bytes, rng() % 100 + 1 gives 1 to 100, so it is never empty.
            if (round % 3 == 0) bad.resize(rng() % bad.size() + 1);
            Handle h = hand(bad);
            if (unpack(h) == 0) {
                Handle flat = NewHandle(0);
                // The results of fast, getsize and pack are ignored, since a changed record has no
                // expected bytes. What counts is the handle balance at the end of the round, with
                // odd rounds ending through pack and even ones through dump.
                fast(h, flat);
                DisposeHandle(flat);
                getsize(h);
                if (round % 2) {
                    pack(h);
                    DisposeHandle(h);
                } else {
                    EXPECT_EQ(dump(h), 0);
                }
            } else {
                DisposeHandle(h);
            }
            ASSERT_EQ(GetMemStats().liveHandles, live) << "record " << id << " round " << round;
        }
    }
}

TEST_F(ProjectFiles, GetvirAnswers105WhenUnpackingRunsOutOfMemory) {
    setfatalhook(countingfatal);
    ProjectContext* ctx = newprojectcontext();
    ASSERT_EQ(openvir(folder->vrefnum, folder->dirid, PName("big.tv"), ctx), 0);
    int32_t id = project->cards[0];
    uint64_t live = GetMemStats().liveHandles;
    // The allocations of getstar come first; a few further in, unpacking is under way.
    bool seen105 = false;
    for (uint32_t k = 1; k <= 40; k++) {
        // A value that is neither nil nor a real handle, so the check for nilhandle below proves
        // that getvir wrote to obj on failure.
        Handle obj = Handle{1};
        MemTestFailAllocation(k, 2);
        int16_t err = getvir(ctx, id, &obj);
        MemTestFailAllocation(0);
        if (err == 0) {
            ASSERT_EQ(putvir(ctx, id), 0);
            // The cache has to be emptied after a success. Otherwise the card would still be
            // cached for the next k, and vircount could not be 0 after a failure.
            ASSERT_TRUE(cleanvir(ctx));
            continue;
        }
        EXPECT_EQ(obj, nilhandle);
        EXPECT_EQ(ctx->vircount, 0);
        EXPECT_EQ(GetMemStats().liveHandles, live) << "allocation " << k;
        // Other errors are accepted for a k that fails before unpacking starts. At least one k
        // must give kErrDamagedRecord, although unpack itself answers memFullErr when memory runs
        // out.
        if (err == kErrDamagedRecord) seen105 = true;
    }
    EXPECT_TRUE(seen105);
    ASSERT_EQ(closevir(ctx), 0);
}

TEST_F(ProjectFiles, HeldObjectsStayValidThroughAPurge) {
    ProjectContext* ctx = newprojectcontext();
    ASSERT_EQ(openvir(folder->vrefnum, folder->dirid, PName("big.tv"), ctx), 0);
    Handle held, other;
    int32_t a = project->cards[1], b = project->cards[2];
    ASSERT_EQ(getvir(ctx, a, &held), 0);
    ASSERT_EQ(getvir(ctx, b, &other), 0);
    // Only b is given back; a is still held when the purge comes. The purge must therefore drop
    // exactly one object and leave vircount at 1.
    ASSERT_EQ(putvir(ctx, b), 0);
    EXPECT_EQ(virnomemory(virPurgeAll), 1);
    EXPECT_EQ(ctx->vircount, 1);
    EXPECT_FALSE(HandleValid(other));
    Handle flat = NewHandle(0);
    ASSERT_EQ(fast(held, flat), 0);
    // Comparing the flattened bytes shows that the blocks owned by the held object survived too,
    // not just its outer handle.
    EXPECT_EQ(handbytes(flat), project->records[size_t(a)]);
    DisposeHandle(flat);
    ASSERT_EQ(putvir(ctx, a), 0);
    ASSERT_EQ(closevir(ctx), 0);
}

// Spots that are groups nested `depth` deep, each holding the next, in either byte order.
void nestedspots(tvbytes::Builder& b, int32_t depth) {
    for (int32_t k = 0; k < depth; k++) {
        b.s16(spotgroup).fill(60).s32(1).fill(32);  // style 108, the contents slot at 62 present
        b.begin();
    }
    b.s16(0);  // the innermost list holds no spots
    for (int32_t k = 0; k < depth; k++) b.end().s16(1);
}

// A background record whose spot list is that deep.
std::vector<uint8_t> deepbackground(tvbytes::Order order, int32_t depth) {
    tvbytes::Builder b(order);
    b.s16(8).s32(0).s16s({300, 400, 0, 0, 0}).s32(0).s32(0);
    // The blocks that follow are not in the order of these marks: the script comes first, then the
    // spot list, then the name.
    b.s32s({1, 1, 1, 0, 0, 0, 0});  // name, script, spots present
    b.begin().raw("on openBackground").s16s({13, 4, 9, 2, 0, 0, 0, 0, 60, 20, 322, 492}).end();
    b.begin();
    nestedspots(b, depth);
    b.end();
    b.block("deep");
    return b.take();
}

TEST_F(ProjectFiles, GroupsNestedTenThousandDeepAreRefused) {
    uint64_t live = GetMemStats().liveHandles;
    tvbytes::Builder spots(tvbytes::Order::little);
    nestedspots(spots, 10000);
    Handle list = hand(spots.bytes());
    EXPECT_EQ(unpackspot(list), kErrDamagedRecord);
    // A refused list still belongs to the caller, and a plain dispose must be enough to bring the
    // live count back to its start.
    DisposeHandle(list);
    Handle rec = hand(deepbackground(tvbytes::Order::little, 10000));
    EXPECT_EQ(unpack(rec), kErrDamagedRecord);
    DisposeHandle(rec);
    EXPECT_EQ(GetMemStats().liveHandles, live);

    // The same background in a project file: fetching it answers an error.
    ScratchFolder f;
    ASSERT_EQ(createstar(f.vrefnum, f.dirid, PName("deep.tv")), 0);
    ProjectContext* ctx = newprojectcontext();
    ASSERT_EQ(openvir(f.vrefnum, f.dirid, PName("deep.tv"), ctx), 0);
    // The record that goes through the file is built big-endian, unlike the ones handed to unpack
    // straight from memory.
    Handle h = hand(deepbackground(tvbytes::Order::big, 10000));
    int32_t id = -1;
    ASSERT_EQ(addstar(ctx, &id, h), 0);
    DisposeHandle(h);
    Handle obj;
    EXPECT_EQ(getvir(ctx, id, &obj), kErrDamagedRecord);
    // The refused object is not left in the cache, so no putvir is owed for it.
    EXPECT_EQ(ctx->vircount, 0);
    // Nesting within the limit reads.
    h = hand(deepbackground(tvbytes::Order::big, 20));
    ASSERT_EQ(addstar(ctx, &id, h), 0);
    DisposeHandle(h);
    ASSERT_EQ(getvir(ctx, id, &obj), 0);
    ASSERT_EQ(putvir(ctx, id), 0);
    ctx->headchanged = 1;
    ASSERT_EQ(closevir(ctx), 0);
}

}  // namespace
