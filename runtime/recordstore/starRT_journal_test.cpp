// The rollback journal beside a project: what it costs, and what a journal found at open does.
#include "runtime/recordstore/starRT_testkit.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

// Writes a file's bytes over it in place: a file system that syncs files replaced by truncation never sees
// one, so that the many variants of a sweep cost no syncs.
void overwrite(const std::string& path, const std::vector<uint8_t>& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(pwrite(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
    EXPECT_EQ(ftruncate(fd, off_t(bytes.size())), 0);
    ::close(fd);
}

struct Journal : StoreProjectTest {
    Journal() : StoreProjectTest("j.tv45", 11) {}
    void TearDown() override {
        close();
        chmod(path().c_str(), 0644);
        StoreProjectTest::TearDown();
    }
    std::string journal() const { return path() + "-journal"; }

    // A flushed project of 20 records; the flushed file's bytes in *flushed.
    void flushedproject(std::vector<uint8_t>* flushed) {
        ASSERT_EQ(createstar(folder.vrefnum, folder.dirid, name), 0);
        ASSERT_EQ(open(), 0);
        for (int i = 0; i < 20; i++) add(100 + 37 * uint32_t(i));
        flush();
        close();
        *flushed = readfile(path());
    }
    // The files a crash leaves when it strikes after flushed records were overwritten and moved, and the
    // journal holds their originals: changes, then a compaction (which journals what it cuts), then the
    // files are copied before the close rolls them back.
    void crashedproject(std::vector<uint8_t>* flushed, std::vector<uint8_t>* file,
                        std::vector<uint8_t>* jrn) {
        flushedproject(flushed);
        StoreModel kept = model;
        ASSERT_EQ(open(), 0);
        // Two batches: a rewrite in place and a cut, then a compaction that slides most records down.
        save(3, uint32_t(model.records[3].size()));
        ASSERT_EQ(delstar(ctx, 19), 0);
        ASSERT_EQ(compactstar(ctx), 0);
        save(5, 900);
        ASSERT_EQ(delstar(ctx, 0), 0);
        ASSERT_EQ(compactstar(ctx), 0);
        *file = readfile(path());
        *jrn = readfile(journal());
        ASSERT_NE(*file, *flushed);
        close();
        model = kept;
    }
    // The open project of a crashed pair read only: the journal rolled back in memory, the records as the
    // model has them; after the close both files as they were.
    void expectrolledbackinmemory(const std::vector<uint8_t>& file, const std::vector<uint8_t>& jrn) {
        EXPECT_EQ(ctx->cantmodify, 1);
        EXPECT_EQ(checkstar(ctx), "");
        EXPECT_EQ(comparestar(ctx, model), "");
        close();
        EXPECT_EQ(readfile(path()), file);
        EXPECT_EQ(readfile(journal()), jrn);
    }
    // The journal's batches: each its entries' (offset in the journal, file position, length).
    struct Entry {
        size_t at;
        uint64_t pos;
        uint32_t len;
    };
    static std::vector<std::vector<Entry>> batches(const std::vector<uint8_t>& j) {
        auto be = [&](size_t k, int n) {
            uint64_t v = 0;
            for (int i = 0; i < n; i++) v = v << 8 | j[k + size_t(i)];
            return v;
        };
        std::vector<std::vector<Entry>> out(1);
        for (size_t k = 32; k + 12 <= j.size();) {
            if (be(k, 8) == ~uint64_t(0)) {
                out.emplace_back();
                k += trailer(be(k + 8, 4));
            } else {
                out.back().push_back({k, be(k, 8), uint32_t(be(k + 8, 4))});
                k += 16 + be(k + 8, 4);
            }
        }
        out.pop_back();
        return out;
    }
    // The bytes of a batch's trailer: its mark, count, number and salt, each entry's position and CRC, its
    // CRC.
    static size_t trailer(size_t entries) { return 24 + 12 * entries; }
    static bool cleared(const std::vector<uint8_t>& j) {
        return j.size() >= 32 && std::all_of(j.begin(), j.begin() + 32, [](uint8_t b) { return b == 0; });
    }
    // The files a crash leaves when it strikes in a flush of `changes` after the commit made the project
    // durable and before it cleared the journal: the project holds the new pages whole, the journal its one
    // batch. *after gets the records the new pages hold; `model` keeps the flushed ones.
    void failedclear(const std::function<void()>& changes, std::vector<uint8_t>* file,
                     std::vector<uint8_t>* jrn, StoreModel* after) {
        StoreModel kept = model;
        ASSERT_EQ(open(), 0);
        changes();
        // The commit's clear fails: the journal stays live on disk as a crash would leave it.
        flushfailingtheclear();
        *file = readfile(path());
        *jrn = readfile(journal());
        ASSERT_EQ(batches(*jrn).size(), 1u);
        *after = model;
        model = kept;
        close();
    }
    // The same after a flushed project of 20 records, with a rewrite in place, a move and an addition.
    void committedproject(std::vector<uint8_t>* file, std::vector<uint8_t>* jrn, StoreModel* after) {
        std::vector<uint8_t> flushed;
        flushedproject(&flushed);
        failedclear(
            [&] {
                save(3, uint32_t(model.records[3].size()));  // in place: a held page
                save(5, 700);                                // moved: the free list changes
                add(90);
            },
            file, jrn, after);
    }
    // Opening answers kErrBadFile and leaves both files as they were; "" when it does.
    std::string refused(const std::vector<uint8_t>& file, const std::vector<uint8_t>& jrn) {
        if (!exists(path()) || readfile(path()) != file) overwrite(path(), file);
        overwrite(journal(), jrn);
        int16_t err = open();
        close();
        if (err != kErrBadFile) return "open answered " + std::to_string(err);
        if (readfile(path()) != file) return "the project changed";
        if (!exists(journal()) || readfile(journal()) != jrn) return "the journal changed";
        return "";
    }
};

TEST_F(Journal, OnlyOverwritesOfFlushedBytesAreJournaled) {
    std::vector<uint8_t> flushed;
    flushedproject(&flushed);
    ASSERT_EQ(open(), 0);
    // Additions go past the flushed end: only the header's two pages and the id-table page are saved,
    // in one batch.
    add(300);
    add(50);
    flush();
    const uint32_t entry = 12 + 512 + 4, head = 32;
    EXPECT_EQ(ctx->journalbytes, head + 3 * entry + trailer(3));
    EXPECT_EQ(ctx->syncs, 4u);  // the new journal's folder, the journal, the project, the cleared journal
    // The journal is kept, cleared, while the project is open.
    EXPECT_TRUE(cleared(readfile(journal())));
    // A same-size rewrite changes flushed bytes: held until the flush, which saves the record's pages
    // with the header's.
    std::vector<uint8_t> disk = readfile(path());
    save(7, uint32_t(model.records[7].size()));
    EXPECT_EQ(readfile(path()), disk);
    Handle h = NewHandle(0);
    ASSERT_EQ(getstar(ctx, 7, h), 0);
    EXPECT_EQ(handbytes(h), model.records[7]);  // read back from memory
    DisposeHandle(h);
    uint64_t bytes = ctx->journalbytes;
    uint32_t syncs = ctx->syncs;
    flush();
    EXPECT_EQ(readfile(path()).size(), disk.size());
    EXPECT_GE(ctx->journalbytes - bytes, head + 3 * entry + trailer(3));
    EXPECT_LE(ctx->journalbytes - bytes, head + 4 * entry + trailer(4));
    EXPECT_EQ(ctx->syncs - syncs, 3u);
    EXPECT_TRUE(cleared(readfile(journal())));
    EXPECT_EQ(checkstar(ctx), "");
    close();
    EXPECT_FALSE(exists(journal()));
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(comparestar(ctx, model), "");
}

TEST_F(Journal, AJournalFoundAtOpenIsRolledBack) {
    std::vector<uint8_t> flushed, file, jrn;
    crashedproject(&flushed, &file, &jrn);
    // Closing without a flush rolled the changes back already.
    EXPECT_EQ(readfile(path()), flushed);
    EXPECT_FALSE(exists(journal()));

    writefile(path(), file);
    writefile(journal(), jrn);
    EXPECT_EQ(verifystar(folder.vrefnum, folder.dirid, name), kVerifyOK);
    EXPECT_EQ(readfile(path()), flushed);
    EXPECT_FALSE(exists(journal()));

    writefile(path(), file);
    writefile(journal(), jrn);
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(readfile(path()), flushed);
    EXPECT_FALSE(exists(journal()));
    EXPECT_EQ(checkstar(ctx), "");
    EXPECT_EQ(comparestar(ctx, model), "");
}

TEST_F(Journal, AReadOnlyProjectIsRolledBackInMemory) {
    std::vector<uint8_t> flushed, file, jrn;
    crashedproject(&flushed, &file, &jrn);
    writefile(path(), file);
    writefile(journal(), jrn);
    ASSERT_EQ(chmod(path().c_str(), 0444), 0);
    EXPECT_EQ(verifystar(folder.vrefnum, folder.dirid, name), kVerifyOK);
    ASSERT_EQ(open(), 0);
    expectrolledbackinmemory(file, jrn);
}

// A reader that asks for reading only gets it from a file it could write: the hot journal is rolled back
// in memory, the tail past the store is left, and neither file changes.
TEST_F(Journal, AWritableProjectOpenedForReadingOnly) {
    std::vector<uint8_t> flushed, file, jrn;
    crashedproject(&flushed, &file, &jrn);
    file.resize(file.size() + 100, 0x5A);  // records appended after the last flush
    writefile(path(), file);
    writefile(journal(), jrn);
    ASSERT_EQ(chmod(path().c_str(), 0666), 0);
    close();
    ctx = new ProjectContext{};
    ctx->openforreading = 1;
    ASSERT_EQ(openstar(folder.vrefnum, folder.dirid, name, ctx), 0);
    expectrolledbackinmemory(file, jrn);
}

TEST_F(Journal, OnlyWholeBatchesAreRolledBack) {
    std::vector<uint8_t> flushed, file, jrn;
    crashedproject(&flushed, &file, &jrn);
    std::vector<std::vector<Entry>> b = batches(jrn);
    ASSERT_EQ(b.size(), 2u);
    // Torn while its last batch was appended: that batch's pages were never overwritten.
    for (const Entry& e : b[1]) {
        if (file.size() < e.pos + e.len) file.resize(e.pos + e.len);
        std::copy(jrn.begin() + long(e.at) + 12, jrn.begin() + long(e.at + 12 + e.len),
                  file.begin() + long(e.pos));
    }
    size_t start = b[1][0].at, end = jrn.size();
    for (size_t cut : {start + 5, start + 700, (start + end) / 2, end - 1}) {
        writefile(path(), file);
        writefile(journal(), std::vector<uint8_t>(jrn.begin(), jrn.begin() + long(cut)));
        ASSERT_EQ(open(), 0) << cut;
        EXPECT_FALSE(exists(journal()));
        EXPECT_EQ(readfile(path()), flushed) << cut;
        EXPECT_EQ(comparestar(ctx, model), "");
        close();
    }
    // Torn in its header, written over a cleared one: nothing was overwritten yet.
    std::vector<uint8_t> torn(jrn.size(), 0);
    std::copy(jrn.begin(), jrn.begin() + 20, torn.begin());
    writefile(path(), flushed);
    writefile(journal(), torn);
    ASSERT_EQ(open(), 0);
    EXPECT_FALSE(exists(journal()));
    EXPECT_EQ(readfile(path()), flushed);
    close();
    // Torn after any byte of the header, its checksum included, over a cleared one or into a new file.
    for (size_t k = 1; k < 32; k++) {
        for (bool newfile : {false, true}) {
            std::vector<uint8_t> part(jrn.begin(), jrn.begin() + long(k));
            if (!newfile) part.resize(jrn.size(), 0);
            writefile(path(), flushed);
            writefile(journal(), part);
            ASSERT_EQ(open(), 0) << k << (newfile ? " bytes of a new journal" : " bytes over a cleared one");
            EXPECT_FALSE(exists(journal())) << k;
            EXPECT_EQ(readfile(path()), flushed) << k;
            close();
        }
    }
}

// A crash after the commit made the project durable leaves a journal of one batch: no damage to it, a
// changed bit anywhere, a wiped sector, a cut, may roll the project back partly or discard the journal.
TEST_F(Journal, EveryDamageToAOneBatchJournalIsRefused) {
    std::vector<uint8_t> file, jrn;
    StoreModel after;
    committedproject(&file, &jrn, &after);
    std::vector<std::string> faults;
    auto test = [&](const std::string& what, const std::vector<uint8_t>& j) {
        std::string why = refused(file, j);
        if (!why.empty()) faults.push_back(what + ": " + why);
    };
    for (size_t i = 0; i < jrn.size(); i++) {
        std::vector<uint8_t> j = jrn;
        j[i] ^= uint8_t(1u << (i % 8));
        test("bit " + std::to_string(i % 8) + " of byte " + std::to_string(i), j);
    }
    for (size_t at = 0; at < jrn.size(); at += 512) {
        std::vector<uint8_t> j = jrn;
        std::fill(j.begin() + long(at), j.begin() + long(std::min(at + 512, j.size())), uint8_t(0));
        test("sector at " + std::to_string(at) + " wiped", j);
    }
    // Cut anywhere after the salt, which the project's header names: that commit reached the project.
    for (size_t n = 4; n < jrn.size(); n++)
        test("cut to " + std::to_string(n), {jrn.begin(), jrn.begin() + long(n)});
    EXPECT_TRUE(faults.empty()) << faults.size() << " not refused, the first: " << faults.front();
    EXPECT_EQ(verifystar(folder.vrefnum, folder.dirid, name), kErrBadFile);
    // A journal cut before its salt is one torn in its first write: taken as none, and the project is what
    // it holds, the new pages whole.
    for (size_t n : {0, 3}) {
        writefile(path(), file);
        writefile(journal(), {jrn.begin(), jrn.begin() + long(n)});
        ASSERT_EQ(open(), 0) << n;
        EXPECT_EQ(comparestar(ctx, after), "") << n;
        EXPECT_EQ(checkstar(ctx), "") << n;
        close();
    }
    // The journal whole: the project is rolled back to the flush before.
    writefile(path(), file);
    writefile(journal(), jrn);
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(comparestar(ctx, model), "");
    EXPECT_FALSE(exists(journal()));
}

// A journal names the flushed state it protects: one of another project or of an earlier generation of the
// project is never applied.
TEST_F(Journal, AJournalOfAnotherFileOrGenerationIsLeftAlone) {
    std::vector<uint8_t> file, jrn;
    StoreModel after;
    committedproject(&file, &jrn, &after);
    // Another project's journal beside this one.
    {
        std::vector<uint8_t> otherfile, otherjournal;
        StoreModel otherafter, kept = model;
        leaf = "o.tv45";
        name = PName(leaf);
        model = StoreModel{};
        committedproject(&otherfile, &otherjournal, &otherafter);
        leaf = "j.tv45";
        name = PName(leaf);
        model = kept;
        EXPECT_EQ(refused(file, otherjournal), "") << "another project's journal";
    }
    // The journal of an earlier generation, put back after the project moved on.
    unlink(journal().c_str());
    writefile(path(), file);
    ASSERT_EQ(open(), 0);
    for (int k = 0; k < 2; k++) {
        add(200);
        flush();
    }
    close();
    std::vector<uint8_t> now = readfile(path());
    EXPECT_EQ(refused(now, jrn), "") << "an older journal";
}

// A journal is applied only to the state it was written against. A copy of the project restored from before
// flushes that rewrote records in place (the header's counts and free list stay as they were), or a file
// this program never committed put in the place of another such, gets the journal refused, both files kept.
TEST_F(Journal, ARestoredOlderCopyNeverGetsANewerJournal) {
    std::vector<uint8_t> older;
    flushedproject(&older);
    StoreModel oldermodel = model;
    auto inplace = [&](std::initializer_list<int32_t> ids) {
        for (int32_t id : ids) save(id, uint32_t(model.records[id].size()));
    };
    auto crash = [&] { inplace({3, 9}); };
    ASSERT_EQ(open(), 0);
    for (int k = 0; k < 2; k++) {
        inplace({2, 7, 11, 16});
        flush();
    }
    close();
    std::vector<uint8_t> file, jrn;
    StoreModel after;
    failedclear(crash, &file, &jrn, &after);
    EXPECT_EQ(refused(older, jrn), "") << "a copy from two flushes before";
    writefile(path(), file);
    writefile(journal(), jrn);
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(comparestar(ctx, model), "");
    close();

    // Files written before this program's record (bytes 64 to 87 of the header zero): the two states' headers
    // are the same bytes.
    auto unrecorded = [](std::vector<uint8_t> f) {
        std::fill(f.begin() + kStarIdentityAt, f.begin() + kStarIdentityAt + kStarIdentitySize, uint8_t(0));
        return f;
    };
    writefile(path(), unrecorded(readfile(path())));
    failedclear(crash, &file, &jrn, &after);
    EXPECT_EQ(refused(unrecorded(older), jrn), "") << "another file without the record";
    writefile(path(), file);
    writefile(journal(), jrn);
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(comparestar(ctx, model), "");
    EXPECT_EQ(checkstar(ctx), "");
    close();
    // The older copy itself, with no journal beside it, opens as it was.
    unlink(journal().c_str());
    writefile(path(), older);
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(comparestar(ctx, oldermodel), "");
}

// A journal names the project by what moves with it: a crashed project copied into a new file, moved to
// another folder or renamed with its journal beside it (a new inode, perhaps another device) is rolled back.
TEST_F(Journal, AMovedOrCopiedProjectKeepsItsJournal) {
    std::vector<uint8_t> flushed, file, jrn;
    crashedproject(&flushed, &file, &jrn);
    // Copied into a new file under its own name.
    writefile(path() + ".copy", file);
    ASSERT_EQ(rename((path() + ".copy").c_str(), path().c_str()), 0);
    writefile(journal(), jrn);
    ASSERT_EQ(open(), 0) << "a copy";
    EXPECT_EQ(comparestar(ctx, model), "");
    close();
    EXPECT_FALSE(exists(journal()));
    EXPECT_EQ(readfile(path()), flushed);
    // Both files copied into another folder, and renamed there.
    ScratchFolder other;
    writefile(other.file("k.tv45"), file);
    writefile(other.file("k.tv45-journal"), jrn);
    ProjectContext moved{};
    ASSERT_EQ(verifystar(other.vrefnum, other.dirid, PName("k.tv45")), kVerifyOK);
    ASSERT_EQ(openstar(other.vrefnum, other.dirid, PName("k.tv45"), &moved), 0) << "moved and renamed";
    EXPECT_EQ(comparestar(&moved, model), "");
    EXPECT_EQ(checkstar(&moved), "");
    closestar(&moved);
    EXPECT_FALSE(exists(other.file("k.tv45-journal")));
    EXPECT_EQ(readfile(other.file("k.tv45")), flushed);
}

// A project cut shorter than a hot journal's flushed size, where no compaction of the journal cut it, was
// cut by something else: never extended with zeros.
TEST_F(Journal, AProjectCutBelowItsJournalIsRefused) {
    std::vector<uint8_t> file, jrn;
    StoreModel after;
    committedproject(&file, &jrn, &after);
    std::vector<uint8_t> flushed;
    writefile(path(), file);
    writefile(journal(), jrn);
    ASSERT_EQ(open(), 0);
    close();
    flushed = readfile(path());
    for (size_t cut : {size_t(700), size_t(64), size_t(1)}) {
        std::vector<uint8_t> shorter(file.begin(), file.begin() + long(flushed.size() - cut));
        EXPECT_EQ(refused(shorter, jrn), "") << cut;
    }
}

TEST_F(Journal, ADamagedOrForeignJournalIsNeverApplied) {
    std::vector<uint8_t> flushed, file, jrn;
    crashedproject(&flushed, &file, &jrn);
    ASSERT_GT(jrn.size(), 32u + 3 * 528u);
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"an entry of the first batch changed", [](auto& j) { j[32 + 528 + 40] ^= 1; }},
        {"header changed", [](auto& j) { j[9] ^= 1; }},
        {"another page size", [](auto& j) { j[18] = 4; }},
        {"foreign file", [](auto& j) { std::fill(j.begin(), j.end(), uint8_t('x')); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> j = jrn;
        c.damage(j);
        writefile(path(), file);
        writefile(journal(), j);
        EXPECT_EQ(verifystar(folder.vrefnum, folder.dirid, name), kErrBadFile) << c.what;
        EXPECT_EQ(open(), kErrBadFile) << c.what;
        EXPECT_EQ(readfile(path()), file) << c.what;
        EXPECT_EQ(readfile(journal()), j) << c.what;
        close();
    }
}

TEST_F(Journal, ANewOrDeletedProjectTakesItsJournalAlong) {
    std::vector<uint8_t> flushed, file, jrn;
    crashedproject(&flushed, &file, &jrn);
    writefile(journal(), jrn);
    EXPECT_EQ(deletestar(folder.vrefnum, folder.dirid, name), 0);
    EXPECT_FALSE(exists(journal()));
    writefile(journal(), jrn);
    ASSERT_EQ(createstar(folder.vrefnum, folder.dirid, name), 0);
    EXPECT_FALSE(exists(journal()));
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(ctx->head.storesize, kStarNewSize);
}

// ---- a failing disk ----

// A disk under the file layer, for a child process that runs a flush on it: every write since the last sync
// of its file is remembered, so that a sync can fail as a failing disk does (the writes it could not make
// are lost: their bytes read as the disk held them, zeros past its old end, and the next sync succeeds),
// and the power can be cut (each file keeps only its first `keep` writes since its last sync).
struct Disk {
    struct Undo {
        int64_t at;
        std::vector<uint8_t> old;  // the bytes the write covered inside the file
        int64_t oldsize;
        uint64_t len;
    };
    struct File {
        std::string path;
        std::vector<Undo> writes;
    };
    std::map<std::pair<dev_t, ino_t>, File> files;
    int syncs = 0;   // syncs of files
    int failat = 0;  // the sync that fails
    int cutat = 0;   // the sync at which the power goes
    size_t keep = 0;

    static Disk* disk;
    static std::pair<dev_t, ino_t> key(int fd) {
        struct stat st {};
        fstat(fd, &st);
        return {st.st_dev, st.st_ino};
    }
    static int64_t write(int fd, const void* buffer, uint64_t n, int64_t at) {
        struct stat st {};
        fstat(fd, &st);
        File& f = disk->files[{st.st_dev, st.st_ino}];
        if (f.path.empty()) {
            char link[64], path[4096];
            std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
            ssize_t k = readlink(link, path, sizeof path - 1);
            f.path.assign(path, k > 0 ? size_t(k) : 0);
        }
        Undo u{at, {}, int64_t(st.st_size), n};
        if (at < st.st_size) {
            u.old.resize(size_t(std::min<int64_t>(int64_t(n), st.st_size - at)));
            if (pread(fd, u.old.data(), u.old.size(), at) != ssize_t(u.old.size())) _exit(80);
        }
        f.writes.push_back(std::move(u));
        return pwrite(fd, buffer, size_t(n), at);
    }
    // Takes back the writes from `from` on, the last first: past the old end they leave zeros, or, when the
    // power goes, no bytes at all.
    static void undo(int fd, File& f, size_t from, bool power) {
        for (size_t i = f.writes.size(); i-- > from;) {
            const Undo& u = f.writes[i];
            if (!u.old.empty() && pwrite(fd, u.old.data(), u.old.size(), u.at) < 0) _exit(81);
            int64_t end = u.at + int64_t(u.len);
            if (end <= u.oldsize) continue;
            if (power) {
                if (ftruncate(fd, u.oldsize) != 0) _exit(82);
            } else {
                int64_t from = std::max(u.at, u.oldsize);
                std::vector<uint8_t> zeros(size_t(end - from), 0);
                if (pwrite(fd, zeros.data(), zeros.size(), from) < 0) _exit(83);
            }
        }
        f.writes.resize(std::min(from, f.writes.size()));
    }
    [[noreturn]] static void powercut() {
        for (auto& [k, f] : disk->files) {
            int fd = ::open(f.path.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0) continue;  // removed since
            undo(fd, f, disk->keep, true);
            ::close(fd);
        }
        fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 90 : 0);
    }
    static int sync(int fd, bool folder) {
        if (folder) return fsync(fd);
        int n = ++disk->syncs;
        if (n == disk->cutat) powercut();
        File& f = disk->files[key(fd)];
        if (n == disk->failat) {
            undo(fd, f, 0, false);
            errno = EIO;
            return -1;
        }
        f.writes.clear();
        return fdatasync(fd);
    }
};
Disk* Disk::disk = nullptr;

// Runs `body` in a child process on a Disk; answers its exit status (0: it ran to its end or to the power
// cut without a failed expectation).
int ondisk(Disk* disk, const std::function<void()>& body) {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        Disk::disk = disk;
        FSSetWriteProc(Disk::write);
        FSSetSyncProc(Disk::sync);
        body();
        Disk::powercut();
    }
    int status = -1;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

// A flush whose sync fails answers the failure, and the flush tried again writes everything again: the
// journal's header and batch when the journal's sync failed, every page and record written since the last
// good sync when the project's did. A power cut after the retry keeps its commit; one before it, the flush
// before.
TEST_F(Journal, AFlushRetriedAfterAFailedSyncWritesEverythingAgain) {
    std::vector<uint8_t> flushed;
    flushedproject(&flushed);
    const StoreModel before = model;
    StoreModel after = model;
    struct Change {
        int32_t id;
        std::vector<uint8_t> bytes;
        bool add;
    };
    std::vector<Change> changes = {{3, rackrecord(rng, uint32_t(model.records[3].size())), false},
                                   {5, rackrecord(rng, 700), false},
                                   {20, rackrecord(rng, 90), true}};
    for (const Change& c : changes) after.records[c.id] = c.bytes;
    // The syncs of a first flush: the journal's batch (1), the project (2), the cleared journal (3).
    struct Case {
        const char* what;
        int failat;
        bool retry;
        int cutat;  // 0: the power goes at the end
        bool committed;
    } cases[] = {
        {"the project's sync fails, then the retry", 2, true, 0, true},
        {"the project's sync fails, then the power", 2, false, 0, false},
        {"the journal's sync fails, then the retry", 1, true, 0, true},
        {"the journal's sync fails, then the power in the retry", 1, true, 3, false},
        {"the cleared journal's sync fails, then the retry", 3, true, 0, true},
        {"the cleared journal's sync fails, then the power", 3, false, 0, false},
    };
    for (const Case& c : cases) {
        writefile(path(), flushed);
        unlink(journal().c_str());
        Disk disk;
        disk.failat = c.failat;
        disk.cutat = c.cutat;
        disk.keep = 1;  // the first write since the last sync reached the disk: the header's pages
        int status = ondisk(&disk, [&] {
            if (open()) _exit(91);
            for (const Change& ch : changes) {
                int32_t id = -1;
                Handle h = ch.add ? fileorderhand(ch.bytes) : hand(ch.bytes);
                int16_t err = ch.add ? addstar(ctx, &id, h) : savestar(ctx, ch.id, h);
                DisposeHandle(h);
                if (err || (ch.add && id != ch.id)) _exit(92);
            }
            ctx->headchanged = 1;
            if (flushstar(ctx) == 0) _exit(93);  // the failure is answered
            if (c.retry && flushstar(ctx) != 0) _exit(94);
        });
        ASSERT_EQ(status, 0) << c.what;
        EXPECT_EQ(verifystar(folder.vrefnum, folder.dirid, name), kVerifyOK) << c.what;
        ASSERT_EQ(open(), 0) << c.what;
        EXPECT_EQ(checkstar(ctx), "") << c.what;
        EXPECT_EQ(comparestar(ctx, c.committed ? after : before), "") << c.what;
        close();
    }
}

// ---- a power cut before the journal's sync ----

// The journal's bytes as a batch's write found and left them, caught at the journal's first sync after it
// (which then fails, so the project is never written).
struct BatchImage {
    std::vector<uint8_t> before, after;
};
BatchImage* gBatch = nullptr;

std::string fdpath(int fd) {
    char link[64], path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t k = readlink(link, path, sizeof path - 1);
    return std::string(path, k > 0 ? size_t(k) : 0);
}

bool isjournal(int fd) {
    std::string p = fdpath(fd);
    return p.size() > 8 && p.compare(p.size() - 8, 8, "-journal") == 0;
}

int64_t imagingwrite(int fd, const void* buffer, uint64_t n, int64_t at) {
    if (gBatch && gBatch->after.empty() && isjournal(fd)) {
        gBatch->before = readfile(fdpath(fd));
        int64_t done = pwrite(fd, buffer, size_t(n), at);
        gBatch->after = readfile(fdpath(fd));
        return done;
    }
    return pwrite(fd, buffer, size_t(n), at);
}

int failingjournalsync(int fd, bool folder) {
    if (!folder && gBatch && !gBatch->after.empty() && isjournal(fd)) {
        errno = EIO;
        return -1;
    }
    return folder ? fsync(fd) : fdatasync(fd);
}

// A power cut before the journal's sync answered leaves any of its sectors as they were before the batch's
// write, the one holding the trailer among those that reached the disk. The project was never written: it
// opens as flushed, the journal discarded, whether the journal was new (the session's first batch) or
// cleared by an earlier commit and written over.
TEST_F(Journal, APowerCutBeforeTheJournalsSyncLeavesTheProjectIntact) {
    std::vector<uint8_t> flushed;
    flushedproject(&flushed);
    for (bool reused : {false, true}) {
        writefile(path(), flushed);
        unlink(journal().c_str());
        StoreModel kept = model;
        ASSERT_EQ(open(), 0);
        if (reused) {
            save(8, 333);
            flush();
            kept = model;
            flushed = readfile(path());
        }
        BatchImage image;
        gBatch = &image;
        FSWriteProc savedwrite = FSSetWriteProc(imagingwrite);
        FSSyncProc savedsync = FSSetSyncProc(failingjournalsync);
        save(3, uint32_t(model.records[3].size()));
        save(5, 700);
        add(90);
        ctx->headchanged = 1;
        EXPECT_NE(flushstar(ctx), 0);
        FSSetWriteProc(savedwrite);
        FSSetSyncProc(savedsync);
        gBatch = nullptr;
        close();
        model = kept;
        // Records added or moved lie past the flushed end, which the open cuts off.
        std::vector<uint8_t> project = readfile(path());
        ASSERT_GE(project.size(), flushed.size());
        ASSERT_TRUE(std::equal(flushed.begin(), flushed.end(), project.begin()));
        ASSERT_GT(image.after.size(), 3 * 512u);
        image.before.resize(image.after.size(), 0);  // a new file's sectors not written read as zeros

        size_t sectors = (image.after.size() + 511) / 512;
        auto lose = [&](const std::vector<size_t>& lost) {
            std::vector<uint8_t> j = image.after;
            for (size_t s : lost)
                std::copy(image.before.begin() + long(512 * s),
                          image.before.begin() + long(std::min(512 * s + 512, j.size())),
                          j.begin() + long(512 * s));
            return j;
        };
        std::vector<std::vector<size_t>> cases;
        for (size_t s = 0; s + 1 < sectors; s++) cases.push_back({s});
        std::vector<size_t> allbutlast;
        for (size_t s = 0; s + 1 < sectors; s++) allbutlast.push_back(s);
        cases.push_back(allbutlast);
        std::vector<std::string> faults;
        for (const std::vector<size_t>& lost : cases) {
            std::string what = (reused ? "over a cleared journal, " : "a new journal, ") +
                               std::to_string(lost.size()) + " sectors lost from " + std::to_string(lost[0]);
            writefile(path(), project);
            writefile(journal(), lose(lost));
            int16_t err = open();
            if (err)
                faults.push_back(what + ": open answered " + std::to_string(err));
            else if (std::string why = comparestar(ctx, model); !why.empty())
                faults.push_back(what + ": " + why);
            else if (exists(journal()) && !cleared(readfile(journal())))
                faults.push_back(what + ": the journal stays");
            close();
        }
        EXPECT_TRUE(faults.empty()) << faults.size() << " of " << cases.size()
                                    << ", the first: " << faults.front();
    }
}

// ---- a folder that takes no new file ----

// Runs `body` in a child process that can neither make nor remove files in the scratch folder (r-x for
// everyone; a child of root takes an unprivileged user's identity). Answers its exit status, or 77 when
// that cannot be arranged here.
int nonewfiles(const ScratchFolder& folder, const std::function<void()>& body) {
    chmod(folder.path.c_str(), 0555);
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(77);
        std::string probe = folder.file("probe");
        int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) _exit(77);
        body();
        fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 90 : 0);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    chmod(folder.path.c_str(), 0700);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// A writable project in such a folder: with no journal there can be none, so it opens stranded: it takes
// changes and keeps them in memory, each write and flush says the save failed, and the file stays as it
// was. A hot journal there is rolled
// back and, as it cannot be removed, cleared in place and used by the session's flushes; one that cannot be
// written either leaves the project read-only, rolled back in memory, both files as they were.
TEST_F(Journal, AFolderThatTakesNoNewFile) {
    std::vector<uint8_t> flushed;
    flushedproject(&flushed);
    ASSERT_EQ(chmod(path().c_str(), 0666), 0);
    int status = nonewfiles(folder, [&] {
        EXPECT_EQ(verifystar(folder.vrefnum, folder.dirid, name), kVerifyOK);
        ASSERT_EQ(open(), 0);
        EXPECT_EQ(ctx->cantmodify, 0);
        EXPECT_EQ(ctx->readonlyerr, permErr);
        EXPECT_EQ(ctx->savefailed, 0);
        EXPECT_EQ(comparestar(ctx, model), "");
        StoreModel kept = model;
        save(3, 300);
        EXPECT_EQ(ctx->savefailed, permErr);
        ctx->savefailed = 0;
        ctx->headchanged = 1;
        EXPECT_EQ(flushstar(ctx), 0);
        EXPECT_EQ(ctx->savefailed, permErr);
        EXPECT_TRUE(starjournalunsaved(ctx));
        EXPECT_EQ(comparestar(ctx, model), "");
        close();
        model = kept;
    });
    if (status == 77) GTEST_SKIP() << "the tests' user may make files in any folder";
    ASSERT_EQ(status, 0) << "no journal";
    EXPECT_EQ(readfile(path()), flushed);
    EXPECT_FALSE(exists(journal()));

    std::vector<uint8_t> file, jrn;
    unlink(path().c_str());
    model = StoreModel{};
    crashedproject(&flushed, &file, &jrn);
    StoreModel changed = model;
    changed.records[4] = rackrecord(rng, 300);
    for (mode_t journalmode : {0666, 0444}) {
        writefile(path(), file);
        writefile(journal(), jrn);
        ASSERT_EQ(chmod(path().c_str(), 0666), 0);
        ASSERT_EQ(chmod(journal().c_str(), journalmode), 0);
        bool writable = journalmode == 0666;
        status = nonewfiles(folder, [&] {
            EXPECT_EQ(verifystar(folder.vrefnum, folder.dirid, name), kVerifyOK);
            ASSERT_EQ(open(), 0);
            EXPECT_EQ(comparestar(ctx, model), "");
            EXPECT_EQ(ctx->cantmodify, writable ? 0 : 1);
            EXPECT_EQ(ctx->readonlyerr != 0, !writable);
            Handle h = hand(changed.records[4]);
            EXPECT_EQ(savestar(ctx, 4, h), writable ? 0 : wrPermErr);
            DisposeHandle(h);
            ctx->headchanged = 1;
            EXPECT_EQ(flushstar(ctx) == 0, writable);
            close();
        });
        ASSERT_EQ(status, 0) << "a hot journal of mode " << std::oct << journalmode;
        if (writable) {
            EXPECT_TRUE(cleared(readfile(journal())));
            ASSERT_EQ(open(), 0);
            EXPECT_EQ(comparestar(ctx, changed), "");
            close();
        } else {
            EXPECT_EQ(readfile(path()), file);
            EXPECT_EQ(readfile(journal()), jrn);
        }
    }
}

// A folder made read-only while the project is open, before its first journal: the flush that finds no
// journal can be made goes on with the changes in memory (a rewrite in place, a move, an addition and a
// compaction), answers 0 and says the save failed; so does each later flush, which writes nothing. The file
// keeps its last flushed state (what was appended goes at the close), and no journal is left. Run as an
// unprivileged user who owns the folder.
TEST_F(Journal, AFolderMadeReadOnlyAfterTheOpen) {
    std::vector<uint8_t> flushed;
    flushedproject(&flushed);
    StoreModel kept = model;
    ASSERT_EQ(chmod(path().c_str(), 0666), 0);
    ASSERT_EQ(chmod(folder.path.c_str(), 0755), 0);
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (chown(folder.path.c_str(), 65534, 65534) != 0 || setgroups(0, nullptr) != 0 ||
                               setgid(65534) != 0 || setuid(65534) != 0))
            _exit(77);
        [&] {
            ASSERT_EQ(open(), 0);
            EXPECT_EQ(ctx->cantmodify, 0);
            ASSERT_EQ(chmod(folder.path.c_str(), 0555), 0);
            if (int fd = ::open(folder.file("probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644); fd >= 0)
                _exit(77);
            save(3, uint32_t(model.records[3].size()));
            save(5, 700);
            add(90);
            ASSERT_EQ(delstar(ctx, 19), 0);
            model.records.erase(19);
            ASSERT_EQ(compactstar(ctx), 0);
            ctx->headchanged = 1;
            EXPECT_EQ(flushstar(ctx), 0);
            EXPECT_EQ(ctx->savefailed, permErr);
            EXPECT_EQ(ctx->cantmodify, 0);
            EXPECT_EQ(ctx->readonlyerr, permErr);
            EXPECT_EQ(comparestar(ctx, model), "");
            ctx->savefailed = 0;
            ctx->headchanged = 1;
            EXPECT_EQ(flushstar(ctx), 0);
            EXPECT_EQ(ctx->savefailed, permErr);
            EXPECT_EQ(comparestar(ctx, model), "");
            close();
        }();
        chmod(folder.path.c_str(), 0755);
        fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 90 : 0);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    chown(folder.path.c_str(), geteuid(), getegid());
    chmod(folder.path.c_str(), 0700);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "the tests' user may make files in any folder";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_FALSE(exists(journal()));
    EXPECT_EQ(readfile(path()), flushed);
    model = kept;
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(comparestar(ctx, model), "");
}

}  // namespace

// The journal holds copies of the project's pages: a private project gets a private journal.
TEST_F(Journal, TheJournalTakesTheProjectsPermissions) {
    std::vector<uint8_t> flushed;
    flushedproject(&flushed);
    ASSERT_EQ(chmod(path().c_str(), 0600), 0);
    ASSERT_EQ(open(), 0);
    save(3, uint32_t(model.records[3].size()));
    ASSERT_EQ(delstar(ctx, 19), 0);
    ASSERT_EQ(compactstar(ctx), 0);
    struct stat st {};
    ASSERT_EQ(stat(journal().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}
