/*
 * Checks the contracts of the value objects: who owns what, what conversions lose, and what wrong
 * indexes or types give. Each test creates objects, reads them back through the getters and
 * releases them itself. Retain counts serve to show when an array takes and gives back its
 * references.
 */
#include "platform/cf/CFObjects.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(CFObjects, ArraysRetainTheirValuesAndReleaseThemWithTheArray) {
    CFStringRef a = CFStringCreateWithCString(nullptr, "one", kCFStringEncodingUTF8);
    CFStringRef b = CFStringCreateWithCString(nullptr, "two", kCFStringEncodingUTF8);
    const void* values[] = {a, b};
    CFArrayRef array = CFArrayCreate(nullptr, values, 2, &kCFTypeArrayCallBacks);
    // One reference is the test's own and one is the array's; when the array goes, the count falls
    // back to 1.
    EXPECT_EQ(CFGetRetainCount(a), 2);
    EXPECT_EQ(CFArrayGetCount(array), 2);
    EXPECT_EQ(CFArrayGetValueAtIndex(array, 1), b);
    EXPECT_EQ(CFArrayGetValueAtIndex(array, 2), nullptr);
    EXPECT_EQ(CFArrayGetValueAtIndex(array, -1), nullptr);
    EXPECT_EQ(CFGetTypeID(array), CFArrayGetTypeID());
    EXPECT_EQ(CFGetTypeID(a), CFStringGetTypeID());
    CFRelease(array);  // the Foundation layer's release frees the array through its own finalizer
    EXPECT_EQ(CFGetRetainCount(a), 1);
    CFRelease(a);
    CFRelease(b);
    // Without callbacks the array holds plain pointers.
    int plain = 5;
    // A capacity of 0 does not limit the array. With null callbacks it must not retain, since
    // plain is an int on the stack and not an object.
    CFMutableArrayRef m = CFArrayCreateMutable(nullptr, 0, nullptr);
    CFArrayAppendValue(m, &plain);
    EXPECT_EQ(CFArrayGetValueAtIndex(m, 0), &plain);
    CFRelease(m);
    EXPECT_EQ(CFArrayGetCount(nullptr), 0);
}

TEST(CFObjects, NumbersConvertAndReportLoss) {
    int32_t seven = 7;
    CFNumberRef n = CFNumberCreate(nullptr, kCFNumberSInt32Type, &seven);
    int64_t wide = 0;
    EXPECT_TRUE(CFNumberGetValue(n, kCFNumberSInt64Type, &wide));
    EXPECT_EQ(wide, 7);
    EXPECT_FALSE(CFNumberIsFloatType(n));
    CFRelease(n);

    double x = 2.5;
    n = CFNumberCreate(nullptr, kCFNumberDoubleType, &x);
    // The double alias, 13, is answered as its sized form, 6.
    EXPECT_EQ(CFNumberGetType(n), kCFNumberFloat64Type);
    int32_t i = 0;
    EXPECT_FALSE(CFNumberGetValue(n, kCFNumberSInt32Type, &i));  // the fraction is lost
    EXPECT_EQ(i, 2);
    CFRelease(n);

    int64_t big = int64_t(1) << 40;
    n = CFNumberCreate(nullptr, kCFNumberSInt64Type, &big);
    // 2 to the power 40 is above INT32_MAX, so the call stores INT32_MAX and returns false.
    EXPECT_FALSE(CFNumberGetValue(n, kCFNumberSInt32Type, &i));
    EXPECT_EQ(i, INT32_MAX);
    CFRelease(n);
    // An unknown type makes no number, so there is nothing to release.
    EXPECT_EQ(CFNumberCreate(nullptr, 99, &big), nullptr);
}

TEST(CFObjects, DataBooleansAndDates) {
    const uint8_t bytes[] = {0, 1, 255};
    CFDataRef d = CFDataCreate(nullptr, bytes, 3);
    ASSERT_EQ(CFDataGetLength(d), 3);
    EXPECT_EQ(CFDataGetBytePtr(d)[2], 255);
    CFRelease(d);

    EXPECT_TRUE(CFBooleanGetValue(kCFBooleanTrue));
    EXPECT_FALSE(CFBooleanGetValue(kCFBooleanFalse));
    CFRelease(kCFBooleanTrue);  // constants are never freed
    EXPECT_TRUE(CFBooleanGetValue(kCFBooleanTrue));

    CFDateRef date = CFDateCreate(nullptr, 1000.5);
    EXPECT_EQ(CFDateGetAbsoluteTime(date), 1000.5);
    EXPECT_EQ(CFGetTypeID(date), CFDateGetTypeID());
    CFRelease(date);
    EXPECT_GT(CFAbsoluteTimeGetCurrent(), 7.0e8);  // after 2023
}

}  // namespace
