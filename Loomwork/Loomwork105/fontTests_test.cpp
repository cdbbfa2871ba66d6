#include "Loomwork/Loomwork105/Exports105.h"
#include "runtime/cocoabridge/nsdprocs.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <type_traits>

static_assert(std::is_same_v<decltype(&::ctQualifyFieldFont), decltype(CocoaProcs::ctQualifyFieldFont)>);
static_assert(std::is_same_v<decltype(&::ctQualifyScriptFont), decltype(CocoaProcs::ctQualifyScriptFont)>);

namespace {

TEST(FontTests, PlainRomanFamiliesSuitBothUses) {
    // Times, Helvetica and Courier are drawn by Liberation's regular faces, which the packages install.
    for (int16_t family : {20, 21, 22}) {
        EXPECT_TRUE(ctQualifyFieldFont(family)) << family;
        EXPECT_TRUE(ctQualifyScriptFont(family)) << family;
    }
    // A number no family has names no font.
    EXPECT_FALSE(ctQualifyFieldFont(-7));
    EXPECT_FALSE(ctQualifyScriptFont(-7));
    // The program owns fontconfig's caches for its life; this test program gives them back, so that the
    // leak checker sees nothing of theirs.
    FcFini();
}

}  // namespace
