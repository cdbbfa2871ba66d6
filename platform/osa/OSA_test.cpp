// Scripting components: the registry, JavaScript scripts run whole whatever handler they name, and the
// answers for a language without a component, a failing script, a missing file and a stopped run.
#include "platform/osa/OSA.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>

TEST(OSA, ScriptsHandlersAndFailures) {
    EXPECT_EQ(OSAAvailableLanguages(), std::vector<std::string>{"JavaScript"});
    std::string answer, message;
    bool answered = false;
    EXPECT_EQ(OSADoScript("javascript", "1 + 2", nullptr, {}, &answer, &answered, &message), 0);
    EXPECT_TRUE(answered);
    EXPECT_EQ(answer, "3");
    EXPECT_EQ(OSADoScript("JavaScript", "'caf\xC3\xA9'", nullptr, {}, &answer, &answered, &message), 0);
    EXPECT_EQ(answer, "caf\xC3\xA9");
    EXPECT_EQ(OSADoScript("JavaScript", "var x = 1;", nullptr, {}, &answer, &answered, &message), 0);
    EXPECT_FALSE(answered);

    // A handler name and arguments do not change what runs: the script runs as a whole.
    std::vector<OSAArgument> args(3);
    args[0].text = "t";
    args[1].kind = osaInteger;
    args[1].integer = 7;
    args[2].kind = osaBoolean;
    args[2].boolean = true;
    const std::string kinds = "Kinds";
    const std::string source = "function kinds(a, b, c) { return 'called'; } 'whole'";
    EXPECT_EQ(OSADoScript("JavaScript", source, &kinds, args, &answer, &answered, &message), 0);
    EXPECT_EQ(answer, "whole");
    const std::string missing = "nothere";
    EXPECT_EQ(OSADoScript("JavaScript", source, &missing, {}, &answer, &answered, &message), 0);
    EXPECT_EQ(answer, "whole");

    // A failure leaves its error text: the plain form, or the call's form when arguments were given.
    EXPECT_EQ(OSADoScript("JavaScript", "1 +", nullptr, {}, &answer, &answered, &message), kOSAScriptError);
    EXPECT_EQ(message.rfind("Error -2700 SyntaxError", 0), 0u) << message;
    EXPECT_EQ(OSADoScript("JavaScript", "throw new Error('no')", &kinds, args, &answer, &answered, &message),
              kOSAScriptError);
    EXPECT_EQ(message, "Error -2700 occured in the kinds(t, 7, 1) call: Error: no");
    message.clear();
    EXPECT_EQ(OSADoScript("AppleScript", "1 + 2", nullptr, {}, &answer, &answered, &message), kOSANoLanguage);
    EXPECT_FALSE(answered);

    const std::string path = testing::TempDir() + "osa_script.js";
    std::ofstream(path) << "function twice(n) { return n * 2; }\ntwice(21)";
    const std::string twice = "twice";
    EXPECT_EQ(OSADoScriptFile("JavaScript", path, &twice, args, &answer, &answered, &message), 0);
    EXPECT_EQ(answer, "42");
    std::remove(path.c_str());
    EXPECT_EQ(OSADoScriptFile("JavaScript", path, nullptr, {}, &answer, &answered, &message), kOSANoFile);
    EXPECT_EQ(message.rfind("Error -43 loading script file: ", 0), 0u) << message;
}

namespace {

int gActiveCalls = 0;
int16_t stopafterfive() {
    return ++gActiveCalls >= 5 ? int16_t(1) : int16_t(0);
}

}  // namespace

// A run given an active procedure is stopped when it answers, however long the script would go on;
// one that ends first answers as an ordinary run, long answers and errors included.
TEST(OSA, ActiveProcedureStopsARun) {
    std::string answer, message;
    bool answered = false;
    gActiveCalls = 0;
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(OSADoScript("JavaScript", "while (true) {}", nullptr, {}, &answer, &answered, &message,
                          stopafterfive),
              kOSAStopped);
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(2));
    EXPECT_EQ(gActiveCalls, 5);

    gActiveCalls = -1000000;
    EXPECT_EQ(OSADoScript("JavaScript", "new Array(100001).join('ab')", nullptr, {}, &answer, &answered,
                          &message, stopafterfive),
              0);
    EXPECT_EQ(answer.size(), 200000u);
    EXPECT_EQ(OSADoScript("JavaScript", "1 +", nullptr, {}, &answer, &answered, &message, stopafterfive),
              kOSAScriptError);
    EXPECT_EQ(message.rfind("Error -2700 SyntaxError", 0), 0u) << message;

    const ComponentInstance ci = OpenOSAComponent(FindNextOSAComponent(0, 0));
    ASSERT_NE(ci, 0u);
    OSAID script = 0, result = 0;
    ASSERT_EQ(OSACompile(ci, "for (;;) {}", &script), 0);
    gActiveCalls = 0;
    EXPECT_EQ(OSAExecute(ci, script, &result, stopafterfive), userCanceledErr);
    ASSERT_EQ(OSACompile(ci, "'caf\xC3\xA9'", &script), 0);
    gActiveCalls = -1000000;
    ASSERT_EQ(OSAExecute(ci, script, &result, stopafterfive), 0);
    std::string text;
    EXPECT_EQ(OSADisplay(ci, result, false, &text), 0);
    EXPECT_EQ(text, "\"caf\xC3\xA9\"");
    EXPECT_EQ(CloseOSAComponent(ci), 0);
}

// The component calls: finding and opening JavaScript, compiling, running and showing a result, the
// kept error of a failed compile with its line's range, and stored data round-tripping, with foreign
// or damaged data refused.
TEST(OSA, ComponentsCompileRunStoreLoad) {
    const int32_t js = FindNextOSAComponent(0, 0);
    ASSERT_NE(js, 0);
    EXPECT_EQ(FindNextOSAComponent(js, 0), 0);
    EXPECT_EQ(FindNextOSAComponent(0, FourCC("ascr")), 0);
    OSType subtype = 0;
    std::string name;
    EXPECT_EQ(GetOSAComponentInfo(js, &subtype, &name), 0);
    EXPECT_EQ(name, "JavaScript");
    EXPECT_EQ(subtype, kJavaScriptSubtype);

    const ComponentInstance ci = OpenOSAComponent(js);
    ASSERT_NE(ci, 0u);
    OSAID script = 0, result = 0;
    ASSERT_EQ(OSACompile(ci, "'a' + 'b'", &script), 0);
    ASSERT_EQ(OSAExecute(ci, script, &result), 0);
    std::string text;
    EXPECT_EQ(OSADisplay(ci, result, true, &text), 0);
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(OSADisplay(ci, result, false, &text), 0);
    EXPECT_EQ(text, "\"ab\"");
    OSAID number = 0;
    ASSERT_EQ(OSACompile(ci, "6 * 7", &number), 0);
    ASSERT_EQ(OSAExecute(ci, number, &result), 0);
    EXPECT_EQ(OSADisplay(ci, result, false, &text), 0);
    EXPECT_EQ(text, "42");

    // A syntax error on the second line: its message and that line's range.
    OSAID bad = 0;
    EXPECT_EQ(OSACompile(ci, "var a = 1;\nvar = ;\n", &bad), kOSAErrScript);
    std::string message;
    int32_t start = -1, end = -1;
    EXPECT_EQ(OSAScriptErrorMessage(ci, &message), 0);
    EXPECT_NE(message.find("SyntaxError"), std::string::npos);
    EXPECT_EQ(OSAScriptErrorRange(ci, &start, &end), 0);
    EXPECT_EQ(start, 11);
    EXPECT_EQ(end, 18);
    // A failure while running keeps the component's message.
    ASSERT_EQ(OSACompile(ci, "nothere + 1", &bad), 0);
    EXPECT_EQ(OSAExecute(ci, bad, &result), kOSAErrScript);
    EXPECT_EQ(OSAScriptErrorMessage(ci, &message), 0);
    EXPECT_NE(message.find("ReferenceError"), std::string::npos);

    std::string data;
    ASSERT_EQ(OSAStore(ci, script, &data), 0);
    OSType type = 0;
    EXPECT_EQ(OSAGetStorageType(data, &type), 0);
    EXPECT_EQ(type, kJavaScriptSubtype);
    OSAID loaded = 0;
    ASSERT_EQ(OSALoad(ci, data, &loaded), 0);
    EXPECT_EQ(OSAGetSource(ci, loaded, &text), 0);
    EXPECT_EQ(text, "'a' + 'b'");
    std::string foreign = data;
    foreign.replace(foreign.size() - 12, 4, "ascr");
    EXPECT_EQ(OSALoad(ci, foreign, &loaded), kOSAErrComponentUnavailable);
    EXPECT_EQ(OSAGetStorageType("FasdUAS", &type), kOSAErrBadStorage);
    EXPECT_EQ(OSALoad(ci, data.substr(1), &loaded), kOSAErrBadStorage);

    EXPECT_EQ(CloseOSAComponent(ci), 0);
    EXPECT_EQ(CloseOSAComponent(ci), kOSAErrBadInstance);
    EXPECT_EQ(OSAExecute(ci, script, &result), kOSAErrBadInstance);
}
