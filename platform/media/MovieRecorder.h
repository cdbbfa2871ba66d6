// Recording a movie: frames of 32-bit xRGB pixels (as the offscreen worlds hold them) appended one at
// a time, encoded with the animation codec ('rle ', 24-bit) by GStreamer's avenc_qtrle (loaded on first
// use) and written into a QuickTime file of our own making. A recorder is named by a small number
// (never 0). Main thread only.
#pragma once
#include <cstdint>

using MovieRecorder = int32_t;

// The errors the recorder answers.
inline constexpr int16_t kRecorderNotMade = -2050;   // GStreamer or its encoder is missing, or the file
                                                     // cannot be made
inline constexpr int16_t kRecorderBadFrame = -2051;  // a frame that could not be encoded
inline constexpr int16_t kRecorderNotWritten = -2052;

// A new recording into the file (replaced when it exists) of frames of that size, at `fps` frames a
// second (1 to 600): 0 with *out, or kRecorderNotMade.
int16_t NewMovieRecorder(const char* path, int32_t width, int32_t height, int32_t fps, MovieRecorder* out);
// Appends one frame of width * height pixels: 0 or kRecorderBadFrame.
int16_t AddMovieRecorderFrame(MovieRecorder recorder, const uint32_t* pixels);
// The frames appended so far.
int32_t MovieRecorderFrames(MovieRecorder recorder);
// Ends the recording. With `finish`, the movie is written out (0 or kRecorderNotWritten; a recording of
// no frames writes a file with no movie in it); without, the file is left as it is.
int16_t CloseMovieRecorder(MovieRecorder recorder, bool finish);
