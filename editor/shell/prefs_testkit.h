// The preferences tests' scratch configuration folder: XDG_CONFIG_HOME points into a folder of the
// test's own for each test, the preferences domain is reset around it, and both go afterwards (the
// preferences read are disposed of first).
#pragma once
#include "editor/shell/prefsMP.h"
#include "platform/cf/CFPreferences.h"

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
        const char* old = std::getenv("XDG_CONFIG_HOME");
        oldconfig_ = old ? old : "";
        hadconfig_ = old != nullptr;
        setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
        CFPreferencesResetForTests();
    }
    void TearDown() override {
        disposeprefs();
        CFPreferencesResetForTests();
        hadconfig_ ? setenv("XDG_CONFIG_HOME", oldconfig_.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(folder_);
    }
    std::string name_;
    std::filesystem::path folder_;
    std::string oldconfig_;
    bool hadconfig_ = false;
};

}  // namespace pellamy
