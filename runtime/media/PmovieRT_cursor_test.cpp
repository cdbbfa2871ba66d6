// The cursor over the movies of a card window: the arrow over a movie and its shown bar while
// movieIdle is on, the card's own cursor elsewhere, over a hidden bar, outside a shaped movie's shape,
// and over a movie that was closed.
#include "runtime/media/PmovieRT.h"

#include "platform/toolbox/Feedback.h"
#include "runtime/appshell/mainRT_mouse.h"
#include "runtime/player/mainRT_player_testkit.h"
#include "testing/movies/movies.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace playerkit;

TEST(MovieCursor, TheArrowShowsOverAMovieThatAnswersTheMouse) {
    // An oval graphic away from the movie, whose outline shapes the second movie.
    const ProjectPlayer run("moviecursor",
                            onecardmanifest("Movies") + "graphic oval Oval rect 150,150,190,230\n",
                            {{"card.script", ""}});
    ASSERT_TRUE(run.started) << run.project.error;
    const std::string movie = (std::filesystem::path(run.project.file).parent_path() / "green.mov").string();
    ASSERT_TRUE(maketestmovie(movie, 6, 0x00C000, 32, 24));
    typed("play movie \"" + movie + "\" with controller within \"20,20,84,68\"");
    const std::string m = typed("put it");
    // The box is 20,20 to 84,68 (h, v); the bar the 16 pixels under it.
    auto cursorat = [](int16_t h, int16_t v) {
        SetThemeCursor(kThemeWatchCursor);
        curscase(Point{v, h});
        return CurrentCursor();
    };
    struct Case {
        const char* what;
        int16_t h, v;
        int32_t cursor;
    };
    const Case on[] = {
        {"in the box", 30, 30, kThemeArrowCursor},
        {"on the bar", 30, 75, kThemeArrowCursor},
        {"under the bar", 30, 90, kThemePointingHandCursor},
        {"right of the box", 100, 30, kThemePointingHandCursor},
    };
    // With movieIdle off the movies leave the cursor to the card.
    EXPECT_EQ(cursorat(30, 30), kThemePointingHandCursor);
    typed("set the movieIdle to true");
    for (const Case& c : on) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cursorat(c.h, c.v), c.cursor);
    }
    typed("get movie(" + m + ", set, showController, false)");
    EXPECT_EQ(cursorat(30, 75), kThemePointingHandCursor) << "a hidden bar";
    EXPECT_EQ(cursorat(30, 30), kThemeArrowCursor);
    typed("get movie(" + m + ", remove)");
    EXPECT_EQ(cursorat(30, 30), kThemePointingHandCursor) << "a closed movie";
    // A movie shaped by the oval graphic's outline, centred in its box: its corners are the card's.
    typed("play movie \"" + movie +
          "\" with controller within \"150,150,230,190\" using card graphic \"Oval\"");
    EXPECT_EQ(typed("put the result"), "");
    EXPECT_EQ(cursorat(190, 170), kThemeArrowCursor) << "the oval's middle";
    EXPECT_EQ(cursorat(152, 152), kThemePointingHandCursor) << "a corner of the box, outside the oval";
    EXPECT_EQ(cursorat(190, 195), kThemeArrowCursor) << "the bar of the shaped movie";
    typed("set the movieIdle to false");
}

}  // namespace
