// Movies: opening a movie file and playing it, the way the runtime's movie table drives a movie. A
// movie is named by a small number (never 0); its times are counted in units of kMovieTimeScale a
// second. Underneath is GStreamer's playbin, loaded on the first open: the pictures go to an app sink
// whose newest frame the main thread takes in MoviesTask (32-bit xRGB, as the offscreen worlds hold
// them), the sound to a second app sink in the mixer's form, whose samples MoviesTask queues on a
// channel of the mixer of SoundOutput.h (made with the first of them), so that a movie's sound is in
// the same mix, and the same sink, as every other sound; a seek drops what was queued, and a stop the
// channel with it.
//
// Before GStreamer sees a file, its bytes are checked (CheckMovieBytes): a QuickTime or MPEG-4 file's
// top-level atoms must fit the file and hold a movie atom; Matroska, AVI, Ogg and MPEG program streams
// are told by their first bytes; anything else is refused. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

using Movie = int32_t;

// Every movie's time scale: units a second.
inline constexpr int32_t kMovieTimeScale = 600;

// The movie errors these calls answer (and fnfErr, -43, for no such file).
inline constexpr int16_t invalidMovie = -2010;     // a damaged movie file
inline constexpr int16_t cantFindHandler = -2048;  // a file of no movie format known here
inline constexpr int16_t badFileFormat = -208;     // bytes the player could not decode
inline constexpr int16_t invalidMovieRef = -2009;  // not a movie that is open

// The version of the movie library underneath (GStreamer's major, minor and micro numbers), which this
// asks without starting it.
struct MovieLibraryVersion {
    uint32_t major = 0, minor = 0, micro = 0;
};
MovieLibraryVersion MoviesVersion();

// Reads up to `size` bytes at `offset` into `to`; answers the bytes read.
using MovieByteReader = std::function<size_t(uint64_t offset, uint8_t* to, size_t size)>;

// 0 when the file of that size looks like a movie, else invalidMovie or cantFindHandler.
int16_t CheckMovieFile(const MovieByteReader& read, uint64_t filesize);
// The same for bytes in memory.
int16_t CheckMovieBytes(const uint8_t* bytes, size_t size);

// Opens the movie file (a POSIX path) and prerolls it, paused at its start with its first frame taken:
// 0 with *movie, or fnfErr, invalidMovie, cantFindHandler, badFileFormat.
int16_t OpenMovieFile(const char* path, Movie* movie);
// Ends the movie and frees all it holds; a number that names no movie is ignored.
void DisposeMovie(Movie movie);
bool IsMovie(Movie movie);

// The size of its pictures (0 by 0 for a movie of sound only).
void GetMovieNaturalSize(Movie movie, int32_t* width, int32_t* height);
// Its length and its current time, in units of kMovieTimeScale.
int32_t GetMovieDuration(Movie movie);
int32_t GetMovieTime(Movie movie);
// Goes to the time (clamped to the movie), keeping the rate; the frame there is taken by MoviesTask.
void SetMovieTimeValue(Movie movie, int32_t time);
// Plays at the rate (1 normal, negative backwards, 0 paused).
int16_t SetMovieRate(Movie movie, double rate);
double GetMovieRate(Movie movie);
// The part of the movie that plays: from start for length units (the whole movie: 0 and -1).
void SetMovieActiveSegment(Movie movie, int32_t start, int32_t length);
// The sound's volume, 0 to 1.
void SetMovieVolume(Movie movie, double volume);
double GetMovieVolume(Movie movie);
// Looping: 0 none, 1 from the start again, 2 back and forth.
void SetMovieLooping(Movie movie, int32_t mode);
int32_t GetMovieLooping(Movie movie);

// Takes what the player did since the last call: the newest frame, the end, an error. Answers 1 when
// the picture changed.
int16_t MoviesTask(Movie movie);
// Whether it played to the end of its segment (in the direction of its rate) and stopped there.
bool IsMovieDone(Movie movie);
// The newest frame: its pixels (width * height, xRGB), false when none has come.
bool GetMovieFrame(Movie movie, const uint32_t** pixels, int32_t* width, int32_t* height);
// The number of frames the movie has taken so far (a test's and a benchmark's count).
int64_t MovieFramesTaken(Movie movie);
