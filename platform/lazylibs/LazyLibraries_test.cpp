// Libraries loaded on first use: a function is bound from its library on its first call, and a library
// or function that cannot be had ends the program with a message that names it.
#include "platform/lazylibs/LazyLibraries.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

TEST(LazyLibraries, BindsTheLibrarysOwnFunction) {
    void* z = requiredlibrary("libz.so.1");
    EXPECT_EQ(requiredlibrary("libz.so.1"), z);  // the loaded library again, not a second copy
    const auto version = requiredsymbol<decltype(&zlibVersion)>(z, "zlibVersion");
    EXPECT_STREQ(version(), ZLIB_VERSION);
}

TEST(LazyLibrariesDeathTest, AMissingLibraryOrFunctionEndsTheProgramNamingIt) {
    EXPECT_DEATH(requiredlibrary("libtolvane-not-installed.so.1"),
                 "cannot load libtolvane-not-installed.so.1");
    void* z = requiredlibrary("libz.so.1");
    EXPECT_DEATH(requiredfunction(z, "tolvaneNoSuchFunction"), "cannot load tolvaneNoSuchFunction");
}

}  // namespace
