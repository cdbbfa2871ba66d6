// The movie time text (see PmovieRT.h): hours, minutes, seconds and frames of 1/30 second, "hh:mm:ss:ff".
#include "runtime/media/PmovieRT.h"

#include "runtime/types/errors.h"
#include "runtime/valuecore/intlRT_numbers.h"

#include <cstdio>
#include <cstring>

namespace {

// At the movie scale of 600 units a second, one frame is 600 / 30 = 20 units.
constexpr int32_t kFramesPerSecond = 30;

}  // namespace

// Overwrites the caller's short string while parsing. Out is 0 when the text has no leading
// number. Overlarge fields carry upward: "75" is 75 frames, so 2 seconds and 15 frames, or 1500
// units.
int16_t stringtotimevalue(Movie movie, StringPtr text, int32_t* out) {
    *out = 0;
    // The short string becomes NUL-terminated text in place.
    const uint8_t n = text[0];
    // The ranges overlap, so memmove is needed. The length byte's place makes room for the closing
    // NUL.
    std::memmove(text, text + 1, n);
    text[n] = 0;
    int32_t f[4] = {};
    const int16_t got =
        Sscanf(reinterpret_cast<const char*>(text), "%ld:%ld:%ld:%ld", &f[0], &f[1], &f[2], &f[3]);
    if (got < 1) return kErrBadMovieTime;
    // Right-aligned: the last number read is the frames.
    int16_t field[4] = {};
    // "1:05" reads two numbers, which go to fields 2 and 3: 1 second and 5 frames, 700 units.
    for (int16_t i = 0; i < got; i++) field[4 - got + i] = int16_t(f[i]);
    int16_t hours = field[0], minutes = field[1], seconds = field[2], frames = field[3];
    seconds = int16_t(seconds + frames / kFramesPerSecond), frames = int16_t(frames % kFramesPerSecond);
    minutes = int16_t(minutes + seconds / 60), seconds = int16_t(seconds % 60);
    hours = int16_t(hours + minutes / 60), minutes = int16_t(minutes % 60);
    (void)movie;  // every movie counts its time at the one scale
    const int32_t scale = kMovieTimeScale;
    *out =
        int32_t(uint32_t(scale / kFramesPerSecond) * uint32_t(frames) + uint32_t(scale) * uint32_t(seconds) +
                uint32_t(scale) * uint32_t(minutes) * 60u + uint32_t(scale) * uint32_t(hours) * 3600u);
    return 0;
}

// Remainders are dropped, not rounded. At scale 600, 39240 is 65 seconds and 240 units, and 240 /
// 20 gives 12 frames: "00:01:05:12".
void formatmovietime(int32_t time, int32_t scale, StringPtr buffer) {
    int32_t hours = 0, minutes = 0, seconds = 0, frames = 0;
    // A scale of 0 leaves all fields zero; one below 30 has no whole unit per frame, so its frames
    // stay 0. Both tests prevent a division by zero.
    if (scale != 0) {
        const int32_t s = time / scale, m = s / 60;
        seconds = s % 60;
        hours = m / 60, minutes = m % 60;
        if (scale / kFramesPerSecond != 0) frames = (time % scale) / (scale / kFramesPerSecond);
    }
    char text[256];
    const int n = std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld:%02ld", long(hours), long(minutes),
                                long(seconds), long(frames));
    // The length byte holds at most 255, so the count is limited to that before the copy.
    buffer[0] = uint8_t(n < 0 ? 0 : n > 255 ? 255 : n);
    std::memcpy(buffer + 1, text, buffer[0]);
}
