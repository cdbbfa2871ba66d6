// The installed applications: sorted absolute paths of desktop entries, the same at every call.
#include "platform/launch/Applications.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(Applications, SortedDesktopEntries) {
    const std::vector<std::string> a = InstalledApplicationPaths();
    EXPECT_EQ(InstalledApplicationPaths(), a);
    EXPECT_TRUE(std::is_sorted(a.begin(), a.end()));
    for (const std::string& path : a) {
        EXPECT_EQ(path.front(), '/') << path;
        EXPECT_EQ(path.substr(path.size() - 8), ".desktop") << path;
    }
}
