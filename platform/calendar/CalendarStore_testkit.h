// The calendar tests' store: a folder of the test's own in the temporary folder (named by the prefix,
// this process and the test), emptied and set as the store, with Europe/Berlin as the time zone; after
// the test the store and the zone are put back and the folder goes. The store makes the folder itself
// when it first writes; a test that wants it made first makes it.
#pragma once
#include "platform/calendar/CalendarStore.h"
#include "testing/state/keepenv.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>

class CalendarStoreFolder : public ::testing::Test {
  protected:
    explicit CalendarStoreFolder(const char* prefix) : prefix_(prefix) {}
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                (prefix_ + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        setcalendarstore(root_.c_str());
        env_.set("TZ", "Europe/Berlin");
        tzset();
    }
    void TearDown() override {
        setcalendarstore(nullptr);
        env_.restore();
        tzset();
        std::filesystem::remove_all(root_);
    }
    std::string prefix_;
    std::filesystem::path root_;
    KeepEnv env_;
};
