// The compiled form of a handler: its listing for one handler of every structure (a golden file), the
// forms going with their script's entry, and an extent the compiler found that a block run inside a
// part does not take.
#include "runtime/interpreter/compiledRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/controlRT_testkit.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/types/errors.h"
#include "testing/script/scriptkit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::filesystem::path kTestData =
    std::filesystem::path(TV_SOURCE_DIR) / "runtime/interpreter/testdata/compiled";

std::string readfile(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// LF as the script's CR.
std::string scripttext(std::string s) {
    for (char& c : s)
        if (c == '\n') c = '\r';
    return s;
}

// The compiled forms kept for a live script cache entry, and the entry's text.
const CompiledScript* formsof(const uint8_t** text) {
    const HierSlot* entries =
        reinterpret_cast<const HierSlot*>(HandlePtr(mainglobals.interpreter.scriptcache));
    for (int32_t i = 0; i < interpreterown().scriptcachecount; i++) {
        auto it = interpreterown().compiled.find(entries[i].atoms.id);
        if (it == interpreterown().compiled.end() || it->second.handlers.empty()) continue;
        *text = entries[i].text;
        return &it->second;
    }
    return nullptr;
}

TEST(Compiled, TheListingOfAHandlerOfEveryStructure) {
    ControlKit ck;
    ck.kit().load(scripttext(readfile(kTestData / "structures.script")));
    std::string value;
    ASSERT_EQ(ck.kit().callfunction("structures(9)", &value), 0);
    EXPECT_EQ(value, "1616 2");
    const uint8_t* text = nullptr;
    const CompiledScript* script = formsof(&text);
    ASSERT_NE(script, nullptr);
    ASSERT_EQ(script->handlers.size(), 1u);
    const std::string listing = dumpcompiled(*script->handlers[0], text);
    EXPECT_EQ(listing, readfile(kTestData / "structures.compiled")) << listing;

    // Run again, the handler runs its form: no second one is made.
    ASSERT_EQ(ck.kit().callfunction("structures(12)", &value), 0);
    EXPECT_EQ(value, "1616 3");
    EXPECT_EQ(formsof(&text)->handlers.size(), 1u);
}

TEST(Compiled, AScriptsFormsGoWithItsEntry) {
    ControlKit ck;
    ck.kit().load("function t\rreturn 1\rend t\r");
    std::string value;
    ASSERT_EQ(ck.kit().callfunction("t()", &value), 0);
    ASSERT_EQ(interpreterown().compiled.size(), 1u);
    const uint32_t first = interpreterown().compiled.begin()->first;
    // A new script for the same object: the entry of the old one, and its forms, go.
    ck.kit().load("function t\rreturn 2\rend t\r");
    ASSERT_EQ(ck.kit().callfunction("t()", &value), 0);
    EXPECT_EQ(value, "2");
    EXPECT_EQ(interpreterown().compiled.count(first), 0u);
}

// The if inside the try lines has no end if there (the try's block ends at its catch line): it answers
// its error there, caught by the try, though the compiler's crawl over the whole handler found an end if
// after the try.
TEST(Compiled, AnExtentPastTheBlockRunningIsNotTaken) {
    ControlKit ck;
    std::string value;
    EXPECT_EQ(ck.runbody("try\rif true then\rput \"then\" after out\rcatch e\rput \"caught \" & e after "
                         "out\rend try\rput \"!\" after out\rexit t\rend if",
                         &value),
              0);
    EXPECT_EQ(ck.kit().global("out"), "caught " + std::to_string(kErrNoEndIf) + "!");
}

}  // namespace
