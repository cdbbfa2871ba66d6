// Test movies: QuickTime files of `frames` frames at 30 a second, each all of one colour (0xRRGGBB),
// made by GStreamer's video test source and stored losslessly (PNG frames), optionally with a tone of
// the same length from the audio test source.
#pragma once
#include <cstdint>
#include <string>

// Writes the movie to `path`: true when the file was made.
bool maketestmovie(const std::string& path, int32_t frames, uint32_t rgb, int32_t width, int32_t height,
                   bool sound = false);
