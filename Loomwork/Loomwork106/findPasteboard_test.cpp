/*
 * Checks that a set find text outlives the caller's release of its string and that each read gives
 * a new object the caller must release; the empty read comes first, because a set text stays for
 * the process's life.
 */
#include "Loomwork/Loomwork106/Exports106.h"

#include <gtest/gtest.h>

namespace {

TEST(FindPasteboard, WhatIsSetIsReadBackAsANewString) {
    CFStringRef out = CFSTR("untouched");
    const CFStringRef before = out;
    EXPECT_FALSE(getGlobalFindString(&out));  // nothing set yet
    EXPECT_EQ(out, before);
    EXPECT_FALSE(setGlobalFindString(nullptr));
    EXPECT_FALSE(getGlobalFindString(nullptr));
    CFStringRef text = CFStringCreateWithCString(nullptr, "needle", kCFStringEncodingUTF8);
    ASSERT_TRUE(setGlobalFindString(text));
    ASSERT_TRUE(getGlobalFindString(&out));
    EXPECT_NE(out, text);
    EXPECT_TRUE(CFEqual(out, CFSTR("needle")));
    CFRelease(out);
    CFRelease(text);  // the pasteboard keeps its own
    ASSERT_TRUE(getGlobalFindString(&out));
    EXPECT_TRUE(CFEqual(out, CFSTR("needle")));
    CFRelease(out);
}

}  // namespace
