// Readers of a project beside its writer: two reader processes read while a third process commits, and
// every read sees one whole commit; a project opened read-only because another process writes it says
// so.
#include "runtime/recordstore/starRT.h"
#include "runtime/types/errors.h"

#include "runtime/core/fatalRT_testkit.h"
#include "testing/store/storecheck.h"

#include <gtest/gtest.h>
#include <atomic>
#include <csignal>
#include <chrono>
#include <cstring>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int32_t kRecords = 24;
constexpr int32_t kCommits = 120;
constexpr int kSeconds = 60;  // a child that has not finished by then gives up (and the test fails)

// Record `id` as commit k writes it: its size moves between slot sizes from commit to commit, so that
// records move, free slots and take freed ones; bytes 4 to 7 hold k.
std::vector<uint8_t> content(int32_t id, int32_t k) {
    std::mt19937 rng(uint32_t(id) * 2654435761u ^ uint32_t(k) * 40503u);
    std::vector<uint8_t> r = rackrecord(rng, 40 + uint32_t((k + id) % 5) * 70);
    std::memcpy(r.data() + 4, &k, 4);
    return r;
}

// The commit a record read back belongs to, or -1 when it is no whole record of any commit.
int32_t commitof(int32_t id, const std::vector<uint8_t>& r) {
    int32_t k = -1;
    if (r.size() >= 8) std::memcpy(&k, r.data() + 4, 4);
    return k >= 0 && k <= kCommits && r == content(id, k) ? k : -1;
}

// What the children tell the parent, in memory they share.
struct Reader {
    std::atomic<int32_t> opened;      // 1 read-only and told another process writes it; 2 otherwise
    std::atomic<int32_t> reads;       // passes over every record
    std::atomic<int32_t> broken;      // records that belong to no commit (or could not be read)
    std::atomic<int32_t> mixed;       // passes under one read share that met two commits
    std::atomic<int32_t> backwards;   // records older than one read before
    std::atomic<int32_t> lastcommit;  // the commit the last pass saw
};
struct Watch {
    std::atomic<int32_t> writeropen;
    std::atomic<int32_t> committed;  // the writer's last commit
    Reader readers[2];
};

bool pastdeadline(std::chrono::steady_clock::time_point start) {
    return std::chrono::steady_clock::now() - start > std::chrono::seconds(kSeconds);
}

// The writer: rewrites every record and commits, kCommits times; every 40th commit compacts first,
// which cuts the file.
[[noreturn]] void writer(const ScratchFolder& folder, const PName& name, Watch* w) {
    ProjectContext ctx{};
    if (openstar(folder.vrefnum, folder.dirid, name, &ctx) || ctx.cantmodify) _exit(2);
    w->writeropen = 1;
    for (int32_t k = 1; k <= kCommits; k++) {
        for (int32_t id = 0; id < kRecords; id++) {
            Handle h = hand(content(id, k));
            int16_t err = savestar(&ctx, id, h);
            DisposeHandle(h);
            if (err) _exit(3);
        }
        if (k % 40 == 0 && compactstar(&ctx)) _exit(4);
        ctx.headchanged = 1;
        if (flushstar(&ctx)) _exit(5);
        w->committed = k;
    }
    _exit(closestar(&ctx) ? 6 : 0);
}

// A reader: passes over every record until it has seen the last commit. With `whole`, each pass runs
// under one read share, so all its records must belong to the same commit; without, each record is a
// read of its own.
[[noreturn]] void reader(const ScratchFolder& folder, const PName& name, Watch* w, Reader* r, bool whole) {
    auto start = std::chrono::steady_clock::now();
    while (!w->writeropen)
        if (pastdeadline(start)) _exit(2);
    ProjectContext ctx{};
    if (openstar(folder.vrefnum, folder.dirid, name, &ctx)) _exit(3);
    r->opened = ctx.cantmodify && ctx.writtenelsewhere ? 1 : 2;
    int32_t last[kRecords] = {};
    Handle h = NewHandle(0);
    for (;;) {
        if (whole && starbeginread(&ctx)) r->broken++;
        int32_t first = -2, lowest = kCommits;
        for (int32_t id = 0; id < kRecords; id++) {
            int32_t k = getstar(&ctx, id, h) ? -1 : commitof(id, handbytes(h));
            if (k < 0) {
                r->broken++;
                continue;
            }
            if (k < last[id]) r->backwards++;
            last[id] = k;
            if (first == -2) first = k;
            if (whole && k != first) r->mixed++;
            if (k < lowest) lowest = k;
        }
        if (whole) starendread(&ctx);
        r->reads++;
        r->lastcommit = lowest;
        if (lowest == kCommits) break;
        if (pastdeadline(start)) _exit(4);
    }
    DisposeHandle(h);
    _exit(closestar(&ctx) ? 5 : 0);
}

struct Share : ::testing::Test {
    ScratchFolder folder;
    PName name{"shared.tv45"};

    void SetUp() override { setfatalhook(throwingfatalhook); }
    // A project of kRecords records, ids 0 up, as commit 0 writes them.
    void create() {
        ASSERT_EQ(createstar(folder.vrefnum, folder.dirid, name), 0);
        ProjectContext ctx{};
        ASSERT_EQ(openstar(folder.vrefnum, folder.dirid, name, &ctx), 0);
        for (int32_t id = 0; id < kRecords; id++) {
            Handle h = fileorderhand(content(id, 0));
            int32_t got = -1;
            ASSERT_EQ(addstar(&ctx, &got, h), 0);
            ASSERT_EQ(got, id);
            DisposeHandle(h);
        }
        ctx.headchanged = 1;
        ASSERT_EQ(flushstar(&ctx), 0);
        ASSERT_EQ(closestar(&ctx), 0);
    }
    int16_t open(ProjectContext* ctx) { return openstar(folder.vrefnum, folder.dirid, name, ctx); }
    // In a forked writer: opens the project, rewrites every record as commit 1 and compacts, which saves
    // pages in the journal and overwrites them, with no commit. 0, or the exit code of the step that
    // failed.
    int rewriteandcompact(ProjectContext* ctx) {
        if (open(ctx)) return 2;
        for (int32_t id = 0; id < kRecords; id++) {
            Handle h = hand(content(id, 1));
            if (savestar(ctx, id, h)) return 3;
            DisposeHandle(h);
        }
        return compactstar(ctx) ? 4 : 0;
    }
};

TEST_F(Share, TwoReadersWhileAThirdProcessCommitsSeeOnlyWholeCommits) {
    create();
    auto* w = static_cast<Watch*>(
        mmap(nullptr, sizeof(Watch), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(w, MAP_FAILED);
    new (w) Watch{};
    pid_t pids[3];
    for (int i = 0; i < 3; i++) {
        pids[i] = fork();
        ASSERT_GE(pids[i], 0);
        if (pids[i] == 0) {
            alarm(2 * kSeconds);  // a child that hangs dies
            if (i == 0) writer(folder, name, w);
            reader(folder, name, w, &w->readers[i - 1], i == 1);
        }
    }
    for (int i = 0; i < 3; i++) {
        int status = 0;
        ASSERT_EQ(waitpid(pids[i], &status, 0), pids[i]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << i << " status " << status;
    }
    EXPECT_EQ(w->committed, kCommits);
    for (const Reader& r : w->readers) {
        EXPECT_EQ(r.opened, 1);
        EXPECT_EQ(r.broken, 0);
        EXPECT_EQ(r.mixed, 0);
        EXPECT_EQ(r.backwards, 0);
        EXPECT_EQ(r.lastcommit, kCommits);
        EXPECT_GT(r.reads, 0);
    }
    munmap(w, sizeof(Watch));

    ProjectContext ctx{};
    ASSERT_EQ(open(&ctx), 0);
    EXPECT_EQ(checkstar(&ctx), "");
    Handle h = NewHandle(0);
    for (int32_t id = 0; id < kRecords; id++) {
        ASSERT_EQ(getstar(&ctx, id, h), 0);
        EXPECT_EQ(commitof(id, handbytes(h)), kCommits) << id;
    }
    DisposeHandle(h);
    closestar(&ctx);
}

// Opened read-only: `writtenelsewhere` says whether another fork had the file open for writing, whether
// the project could be written or not.
TEST_F(Share, AProjectOpenedReadOnlyBesideAWriterSaysSo) {
    create();
    struct Case {
        bool writer, locked;
        int16_t cantmodify, elsewhere;
    } cases[] = {
        {false, false, 0, 0},  // no one else: opened read-write
        {true, false, 1, 1},   // another writer: read-only, and it says why
        {true, true, 1, 1},    // a file this user may not write, written by another: says so too
        {false, true, 1, 0},   // a locked file no one writes
    };
    for (const Case& c : cases) {
        ProjectContext other{};
        if (c.writer) {
            ASSERT_EQ(open(&other), 0);
        }
        if (c.locked) {
            ASSERT_EQ(chmod(folder.file("shared.tv45").c_str(), 0444), 0);
        }
        ProjectContext ctx{};
        ASSERT_EQ(open(&ctx), 0);
        EXPECT_EQ(ctx.cantmodify, c.cantmodify) << c.writer << c.locked;
        EXPECT_EQ(ctx.writtenelsewhere, c.elsewhere) << c.writer << c.locked;
        EXPECT_EQ(ctx.readshare, c.cantmodify);
        // What it reads is the writer's last commit.
        Handle h = NewHandle(0);
        ASSERT_EQ(getstar(&ctx, 3, h), 0);
        EXPECT_EQ(commitof(3, handbytes(h)), 0);
        DisposeHandle(h);
        closestar(&ctx);
        if (c.writer) closestar(&other);
        ASSERT_EQ(chmod(folder.file("shared.tv45").c_str(), 0644), 0);
    }
    // The writer's verdict for the file check stays that the project is busy.
    ProjectContext other{};
    ASSERT_EQ(open(&other), 0);
    EXPECT_EQ(verifystar(folder.vrefnum, folder.dirid, name), kVerifyBusy);
    closestar(&other);
}

// A reader in this process beside a writer: after each of the writer's commits (records rewritten,
// moved, the file compacted and cut), the reader's next read takes the new commit, with the header read
// again; between commits it reads under an unchanged view.
TEST_F(Share, AReaderTakesEachCommitOfTheWriter) {
    create();
    ProjectContext w{}, r{};
    ASSERT_EQ(open(&w), 0);
    ASSERT_EQ(open(&r), 0);
    ASSERT_EQ(r.readshare, 1);
    Handle h = NewHandle(0);
    for (int32_t k = 1; k <= 6; k++) {
        uint32_t reloads = r.viewreloads;
        for (int32_t id = 0; id < kRecords; id += 2) {
            Handle c = hand(content(id, k));
            ASSERT_EQ(savestar(&w, id, c), 0);
            DisposeHandle(c);
        }
        // Before the commit the reader still reads the last one. (A compaction overwrites flushed
        // bytes: from then until its commit, readers wait, and one in this process is refused.)
        ASSERT_EQ(getstar(&r, 0, h), 0);
        EXPECT_EQ(commitof(0, handbytes(h)), k - 1);
        if (k % 3 == 0) {
            ASSERT_EQ(compactstar(&w), 0);
            EXPECT_EQ(getstar(&r, 0, h), fBsyErr);
        }
        w.headchanged = 1;
        ASSERT_EQ(flushstar(&w), 0);
        for (int32_t id = 0; id < kRecords; id++) {
            ASSERT_EQ(getstar(&r, id, h), 0);
            EXPECT_EQ(commitof(id, handbytes(h)), id % 2 ? 0 : k) << id << " " << k;
        }
        EXPECT_LE(r.viewreloads, reloads + 1);  // read again once, not at every read
        EXPECT_EQ(std::memcmp(&r.head, &w.head, sizeof r.head), 0);
    }
    DisposeHandle(h);
    closestar(&r);
    closestar(&w);
}

// A writer that ended in the middle of its commit leaves its journal: a reader still open, and one
// opened after, read the last commit from the journal's rollback in memory; once a new writer has rolled
// the journal back and committed, the reader follows it.
TEST_F(Share, AReaderBesideAWriterThatDiedMidCommitReadsTheLastCommit) {
    create();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Rewrites every record and compacts, which saves the pages in the journal and overwrites them;
        // then dies before the commit.
        ProjectContext ctx{};
        if (const int failed = rewriteandcompact(&ctx)) _exit(failed);
        _exit(0);  // no flush, no close: the journal stays live
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_TRUE(access((folder.file("shared.tv45") + "-journal").c_str(), F_OK) == 0);
    // Read-only by the file's mode, so that the open does not roll the journal back on disk.
    ASSERT_EQ(chmod(folder.file("shared.tv45").c_str(), 0444), 0);
    ProjectContext r{};
    ASSERT_EQ(open(&r), 0);
    EXPECT_EQ(r.hotjournal, 1);
    Handle h = NewHandle(0);
    for (int32_t id = 0; id < kRecords; id++) {
        ASSERT_EQ(getstar(&r, id, h), 0);
        EXPECT_EQ(commitof(id, handbytes(h)), 0) << id;
    }
    ASSERT_EQ(chmod(folder.file("shared.tv45").c_str(), 0644), 0);
    // A new writer rolls the journal back and commits.
    ProjectContext w{};
    ASSERT_EQ(open(&w), 0);
    ASSERT_EQ(w.cantmodify, 0);
    Handle c = hand(content(5, 2));
    ASSERT_EQ(savestar(&w, 5, c), 0);
    DisposeHandle(c);
    w.headchanged = 1;
    ASSERT_EQ(flushstar(&w), 0);
    for (int32_t id = 0; id < kRecords; id++) {
        ASSERT_EQ(getstar(&r, id, h), 0);
        EXPECT_EQ(commitof(id, handbytes(h)), id == 5 ? 2 : 0) << id;
    }
    EXPECT_EQ(r.hotjournal, 0);
    DisposeHandle(h);
    closestar(&w);
    closestar(&r);
}

// A writer stopped in the middle of its commit holds readers off: a reader waits kStarBusyWait at most and
// is told the project is busy (its reads, a new reader's open, the file check); once the writer is gone it
// reads the last commit.
TEST_F(Share, AReaderWaitsForAStoppedWriterWithinALimit) {
    create();
    ASSERT_EQ(chmod(folder.file("shared.tv45").c_str(), 0444), 0);
    ProjectContext r{};
    ASSERT_EQ(open(&r), 0);
    ASSERT_EQ(r.cantmodify, 1);
    ASSERT_EQ(chmod(folder.file("shared.tv45").c_str(), 0644), 0);
    auto* held = static_cast<std::atomic<int32_t>*>(mmap(
        nullptr, sizeof(std::atomic<int32_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(held, MAP_FAILED);
    held->store(0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The compaction saves pages in the journal and overwrites them: readers are held off until the
        // commit, which never comes.
        ProjectContext ctx{};
        if (const int failed = rewriteandcompact(&ctx)) _exit(failed);
        held->store(1);
        for (;;) pause();
    }
    auto start = std::chrono::steady_clock::now();
    while (!held->load() && !pastdeadline(start)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(held->load(), 1);
    auto waited = [](auto from) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - from)
            .count();
    };
    Handle h = NewHandle(0);
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(getstar(&r, 0, h), fBsyErr);
    EXPECT_GE(waited(t0), kStarBusyWait - 10);
    EXPECT_LT(waited(t0), kStarBusyWait + 2000);
    ASSERT_EQ(chmod(folder.file("shared.tv45").c_str(), 0444), 0);
    ProjectContext late{};
    t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(open(&late), fBsyErr);
    EXPECT_LT(waited(t0), kStarBusyWait + 2000);
    EXPECT_EQ(verifystar(folder.vrefnum, folder.dirid, name), kVerifyBusy);
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    munmap(held, sizeof(std::atomic<int32_t>));
    for (int32_t id = 0; id < kRecords; id++) {
        ASSERT_EQ(getstar(&r, id, h), 0);
        EXPECT_EQ(commitof(id, handbytes(h)), 0) << id;
    }
    DisposeHandle(h);
    closestar(&r);
    ASSERT_EQ(chmod(folder.file("shared.tv45").c_str(), 0644), 0);
}

// A compaction that replaces the file by a new one renamed over it: a reader open on the old file follows
// it to the new one at its next read, and reads the compacted commit.
TEST_F(Share, AReaderFollowsACompactionThatReplacesTheFile) {
    create();
    ProjectContext w{}, r{};
    ASSERT_EQ(open(&w), 0);
    std::mt19937 rng(5);
    std::vector<int32_t> big;
    for (int i = 0; i < 200; i++) {
        Handle b = fileorderhand(rackrecord(rng, 10000));
        int32_t id = -1;
        ASSERT_EQ(addstar(&w, &id, b), 0);
        DisposeHandle(b);
        big.push_back(id);
    }
    w.headchanged = 1;
    ASSERT_EQ(flushstar(&w), 0);
    ASSERT_EQ(open(&r), 0);
    for (int i = 0; i < 50; i++) ASSERT_EQ(delstar(&w, big[size_t(i)]), 0);
    for (int32_t id = 0; id < kRecords; id += 2) {
        Handle c = hand(content(id, 1));
        ASSERT_EQ(savestar(&w, id, c), 0);
        DisposeHandle(c);
    }
    struct stat before {};
    ASSERT_EQ(stat(folder.file("shared.tv45").c_str(), &before), 0);
    ASSERT_EQ(compactstar(&w), 0);
    struct stat after {};
    ASSERT_EQ(stat(folder.file("shared.tv45").c_str(), &after), 0);
    ASSERT_NE(before.st_ino, after.st_ino);  // the file was replaced, not compacted in place
    Handle h = NewHandle(0);
    for (int32_t id = 0; id < kRecords; id++) {
        ASSERT_EQ(getstar(&r, id, h), 0);
        EXPECT_EQ(commitof(id, handbytes(h)), id % 2 ? 0 : 1) << id;
    }
    EXPECT_EQ(getstar(&r, big[0], h), getstar(&w, big[0], h));
    EXPECT_EQ(std::memcmp(&r.head, &w.head, sizeof r.head), 0);
    DisposeHandle(h);
    closestar(&r);
    closestar(&w);
}

}  // namespace
