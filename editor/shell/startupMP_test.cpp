// The editor's start-up table: every row runs and succeeds, and rows are found by name.
#include "editor/core/mainglobalsMP.h"
#include "editor/shell/startupMP.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace pellamy {
namespace {

TEST(EditorStartup, EveryRowIsNamedOnceAndSucceeds) {
    std::set<std::string> names;
    for (const StartupInstall& row : startupinstalls()) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_EQ(findstartupinstall(row.name), &row);
    }
    EXPECT_EQ(findstartupinstall("no such row"), nullptr);
    const EditorHooks saved = mainglobals.hooks;
    EXPECT_EQ(runstartupinstalls(), 0);
    mainglobals.hooks = saved;
}

}  // namespace
}  // namespace pellamy
