// For tests of the contacts function: an address book in a folder of the test's own (the data folder
// points there), the built-ins installed, and the expression evaluator of a script kit.
#pragma once
#include "platform/contacts/AddressBook.h"
#include "runtime/addressbook/addressbookown.h"
#include "runtime/core/mainglobals.h"
#include "testing/script/scriptkit.h"
#include "testing/startup/startupkit.h"
#include "testing/state/keepenv.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class BookTest : public ::testing::Test {
  protected:
    // The folder is named from `name` and this process.
    explicit BookTest(const char* name)
        : home(std::filesystem::path(::testing::TempDir()) / (name + std::to_string(getpid()))) {}
    void SetUp() override {
        std::filesystem::remove_all(home);
        env.set("XDG_DATA_HOME", home);
        mainglobals.own.addressbook.reset();
        startupkit::install({"evalhooks", "commandtable", "functiontable", "interphooks"});
    }
    void TearDown() override {
        mainglobals.own.addressbook.reset();
        env.restore();
        std::filesystem::remove_all(home);
    }
    // The expression's value, or "error N".
    std::string eval(const std::string& expr) {
        const int16_t err = kit.call("put " + expr + " into r");
        return err ? "error " + std::to_string(err) : kit.var("r");
    }
    ABAddressBook& book() { return addressbookown().book; }
    std::filesystem::path home;
    KeepEnv env;
    ScriptKit kit;
};
