// The checks a movie file passes before the player sees it (see Movies.h). A QuickTime or MPEG-4 file is
// a row of atoms, each a 32-bit big-endian size (itself included; 1: a 64-bit size follows the type; 0:
// to the end of the file) and a four-character type: every top-level atom must fit the file, and one of
// them must be the movie atom 'moov', whose own atoms must fit it. The other formats are told by their
// first bytes only; GStreamer's demuxers check the rest as they read.
#include "platform/media/Movies.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr uint32_t fourcc(const char* c) {
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 |
           uint32_t(uint8_t(c[3]));
}

constexpr uint32_t kMovieAtom = fourcc("moov");
// The atoms a QuickTime or MPEG-4 file begins with; a file whose first atom is none of them is no such
// file.
constexpr uint32_t kFirstAtoms[] = {fourcc("ftyp"), fourcc("moov"), fourcc("mdat"), fourcc("free"),
                                    fourcc("skip"), fourcc("wide"), fourcc("pnot"), fourcc("uuid")};
constexpr uint32_t kHeaderBytes = 8, kWideHeaderBytes = 16;
// Most atoms walked at one level: a file of more is taken as damaged rather than walked for ever.
constexpr int32_t kMostAtoms = 4096;

uint64_t be(const uint8_t* b, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; i++) v = v << 8 | b[i];
    return v;
}

bool printable(uint32_t type) {
    for (int shift = 0; shift < 32; shift += 8) {
        const uint8_t c = uint8_t(type >> shift);
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

// The atom at `at` within [at, end): its type, header size and whole size. False when it does not fit.
bool readatom(const MovieByteReader& read, uint64_t at, uint64_t end, uint32_t* type, uint64_t* header,
              uint64_t* size) {
    uint8_t h[kWideHeaderBytes];
    if (end - at < kHeaderBytes || read(at, h, kHeaderBytes) != kHeaderBytes) return false;
    *type = uint32_t(be(h + 4, 4));
    *size = be(h, 4);
    *header = kHeaderBytes;
    if (*size == 1) {
        if (end - at < kWideHeaderBytes || read(at + kHeaderBytes, h + kHeaderBytes, 8) != 8) return false;
        *size = be(h + kHeaderBytes, 8);
        *header = kWideHeaderBytes;
    } else if (*size == 0) {
        *size = end - at;
    }
    return printable(*type) && *size >= *header && *size <= end - at;
}

// Walks the atoms of [at, end); *movie receives the span of the movie atom when one is met.
bool walkatoms(const MovieByteReader& read, uint64_t at, uint64_t end, uint64_t* moviestart,
               uint64_t* movieend) {
    for (int32_t n = 0; at < end; n++) {
        uint32_t type = 0;
        uint64_t header = 0, size = 0;
        if (n == kMostAtoms || !readatom(read, at, end, &type, &header, &size)) return false;
        if (type == kMovieAtom && moviestart && *moviestart == 0) {
            *moviestart = at + header;
            *movieend = at + size;
        }
        at += size;
    }
    return true;
}

bool startswith(const uint8_t* head, size_t got, const char* magic, size_t bytes, size_t offset = 0) {
    return got >= offset + bytes && std::memcmp(head + offset, magic, bytes) == 0;
}

}  // namespace

int16_t CheckMovieFile(const MovieByteReader& read, uint64_t filesize) {
    uint8_t head[12] = {};
    const size_t got = filesize < sizeof head ? read(0, head, size_t(filesize)) : read(0, head, sizeof head);
    if (startswith(head, got, "\x1A\x45\xDF\xA3", 4) || startswith(head, got, "OggS", 4) ||
        startswith(head, got, "\x00\x00\x01\xBA", 4) ||
        (startswith(head, got, "RIFF", 4) && startswith(head, got, "AVI ", 4, 8)))
        return 0;
    const uint32_t first = got < kHeaderBytes ? 0 : uint32_t(be(head + 4, 4));
    if (std::find(std::begin(kFirstAtoms), std::end(kFirstAtoms), first) == std::end(kFirstAtoms))
        return cantFindHandler;
    uint64_t moviestart = 0, movieend = 0;
    if (!walkatoms(read, 0, filesize, &moviestart, &movieend) || moviestart == 0) return invalidMovie;
    return walkatoms(read, moviestart, movieend, nullptr, nullptr) ? 0 : invalidMovie;
}

int16_t CheckMovieBytes(const uint8_t* bytes, size_t size) {
    const MovieByteReader read = [bytes, size](uint64_t offset, uint8_t* to, size_t want) -> size_t {
        if (offset >= size) return 0;
        const size_t n = size - size_t(offset) < want ? size - size_t(offset) : want;
        std::memcpy(to, bytes + offset, n);
        return n;
    };
    return CheckMovieFile(read, size);
}
