// The later bundles' small services through the bound slots, and their answers without the slots.
#include "runtime/cocoabridge/bridgeservicesRT.h"

#include "platform/print/PrintSession.h"
#include "runtime/cocoabridge/bridge_testkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string textof(Handle h) {
    return std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
}

TEST(BridgeServices, CallStackAndFontTestsThroughTheSecondBundle) {
    ASSERT_EQ(bindbridgefortests(), 0);
    Handle h = nsCallStack(0);
    ASSERT_NE(h, nilhandle);
    const std::string stack = textof(h);
    DisposeHandle(h);
    ASSERT_FALSE(stack.empty());
    EXPECT_EQ(stack.back(), '\r');
    EXPECT_TRUE(CTQualifyFieldFont(20));   // Times, drawn by Liberation Serif
    EXPECT_TRUE(CTQualifyScriptFont(22));  // Courier
    // A number the host gave a family on first use is the host's alone.
    EXPECT_TRUE(CTQualifyFieldFont(1500));
    EXPECT_TRUE(CTQualifyScriptFont(1500));
    PMPageFormatRecord format = PMLetterPageFormat(36, 36, 36, 36);
    CFStringRef printer = nullptr;
    const int32_t status = PageFormatGetPrinterID(&format, &printer);
    EXPECT_TRUE(status == 0 || status == kPMNoPrinter) << status;
    EXPECT_EQ(status == 0, printer != nullptr);
    if (printer) CFRelease(printer);
}

TEST(BridgeServices, WithoutTheSlotsAnswerAsAnOlderSystem) {
    ASSERT_EQ(bindbridgefortests(), 0);
    KeepState keep(*cocoaprocs());
    cocoaprocs()->callstack = nullptr;
    cocoaprocs()->ctQualifyFieldFont = nullptr;
    cocoaprocs()->ctQualifyScriptFont = nullptr;
    cocoaprocs()->pmPageFormatGetPrinterID = nullptr;
    Handle h = nsCallStack(0);
    ASSERT_NE(h, nilhandle);
    EXPECT_EQ(GetHandleSize(h), 0);
    DisposeHandle(h);
    EXPECT_TRUE(CTQualifyFieldFont(-7));
    EXPECT_TRUE(CTQualifyScriptFont(-7));
    CFStringRef printer = CFStringRef(nullptr);
    EXPECT_EQ(PageFormatGetPrinterID(nullptr, &printer), kPMInvalidParameter);
    EXPECT_EQ(printer, nullptr);
}

}  // namespace
