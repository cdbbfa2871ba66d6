// MD5 as RFC 1321 gives it: bytes gather in a 64-byte buffer; each full buffer is read as sixteen
// little-endian words and compressed.
#include "runtime/valuecore/md5RT.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/digestRT.h"

#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_store.h"

#include <cstring>

namespace {
constexpr uint32_t K[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
// Left rotations, four per round.
constexpr int R[16] = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

// n has to lie between 1 and 31: with 0 the right shift would be by 32, which C++ leaves
// undefined. The counts in R run from 4 to 23.
inline uint32_t rotl(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

// The compression function over the chaining words and sixteen message words.
void Transform(uint32_t buf[4], const uint32_t in[16]) {
    uint32_t a = buf[0], b = buf[1], c = buf[2], d = buf[3];
    for (int step = 0; step < 64; step++) {
        const int round = step >> 4;
        uint32_t f;
        int g;
        switch (round) {
        case 0:
            // Picks bits without a branch: where a bit of b is 1 the result takes c's bit, where
            // it is 0 it takes d's.
            f = d ^ (b & (c ^ d));
            g = step;
            break;
        case 1:
            f = c ^ (d & (b ^ c));
            // An odd multiplier modulo 16 visits all sixteen words once in the round: step 16
            // reads word 1 (81 & 15), step 17 word 6 (86 & 15).
            g = (5 * step + 1) & 15;
            break;
        case 2:
            f = b ^ c ^ d;
            g = (3 * step + 5) & 15;
            break;
        default:
            f = c ^ (b | ~d);
            g = (7 * step) & 15;
            break;
        }
        const uint32_t t = d;
        d = c;
        c = b;
        // This still reads the old a and b, so a is replaced only afterwards. For step 21 the
        // rotation is R[1 * 4 + 1], which is 9.
        b = b + rotl(a + f + K[step] + in[g], R[round * 4 + (step & 3)]);
        a = t;
    }
    buf[0] += a;
    buf[1] += b;
    buf[2] += c;
    buf[3] += d;
}

void compressbuffer(MD5_CTX* ctx) {
    uint32_t words[16];
    // Assembling words from single bytes gives the same result on any host byte order; the casts
    // keep the shift by 24 out of signed arithmetic.
    for (int k = 0; k < 16; k++)
        words[k] = uint32_t(ctx->in[4 * k]) | uint32_t(ctx->in[4 * k + 1]) << 8 |
                   uint32_t(ctx->in[4 * k + 2]) << 16 | uint32_t(ctx->in[4 * k + 3]) << 24;
    Transform(ctx->buf, words);
}
}  // namespace

void MD5Init(MD5_CTX* ctx) {
    ctx->i[0] = ctx->i[1] = 0;
    ctx->buf[0] = 0x67452301;
    ctx->buf[1] = 0xefcdab89;
    ctx->buf[2] = 0x98badcfe;
    ctx->buf[3] = 0x10325476;
}

void MD5Update(MD5_CTX* ctx, const uint8_t* bytes, uint32_t len) {
    // The fill level is not stored but derived from the bit count: after 70 bytes, 560 >> 3 is 70,
    // and 70 & 63 leaves 6 bytes waiting.
    uint32_t used = (ctx->i[0] >> 3) & 0x3F;
    const uint32_t bits = len << 3;
    // An unsigned sum smaller than its operand has wrapped, so a carry goes to the high word. The
    // three bits that len << 3 loses are added there as len >> 29.
    if (ctx->i[0] + bits < ctx->i[0]) ctx->i[1]++;
    ctx->i[0] += bits;
    ctx->i[1] += len >> 29;
    while (len > 0) {
        used = fillblock(ctx->in, used, &bytes, &len);
        if (used == 64) {
            compressbuffer(ctx);
            used = 0;
        }
    }
}

void MD5Final(MD5_CTX* ctx) {
    uint8_t count[8];
    // The count has to be saved before padding, because MD5Update adds the padding to ctx->i as
    // well.
    for (int k = 0; k < 4; k++) {
        count[k] = uint8_t(ctx->i[0] >> (8 * k));
        count[4 + k] = uint8_t(ctx->i[1] >> (8 * k));
    }
    const uint32_t used = (ctx->i[0] >> 3) & 0x3F;
    static const uint8_t padding[64] = {0x80};
    // Pads to 56 bytes modulo 64, leaving room for the 8 count bytes. With 3 bytes used it adds
    // 53; with 60 used it adds 60, running into a second block. At least one byte goes in, so the
    // 0x80 marker is present even at 56, where 64 are added.
    MD5Update(ctx, padding, used < 56 ? 56 - used : 120 - used);
    MD5Update(ctx, count, 8);
    for (int k = 0; k < 4; k++)
        for (int j = 0; j < 4; j++) ctx->digest[4 * k + j] = uint8_t(ctx->buf[k] >> (8 * j));
}

void md5hex(const uint8_t* bytes, uint32_t len, char out[33]) {
    static const char hex[] = "0123456789abcdef";
    MD5_CTX ctx;
    MD5Init(&ctx);
    MD5Update(&ctx, bytes, len);
    MD5Final(&ctx);
    for (int k = 0; k < 16; k++) {
        out[2 * k] = hex[ctx.digest[k] >> 4];
        out[2 * k + 1] = hex[ctx.digest[k] & 15];
    }
    out[32] = 0;
}

int16_t fundigest(fred* argument, fred* result) {
    if (!argument || !result) return kErrNoMemory;
    fred copy;
    if (int16_t err = digesttext(argument, &copy)) return err;
    char hex[33];
    md5hex(HandlePtr(copy.texthand), uint32_t(GetHandleSize(copy.texthand)), hex);
    // The digits are already in the local array, so the copy can go before the result is stored.
    disposfred(&copy);
    Str255 s;
    s[0] = 32;
    std::memcpy(s + 1, hex, 32);
    return stringtonewfred(s, result);
}
