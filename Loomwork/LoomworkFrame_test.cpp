/*
 * Checks at compile time that exports have the types of the runtime's NSDProcs slots, then runs
 * the frame's own exports. The reporter and setter callbacks copy what the frame passes them into
 * globals, which the tests read afterwards. The Frame fixture clears the callback record and the
 * captured report, but the public pool, the result setter, a pending injection and the remembered
 * version answers last for the whole process. A test that touches those has to restore them or
 * allow for earlier use.
 */
#include "Loomwork/LoomworkExports.h"
#include "Loomwork/LoomworkFrame.h"
#include "runtime/cocoabridge/nsdprocs.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

// Every decimal export has exactly the type of the runtime's slot it is bound into.
#define SAME_SLOT(name) static_assert(std::is_same_v<decltype(&::name), decltype(NSDProcs::name)>, #name)
// These checks cost nothing at run time: when an export or its slot changes type alone, the build
// stops and names the function.
SAME_SLOT(servicePublicPool);
SAME_SLOT(nsdFlushCachedNumberFormatters);
SAME_SLOT(nsdInitWithString);
SAME_SLOT(nsdCreateString);
SAME_SLOT(nsdCreateFormattedString);
SAME_SLOT(nsdInitWithFormattedStringUsingLocale);
SAME_SLOT(nsdLegacyInitWithStringAndFormat);
SAME_SLOT(nsdLegacyCreateStringWithFormat);
SAME_SLOT(nsdCompact);
SAME_SLOT(nsdCompare);
SAME_SLOT(nsdCopy);
SAME_SLOT(nsdNormalize);
SAME_SLOT(nsdRound);
SAME_SLOT(nsdAdd);
SAME_SLOT(nsdSubtract);
SAME_SLOT(nsdMultiply);
SAME_SLOT(nsdDivide);
SAME_SLOT(nsdPower);
SAME_SLOT(nsdMultiplyByPowerOf10);
SAME_SLOT(nsdIsNaN);
SAME_SLOT(nsdOne);
SAME_SLOT(nsdZero);
SAME_SLOT(nsdMinimumDecimalNumber);
SAME_SLOT(nsdMaximumDecimalNumber);
SAME_SLOT(nsdFloor);
SAME_SLOT(nsdCeiling);
SAME_SLOT(nsdDiv);
SAME_SLOT(nsdMod);
SAME_SLOT(nsdToBool);
SAME_SLOT(nsdToFloat);
SAME_SLOT(nsdToDouble);
SAME_SLOT(nsdToChar);
SAME_SLOT(nsdToUChar);
SAME_SLOT(nsdToShort);
SAME_SLOT(nsdToUShort);
SAME_SLOT(nsdToInt);
SAME_SLOT(nsdToUInt);
SAME_SLOT(nsdToLong);
SAME_SLOT(nsdToULong);
SAME_SLOT(nsdToLongLong);
SAME_SLOT(nsdToULongLong);
SAME_SLOT(boolToNSD);
SAME_SLOT(floatToNSD);
SAME_SLOT(doubleToNSD);
SAME_SLOT(charToNSD);
SAME_SLOT(ucharToNSD);
SAME_SLOT(shortToNSD);
SAME_SLOT(ushortToNSD);
SAME_SLOT(intToNSD);
SAME_SLOT(uintToNSD);
SAME_SLOT(longToNSD);
SAME_SLOT(ulongToNSD);
SAME_SLOT(longLongToNSD);
SAME_SLOT(ulongLongToNSD);
SAME_SLOT(nsdCreateLocalString);
SAME_SLOT(nsdGetNumberParts);
SAME_SLOT(isLatinLanguage);
SAME_SLOT(InitCarbonCallbacks);
SAME_SLOT(nsdSin);
SAME_SLOT(nsdCos);
SAME_SLOT(nsdTan);
SAME_SLOT(nsdAtan);
SAME_SLOT(nsdSqrt);
SAME_SLOT(nsdExp);
SAME_SLOT(nsdExp1);
SAME_SLOT(nsdExp2);
SAME_SLOT(nsdFactorial);
SAME_SLOT(nsdLog);
SAME_SLOT(nsdLn);
SAME_SLOT(nsdLn1);
SAME_SLOT(nsdIsInteger);
SAME_SLOT(nsdIsOdd);
SAME_SLOT(nsdNthRoot);
SAME_SLOT(nsdAnnuity);
SAME_SLOT(nsdCompound);

namespace {
// The caller owns the new string and must release it or hand it to the pool; cf16 works the same
// way.
CFStringRef cf(const char* s) {
    return CFStringCreateWithCString(nullptr, s, kCFStringEncodingUTF8);
}
CFStringRef cf16(const std::u16string& s) {
    return CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(s.data()),
                                        CFIndex(s.size()));
}

// reasonNull is kept apart because a null reason and an empty one both leave reason as "".
struct Report {
    int calls = 0;
    std::string name, reason, function;
    bool reasonNull = false;
    int line = 0;
};
Report gReport;
// The texts are copied here because the frame's pointers end with the call.
void reporter(const void*, const char* name, const char* reason, const char*, const char* function,
              int line) {
    gReport.calls++;
    gReport.name = name ? name : "";
    gReport.reasonNull = reason == nullptr;
    gReport.reason = reason ? reason : "";
    gReport.function = function ? function : "";
    gReport.line = line;
}

std::string gResult;
bool gResultNull = false;
int setter(CFStringRef text) {
    gResultNull = text == nullptr;
    // Starting from an empty buffer makes a null text leave gResult empty; gResultNull tells the
    // two cases apart.
    char buf[256] = "";
    if (text) CFStringGetCString(text, buf, sizeof buf, kCFStringEncodingUTF8);
    gResult = buf;
    return 0;
}

class Frame : public ::testing::Test {
  protected:
    // With an empty record there is no reporter, so a test that expects reports must install one
    // itself.
    void SetUp() override {
        carbacks = CarbonCallbacks{};
        gReport = Report{};
    }
    void TearDown() override { carbacks = CarbonCallbacks{}; }
};

TEST_F(Frame, PublicPoolRenewedOnlyWhenNotBusy) {
    // Renewing first releases what earlier tests left in the pool, so the count taken below
    // changes only through this test's string.
    servicePublicPool(0);
    AutoreleasePool* first = publicpool;
    ASSERT_NE(first, nullptr);
    long before = CFLiveObjectCount();
    // The pool takes over the only reference to the string, so the renewal below is what destroys
    // it.
    LWAutorelease(cf("kept until the next renewal"));
    EXPECT_EQ(CFLiveObjectCount(), before + 1);
    servicePublicPool(1);  // a bundle call is in progress: nothing is released
    EXPECT_EQ(publicpool, first);
    EXPECT_EQ(CFLiveObjectCount(), before + 1);
    servicePublicPool(0);
    EXPECT_EQ(CFLiveObjectCount(), before);
    EXPECT_NE(publicpool, nullptr);
}

TEST_F(Frame, ExceptionWithoutReporterGivesFailureValue) {
    // Nothing is raised yet; the exception waits for the next guarded body, here the first address
    // check.
    LWInjectException("NSRangeException", u"out of range");
    EXPECT_EQ(NSStringIsValidEmail(CFSTR("a@b.c")), 0);
    EXPECT_EQ(gReport.calls, 0);
    // The injected exception is gone: the next call works.
    EXPECT_EQ(NSStringIsValidEmail(CFSTR("a@b.c")), 1);
}

TEST_F(Frame, ExceptionIsReportedWithMacRomanTexts) {
    // The last member becomes exceptionReporterProc, the one callback the frame's report uses.
    CarbonCallbacks record{1, nullptr, nullptr, reporter};
    InitCarbonCallbacks(&record);  // copied: the record may be temporary
    LWInjectException("NSInvalidArgumentException", u"caf\u00e9 refused");
    servicePublicPool(0);
    ASSERT_EQ(gReport.calls, 1);
    EXPECT_EQ(gReport.name, "NSInvalidArgumentException");
    // U+00E9 is the single byte 8E in MacRoman. The blank after it also ends the hex escape in the
    // literal.
    EXPECT_EQ(gReport.reason, "caf\x8E refused");  // MacRoman e acute
    // The guard macro reads __func__ outside its lambda, so the report names the export and not
    // the lambda.
    EXPECT_EQ(gReport.function, "servicePublicPool");
    EXPECT_GT(gReport.line, 0);
    // A reason MacRoman cannot hold reaches the reporter as nullptr.
    LWInjectException("NSGenericException", u"\u4e2d\u6587");
    // The text logged does not matter: the injected exception is raised before nslog reads it.
    nslog(CFSTR("x"));
    ASSERT_EQ(gReport.calls, 2);
    EXPECT_TRUE(gReport.reasonNull);
    EXPECT_EQ(gReport.function, "nslog");
}

TEST_F(Frame, ReportErrorPassesDescriptionAndReason) {
    InitResult(setter);
    CFErrorRef e = CFErrorCreateWithTexts(nullptr, CFSTR("The store refused"), CFSTR("the disk is full"));
    ReportError(e);
    EXPECT_EQ(gResult, "The store refused : the disk is full");
    CFRelease(e);
    e = CFErrorCreateWithTexts(nullptr, CFSTR("No reason"), nullptr);
    ReportError(e);
    // A missing reason is spelled out, so the separator is still followed by text.
    EXPECT_EQ(gResult, "No reason : (null)");
    CFRelease(e);
    LWInjectException("NSGenericException", u"boom");
    // The injected exception is raised before the error is looked at, so the null argument is not
    // used. The setter is still called, with nullptr.
    ReportError(nullptr);
    EXPECT_TRUE(gResultNull);
    // The fixture does not reset the setter, so it is removed here; the renewal after it releases
    // the texts ReportError left in the pool.
    InitResult(nullptr);
    servicePublicPool(0);
}

// The last two rows are Arabic-Indic and Devanagari digits: the test goes by Unicode category, not
// by the range 0 to 9. Empty text counts as no digits.
TEST_F(Frame, AllDigits) {
    struct {
        std::u16string text;
        uint8_t digits;
    } cases[] = {{u"", 0},      {u"0123", 1}, {u"12a", 0}, {u"1 2", 0}, {u"\u0661\u0662\u0663", 1},
                 {u"\u0966", 1}};
    for (const auto& c : cases) {
        CFStringRef s = cf16(c.text);
        EXPECT_EQ(isAllDigits(s), c.digits);
        CFRelease(s);
    }
}

TEST_F(Frame, EmailAddresses) {
    // In "256" no octet alternative fits, since 25 may be followed only by 0 to 5. The quoted
    // blank passes only after a backslash, because the plain quoted set skips 0x20. The last row
    // is three octets with dots, then a tag, a colon and content, which the pattern's final
    // alternative takes.
    struct {
        const char* text;
        uint8_t valid;
    } cases[] = {
        {"jane.doe@example.com", 1},
        {"jane.Doe@example.com", 0},  // a capital outside quotes
        {"jane@localhost", 0},        // a domain without a dot
        {"jane@[192.168.0.1]", 1},    // a bracketed IPv4 literal
        {"jane@[256.1.1.1]", 0},
        {"\"jane doe\"@example.com", 0},  // a quoted blank
        {"\"jane\\ doe\"@example.com", 1},
        {"j+tag!#$%&'*/=?^_`{|}~-@a-b.example.org", 1},
        {"jane@-example.com", 0},
        {"jane@example-.com", 0},
        {"jane..doe@example.com", 0},
        {"@example.com", 0},
        {"jane@[IPv6:abc]", 0},  // letters are lower case only
        {"jane@[1.2.3.ipv6:fe80]", 1},
    };
    for (const auto& c : cases) {
        CFStringRef s = cf(c.text);
        // The address is added to the message, as the line number alone would not tell which row
        // failed.
        EXPECT_EQ(NSStringIsValidEmail(s), c.valid) << c.text;
        CFRelease(s);
    }
}

TEST_F(Frame, VersionTestsAskOnce) {
    int before = LWGestaltCallCount();
    uint8_t first = RunningOnCarbonXdotsix();
    EXPECT_EQ(RunningOnCarbonXdotsix(), first);
    // At most one more, not exactly one: the answer is remembered for the process, so an earlier
    // call may already have asked.
    EXPECT_LE(LWGestaltCallCount(), before + 1);
    EXPECT_TRUE(RunningOnCarbonXdotfive());
    EXPECT_TRUE(RunningOnCarbonXdotseven());
}

TEST_F(Frame, LoadFrameworkBundle) {
    // Without a place for the result the call returns before it touches the file system.
    EXPECT_EQ(LoadFrameworkBundle(CFSTR("x.bundle"), nullptr), -1);
    // A non-null start value shows that the failing call itself cleared the pointer.
    CFBundleRef b = reinterpret_cast<CFBundleRef>(1);
    // The name is acceptable, so this gets as far as looking for the bundle, and it makes the
    // Frameworks folder beside the test program if there is none.
    EXPECT_EQ(LoadFrameworkBundle(CFSTR("no such.bundle"), &b), -4960);
    EXPECT_EQ(b, nullptr);
    // This gives the same code for another reason: the slash is refused before any path is built
    // from the name.
    EXPECT_EQ(LoadFrameworkBundle(CFSTR("../escape.bundle"), &b), -4960);
    EXPECT_EQ(b, nullptr);
}
}  // namespace
