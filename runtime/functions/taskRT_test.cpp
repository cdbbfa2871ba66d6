// Background tasks through the bridge bundle: starting, reading what a task wrote, the modes.
#include "runtime/core/mainglobals.h"
#include "runtime/cocoabridge/bridge_testkit.h"
#include "runtime/types/errors.h"
#include "testing/script/scriptkit.h"
#include "testing/startup/startupkit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

class TaskTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(bindbridgefortests(), 0);
        startupkit::install({"evalhooks", "commandtable", "functiontable", "interphooks"});
    }
    std::string eval(const std::string& expr) {
        const int16_t err = kit.call("put " + expr + " into r");
        return err ? "error " + std::to_string(err) : kit.var("r");
    }
    // The expression's value once it is `expected`, waiting at most ten seconds for the task.
    std::string waitfor(const std::string& expr, const std::string& expected) {
        std::string v = eval(expr);
        for (int i = 0; i < 1000 && v != expected; i++) {
            usleep(10000);
            v = eval(expr);
        }
        return v;
    }
    ScriptKit kit;
};

TEST_F(TaskTest, TasksRunOnAndTheirOutputIsRead) {
    kit.setvar("script", "printf 'a\\nb'; printf 'e\\n' >&2; echo done >&2");
    std::string pid = eval("backgroundTask(\"\", \"/bin/sh\", \"-c\", script)");
    ASSERT_GT(std::atoi(pid.c_str()), 0) << pid;
    EXPECT_EQ(kit.result(), "");
    EXPECT_EQ(waitfor("taskStandardErr(" + pid + ", raw)", "e\ndone\n"), "e\ndone\n");
    // Text mode: line feeds become returns and only a final line end goes.
    EXPECT_EQ(eval("taskStandardOut(" + pid + ")"), "a\rb");
    EXPECT_EQ(eval("taskStandardErr(" + pid + ")"), "e\rdone");

    // The input is written to the task; in text mode its returns become line feeds.
    kit.setvar("lines", "x\ry\r");
    pid = eval("backgroundTask(lines, \"/bin/cat\")");
    EXPECT_EQ(waitfor("taskStandardOut(" + pid + ", raw)", "x\ny\n"), "x\ny\n");
    pid = eval("backgroundTask(raw, lines, \"/bin/cat\")");
    EXPECT_EQ(waitfor("taskStandardOut(" + pid + ", raw)", "x\ry\r"), "x\ry\r");
    // Arguments reach the task as single entries.
    pid = eval("backgroundTask(raw, \"\", \"/usr/bin/printf\", \"%s|\", \"a b\", 12, \"$HOME\")");
    EXPECT_EQ(waitfor("taskStandardOut(" + pid + ", raw)", "a b|12|$HOME|"), "a b|12|$HOME|");
}

// The busy counter is one higher while the bridge starts the task, and never goes below 0 after it,
// even when what ran meanwhile left it at 0.
int32_t gBusyInCall = -1;
int32_t startsettingbusytozero(CFStringRef, const CFStringRef*, int32_t, const uint8_t*, int32_t,
                               int32_t* pid, char** error) {
    gBusyInCall = mainglobals.cocoabridge.bridgebusy;
    mainglobals.cocoabridge.bridgebusy = 0;
    *pid = 0;
    *error = nullptr;
    return -1;
}

TEST_F(TaskTest, TheBusyCounterIsRaisedAroundTheStartAndNeverGoesBelowZero) {
    const auto kept = nsd()->bkgndTask;
    const int32_t busy = mainglobals.cocoabridge.bridgebusy;
    nsd()->bkgndTask = startsettingbusytozero;
    mainglobals.cocoabridge.bridgebusy = 0;
    eval("backgroundTask(\"\", \"/bin/true\")");
    EXPECT_EQ(gBusyInCall, 1);
    EXPECT_EQ(mainglobals.cocoabridge.bridgebusy, 0);
    nsd()->bkgndTask = kept;
    mainglobals.cocoabridge.bridgebusy = busy;
}

TEST_F(TaskTest, FailuresAndErrors) {
    EXPECT_EQ(eval("backgroundTask(\"\", \"/no/such/program\")"), "");
    EXPECT_EQ(kit.result(), "No executable found at specified path!");
    EXPECT_EQ(eval("backgroundTask(\"\", \"/etc\")"), "");
    EXPECT_EQ(kit.result(), "No executable found at specified path!");
    EXPECT_EQ(eval("taskStandardOut(999999999)"), "");
    EXPECT_EQ(eval("the backgroundTask"), "error 49");
    EXPECT_EQ(eval("backgroundTask(raw \"\", \"/bin/true\")"), "error 39");
    EXPECT_EQ(eval("backgroundTask(\"\" \"/bin/true\")"), "error 39");
    EXPECT_EQ(eval("backgroundTask(\"\", \"/bin/true\" 3)"), "error 39");
    EXPECT_EQ(eval("taskStandardOut(1, 2)"), "error 2");
    EXPECT_EQ(eval("taskStandardOut(1 2)"), "error 88");
    EXPECT_EQ(eval("taskStandardErr(\"x\")"), "error 13");
}

}  // namespace
