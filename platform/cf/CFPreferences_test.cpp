/*
 * Drives the preferences through their public calls and checks both the values that come back and
 * the property-list files left on disk. The fixture gives each test its own configuration folder
 * and drops the domains held in memory before and after it, since those outlive a test. Round-trip
 * tests drop them once more between writing and reading, so that a value read back must have come
 * from the file.
 */
#include "platform/cf/CFPreferences.h"
#include "testing/state/keepenv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// A private $XDG_CONFIG_HOME for each test.
class Preferences : public ::testing::Test {
  protected:
    std::filesystem::path folder;
    KeepEnv env;
    void SetUp() override {
        char tmpl[] = "/tmp/tvprefsXXXXXX";
        folder = mkdtemp(tmpl);
        // The config folder is named but not created, so the first synchronize has to make it. It
        // sits one level below the temporary folder, where a file that climbs out of it can still
        // be seen.
        env.set("XDG_CONFIG_HOME", folder / "config");
        CFPreferencesResetForTests();
    }
    void TearDown() override {
        CFPreferencesResetForTests();
        env.restore();
        std::filesystem::remove_all(folder);
    }
    // The whole content of a file in the configuration folder. A missing file gives an empty
    // string too, so an empty answer can mean that nothing was written yet.
    std::string file(const char* name) {
        std::ifstream in(folder / "config" / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// Checks the type and reads the number; -1 remains when nothing is converted, so an expected value
// should not be -1. The caller still releases the reference.
int32_t intof(CFPropertyListRef v) {
    int32_t n = -1;
    EXPECT_EQ(CFGetTypeID(v), CFNumberGetTypeID());
    CFNumberGetValue(static_cast<CFNumberRef>(v), kCFNumberSInt32Type, &n);
    return n;
}

TEST_F(Preferences, ValuesAreWrittenOnSynchronizeAndReadBack) {
    CFStringRef app = CFSTR("com.example.demo");
    int32_t seven = -7;
    double half = 0.5;
    CFNumberRef n = CFNumberCreate(nullptr, kCFNumberSInt32Type, &seven);
    CFNumberRef d = CFNumberCreate(nullptr, kCFNumberFloat64Type, &half);
    const uint8_t bytes[] = {0, 1, 2, 255};
    CFDataRef data = CFDataCreate(nullptr, bytes, 4);
    CFPreferencesSetValue(CFSTR("count"), n, app, kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
    CFPreferencesSetValue(CFSTR("ratio"), d, app, kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
    CFPreferencesSetValue(CFSTR("flag"), kCFBooleanTrue, app, kCFPreferencesCurrentUser,
                          kCFPreferencesAnyHost);
    CFPreferencesSetValue(CFSTR("blob"), data, app, kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
    CFPreferencesSetValue(CFSTR("name"), CFSTR("caf\u00e9"), app, kCFPreferencesCurrentUser,
                          kCFPreferencesAnyHost);
    CFRelease(n);
    CFRelease(d);
    CFRelease(data);
    EXPECT_TRUE(file("com.example.demo.plist").empty());  // nothing on disk before synchronizing
    ASSERT_TRUE(CFPreferencesSynchronize(app, kCFPreferencesCurrentUser, kCFPreferencesAnyHost));
    EXPECT_NE(file("com.example.demo.plist").find("<integer>-7</integer>"), std::string::npos);

    CFPreferencesResetForTests();  // read the file afresh
    CFPropertyListRef v = CFPreferencesCopyAppValue(CFSTR("count"), app);
    EXPECT_EQ(intof(v), -7);
    CFRelease(v);
    v = CFPreferencesCopyAppValue(CFSTR("ratio"), app);
    ASSERT_TRUE(CFNumberIsFloatType(static_cast<CFNumberRef>(v)));
    CFRelease(v);
    v = CFPreferencesCopyAppValue(CFSTR("flag"), app);
    // Booleans are compared by pointer: the value read must be the shared kCFBooleanTrue itself,
    // not an equal copy.
    EXPECT_EQ(v, kCFBooleanTrue);
    v = CFPreferencesCopyAppValue(CFSTR("blob"), app);
    ASSERT_EQ(CFDataGetLength(static_cast<CFDataRef>(v)), 4);
    EXPECT_EQ(CFDataGetBytePtr(static_cast<CFDataRef>(v))[3], 255);
    CFRelease(v);
    v = CFPreferencesCopyAppValue(CFSTR("name"), app);
    // The accented letter is the two bytes C3 A9 in UTF-8, so this comparison shows that the text
    // kept its encoding through the file.
    CFStringRef expected = CFStringCreateWithCString(nullptr, "caf\xc3\xa9", kCFStringEncodingUTF8);
    EXPECT_TRUE(CFEqual(v, expected));
    CFRelease(expected);
    CFRelease(v);
}

TEST_F(Preferences, NilRemovesAKeyAndOtherKeysSurvive) {
    CFStringRef app = CFSTR("demo");
    CFPreferencesSetAppValue(CFSTR("a"), CFSTR("1"), app);
    CFPreferencesSetAppValue(CFSTR("b"), CFSTR("2"), app);
    ASSERT_TRUE(CFPreferencesAppSynchronize(app));
    // From here key b exists only in the file, so removing a has to load the domain first;
    // otherwise the next write would lose b.
    CFPreferencesResetForTests();
    CFPreferencesSetAppValue(CFSTR("a"), nullptr, app);  // the file's other keys are kept
    ASSERT_TRUE(CFPreferencesAppSynchronize(app));
    CFPreferencesResetForTests();
    EXPECT_EQ(CFPreferencesCopyAppValue(CFSTR("a"), app), nullptr);
    CFPropertyListRef b = CFPreferencesCopyAppValue(CFSTR("b"), app);
    ASSERT_NE(b, nullptr);
    CFRelease(b);
    // No temporary file is left beside the domain's file.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(folder / "config")) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(Preferences, DomainsThatNameOtherFilesAreRefused) {
    for (const char* bad : {"../escape", "a/b", ".hidden", ""}) {
        CFStringRef app = CFStringCreateWithCString(nullptr, bad, kCFStringEncodingUTF8);
        CFPreferencesSetAppValue(CFSTR("k"), CFSTR("v"), app);
        EXPECT_FALSE(CFPreferencesAppSynchronize(app)) << bad;
        // The refused value must not linger in memory either.
        EXPECT_EQ(CFPreferencesCopyAppValue(CFSTR("k"), app), nullptr);
        CFRelease(app);
    }
    // Taken as a path from the config folder, "../escape" with ".plist" added would land here.
    EXPECT_FALSE(std::filesystem::exists(folder / "escape.plist"));
}

TEST_F(Preferences, CurrentHostHasItsOwnFile) {
    CFPreferencesSetValue(CFSTR("k"), kCFBooleanFalse, CFSTR("demo"), kCFPreferencesCurrentUser,
                          kCFPreferencesCurrentHost);
    ASSERT_TRUE(
        CFPreferencesSynchronize(CFSTR("demo"), kCFPreferencesCurrentUser, kCFPreferencesCurrentHost));
    // This shorthand reads the any-host domain, demo.plist, so nil shows that the host's value is
    // not mixed into it. The stored false would come back as a value, distinct from nil.
    EXPECT_EQ(CFPreferencesCopyAppValue(CFSTR("k"), CFSTR("demo")), nullptr);
    char host[256] = {};
    // The last byte stays zero, because gethostname need not terminate a name it had to cut.
    gethostname(host, sizeof host - 1);
    EXPECT_TRUE(std::filesystem::exists(folder / "config" / (std::string("demo.") + host + ".plist")));
}

TEST_F(Preferences, ADamagedStringIsDroppedWithItsKey) {
    // A NUL byte inside a string: the value is damaged, the rest of the file is sound.
    std::filesystem::create_directories(folder / "config");
    // Streaming a literal would stop at its first zero byte, so the byte goes in through a string
    // of length 1.
    std::string nul(1, '\0');
    std::ofstream(folder / "config" / "demo.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        << "<key>bad</key><string>ab" << nul << "cd</string>"
        << "<key>good</key><string>fine</string>"
        << "<key>list</key><array><string>x" << nul << "</string><string>kept</string></array>"
        << "</dict></plist>\n";
    CFStringRef app = CFSTR("demo");
    EXPECT_EQ(CFPreferencesCopyAppValue(CFSTR("bad"), app), nullptr);
    CFPropertyListRef good = CFPreferencesCopyAppValue(CFSTR("good"), app);
    ASSERT_NE(good, nullptr);
    EXPECT_TRUE(CFEqual(good, CFSTR("fine")));
    CFRelease(good);
    CFPropertyListRef list = CFPreferencesCopyAppValue(CFSTR("list"), app);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(CFGetTypeID(list), CFArrayGetTypeID());
    // Only the damaged element goes: one of the two strings is left, and "kept" moves to index 0.
    ASSERT_EQ(CFArrayGetCount(static_cast<CFArrayRef>(list)), 1);
    EXPECT_TRUE(CFEqual(CFArrayGetValueAtIndex(static_cast<CFArrayRef>(list), 0), CFSTR("kept")));
    CFRelease(list);

    // Writing the domain again leaves the damaged value out.
    CFPreferencesSetAppValue(CFSTR("more"), kCFBooleanTrue, app);
    // The added key counts as a change; without one, synchronizing would read the file again
    // instead of writing it.
    ASSERT_TRUE(CFPreferencesAppSynchronize(app));
    std::string written = file("demo.plist");
    EXPECT_EQ(written.find('\0'), std::string::npos);
    EXPECT_EQ(written.find("bad"), std::string::npos);
    EXPECT_NE(written.find("kept"), std::string::npos);
}

}  // namespace
