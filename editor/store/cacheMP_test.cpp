#include "editor/store/cacheMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/memoryMP.h"
#include "editor/store/store_testkit.h"
#include "runtime/core/fatalRT_testkit.h"
#include "testing/store/storecheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace pellamy {
namespace {

int32_t gAvailWork = INT32_MAX;
int32_t availwork() {
    return gAvailWork;
}
int32_t availmem() {
    return INT32_MAX;
}
int16_t noalert(const ButtonDialog&) {
    return 1;
}

using Context = std::unique_ptr<ProjectContext>;
Context context() {
    Context ctx(new ProjectContext);
    std::memset(static_cast<void*>(ctx.get()), 0, sizeof(ProjectContext));
    return ctx;
}

// Directory records (rack records, kind 3) pack and unpack as they are, so an object's bytes are its
// record's.
std::vector<uint8_t> record(uint32_t seed, uint32_t size) {
    std::mt19937 rng(seed);
    return rackrecord(rng, size);
}
std::vector<uint8_t> bytesof(Handle h) {
    return std::vector<uint8_t>(HandlePtr(h), HandlePtr(h) + GetHandleSize(h));
}

struct EditorCache : ::testing::Test {
    ScratchFolder folder;
    EditorHooks savedhooks = editorglobals.hooks;
    EditorStoreState savedstore = editorglobals.store;
    Context workfile = context();

    void SetUp() override {
        setfatalhook(throwingfatalhook);
        editorglobals.hooks.store = EditorStoreHooks{noalert, noinit, nokick, nodump, availwork, availmem};
        gAvailWork = INT32_MAX;
        ASSERT_EQ(pellamy::createstar(folder.vrefnum, folder.dirid, PName("work")), 0);
        ASSERT_EQ(pellamy::openstar(folder.vrefnum, folder.dirid, PName("work"), workfile.get()), 0);
        workfile->store.nojournal = 1;
        editorglobals.store.workfile = workfile.get();
    }
    void TearDown() override {
        closestar(workfile.get());
        editorglobals.hooks = savedhooks;
        editorglobals.store = savedstore;
        setfatalhook(nullptr);
    }
    // A project of n records of 100 bytes (seed = id), opened with its cache.
    Context project(const char* name, int32_t n) {
        EXPECT_EQ(pellamy::createstar(folder.vrefnum, folder.dirid, PName(name)), 0);
        Context ctx = context();
        EXPECT_EQ(openvir(ctx.get()), 0);
        EXPECT_EQ(pellamy::openstar(folder.vrefnum, folder.dirid, PName(name), ctx.get()), 0);
        for (int32_t i = 0; i < n; i++) {
            Handle h = hand(record(uint32_t(i), 100));
            int32_t id;
            EXPECT_EQ(addendianstar(ctx.get(), &id, h), 0);
            DisposeHandle(h);
        }
        ctx->store.headchanged = 1;
        EXPECT_EQ(flushstar(ctx.get()), 0);
        return ctx;
    }
    void close(ProjectContext* ctx) {
        EXPECT_EQ(dumpvir(ctx), 0);
        closevir(ctx);
        if (ctx->store.forkref) closestar(ctx);
    }
    std::vector<uint8_t> stored(ProjectContext* ctx, int32_t id) {
        Handle h = NewHandle(0);
        EXPECT_EQ(getstar(ctx, id, h), 0) << id;
        std::vector<uint8_t> b = bytesof(h);
        DisposeHandle(h);
        return b;
    }
};

TEST_F(EditorCache, AnUntitledProjectSavesItsNewObjectsInOrder) {
    Context ctx = context();
    ASSERT_EQ(openvir(ctx.get()), 0);
    EXPECT_EQ(ctx->untitled, 1);
    Handle none;
    EXPECT_EQ(getvir(ctx.get(), 0, &none), kVirUntitled);
    EXPECT_EQ(deletevir(ctx.get(), 0), kVirUntitled);
    for (int32_t i = 0; i < 3; i++) {
        int32_t id = -1;
        ASSERT_EQ(addvir(ctx.get(), &id, hand(record(uint32_t(50 + i), 100))), 0);
        EXPECT_EQ(id, i);
    }
    EXPECT_EQ(ctx->changed, 1);
    EXPECT_EQ(savevir(ctx.get()), kVirUntitled);
    // Saving gives it a file first.
    ASSERT_EQ(pellamy::createstar(folder.vrefnum, folder.dirid, PName("u.tv45")), 0);
    ASSERT_EQ(pellamy::openstar(folder.vrefnum, folder.dirid, PName("u.tv45"), ctx.get()), 0);
    ASSERT_EQ(savevir(ctx.get()), 0);
    EXPECT_EQ(ctx->changed, 0);
    EXPECT_EQ(ctx->vircount, 0);
    for (int32_t i = 0; i < 3; i++) EXPECT_EQ(stored(ctx.get(), i), record(uint32_t(50 + i), 100));
    EXPECT_EQ(checkstar(&ctx->store), "");
    EXPECT_EQ(workfile->store.head.idcount - workfile->store.head.delcount, 0);  // the copies are gone
    close(ctx.get());
}

// As a paste adds them too (bulk-add mode, which counts on from where the last addition stopped).
TEST_F(EditorCache, NewObjectsTakeTheDeletedIdsInChainOrder) {
    for (int16_t bulk : {0, 1}) {
        editorglobals.store.bulkcards = bulk;
        editorglobals.store.bulkindex = 0;
        Context ctx = project(bulk ? "b.tv45" : "d.tv45", 5);
        if (bulk) {
            // Objects already cached before the paste are counted too.
            Handle obj;
            ASSERT_EQ(getvir(ctx.get(), 0, &obj), 0);
            ASSERT_EQ(putvir(ctx.get(), 0), 0);
            EXPECT_EQ(purgevir(ctx.get(), kPurgeEverything), 0);
        }
        ASSERT_EQ(delstar(&ctx->store, 3), 0);
        ASSERT_EQ(delstar(&ctx->store, 1), 0);
        ctx->store.headchanged = 1;
        ASSERT_EQ(flushstar(ctx.get()), 0);
        std::vector<int32_t> chain{ctx->store.head.delfirst};
        uint32_t next = 0;
        ASSERT_EQ(idtoffset(&ctx->store, chain[0], &next), 0);
        chain.push_back(int32_t(next));
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < 3; i++) {
            int32_t id = -1;
            ASSERT_EQ(addvir(ctx.get(), &id, hand(record(uint32_t(70 + i), 90))), 0);
            ids.push_back(id);
        }
        EXPECT_EQ(ids, (std::vector<int32_t>{chain[0], chain[1], 5}));
        ASSERT_EQ(savevir(ctx.get()), 0);
        for (int32_t i = 0; i < 3; i++)
            EXPECT_EQ(stored(ctx.get(), ids[size_t(i)]), record(uint32_t(70 + i), 90));
        EXPECT_EQ(checkstar(&ctx->store), "");
        close(ctx.get());
    }
    editorglobals.store.bulkcards = 0;
}

// A changed object goes to the work file when released, is emptied by the purge and comes back from
// there; saved, it reaches the project and its copy leaves the work file.
TEST_F(EditorCache, ChangedObjectsSpillToTheWorkFileAndComeBack) {
    Context ctx = project("w.tv45", 4);
    Handle obj;
    ASSERT_EQ(getvir(ctx.get(), 2, &obj), 0);
    ASSERT_EQ(changevir(ctx.get(), 2), 0);
    std::vector<uint8_t> changed = record(99, 700);
    ASSERT_EQ(sethandletext(obj, std::string(changed.begin(), changed.end())), true);
    ASSERT_EQ(putvir(ctx.get(), 2), 0);
    const EditorVirEntry* e = reinterpret_cast<EditorVirEntry*>(HandlePtr(ctx->vircache));
    EXPECT_EQ(e[0].state, kVirChanged);
    EXPECT_NE(e[0].workid, kNoWorkId);
    EXPECT_EQ(purgevir(ctx.get(), kPurgeEverything), 0);
    EXPECT_FALSE(HandleValid(obj));
    uint32_t size = 0;
    EXPECT_EQ(sizevir(ctx.get(), 2, &size), 0);
    EXPECT_EQ(size, 700u);
    ASSERT_EQ(getvir(ctx.get(), 2, &obj), 0);
    EXPECT_EQ(bytesof(obj), changed);
    ASSERT_EQ(putvir(ctx.get(), 2), 0);
    EXPECT_EQ(stored(ctx.get(), 2), record(2, 100));  // nothing reached the project yet
    ASSERT_EQ(savevir(ctx.get()), 0);
    EXPECT_EQ(stored(ctx.get(), 2), changed);
    EXPECT_EQ(workfile->store.head.idcount - workfile->store.head.delcount, 0);
    close(ctx.get());
}

// Without room on the work file's volume a changed object stays in memory, is never emptied, and is
// saved from there.
TEST_F(EditorCache, WithoutRoomAChangedObjectStaysInMemory) {
    Context ctx = project("m.tv45", 3);
    gAvailWork = 100;
    Handle obj;
    ASSERT_EQ(getvir(ctx.get(), 1, &obj), 0);
    ASSERT_EQ(changevir(ctx.get(), 1), 0);
    std::vector<uint8_t> changed = record(98, 300);
    sethandletext(obj, std::string(changed.begin(), changed.end()));
    ASSERT_EQ(putvir(ctx.get(), 1), 0);
    EXPECT_EQ(reinterpret_cast<EditorVirEntry*>(HandlePtr(ctx->vircache))[0].workid, kNoWorkId);
    // An unchanged released object is purgeable: its copy is the project's.
    Handle other;
    ASSERT_EQ(getvir(ctx.get(), 0, &other), 0);
    ASSERT_EQ(putvir(ctx.get(), 0), 0);
    EXPECT_EQ(purgevir(ctx.get(), kPurgeEverything), 0);
    EXPECT_TRUE(HandleValid(obj));
    EXPECT_FALSE(HandleValid(other));
    ASSERT_EQ(savevir(ctx.get()), 0);
    EXPECT_EQ(stored(ctx.get(), 1), changed);
    close(ctx.get());
}

TEST_F(EditorCache, HoldsAndDeletionsAnswerTheirCodes) {
    Context ctx = project("e.tv45", 4);
    Handle obj;
    EXPECT_EQ(putvir(ctx.get(), 0), kVirMissing);  // an empty cache
    ASSERT_EQ(getvir(ctx.get(), 0, &obj), 0);
    EXPECT_EQ(deletevir(ctx.get(), 0), kVirBadObject);  // held
    ASSERT_EQ(putvir(ctx.get(), 0), 0);
    EXPECT_EQ(putvir(ctx.get(), 0), kVirBadObject);     // not held
    EXPECT_EQ(changevir(ctx.get(), 0), kVirBadObject);  // not held
    EXPECT_EQ(changevir(ctx.get(), 3), kVirMissing);    // not cached
    EXPECT_EQ(deletevir(ctx.get(), 0), 0);
    EXPECT_EQ(getvir(ctx.get(), 0, &obj), kVirMissing);
    EXPECT_EQ(deletevir(ctx.get(), 0), kVirMissing);
    EXPECT_EQ(deletevir(ctx.get(), 2), 0);   // not cached: the record must exist
    EXPECT_NE(deletevir(ctx.get(), 40), 0);  // no such record
    // Added then deleted before the save: the id is used up and no record is left.
    int32_t id = -1;
    ASSERT_EQ(addvir(ctx.get(), &id, hand(record(5, 80))), 0);
    EXPECT_EQ(id, 4);
    ASSERT_EQ(deletevir(ctx.get(), id), 0);
    int32_t next = -1;
    ASSERT_EQ(addvir(ctx.get(), &next, hand(record(6, 80))), 0);
    EXPECT_EQ(next, 5);
    ASSERT_EQ(savevir(ctx.get()), 0);
    uint32_t size = 0;
    for (int32_t gone : {0, 2, 4}) EXPECT_EQ(sizestar(&ctx->store, gone, &size), kStarWrongId) << gone;
    EXPECT_EQ(stored(ctx.get(), 5), record(6, 80));
    EXPECT_EQ(checkstar(&ctx->store), "");
    close(ctx.get());
}

TEST_F(EditorCache, TheSaveSizeOfAnUntitledProject) {
    Context ctx = context();
    ASSERT_EQ(openvir(ctx.get()), 0);
    gAvailWork = 0;  // all in memory
    for (int i = 0; i < 129; i++) {
        int32_t id;
        ASSERT_EQ(addvir(ctx.get(), &id, hand(record(uint32_t(i), 100))), 0);
    }
    uint32_t total = 0;
    ASSERT_EQ(totalvir(ctx.get(), &total), 0);
    EXPECT_EQ(total, 129u * 128 + 1536 + 100);
    EXPECT_EQ(ctx->largestobject, 100u);
    close(ctx.get());
}

TEST(EditorCacheNames, TheNameIsFoundBeforeTheLastZeroWord) {
    uint8_t tail[kStarNameBytes] = {};
    Str255 name;
    virname(tail, name);
    EXPECT_EQ(name[0], 0);
    // A name block of 5 bytes ("Cards") at the end, its 32-bit length before it, then a pad byte.
    const uint8_t block[] = {0, 0, 0, 5, 'C', 'a', 'r', 'd', 's', 0x11};
    std::memcpy(tail + kStarNameBytes - sizeof block, block, sizeof block);
    virname(tail, name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Cards");
}

}  // namespace
}  // namespace pellamy
