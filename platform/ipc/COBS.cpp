// The byte-stuffing codec (see COBS.h).
#include "platform/ipc/COBS.h"

// `b` is the open block's provisional code and already counts the virtual zero. With 11 00 00 22,
// the byte 11 makes b 2, the first zero makes it E1 (one data byte, two zeros, one of them
// virtual), the second zero closes E1 as it stands, and 22 goes into a new block with code 2.
void COBSEncode(const uint8_t* input, size_t count, uint8_t** output, uint8_t** codebyte) {
    uint8_t* out = *output;
    uint8_t* code = nullptr;
    uint8_t b = 1;
    if (codebyte && *codebyte && *codebyte < out) {
        code = *codebyte;
        b = *code;
    } else {
        code = out++;
    }
    // Closes the open block as `value` and opens a new one, its code byte reserved at the cursor.
    auto close = [&](uint8_t value) {
        *code = value;
        // The new code byte is reserved at once, so a block is open at all times; a message of
        // exactly 207 data bytes therefore ends with an extra 01.
        code = out++;
        b = 1;
    };
    for (size_t i = 0; i < count; i++) {
        const uint8_t c = input[i];
        // Data after zeros means the virtual zero was not real, so the block is closed with one
        // zero less before the byte is stored.
        if (c != 0) {
            if (b >= kCOBSFirstPairBlock)
                close(uint8_t(b - 0xDF));  // the data and one zero: the pair was the virtual zero's
            else if (b == kCOBSFirstZeroRun)
                close(kCOBSFirstPairBlock);  // two zeros
            else if (b > kCOBSFirstZeroRun && b <= 0xDF)
                close(uint8_t(b - 1));  // the run without the virtual zero
            *out++ = c;
            // b starts at 1, so it reaches D0 (208) after 207 data bytes; that code implies no
            // zero.
            if (++b == kCOBSFullBlock) close(kCOBSFullBlock);
        } else if (b >= kCOBSFirstZeroRun && b <= 0xDE) {
            b++;
        } else if (b == kCOBSFirstPairBlock) {
            b = kCOBSFirstZeroRun;
        } else if (b >= 0x01 && b <= 0x1F) {
            // Stops at 1F (30 data bytes), which becomes FE; one more would give the invalid FF.
            b = uint8_t(b + 0xDF);
        } else {
            // The zeros implied by the code are now all real, so it stands unchanged.
            close(b);
        }
    }
    *code = b;
    *output = out;
    if (codebyte) *codebyte = code;
}

bool COBSDecode_P(const uint8_t** input, const uint8_t* inputend, uint8_t** output, const uint8_t* outputend,
                  uint16_t* state) {
    const uint8_t* in = *input;
    uint8_t* out = *output;
    unsigned zeros = state ? unsigned(*state >> 8) : 0, data = state ? unsigned(*state & 0xFF) : 0;
    auto stop = [&](bool done) {
        *input = in;
        *output = out;
        if (state) *state = uint16_t(zeros << 8 | data);
        return done;
    };
    for (;;) {
        for (; data > 0; data--) {
            if (in == inputend || out == outputend) return stop(false);
            *out++ = *in++;
        }
        // The last zero is held back until the next code is seen: before a delimiter it is the
        // virtual one and must be dropped.
        for (; zeros > 1; zeros--) {
            if (out == outputend) return stop(false);
            *out++ = 0;
        }
        if (in == inputend) return stop(false);
        // Only a look: the code is not consumed until the held zero has been written, so a full
        // output leaves it for the next call.
        const uint8_t c = *in;
        if (zeros && c != kCOBSDelimiter) {
            if (out == outputend) return stop(false);
            *out++ = 0;
            zeros = 0;
        }
        if (c == 0xFF || c == 0xD1 || c == 0xD2) {
            data = c;
            // Saves the state and both cursors first; the input cursor is then overwritten with
            // null.
            stop(false);
            *input = nullptr;
            return false;
        }
        in++;
        if (c == kCOBSDelimiter) {
            zeros = data = 0;
            return stop(true);
        }
        if (c == kCOBSFullBlock) {
            data = 207, zeros = 0;
        } else if (c >= kCOBSFirstZeroRun && c <= 0xDF) {
            zeros = c & 0x0F, data = 0;
        } else if (c >= kCOBSFirstPairBlock) {
            zeros = 2, data = c & 0x1F;
        } else {
            zeros = 1, data = c - 1u;
        }
    }
}

bool COBSDecode(const uint8_t** input, size_t available, uint8_t** output, size_t room, uint16_t* state) {
    return COBSDecode_P(input, *input + available, output, *output + room, state);
}
