// Function tests run as scripts run them: a ScriptKit beside the command and function dispatchers and
// the message paths as the shell installs them, an expression's value through put, and case tables.
#pragma once
#include "testing/script/scriptkit.h"
#include "testing/startup/startupkit.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace funkit {

// The value of an expression, through put, as text; or the statement's error as "error N".
inline std::string evalput(ScriptKit& kit, const std::string& expr) {
    const int16_t err = kit.call("put " + expr + " into r");
    return err ? "error " + std::to_string(err) : kit.var("r");
}

class FunctionScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        startupkit::install(
            {"refevaluators", "evalhooks", "commandtable", "functiontable", "interphooks", "fileseam"});
    }
    std::string eval(const std::string& expr) { return evalput(kit, expr); }
    struct Case {
        const char* expr;
        std::string value;
    };
    void check(std::initializer_list<Case> cases) {
        for (const Case& c : cases) EXPECT_EQ(eval(c.expr), c.value) << c.expr;
    }
    ScriptKit kit;
};

}  // namespace funkit
