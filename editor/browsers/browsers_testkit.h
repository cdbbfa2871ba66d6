// The browsers' test set-up: the editor's store with a work file, and a small project opened in its
// record cache. The project: window A (record 5) with three cards on two backgrounds in one page, and
// window B (record 6) with no card.
//   0 header; 1 windows (A id 1, B id 2, in rack 4); 2 menus and 3 resources, both empty;
//   7 A's page: cards 9 and 10 on background 8 (ids 3, 4 on 1), card 12 on background 11 (id 5 on 2).
#pragma once
#include "editor/browsers/cardMP_list.h"
#include "editor/browsers/fourMP_list.h"
#include "editor/core/memoryMP.h"
#include "editor/pellamy/startupMP.h"
#include "editor/store/cacheMP.h"
#include "editor/store/store_testkit.h"
#include "runtime/recordstore/starRT.h"
#include "testing/project/projectbuilder.h"
#include "testing/store/storecheck.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

namespace pellamy {

inline int32_t plentyofroom() {
    return INT32_MAX;
}
// Adds the user property "colour" = "red" (key 1) to the end of the list; answers its name's handle.
inline Handle appendcolour(Handle list) {
    UserPropEntry e{};
    e.key = 1;
    e.name = myNewHandle(6);
    std::memcpy(HandlePtr(e.name), "colour", 6);
    e.value = myNewHandle(3);
    std::memcpy(HandlePtr(e.value), "red", 3);
    const Size n = GetHandleSize(list);
    mySetHandleSize(list, n + Size(sizeof e));
    std::memcpy(HandlePtr(list) + n, &e, sizeof e);
    return e.name;
}
inline int16_t answerfirst(int16_t, const uint8_t*, const uint8_t*, int16_t, const uint8_t*, const uint8_t*) {
    return 1;
}

struct BrowserFixture : EditorStoreFixture {
    ScratchFolder folder;
    std::unique_ptr<ProjectContext> work, project;
    static constexpr int32_t kWindA = 5, kWindB = 6;

    static std::unique_ptr<ProjectContext> blank() {
        auto ctx = std::make_unique<ProjectContext>();
        std::memset(static_cast<void*>(ctx.get()), 0, sizeof(ProjectContext));
        return ctx;
    }
    static tvproject::Project sample() {
        using namespace tvproject;
        Project p;
        auto wind = [](std::vector<std::pair<int16_t, int32_t>> pages, int32_t cards, int32_t backs,
                       int32_t next) {
            Record w = windrecord(pages);
            w.set32(8, cards).set32(12, backs).set32(16, next);
            return stored(w);
        };
        p.records = {stored(headrecord()),
                     librecord(2, 3, {{2, 4}}),
                     librecord(0, 1, {}),
                     librecord(0, 1, {}),
                     rackrecord({{5, 1, namekey("main"), 0}, {6, 2, namekey("main"), 0}}),
                     wind({{3, 7}}, 3, 2, 6),
                     wind({}, 0, 0, 1),
                     pagerecord({{9, 8, 3, 1}, {10, 8, 4, 1}, {12, 11, 5, 2}}),
                     stored(backrecord("one")),
                     stored(cardrecord("a")),
                     stored(cardrecord("b")),
                     stored(backrecord("two")),
                     stored(cardrecord("c"))};
        return p;
    }

    void SetUp() override {
        EditorStoreFixture::SetUp();
        editorglobals.hooks.store.availwork = plentyofroom;
        editorglobals.hooks.core.alert = answerfirst;
        editorglobals.hooks.memory.purgemem = [](int32_t) { return int16_t(0); };
        editorglobals.core.alloctotal = 0;
        editorglobals.shell.growlimits = Rect{100, 100, 2000, 2000};
        // A copy empties every private clipboard, as the editor's start-up table has it.
        ASSERT_EQ(runinstalls(std::span(findstartupinstall("clipboardhooks"), 1)), 0);
        work = blank();
        ASSERT_EQ(pellamy::createstar(folder.vrefnum, folder.dirid, PName("work")), 0);
        ASSERT_EQ(pellamy::openstar(folder.vrefnum, folder.dirid, PName("work"), work.get()), 0);
        editorglobals.store.workfile = work.get();
        ASSERT_EQ(tvproject::writeproject(sample(), folder.vrefnum, folder.dirid, PName("p.tv")), 0);
        project = open("p.tv");
    }
    void TearDown() override {
        closevir(project.get());
        pellamy::closestar(project.get());
        pellamy::closestar(work.get());
        EditorStoreFixture::TearDown();
    }
    std::unique_ptr<ProjectContext> open(const char* name) {
        auto ctx = blank();
        EXPECT_EQ(openvir(ctx.get()), 0);
        EXPECT_EQ(pellamy::openstar(folder.vrefnum, folder.dirid, PName(name), ctx.get()), 0);
        return ctx;
    }
    // The fixture's project damaged inside one record's data: its kind word (after the record's directory
    // entry) overwritten in the file, the project opened again.
    void damage(int32_t record, int16_t kind) {
        uint32_t offset = 0;
        ASSERT_EQ(idtoffset(&project->store, record, &offset), 0);
        const uint32_t at = project->store.head.base + offset + uint32_t(sizeof(StarDirEntry));
        closevir(project.get());
        pellamy::closestar(project.get());
        FILE* f = std::fopen(folder.file("p.tv").c_str(), "r+b");
        ASSERT_TRUE(f);
        const uint8_t word[2] = {uint8_t(uint16_t(kind) >> 8), uint8_t(kind)};
        std::fseek(f, long(at), SEEK_SET);
        std::fwrite(word, 1, 2, f);
        std::fclose(f);
        project = BrowserFixture::open("p.tv");
    }
    // Closes the project (its cache and store) and reads its record `id` from the file as the player
    // does, into *bytes.
    void readasplayer(int32_t id, std::vector<uint8_t>* bytes) {
        closevir(project.get());
        pellamy::closestar(project.get());
        ::ProjectContext player{};
        ASSERT_EQ(::openstar(folder.vrefnum, folder.dirid, PName("p.tv"), &player), 0);
        Handle h = NewHandle(0);
        ASSERT_EQ(::getstar(&player, id, h), 0);
        bytes->assign(HandlePtr(h), HandlePtr(h) + GetHandleSize(h));
        DisposeHandle(h);
        ::closestar(&player);
    }
    // Loads the card browser's working copy for a window of the project, holding the window.
    void browsecards(ProjectContext* ctx, int32_t wind) {
        CardBrowserData& c = editorglobals.browsers.card;
        c = CardBrowserData{};
        c.project = ctx;
        c.windrecord = wind;
        ASSERT_EQ(getvir(ctx, wind, &c.wind), 0);
        c.visrows = 10;
        c.insertrow = cardentries();
    }
    void browseproject(ProjectContext* ctx) {
        ProjectBrowserData& b = editorglobals.browsers.four;
        b = ProjectBrowserData{};
        b.project = ctx;
        b.visrows = 10;
        switchsee(kListWindows);
    }
    // The (card id, background id) of every card of the browsed window.
    static std::vector<std::pair<int32_t, int32_t>> cardids() {
        std::vector<std::pair<int32_t, int32_t>> ids;
        CardListEntry e{};
        for (int32_t p = 0; getword(p, &e) == 0; p++) ids.push_back({e.cardid, e.backid});
        return ids;
    }
};

}  // namespace pellamy
