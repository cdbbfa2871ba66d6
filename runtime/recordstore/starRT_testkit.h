// The fixture the store's compaction and journal tests share: one project file in a scratch folder,
// opened through the store, with the model of the records it should hold, and records of random bytes
// added and saved through the store and into the model alike.
#pragma once
#include "runtime/core/fatalRT_testkit.h"
#include "platform/files/Files.h"
#include "runtime/recordstore/starRT.h"
#include "testing/store/storecheck.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <vector>

struct StoreProjectTest : ::testing::Test {
    ScratchFolder folder;
    std::string leaf;
    PName name;
    ProjectContext* ctx = nullptr;
    std::mt19937 rng;
    StoreModel model;

    StoreProjectTest(const char* file, uint32_t seed) : leaf(file), name(leaf), rng(seed) {}
    void SetUp() override { setfatalhook(throwingfatalhook); }
    void TearDown() override {
        close();
        EXPECT_EQ(FSCountOpenForks(), 0);
    }
    std::string path() const { return folder.file(leaf); }
    int16_t open(const PName& as) {
        close();
        ctx = new ProjectContext{};
        return openstar(folder.vrefnum, folder.dirid, as, ctx);
    }
    int16_t open() { return open(name); }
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
    // A flush whose commit fails to clear the journal (the write of 32 zero bytes at offset 0 answers
    // EIO): the flush fails and the journal stays live on disk, as a crash at the end of a save leaves it.
    void flushfailingtheclear() {
        FSWriteProc saved = FSSetWriteProc([](int fd, const void* p, uint64_t n, int64_t off) -> int64_t {
            const auto* c = static_cast<const uint8_t*>(p);
            if (n == 32 && off == 0 && std::all_of(c, c + 32, [](uint8_t x) { return x == 0; })) {
                errno = EIO;
                return -1;
            }
            return pwrite(fd, p, size_t(n), off);
        });
        ctx->headchanged = 1;
        EXPECT_NE(flushstar(ctx), 0);
        FSSetWriteProc(saved);
    }
    // A new record of `size` random bytes; its id.
    int32_t add(uint32_t size) {
        std::vector<uint8_t> r = rackrecord(rng, size);
        Handle h = fileorderhand(r);
        int32_t id = -1;
        EXPECT_EQ(addstar(ctx, &id, h), 0);
        DisposeHandle(h);
        model.records[id] = r;
        return id;
    }
    // The record `id` saved again as `size` random bytes.
    void save(int32_t id, uint32_t size) {
        std::vector<uint8_t> r = rackrecord(rng, size);
        Handle h = hand(r);
        EXPECT_EQ(savestar(ctx, id, h), 0);
        DisposeHandle(h);
        model.records[id] = r;
    }
};
