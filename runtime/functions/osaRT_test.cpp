// The scripting-component functions: the written forms, scripts run whole, the answer's encoding by
// mode, the error texts and the errors.
#include "platform/memory/Memory.h"
#include "runtime/types/errors.h"
#include "testing/script/scriptkit.h"
#include "testing/startup/startupkit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

class OSATest : public ::testing::Test {
  protected:
    void SetUp() override {
        startupkit::install({"evalhooks", "commandtable", "functiontable", "interphooks"});
    }
    std::string eval(const std::string& expr) {
        const int16_t err = kit.call("put " + expr + " into r");
        return err ? "error " + std::to_string(err) : kit.var("r");
    }
    ScriptKit kit;
};

// A script runs as a whole, whatever handler and arguments the call names; a failure's error text is
// the value (the number only when no text came back).
TEST_F(OSATest, ScriptsAndTheirAnswers) {
    const std::string path = testing::TempDir() + "osa_functions.js";
    std::ofstream(path) << "function kinds(a, b) { return typeof a + typeof b + a + b; }\nkinds('f', 2.5)";
    kit.setvar("path", path);
    kit.setvar("source", "function kinds(a, b) { return 'called'; } 'whole'");
    struct Case {
        const char* expr;
        const char* value;
    } cases[] = {
        {"javaScript(\"1 + 2\")", "3"},
        {"javaScript(text, \"'caf\\u00e9'\")", "caf\x8E"},
        {"javaScript(raw, \"'caf\\u00e9'\")", "caf\xC3\xA9"},
        {"javaScript(\"'\x8E'.length\")", "1"},  // the source reaches the component as UTF-8
        {"javaScript(\"var x = 1;\")", ""},
        {"javaScript(source, \"kinds\", \"t\", 7, 1.5, true)", "whole"},
        {"javaScript(source, \"nothere\")", "whole"},
        {"javaScript(file, path, \"kinds\", \"a b\", -2)", "stringnumberf2.5"},
        {"osaScript(javaScript, \"2 * 3\")", "6"},
        {"osaScript(\"javascript\", raw, \"'x'\")", "x"},
        {"osaLanguages()", "JavaScript"},
        {"appleScript(\"1 + 2\")", "error 233"},
        {"osaScript(appleScript, \"1 + 2\")", "error 233"},
        {"osaScript(\"Nonesuch\", \"1\")", "error 233"},
        {"char 1 to 24 of javaScript(\"1 +\")", "Error -2700 SyntaxError:"},
        {"javaScript(\"throw new Error('no')\", \"Kinds\", \"t\", 7, 1.5, true)",
         "Error -2700 occured in the kinds(t, 7, 1.5, 1) call: Error: no"},
        {"javaScript(\"throw 'caf\\u00e9'\")", "Error -2700 caf\x8E"},
        {"javaScript(raw, \"throw 'caf\\u00e9'\")", "Error -2700 caf\xC3\xA9"},
        {"javaScript(file, \"/no/such/script.js\")",
         "Error -43 loading script file: The file /no/such/script.js could not be read."},
        {"the javaScript", "error 49"},
        {"the osaLanguages", "error 49"},
        {"javaScript(\"1\" 2)", "error 88"},
        {"javaScript(\"1\", \"f\" 3)", "error 39"},
        {"javaScript(raw \"1\")", "error 39"},
        {"osaScript(javaScript \"1\")", "error 39"},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.expr), c.value) << c.expr;
    std::remove(path.c_str());
}

// A long answer becomes a value that owns it: disposing of the value frees it, call after call.
TEST_F(OSATest, AnswersBelongToTheirValues) {
    const char* call = "javaScript(\"'x'.repeat(100)\")";
    ASSERT_EQ(eval(call), std::string(100, 'x'));
    const uint64_t live = GetMemStats().liveHandles;
    for (int i = 0; i < 3; i++) EXPECT_EQ(eval(call), std::string(100, 'x'));
    EXPECT_EQ(GetMemStats().liveHandles, live);
}

}  // namespace
