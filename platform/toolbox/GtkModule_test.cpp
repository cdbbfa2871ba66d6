// Loading the gtk module: a module that is not there leaves the headless backend in service, and the
// module built beside the programs has the entry the loader looks for, resolving against the program.
#include "platform/toolbox/ToolboxBackend.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

TEST(GtkModule, AMissingModuleLeavesTheHeadlessBackend) {
    int argc = 0;
    char** argv = nullptr;
    EXPECT_EQ(initgtkbackendfrom("/nonexistent/tolvanegtk.so", &argc, &argv), 1);
    EXPECT_TRUE(toolbox().headless());
}

TEST(GtkModule, TheBuiltModuleBindsAgainstTheProgram) {
    // Every reference of the module to the toolbox must be found in the program that loads it.
    void* handle = dlopen(TV_GTK_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    EXPECT_NE(dlsym(handle, kGtkModuleEntry), nullptr);
    EXPECT_TRUE(toolbox().headless());  // loading alone installs nothing
}

}  // namespace
