// Crash runs of the editor's store: a child process opens a project through the editor's openstar and
// rewrites, adds and deletes records with a flush now and then, until the parent kills it at a random
// moment. The project must then verify and open in the editor, pass the store checker and hold exactly
// the records of the last flush that returned (or of the flush under way when it died).
#include "editor/core/mainglobalsMP.h"
#include "editor/store/starMP.h"
#include "runtime/core/fatalRT_testkit.h"
#include "testing/store/storecheck.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pellamy {
namespace {

constexpr int32_t kRecords = 200;

struct Shared {
    std::atomic<uint32_t> flushes;   // flushes that returned
    std::atomic<uint32_t> flushing;  // 1 while a flush is under way
    std::atomic<uint32_t> opened;
    uint32_t sizes[2][kRecords];  // by flush parity: each record's size (the content follows from it)
};

std::vector<uint8_t> content(int32_t id, uint32_t size) {
    std::mt19937 rng(uint32_t(id) * 2654435761u ^ size);
    return rackrecord(rng, size);
}

ProjectContext* newcontext() {
    auto* ctx = new ProjectContext;
    std::memset(static_cast<void*>(ctx), 0, sizeof *ctx);
    return ctx;
}

int16_t cancel(const ButtonDialog&) {
    return 1;
}
void noinit(int32_t, int32_t, ConstStr255Param) {}
int16_t nokick(int32_t) {
    return 0;
}
void nodump() {}

TEST(EditorStoreCrash, AKillLeavesTheLastFlush) {
    ScratchFolder folder;
    const PName pname("crash.tv45");
    ConstStr255Param name = pname;
    EditorHooks saved = mainglobals.hooks;
    mainglobals.hooks.store = EditorStoreHooks{cancel, noinit, nokick, nodump};
    auto* shared = static_cast<Shared*>(
        mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(shared, MAP_FAILED);

    // The base project: kRecords records of 100 bytes.
    ASSERT_EQ(createstar(folder.vrefnum, folder.dirid, name), 0);
    ProjectContext* ctx = newcontext();
    ASSERT_EQ(openstar(folder.vrefnum, folder.dirid, name, ctx), 0);
    for (int32_t i = 0; i < kRecords; i++) {
        Handle h = hand(content(i, 100));
        int32_t id;
        ASSERT_EQ(addendianstar(ctx, &id, h), 0);
        DisposeHandle(h);
        shared->sizes[0][i] = shared->sizes[1][i] = 100;
    }
    ctx->store.headchanged = 1;
    ASSERT_EQ(flushstar(ctx), 0);
    closestar(ctx);
    delete ctx;

    std::mt19937 rng(11);
    for (int run = 0; run < 12; run++) {
        shared->flushes = 0;
        shared->flushing = 0;
        shared->opened = 0;
        std::memcpy(shared->sizes[1], shared->sizes[0], sizeof shared->sizes[0]);
        uint32_t seed = rng();
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::mt19937 r(seed);
            ProjectContext* c = newcontext();
            if (openstar(folder.vrefnum, folder.dirid, name, c)) _exit(3);
            shared->opened = 1;
            uint32_t sizes[kRecords];
            std::memcpy(sizes, shared->sizes[0], sizeof sizes);
            for (uint32_t n = 0;; n++) {
                int32_t id = int32_t(r() % kRecords);
                sizes[id] = 20 + r() % 3000;
                Handle h = hand(content(id, sizes[id]));
                if (savestar(&c->store, id, h)) _exit(4);
                DisposeHandle(h);
                if (n % 7 == 6) {
                    // The flush writes the next state: the parent accepts either while it is under way.
                    uint32_t next = (shared->flushes + 1) & 1;
                    std::memcpy(shared->sizes[next], sizes, sizeof sizes);
                    shared->flushing = 1;
                    c->store.headchanged = 1;
                    if (flushstar(c)) _exit(5);
                    shared->flushes++;
                    shared->flushing = 0;
                }
                if (n % 50 == 49 && compactstar(c)) _exit(6);
            }
        }
        while (!shared->opened) {
            int status;
            if (waitpid(pid, &status, WNOHANG) == pid) FAIL() << "child ended " << status;
            usleep(100);
        }
        usleep(1000 + rng() % 40000);
        kill(pid, SIGKILL);
        int status;
        waitpid(pid, &status, 0);

        ProjectContext* back = newcontext();
        ASSERT_EQ(verifystar(folder.vrefnum, folder.dirid, name), kVerifyOK) << run;
        ASSERT_EQ(openstar(folder.vrefnum, folder.dirid, name, back), 0) << run;
        EXPECT_EQ(checkstar(&back->store), "") << run;
        auto matches = [&](uint32_t which) {
            StoreModel model;
            for (int32_t i = 0; i < kRecords; i++) model.records[i] = content(i, shared->sizes[which][i]);
            return comparestar(&back->store, model);
        };
        uint32_t last = shared->flushes & 1;
        std::string same = matches(last);
        if (!same.empty() && shared->flushing) same = matches(last ^ 1);
        EXPECT_EQ(same, "") << run;
        // The state found is the base of the next run.
        if (!same.empty()) break;
        if (matches(last) != "") last ^= 1;
        std::memcpy(shared->sizes[0], shared->sizes[last], sizeof shared->sizes[0]);
        closestar(back);
        delete back;
    }
    munmap(shared, sizeof(Shared));
    mainglobals.hooks = saved;
}

}  // namespace
}  // namespace pellamy
