// The byte codecs (see codecRT.h).
#include "runtime/valuecore/codecRT.h"

#include <array>
#include <cstring>

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The value of each byte in the alphabet; 64 for a byte outside it.
constexpr uint8_t kNotInAlphabet = 64;
constexpr std::array<uint8_t, 256> kBase64Values = [] {
    std::array<uint8_t, 256> t{};
    t.fill(kNotInAlphabet);
    // The loop stops short of the array's closing NUL, so entry 0 stays 64, and that is what ends
    // HTUU_decode's scan at the end of a text.
    for (uint8_t k = 0; k < 64; k++) t[uint8_t(kBase64Alphabet[k])] = k;
    return t;
}();

// The bytes URLEncode copies as they are. "~" is not among them and goes out as "%7E".
bool formplain(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
           c == '-' || c == '.' || c == '_';
}

}  // namespace

int16_t codechexdigit(uint8_t c) {
    if (c >= '0' && c <= '9') return int16_t(c - '0');
    if (c >= 'a' && c <= 'f') return int16_t(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return int16_t(c - 'A' + 10);
    return -1;
}

// Each three bytes form a 24-bit number that is cut into four 6-bit indexes: "abc" is 0x616263,
// giving 24, 22, 9 and 35, hence "YWJj".
int32_t HTUU_encodechars(const uint8_t* bytes, int32_t length, uint8_t* out) {
    int32_t i = 0, w = 0;
    for (; i + 3 <= length; i += 3) {
        const uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        out[w++] = uint8_t(kBase64Alphabet[v >> 18]);
        out[w++] = uint8_t(kBase64Alphabet[v >> 12 & 63]);
        out[w++] = uint8_t(kBase64Alphabet[v >> 6 & 63]);
        out[w++] = uint8_t(kBase64Alphabet[v & 63]);
    }
    // The last one or two bytes from a zero-filled copy: nothing past the input is read.
    const int32_t rest = length - i;
    if (rest > 0) {
        uint8_t last[3] = {};
        std::memcpy(last, bytes + i, size_t(rest));
        // The zero fill supplies the missing low bits: "ab" gives 24, 22 and 8, then one "=",
        // while "a" gives 24 and 16, then two.
        const uint32_t v = uint32_t(last[0]) << 16 | uint32_t(last[1]) << 8 | last[2];
        out[w++] = uint8_t(kBase64Alphabet[v >> 18]);
        out[w++] = uint8_t(kBase64Alphabet[v >> 12 & 63]);
        out[w++] = rest == 2 ? uint8_t(kBase64Alphabet[v >> 6 & 63]) : uint8_t('=');
        out[w++] = '=';
    }
    return w;
}

int32_t HTUU_encode(const uint8_t* bytes, int32_t length, char* out) {
    const int32_t w = HTUU_encodechars(bytes, length, reinterpret_cast<uint8_t*>(out));
    // This is the one byte of room needed beyond what HTUU_encodechars fills.
    out[w] = '\0';
    return w;
}

int32_t HTUU_decode(const char* text, uint8_t* out, int32_t size) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
    while (*p == ' ' || *p == '\t') p++;
    int32_t n = 0;
    while (kBase64Values[p[n]] != kNotInAlphabet) n++;
    // Room is counted in whole groups of three bytes, even for a short last group. Eight
    // characters count as 6 bytes, so with a size of 3 only 3 * 4 / 3 = 4 characters are kept. The
    // product is taken in 64 bits because size * 4 can pass the 32-bit range.
    if (int64_t(n + 3) / 4 * 3 > size) n = int32_t(int64_t(size) * 4 / 3);
    int32_t w = 0;
    for (int32_t i = 0; i < n; i += 4) {
        const int32_t have = n - i < 4 ? n - i : 4;
        uint8_t c[4] = {};
        for (int32_t k = 0; k < have; k++) c[k] = kBase64Values[p[i + k]];
        // A group of k characters yields k - 1 bytes, so a lone last character yields none. The
        // casts drop the bits already used by the byte before: for "YWI", 24 << 2 | 22 >> 4 is 97
        // ("a"), and the low byte of 22 << 4 | 8 >> 2 is 98 ("b").
        if (have >= 2 && w < size) out[w++] = uint8_t(c[0] << 2 | c[1] >> 4);
        if (have >= 3 && w < size) out[w++] = uint8_t(c[1] << 4 | c[2] >> 2);
        if (have >= 4 && w < size) out[w++] = uint8_t(c[2] << 6 | c[3]);
    }
    return w;
}

int32_t URLEncode(Handle input, Handle output) {
    const Size n = HandleIsLive(input) ? GetHandleSize(input) : 0;
    // Every byte may turn into a three-byte escape, so the worst case is required before anything
    // is written. An answer of 0 therefore means either an empty input or handles that cannot be
    // used.
    if (n == 0 || !HandleIsLive(output) || GetHandleSize(output) < n * 3) return 0;
    const uint8_t* in = HandlePtr(input);
    uint8_t* out = HandlePtr(output);
    int32_t w = 0;
    for (Size i = 0; i < n; i++) {
        const uint8_t c = in[i];
        if (formplain(c)) {
            out[w++] = c;
        } else if (c == ' ') {
            out[w++] = '+';
        } else {
            out[w++] = '%';
            out[w++] = uint8_t(kCodecHexDigits[c >> 4]);
            out[w++] = uint8_t(kCodecHexDigits[c & 15]);
        }
    }
    // The output handle keeps its size, so the caller needs this count to know where the text
    // ends.
    return w;
}

void URLDecode(char* text) {
    // This pass must come before the escapes are decoded; otherwise the "+" that "%2B" gives would
    // turn into a space too.
    for (char* p = text; *p; p++)
        if (*p == '+') *p = ' ';
    const uint8_t* r = reinterpret_cast<const uint8_t*>(text);
    // The write position never passes the read position, since an escape shrinks from three bytes
    // to one, so decoding in place overwrites nothing unread.
    char* w = text;
    while (*r) {
        if (*r == '%') {
            const int16_t hi = codechexdigit(r[1]);
            // The second digit is looked at only when the first is one, so a "%" right before the
            // NUL causes no read past the end.
            const int16_t lo = hi >= 0 ? codechexdigit(r[2]) : int16_t(-1);
            if (hi >= 0 && lo >= 0) {
                *w++ = char(hi << 4 | lo);
                r += 3;
            } else {
                // Reading resumes at the very next byte, which may itself start an escape: "%zz"
                // gives "zz" and "%%41" gives "A".
                r++;  // the per-cent sign alone is dropped
            }
            continue;
        }
        *w++ = char(*r++);
    }
    *w = '\0';
}
