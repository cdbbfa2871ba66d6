// Crash runs of the project store: a child process opens a copy of a project of 600 records and runs
// random additions, rewrites, deletions, reads, flushes and compactions until it dies (SIGKILL before a
// chosen write, a write torn at a random length, or a kill from the parent at a random moment). The parent
// then reopens the project: it must verify and open, pass the store checker and hold exactly the records
// of the last flush (or, when the child died inside a flush, of that flush).
//
// The long run, 6000 deaths: tv_recordstore_test --gtest_filter=StoreCrash.DISABLED_LongRun
// --gtest_also_run_disabled_tests.
#include "runtime/recordstore/starRT.h"

#include "runtime/core/fatalRT_testkit.h"
#include "testing/store/storecheck.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int32_t kMaxIds = 2048;
constexpr int32_t kBaseRecords = 600;
constexpr int kChildOps = 2000;

// A record's content follows from its id, version and size, so the parent can rebuild what it expects.
struct Version {
    uint32_t version;  // 0: no record
    uint32_t size;
};

std::vector<uint8_t> content(int32_t id, Version v) {
    std::mt19937 rng(uint32_t(id) * 2654435761u ^ v.version * 40503u);
    return rackrecord(rng, v.size);
}

// What the child tells the parent, in memory both share. Each state is a whole store's records.
struct Shared {
    std::atomic<uint32_t> cur;       // the state of the last flush that returned
    std::atomic<uint32_t> flushing;  // a flush of state 1 - cur is under way
    std::atomic<uint32_t> opened;    // the child has opened the store: the timer starts from here
    Version states[2][kMaxIds];
};

enum class Death { beforewrite, tornwrite, timer };

// The child's write: counts writes and dies at the chosen one, before it or part-way through it.
struct WriteKill {
    uint64_t count = 0, at = 0, tornlen = 0;
    bool torn = false;
} gKill;

int64_t killingwrite(int fd, const void* buffer, uint64_t n, int64_t offset) {
    if (++gKill.count == gKill.at) {
        if (gKill.torn && n > 0 && pwrite(fd, buffer, size_t(gKill.tornlen % n), offset) < 0) _exit(4);
        raise(SIGKILL);
    }
    return pwrite(fd, buffer, size_t(n), offset);
}

struct CrashRun {
    ScratchFolder folder;
    PName name{"crash.tv45"};
    std::vector<uint8_t> basefile;
    Version basestate[kMaxIds] = {};
    Shared* shared = nullptr;
    int kills = 0, finished = 0, flushinterrupted = 0, tornjournals = 0;

    CrashRun() {
        shared = static_cast<Shared*>(
            mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        if (shared == MAP_FAILED) throw std::runtime_error("mmap");
        build();
    }
    ~CrashRun() { munmap(shared, sizeof(Shared)); }
    std::string path() const { return folder.file("crash.tv45"); }
    std::string journal() const { return path() + "-journal"; }

    // 600 records of 2 to 1200 bytes, every ninth deleted: more than 64 holes, so the free list is full
    // and the next deletions make room by moving slots; five pages of ids, one more than the page cache.
    void build() {
        ASSERT_EQ(createstar(folder.vrefnum, folder.dirid, name), 0);
        ProjectContext ctx{};
        ASSERT_EQ(openstar(folder.vrefnum, folder.dirid, name, &ctx), 0);
        std::mt19937 rng(99);
        for (int32_t i = 0; i < kBaseRecords; i++) {
            Version v{1, 2 + uint32_t(rng() % 1199)};
            Handle h = fileorderhand(content(i, v));
            int32_t id = -1;
            ASSERT_EQ(addstar(&ctx, &id, h), 0);
            DisposeHandle(h);
            basestate[id] = v;
        }
        for (int32_t id = 4; id < kBaseRecords; id += 9) {
            ASSERT_EQ(delstar(&ctx, id), 0);
            basestate[id] = Version{};
        }
        ctx.headchanged = 1;
        ASSERT_EQ(flushstar(&ctx), 0);
        ASSERT_EQ(ctx.head.freecount, kStarMaxFree);
        closestar(&ctx);
        basefile = readfile(path());
    }

    [[noreturn]] void child(uint32_t seed, Death death) {
        std::mt19937 rng(seed);
        if (death != Death::timer) {
            gKill.at = 1 + rng() % 400;
            gKill.torn = death == Death::tornwrite;
            gKill.tornlen = rng();
            FSSetWriteProc(killingwrite);
        }
        ProjectContext ctx{};
        if (openstar(folder.vrefnum, folder.dirid, name, &ctx)) _exit(2);
        shared->opened.store(1);
        Version now[kMaxIds];
        std::memcpy(now, shared->states[shared->cur.load()], sizeof now);
        std::vector<int32_t> live;
        for (int32_t id = 0; id < kMaxIds; id++)
            if (now[id].version) live.push_back(id);
        uint32_t version = 2;
        auto fail = [](int code) { _exit(10 + code); };
        auto flush = [&]() {
            uint32_t next = 1 - shared->cur.load();
            std::memcpy(shared->states[next], now, sizeof now);
            shared->flushing.store(1);
            ctx.headchanged = 1;
            if (flushstar(&ctx)) fail(1);
            shared->cur.store(next);
            shared->flushing.store(0);
        };
        auto pick = [&]() -> size_t { return rng() % live.size(); };
        for (int op = 0; op < kChildOps; op++) {
            uint32_t r = rng() % 100;
            if (live.size() < 50) r = 0;
            if (r < 22) {
                if (ctx.head.idcount >= kMaxIds - 1 && ctx.head.delcount == 0) continue;
                Version v{version++, 2 + uint32_t(rng() % 1500)};
                Handle h =
                    fileorderhand(content(ctx.head.delcount ? ctx.head.delfirst : ctx.head.idcount, v));
                int32_t id = -1;
                if (addstar(&ctx, &id, h)) fail(2);
                DisposeHandle(h);
                now[id] = v;
                live.push_back(id);
            } else if (r < 52) {
                size_t k = pick();
                int32_t id = live[k];
                // Half keep their size: rewritten in place.
                Version v{version++, (r & 1) ? now[id].size : 2 + uint32_t(rng() % 1500)};
                Handle h = hand(content(id, v));
                if (savestar(&ctx, id, h)) fail(3);
                DisposeHandle(h);
                now[id] = v;
            } else if (r < 70) {
                size_t k = pick();
                if (delstar(&ctx, live[k])) fail(4);
                now[live[k]] = Version{};
                live[k] = live.back();
                live.pop_back();
            } else if (r < 88) {
                Handle h = NewHandle(0);
                int32_t id = live[pick()];
                if (getstar(&ctx, id, h) || handbytes(h) != content(id, now[id])) fail(5);
                DisposeHandle(h);
            } else if (r < 98) {
                flush();
            } else {
                if (compactstar(&ctx)) fail(6);
                if (rng() % 2) flush();
            }
        }
        flush();
        _exit(0);
    }

    // "" when the open store holds exactly the records of `state`.
    static std::string holds(ProjectContext* ctx, const Version* state) {
        const StarHeader& h = ctx->head;
        if (h.idcount > kMaxIds) return "too many ids";
        int32_t live = 0;
        for (int32_t id = 0; id < kMaxIds; id++) {
            Handle got = NewHandle(0);
            int16_t err = id < h.idcount ? getstar(ctx, id, got) : kErrBadId;
            std::string why;
            if (state[id].version) {
                live++;
                if (err)
                    why = "record " + std::to_string(id) + " answers " + std::to_string(err);
                else if (handbytes(got) != content(id, state[id]))
                    why = "record " + std::to_string(id) + " differs";
            } else if (err != kErrBadId) {
                why = "record " + std::to_string(id) + " should be gone";
            }
            DisposeHandle(got);
            if (!why.empty()) return why;
        }
        if (live != h.idcount - h.delcount) return "live count differs";
        return "";
    }

    void iteration(uint32_t seed, Death death) {
        writefile(path(), basefile);
        unlink(journal().c_str());
        shared->cur.store(0);
        shared->flushing.store(0);
        shared->opened.store(0);
        std::memcpy(shared->states[0], basestate, sizeof basestate);
        fflush(nullptr);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) child(seed, death);
        if (death == Death::timer) {
            // The random moment counts from the open, so that a loaded machine's slow start of the
            // child does not move every kill before the first write.
            for (int i = 0; i < 5000 && !shared->opened.load(); i++) {
                timespec tick{0, 1000000};
                nanosleep(&tick, nullptr);
            }
            std::mt19937 rng(seed);
            timespec wait{0, long(rng() % 15000000)};
            nanosleep(&wait, nullptr);
            kill(pid, SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            << "seed " << seed << ": the child failed with status " << status;
        kills += killed;
        finished += !killed;
        bool flushing = shared->flushing.load() != 0;
        flushinterrupted += flushing;
        // A live journal: one whose header was not cleared by a commit.
        std::vector<uint8_t> j =
            access(journal().c_str(), F_OK) == 0 ? readfile(journal()) : std::vector<uint8_t>();
        tornjournals +=
            j.size() >= 32 && std::any_of(j.begin(), j.begin() + 32, [](uint8_t b) { return b != 0; });

        ASSERT_EQ(verifystar(folder.vrefnum, folder.dirid, name), kVerifyOK) << "seed " << seed;
        ProjectContext ctx{};
        ASSERT_EQ(openstar(folder.vrefnum, folder.dirid, name, &ctx), 0) << "seed " << seed;
        EXPECT_NE(access(journal().c_str(), F_OK), 0) << "seed " << seed << ": the journal stays";
        EXPECT_EQ(checkstar(&ctx), "") << "seed " << seed;
        uint32_t cur = shared->cur.load();
        std::string last = holds(&ctx, shared->states[cur]);
        if (!last.empty() && flushing) {
            std::string inflight = holds(&ctx, shared->states[1 - cur]);
            if (inflight.empty()) last = "";
        }
        EXPECT_EQ(last, "") << "seed " << seed << (flushing ? " (killed in a flush)" : "");
        closestar(&ctx);
    }

    void run(uint32_t firstseed, int iterations, std::initializer_list<Death> deaths) {
        for (int i = 0; i < iterations; i++) {
            Death d = deaths.begin()[size_t(i) % deaths.size()];
            uint32_t seed = firstseed + uint32_t(i);
            iteration(seed, d);
            if (::testing::Test::HasFailure()) FAIL() << "seed " << seed;
        }
        std::fprintf(stderr, "%d kills (%d inside a flush, %d with a journal), %d runs finished\n", kills,
                     flushinterrupted, tornjournals, finished);
    }
};

// One test per kind of death, so that they run side by side.
struct StoreCrash : ::testing::Test {
    void SetUp() override { setfatalhook(throwingfatalhook); }
    void runs(uint32_t seed, int iterations, std::initializer_list<Death> deaths) {
        CrashRun run;
        if (HasFatalFailure()) return;
        run.run(seed, iterations, deaths);
        EXPECT_GT(run.kills, iterations * 9 / 10);
        EXPECT_GT(run.tornjournals, iterations / 10);  // deaths that left a journal to roll back
    }
};

TEST_F(StoreCrash, KilledBeforeAWrite) {
    runs(1, 100, {Death::beforewrite});
}

TEST_F(StoreCrash, AWriteTornPartWay) {
    runs(1001, 100, {Death::tornwrite});
}

TEST_F(StoreCrash, KilledAtARandomMoment) {
    runs(2001, 100, {Death::timer});
}

TEST_F(StoreCrash, DISABLED_LongRun) {
    runs(100000, 6000, {Death::beforewrite, Death::tornwrite, Death::timer});
}

}  // namespace
