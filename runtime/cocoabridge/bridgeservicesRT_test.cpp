// The later bundles' small services through the bound slots, and their answers without the slots.
#include "runtime/cocoabridge/bridgeservicesRT.h"

#include "platform/print/PrintSession.h"
#include "platform/quickdraw/ImageDecode.h"
#include "platform/quickdraw/ImageEncode.h"
#include "runtime/cocoabridge/bridge_testkit.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The length comes from the handle's size and not from a terminator, so zero bytes survive and an
// empty handle gives an empty string. The text is copied, so the handle may be disposed of right
// after.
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
    // Either status passes, because the answer depends on whether the machine running the test has
    // a printer.
    EXPECT_TRUE(status == 0 || status == kPMNoPrinter) << status;
    // The string must be there exactly when the status is 0; only then is there something to
    // release.
    EXPECT_EQ(status == 0, printer != nullptr);
    if (printer) CFRelease(printer);
}

// Image data from the host crosses as plain bytes and comes back as a TIFF of the same picture.
TEST(BridgeServices, ImageDataBecomesTIFF) {
    ASSERT_EQ(bindbridgefortests(), 0);
    constexpr int32_t kW = 3, kH = 2;
    // Each pixel is 0x00RRGGBB. Pure red and pure blue expose swapped channels, and unequal sides
    // expose a swapped width and height.
    const uint32_t pixels[kW * kH] = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000000};
    Handle png = nilhandle;
    ASSERT_EQ(ImageEncodePNG(reinterpret_cast<const uint8_t*>(pixels), kW, kH, kW * 4, false, &png), noErr);
    CFDataRef data = CFDataCreate(nullptr, HandlePtr(png), CFIndex(GetHandleSize(png)));
    // CFDataCreate copied the bytes, so the PNG handle can go before the data is used.
    DisposeHandle(png);
    Handle tiff = nilhandle;
    ASSERT_TRUE(TIFFFromImageData(data, &tiff));
    CFRelease(data);
    // This points into the handle's own block, so the handle has to live until the decoder has
    // finished.
    const uint8_t* t = HandlePtr(tiff);
    ASSERT_EQ(ImageFormatOf(t, size_t(GetHandleSize(tiff))), ImageFormat::tiff);
    Ptr back = nullptr;
    int32_t w = 0, h = 0;
    ASSERT_EQ(ImageDecode(t, size_t(GetHandleSize(tiff)), &back, &w, &h), noErr);
    DisposeHandle(tiff);
    ASSERT_EQ(w, kW);
    ASSERT_EQ(h, kH);
    for (int i = 0; i < kW * kH; i++) {
        uint32_t got = 0;
        // The decoded rows are read as packed, 12 bytes each: pixel 4 (second row, second column)
        // is at byte 16.
        std::memcpy(&got, back + 4 * i, 4);
        // The mask drops the top byte, so only colour is compared.
        EXPECT_EQ(got & 0xFFFFFF, pixels[i]) << i;
    }
    DisposePtr(back);
    // Bytes that are no image: false, and the handle variable as it was.
    CFDataRef junk = CFDataCreate(nullptr, reinterpret_cast<const uint8_t*>("not a picture"), 13);
    // A made-up value that is only compared, never dereferenced or disposed of.
    Handle kept{0x12345};
    EXPECT_FALSE(TIFFFromImageData(junk, &kept));
    EXPECT_EQ(kept.id, 0x12345u);
    CFRelease(junk);
}

TEST(BridgeServices, WithoutTheSlotsAnswerAsAnOlderSystem) {
    ASSERT_EQ(bindbridgefortests(), 0);
    // This has to come before the slots are cleared: the table is shared, and bindbridgefortests
    // returns early once bound, so it would not refill them.
    KeepState keep(*cocoaprocs());
    cocoaprocs()->callstack = nullptr;
    cocoaprocs()->ctQualifyFieldFont = nullptr;
    cocoaprocs()->ctQualifyScriptFont = nullptr;
    cocoaprocs()->pmPageFormatGetPrinterID = nullptr;
    cocoaprocs()->getTIFFromCFData = nullptr;
    Handle h = nsCallStack(0);
    ASSERT_NE(h, nilhandle);
    EXPECT_EQ(GetHandleSize(h), 0);
    DisposeHandle(h);
    EXPECT_TRUE(CTQualifyFieldFont(-7));
    EXPECT_TRUE(CTQualifyScriptFont(-7));
    CFStringRef printer = CFStringRef(nullptr);
    // The null format is never read, since the empty slot is answered first.
    EXPECT_EQ(PageFormatGetPrinterID(nullptr, &printer), kPMInvalidParameter);
    EXPECT_EQ(printer, nullptr);
    CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const uint8_t*>("GIF89a"), 6);
    Handle none = nilhandle;
    EXPECT_FALSE(TIFFFromImageData(data, &none));
    CFRelease(data);
}

}  // namespace
