// Reading one member of a zip archive in memory (see ZipArchive.h). The end record is found from the
// archive's end, the central directory is walked entry by entry for the name, and the member's local
// header gives where its data starts; the data is then copied or inflated (raw deflate, zlib) into a
// buffer of the size the directory records, and checked against that size and the recorded CRC.
#include "platform/documents/ZipArchive.h"

#include <zlib.h>

#include <climits>
#include <cstring>

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kEntrySignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndSize = 22;  // the end record without its comment
constexpr size_t kEndCommentMost = 65535;
constexpr size_t kEntrySize = 46;  // a central directory entry without its name, extra, comment
constexpr size_t kLocalSize = 30;  // a local header without its name and extra
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint32_t kZip64Marker = 0xFFFFFFFF;
constexpr int kRawDeflateBits = -15;

uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// True when [at, at + n) lies inside the archive.
bool inside(size_t length, size_t at, size_t n) {
    return at <= length && n <= length - at;
}

// The offset of the end record, searched backwards over the longest comment it may carry.
bool findend(const uint8_t* a, size_t length, size_t* at) {
    if (length < kEndSize) return false;
    const size_t last = length - kEndSize;
    const size_t first = last > kEndCommentMost ? last - kEndCommentMost : 0;
    for (size_t i = last + 1; i-- > first;) {
        if (le32(a + i) == kEndSignature && i + kEndSize + le16(a + i + 20) == length) {
            *at = i;
            return true;
        }
    }
    return false;
}

bool inflateinto(const uint8_t* data, size_t compressed, std::string* out) {
    if (compressed > UINT_MAX || out->size() > UINT_MAX) return false;
    z_stream z{};
    if (inflateInit2(&z, kRawDeflateBits) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = uInt(compressed);
    z.next_out = reinterpret_cast<Bytef*>(out->data());
    z.avail_out = uInt(out->size());
    int r = inflate(&z, Z_FINISH);
    // An empty member inflates to nothing: its stream may end only once more output is asked for.
    if (r == Z_BUF_ERROR && out->empty() && z.avail_in > 0) {
        uint8_t spare = 0;
        z.next_out = &spare;
        z.avail_out = 1;
        r = inflate(&z, Z_FINISH);
        if (z.avail_out == 0) r = Z_DATA_ERROR;
    }
    const bool whole = r == Z_STREAM_END && z.total_out == out->size();
    inflateEnd(&z);
    return whole;
}

}  // namespace

bool ZipReadMember(const uint8_t* a, size_t length, const char* name, std::string* out) {
    out->clear();
    size_t end = 0;
    if (!a || !findend(a, length, &end)) return false;
    const uint16_t entries = le16(a + end + 10);
    const uint32_t dirsize = le32(a + end + 12), diroffset = le32(a + end + 16);
    if (!inside(end, diroffset, dirsize)) return false;
    const size_t namelength = std::strlen(name);
    size_t at = diroffset;
    const size_t dirend = size_t(diroffset) + dirsize;
    for (uint16_t i = 0; i < entries; i++) {
        if (!inside(dirend, at, kEntrySize) || le32(a + at) != kEntrySignature) return false;
        const uint8_t* e = a + at;
        const size_t n = le16(e + 28), extra = le16(e + 30), comment = le16(e + 32);
        if (!inside(dirend, at + kEntrySize, n + extra + comment)) return false;
        if (n != namelength || std::memcmp(e + kEntrySize, name, n) != 0) {
            at += kEntrySize + n + extra + comment;
            continue;
        }
        const uint16_t flags = le16(e + 8), method = le16(e + 10);
        const uint32_t crc = le32(e + 16), compressed = le32(e + 20), size = le32(e + 24);
        const uint32_t local = le32(e + 42);
        if (flags & kFlagEncrypted) return false;
        if (compressed == kZip64Marker || size == kZip64Marker || local == kZip64Marker) return false;
        if (size > kZipMemberMost) return false;
        if (!inside(diroffset, local, kLocalSize) || le32(a + local) != kLocalSignature) return false;
        const size_t data = size_t(local) + kLocalSize + le16(a + local + 26) + le16(a + local + 28);
        if (!inside(diroffset, data, compressed)) return false;
        out->assign(size, '\0');
        bool read = false;
        if (method == kMethodStored) {
            read = compressed == size;
            if (read && size) std::memcpy(out->data(), a + data, size);
        } else if (method == kMethodDeflated) {
            read = inflateinto(a + data, compressed, out);
        }
        if (read) {
            uLong sum = crc32(0, Z_NULL, 0);
            if (size) sum = crc32(sum, reinterpret_cast<const Bytef*>(out->data()), uInt(size));
            read = uint32_t(sum) == crc;
        }
        if (!read) out->clear();
        return read;
    }
    return false;
}

// ---- writing ----
namespace {

constexpr uint16_t kFlagUTF8 = 0x0800;
constexpr uint16_t kVersionNeeded = 20;
constexpr uint16_t kDosDate = 0x21;  // 1 January 1980, the earliest date a zip archive records

void put16(std::string* out, uint16_t v) {
    *out += char(v & 0xFF);
    *out += char(v >> 8);
}
void put32(std::string* out, uint32_t v) {
    put16(out, uint16_t(v & 0xFFFF));
    put16(out, uint16_t(v >> 16));
}

// The fields a member's local header and its directory entry share, from the flags to the name's length.
void putmemberfields(std::string* out, uint16_t method, uint32_t crc, uint32_t packedsize, uint32_t size,
                     uint16_t namelength) {
    put16(out, kFlagUTF8);
    put16(out, method);
    put16(out, 0);  // midnight
    put16(out, kDosDate);
    put32(out, crc);
    put32(out, packedsize);
    put32(out, size);
    put16(out, namelength);
}

// The bytes deflated raw, or none when deflating fails.
std::string deflated(const std::string& bytes) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, kRawDeflateBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::string out(deflateBound(&z, uLong(bytes.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int done = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return done == Z_STREAM_END ? out : std::string();
}

}  // namespace

std::string ZipWrite(const std::vector<std::pair<std::string, std::string>>& members) {
    std::string out, directory;
    for (const auto& [name, bytes] : members) {
        const uint32_t crc =
            uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
        std::string packed = deflated(bytes);
        const bool deflate = !packed.empty() && packed.size() < bytes.size();
        const std::string& data = deflate ? packed : bytes;
        const uint16_t method = deflate ? kMethodDeflated : kMethodStored;
        const uint32_t offset = uint32_t(out.size());
        put32(&out, kLocalSignature);
        put16(&out, kVersionNeeded);
        putmemberfields(&out, method, crc, uint32_t(data.size()), uint32_t(bytes.size()),
                        uint16_t(name.size()));
        put16(&out, 0);
        out += name;
        out += data;
        put32(&directory, kEntrySignature);
        put16(&directory, kVersionNeeded);
        put16(&directory, kVersionNeeded);
        putmemberfields(&directory, method, crc, uint32_t(data.size()), uint32_t(bytes.size()),
                        uint16_t(name.size()));
        for (int k = 0; k < 4; k++) put16(&directory, 0);  // extra, comment, disk, internal attributes
        put32(&directory, 0);                              // external attributes
        put32(&directory, offset);
        directory += name;
    }
    const uint32_t start = uint32_t(out.size());
    out += directory;
    put32(&out, kEndSignature);
    put16(&out, 0);
    put16(&out, 0);
    put16(&out, uint16_t(members.size()));
    put16(&out, uint16_t(members.size()));
    put32(&out, uint32_t(directory.size()));
    put32(&out, start);
    put16(&out, 0);
    return out;
}
