// The language's compress and decompress support: zlib streams appended to handles in 16384-byte steps.
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <zlib.h>

namespace {
constexpr uInt kStep = 16384;
}

int16_t deflatehand(Handle src, Handle dst) {
    if (!validhandle(src) || !validhandle(dst) || src == dst) return -1;
    z_stream z{};
    int err = deflateInit(&z, Z_DEFAULT_COMPRESSION);
    if (err != Z_OK) return int16_t(err);
    // A short source is one finished stream. A longer one goes out in full flushes until the input is
    // used up and a step leaves room in the buffer, and is not finished: no end marker, no checksum.
    // inflatehand expands every byte of it and answers -3.
    const uInt n = uInt(GetHandleSize(src));
    const int flush = n > kStep ? Z_FULL_FLUSH : Z_FINISH;
    z.next_in = HandlePtr(src);
    z.avail_in = n;
    uint8_t out[kStep];
    int16_t answer = 0;
    for (;;) {
        z.next_out = out;
        z.avail_out = kStep;
        err = deflate(&z, flush);
        if (err == Z_STREAM_ERROR) {
            answer = -1;
            break;
        }
        uInt made = kStep - z.avail_out;
        if (made && PtrAndHand(out, dst, Size(made)) != noErr) {
            answer = -1;
            break;
        }
        if (flush == Z_FINISH ? err == Z_STREAM_END : z.avail_in == 0 && z.avail_out != 0) break;
    }
    deflateEnd(&z);
    return answer;
}

int16_t inflatehand(Handle src, Handle dst) {
    if (!validhandle(src) || !validhandle(dst) || src == dst) return -1;
    z_stream z{};
    z.next_in = HandlePtr(src);
    z.avail_in = uInt(GetHandleSize(src));
    int err = inflateInit(&z);
    if (err != Z_OK) return int16_t(err);
    uint8_t out[kStep];
    int16_t answer = 0;
    Size consumed = 0;
    int64_t appended = 0;
    for (;;) {
        z.next_out = out;
        z.avail_out = kStep;
        err = inflate(&z, Z_NO_FLUSH);
        consumed = Size(z.total_in);
        uInt made = kStep - z.avail_out;
        if (appended + made > kInflateLimit) {
            // Keep the text up to the limit; what the stream holds beyond it is not expanded.
            Size room = Size(kInflateLimit - appended);
            answer = room && PtrAndHand(out, dst, room) != noErr ? int16_t(-1) : int16_t(Z_MEM_ERROR);
            break;
        }
        if (made && PtrAndHand(out, dst, Size(made)) != noErr) {
            answer = -1;
            break;
        }
        appended += made;
        z.next_in = HandlePtr(src) + consumed;
        if (err == Z_STREAM_END) break;
        if (err == Z_NEED_DICT || err == Z_DATA_ERROR) {
            answer = -3;
            break;
        }
        if (err == Z_MEM_ERROR) {
            answer = -4;
            break;
        }
        if (err == Z_STREAM_ERROR) {
            answer = -1;
            break;
        }
        // No progress possible: the input ran out before the end of the stream.
        if (err == Z_BUF_ERROR || (made < kStep && z.avail_in == 0)) {
            answer = -3;
            break;
        }
    }
    inflateEnd(&z);
    return answer;
}
