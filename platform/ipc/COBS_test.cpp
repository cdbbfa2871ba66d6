/*
 * Checks the byte-stuffing codec against fixed encodings, a second decoder and itself. The table
 * cases run in both directions, and random messages are encoded whole and in pieces, then decoded
 * by the plain model and by the resumable decoder. The encoder leaves out the delimiter, so each
 * decoding test supplies the closing 0 itself. The last tests fix what the cursors and the state
 * word hold when decoding stops early, at an invalid code or a full output.
 */
#include "platform/ipc/COBS.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes encode(const Bytes& in) {
    // Three times the input plus 4 is well above the encoder's bound of n + n / 207 + 1, and
    // leaves room for the single code byte of an empty message.
    Bytes out(in.size() * 3 + 4);
    uint8_t* cursor = out.data();
    COBSEncode(in.data(), in.size(), &cursor, nullptr);
    out.resize(size_t(cursor - out.data()));
    return out;
}

// A frame decoded by the code table alone, in one pass: the plain model the resumable decoder is
// held to. Answers false for an invalid code.
bool plaindecode(const Bytes& frame, Bytes* out) {
    out->clear();
    size_t i = 0;
    int owed = 0;
    while (i < frame.size()) {
        const uint8_t c = frame[i++];
        if (c == 0) break;
        // Owed zeros are written only once a code other than the delimiter follows, so those of
        // the last block are still owed when the loop ends.
        for (; owed > 0; owed--) out->push_back(0);
        int data = 0;
        if (c == 0xD1 || c == 0xD2 || c == 0xFF) return false;
        if (c <= 0xCF)
            data = c - 1, owed = 1;
        else if (c == 0xD0)
            data = 207;
        else if (c <= 0xDF)
            owed = c - 0xD0;
        else
            data = c - 0xE0, owed = 2;
        for (int k = 0; k < data && i < frame.size(); k++) out->push_back(frame[i++]);
    }
    if (owed > 0) owed--;  // the virtual zero of the frame's end
    for (; owed > 0; owed--) out->push_back(0);
    return true;
}

Bytes decodewhole(Bytes frame, bool* done) {
    frame.push_back(0);
    // Sixteen times the frame is enough, since one code byte yields at most 15 zeros.
    Bytes out(frame.size() * 16);
    const uint8_t* in = frame.data();
    uint8_t* cursor = out.data();
    uint16_t state = 0;
    *done = COBSDecode(&in, frame.size(), &cursor, out.size(), &state);
    out.resize(size_t(cursor - out.data()));
    return out;
}

TEST(COBS, EncodesTheCodeTablesCases) {
    // These sit on the edges of the code table. 206 data bytes still fit an open block with code
    // CF, while the 207th turns it into D0 and forces a new block. Of 16 zeros, 15 fill DF and the
    // last becomes E0, one real zero and the virtual one.
    const Bytes zeros16(16, 0), zeros17(17, 0), data207(207, 0x41), data206(206, 0x41);
    Bytes full{0xD0};
    full.insert(full.end(), data207.begin(), data207.end());
    full.push_back(0x01);
    Bytes almost{0xCF};
    almost.insert(almost.end(), data206.begin(), data206.end());
    const struct {
        Bytes in, out;
    } cases[] = {
        {{0x11, 0x22, 0x00, 0x33}, {0x03, 0x11, 0x22, 0x02, 0x33}},
        {{0x11, 0x22, 0x00, 0x33, 0x00}, {0x03, 0x11, 0x22, 0xE1, 0x33}},
        {{0x11, 0x00, 0x00, 0x22}, {0xE1, 0x11, 0x02, 0x22}},
        {{0x11, 0x00, 0x00, 0x00, 0x22}, {0xE1, 0x11, 0x01, 0x02, 0x22}},
        {{}, {0x01}},
        {{0x00}, {0xE0}},
        {{0x00, 0x00, 0x00}, {0xD4}},
        {{0x00, 0x00, 0x00, 0x00}, {0xD5}},
        {zeros16, {0xDF, 0xE0}},
        {zeros17, {0xDF, 0xD3}},
        {data207, full},
        {data206, almost},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encode(c.in), c.out) << "input of " << c.in.size() << " bytes";
        bool done = false;
        EXPECT_EQ(decodewhole(c.out, &done), c.in);
        EXPECT_TRUE(done);
    }
}

TEST(COBS, RandomMessagesRoundTripInPiecesAndByteByByte) {
    // The fixed seed gives the same messages in every run, so a failing round can be repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; round++) {
        // Runs of zeros and of data of every length the codes tell apart.
        Bytes message;
        const int runs = int(random() % 12);
        for (int r = 0; r < runs; r++) {
            const bool zero = random() % 2;
            // Every third run, from the first on, may reach 419 bytes, enough for two full blocks
            // of 207 data bytes or many full zero runs; the others stay below 20 so that short
            // blocks are mixed in.
            const int length = int(random() % (r % 3 == 0 ? 420 : 20));
            for (int k = 0; k < length; k++) message.push_back(zero ? 0 : uint8_t(1 + random() % 255));
        }
        const Bytes whole = encode(message);
        ASSERT_LE(whole.size(), message.size() + message.size() / 207 + 1);
        for (uint8_t b : whole) ASSERT_NE(b, 0);
        Bytes plain;
        ASSERT_TRUE(plaindecode(whole, &plain));
        ASSERT_EQ(plain, message);

        // Encoded in pieces, carrying the open block across the calls: the same bytes.
        Bytes pieces(message.size() * 3 + 4);
        uint8_t* cursor = pieces.data();
        // Null makes the first call start a block; each call then leaves the cursor on the open
        // block's code byte for the next one to continue.
        uint8_t* code = nullptr;
        for (size_t at = 0; at < message.size();) {
            const size_t n = std::min<size_t>(message.size() - at, 1 + random() % 300);
            COBSEncode(message.data() + at, n, &cursor, &code);
            at += n;
        }
        // The loop does not run for an empty message, yet its encoding is the one byte 01, so the
        // encoder has to be called once.
        if (message.empty()) COBSEncode(nullptr, 0, &cursor, &code);
        pieces.resize(size_t(cursor - pieces.data()));
        ASSERT_EQ(pieces, whole);

        // Decoded a byte at a time into room of a few bytes a call, the state carried across.
        Bytes frame = whole;
        frame.push_back(0);
        Bytes out(message.size() + 16);
        const uint8_t* in = frame.data();
        uint8_t* to = out.data();
        uint16_t state = 0;
        bool done = false;
        while (!done && in < frame.data() + frame.size()) {
            // The 16 spare bytes of `out` keep the room from falling to 0, which could stall the
            // loop.
            const size_t room = std::min<size_t>(size_t(out.data() + out.size() - to), 1 + random() % 3);
            // When the room runs out first, the cursor stays on the unread byte and the next call
            // is offered it again.
            done = COBSDecode(&in, 1, &to, room, &state);
            ASSERT_NE(in, nullptr);
        }
        ASSERT_TRUE(done);
        EXPECT_EQ(state, 0);
        out.resize(size_t(to - out.data()));
        ASSERT_EQ(out, message);
    }
}

TEST(COBS, AnInvalidCodeStopsWithTheInputCursorNull) {
    for (uint8_t bad : {0xD1, 0xD2, 0xFF}) {
        const Bytes frame{0x02, 0x41, bad, 0x41, 0x00};
        Bytes out(16);
        const uint8_t* in = frame.data();
        uint8_t* to = out.data();
        uint16_t state = 0;
        EXPECT_FALSE(COBSDecode(&in, frame.size(), &to, out.size(), &state));
        EXPECT_EQ(in, nullptr);
        // The block's zero was written before the code was read: none is owed.
        EXPECT_EQ(state, bad);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + 2), (Bytes{0x41, 0x00}));
    }
}

TEST(COBS, AFullOutputStopsAndTheNextCallGoesOn) {
    const Bytes message{1, 2, 3, 0, 0, 0, 0, 0, 4, 5};
    Bytes frame = encode(message);
    frame.push_back(0);
    Bytes out(message.size());
    const uint8_t* in = frame.data();
    uint8_t* to = out.data();
    uint16_t state = 0;
    // The frame is E3 01 02 03 D3 03 04 05 00. Five bytes of room take 1 2 3 and the two zeros of
    // E3; D3 has been consumed by then, so the state is 0300, three zeros owed.
    EXPECT_FALSE(COBSDecode(&in, frame.size(), &to, 5, &state));
    EXPECT_EQ(to, out.data() + 5);
    EXPECT_NE(state, 0);
    const size_t left = size_t(frame.data() + frame.size() - in);
    // The room is now exactly the five bytes left of the message: a full output does not keep the
    // delimiter from being consumed, as the zero still held is dropped and not written.
    EXPECT_TRUE(COBSDecode(&in, left, &to, out.size() - 5, &state));
    EXPECT_EQ(out, message);
    EXPECT_EQ(state, 0);
}

}  // namespace
