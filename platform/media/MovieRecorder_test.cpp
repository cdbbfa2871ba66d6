// Recording movies: 30 frames read back by ffprobe as the animation codec at their size and count and by
// our own player at their colour; a recording of no frames holds no movie; bad arguments are refused.
#include "platform/media/MovieRecorder.h"
#include "platform/media/Movies.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string scratch(const char* name) {
    return ::testing::TempDir() + name + std::to_string(getpid()) + ".mov";
}

// What ffprobe says of the file's video stream: codec, tag, width, height and frames counted.
std::string probe(const std::string& path) {
    const std::string command =
        "ffprobe -v error -select_streams v:0 -count_frames -show_entries "
        "stream=codec_name,codec_tag_string,width,height,nb_read_frames -of csv=p=0 '" +
        path + "' 2>/dev/null";
    std::FILE* p = popen(command.c_str(), "r");
    if (!p) return "";
    std::string out;
    char line[256];
    while (std::fgets(line, sizeof line, p)) out += line;
    pclose(p);
    return out;
}

TEST(MovieRecorder, ThirtyFramesAreAnAnimationMovieOfTheirSize) {
    const std::string path = scratch("recorded");
    MovieRecorder r = 0;
    ASSERT_EQ(NewMovieRecorder(path.c_str(), 40, 30, 15, &r), 0);
    std::vector<uint32_t> frame(40 * 30, 0x00C02040);
    for (int i = 0; i < 30; i++) ASSERT_EQ(AddMovieRecorderFrame(r, frame.data()), 0);
    EXPECT_EQ(MovieRecorderFrames(r), 30);
    ASSERT_EQ(CloseMovieRecorder(r, true), 0);
    EXPECT_EQ(probe(path), "qtrle,rle ,40,30,30\n");
    // Our player reads it back: two seconds at 15 frames a second, of the colour recorded.
    Movie m = 0;
    ASSERT_EQ(OpenMovieFile(path.c_str(), &m), 0);
    EXPECT_EQ(GetMovieDuration(m), 2 * kMovieTimeScale);
    const uint32_t* px = nullptr;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(GetMovieFrame(m, &px, &w, &h));
    EXPECT_EQ(px[0] & 0xFFFFFF, 0xC02040u);
    DisposeMovie(m);
    std::remove(path.c_str());
}

TEST(MovieRecorder, NoFramesLeaveAFileWithoutAMovie) {
    const std::string path = scratch("empty");
    MovieRecorder r = 0;
    ASSERT_EQ(NewMovieRecorder(path.c_str(), 16, 16, 15, &r), 0);
    EXPECT_EQ(CloseMovieRecorder(r, true), 0);
    Movie m = 0;
    EXPECT_NE(OpenMovieFile(path.c_str(), &m), 0);
    std::remove(path.c_str());
}

TEST(MovieRecorder, RefusesWhatCannotBeRecorded) {
    MovieRecorder r = 0;
    EXPECT_EQ(NewMovieRecorder(scratch("x").c_str(), 0, 10, 15, &r), kRecorderNotMade);
    EXPECT_EQ(NewMovieRecorder(scratch("x").c_str(), 10, 10, 0, &r), kRecorderNotMade);
    EXPECT_EQ(NewMovieRecorder("/nonexistent/folder/x.mov", 10, 10, 15, &r), kRecorderNotMade);
    EXPECT_EQ(AddMovieRecorderFrame(12345, nullptr), kRecorderBadFrame);
    EXPECT_EQ(CloseMovieRecorder(12345, true), kRecorderNotWritten);
}

}  // namespace
