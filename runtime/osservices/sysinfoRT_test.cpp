// The version texts and the feature tests, against what the platform underneath reports.
#include "runtime/osservices/sysinfoRT.h"

#include "platform/media/Movies.h"
#include "platform/media/SoundDevices.h"
#include "platform/media/SoundInput.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/version.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The length comes from the first byte, since these strings carry no terminating zero.
std::string text(const uint8_t* s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

TEST(SystemInformation, VersionNumbersAsText) {
    // The cases sit on both sides of the switch of format: 0x0F00 is the last value in the short
    // form and 0x1000 the first in the long one. 0x8123 is negative as a signed number and so
    // takes the short form again.
    const struct {
        uint16_t v;
        const char* text;
    } cases[] = {
        {0x0760, "7.60"},  {0x0122, "1.22"},  {0x0482, "4.82"},  {0x0000, "0.00"},
        {0x0F00, "15.00"}, {0x1052, "10.52"}, {0x1000, "10.00"}, {0x8123, "129.23"},
    };
    for (const auto& c : cases) {
        Str255 s{};
        versiontext(c.v, s);
        EXPECT_EQ(text(s), c.text) << std::hex << c.v;
    }
}

// The movie selector is the movie library's version, the platform selector this program's own, the
// Sound Manager the sound layer's; a selector nobody answers fails with a zero answer.
TEST(SystemInformation, SelectorsAnswerWhatStandsInForTheirService) {
    KeepState<int16_t> keep{mainglobals.appshell.hasquicktime};
    const MovieLibraryVersion movies = MoviesVersion();
    ASSERT_GE(movies.major, 1u);
    int32_t answer = 0;
    ASSERT_EQ(gestaltanswer(kSelectorQuickTime, &answer), 0);
    // The expected byte is rebuilt as two decimal nibbles: major 1 gives 1, major 12 gives 1 * 16
    // + 2 = 0x12.
    EXPECT_EQ(uint32_t(answer) >> 24, movies.major / 10 * 16 + movies.major % 10);
    Str255 s{};
    getverstring(kSelectorQuickTime, 1, s);
    char expected[32];
    // The minimum mirrors the cap at 99 in the packed answer, and %02u matches its leading zero
    // nibble: minor 5 reads "05".
    std::snprintf(expected, sizeof expected, "%u.%02u", movies.major, std::min(movies.minor, 99u));
    EXPECT_EQ(text(s), expected);

    mainglobals.appshell.hasquicktime = 1;
    EXPECT_EQ(quicktimeversion(), answer);
    // Any major number from 1 up passes, as it sits in the top byte: 0x01000000 is far above 24.
    EXPECT_GT(quicktimeversion(), 24);  // what the drop handlers ask of it
    mainglobals.appshell.hasquicktime = 0;
    EXPECT_EQ(quicktimeversion(), 0);

    getverstring(kSelectorCarbon, 0, s);
    // rfind at position 0 is a prefix test: the program's version text may go on after the two
    // minor digits.
    EXPECT_EQ(std::string(kShortVersion).rfind(text(s), 0), 0u) << text(s);
    // Four characters mean one major digit, the point and two minor digits, so a major version of
    // 10 would fail here.
    EXPECT_EQ(text(s).size(), 4u);

    const SoundLayerVersion sound = SoundVersion();
    soundmgrverstr(s);
    std::snprintf(expected, sizeof expected, "%u.%u%u", sound.major, std::min(sound.minor, 9u),
                  std::min(sound.subminor, 9u));
    EXPECT_EQ(text(s), expected);
    EXPECT_EQ(soundmanagerversion() >> 24, sound.major);

    // The 7 shows that the failing call itself clears the answer.
    answer = 7;
    EXPECT_EQ(gestaltanswer(0x7A7A7A7A, &answer), gestaltUndefSelectorErr);
    EXPECT_EQ(answer, 0);
    getverstring(0x7A7A7A7A, 0, s);
    EXPECT_EQ(text(s), "0.00");
}

TEST(SystemInformation, FeatureTests) {
    EXPECT_EQ(hasaevents(), 1);
    EXPECT_EQ(hasalias(), 1);
    EXPECT_EQ(haspeech(), 1);
    EXPECT_EQ(haspeechrecog(), 1);
    EXPECT_EQ(hasquicktime(), 1);
    EXPECT_EQ(HasQuickTimeVideoEffects(), 1);
    EXPECT_EQ(hasqtvr(), 0);
    EXPECT_EQ(has32bitaddr(), 2);
    EXPECT_EQ(hasfileplay(), 1);
}

// The input device bit follows the sound input: the test source's file there or not.
TEST(SystemInformation, SoundInputFromTheSoundSelector) {
    // The value is copied at once, because the pointer from getenv may not survive the setenv
    // calls below. Afterwards the pointer only tells whether the variable was set.
    const char* before = std::getenv(kAudioSourceVariable);
    const std::string saved = before ? before : "";
    const std::string file = ::testing::TempDir() + "sysinfo-source.wav";
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_TRUE(f);
    // Four bytes are all the file holds: the test expects the device bit from the file being
    // there, not from playable sound.
    std::fputs("RIFF", f);
    std::fclose(f);
    for (const bool there : {true, false}) {
        const std::string setting = "wav:" + (there ? file : file + ".missing");
        setenv(kAudioSourceVariable, setting.c_str(), 1);
        // Starting at -1 makes an out that is never written fail the checks.
        int16_t manager = -1, device = -1;
        EXPECT_EQ(hasoundinput(&manager, &device), there ? 1 : 0);
        EXPECT_EQ(manager, 1);
        EXPECT_EQ(device, there ? 1 : 0);
    }
    // A variable that was unset is removed again, because setting it to an empty text would leave
    // it defined.
    if (before)
        setenv(kAudioSourceVariable, saved.c_str(), 1);
    else
        unsetenv(kAudioSourceVariable);
    std::remove(file.c_str());
}

}  // namespace
