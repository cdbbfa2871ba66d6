// The bridge bundle binding against stand-in bundles (fixtures/bridgebundle.cpp): what binds, what a
// missing name leaves empty, and a failure that stays recorded.
#include "editor/core/mainglobalsMP.h"
#include "editor/shell/bridgeMP.h"
#include "platform/foundation/CFCore.h"
#include "runtime/cocoabridge/bridgetables.h"
#include "testing/state/keepstate.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace pellamy {
namespace {

namespace fs = std::filesystem;

struct FixtureState {
    int32_t initcocoa, initcarbon, version;
    const void* reporter;
    int32_t logs, qualify;
};

// A Frameworks folder of the test's own holding the variants as "10.4.bundle" and "10.5.bundle".
class EditorBridge : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ =
            fs::temp_directory_path() / ("pellamybridge" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
        oldfolder_ = privateframeworksfolder();
        setprivateframeworksfolder(folder_.c_str());
        forgetbridge();
        editorglobals.shell.cocoastarted = 0;
    }
    void TearDown() override {
        forgetbridge();
        setprivateframeworksfolder(oldfolder_.c_str());
        fs::remove_all(folder_);
    }
    // Copies the variant in (a copy of its own, so each test loads fresh code).
    void bundles(const char* first, const char* second = nullptr) {
        fs::copy_file(fs::path(TV_BRIDGE_FIXTURES) / (std::string("edbridge_") + first + ".so"),
                      folder_ / "10.4.bundle");
        if (second)
            fs::copy_file(fs::path(TV_BRIDGE_FIXTURES) / (std::string("edbridge_") + second + ".so"),
                          folder_ / "10.5.bundle");
    }
    static FixtureState* state(int16_t bundle) {
        CFStringRef name = CFStringCreateWithCString(nullptr, "fixturestate", kCFStringEncodingUTF8);
        void* f = CFBundleGetFunctionPointerForName(static_cast<CFBundleRef>(bridgeslot(bundle)), name);
        CFRelease(name);
        return f ? reinterpret_cast<FixtureState* (*)()>(f)() : nullptr;
    }
    fs::path folder_;
    std::string oldfolder_;
    KeepState<int16_t> keep_{editorglobals.shell.cocoastarted};
};

TEST_F(EditorBridge, EveryNameBindsAndTheSecondBundleLoads) {
    bundles("full", "second");
    ASSERT_EQ(InitCocoaBundles(), 0);
    for (int16_t slot = kFirstBundle; slot < kBridgeSlots; slot++)
        EXPECT_NE(bridgeslot(slot), nullptr) << slot;
    FixtureState* first = state(kFirstBundle);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->initcocoa, 1);
    EXPECT_EQ(first->initcarbon, 1);
    EXPECT_EQ(first->version, 1);
    EXPECT_NE(first->reporter, nullptr);
    EXPECT_EQ(editorglobals.shell.cocoastarted, 1);
    // A second call answers at once.
    EXPECT_EQ(InitCocoaBundles(), 0);
    EXPECT_EQ(first->initcocoa, 1);
    EXPECT_EQ(Log("hello"), 0);
    EXPECT_EQ(first->logs, 1);
    uint8_t field = 9, script = 9;
    EXPECT_EQ(CTQualifyFont(1, 0, &field, &script), 0);
    EXPECT_EQ(field, 1);
    EXPECT_EQ(script, 0);
}

TEST_F(EditorBridge, AFirstBundleWithoutCheckOSAScriptLeavesTheSecondUnloaded) {
    bundles("nocheckosa", "second");
    ASSERT_EQ(InitCocoaBundles(), 0);
    EXPECT_EQ(bridgeslot(kCheckOSAScript), nullptr);
    for (const int16_t slot : {kSecondBundle, kLogstack, kPrinterID, kCtQualifyFont, kCtQualifyFieldFont,
                               kCtQualifyScriptFont, kCallstack})
        EXPECT_EQ(bridgeslot(slot), nullptr) << slot;
    EXPECT_NE(bridgeslot(kDoOSAScriptFile), nullptr);
    uint8_t field = 0, script = 0;
    EXPECT_EQ(CTQualifyFont(7, 0, &field, &script), 0);
    EXPECT_EQ(field, 1) << "with no font test every font suits";
    EXPECT_EQ(script, 1);
}

TEST_F(EditorBridge, FailuresAre211AndStayRecorded) {
    struct Case {
        const char* first;  // null: no first bundle
    };
    for (const Case c : {Case{nullptr}, Case{"noinitcarbon"}, Case{"cocoafalse"}}) {
        forgetbridge();
        editorglobals.shell.cocoastarted = 0;
        fs::remove(folder_ / "10.4.bundle");
        if (c.first) bundles(c.first);
        EXPECT_EQ(InitCocoaBundles(), kBridgeBindFailed) << (c.first ? c.first : "none");
        EXPECT_EQ(bridgeslot(kFirstBundle), nullptr);
        // A usable bundle now changes nothing: the failure is not tried again.
        fs::remove(folder_ / "10.4.bundle");
        bundles("full");
        EXPECT_EQ(InitCocoaBundles(), kBridgeBindFailed);
    }
    // Logging before any binding binds first, and answers its failure.
    forgetbridge();
    fs::remove(folder_ / "10.4.bundle");
    EXPECT_EQ(Log("x"), kBridgeBindFailed);
}

// The editor's own second bundle, behind a first bundle that binds: its font tests answer for the
// families the packages install, refuse a number no family has, and its printer id and call stack
// are there.
TEST_F(EditorBridge, TheEditorsSecondBundleTestsFonts) {
    bundles("full");
    fs::copy_file(fs::path(TV_PELLAMY_FRAMEWORKS) / "10.5.bundle", folder_ / "10.5.bundle");
    ASSERT_EQ(InitCocoaBundles(), 0);
    for (const int16_t slot : {kSecondBundle, kLogstack, kPrinterID, kCtQualifyFont, kCtQualifyFieldFont,
                               kCtQualifyScriptFont, kCallstack})
        EXPECT_NE(bridgeslot(slot), nullptr) << slot;
    for (int16_t family : {20, 21, 22}) {
        EXPECT_TRUE(CTQualifyFieldFont(family)) << family;
        EXPECT_TRUE(CTQualifyScriptFont(family)) << family;
        uint8_t field = 9, script = 9;
        EXPECT_EQ(CTQualifyFont(family, 0, &field, &script), 0);
        EXPECT_EQ(field, 1) << family;
        EXPECT_EQ(script, 1) << family;
    }
    EXPECT_FALSE(CTQualifyFieldFont(-7));
    EXPECT_FALSE(CTQualifyScriptFont(-7));
    uint8_t field = 9, script = 9;
    EXPECT_EQ(CTQualifyFont(-7, 0, &field, &script), 0);
    EXPECT_EQ(field, 0);
    EXPECT_EQ(script, 0);
    // fontconfig's caches are the process's for its life; this test program gives them back, so that the
    // leak checker sees nothing of theirs.
    FcFini();
}

// The editor's own first bundle binds and runs a unix task to its end through its slot.
TEST_F(EditorBridge, TheEditorsFirstBundleRunsUnixTasks) {
    fs::copy_file(fs::path(TV_PELLAMY_FRAMEWORKS) / "10.4.bundle", folder_ / "10.4.bundle");
    ASSERT_EQ(InitCocoaBundles(), 0);
    ASSERT_NE(bridgeslot(kRelaunch), nullptr);
    using UnixTask = int32_t (*)(CFStringRef, const CFStringRef*, int32_t, const uint8_t*, int32_t, uint8_t**,
                                 int32_t*, uint8_t**, int32_t*);
    const auto task = reinterpret_cast<UnixTask>(bridgeslot(kUnixTask));
    ASSERT_NE(task, nullptr);
    CFStringRef sh = CFStringCreateWithCString(nullptr, "/bin/sh", kCFStringEncodingUTF8);
    CFStringRef args[] = {CFStringCreateWithCString(nullptr, "-c", kCFStringEncodingUTF8),
                          CFStringCreateWithCString(nullptr, "printf hi; exit 5", kCFStringEncodingUTF8)};
    uint8_t* out = nullptr;
    int32_t length = 0;
    EXPECT_EQ(task(sh, args, 2, nullptr, 0, &out, &length, nullptr, nullptr), 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), size_t(length)), "hi");
    std::free(out);
    for (CFStringRef s : {sh, args[0], args[1]}) CFRelease(s);
}

// The editor's own two bundles bind whole: every name of the first is found, so the second loads and
// the font menus are filtered; the first's conversions, locale and language test answer.
TEST_F(EditorBridge, TheEditorsOwnBundlesBindEveryName) {
    for (const char* file : {"10.4.bundle", "10.5.bundle"})
        fs::copy_file(fs::path(TV_PELLAMY_FRAMEWORKS) / file, folder_ / file);
    ASSERT_EQ(InitCocoaBundles(), 0);
    for (int16_t slot = kFirstBundle; slot < kBridgeSlots; slot++)
        EXPECT_NE(bridgeslot(slot), nullptr) << slot;
    EXPECT_FALSE(CTQualifyFieldFont(-7)) << "the second bundle's tests decide";
    const auto latin = reinterpret_cast<int (*)(const char*)>(bridgeslot(kIsLatinLanguage));
    EXPECT_EQ(latin("fr_FR"), 1);
    EXPECT_EQ(latin("ja_JP"), 0);
    EXPECT_EQ(latin(nullptr), 0);
    const auto rawtext =
        reinterpret_cast<CFStringRef (*)(const uint8_t*, CFIndex)>(bridgeslot(kCreateRawTextFromHTML));
    const char page[] = "<p>Hello <b>there</b></p>";
    CFStringRef text = rawtext(reinterpret_cast<const uint8_t*>(page), CFIndex(sizeof page - 1));
    ASSERT_NE(text, nullptr);
    char buf[64] = {};
    CFStringGetCString(text, buf, sizeof buf, kCFStringEncodingUTF8);
    EXPECT_STREQ(buf, "Hello there");
    CFRelease(text);
    EXPECT_EQ(rawtext(nullptr, 0), nullptr);
    const auto script = reinterpret_cast<int32_t (*)(CFStringRef, CFStringRef, CFArrayRef, CFStringRef*)>(
        bridgeslot(kDoAppleScript));
    CFStringRef answer = reinterpret_cast<CFStringRef>(1);
    EXPECT_EQ(script(nullptr, nullptr, nullptr, &answer), -1);
    EXPECT_EQ(answer, nullptr);
    // The second bundle's call stack is a handle of the editor's own memory, with its caller's frame.
    Handle stack = bridgecallstack();
    ASSERT_TRUE(HandleIsLive(stack));
    const std::string frames(reinterpret_cast<const char*>(HandlePtr(stack)), size_t(GetHandleSize(stack)));
    DisposeHandle(stack);
    EXPECT_EQ(frames.back(), '\r');
    EXPECT_NE(frames.find("bridgecallstack"), std::string::npos) << frames;
    FcFini();
}

}  // namespace
}  // namespace pellamy
