// Damaged project files at open: a header or id table that lies about the store is refused whole and the
// file is never written, and a journal is applied only to the state it was written against.
#include "runtime/recordstore/starRT_testkit.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <unistd.h>

namespace {

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}
uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

struct Damage : StoreProjectTest {
    Damage() : StoreProjectTest("d.tv45", 5) {}
    std::string journal() const { return path() + "-journal"; }
    // A flushed project of 24 records of mixed sizes, three of them deleted (two free blocks, a chain of
    // three ids), its last slot a live record: the file's bytes.
    std::vector<uint8_t> project() {
        EXPECT_EQ(createstar(folder.vrefnum, folder.dirid, name), 0);
        EXPECT_EQ(open(), 0);
        for (int i = 0; i < 24; i++) add(40 + 61 * uint32_t(i % 7));
        for (int32_t id : {4, 5, 11}) {
            EXPECT_EQ(delstar(ctx, id), 0);
            model.records.erase(id);
            model.deleted.push_back(id);
        }
        flush();
        close();
        return readfile(path());
    }
    // Opens the file as it is, and answers what the open did: "" when it was refused with kErrBadFile or
    // opened whole, and in either case left the file as it was.
    std::string opened(const std::vector<uint8_t>& bytes, int16_t* err) {
        writefile(path(), bytes);
        *err = open();
        std::string fault;
        if (*err == 0) {
            fault = checkstar(ctx);
            if (fault.empty()) fault = comparestar(ctx, model);
        } else if (*err != kErrBadFile) {
            fault = "open answered " + std::to_string(*err);
        }
        close();
        if (readfile(path()) != bytes) fault += " and the file changed";
        return fault;
    }
};

// Every single bit of the header flipped: the open refuses the file or opens it whole, and the file is the
// same bytes afterwards; so is it after verifystar.
TEST_F(Damage, EveryFlippedHeaderBitLeavesTheFileAsItWas) {
    const std::vector<uint8_t> good = project();
    int refusals = 0;
    for (size_t at = 0; at < kStarHeadSize; at++) {
        for (int bit = 0; bit < 8; bit++) {
            std::vector<uint8_t> b = good;
            b[at] ^= uint8_t(1 << bit);
            int16_t err = 0;
            std::string fault = opened(b, &err);
            ASSERT_EQ(fault, "") << "byte " << at << " bit " << bit;
            refusals += err != 0;
            verifystar(folder.vrefnum, folder.dirid, name);
            ASSERT_EQ(readfile(path()), b) << "verifystar, byte " << at << " bit " << bit;
        }
    }
    // The size word, the counts, the table's capacity and the free list in use are all guarded.
    EXPECT_GT(refusals, 8 * (4 * 6 + 8 * 2));
}

// A header whose store size, counts or free list disagree with the file or the id table: refused by the
// open and by verifystar (a script is told), nothing written. A size word that is smaller than the file
// looks like records appended after the last flush; only a store that ends where its last slot does is
// cut back.
TEST_F(Damage, HeadersThatLieAreRefusedNotCut) {
    const std::vector<uint8_t> good = project();
    const uint32_t size = get32(good, 4), ids = get32(good, 20), dels = get32(good, 24);
    const uint32_t frees = get32(good, 12), total = get32(good, 8);
    ASSERT_EQ(good.size(), size);
    ASSERT_EQ(frees, 2u);
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"size one slot short", [&](auto& b) { put32(b, 4, size - 64); }},
        {"size a bit short", [&](auto& b) { put32(b, 4, size ^ 0x1000); }},
        {"size cut to the table", [&](auto& b) { put32(b, 4, 1536); }},
        {"size a byte short", [&](auto& b) { put32(b, 4, size - 1); }},
        {"size longer, the file grown to it",
         [&](auto& b) {
             put32(b, 4, size + 64);
             b.resize(size + 64);
         }},
        {"one id more", [&](auto& b) { put32(b, 20, ids + 1); }},
        {"one id fewer", [&](auto& b) { put32(b, 20, ids - 1); }},
        {"one deleted id more", [&](auto& b) { put32(b, 24, dels + 1); }},
        {"one deleted id fewer", [&](auto& b) { put32(b, 24, dels - 1); }},
        {"no deleted ids", [&](auto& b) { put32(b, 24, 0); }},
        {"chain begins at a live id", [&](auto& b) { put32(b, 28, 0); }},
        {"a free block moved", [&](auto& b) { put32(b, 512 + 8, get32(b, 512 + 8) + 64); }},
        {"a free block grown, the total too",
         [&](auto& b) {
             put32(b, 512 + 4, get32(b, 512 + 4) + 64);
             put32(b, 8, total + 64);
         }},
        {"a free block over a live slot",
         [&](auto& b) {
             put32(b, 512 + 8 + 4, get32(b, 512 + 8 + 4) + 64);
             put32(b, 8, total + 64);
         }},
        {"the table's capacity doubled", [&](auto& b) { put32(b, 16, 256); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        c.damage(b);
        int16_t err = 0;
        EXPECT_EQ(opened(b, &err), "") << c.what;
        EXPECT_EQ(err, kErrBadFile) << c.what;
        EXPECT_EQ(verifystar(folder.vrefnum, folder.dirid, name), kVerifyReadFailed) << c.what;
        EXPECT_EQ(readfile(path()), b) << c.what;
    }

    // A record appended after the last flush: the store still ends at its last slot, so the tail is cut.
    std::vector<uint8_t> b = good;
    b.resize(size + 192, 0x5A);
    writefile(path(), b);
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(ctx->repairedtail, 192u);
    EXPECT_EQ(comparestar(ctx, model), "");
    close();
    EXPECT_EQ(readfile(path()), good);
}

// A project that is not the journal's: a file without this program's record (a new store, as another new
// project's first save began from) copied under the name of a new project whose first save was cut short.
// The journal was written against that project's own tagged state: the copy is refused, both files kept.
TEST_F(Damage, AJournalAppliesOnlyToItsOwnFile) {
    ASSERT_EQ(createstar(folder.vrefnum, folder.dirid, name), 0);
    const std::vector<uint8_t> empty = readfile(path());
    ASSERT_EQ(open(), 0);
    for (int i = 0; i < 25; i++) add(90 + 13 * uint32_t(i));
    // The commit's clear fails: the journal stays live, as a crash at the end of the save leaves it.
    flushfailingtheclear();
    const std::vector<uint8_t> jrn = readfile(journal());
    const std::vector<uint8_t> file = readfile(path());
    ASSERT_GT(jrn.size(), 32u);
    close();  // rolls the save back; the copies are what a crash would have left

    // Another new store, byte for byte what this one was before its first save, in its place.
    std::vector<uint8_t> other = empty;
    ASSERT_EQ(get32(other, kStarIdentityAt), 0u);
    writefile(path(), other);
    writefile(journal(), jrn);
    EXPECT_EQ(open(), kErrBadFile);
    close();
    EXPECT_EQ(verifystar(folder.vrefnum, folder.dirid, name), kErrBadFile);
    EXPECT_EQ(readfile(path()), other);
    EXPECT_EQ(readfile(journal()), jrn);

    // The project's own file takes its journal back to the tagged empty state it was written against.
    writefile(path(), file);
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(ctx->head.idcount, 0);
    EXPECT_EQ(ctx->head.storesize, kStarNewSize);
    EXPECT_EQ(get32(readfile(path()), kStarIdentityAt), kStarIdentityTag);
    EXPECT_EQ(checkstar(ctx), "");
    close();
    EXPECT_NE(access(journal().c_str(), F_OK), 0);
}

}  // namespace
