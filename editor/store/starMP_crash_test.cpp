// Crash runs of the editor's Save: a child process opens a project through the editor's store and
// changes records through its record cache (spilling them to the work file), saving now and then, until the
// parent kills it at a random moment. The project must then verify and open in the editor, pass the store
// checker and hold exactly the records of the last flush that returned (or of the flush under way when it
// died).
#include "editor/core/mainglobalsMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/starMP.h"
#include "editor/store/store_testkit.h"
#include "runtime/core/fatalRT_testkit.h"
#include "runtime/valuecore/utilRT_memory.h"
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

TEST(EditorStoreCrash, AKillLeavesTheLastFlush) {
    ScratchFolder folder;
    const PName pname("crash.tv45");
    ConstStr255Param name = pname;
    EditorHooks saved = editorglobals.hooks;
    editorglobals.hooks.store = EditorStoreHooks{cancel, noinit, nokick, nodump, plenty};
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
    uint32_t saves = 0;  // saves that returned before a kill, over all runs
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
            // The editor's own work file, and the project through its record cache.
            ProjectContext* work = newcontext();
            const PName workname("work" + std::to_string(run));
            if (createstar(folder.vrefnum, folder.dirid, workname.s) ||
                openstar(folder.vrefnum, folder.dirid, workname.s, work))
                _exit(2);
            editorglobals.store.workfile = work;
            ProjectContext* c = newcontext();
            if (openvir(c) || openstar(folder.vrefnum, folder.dirid, name, c)) _exit(3);
            shared->opened = 1;
            uint32_t sizes[kRecords];
            std::memcpy(sizes, shared->sizes[0], sizeof sizes);
            for (uint32_t n = 0;; n++) {
                int32_t id = int32_t(r() % kRecords);
                sizes[id] = 20 + r() % 3000;
                Handle obj;
                if (getvir(c, id, &obj) || changevir(c, id)) _exit(4);
                std::vector<uint8_t> bytes = content(id, sizes[id]);
                if (!sethandletext(obj, std::string(bytes.begin(), bytes.end())) || putvir(c, id)) _exit(4);
                if (n % 7 == 6) {
                    // The save writes the next state: the parent accepts either while it is under way.
                    uint32_t next = (shared->flushes + 1) & 1;
                    std::memcpy(shared->sizes[next], sizes, sizeof sizes);
                    shared->flushing = 1;
                    if (savevir(c)) _exit(5);
                    shared->flushes++;
                    shared->flushing = 0;
                }
                if (n % 50 == 49 && compactstar(c)) _exit(6);
            }
        }
        // The kill falls after a few saves of the child's, however slow the machine is, and then at
        // any point of its work.
        uint32_t want = 2 + rng() % 2;
        while (!shared->opened || shared->flushes < want) {
            int status;
            if (waitpid(pid, &status, WNOHANG) == pid) FAIL() << "child ended " << status;
            usleep(100);
        }
        usleep(1000 + rng() % 40000);
        kill(pid, SIGKILL);
        saves += shared->flushes;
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
    EXPECT_GT(saves, 12u);
    munmap(shared, sizeof(Shared));
    editorglobals.hooks = saved;
}

}  // namespace
}  // namespace pellamy
