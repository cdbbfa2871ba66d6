// Consistent overhead byte stuffing with zero-pair elimination: the framing of the remote program
// list's request and reply (RemotePrograms.h). A frame's bytes are recoded so that none is 0, and one
// 0 byte ends the frame. Each block is a code byte and the data bytes it announces:
//
//   0x00        end of frame (only ever sent as the delimiter)
//   0x01-0xCF   code - 1 data bytes (0 to 206), then one zero
//   0xD0        207 data bytes, no zero
//   0xD1, 0xD2  invalid
//   0xD3-0xDF   code - 0xD0 zeros (3 to 15), no data
//   0xE0-0xFE   code - 0xE0 data bytes (0 to 30), then two zeros
//   0xFF        invalid
//
// The encoder counts a virtual zero after the message (the decoder drops it). Both sides resume: a
// message may be encoded in pieces, and a frame decoded from input that comes in pieces, byte by byte
// included, into an output of limited room. The encoding of n bytes takes at most n + n / 207 + 1.
#pragma once
#include <cstddef>
#include <cstdint>

// The codes with a meaning of their own.
inline constexpr uint8_t kCOBSDelimiter = 0x00, kCOBSFullBlock = 0xD0, kCOBSFirstZeroRun = 0xD3,
                         kCOBSFirstPairBlock = 0xE0;

// Appends the encoding of `count` input bytes at *output. With a code-byte cursor that is given, not
// null and points before *output, continues the open block whose code byte it points to; otherwise
// starts a new block with its code byte at *output. On return *output is past the last byte written,
// the open block's code byte holds its provisional value (so that what was written is always a whole
// encoding of all the input so far) and *codebyte, when given, points to it. The caller appends the
// delimiter when the message is complete.
void COBSEncode(const uint8_t* input, size_t count, uint8_t** output, uint8_t** codebyte);

// Decodes from *input (`available` bytes) into *output (`room` bytes) until the frame ends, the input
// runs out or the output is full, advancing both cursors. The state word (high byte the zeros still
// owed, low byte the data bytes still to copy; 0 at the start of a frame) carries a frame across calls;
// without one each call starts a frame. True once the frame's delimiter is consumed (the state is then
// 0); false otherwise, with the state saved. An invalid code byte answers false with *input null and
// the state holding the zeros owed and the code.
bool COBSDecode(const uint8_t** input, size_t available, uint8_t** output, size_t room, uint16_t* state);
// The same with end pointers for the input and the output.
bool COBSDecode_P(const uint8_t** input, const uint8_t* inputend, uint8_t** output, const uint8_t* outputend,
                  uint16_t* state);
