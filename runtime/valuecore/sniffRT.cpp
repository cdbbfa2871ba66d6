// Text encoding sniffing and property-list text (see sniffRT.h).
#include "runtime/valuecore/sniffRT.h"

#include "platform/documents/Documents.h"
#include "runtime/cocoabridge/docconvertRT.h"
#include "runtime/types/errors.h"

#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr uint8_t kRtfSignature[] = {'{', '\\', 'r', 't', 'f'};
constexpr uint8_t kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr uint8_t kWordSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr uint8_t kPdfSignature[] = {'%', 'P', 'D', 'F', '-'};
// A document is looked at only from this size on.
constexpr size_t kDocumentMinimum = 8;
// A byte at most this is no character's low byte that could sit beside a stray zero.
constexpr uint8_t kUtf16ControlTop = 0x10;

bool startswith(const uint8_t* p, size_t n, const uint8_t* sig, size_t len) {
    return n >= len && std::memcmp(p, sig, len) == 0;
}

// Drops the first n bytes of the handle's `size` bytes (n at most size).
void dropfront(Handle h, size_t size, size_t n) {
    std::memmove(HandlePtr(h), HandlePtr(h) + n, size - n);
    SetHandleSize(h, Size(size - n));
}

// The well-formed UTF-8 sequences: a lead byte range, the range of the second byte, and how many
// bytes of 80-BF follow that.
struct Utf8Lead {
    uint8_t first, last, secondlow, secondhigh, more;
};
constexpr Utf8Lead kUtf8Leads[] = {
    {0xC2, 0xDF, 0x80, 0xBF, 0}, {0xE0, 0xE0, 0xA0, 0xBF, 1}, {0xE1, 0xEC, 0x80, 0xBF, 1},
    {0xED, 0xED, 0x80, 0x9F, 1}, {0xEE, 0xEF, 0x80, 0xBF, 1}, {0xF0, 0xF0, 0x90, 0xBF, 2},
    {0xF1, 0xF3, 0x80, 0xBF, 2}, {0xF4, 0xF4, 0x80, 0x8F, 2},
};

bool iscontinuation(uint8_t c) {
    return c >= 0x80 && c <= 0xBF;
}

}  // namespace

bool smells_like_utf8(const uint8_t* p, size_t n) {
    if (n == 0) return false;
    size_t i = 0;
    while (i < n) {
        const uint8_t c = p[i];
        if (c < 0x80) {
            i++;
            continue;
        }
        const Utf8Lead* lead = nullptr;
        for (const Utf8Lead& l : kUtf8Leads)
            if (c >= l.first && c <= l.last) lead = &l;
        if (!lead || n - i < size_t(lead->more) + 2) return false;
        if (p[i + 1] < lead->secondlow || p[i + 1] > lead->secondhigh) return false;
        for (size_t k = 0; k < lead->more; k++)
            if (!iscontinuation(p[i + 2 + k])) return false;
        i += size_t(lead->more) + 2;
    }
    return true;
}

bool smells_like_utf16(const uint8_t* p, size_t n, int16_t* order) {
    if (n < 2 || n % 2) return false;
    uint32_t even = 0, odd = 0;
    bool oddstray = false, evenstray = false;
    const auto forgetstray = [&] {
        if (oddstray && !evenstray) odd--;
        if (evenstray && !oddstray) even--;
    };
    for (size_t i = 0; i < n; i++) {
        if (p[i] == 0) {
            // The zero after a surrogate's high byte is the low byte of a character, not Latin text.
            if (i > 0 && p[i - 1] >= 0xD8 && p[i - 1] <= 0xDF) continue;
            (i % 2 ? odd : even)++;
        }
        if (even == 0 || odd == 0) continue;
        if (i <= 3) return false;
        if (even > odd) {
            oddstray = odd == 1;
            if (!oddstray) return false;
        } else if (odd > even) {
            evenstray = even == 1;
            if (!evenstray) return false;
        } else {
            return false;
        }
        const uint8_t x = p[i - 2];
        if (x != 0 && p[i - 3] == 0 && x <= kUtf16ControlTop) {
            forgetstray();
            i++;
        } else {
            if (p[i - 1] <= kUtf16ControlTop) return false;
            forgetstray();
        }
    }
    if (even > 0 && odd == 0)
        *order = kUTF16BigEndian;
    else if (even == 0 && odd > 0)
        *order = kUTF16LittleEndian;
    return even > 0 || odd > 0;
}

CFStringEncoding sniffEncoding(Handle h) {
    if (!HandleIsLive(h)) return kCFStringEncodingMacRoman;
    // Word and PDF documents come first, turned into RTF in place; a document that cannot be converted
    // keeps its bytes and is looked at like any other.
    if (size_t(GetHandleSize(h)) >= kDocumentMinimum) {
        const uint8_t* d = HandlePtr(h);
        const size_t dn = size_t(GetHandleSize(h));
        if (startswith(d, dn, kWordSignature, sizeof kWordSignature) && convertwordtortf(h) == 0)
            return kCFStringEncodingMacRoman;
        if (startswith(d, dn, kPdfSignature, sizeof kPdfSignature) && convertpdftortf(h) == 0)
            return kCFStringEncodingMacRoman;
    }
    const size_t n = size_t(GetHandleSize(h));
    const uint8_t* p = HandlePtr(h);
    if (startswith(p, n, kRtfSignature, sizeof kRtfSignature)) return kCFStringEncodingMacRoman;
    if (n <= 1) return kCFStringEncodingMacRoman;
    if (startswith(p, n, kUtf8Mark, sizeof kUtf8Mark)) {
        dropfront(h, n, sizeof kUtf8Mark);
        return kCFStringEncodingUTF8;
    }
    if (p[0] == 0xFE && p[1] == 0xFF) {
        dropfront(h, n, 2);
        return kCFStringEncodingUTF16BE;
    }
    if (p[0] == 0xFF && p[1] == 0xFE) {
        dropfront(h, n, 2);
        return kCFStringEncodingUTF16LE;
    }
    int16_t order = 0;
    if (smells_like_utf16(p, n, &order))
        return order == kUTF16BigEndian ? kCFStringEncodingUTF16BE : kCFStringEncodingUTF16LE;
    if (smells_like_utf8(p, n)) return kCFStringEncodingUTF8;
    return kCFStringEncodingMacRoman;
}

void endianswapUTF16(Handle h) {
    if (!HandleIsLive(h)) return;
    uint8_t* p = HandlePtr(h);
    const size_t n = size_t(GetHandleSize(h)) & ~size_t(1);
    for (size_t i = 0; i < n; i += 2) std::swap(p[i], p[i + 1]);
}

void endianswapUTF16BigToHost(Handle h) {
    endianswapUTF16(h);
}

void endianswapUTF16LittleToHost(Handle) {}

int16_t convertbinaryplist(Handle h, int32_t* length) {
    if (!HandleIsLive(h)) return kErrBadFlavour;
    std::string xml;
    if (!DocumentPlistToXML(HandlePtr(h), size_t(GetHandleSize(h)), &xml) || xml.size() > size_t(INT32_MAX))
        return kErrBadFlavour;
    if (const OSErr err = PtrToXHand(xml.data(), h, Size(xml.size()))) return err;
    if (length) *length = int32_t(xml.size());
    return 0;
}
