// Movie files and their player: the checks that refuse damaged and unknown files, and movies made by
// the test sources opened, their frames' colour and size, time and rate, segments, loops and the end.
#include "platform/files/Files.h"
#include "platform/media/Movies.h"
#include "testing/movies/movies.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The name tells one test's file from another's, and the process id keeps two runs going at once
// from writing over each other's files in the shared temporary folder.
std::string scratch(const char* name) {
    return ::testing::TempDir() + name + std::to_string(getpid()) + ".mov";
}

// An atom of that type holding `body`.
std::string atom(const char* type, const std::string& body) {
    // The size counts the atom's own 8-byte header, so a body of "xxxx" gives 12, written highest
    // byte first as 00 00 00 0C. The test cases depend on this sum to build atoms that fit, or
    // just fail to fit, their file.
    const uint32_t size = uint32_t(8 + body.size());
    std::string s{char(size >> 24), char(size >> 16), char(size >> 8), char(size)};
    return s + type + body;
}

int16_t check(const std::string& bytes) {
    return CheckMovieBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(MovieFiles, CheckTellsMoviesFromDamagedAndUnknownFiles) {
    // Nested sizes: the inner atom is 8 + 100 = 108 bytes, the outer one 8 + 108 = 116.
    const std::string moov = atom("moov", atom("mvhd", std::string(100, '\0')));
    const std::string ftyp = atom("ftyp", "qt  \0\0\0\0qt  ");
    struct Case {
        // Byte strings holding zeros are given an explicit length, since a string made from a bare
        // literal ends at its first zero. In the damaged cases one size breaks one rule: a 12-byte
        // atom cut to 10 bytes, a size of 4 that can't cover its own header, a child claiming 0x40
        // = 64 bytes inside a body of 8. The good wide atom has size 1 and its real size, 0x14 =
        // 20, in the 8 bytes after the type: 16 of header and 4 of body.
        const char* what;
        std::string bytes;
        int16_t want;
    } cases[] = {
        {"a movie", ftyp + atom("mdat", "xxxx") + moov, 0},
        {"a movie atom alone", moov, 0},
        {"a last atom to the end of the file", moov + std::string("\0\0\0\0mdat", 8) + "frames", 0},
        {"a wide atom", moov + std::string("\0\0\0\1mdat\0\0\0\0\0\0\0\x14", 16) + "four", 0},
        {"no movie atom", ftyp + atom("mdat", "xxxx"), invalidMovie},
        {"an atom past the end", moov + atom("mdat", "xxxx").substr(0, 10), invalidMovie},
        {"a size below its header", moov + std::string("\0\0\0\4free", 8), invalidMovie},
        {"a wide size past the end", moov + std::string("\0\0\0\1mdat\0\0\0\1\0\0\0\0", 16), invalidMovie},
        {"a movie atom's child past it", atom("moov", std::string("\0\0\0\x40mvhd", 8)), invalidMovie},
        {"a type not printable", moov + std::string("\0\0\0\x08\x01\x02\x03\x04", 8), invalidMovie},
        {"text", "Hello, this is no movie", cantFindHandler},
        {"empty", "", cantFindHandler},
        {"a few bytes", "\0\0", cantFindHandler},
        {"Matroska", "\x1A\x45\xDF\xA3 and more", 0},
        {"AVI", std::string("RIFF\0\0\0\0AVI LIST", 16), 0},
        {"a WAV file", std::string("RIFF\0\0\0\0WAVEfmt ", 16), cantFindHandler},
    };
    for (const Case& c : cases) EXPECT_EQ(check(c.bytes), c.want) << c.what;
}

TEST(MovieFiles, OpenRefusesMissingDamagedAndUnknownFiles) {
    // Starts as a number other than 0, so that the check below shows a failed open clears it.
    Movie m = 5;
    EXPECT_EQ(OpenMovieFile("/nonexistent/movie.mov", &m), fnfErr);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(OpenMovieFile(::testing::TempDir().c_str(), &m), fnfErr);  // a folder
    const std::string path = scratch("damaged");
    {
        // The inner block closes the stream, which puts the bytes in the file before the open
        // reads it. The second atom claims 25 bytes and only 12 are written.
        std::ofstream out(path, std::ios::binary);
        out << atom("ftyp", "qt  ") << atom("mdat", "a movie cut short").substr(0, 12);
    }
    EXPECT_EQ(OpenMovieFile(path.c_str(), &m), invalidMovie);
    {
        std::ofstream out(path, std::ios::binary);
        out << "plain text, no movie";
    }
    EXPECT_EQ(OpenMovieFile(path.c_str(), &m), cantFindHandler);
    // Atoms that pass the check but hold nothing GStreamer can play.
    {
        std::ofstream out(path, std::ios::binary);
        out << atom("moov", atom("mvhd", std::string(16, '\x7f')));
    }
    EXPECT_EQ(OpenMovieFile(path.c_str(), &m), badFileFormat);
    std::remove(path.c_str());
}

// Polls the movie until `done` holds or two seconds have passed.
template <class Done> bool pollmovie(Movie m, Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        MoviesTask(m);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class MoviePlayer : public ::testing::Test {
  protected:
    // A failed assertion here skips the test's body but not TearDown, which then disposes of movie
    // 0, a number that is ignored.
    void SetUp() override {
        path_ = scratch("player");
        ASSERT_TRUE(maketestmovie(path_, 6, 0x20C040, 32, 24, true));
        ASSERT_EQ(OpenMovieFile(path_.c_str(), &movie_), 0);
    }
    void TearDown() override {
        DisposeMovie(movie_);
        EXPECT_FALSE(IsMovie(movie_));
        std::remove(path_.c_str());
    }
    std::string path_;
    Movie movie_ = 0;
};

TEST_F(MoviePlayer, OpensPausedAtTheStartWithItsFirstFrame) {
    int32_t w = 0, h = 0;
    GetMovieNaturalSize(movie_, &w, &h);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 24);
    // Six frames at 30 a second last 0.2 seconds: 6 * 600 / 30 = 120 units.
    EXPECT_EQ(GetMovieDuration(movie_), 6 * kMovieTimeScale / 30);
    EXPECT_EQ(GetMovieTime(movie_), 0);
    EXPECT_EQ(GetMovieRate(movie_), 0);
    EXPECT_FALSE(IsMovieDone(movie_));
    const uint32_t* px = nullptr;
    ASSERT_TRUE(GetMovieFrame(movie_, &px, &w, &h));
    // The top byte of an xRGB pixel carries no colour, so it is masked off. The first and the last
    // pixel (number 767 of 32 by 24) together show that the whole picture was filled.
    EXPECT_EQ(px[0] & 0xFFFFFF, 0x20C040u);
    EXPECT_EQ(px[w * h - 1] & 0xFFFFFF, 0x20C040u);
}

TEST_F(MoviePlayer, PlaysToTheEndAndAgainFromTheStart) {
    ASSERT_EQ(SetMovieRate(movie_, 1), 0);
    ASSERT_TRUE(pollmovie(movie_, [&] { return IsMovieDone(movie_); }));
    EXPECT_EQ(GetMovieTime(movie_), GetMovieDuration(movie_));
    EXPECT_EQ(GetMovieRate(movie_), 0);
    const int64_t frames = MovieFramesTaken(movie_);
    // Not all six frames are asked for: only the newest is taken at each poll, so some may be
    // passed over. The first came with the open, so two means that playing brought at least one
    // more.
    EXPECT_GE(frames, 2);
    // Started again once done, it plays from the start.
    ASSERT_EQ(SetMovieRate(movie_, 1), 0);
    EXPECT_FALSE(IsMovieDone(movie_));
    ASSERT_TRUE(pollmovie(movie_, [&] { return IsMovieDone(movie_); }));
    EXPECT_GT(MovieFramesTaken(movie_), frames);
}

TEST_F(MoviePlayer, PlaysBackwardsFromTheEnd) {
    // Playing backwards ends at the segment's start, where a newly opened movie already stands, so
    // it is moved to the end first.
    SetMovieTimeValue(movie_, GetMovieDuration(movie_));
    ASSERT_EQ(SetMovieRate(movie_, -1), 0);
    ASSERT_TRUE(pollmovie(movie_, [&] { return IsMovieDone(movie_); }));
    EXPECT_EQ(GetMovieTime(movie_), 0);
}

TEST_F(MoviePlayer, TimeIsSetWithinTheMovieAndSegmentsBoundThePlay) {
    SetMovieTimeValue(movie_, 60);
    ASSERT_TRUE(pollmovie(movie_, [&] { return GetMovieTime(movie_) == 60; }));
    // Far past the 120 units of this movie, so the time must be clamped to its duration.
    SetMovieTimeValue(movie_, 1000000);
    ASSERT_TRUE(pollmovie(movie_, [&] { return GetMovieTime(movie_) == GetMovieDuration(movie_); }));
    // The segment from 20 for 40 units ends the play at 60.
    SetMovieActiveSegment(movie_, 20, 40);
    ASSERT_EQ(SetMovieRate(movie_, 1), 0);
    ASSERT_TRUE(pollmovie(movie_, [&] { return IsMovieDone(movie_); }));
    EXPECT_EQ(GetMovieTime(movie_), 60);
}

TEST_F(MoviePlayer, LoopsGoOnPastTheEnd) {
    for (int32_t mode : {1, 2}) {
        SetMovieTimeValue(movie_, 0);
        SetMovieLooping(movie_, mode);
        EXPECT_EQ(GetMovieLooping(movie_), mode);
        ASSERT_EQ(SetMovieRate(movie_, 2), 0);
        // More than ten new frames can't come from one pass over a movie of six, so reaching that
        // count proves it went round. At rate 2 a pass takes a tenth of a second, which leaves
        // room for many within the poll's two seconds.
        const int64_t before = MovieFramesTaken(movie_);
        // Three lengths of the movie later it still plays.
        ASSERT_TRUE(pollmovie(movie_, [&] { return MovieFramesTaken(movie_) > before + 10; })) << mode;
        EXPECT_FALSE(IsMovieDone(movie_)) << mode;
        SetMovieRate(movie_, 0);
    }
}

TEST_F(MoviePlayer, VolumeIsKeptWithinItsRange) {
    SetMovieVolume(movie_, 0.25);
    EXPECT_DOUBLE_EQ(GetMovieVolume(movie_), 0.25);
    SetMovieVolume(movie_, 3);
    EXPECT_DOUBLE_EQ(GetMovieVolume(movie_), 1);
}

TEST(MovieNumbers, NumbersOfNoMovieAnswerNothing) {
    EXPECT_FALSE(IsMovie(0));
    EXPECT_FALSE(IsMovie(12345));
    EXPECT_EQ(SetMovieRate(12345, 1), invalidMovieRef);
    EXPECT_EQ(GetMovieDuration(12345), 0);
    EXPECT_EQ(MoviesTask(12345), 0);
    // Nothing to compare here: the test passes if the call returns.
    DisposeMovie(12345);
}

}  // namespace
