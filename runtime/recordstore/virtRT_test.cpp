// The record cache and the memory-pressure purge.
#include "runtime/recordstore/virtRT.h"
#include "runtime/types/errors.h"

#include "platform/files/Files.h"
#include "platform/sysinfo/VMStats.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/recordstoreown.h"
#include "runtime/recordstore/transMP_pack.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "testing/fakes/seamfakes.h"
#include "testing/project/projectbuilder.h"
#include "testing/startup/startupkit.h"
#include "testing/store/storecheck.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace tp = tvproject;

namespace {

int gHier = 0, gPicts = 0, gHierCalls = 0;
int16_t evicthier() {
    gHierCalls++;
    return gHier > 0 ? (gHier--, 1) : 0;
}
int16_t evictpicts() {
    return gPicts > 0 ? (gPicts--, 1) : 0;
}
// The free memory FreeVMem answers from now on: the platform's figure is the bytes and the slack, read
// afresh.
void setfree(uint32_t bytes) {
    VMTestAvailableMemory(uint64_t(bytes) + virMemorySlack);
    recordstoreown().sysfreevmemat = 0;
}

struct Cache : ::testing::Test {
    KeepState<StoreHooks> keephooks{mainglobals.hooks.store};
    ScratchFolder folder;
    tp::Project project = tp::makeproject(tp::Shape{40, 2, 1, 1, 7});
    ProjectContext* ctx = nullptr;

    void SetUp() override {
        setfatalhook(throwingfatalhook);
        ASSERT_EQ(tp::writeproject(project, folder.vrefnum, folder.dirid, PName("cache.tv")), 0);
        // The file system's resource forks as the player has them; the caches' evictions counted.
        ASSERT_EQ(startupkit::install({"storehooks"}), 0);
        ctx = newprojectcontext();
        ASSERT_EQ(openvir(folder.vrefnum, folder.dirid, PName("cache.tv"), ctx), 0);
        mainglobals.hooks.store.cleanhier = evicthier;
        mainglobals.hooks.store.cleanpicts = evictpicts;
        gHier = gPicts = gHierCalls = 0;
        setfree(0);
        recordstoreown().memrequested = 0;
    }
    void TearDown() override {
        if (ctx) {
            EXPECT_EQ(closevir(ctx), 0);
        }
        VMTestAvailableMemory(std::nullopt);
        recordstoreown().sysfreevmemat = 0;
        FSTestFreeBytes(std::nullopt);
        setobjectcache(254);
        MemTestFailAllocation(0);
        setfatalhook(nullptr);
    }
    int32_t card(int i) const { return project.cards[size_t(i)]; }
    int16_t hold(int32_t id) {
        Handle obj;
        return getvir(ctx, id, &obj);
    }
    VirEntry entry(int32_t id) const {
        for (int32_t i = 0; i < ctx->vircount; i++) {
            VirEntry e;
            std::memcpy(&e, HandlePtr(ctx->vircache) + 16 * i, 16);
            if (e.id == id) return e;
        }
        return VirEntry{-1, -1, -1, nilhandle, -1};
    }
    std::vector<uint8_t> stored(int32_t id) {
        Handle h = NewHandle(0);
        EXPECT_EQ(getstar(ctx, id, h), 0);
        auto b = handbytes(h);
        DisposeHandle(h);
        return b;
    }
};

TEST_F(Cache, HoldsAreCountedAndReleasedOneByOne) {
    Handle a, b;
    ASSERT_EQ(getvir(ctx, card(0), &a), 0);
    ASSERT_EQ(getvir(ctx, card(0), &b), 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(entry(card(0)).hold, 2);
    EXPECT_EQ(ctx->vircount, 1);
    EXPECT_EQ(putvir(ctx, card(0)), 0);
    EXPECT_EQ(putvir(ctx, card(0)), 0);
    EXPECT_EQ(putvir(ctx, card(0)), kErrDamagedRecord);
    EXPECT_EQ(changevir(ctx, card(0)), kErrDamagedRecord);  // fetched and already released
    EXPECT_EQ(getvir(ctx, card(0), nullptr), 0);
    EXPECT_EQ(getvir(ctx, 9999, nullptr), kErrBadId);
}

TEST_F(Cache, AnswersForRecordsNotCachedAndInvalidContexts) {
    EXPECT_EQ(savevir(ctx, card(1)), 0);
    EXPECT_EQ(putvir(ctx, card(1)), kErrNotCached);
    EXPECT_EQ(changevir(ctx, card(1)), kErrNotCached);
    int16_t dirty;
    EXPECT_EQ(testvir(ctx, card(1), &dirty), kErrNotCached);
    Handle obj;
    EXPECT_EQ(revertvir(ctx, card(1), &obj), kErrNotCached);
    for (ProjectContext* bad :
         {reinterpret_cast<ProjectContext*>(0x10), reinterpret_cast<ProjectContext*>(UINTPTR_MAX)}) {
        Handle h;
        int32_t id, size;
        Str255 name;
        EXPECT_EQ(getvir(bad, 1, &h), kErrBadContext);
        EXPECT_EQ(getvir(bad, 1, nullptr), 0);
        EXPECT_EQ(putvir(bad, 1), kErrBadContext);
        EXPECT_EQ(changevir(bad, 1), kErrBadContext);
        EXPECT_EQ(savevir(bad, 1), kErrBadContext);
        EXPECT_EQ(revertvir(bad, 1, &h), kErrBadContext);
        EXPECT_EQ(addvir(bad, &id, nilhandle), kErrBadContext);
        EXPECT_EQ(deletevir(bad, 1), kErrBadContext);
        EXPECT_EQ(namevir(bad, 1, name), kErrBadContext);
        EXPECT_EQ(sizevir(bad, 1, &size), kErrBadContext);
    }
    EXPECT_EQ(killvir(reinterpret_cast<ProjectContext*>(0x10), 0), 1);
    EXPECT_EQ(killvir(reinterpret_cast<ProjectContext*>(UINTPTR_MAX), 0), 0);
}

TEST_F(Cache, TheLimitIsClampedAndAFullCacheEvictsTheLeastRecentlyUsed) {
    struct Case {
        int32_t set, stored;
    };
    for (Case c : {Case{5, 10}, Case{1000, 254}, Case{9, 10}, Case{10, 10}, Case{253, 253}, Case{254, 254},
                   Case{-3, 10}}) {
        EXPECT_EQ(setobjectcache(c.set), c.stored) << c.set;
        EXPECT_EQ(mainglobals.recordstore.objectcache, c.stored);
    }
    setobjectcache(10);
    for (int i = 0; i < 11; i++) ASSERT_EQ(hold(card(i)), 0);
    EXPECT_EQ(ctx->vircount, 11);  // all held: the eleventh is cached anyway
    for (int i = 0; i < 11; i++) ASSERT_EQ(putvir(ctx, card(i)), 0);
    ASSERT_EQ(hold(card(3)), 0);  // a cached hit renews card 3
    ASSERT_EQ(putvir(ctx, card(3)), 0);
    ASSERT_EQ(hold(card(20)), 0);
    // Two evictions brought the table under the limit before the new entry: cards 0 and 1 went.
    EXPECT_EQ(ctx->vircount, 10);
    EXPECT_EQ(entry(card(0)).id, -1);
    EXPECT_EQ(entry(card(1)).id, -1);
    EXPECT_EQ(entry(card(3)).id, card(3));
    EXPECT_EQ(entry(card(20)).hold, 1);
    ASSERT_EQ(putvir(ctx, card(20)), 0);
}

TEST_F(Cache, AChangedRecordIsWrittenWhenItsLastHoldGoes) {
    Handle obj;
    ASSERT_EQ(getvir(ctx, card(2), &obj), 0);
    ASSERT_EQ(getvir(ctx, card(2), &obj), 0);
    poke32(HandlePtr(obj), offsetof(CardObject, flags), 0x1);
    ASSERT_EQ(changevir(ctx, card(2)), 0);
    int16_t dirty = 0;
    ASSERT_EQ(testvir(ctx, card(2), &dirty), 0);
    EXPECT_EQ(dirty, 1);
    ctx->headchanged = 0;
    ASSERT_EQ(putvir(ctx, card(2)), 0);
    EXPECT_EQ(peek32(stored(card(2)).data(), offsetof(CardObject, flags)), 0);  // still held: not written
    ASSERT_EQ(putvir(ctx, card(2)), 0);
    EXPECT_EQ(peek32(stored(card(2)).data(), offsetof(CardObject, flags)), 1);
    EXPECT_EQ(ctx->headchanged, 1);
    EXPECT_EQ(entry(card(2)).dirty, 0);

    // savevir writes without releasing.
    ASSERT_EQ(getvir(ctx, card(2), &obj), 0);
    poke32(HandlePtr(obj), offsetof(CardObject, flags), 0);
    ASSERT_EQ(changevir(ctx, card(2)), 0);
    ASSERT_EQ(savevir(ctx, card(2)), 0);
    EXPECT_EQ(entry(card(2)).hold, 1);
    EXPECT_EQ(entry(card(2)).dirty, 0);
    EXPECT_EQ(stored(card(2)), project.records[size_t(card(2))]);
    ASSERT_EQ(putvir(ctx, card(2)), 0);

    // clearvir drops the changes before a release.
    ASSERT_EQ(getvir(ctx, card(2), &obj), 0);
    poke32(HandlePtr(obj), offsetof(CardObject, flags), 0x1);
    ASSERT_EQ(changevir(ctx, card(2)), 0);
    clearvir(ctx);
    EXPECT_EQ(ctx->headchanged, 0);
    ASSERT_EQ(putvir(ctx, card(2)), 0);
    EXPECT_EQ(stored(card(2)), project.records[size_t(card(2))]);
}

TEST_F(Cache, RevertReadsTheStoredRecordAgain) {
    Handle obj, again;
    ASSERT_EQ(getvir(ctx, card(4), &obj), 0);
    Handle before = obj;
    EXPECT_EQ(revertvir(ctx, card(4), &obj), 0);  // clean: nothing changes
    EXPECT_EQ(obj, before);
    ASSERT_EQ(getvir(ctx, card(4), &again), 0);
    EXPECT_EQ(revertvir(ctx, card(4), &obj), kErrDamagedRecord);  // held twice
    ASSERT_EQ(putvir(ctx, card(4)), 0);
    poke32(HandlePtr(obj), offsetof(CardObject, flags), 0x1);
    ASSERT_EQ(changevir(ctx, card(4)), 0);
    ASSERT_EQ(revertvir(ctx, card(4), &obj), 0);
    EXPECT_NE(obj, before);
    EXPECT_FALSE(HandleValid(before));
    EXPECT_EQ(peek32(HandlePtr(obj), offsetof(CardObject, flags)), 0);
    EXPECT_EQ(entry(card(4)).dirty, 0);
    EXPECT_EQ(entry(card(4)).hold, 1);
    ASSERT_EQ(putvir(ctx, card(4)), 0);
}

TEST_F(Cache, DeleteRefusesAHeldRecord) {
    ASSERT_EQ(hold(card(5)), 0);
    EXPECT_EQ(deletevir(ctx, card(5)), kErrDamagedRecord);
    EXPECT_EQ(getvir(ctx, card(5), nullptr), 0);
    ASSERT_EQ(putvir(ctx, card(5)), 0);
    EXPECT_EQ(deletevir(ctx, card(5)), 0);
    EXPECT_EQ(ctx->vircount, 0);
    EXPECT_EQ(getvir(ctx, card(5), nullptr), kErrBadId);
    EXPECT_EQ(deletevir(ctx, card(6)), 0);  // not cached
    EXPECT_EQ(getvir(ctx, card(6), nullptr), kErrBadId);
}

TEST_F(Cache, AddedRecordsReadBackAndNamesComeFromTheRecordsTail) {
    for (const std::string& name :
         {std::string(""), std::string("a"), std::string("ab"), std::string("abc"), std::string(200, 'n')}) {
        Handle obj = hand(tp::stored(tp::cardrecord(name)));
        ASSERT_EQ(unpack(obj), 0);
        int32_t id = -1;
        ASSERT_EQ(addvir(ctx, &id, obj), 0);
        Str255 got;
        ASSERT_EQ(namevir(ctx, id, got), 0);  // not cached: from the record's tail
        EXPECT_EQ(std::string(reinterpret_cast<char*>(got + 1), got[0]), name);
        ASSERT_EQ(hold(id), 0);
        ASSERT_EQ(namevir(ctx, id, got), 0);  // cached: from the object
        EXPECT_EQ(std::string(reinterpret_cast<char*>(got + 1), got[0]), name);
        EXPECT_EQ(stored(id), tp::stored(tp::cardrecord(name)));
        int32_t size = 0;
        ASSERT_EQ(sizevir(ctx, id, &size), 0);
        EXPECT_GT(size, 56);
        ASSERT_EQ(putvir(ctx, id), 0);
    }
    Str255 got;
    ASSERT_EQ(hold(project.libs[0]), 0);
    EXPECT_EQ(namevir(ctx, project.libs[0], got), kErrDamagedRecord);  // a directory has no name
    ASSERT_EQ(putvir(ctx, project.libs[0]), 0);
}

TEST_F(Cache, ADiskThatIsFullWarnsOnce) {
    struct Messages : fakes::BlankDialog {
        std::vector<std::string> shown;
        void domessage(int16_t list, int16_t item, ConstStr255Param param) override {
            shown.push_back(std::to_string(list) + "/" + std::to_string(item) + " " +
                            std::string(reinterpret_cast<const char*>(param + 1), param[0]));
        }
    } messages;
    KeepState keep(mainglobals.seams.dialog);
    mainglobals.seams.dialog = &messages;
    struct Step {
        uint64_t free;
        uint32_t ask;
        bool full;
        int warnings;
    };
    for (Step s : {Step{1000, 5000, true, 1}, Step{1000, 5000, true, 1}, Step{100000, 5000, false, 1},
                   Step{1000, 1000, true, 2}, Step{uint64_t(1) << 40, 0xFFFFFFF0u, false, 2}}) {
        FSTestFreeBytes(s.free);
        EXPECT_EQ(nodiskspace(ctx, s.ask), s.full) << s.free;
        EXPECT_EQ(messages.shown.size(), size_t(s.warnings));
    }
    FSTestFreeBytes(std::nullopt);
    EXPECT_EQ(messages.shown.front(), "1000/11 cache.tv");  // the project's name in the warning
    EXPECT_FALSE(islocked(ctx));
    ctx->cantmodify = 1;
    EXPECT_TRUE(islocked(ctx));
    ctx->cantmodify = 0;
}

// The file's lock is seen as it changes under the open project: by the writer, whose open fork holds
// its volume writable, and by a reader whose protection a script lifted.
TEST_F(Cache, ALockedFileIsSeenWhileTheProjectIsOpen) {
    ProjectContext* rd = newprojectcontext();
    ASSERT_EQ(openvir(folder.vrefnum, folder.dirid, PName("cache.tv"), rd), 0);
    ASSERT_TRUE(islocked(rd));
    rd->cantmodify = 0;
    for (bool locked : {true, false}) {
        ASSERT_EQ(FSSetLocked(&ctx->fsref, locked), noErr);
        EXPECT_EQ(islocked(ctx), locked);
        EXPECT_EQ(islocked(rd), locked);
    }
    EXPECT_EQ(closevir(rd), 0);
}

// ---- the purge ----

// The free memory is the system's figure less the slack, at most 0x7FFFFFFF. It is read at most once a
// second, and afresh after a request that failed.
TEST_F(Cache, TheFreeMemoryIsTheSystemsLessTheSlack) {
    struct Case {
        uint64_t system;
        uint32_t free;
    };
    for (Case c :
         {Case{0, 0}, Case{virMemorySlack - 1, 0}, Case{virMemorySlack, 0}, Case{virMemorySlack + 10, 10},
          Case{virMemorySlack + 0x7FFFFFFF, 0x7FFFFFFF}, Case{uint64_t(1) << 40, 0x7FFFFFFF}}) {
        VMTestAvailableMemory(c.system);
        recordstoreown().sysfreevmemat = 0;
        EXPECT_EQ(FreeVMem(), c.free) << c.system;
    }
    setfree(1000);
    EXPECT_EQ(FreeVMem(), 1000u);
    VMTestAvailableMemory(virMemorySlack + 2000);
    EXPECT_EQ(FreeVMem(), 1000u);  // read less than a second ago
    Handle h = NewHandle(1);
    MemTestFailAllocation(1);
    SetHandleSize(h, 1 << 20);
    MemTestFailAllocation(0);
    ASSERT_EQ(MemError(), memFullErr);
    EXPECT_EQ(virnomemory(100), 0);
    EXPECT_EQ(FreeVMem(), 2000u);
    DisposeHandle(h);
}

TEST_F(Cache, AskingCallsPurgeOnlyOnceTheyReachTheThreshold) {
    EXPECT_EQ(virnomemory(0), 0);
    GetHandleSize(ctx->vircache);  // the memory layer's last error is no failure
    gHier = 100;
    setfree(0);
    for (int i = 1; i <= 12; i++) {
        EXPECT_EQ(virnomemory(400000), 0) << i;
        EXPECT_EQ(gHierCalls, 0) << i;
    }
    EXPECT_EQ(recordstoreown().memrequested, 4800000u);
    // The thirteenth reaches 5,200,000: it purges towards 5,600,000 bytes and starts the total again.
    setfree(5599999);
    ASSERT_EQ(hold(card(0)), 0);
    ASSERT_EQ(putvir(ctx, card(0)), 0);
    EXPECT_EQ(virnomemory(400000), 1);  // the fake free memory never grows
    EXPECT_EQ(gHier, 0);
    EXPECT_EQ(ctx->vircount, 0);
    EXPECT_EQ(recordstoreown().memrequested, 0u);
    // With the target covered nothing goes.
    gHier = 5;
    gHierCalls = 0;
    setfree(5600000);
    recordstoreown().memrequested = 4800000;
    EXPECT_EQ(virnomemory(400000), 0);
    EXPECT_EQ(gHierCalls, 0);
}

// Random asks against the running total's model (32-bit sums): an ask that keeps the total under the
// threshold only adds to it (whether it takes the short way or not); one that reaches it purges and
// starts the total again; a failed request counts as any other. The purging mark is clear after each,
// and the caches are asked only by a purge.
TEST_F(Cache, AsksKeepTheRunningTotalAsItsModel) {
    std::mt19937 rng(1228);
    setfree(0x7FFFFFFF);  // every purge's target is covered at once
    for (int i = 0; i < 3000; i++) {
        const uint32_t near = virPurgeThreshold - uint32_t(rng() % 1000);
        const uint32_t totals[] = {0, uint32_t(rng() % virPurgeThreshold), near,
                                   0xFFFFFFFFu - uint32_t(rng() % 8)};
        const uint32_t asks[] = {1,
                                 uint32_t(rng() % 4096),
                                 uint32_t(rng() % 2000),
                                 virPurgeThreshold - near,
                                 virPurgeThreshold,
                                 uint32_t(rng()),
                                 virPurgeAll - 1};
        const uint32_t total = totals[rng() % 4];
        const uint32_t n = asks[rng() % 7];
        const bool failed = rng() % 10 == 0;
        recordstoreown().memrequested = total;
        gHierCalls = 0;
        Handle h = NewHandle(1);
        if (failed) {
            MemTestFailAllocation(1);
            SetHandleSize(h, 1 << 20);
            MemTestFailAllocation(0);
            ASSERT_EQ(MemError(), memFullErr);
        }
        const uint32_t sum = total + n;
        const bool purges = sum >= virPurgeThreshold;
        // A purge's target is the ask plus the total; one that comes to the ask for everything
        // purges everything and answers that not all was freed.
        const bool all = sum >= virPurgeThreshold && ((n + sum) & virPurgeAll) == virPurgeAll;
        EXPECT_EQ(virnomemory(n), all ? 1 : 0) << total << " " << n;
        EXPECT_EQ(recordstoreown().memrequested, sum >= virPurgeThreshold ? 0u : sum) << total << " " << n;
        EXPECT_EQ(recordstoreown().mempurging, 0);
        if (!purges) {
            EXPECT_EQ(gHierCalls, 0) << total << " " << n;
        }
        DisposeHandle(h);
    }
}

TEST_F(Cache, AskingForEverythingEmptiesEveryCache) {
    gHier = 3;
    gPicts = 2;
    setfree(0x7FFFFFFF);  // ignored for this request
    recordstoreown().memrequested = 1234;
    for (int i = 0; i < 4; i++) ASSERT_EQ(hold(card(i)), 0);
    ASSERT_EQ(putvir(ctx, card(1)), 0);
    ASSERT_EQ(putvir(ctx, card(3)), 0);
    EXPECT_EQ(virnomemory(virPurgeAll), 1);
    EXPECT_EQ(gHier, 0);
    EXPECT_EQ(gPicts, 0);
    EXPECT_EQ(ctx->vircount, 2);  // the held cards stay
    EXPECT_EQ(entry(card(0)).hold, 1);
    EXPECT_EQ(entry(card(2)).hold, 1);
    EXPECT_EQ(recordstoreown().memrequested, 1234u);
    EXPECT_FALSE(cleanobjects());  // every cached record is held
    ASSERT_EQ(putvir(ctx, card(0)), 0);
    ASSERT_EQ(putvir(ctx, card(2)), 0);
}

// A failed allocation below the threshold adds to the total and retries without purging.
TEST_F(Cache, ASmallFailedAllocationRetriesWithoutPurging) {
    startupkit::install({"memoryhooks"});
    setfatalhook(throwingfatalhook);
    setfree(0);  // a purge would find no room and empty every cache
    for (int i = 0; i < 3; i++) {
        ASSERT_EQ(hold(card(i)), 0);
        ASSERT_EQ(putvir(ctx, card(i)), 0);
    }
    gHier = 3;
    recordstoreown().memrequested = 0;
    MemTestFailAllocation(1, 1);
    Handle h = DebugNewHandle(100);
    MemTestFailAllocation(0);
    EXPECT_TRUE(HandleValid(h));
    DisposeHandle(h);
    EXPECT_EQ(ctx->vircount, 3);  // nothing evicted
    EXPECT_EQ(gHierCalls, 0);
    EXPECT_EQ(recordstoreown().memrequested, 4096u);  // the reservation of a 100-byte handle
}

TEST_F(Cache, EvictionsTakeUnheldEntriesOnly) {
    ASSERT_EQ(hold(card(0)), 0);  // held, added first
    ASSERT_EQ(hold(card(1)), 0);
    ASSERT_EQ(putvir(ctx, card(1)), 0);
    ASSERT_EQ(hold(card(2)), 0);
    ASSERT_EQ(putvir(ctx, card(2)), 0);
    EXPECT_TRUE(killold(ctx));  // the first unheld in table order: card 1
    EXPECT_EQ(entry(card(1)).id, -1);
    EXPECT_EQ(entry(card(2)).id, card(2));
    ASSERT_EQ(hold(card(1)), 0);
    ASSERT_EQ(putvir(ctx, card(1)), 0);
    EXPECT_TRUE(cleanold(ctx));  // the oldest stamp: card 2
    EXPECT_EQ(entry(card(2)).id, -1);
    EXPECT_TRUE(cleanvir(ctx));
    EXPECT_EQ(ctx->vircount, 1);
    EXPECT_FALSE(cleanvir(ctx));
    EXPECT_FALSE(killold(ctx));
    EXPECT_FALSE(cleanold(ctx));
    ASSERT_EQ(putvir(ctx, card(0)), 0);
}

TEST_F(Cache, TheOpenProjectListFollowsOpenAndClose) {
    EXPECT_EQ(mainglobals.recordstore.projects, ctx);
    ScratchFolder other;
    ASSERT_EQ(tp::writeproject(project, other.vrefnum, other.dirid, PName("two.tv")), 0);
    ProjectContext* second = newprojectcontext();
    ASSERT_EQ(openvir(other.vrefnum, other.dirid, PName("two.tv"), second), 0);
    EXPECT_EQ(mainglobals.recordstore.projects, second);
    EXPECT_EQ(second->next, ctx);
    ASSERT_EQ(hold(card(0)), 0);
    Handle obj;
    ASSERT_EQ(getvir(second, card(0), &obj), 0);
    ASSERT_EQ(putvir(second, card(0)), 0);
    ASSERT_EQ(putvir(ctx, card(0)), 0);
    EXPECT_TRUE(cleanobjects());
    EXPECT_EQ(ctx->vircount + second->vircount, 0);
    ASSERT_EQ(closevir(second), 0);
    EXPECT_EQ(mainglobals.recordstore.projects, ctx);
    EXPECT_EQ(ctx->next, nullptr);
    ProjectContext* missing = newprojectcontext();
    EXPECT_EQ(openvir(other.vrefnum, other.dirid, PName("none.tv"), missing), fnfErr);
    freeprojectcontext(missing);
    EXPECT_EQ(mainglobals.recordstore.projects, ctx);
}

}  // namespace

// The id index stays in step with the table through removals that move entries down, deletions and a
// full close, and a table past the index's reach (more objects held than any cache keeps) is searched
// whole: no entry is ever missed (which would cache a record twice) or answered for another id.
TEST(CacheIndex, EveryEntryIsFoundAfterRemovalsAndPastTheIndexesReach) {
    setfatalhook(throwingfatalhook);
    ScratchFolder folder;
    tp::Project project = tp::makeproject(tp::Shape{420, 1, 1, 1, 3});
    ASSERT_EQ(tp::writeproject(project, folder.vrefnum, folder.dirid, PName("index.tv")), 0);
    ProjectContext* ctx = newprojectcontext();
    ASSERT_EQ(openvir(folder.vrefnum, folder.dirid, PName("index.tv"), ctx), 0);
    auto cached = [&](int32_t id) { return testvir(ctx, id, nullptr) == 0; };
    Handle obj;
    for (size_t n : {size_t(40), size_t(400)}) {
        for (size_t i = 0; i < n; i++) ASSERT_EQ(getvir(ctx, project.cards[i], &obj), 0);
        ASSERT_EQ(ctx->vircount, int32_t(n));
        for (size_t i = 0; i < n; i++) ASSERT_EQ(putvir(ctx, project.cards[i]), 0);
        // Taking out entries 0, 5 and the last moves the others down; each still answers, once.
        int32_t gone[] = {project.cards[0], project.cards[6], project.cards[n - 1]};
        ASSERT_EQ(killvir(ctx, 0), 0);
        ASSERT_EQ(killvir(ctx, 5), 0);
        ASSERT_EQ(killvir(ctx, ctx->vircount - 1), 0);
        for (int32_t id : gone) EXPECT_FALSE(cached(id)) << id;
        for (size_t i = 1; i + 1 < n; i++) {
            if (i == 6) continue;
            ASSERT_TRUE(cached(project.cards[i])) << n << " " << i;
            ASSERT_EQ(getvir(ctx, project.cards[i], &obj), 0);
            ASSERT_EQ(putvir(ctx, project.cards[i]), 0);
        }
        EXPECT_EQ(ctx->vircount, int32_t(n) - 3);
        ASSERT_EQ(deletevir(ctx, project.cards[2]), 0);
        EXPECT_FALSE(cached(project.cards[2]));
        EXPECT_TRUE(cached(project.cards[3]));
        ASSERT_TRUE(cleanvir(ctx));
        EXPECT_EQ(ctx->vircount, 0);
        project.cards.erase(project.cards.begin() + 2);
    }
    EXPECT_EQ(closevir(ctx), 0);
    setfatalhook(nullptr);
}

// A reader of the project beside the writer (the fixture's context): while the writer is there, no
// object outlives a look unheld, so each commit shows at the next fetch; an object held across a commit
// stays the holder's until its last hold goes; with the writer gone, objects stay cached.
TEST_F(Cache, AReaderBesideAWriterFetchesEachCommit) {
    ProjectContext* rd = newprojectcontext();
    ASSERT_EQ(openvir(folder.vrefnum, folder.dirid, PName("cache.tv"), rd), 0);
    ASSERT_EQ(rd->readshare, 1);
    ASSERT_EQ(rd->writtenelsewhere, 1);
    auto flat = [](Handle obj) {
        Handle f = NewHandle(0);
        EXPECT_EQ(fast(obj, f), 0);
        auto b = handbytes(f);
        DisposeHandle(f);
        return b;
    };
    auto commit = [&](int from, int to) {  // the writer stores card `from`'s record as card `to`
        Handle h = hand(project.records[size_t(card(from))]);
        ASSERT_EQ(savestar(ctx, card(to), h), 0);
        DisposeHandle(h);
        ctx->headchanged = 1;
        ASSERT_EQ(flushstar(ctx), 0);
    };
    Handle a, held;
    ASSERT_EQ(getvir(rd, card(0), &a), 0);
    ASSERT_EQ(putvir(rd, card(0)), 0);
    ASSERT_EQ(getvir(rd, card(2), &held), 0);
    commit(1, 0);
    commit(3, 2);
    ASSERT_EQ(getvir(rd, card(0), &a), 0);
    EXPECT_EQ(flat(a), project.records[size_t(card(1))]);
    ASSERT_EQ(putvir(rd, card(0)), 0);
    // The held object is the holder's until it lets go; then it leaves the cache.
    Handle again;
    ASSERT_EQ(getvir(rd, card(2), &again), 0);
    EXPECT_EQ(again, held);
    EXPECT_EQ(flat(again), project.records[size_t(card(2))]);
    ASSERT_EQ(putvir(rd, card(2)), 0);
    ASSERT_EQ(putvir(rd, card(2)), 0);
    EXPECT_EQ(testvir(rd, card(2), nullptr), kErrNotCached);
    ASSERT_EQ(getvir(rd, card(2), &again), 0);
    EXPECT_EQ(flat(again), project.records[size_t(card(3))]);
    ASSERT_EQ(putvir(rd, card(2)), 0);
    // Without a writer the objects stay cached.
    ASSERT_EQ(closevir(ctx), 0);
    ctx = nullptr;
    Handle b;
    ASSERT_EQ(getvir(rd, card(0), &a), 0);
    ASSERT_EQ(putvir(rd, card(0)), 0);
    ASSERT_EQ(getvir(rd, card(0), &b), 0);
    ASSERT_EQ(putvir(rd, card(0)), 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(closevir(rd), 0);
}

TEST(VirStamp, TheCounterWrapsPastTheLargestStamp) {
    KeepState keep(mainglobals.recordstore.virstamp);
    mainglobals.recordstore.virstamp = INT32_MAX;
    EXPECT_EQ(newstamp(), INT32_MIN);
    EXPECT_EQ(newstamp(), INT32_MIN + 1);
    mainglobals.recordstore.virstamp = -1;
    EXPECT_EQ(newstamp(), 0);
}

// Asks made before the record store's own record is made: the first makes it, and each only adds to
// its running total.
TEST_F(Cache, AsksBeforeTheRecordIsMadeAddToItsTotal) {
    mainglobals.own.recordstore.reset();
    GetHandleSize(ctx->vircache);  // the memory layer's last error is no failure
    EXPECT_EQ(virnomemory(100), 0);
    ASSERT_NE(mainglobals.own.recordstore.get(), nullptr);
    EXPECT_EQ(recordstoreown().memrequested, 100u);
    EXPECT_EQ(virnomemory(250), 0);
    EXPECT_EQ(recordstoreown().memrequested, 350u);
}
