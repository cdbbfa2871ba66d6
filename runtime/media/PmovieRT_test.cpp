// The movie time text both ways, and the result texts of movie errors. What movies do in a card
// window is seen through the player (testing/scripts/playmovie.py).
#include "runtime/media/PmovieRT.h"

#include "runtime/core/mainglobals.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "testing/movies/movies.h"
#include "testing/state/keepstate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string shortstring(const uint8_t* s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

TEST(MovieTime, TextsBecomeTimesAtTheMoviesScale) {
    // kMovieTimeScale is 600: a frame of 1/30 second is 20 units.
    struct Case {
        const char* text;
        int16_t err;
        int32_t time;
    } cases[] = {
        {"12", 0, 240},
        {"75", 0, 2 * 600 + 15 * 20},  // 75 frames are 2 seconds and 15 frames
        {"1:05", 0, 600 + 5 * 20},
        {"01:00:00", 0, 60 * 600},
        {"00:01:05:12", 0, 65 * 600 + 12 * 20},
        {"1:0:0:0:9", 0, 3600 * 600},  // a fifth number is not read
        {"0:90:00", 0, 90 * 600},      // 90 minutes
        {"2:", 0, 40},
        {"", 140, 0},
        {"x", 140, 0},
        {":3", 140, 0},
    };
    for (const Case& c : cases) {
        Str255 s{};
        s[0] = uint8_t(std::strlen(c.text));
        std::memcpy(s + 1, c.text, s[0]);
        int32_t t = -1;
        EXPECT_EQ(stringtotimevalue(1, s, &t), c.err) << c.text;
        EXPECT_EQ(t, c.time) << c.text;
    }
}

TEST(MovieTime, TimesBecomeTexts) {
    struct Case {
        int32_t time, scale;
        const char* text;
    } cases[] = {
        {0, 600, "00:00:00:00"},
        {0, 1, "00:00:00:00"},
        {12345, 0, "00:00:00:00"},
        {65 * 600 + 12 * 20, 600, "00:01:05:12"},
        {3600 * 600 + 19, 600, "01:00:00:00"},
        {90, 30, "00:00:03:00"},
        {7, 10, "00:00:00:00"},  // a scale below 30 counts no frames
    };
    for (const Case& c : cases) {
        Str255 s{};
        formatmovietime(c.time, c.scale, s);
        EXPECT_EQ(shortstring(s), c.text) << c.time << " at " << c.scale;
    }
}

TEST(MovieErrors, EachErrorSetsItsResultText) {
    KeepState<Handle> keep{mainglobals.valuecore.resulttext};
    mainglobals.valuecore.resulttext = NewHandle(0);
    auto result = [] {
        const Handle h = mainglobals.valuecore.resulttext;
        return std::string(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    };
    EXPECT_EQ(qterr(0), 0);
    EXPECT_EQ(result(), "");
    EXPECT_EQ(qterr(-2080), 0);
    EXPECT_EQ(result(), "The movie's data is out of order.");
    for (int16_t unlisted : {int16_t(-2084), int16_t(-2088), int16_t(-1), invalidMovie}) {
        EXPECT_EQ(qterr(unlisted), 0);
        EXPECT_EQ(result(), "The movie cannot be played.") << unlisted;
    }
    DisposeHandle(mainglobals.valuecore.resulttext);
}

// A movie played "repeat forever until click" ends at the first waiting click (in the background, at
// once): without the click check the play would never end.
TEST(MoviePlay, UntilClickEndsAForeverPlayAtAClick) {
    playerkit::TempProject project("movieclick", "project\nwindow W rect 100,100,300,400\nbackground B\n"
                                                 "card C background B\n");
    ASSERT_TRUE(project.built) << project.error;
    const std::string movie = project.file + ".mov";
    ASSERT_TRUE(maketestmovie(movie, 3, 0x2040C0, 32, 24));
    playerkit::PlayerRun run;
    ASSERT_TRUE(playerkit::startplayer(project.file));
    KeepState keep(mainglobals.appshell.inbackground);
    mainglobals.appshell.inbackground = 1;
    EXPECT_EQ(playerkit::typed("play movie \"" + movie + "\" repeat forever until click"), "");
    EXPECT_EQ(playerkit::typed("put the result"), "");
    std::remove(movie.c_str());
}

}  // namespace
