// Compaction into a new file renamed over the project: what it keeps, what a crash in it leaves, and the
// projects it compacts in place instead.
#include "runtime/recordstore/starRT_testkit.h"

#include <gtest/gtest.h>
#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

uint64_t inodeof(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? uint64_t(st.st_ino) : 0;
}

struct Compact : StoreProjectTest {
    Compact() : StoreProjectTest("c.tv45", 21) {}

    // A flushed project of 600 records of 100 to 8,000 bytes (about 2.5 MB) with every third run of 20
    // deleted: compacting it moves far more than a journal batch.
    void build() {
        ASSERT_EQ(createstar(folder.vrefnum, folder.dirid, name), 0);
        ASSERT_EQ(open(), 0);
        for (int i = 0; i < 600; i++) add(100 + uint32_t(rng() % 7900));
        for (int32_t id = 0; id < 600; id++)
            if ((id / 20) % 3 == 1) {
                ASSERT_EQ(delstar(ctx, id), 0);
                model.records.erase(id);
            }
        flush();
        close();
    }

    // The flushed file put back with no journal beside it, then `child` run in a process of its own,
    // which it must end with _exit: the process's exit status, or -1 when it was killed.
    int inchild(const std::vector<uint8_t>& flushed, const std::function<void()>& child) {
        writefile(path(), flushed);
        unlink((path() + "-journal").c_str());
        fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            child();
            _exit(1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// The compacted store, with the changes made before it, is whole in the new file: the compaction commits
// them, journals nothing, and the file keeps the project's permissions.
TEST_F(Compact, ALargeCompactionReplacesTheFileWhole) {
    build();
    ASSERT_EQ(chmod(path().c_str(), 0664), 0);
    uint64_t before = inodeof(path());
    ASSERT_EQ(open(), 0);
    save(5, uint32_t(model.records[5].size()));  // held, unflushed
    save(6, 5000);
    add(300);
    uint64_t journalbytes = ctx->journalbytes;
    uint32_t syncs = ctx->syncs;
    ASSERT_EQ(compactstar(ctx), 0);
    EXPECT_NE(inodeof(path()), before);
    EXPECT_FALSE(exists(path() + "-compact"));
    EXPECT_EQ(ctx->journalbytes, journalbytes);
    EXPECT_EQ(ctx->syncs - syncs, 2u);  // the new file and its folder
    EXPECT_EQ(ctx->head.freecount, 0);
    EXPECT_GT(ctx->bytesmoved, 1u << 20);
    EXPECT_EQ(checkstar(ctx), "");
    EXPECT_EQ(comparestar(ctx, model), "");
    struct stat st {};
    ASSERT_EQ(stat(path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(uint64_t(st.st_size), uint64_t(ctx->head.storesize));
    // Closed without a flush: the compaction stays, and the store goes on from it.
    close();
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(ctx->head.freecount, 0);
    EXPECT_EQ(comparestar(ctx, model), "");
    save(45, 90);
    flush();
    close();
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(checkstar(ctx), "");
    EXPECT_EQ(comparestar(ctx, model), "");
}

// A process killed before any write of a compaction and the flush after it, or in the middle of one,
// leaves the old file or the new one, whole; the next open takes no leftover along.
TEST_F(Compact, ACrashAnywhereLeavesTheOldFileOrTheNew) {
    build();
    std::vector<uint8_t> flushed = readfile(path());
    StoreModel old = model;
    std::vector<uint8_t> moved = rackrecord(rng, 6000);
    StoreModel compacted = model;
    compacted.records[40] = moved;
    static uint64_t count = 0, killat = 0;
    static bool torn = false;
    auto killing = [](int fd, const void* b, uint64_t n, int64_t at) -> int64_t {
        if (++count == killat) {
            if (torn && n > 1 && pwrite(fd, b, size_t(n / 2), at) < 0) _exit(4);
            raise(SIGKILL);
        }
        return pwrite(fd, b, size_t(n), at);
    };
    auto run = [&](uint64_t at, bool tear) -> int {
        return inchild(flushed, [&] {
            count = 0;
            killat = at;
            torn = tear;
            FSSetWriteProc(killing);
            ProjectContext c{};
            if (openstar(folder.vrefnum, folder.dirid, name, &c)) _exit(2);
            Handle h = hand(moved);
            if (savestar(&c, 40, h)) _exit(3);
            DisposeHandle(h);
            if (compactstar(&c)) _exit(5);
            c.headchanged = 1;
            if (flushstar(&c)) _exit(6);
            _exit(count < 255 ? int(count) + 0 : 255);
        });
    };
    int writes = run(0, false);  // nothing killed: the child answers its count of writes
    ASSERT_GT(writes, 5);
    ASSERT_LT(writes, 255);
    int olds = 0, news = 0;
    for (int at = 1; at <= writes; at++) {
        for (bool tear : {false, true}) {
            ASSERT_EQ(run(uint64_t(at), tear), -1) << at;
            std::string what = "killed at write " + std::to_string(at) + (tear ? ", torn" : "");
            EXPECT_EQ(verifystar(folder.vrefnum, folder.dirid, name), kVerifyOK) << what;
            ASSERT_EQ(open(), 0) << what;
            EXPECT_FALSE(exists(path() + "-compact")) << what;
            EXPECT_EQ(checkstar(ctx), "") << what;
            bool isnew = ctx->head.freecount == 0;
            EXPECT_EQ(comparestar(ctx, isnew ? compacted : old), "") << what;
            olds += !isnew;
            news += isnew;
            close();
        }
    }
    EXPECT_GT(olds, 0);
    EXPECT_GT(news, 0);
}

// A disk that fills up at any write of a compaction or of the flush after it: the call answers the full
// disk (never success), and the project the next run opens is the old one or the compacted one, whole,
// in both forms of compaction (a new file renamed over the project, and in place through the journal).
TEST_F(Compact, AFullDiskAnywhereLeavesTheOldFileOrTheNew) {
    build();
    std::vector<uint8_t> flushed = readfile(path());
    const StoreModel old = model;
    static uint64_t count = 0, fullat = 0;
    auto filling = [](int fd, const void* b, uint64_t n, int64_t at) -> int64_t {
        if (++count >= fullat && fullat) {
            errno = ENOSPC;
            return -1;
        }
        return pwrite(fd, b, size_t(n), at);
    };
    for (bool inplace : {false, true}) {
        if (inplace) {
            ASSERT_EQ(link(path().c_str(), folder.file("second.tv45").c_str()), 0);
        }
        auto run = [&](uint64_t at) -> int {
            return inchild(flushed, [&] {
                count = 0;
                fullat = at;
                FSSetWriteProc(filling);
                ProjectContext c{};
                if (openstar(folder.vrefnum, folder.dirid, name, &c)) _exit(2);
                int16_t err = compactstar(&c);
                if (!err) {
                    c.headchanged = 1;
                    err = flushstar(&c);
                }
                if (err == dskFulErr) _exit(100);
                if (err) _exit(3);
                _exit(count < 99 ? int(count) : 99);
            });
        };
        const int writes = run(0);  // a disk with room: the child answers its count of writes
        ASSERT_GT(writes, 1) << inplace;
        ASSERT_LT(writes, 99) << inplace;
        for (int at = 1; at <= writes; at++) {
            const std::string what =
                std::string(inplace ? "in place" : "new file") + ", full at write " + std::to_string(at);
            ASSERT_EQ(run(uint64_t(at)), 100) << what;
            ASSERT_EQ(open(), 0) << what;
            EXPECT_FALSE(exists(path() + "-compact")) << what;
            EXPECT_EQ(checkstar(ctx), "") << what;
            EXPECT_EQ(comparestar(ctx, old), "") << what;
            close();
        }
        if (inplace) unlink(folder.file("second.tv45").c_str());
    }
}

// A file of several names, or one reached through a symbolic link, would not be the same file after a
// rename: it is compacted in place, through the journal, and keeps its names.
TEST_F(Compact, AProjectOfSeveralNamesIsCompactedInPlace) {
    build();
    ASSERT_EQ(link(path().c_str(), folder.file("second.tv45").c_str()), 0);
    uint64_t inode = inodeof(path());
    ASSERT_EQ(open(), 0);
    ASSERT_EQ(compactstar(ctx), 0);
    EXPECT_GT(ctx->journalbytes, 0u);
    flush();
    EXPECT_EQ(inodeof(path()), inode);
    EXPECT_EQ(checkstar(ctx), "");
    EXPECT_EQ(comparestar(ctx, model), "");
    close();
    EXPECT_EQ(readfile(folder.file("second.tv45")), readfile(path()));

    ASSERT_EQ(unlink(folder.file("second.tv45").c_str()), 0);
    ASSERT_EQ(open(), 0);
    ASSERT_EQ(delstar(ctx, 0), 0);
    model.records.erase(0);
    flush();
    close();
    ASSERT_EQ(symlink("c.tv45", folder.file("l.tv45").c_str()), 0);
    ASSERT_EQ(open(PName("l.tv45")), 0);
    ASSERT_EQ(compactstar(ctx), 0);
    flush();
    EXPECT_EQ(comparestar(ctx, model), "");
    close();
    struct stat st {};
    ASSERT_EQ(lstat(folder.file("l.tv45").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(inodeof(path()), inode);
}

}  // namespace
