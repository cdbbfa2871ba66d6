// Resources by name or number and tools by their words: a resource found by its name in any case and
// not by another name that shares its key, or by its id, in the project and then the shared project;
// one, two or three words a tool, the words that stand alone when the next one does not combine, and
// the words that name no tool.
#include "runtime/setters/setresRT.h"

#include "runtime/core/fatalRT_testkit.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/refs_testkit.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/types/errors.h"
#include "testing/project/projectbuilder.h"
#include "testing/startup/startupkit.h"
#include "testing/store/storecheck.h"

#include <gtest/gtest.h>

namespace {

namespace tp = tvproject;

TEST(Resources, ByNameInAnyCaseOrByIdInTheProjectAndThenTheSharedOne) {
    setfatalhook(throwingfatalhook);
    ScratchFolder folder;
    auto write = [&](const char* file, const char* name, int32_t id, int32_t key) {
        tp::Project p = tp::makeproject(tp::Shape{2, 1, 0, 2, 3});
        const tp::Bytes cursor(68, 0x11);
        p.records[size_t(p.resources[1])] = tp::stored(tp::xresrecord(name, cursor));
        p.records[size_t(p.racks[2])] = tp::rackrecord({{p.resources[0], 128, 0, int32_t(FourCC("STR "))},
                                                        {p.resources[1], id, key, int32_t(FourCC("CURS"))}});
        EXPECT_EQ(tp::writeproject(p, folder.vrefnum, folder.dirid, PName(file)), 0);
        ProjectContext* ctx = newprojectcontext();
        EXPECT_EQ(openvir(folder.vrefnum, folder.dirid, PName(file), ctx), 0);
        return ctx;
    };
    ProjectContext* project = write("a.tv", "Hand", 300, tp::namekey("Hand"));
    // The shared project's cursor is filed under the key of "hand" but named otherwise.
    ProjectContext* shared = write("b.tv", "Point", 301, tp::namekey("Hand"));
    int32_t id = 0;
    EXPECT_EQ(findrez(project, FourCC("CURS"), PName("hand"), &id), 0);
    EXPECT_EQ(id, 300);
    EXPECT_EQ(findrez(project, FourCC("CURS"), PName("300"), &id), 0);
    EXPECT_EQ(findrez(project, FourCC("CURS"), PName("301"), &id), 1);
    EXPECT_EQ(findrez(project, FourCC("clut"), PName("hand"), &id), 1);
    mainglobals.recordstore.sharedproject = shared;
    EXPECT_EQ(findrez(project, FourCC("CURS"), PName("301"), &id), 0);
    EXPECT_EQ(id, 301);
    EXPECT_EQ(findrez(shared, FourCC("CURS"), PName("HAND"), &id), 1);  // the key alone finds nothing
    Handle cursor{};
    EXPECT_EQ(findefaultcursrez(project, FourCC("CURS"), PName("Hand"), &id, &cursor), 0);
    ASSERT_TRUE(HandleIsLive(cursor));
    EXPECT_EQ(GetHandleSize(cursor), 68);
    DisposeHandle(cursor);
    mainglobals.recordstore.sharedproject = nullptr;
    EXPECT_EQ(closevir(project), 0);
    EXPECT_EQ(closevir(shared), 0);
    setfatalhook(nullptr);
}

TEST(ToolWords, EveryFormOfTheTable) {
    ASSERT_EQ(startupkit::install({"hashtokens", "lexhooks"}), 0);
    struct Case {
        const char* words;
        int16_t err, tool;
        int32_t count;
    };
    const Case cases[] = {
        {"browse tool", 0, 100, 1},
        {"draw straight line tool", 0, 201, 3},
        {"draw oval", 0, 205, 2},
        {"paint spray can tool", 0, 313, 3},
        {"spray tool", 0, 313, 1},
        {"paint reg poly", 0, 310, 3},
        {"regular polygon", 0, 310, 2},
        {"paint text", 0, 314, 2},
        {"paint tool", 0, 606, 1},
        {"button slider tool", 0, 410, 2},
        {"btn chasingArrows", 0, 419, 2},
        {"button tool", 0, 603, 1},
        {"button field", 0, 603, 1},
        {"field scrollingList", 0, 503, 2},
        {"fld tool", 0, 602, 1},
        {"text tool", 0, 605, 1},
        {"text rect", 0, 0, 2},
        {"graphic tool", 0, 604, 1},
        {"universal tool", 0, 600, 1},
        {"pointer", 0, 601, 1},
        {"button oval tool", kErrBadParameter, 0, 0},
        {"text text", kErrBadParameter, 0, 0},
        {"draw", kErrBadParameter, 0, 0},
        {"draw tool", kErrBadParameter, 0, 0},
        {"reg tool", kErrBadParameter, 0, 0},
        {"straight line", kErrBadParameter, 0, 0},
        {"hammer tool", kErrBadParameter, 0, 0},
    };
    for (const Case& c : cases) {
        reftest::Lexed l(c.words);
        int32_t count = -1;
        int16_t tool = -1;
        EXPECT_EQ(textotool(l.atoms(), &count, &tool), c.err) << c.words;
        if (c.err) continue;
        EXPECT_EQ(tool, c.tool) << c.words;
        EXPECT_EQ(count, c.count) << c.words;
    }
}

}  // namespace
