// Menu references and the open window and menu lookups.
#include "runtime/objectrefs/menurefRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/lookupRT.h"
#include "runtime/objectrefs/refs_testkit.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_cells.h"

#include <gtest/gtest.h>

using namespace reftest;

namespace {

struct Menus : MainProject {
    void SetUp() override {
        MainProject::SetUp();
        // This is the one window that the first totwind check below counts.
        world.openwindow(ctx, 1, 1);
    }
    // Runs the parser and then the resolver on a source text. The number is written only on
    // success, because traytonums sets its outputs last.
    int16_t resolve(const std::string& source, int32_t* menu, ProjectContext** project = nullptr) {
        Lexed l(source);
        MenuTray tray{};
        int32_t consumed = 0;
        int16_t err = buildtray(nullptr, l.atoms(), l.script(), nilhandle, &consumed, &tray, 1);
        ProjectContext* p = nullptr;
        if (!err) err = traytonums(&tray, &p, menu);
        if (project) *project = p;
        disposetray(&tray);
        return err;
    }
};

// The project has four menus, so "last" is 4 and "middle" is 4 / 2 + 1 = 3. None is installed
// here, so a bare "menu" falls back to 1, and a quoted "2" counts as a number, not as a name.
TEST_F(Menus, NumbersNamesAndPositions) {
    const struct {
        const char* source;
        int16_t err;
        int32_t menu;
    } cases[] = {
        {"menu", 0, 1},
        {"menu \"2\"", 0, 2},
        {"menu 0", kErrNoSuchMenu, 0},
        {"menu 5", kErrNoSuchMenu, 0},
        {"last menu", 0, 4},
        {"middle menu", 0, 3},
        {"menu \"file\"", 0, 1},
        {"menu \"TOOLS\"", 0, 3},
        {"menu \"Missing\"", kErrNoSuchMenu, 0},
        {"menu id 301", 0, 2},
        {"menu id 7", kErrNoSuchMenu, 0},
        {"second menu", 0, 2},
    };
    for (const auto& c : cases) {
        int32_t menu = 0;
        EXPECT_EQ(resolve(c.source, &menu), c.err) << c.source;
        // The 0 in the failing rows is only a filler; the number is not compared there.
        if (!c.err) {
            EXPECT_EQ(menu, c.menu) << c.source;
        }
    }
}

TEST_F(Menus, ProjectWithoutMenus) {
    ProjectSpec s = cards(2);
    s.menus.clear();
    world.write(s, "Bare");
    int32_t menu = 0;
    // Number 1 is the lowest that can be valid, so its refusal shows that the project has no menu
    // at all.
    EXPECT_EQ(resolve("menu 1 of project \":Bare\"", &menu), kErrNoSuchMenu);
    EXPECT_EQ(ctx->next, nullptr);  // closed again
}

TEST_F(Menus, ItemPartIsParsedButNotKept) {
    Lexed l("item 2 of menu \"Edit\"");
    FormPart item{};
    int16_t kind = 0;
    int32_t consumed = 0;
    ASSERT_EQ(viewmenu(nullptr, l.atoms(), l.script(), nilhandle, &consumed, &kind, &item, 1), 0);
    EXPECT_EQ(kind, partitem);
    // The two atoms are the word item and its number; the "of menu" part is left for the caller to
    // read.
    EXPECT_EQ(consumed, 2);
    EXPECT_EQ(item.how, 6);
    EXPECT_EQ(item.value, 2);
}

// An installed menu gives the set's own line; another project's menu is loaded and held.
TEST_F(Menus, LowMenuInstalledAndLoaded) {
    world.installmenu(ctx, 2);
    ObjectDescriptor desc{};
    int32_t consumed = 0;
    {
        // The name is first looked up in the project's directory, which gives menu 2, and only
        // then is that number searched for in the current set.
        Lexed l("menu \"Edit\"");
        ASSERT_EQ(lowmenu(nullptr, l.atoms(), l.script(), nilhandle, &consumed, &desc, 1), 0);
        EXPECT_EQ(desc.flag, 1);
        EXPECT_EQ(desc.menuline.menunum, 2);
        EXPECT_EQ(desc.menuline.menuid, 301);
    }
    world.write(fixture(), "Other");
    {
        // Only a menu of the main project is installed, so this one has to be loaded from the
        // project that the reference opens.
        Lexed l("menu \"Tools\" of project \":Other\"");
        ObjectDescriptor other{};
        ASSERT_EQ(lowmenu(nullptr, l.atoms(), l.script(), nilhandle, &consumed, &other, 1), 0);
        EXPECT_EQ(other.flag, 0);
        EXPECT_EQ(other.menuline.menunum, 3);
        EXPECT_EQ(other.menuline.menuid, 302);
        EXPECT_NE(other.menuline.path, ctx);
        // Both projects come from the same fixture, so the record number of the main build applies
        // here too. Index 2 stands for menu 3.
        EXPECT_EQ(other.menuline.menurecord, built.menurecs[2]);
        // The descriptor holds the menu records: the project stays open until they are released.
        ProjectContext* p = other.menuline.path;
        dumpfile(p);
        EXPECT_EQ(mainglobals.recordstore.projects, p);
        // lowmenu took two holds, on the menu record and on the directory, so both must be given
        // back before dumpfile can close the project.
        EXPECT_EQ(putvir(p, other.menuline.menurecord), 0);
        EXPECT_EQ(putvir(p, menusdirectoryid), 0);
        dumpfile(p);
        EXPECT_EQ(mainglobals.recordstore.projects, ctx);
    }
}

TEST_F(Menus, LookupsOverTheTablesAndTheSharedProject) {
    EXPECT_EQ(totwind(ctx), 1);
    world.openwindow(ctx, 2, 1, false);
    EXPECT_EQ(totwind(ctx), 2);
    world.write(fixture(), "Shared");
    ProjectContext* shared = world.open("Shared");
    EXPECT_EQ(totwind(shared), 0);
    WindRecord r{};
    EXPECT_EQ(haswind(ctx, 2, &r), 1);
    EXPECT_EQ(r.windnum, 2);
    // Only the platform window is marked as disposed, so the refusal below comes from the validity
    // test. The 77 shows that the caller's record is left alone.
    world.windows.disposed.push_back(r.window);
    WindRecord untouched{};
    untouched.cardnum = 77;
    EXPECT_EQ(haswind(ctx, 2, &untouched), 0);
    EXPECT_EQ(untouched.cardnum, 77);

    // A menu of the current set is found; one of another project is not.
    world.installmenu(shared, 1);
    MenuLine line{};
    int16_t index = -1;
    // Both projects are asked for the same number, so the project alone decides the match.
    EXPECT_EQ(hasmenu(ctx, 1, &line, &index), 0);
    EXPECT_EQ(hasmenu(shared, 1, &line, &index), 1);
    EXPECT_EQ(index, 0);

    // dumpfile spares the shared project and a project with a held record, and closes one with none.
    mainglobals.recordstore.sharedproject = shared;
    // Each step lifts one reason for staying open: first the shared mark, then the held head
    // record. Only the last call closes the project.
    dumpfile(shared);
    EXPECT_EQ(mainglobals.recordstore.projects, shared);
    mainglobals.recordstore.sharedproject = nullptr;
    Handle h{};
    ASSERT_EQ(getvir(shared, headrecordid, &h), 0);
    dumpfile(shared);
    EXPECT_EQ(mainglobals.recordstore.projects, shared);
    ASSERT_EQ(putvir(shared, headrecordid), 0);
    dumpfile(shared);
    EXPECT_EQ(mainglobals.recordstore.projects, ctx);
    dumpfile(ctx);  // its windows hold its records
    EXPECT_EQ(mainglobals.recordstore.projects, ctx);
}

}  // namespace
