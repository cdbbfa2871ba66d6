#include "platform/memory/FirstUse.h"
#include "platform/memory/Memory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// A record of FirstUse fields and plain ones is constant-initialised, as the layers' records are.
struct DemoState {
    FirstUse<std::map<std::string, int>> table;
    FirstUse<int> answer;
    int plain = 7;
};
constinit DemoState demo;

}  // namespace

TEST(FirstUse, BuildsOnTheFirstUseOnly) {
    EXPECT_FALSE(demo.table.built());
    demo.table.get()["one"] = 1;
    EXPECT_TRUE(demo.table.built());
    EXPECT_EQ(demo.table.get().at("one"), 1);  // the same value, not built again
    int builds = 0;
    EXPECT_EQ(demo.answer.get([&builds] { return ++builds * 42; }), 42);
    EXPECT_EQ(demo.answer.get([&builds] { return ++builds * 42; }), 42);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(demo.plain, 7);
}

TEST(FirstUse, ThreadsThatComeTogetherBuildOnce) {
    static FirstUse<std::vector<int>> shared;
    std::atomic<int> builds{0};
    std::vector<std::thread> threads;
    std::vector<std::vector<int>*> seen(8);
    for (int i = 0; i < 8; i++)
        threads.emplace_back([&, i] {
            seen[size_t(i)] = &shared.get([&builds] {
                builds++;
                return std::vector<int>(1000, 5);
            });
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(builds.load(), 1);
    for (std::vector<int>* v : seen) EXPECT_EQ(v, seen[0]);
    EXPECT_EQ(shared.get().size(), 1000u);
}

TEST(FirstUse, TheMemoryLayersRecordIsItsOneObject) {
    // The handle table is the record's: a handle's entry is found there.
    Handle h = NewHandle(8);
    EXPECT_EQ(memtable::lookup(h), &platmemory.table[h.id & memtable::kIndexMask]);
    DisposeHandle(h);
    EXPECT_EQ(platmemorythread.memerr, noErr);
}
