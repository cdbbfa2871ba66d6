// The preferences tests' scratch configuration folder: XDG_CONFIG_HOME points into a folder of the
// test's own for each test, the preferences domain is reset around it, and both go afterwards (the
// preferences read are disposed of first).
#pragma once
#include "editor/shell/prefsMP.h"
#include "platform/cf/CFPreferences.h"
#include "testing/state/keepenv.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace pellamy {

class PrefsFolderTest : public ::testing::Test {
  protected:
    // The folder is the name followed by the process id, in the temporary folder.
    explicit PrefsFolderTest(const char* name) : name_(name) {}
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / (name_ + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        env_.set("XDG_CONFIG_HOME", folder_);
        CFPreferencesResetForTests();
    }
    void TearDown() override {
        disposeprefs();
        CFPreferencesResetForTests();
        env_.restore();
        std::filesystem::remove_all(folder_);
    }
    std::string name_;
    std::filesystem::path folder_;
    KeepEnv env_;
};

}  // namespace pellamy
