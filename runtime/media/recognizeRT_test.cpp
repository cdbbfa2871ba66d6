// The recognition properties through the set command: phrases that cannot be listened for leave the
// earlier ones, with their result message; turning recognition off forgets them.
#include "runtime/media/recognizeRT.h"

#include "runtime/commands/comRT_testkit.h"
#include "runtime/seams/MediaSeam.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using comkit::CommandTest;

// Drives the recognition properties through whole script commands and checks the phrase list,
// state text and result text they leave. Each test starts with recognition off and an empty result
// handle. The two helpers turn what buildphrases and getrecogstate give back into std::string for
// comparison.
struct Recognition : CommandTest {
    KeepState<int16_t, Handle, MediaSeam*> keeprecognition{
        mainglobals.appshell.allowRecog, mainglobals.valuecore.resulttext, mainglobals.seams.media};
    void SetUp() override {
        CommandTest::SetUp();
        startupkit::install({"mediaseam"});
        mainglobals.appshell.allowRecog = 0;
        mainglobals.valuecore.resulttext = NewHandle(0);
    }
    // The recognizer is closed whether or not the test turned recognition off, and the handle
    // SetUp made is disposed here.
    void TearDown() override {
        closespeechrecog();
        DisposeHandle(mainglobals.valuecore.resulttext);
        CommandTest::TearDown();
    }
    std::string phrases() {
        Handle h = nilhandle;
        buildphrases(&h);
        std::string s(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
        DisposeHandle(h);
        return s;
    }
    std::string state() {
        Str255 s;
        getrecogstate(s);
        return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
    }
};

TEST_F(Recognition, RefusedPhrasesKeepTheEarlierOnes) {
    EXPECT_EQ(state(), "off");
    // Recognition is off at this point, so setting phrases alone must turn it on. The two returns
    // make an empty line, which is missing from the list read back.
    ASSERT_EQ(
        kit.call("set the recognitionPhrases to \"open the door\" & return & return & \"play a sound\""), 0);
    EXPECT_EQ(mainglobals.appshell.allowRecog, 1);
    EXPECT_EQ(state(), "on");
    EXPECT_EQ(phrases(), "open the door\rplay a sound");
    // A line of 256 characters, and words the dictionary does not know.
    const struct Case {
        std::string value;
        int16_t result;
    } cases[] = {
        {"\"go\" & return & \"" + std::string(256, 'a') + "\"", kResultTooLong},
        {"\"blorfing zqxv\"", kResultPhrasesRefused},
    };
    // In the first case "go" alone would do, but the line after it is too long, so the whole value
    // is refused.
    for (const Case& c : cases) {
        // The command answers 0 even for refused phrases; the refusal shows only in the result
        // text.
        ASSERT_EQ(kit.call("set the recognitionPhrases to " + c.value), 0) << c.value;
        const uint8_t* want = resultstr(c.result);
        EXPECT_EQ(kit.result(), std::string(reinterpret_cast<const char*>(want + 1), want[0])) << c.value;
        EXPECT_EQ(phrases(), "open the door\rplay a sound") << c.value;
    }
    ASSERT_EQ(kit.call("set the allowRecognition to false"), 0);
    EXPECT_EQ(mainglobals.appshell.allowRecog, 0);
    EXPECT_EQ(phrases(), "");
    EXPECT_EQ(state(), "off");
}

}  // namespace
