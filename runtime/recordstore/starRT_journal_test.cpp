// The rollback journal beside a project: what it costs, and what a journal found at open does.
#include "runtime/recordstore/starRT.h"

#include "runtime/core/fatalRT_testkit.h"
#include "testing/store/storecheck.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool exists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

struct Journal : ::testing::Test {
    ScratchFolder folder;
    PName name{"j.tv45"};
    ProjectContext* ctx = nullptr;
    std::mt19937 rng{11};
    StoreModel model;

    void SetUp() override { setfatalhook(throwingfatalhook); }
    void TearDown() override {
        close();
        chmod(path().c_str(), 0644);
        EXPECT_EQ(FSCountOpenForks(), 0);
    }
    std::string path() const { return folder.file("j.tv45"); }
    std::string journal() const { return path() + "-journal"; }
    int16_t open() {
        close();
        ctx = new ProjectContext{};
        return openstar(folder.vrefnum, folder.dirid, name, ctx);
    }
    void close() {
        if (!ctx) return;
        if (ctx->forkref) closestar(ctx);
        delete ctx;
        ctx = nullptr;
    }
    void flush() {
        ctx->headchanged = 1;
        ASSERT_EQ(flushstar(ctx), 0);
    }
    int32_t add(uint32_t size) {
        std::vector<uint8_t> r = rackrecord(rng, size);
        Handle h = fileorderhand(r);
        int32_t id = -1;
        EXPECT_EQ(addstar(ctx, &id, h), 0);
        DisposeHandle(h);
        model.records[id] = r;
        return id;
    }
    void save(int32_t id, uint32_t size) {
        std::vector<uint8_t> r = rackrecord(rng, size);
        Handle h = hand(r);
        EXPECT_EQ(savestar(ctx, id, h), 0);
        DisposeHandle(h);
        model.records[id] = r;
    }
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
                k += 20;
            } else {
                out.back().push_back({k, be(k, 8), uint32_t(be(k + 8, 4))});
                k += 16 + be(k + 8, 4);
            }
        }
        out.pop_back();
        return out;
    }
    static bool cleared(const std::vector<uint8_t>& j) {
        return j.size() >= 32 && std::all_of(j.begin(), j.begin() + 32, [](uint8_t b) { return b == 0; });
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
    const uint32_t entry = 12 + 512 + 4, head = 32, trailer = 20;
    EXPECT_EQ(ctx->journalbytes, head + 3 * entry + trailer);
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
    EXPECT_GE(ctx->journalbytes - bytes, head + 3 * entry + trailer);
    EXPECT_LE(ctx->journalbytes - bytes, head + 4 * entry + trailer);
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
    EXPECT_EQ(ctx->cantmodify, 1);
    EXPECT_EQ(checkstar(ctx), "");
    EXPECT_EQ(comparestar(ctx, model), "");
    close();
    // Both files as they were.
    EXPECT_EQ(readfile(path()), file);
    EXPECT_EQ(readfile(journal()), jrn);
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
        EXPECT_EQ(verifystar(folder.vrefnum, folder.dirid, name), kVerifyReadFailed) << c.what;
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
