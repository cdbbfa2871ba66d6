// Preference values into handles and cells: each stored kind read back, the read-only cell, and the
// domains that writing and removing are refused in. The domains are files of a temporary folder.
#include "runtime/valuecore/utilRT_prefs.h"

#include "platform/cf/CFPreferences.h"
#include "runtime/valuecore/fred_testkit.h"
#include "testing/state/keepenv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using fredkit::celltext;
using fredkit::CellUnderTest;
using fredkit::Mode;

// Each test gets a folder and a preferences state of its own, so no value set by one can be read
// by the next.
struct PrefValues : ::testing::Test {
    std::filesystem::path folder;
    CFStringRef app = kCFPreferencesCurrentApplication;
    CFStringRef key = CFSTR("k");
    KeepEnv env;
    PrefValues() {
        fredkit::bridgeup();
        char tmpl[] = "/tmp/tvprefvaluesXXXXXX";
        // mkdtemp writes the folder's name over the X's, so the template has to be a writable
        // array and not a literal.
        folder = mkdtemp(tmpl);
        env.set("XDG_CONFIG_HOME", folder);
        // The reset follows the change of XDG_CONFIG_HOME, so that the domains are looked up in
        // the new folder and nothing held from before answers for them.
        CFPreferencesResetForTests();
    }
    ~PrefValues() override {
        // Preferences are reset while the folder and the variable are still in place; only then
        // are they restored and removed.
        CFPreferencesResetForTests();
        env.restore();
        std::filesystem::remove_all(folder);
    }
    // Takes over the caller's reference: a caller that needs the value afterwards retains it
    // first. A null clears the key.
    void store(CFPropertyListRef v) {
        CFPreferencesSetAppValue(key, v, app);
        if (v) CFRelease(v);
    }
    // The result is a copy the caller has to release when it is not null.
    CFPropertyListRef storedin(CFStringRef domain) { return CFPreferencesCopyAppValue(key, domain); }
};

// The number is read through the pointer at the width t names, so t must match the variable behind
// v.
CFNumberRef number(CFNumberType t, const void* v) {
    return CFNumberCreate(nullptr, t, v);
}

// What the cell shows: its text, or its type and number.
std::string shown(const fred& c) {
    // Both forms of text show alike, so the tests do not depend on whether a text sits in the cell
    // or in a handle.
    if (c.type == kFredShortText || c.type == kFredHandText) return "text " + celltext(c);
    if (c.type == kFredBool) return c.flag ? "true" : "false";
    // The type goes in front of the number because 42 as an integer and 42 as a fraction would
    // otherwise look the same.
    return (c.type == kFredInteger    ? "integer "
            : c.type == kFredFraction ? "fraction "
                                      : "type ") +
           fredkit::plain(c.number);
}

TEST_F(PrefValues, EachKindReadsIntoACell) {
    const int32_t small = 42;
    const int64_t wide = int64_t(1) << 40;
    const double tenth = 0.1, pointfive = 1234.5, threeseven = 3.7;
    int32_t clamped = 0;  // what the store gives for the wide number as a 32-bit integer
    CFNumberRef widenumber = number(kCFNumberSInt64Type, &wide);
    // The expected number comes from the same 32-bit read the conversion makes, so the case asks
    // only that the two agree, not which number a value of 2^40 turns into.
    CFNumberGetValue(widenumber, kCFNumberSInt32Type, &clamped);
    CFRelease(widenumber);
    struct Case {
        const char* name;
        CFPropertyListRef value;
        // A std::string, because the data case has a zero byte inside: its length of 8 is the 5
        // characters of "text " and 3 bytes of data.
        std::string want;
    } cases[] = {
        {"never set", nullptr, "text "},
        {"data", CFDataCreate(nullptr, reinterpret_cast<const uint8_t*>("a\0b"), 3),
         std::string("text a\0b", 8)},
        {"string", CFStringCreateWithCString(nullptr, "caf\xC3\xA9", kCFStringEncodingUTF8), "text caf\x8E"},
        {"outside MacRoman", CFStringCreateWithCString(nullptr, "x\xE4\xB8\xADy", kCFStringEncodingUTF8),
         "text x?y"},
        {"long string",
         CFStringCreateWithCString(nullptr, std::string(40, 'q').c_str(), kCFStringEncodingUTF8),
         "text " + std::string(40, 'q')},
        {"integer", number(kCFNumberSInt32Type, &small), "integer 42"},
        {"beyond 32 bits", number(kCFNumberSInt64Type, &wide), "integer " + std::to_string(clamped)},
        {"0.1", number(kCFNumberFloat64Type, &tenth), "fraction 0.1"},
        {"1234.5", number(kCFNumberFloat64Type, &pointfive), "fraction 1234.5"},
        {"3.7", number(kCFNumberDoubleType, &threeseven), "fraction 3.7"},
        {"true", CFRetain(kCFBooleanTrue), "true"},
        {"false", CFRetain(kCFBooleanFalse), "false"},
        {"array", CFArrayCreate(nullptr, nullptr, 0, nullptr), "text "},
    };
    for (const Case& c : cases) {
        for (Mode mode : {Mode::owner, Mode::copy}) {
            // store releases what it is given and each value is stored once per mode, so it gets a
            // reference of its own; the table's is released after both modes.
            store(c.value ? CFRetain(c.value) : nullptr);
            CellUnderTest cell(mode);
            // With an old text in place, a case that expects empty text shows that the cell was
            // really cleared.
            cell.settext("old value");
            EXPECT_EQ(CFPreferencesGetAppFredValue(key, app, cell.get()), 0) << c.name;
            EXPECT_EQ(shown(*cell.get()), c.want) << c.name << " " << fredkit::modename(mode);
        }
        if (c.value) CFRelease(c.value);
    }
    // The missing cell is answered before the key is looked up.
    EXPECT_EQ(CFPreferencesGetAppFredValue(key, app, nullptr), 1);
}

TEST_F(PrefValues, AReadOnlyCellIsLeftAsItWas) {
    const int32_t n = 5;
    struct Case {
        const char* name;
        CFPropertyListRef value;
        // The first four cases are refused, numbers and booleans by the converter's own test, data
        // and strings by the call that would hand the cell its bytes. Nothing stored answers 0,
        // and yet the cell must not be emptied.
        int16_t want;
    } cases[] = {
        {"number", number(kCFNumberSInt32Type, &n), kErrReadOnly},
        {"boolean", CFRetain(kCFBooleanTrue), kErrReadOnly},
        {"data", CFDataCreate(nullptr, reinterpret_cast<const uint8_t*>("xyz"), 3), kErrReadOnly},
        {"string", CFSTR("a string long enough to need a handle of its own"), kErrReadOnly},
        {"nothing", nullptr, 0},
    };
    for (const Case& c : cases) {
        // Each value is stored just once here, so the table's own reference is handed over without
        // a retain.
        store(c.value);
        CellUnderTest cell(Mode::copy, true);
        cell.settext("kept");
        EXPECT_EQ(CFPreferencesGetAppFredValue(key, app, cell.get()), c.want) << c.name;
        EXPECT_EQ(shown(*cell.get()), "text kept") << c.name;
    }
}

TEST_F(PrefValues, HandlesOfBytes) {
    // The two leading control bytes show that the data is kept as raw bytes and not converted as
    // text.
    Handle h = fredkit::hand(std::string("\x01\x02page format", 13));
    ASSERT_EQ(CFPreferencesSetAppHandleValue(key, h, app), 1);
    CFPreferencesResetForTests();  // read back from the file
    // A new handle, separate from h, so both are disposed of.
    Handle back = CFPreferencesGetAppHandleValue(key, app);
    ASSERT_TRUE(back);
    EXPECT_EQ(fredkit::text(back), std::string("\x01\x02page format", 13));
    DebugDisposeHandle(back);

    // No handle stores nothing.
    EXPECT_EQ(CFPreferencesSetAppHandleValue(CFSTR("other"), nilhandle, app), 0);
    EXPECT_EQ(CFPreferencesCopyAppValue(CFSTR("other"), app), nullptr);

    // A value that is not data is removed: the second read finds nothing either.
    store(CFSTR("a string"));
    EXPECT_FALSE(CFPreferencesGetAppHandleValue(key, app));
    // Read directly, since the handle reader answers none for a string that is still there as well
    // as for a removed one.
    EXPECT_EQ(storedin(app), nullptr);
    EXPECT_FALSE(CFPreferencesGetAppHandleValue(key, app));
    DebugDisposeHandle(h);
}

TEST_F(PrefValues, OnlyOurOwnDomainsAreWritten) {
    Handle h = fredkit::hand("bytes");
    CFStringRef editor = CFStringCreateWithCString(nullptr, kEditorPrefsDomain, kCFStringEncodingUTF8);
    EXPECT_EQ(CFPreferencesSetAppHandleValue(key, h, editor), 1);
    // The value is read back past the function under test, to show that the answer of 1 stands for
    // a stored value.
    CFPropertyListRef v = storedin(editor);
    ASSERT_NE(v, nullptr);
    CFRelease(v);

    // Another program's domain, and any application's, are refused and keep what they hold.
    for (CFStringRef domain : {CFSTR("org.example.other"), kCFPreferencesAnyApplication}) {
        EXPECT_EQ(CFPreferencesSetAppHandleValue(key, h, domain), 0);
        EXPECT_EQ(storedin(domain), nullptr);
        // CFPreferencesSetAppValue itself has no check of the domain, so it can plant the value
        // that the refused calls must leave alone.
        CFPreferencesSetAppValue(key, CFSTR("theirs"), domain);
        EXPECT_FALSE(CFPreferencesGetAppHandleValue(key, domain));  // read, not removed
        // Had the read above removed the string, as it does in our own domains, this would be
        // null.
        v = storedin(domain);
        ASSERT_NE(v, nullptr);
        CFRelease(v);
        CellUnderTest cell(Mode::owner);
        EXPECT_EQ(CFPreferencesGetAppFredValue(key, domain, cell.get()), 0);  // reading is open
        EXPECT_EQ(shown(*cell.get()), "text theirs");
    }
    CFRelease(editor);
    DebugDisposeHandle(h);
}

// The powers of two sit on either side of a step: 2^49 has a shift of 3 and a unit of 8, which 10
// reaches at k = 0, while 2^48 has a unit of 16 and needs 100, so k = 1. 1e300 has a negative
// shift, and 0.1, with a unit of 2^56, runs through the whole loop to the cap.
TEST(DoublePlaces, FromThePrecisionOfTheNumber) {
    struct Case {
        double value;
        int32_t places;
    } cases[] = {
        {3.7, 15},
        {1234.5, 12},
        {0.1, 16},
        {0.0, 16},
        {double(int64_t(1) << 49), 0},
        {double(int64_t(1) << 48), 1},
        {1e300, 0},
        {-3.7, 15},
    };
    for (const Case& c : cases) EXPECT_EQ(doubleplaces(c.value), c.places) << c.value;
}

}  // namespace
