// The preference forms of read and write on a scratch preferences folder: the stored forms, the empty
// text that removes a key, the domain clauses and their errors.
#include "runtime/filesystem/prefsRT.h"

#include "platform/cf/CFPreferences.h"
#include "platform/loader/Consent.h"
#include "runtime/commands/comRT_testkit.h"
#include "runtime/filesystem/userfilesRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_new.h"
#include "testing/state/keepenv.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using comkit::CommandTest;

struct Preferences : CommandTest {
    void SetUp() override {
        CommandTest::SetUp();
        char tmpl[] = "/tmp/tvprefsXXXXXX";
        dir = mkdtemp(tmpl);
        env.set("XDG_CONFIG_HOME", dir);
        CFPreferencesResetForTests();
    }
    void TearDown() override {
        CFPreferencesResetForTests();
        env.restore();
        std::system(("rm -rf '" + dir + "'").c_str());
        CommandTest::TearDown();
    }
    std::string readback(const std::string& key) {
        EXPECT_EQ(kit.call("read preference \"" + key + "\""), 0);
        return kit.var("it");
    }
    // Stores key "k" of another program, org.example.other, as that program would; whether its file
    // took it.
    static bool writeotherprogram(CFPropertyListRef value) {
        CFStringRef other = CFStringCreateWithCString(nullptr, "org.example.other", kCFStringEncodingUTF8);
        CFStringRef key = CFStringCreateWithCString(nullptr, "k", kCFStringEncodingUTF8);
        CFPreferencesSetAppValue(key, value, other);
        const bool synchronized = CFPreferencesAppSynchronize(other);
        CFRelease(key);
        CFRelease(other);
        return synchronized;
    }
    std::string dir;
    KeepEnv env;
};

TEST_F(Preferences, ValuesComeBackAsTheyWereWritten) {
    struct Case {
        const char* value;  // a script expression
        const char* back;
    } cases[] = {
        {"5", "5"},
        {"\"a<b\"", "a<b"},
        {"\"caf\" & numToChar(142)", "caf\x8e"},
        {"\"x\" & tab & \"y\"", "x\ty"},
        {"true", "true"},
        {"2.5", "2.5"},
        // Integers come back as 32-bit numbers: one beyond reads as the store's 32-bit answer for it.
        {"1099511627776", "2147483647"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(kit.call(std::string("write ") + c.value + " to preference \"k\""), 0) << c.value;
        EXPECT_EQ(kit.result(), "");
        EXPECT_EQ(readback("k"), c.back) << c.value;
    }
    ASSERT_EQ(kit.call("write empty to preference \"k\""), 0);
    EXPECT_EQ(readback("k"), "");
}

TEST_F(Preferences, TheStoredFormFollowsTheBytes) {
    fred cell{};
    ASSERT_EQ(stringtonewfred(reinterpret_cast<ConstStr255Param>("\x03"
                                                                 "a\tb"),
                              &cell),
              0);
    ASSERT_EQ(cell.type, kFredShortText);
    EXPECT_TRUE(storesasdata(&cell));
    disposfred(&cell);
    const std::string forty = std::string(20, 'a') + "\t" + std::string(19, 'b');
    ASSERT_EQ(charstonewfred(forty.data(), int32_t(forty.size()), &cell), 0);
    EXPECT_FALSE(storesasdata(&cell));
    disposfred(&cell);
    ASSERT_EQ(charstonewfred("a&b", 3, &cell), 0);
    EXPECT_TRUE(storesasdata(&cell));
    disposfred(&cell);
}

// Values go only to this program's own domains: another program's, the shared one and any user's are
// refused with the result's message and no file, while any domain can still be read.
TEST_F(Preferences, DomainClauses) {
    EXPECT_EQ(kit.call("write 1 to preference \"k\" for this application"), 0);
    EXPECT_EQ(kit.result(), "");
    EXPECT_EQ(kit.call("write 1 to preference \"k\" for any host"), 0);
    EXPECT_EQ(kit.result(), "");
    CFStringRef ours = CFPreferencesCopyCurrentApplicationID();
    char id[256] = {};
    ASSERT_TRUE(CFStringGetCString(ours, id, sizeof id, kCFStringEncodingUTF8));
    CFRelease(ours);
    EXPECT_EQ(kit.call(std::string("write 7 to preference \"k\" for application id \"") + id + "\""), 0);
    EXPECT_EQ(kit.result(), "");
    EXPECT_EQ(readback("k"), "7");
    for (const char* clause : {"for any user and any host", "for any user", "for any application",
                               "for application id \"org.example.other\""}) {
        EXPECT_EQ(kit.call(std::string("write 9 to preference \"k\" ") + clause), 0) << clause;
        EXPECT_NE(kit.result(), "") << clause;
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/org.example.other.plist"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/.GlobalPreferences.plist"));
    EXPECT_EQ(readback("k"), "7");
    // Another program's values are read.
    CFStringRef seven = CFStringCreateWithCString(nullptr, "7", kCFStringEncodingUTF8);
    const bool written = writeotherprogram(seven);
    CFRelease(seven);
    ASSERT_TRUE(written);
    EXPECT_EQ(kit.call("read preference \"k\" for application id \"org.example.other\""), 0);
    EXPECT_EQ(kit.var("it"), "7");
    EXPECT_EQ(kit.call("write 1 to preference \"k\" for host"), kErrBadParameter);
    EXPECT_EQ(kit.call("read preference \"k\" for window"), kErrBadParameter);
    EXPECT_EQ(kit.call("read preference \"k\" for application \"" + dir + "\""), kErrNotAProject);
    // A bundle names its identifier in its information list.
    ASSERT_EQ(
        std::system(("mkdir -p '" + dir +
                     "/App.app/Contents' && printf '<?xml version=\"1.0\"?><plist "
                     "version=\"1.0\"><dict><key>CFBundleIdentifier</key><string>org.example.other</string>"
                     "</dict></plist>' > '" +
                     dir + "/App.app/Contents/Info.plist'")
                        .c_str()),
        0);
    std::string hfs = dir.substr(1) + ":App.app";
    for (char& c : hfs) c = c == '/' ? ':' : c;
    EXPECT_EQ(kit.call("read preference \"k\" for application \"" + hfs + "\""), 0);
    EXPECT_EQ(kit.var("it"), "7");
    EXPECT_EQ(kit.call("write 9 to preference \"k\" for application \"" + hfs + "\""), 0);
    EXPECT_NE(kit.result(), "");
    EXPECT_EQ(kit.call("read preference \"k\" for application \"" + hfs + "\""), 0);
    EXPECT_EQ(kit.var("it"), "7");
}

// The answers about projects' native code are the user's alone: a script can neither grant its project
// the right to run nor take a refusal back.
TEST_F(Preferences, TheConsentDomainIsNeverWrittenByScripts) {
    const std::string domain = std::string(" for application id \"") + kConsentDomain + "\"";
    const std::string trust = std::string("preference \"") + kConsentTrustAllKey + "\"" + domain;
    EXPECT_EQ(kit.call("write \"true\" to " + trust), 0);
    EXPECT_NE(kit.result(), "");
    EXPECT_FALSE(std::filesystem::exists(dir + "/" + kConsentDomain + ".plist"));
    // A remembered refusal stays.
    CFStringRef app = CFStringCreateWithCString(nullptr, kConsentDomain, kCFStringEncodingUTF8);
    CFStringRef key = CFStringCreateWithCString(nullptr, "/p.tv", kCFStringEncodingUTF8);
    CFPreferencesSetAppValue(key, kCFBooleanFalse, app);
    ASSERT_TRUE(CFPreferencesAppSynchronize(app));
    EXPECT_EQ(kit.call("delete preference \"/p.tv\"" + domain), 0);
    EXPECT_NE(kit.result(), "");
    CFPreferencesResetForTests();
    CFTypeRef kept = CFPreferencesCopyAppValue(key, app);
    EXPECT_NE(kept, nullptr);
    if (kept) CFRelease(kept);
    CFRelease(key);
    CFRelease(app);
}

// Delete takes a key out of the domain the write put it in, so a read finds nothing; a domain the store
// refuses leaves its message in the result and stops no script.
TEST_F(Preferences, DeleteRemovesTheKey) {
    ASSERT_EQ(kit.call("write \"v\" to preference \"k\""), 0);
    ASSERT_EQ(kit.call("write 2 to preference \"j\""), 0);
    EXPECT_EQ(kit.call("delete preference \"k\""), 0);
    EXPECT_EQ(kit.result(), "");
    EXPECT_EQ(readback("k"), "");
    EXPECT_EQ(readback("j"), "2");
    CFPreferencesResetForTests();  // and so it stays in the file
    EXPECT_EQ(readback("k"), "");
    EXPECT_EQ(readback("j"), "2");
    // Another program's values and the shared domain's stay.
    ASSERT_TRUE(writeotherprogram(kCFBooleanTrue));
    EXPECT_EQ(kit.call("delete preference \"k\" for application id \"org.example.other\""), 0);
    EXPECT_NE(kit.result(), "");
    EXPECT_EQ(kit.call("read preference \"k\" for application id \"org.example.other\""), 0);
    EXPECT_EQ(kit.var("it"), "true");
    EXPECT_EQ(kit.call("delete preference \"j\" for any application"), 0);
    EXPECT_NE(kit.result(), "");
    EXPECT_EQ(readback("j"), "2");
    EXPECT_EQ(kit.call("delete preference \"j\" for this application"), 0);
    EXPECT_EQ(readback("j"), "");
    EXPECT_EQ(kit.call("delete preference \"k\" for application id \"../out\""), 0);
    EXPECT_NE(kit.result(), "");
    const struct {
        const char* clause;
        int16_t err;
    } refused[] = {{"for any", kErrBadParameter},
                   {"for banana", kErrBadParameter},
                   {"for current window", kErrBadParameter},
                   {"now", kErrExpectedEndOfLine},
                   {"for application \"nowhere:at:all\"", kErrNotAProject}};
    for (const auto& c : refused)
        EXPECT_EQ(kit.call(std::string("delete preference \"k\" ") + c.clause), c.err) << c.clause;
}

}  // namespace
