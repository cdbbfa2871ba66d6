// The editor's system checks: the version tests and their one answer, the font filter, the debug line,
// the wait and the idle callback.
#include "editor/core/mainglobalsMP.h"
#include "editor/core/utilMP_system.h"
#include "platform/text/ScriptManager.h"
#include "platform/time/Timing.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace pellamy {
namespace {

TEST(EditorSystem, TheTenAndTwelveTestsReadMajorAndMinor) {
    struct Case {
        uint16_t major, minor;
        bool ten, twelve;
    } cases[] = {{10, 6, false, false},
                 {10, 10, true, false},
                 {10, 13, true, true},
                 {11, 0, true, true},
                 {12, 3, true, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(versionfrommajorminor(true, c.major, c.minor, 10), c.ten) << c.major << "." << c.minor;
        EXPECT_EQ(versionfrommajorminor(true, c.major, c.minor, 12), c.twelve) << c.major << "." << c.minor;
    }
    // A question that failed answers no.
    EXPECT_FALSE(versionfrommajorminor(false, 11, 0, 10));
}

TEST(EditorSystem, EachTestAsksOnceAndKeepsItsAnswer) {
    KeepState keep(coreown());
    coreown() = EditorCoreOwn{};
    // This system poses as 10.6.8.
    EXPECT_TRUE(RunningOnCarbonXdotfour());
    EXPECT_TRUE(RunningOnCarbonXdotsix());
    EXPECT_FALSE(RunningOnCarbonXdoten());
    EXPECT_FALSE(RunningOnCarbonXdotwelve());
    EXPECT_FALSE(RunningInRosetta());
    EXPECT_EQ(coreown().xdoten, kAnsweredNo);
    // The kept answer is given again without asking.
    coreown().xdoten = kAnsweredYes;
    EXPECT_TRUE(RunningOnCarbonXdoten());
}

TEST(EditorSystem, TheFontListLeavesOutUnnamedAndForeignFonts) {
    KeepState keep(editorglobals.core.scriptcode16);
    auto suits = [](const char* name, int16_t number) {
        Str255 s;
        s[0] = uint8_t(std::strlen(name));
        std::memcpy(s + 1, name, s[0]);
        return fontsuits(s, number);
    };
    const int16_t japanese = ScriptFirstFont(smJapanese);
    editorglobals.core.scriptcode16 = kScriptNone;
    EXPECT_TRUE(suits("Geneva", 3));
    EXPECT_FALSE(suits("??Osaka", 3));
    EXPECT_FALSE(suits("Font??", 3));
    EXPECT_TRUE(suits("Font ??", 3));  // after a space: not the menu's unreadable name
    // A Japanese font where Japanese is installed but the editor's text is Roman.
    SetSystemScript(smJapanese);
    EXPECT_FALSE(suits("Osaka", japanese));
    editorglobals.core.scriptcode16 = kScriptJapanese;
    EXPECT_TRUE(suits("Osaka", japanese));
    SetSystemScript(smRoman);
}

TEST(EditorSystem, DebugMessagesAreLinesOnStandardError) {
    const uint8_t text[] = {4, 'c', 'a', 'f', 0x8E};
    testing::internal::CaptureStderr();
    TVDebugMsg(text);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "caf\xC3\xA9\n");
}

TEST(EditorSystem, WaitsAndIdles) {
    const uint32_t start = TickCount();
    delay(0);
    delay(-5);
    delay(3);
    EXPECT_GE(TickCount() - start, 3u);
    EventRecord event{};
    event.what = nullEvent;
    int32_t sleep = 0;
    EXPECT_FALSE(Psys7MPidleproc(&event, &sleep, nullptr));
    EXPECT_EQ(sleep, 10);
    CFBundleRef bundle = nullptr;
    EXPECT_EQ(LoadFrameworkBundle(nullptr, nullptr), -1);
    EXPECT_EQ(LoadFrameworkBundle(nullptr, &bundle), 0);
    EXPECT_EQ(bundle, nullptr);
}

}  // namespace
}  // namespace pellamy
