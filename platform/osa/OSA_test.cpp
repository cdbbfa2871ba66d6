// Scripting components: the registry, JavaScript scripts and handlers with typed arguments, and the
// answers for a language without a component, a failing script and a missing file.
#include "platform/osa/OSA.h"

#include <gtest/gtest.h>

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

    // A handler receives each argument with its own type.
    std::vector<OSAArgument> args(3);
    args[0].text = "t";
    args[1].kind = osaInteger;
    args[1].integer = 7;
    args[2].kind = osaBoolean;
    args[2].boolean = true;
    const std::string kinds = "kinds";
    const std::string source =
        "function kinds(a, b, c) { return typeof a + typeof b + typeof c + (b + 1) + c; }";
    EXPECT_EQ(OSADoScript("JavaScript", source, &kinds, args, &answer, &answered, &message), 0);
    EXPECT_EQ(answer, "stringnumberboolean8true");

    const std::string missing = "nothere";
    EXPECT_EQ(OSADoScript("JavaScript", source, &missing, {}, &answer, &answered, &message), kOSAScriptError);
    EXPECT_EQ(OSADoScript("JavaScript", "1 +", nullptr, {}, &answer, &answered, &message), kOSAScriptError);
    EXPECT_NE(message.find("SyntaxError"), std::string::npos);
    EXPECT_EQ(OSADoScript("JavaScript", "throw new Error('no')", nullptr, {}, &answer, &answered, &message),
              kOSAScriptError);
    EXPECT_EQ(OSADoScript("AppleScript", "1 + 2", nullptr, {}, &answer, &answered, &message), kOSANoLanguage);
    EXPECT_FALSE(answered);

    const std::string path = testing::TempDir() + "osa_script.js";
    std::ofstream(path) << "function twice(n) { return n * 2; }";
    const std::string twice = "twice";
    args.resize(1);
    args[0].kind = osaDouble;
    args[0].real = 1.25;
    EXPECT_EQ(OSADoScriptFile("JavaScript", path, &twice, args, &answer, &answered, &message), 0);
    EXPECT_EQ(answer, "2.5");
    std::remove(path.c_str());
    EXPECT_EQ(OSADoScriptFile("JavaScript", path, nullptr, {}, &answer, &answered, &message), kOSANoFile);
}
