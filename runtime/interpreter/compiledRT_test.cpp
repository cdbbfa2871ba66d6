// The compiled form of a handler: the forms going with their script's entry, and an extent the compiler
// found that a block run inside a part does not take.
#include "runtime/interpreter/compiledRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/controlRT_testkit.h"
#include "runtime/interpreter/interpreterown.h"
#include "runtime/types/errors.h"
#include "testing/script/scriptkit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
