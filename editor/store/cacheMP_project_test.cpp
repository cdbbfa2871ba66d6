// Fixture projects through the editor: every object fetched, changed, released and saved comes back
// in the player's store as it was stored, kind by kind.
#include "editor/core/mainglobalsMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/store_testkit.h"
#include "runtime/core/fatalRT_testkit.h"
#include "testing/project/projectbuilder.h"
#include "testing/store/storecheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>

namespace pellamy {
namespace {

// Each seed gives another project of 30 cards. Every record is fetched, marked changed and
// released without an edit, so packing, spilling and saving must give back the bytes it started
// with. The player's own store functions then read the file for the comparison.
TEST(EditorProjects, EveryChangedObjectIsSavedAsItWasStored) {
    setfatalhook(throwingfatalhook);
    ScratchFolder folder;
    EditorHooks savedhooks = editorglobals.hooks;
    EditorStoreState savedstore = editorglobals.store;
    editorglobals.hooks.store.availwork = plenty;
    auto blank = [] {
        auto ctx = std::make_unique<ProjectContext>();
        std::memset(static_cast<void*>(ctx.get()), 0, sizeof(ProjectContext));
        return ctx;
    };
    auto work = blank();
    ASSERT_EQ(pellamy::createstar(folder.vrefnum, folder.dirid, PName("work")), 0);
    ASSERT_EQ(pellamy::openstar(folder.vrefnum, folder.dirid, PName("work"), work.get()), 0);
    // Set before any object is released, since putvir puts a changed object's packed copy into
    // this file.
    editorglobals.store.workfile = work.get();

    for (uint32_t seed : {1u, 7u}) {
        tvproject::Shape shape;
        shape.cards = 30;
        shape.seed = seed;
        tvproject::Project p = tvproject::makeproject(shape);
        ASSERT_EQ(tvproject::writeproject(p, folder.vrefnum, folder.dirid, PName("f.tv45")), 0);
        auto ctx = blank();
        ASSERT_EQ(openvir(ctx.get()), 0);
        ASSERT_EQ(pellamy::openstar(folder.vrefnum, folder.dirid, PName("f.tv45"), ctx.get()), 0);
        const int32_t n = int32_t(p.records.size());
        for (int32_t id = 0; id < n; id++) {
            Handle obj;
            ASSERT_EQ(getvir(ctx.get(), id, &obj), 0) << id;
            ASSERT_EQ(changevir(ctx.get(), id), 0) << id;
            ASSERT_EQ(putvir(ctx.get(), id), 0) << id;
        }
        // Every object is released by now, so the purge can empty those with a copy in the work
        // file and the save has to take them from there. The answer is 0 because 0x7FFFFFFF bytes
        // are more than the purge frees.
        ASSERT_EQ(purgevir(ctx.get(), kPurgeEverything), 0);
        ASSERT_EQ(savevir(ctx.get()), 0);
        closevir(ctx.get());
        closestar(ctx.get());

        ::ProjectContext player{};
        ASSERT_EQ(::openstar(folder.vrefnum, folder.dirid, PName("f.tv45"), &player), 0);
        EXPECT_EQ(checkstar(&player), "");
        std::map<int16_t, int> differ, same;
        Handle h = NewHandle(0);
        for (int32_t id = 0; id < n; id++) {
            ASSERT_EQ(::getstar(&player, id, h), 0) << id;
            int16_t kind;
            // The raw first word only groups the counts by kind; the comparison covers the whole
            // record.
            std::memcpy(&kind, p.records[size_t(id)].data(), 2);
            std::vector<uint8_t> back(HandlePtr(h), HandlePtr(h) + GetHandleSize(h));
            (back == p.records[size_t(id)] ? same : differ)[kind]++;
        }
        DisposeHandle(h);
        ::closestar(&player);
        pellamy::deletestar(folder.vrefnum, folder.dirid, PName("f.tv45"));
        std::string report;
        // Differences are gathered over the whole file, so a failure shows each kind affected and
        // not just the first bad record.
        for (auto [kind, count] : differ)
            report += " kind " + std::to_string(kind) + ": " + std::to_string(count);
        EXPECT_EQ(report, "") << seed;
        // Ids handed out less ids deleted gives the copies still in the work file; the save must
        // have removed each one.
        EXPECT_EQ(work->store.head.idcount - work->store.head.delcount, 0);
    }
    closestar(work.get());
    editorglobals.hooks = savedhooks;
    editorglobals.store = savedstore;
    setfatalhook(nullptr);
}

}  // namespace
}  // namespace pellamy
