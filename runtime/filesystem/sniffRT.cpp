// Text encoding sniffing (see sniffRT.h).
#include "runtime/filesystem/sniffRT.h"

#include <cstring>

namespace {

constexpr uint8_t kRtfSignature[] = {'{', '\\', 'r', 't', 'f'};
constexpr uint8_t kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
// How many leading bytes the UTF-16 guess looks at.
constexpr size_t kUtf16Sample = 4096;

bool startswith(const uint8_t* p, size_t n, const uint8_t* sig, size_t len) {
    return n >= len && std::memcmp(p, sig, len) == 0;
}

void dropfront(Handle h, size_t n) {
    const Size size = GetHandleSize(h);
    std::memmove(HandlePtr(h), HandlePtr(h) + n, size_t(size) - n);
    SetHandleSize(h, size - Size(n));
}

}  // namespace

int16_t smells_like_utf16(const uint8_t* bytes, size_t length) {
    const size_t n = (length < kUtf16Sample ? length : kUtf16Sample) & ~size_t(1);
    if (n < 2) return 0;
    size_t evenzeros = 0, oddzeros = 0;
    for (size_t i = 0; i < n; i += 2) {
        evenzeros += bytes[i] == 0;
        oddzeros += bytes[i + 1] == 0;
    }
    const size_t pairs = n / 2;
    // Text in the first 256 characters has one zero byte a pair, always in the same column.
    if (evenzeros * 4 >= pairs && oddzeros * 16 < pairs) return kUTF16BigEndian;
    if (oddzeros * 4 >= pairs && evenzeros * 16 < pairs) return kUTF16LittleEndian;
    return 0;
}

bool smells_like_utf8(const uint8_t* p, size_t n) {
    size_t i = 0;
    while (i < n) {
        const uint8_t c = p[i];
        if (c == 0) return false;
        if (c < 0x80) {
            i++;
            continue;
        }
        size_t more = 0;
        uint32_t cp = 0, least = 0;
        if ((c & 0xE0) == 0xC0) {
            more = 1, cp = c & 0x1F, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2, cp = c & 0x0F, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3, cp = c & 0x07, least = 0x10000;
        } else {
            return false;
        }
        for (size_t k = 1; k <= more; k++) {
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80) return false;
            cp = cp << 6 | (p[i + k] & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += more + 1;
    }
    return true;
}

CFStringEncoding sniffEncoding(Handle h) {
    if (!HandleIsLive(h)) return kCFStringEncodingMacRoman;
    const size_t n = size_t(GetHandleSize(h));
    const uint8_t* p = HandlePtr(h);
    // Word and PDF documents come first; the bridge that turns them into RTF is not here, and a document
    // it cannot convert is looked at as bytes like any other.
    if (startswith(p, n, kRtfSignature, sizeof kRtfSignature)) return kCFStringEncodingMacRoman;
    if (n <= 1) return kCFStringEncodingMacRoman;
    if (startswith(p, n, kUtf8Mark, sizeof kUtf8Mark)) {
        dropfront(h, sizeof kUtf8Mark);
        return kCFStringEncodingUTF8;
    }
    if (p[0] == 0xFE && p[1] == 0xFF) {
        dropfront(h, 2);
        return kCFStringEncodingUTF16BE;
    }
    if (p[0] == 0xFF && p[1] == 0xFE) {
        dropfront(h, 2);
        return kCFStringEncodingUTF16LE;
    }
    if (const int16_t order = smells_like_utf16(p, n))
        return order == kUTF16BigEndian ? kCFStringEncodingUTF16BE : kCFStringEncodingUTF16LE;
    if (smells_like_utf8(p, n)) return kCFStringEncodingUTF8;
    return kCFStringEncodingMacRoman;
}
