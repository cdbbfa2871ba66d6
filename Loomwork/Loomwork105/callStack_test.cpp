// The call stack's two forms, and the printer of a page format.
#include "Loomwork/Loomwork105/Exports105.h"
#include "Loomwork/Loomwork105/callStack.h"
#include "Loomwork/SpellText.h"
#include "platform/print/Printers.h"
#include "runtime/cocoabridge/nsdprocs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <type_traits>

// Checks the stack text on made-up symbol lines and on the real stack, then a page format's
// printer against the name the printing system reports, so the last test holds with or without a
// printer. The compile-time checks tie both exported functions to the pointer types in CocoaProcs.
static_assert(std::is_same_v<decltype(&::callstack), decltype(CocoaProcs::callstack)>);
static_assert(
    std::is_same_v<decltype(&::pmPageFormatGetPrinterID), decltype(CocoaProcs::pmPageFormatGetPrinterID)>);

namespace {

TEST(CallStack, ChainOfNamesStopsAtTheDispatcherOrMain) {
    const char* lines[] = {
        "./TolvanePlayer(callstack+0x1c) [0x401000]",
        "./TolvanePlayer(inner+0x10) [0x401100]",
        "./TolvanePlayer(_Z6middlev+0x20) [0x401200]",
        "/lib/libc.so.6(+0x2a) [0x7f0000]",  // no name: adds nothing
        "./TolvanePlayer(outer+0x8) [0x401300]",
        "./TolvanePlayer(_Z20aeDispatchAppleEventPK6AEDescPS_l+0x40) [0x401400]",
        "./TolvanePlayer(main+0x90) [0x401500]",
    };
    // Names start at index 2, so callstack and inner are left out. The dispatcher matches by
    // prefix, whatever parameter types its mangled name ends with.
    EXPECT_EQ(LWCallStackText(lines, 7, 1), "_Z6middlev<-outer");
    // The separator is written before a name, not after, so a nameless last line leaves no
    // trailing "<-".
    EXPECT_EQ(LWCallStackText(lines, 4, 1), "_Z6middlev");
    // The frame at index 2 without a name: the chain begins with "<-".
    const char* unnamed[] = {"a(x+0x1) [0x1]", "b(y+0x1) [0x2]", "c() [0x3]", "d(z+0x1) [0x4]",
                             "e(main+0x1) [0x5]"};
    // The separator depends on the index (3 > 2), not on whether text came before.
    EXPECT_EQ(LWCallStackText(unnamed, 5, 1), "<-z");
    const char* handler[] = {"a(x) [0x1]", "b(y) [0x2]", "c(one+0x1) [0x3]", "d(HandleEvent+0x1) [0x4]",
                             "e(two) [0x5]"};
    // Mode 7 acts as mode 1; a name without an offset ends at ")".
    EXPECT_EQ(LWCallStackText(handler, 5, 7), "one");
    // Every frame but the first on a line of its own.
    EXPECT_EQ(LWCallStackText(handler, 3, 0), "b(y) [0x2]\rc(one+0x1) [0x3]\r");
    EXPECT_EQ(LWCallStackText(handler, 1, 0), "");
}

TEST(CallStack, TakesTheCallingThreadsFrames) {
    int32_t length = -1;
    char* text = callstack(0, &length);
    ASSERT_NE(text, nullptr);
    ASSERT_GT(length, 0);
    // The buffer has no terminating null, so only the length bounds the text.
    const std::string s(text, size_t(length));
    std::free(text);
    EXPECT_EQ(s.back(), '\r');
    EXPECT_GE(std::count(s.begin(), s.end(), '\r'), 3);  // this test, gtest's runner, main at least
    EXPECT_EQ(s.find('\n'), std::string::npos);
}

TEST(PrinterID, IsThePrintingSystemsDefaultPrinter) {
    PMPageFormatRecord format = PMLetterPageFormat(36, 36, 36, 36);
    CFStringRef printer = nullptr;
    const std::string expected = DefaultPrinterName();
    const OSStatus status = pmPageFormatGetPrinterID(&format, &printer);
    if (expected.empty()) {
        EXPECT_EQ(status, kPMNoPrinter);
        EXPECT_EQ(printer, nullptr);
    } else {
        ASSERT_EQ(status, 0);
        EXPECT_EQ(LWUTF8(printer), expected);
        // A found name comes back as a new string that the caller releases.
        CFRelease(printer);
    }
    EXPECT_EQ(pmPageFormatGetPrinterID(nullptr, &printer), kPMInvalidParameter);
    EXPECT_EQ(pmPageFormatGetPrinterID(&format, nullptr), kPMInvalidParameter);
}

}  // namespace
