// Handler invocation and the statement executor, end to end over scripts lexed by the cache.
#include "runtime/interpreter/sendRT.h"

#include "runtime/appshell/mainglobals.h"
#include "runtime/interpreter/runRT.h"
#include "runtime/interpreter/runerrors.h"
#include "testing/script/script_testkit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row: a script, a message, what the send answers, the value (function) or result text (command),
// and caller variables or globals that must hold given texts afterwards ("g:" names a global).
struct Row {
    const char* what;
    const char* script;
    const char* message;
    bool function;
    int16_t error;
    const char* value;
    std::vector<std::pair<std::string, std::string>> vars = {};
};

void runrows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScriptKit kit;
        kit.setvar("v", "7");
        kit.load(row.script);
        std::string value;
        int16_t err = row.function ? kit.callfunction(row.message, &value) : kit.call(row.message);
        EXPECT_EQ(err, row.error);
        if (row.value) {
            EXPECT_EQ(row.function ? value : kit.result(), row.value);
        }
        for (const auto& [name, want] : row.vars) {
            std::string got = name.rfind("g:", 0) == 0 ? kit.global(name.substr(2)) : kit.var(name);
            EXPECT_EQ(got, want) << name;
        }
        EXPECT_EQ(mainglobals.leveldepth, -1);
    }
}

TEST(SendRT, HandlersRunAndReturn) {
    runrows({
        {"function value", "function add a, b\rreturn a + b\rend add\r", "add(1, 2)", true, 0, "3"},
        {"command return sets the result", "on greet x\rreturn \"hi\" & x\rend greet\r", "greet 5", false, 0,
         "hi5"},
        {"function without return is empty", "function nothing\rend nothing\r", "nothing()", true, 0, ""},
        {"handler calls handler", "function twice n\rreturn n * 2\rend twice\rfunction quad n\rreturn twice(twice(n))\rend quad\r",
         "quad(3)", true, 0, "12"},
        {"names compare without case", "FUNCTION Add a\rRETURN a\rEND add\r", "aDD(4)", true, 0, "4"},
        {"two command arguments without a comma", "on two a, b\rreturn a & \"/\" & b\rend two\r", "two 1 2", false,
         0, "1/2"},
        {"missing formals are empty locals", "function f a, b, c\rreturn a & \"|\" & b & \"|\" & c\rend f\r", "f(1)",
         true, 0, "1||"},
        {"by value leaves the caller's variable", "on bump x\rput 1 into x\rend bump\r", "bump v", false, -1000,
         nullptr, {{"v", "7"}}},
    });
}

TEST(SendRT, BindingErrors) {
    runrows({
        {"function without (", "function f a\rreturn a\rend f\r", "f 1", true, kErrNoOpenParen, nullptr},
        {"arguments without comma", "function f a, b\rreturn a\rend f\r", "f(1 2)", true, kErrBadParameter, nullptr},
        {"no end line", "on f\rreturn 1\r", "f", false, kErrNoEndLine, nullptr},
        {"end names another handler", "on f\rreturn 1\rend g\r", "f", false, kErrNoEndLine, nullptr},
        {"formals without commas", "on f a b\rend f\r", "f", false, kErrExpectedEndOfLine, nullptr},
        {"by reference to no variable", "on f x\rend f\r", "f @nosuch", false, kErrBadParameter, nullptr},
        {"malformed formal", "on f __x\rend f\r", "f", false, 18, nullptr},
    });
}

TEST(SendRT, UnhandledGoesToTheBuiltins) {
    ScriptKit kit;
    kit.load("on other\rend other\r");
    EXPECT_EQ(kit.call("nobody 1"), kErrNotHandled);
}

}  // namespace
