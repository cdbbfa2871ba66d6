// Randomised runs of the store against an in-memory model: every step is followed by the store checker,
// every reopen by a comparison of every record.
#include "runtime/recordstore/starRT.h"

#include "runtime/core/fatalRT_testkit.h"
#include "testing/store/storecheck.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>

namespace {

struct ModelRun {
    ScratchFolder folder;
    PName name{"model.tv45"};
    ProjectContext* ctx = nullptr;
    std::mt19937 rng;
    StoreModel model, flushed;
    bool big = false;
    int fullfree = 0;  // steps begun with all 64 free-list entries in use
    int maxfree = 0;
    int adds = 0, saves = 0, dels = 0, compacts = 0, reopens = 0, crashes = 0;

    explicit ModelRun(uint32_t seed) : rng(seed) {}
    ~ModelRun() { close(); }

    uint32_t pick(uint32_t n) { return uint32_t(rng() % n); }
    uint32_t recordsize() {
        // Small and middling records in turn leave holes the next ones do not fit, so the free list
        // fills up and must make room; now and then a large one.
        if (big) return 1500 + pick(3000);
        uint32_t r = pick(100);
        if (r < 50) return 2 + pick(120);
        if (r < 98) return 200 + pick(1200);
        return 20000 + pick(50000);
    }
    int32_t anylive() {
        auto it = model.records.begin();
        std::advance(it, pick(uint32_t(model.records.size())));
        return it->first;
    }

    void open() {
        ctx = new ProjectContext{};
        ASSERT_EQ(openstar(folder.vrefnum, folder.dirid, name, ctx), 0);
    }
    void close() {
        if (!ctx) return;
        closestar(ctx);
        delete ctx;
        ctx = nullptr;
    }
    void flush() {
        ctx->headchanged = 1;
        ASSERT_EQ(flushstar(ctx), 0);
        flushed = model;
    }
    void add() {
        std::vector<uint8_t> r = rackrecord(rng, recordsize());
        Handle h = fileorderhand(r);
        int32_t id = -1;
        ASSERT_EQ(addstar(ctx, &id, h), 0);
        DisposeHandle(h);
        ASSERT_EQ(model.records.count(id), 0u) << "id " << id << " issued twice";
        model.records[id] = r;
        model.deleted.erase(std::remove(model.deleted.begin(), model.deleted.end(), id), model.deleted.end());
        adds++;
    }
    void save() {
        int32_t id = anylive();
        uint32_t size = pick(2) ? uint32_t(model.records[id].size()) : recordsize();
        std::vector<uint8_t> r = rackrecord(rng, size);
        Handle h = hand(r);
        ASSERT_EQ(savestar(ctx, id, h), 0);
        DisposeHandle(h);
        model.records[id] = r;
        saves++;
    }
    void del() {
        int32_t id = anylive();
        ASSERT_EQ(delstar(ctx, id), 0);
        model.records.erase(id);
        model.deleted.push_back(id);
        dels++;
    }
    void probe() {
        int32_t id = anylive();
        Handle h = NewHandle(0);
        ASSERT_EQ(getstar(ctx, id, h), 0);
        ASSERT_EQ(handbytes(h), model.records[id]);
        DisposeHandle(h);
        uint8_t buf[kStarNameBytes];
        ASSERT_EQ(namestar(ctx, id, buf), 0);
        std::vector<uint8_t> file = handbytes(h = fileorderhand(model.records[id]));
        DisposeHandle(h);
        size_t n = std::min<size_t>(file.size(), kStarNameBytes);
        ASSERT_EQ(std::memcmp(buf + kStarNameBytes - n, file.data() + file.size() - n, n), 0);
        uint32_t bytes;
        ASSERT_EQ(totalstar(ctx, 20, &bytes), 0);
    }
    void compact() {
        ASSERT_EQ(compactstar(ctx), 0);
        compacts++;
    }
    void reopen() {
        flush();
        close();
        open();
        ASSERT_EQ(ctx->repairedtail, 0u);
        ASSERT_EQ(comparestar(ctx, model), "");
        reopens++;
    }
    // Records added after a flush and lost in a crash: the store opens as it was flushed. (Only plain
    // additions are undone this way: growing the table or making free-list room moves flushed slots, and
    // a later addition may then write where the flushed table still points.)
    void crash() {
        flush();
        uint32_t n = 1 + pick(4);
        const StarHeader& h = ctx->head;
        if (h.freecount >= kStarMaxFree - 1 || h.delcount + (h.capacity - h.idcount) < int32_t(n)) return;
        for (; n > 0; n--) add();
        close();
        open();
        model = flushed;
        ASSERT_EQ(comparestar(ctx, model), "");
        crashes++;
    }

    // The run goes through phases of 250 steps: growing, shredding (many deletions, additions too large
    // for the holes, no compaction, so the free list fills up and must make room), and mixed.
    void step(int i) {
        if (ctx->head.freecount == kStarMaxFree) fullfree++;
        uint32_t r = pick(100);
        int phase = (i / 250) % 3;
        if (phase == 0 && r < 60) r = 0;
        if (phase == 1) {
            if (r < 50 && model.records.size() > 1) return del();
            if (r < 75) {
                big = true;
                add();
                big = false;
                return;
            }
            if (r < 90) return probe();
        }
        if (model.records.empty() || r < 34) return add();
        if (r < 54) return save();
        if (r < 74) return del();
        if (r < 75) return compact();
        if (r < 84) return flush();
        if (r < 88) return reopen();
        if (r < 90) return crash();
        return probe();
    }
};

TEST(StoreModelRun, RandomStepsKeepEveryInvariant) {
    setfatalhook(throwingfatalhook);
    int fullfree = 0;
    for (uint32_t seed : {1u, 2u, 3u}) {
        ModelRun run(seed);
        ASSERT_EQ(createstar(run.folder.vrefnum, run.folder.dirid, run.name), 0);
        run.open();
        for (int i = 0; i < 1500; i++) {
            run.step(i);
            if (::testing::Test::HasFatalFailure()) FAIL() << "seed " << seed << " step " << i;
            std::string why = checkstar(run.ctx);
            if (run.ctx->head.freecount > run.maxfree) run.maxfree = run.ctx->head.freecount;
            ASSERT_EQ(why, "") << "seed " << seed << " step " << i;
        }
        fprintf(stderr,
                "seed %u adds %d saves %d dels %d compacts %d reopens %d crashes %d maxfree %d cap %d live "
                "%zu store %u\n",
                seed, run.adds, run.saves, run.dels, run.compacts, run.reopens, run.crashes, run.maxfree,
                run.ctx->head.capacity, run.model.records.size(), run.ctx->head.storesize);
        run.reopen();
        // Everything compacts away to the slots alone.
        ASSERT_EQ(compactstar(run.ctx), 0);
        ASSERT_EQ(checkstar(run.ctx), "");
        ASSERT_EQ(run.ctx->head.freetotal, 0u);
        run.reopen();
        EXPECT_GT(run.adds, 300);
        EXPECT_GT(run.reopens, 20);
        EXPECT_GT(run.crashes, 10);
        EXPECT_GT(run.ctx->head.capacity, 128);  // the table grew on the way
        fullfree += run.fullfree;
    }
    EXPECT_GT(fullfree, 0);  // the free list had to make room
}

}  // namespace
