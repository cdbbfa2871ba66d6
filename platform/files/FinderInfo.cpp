// Finder information from and to the AppleDouble sidecar, and the type a name's extension implies.
//
// An AppleDouble file: magic 0x00051607, version 0x00020000, 16 filler bytes, a 16-bit entry count, then
// 12-byte entries {id, offset, length} (all big-endian) pointing at their data. Entry 9 is the 32-byte
// Finder information: type, creator, flags, location, folder word (16 bytes), then 16 extended bytes.
// Sidecars come with files from archives and shared volumes, so only the entry table is read up front
// and only a regular file is read at all: an entry that passes the file's end, lies over the table or
// overlaps another entry makes the sidecar count as missing, so the data of all entries together is never
// more than the file.
#include "platform/files/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t kAppleDoubleMagic = 0x00051607;
constexpr uint32_t kAppleDoubleVersion = 0x00020000;
constexpr uint32_t kFinderInfoEntry = 9;
constexpr uint32_t kResourceForkEntry = 2;
constexpr size_t kHeaderSize = 26;
constexpr size_t kMaxSidecar = 64u << 20;  // larger sidecars are not read

uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint16_t get16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}
void put32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
void put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

// One entry of the table: where its data lies in the sidecar.
struct Entry {
    uint32_t id;
    uint32_t offset;
    uint32_t length;
};

// Reads a sidecar that is a regular file; a FIFO, device or folder of that name is never opened.
bool readWhole(const std::string& path, std::vector<uint8_t>* out) {
    return FSReadWholeFile(path, kMaxSidecar, out) == noErr;
}

// Reads a sidecar's entry table; false when it is not a sound AppleDouble file.
bool parse(const std::vector<uint8_t>& b, std::vector<Entry>* entries) {
    entries->clear();
    if (b.size() < kHeaderSize || get32(&b[0]) != kAppleDoubleMagic) return false;
    uint32_t version = get32(&b[4]);
    if (version != kAppleDoubleVersion && version != 0x00010000) return false;
    size_t count = get16(&b[24]);
    size_t tableEnd = kHeaderSize + count * 12;
    if (tableEnd > b.size()) return false;
    std::vector<Entry> spans;
    for (size_t i = 0; i < count; i++) {
        const uint8_t* e = &b[kHeaderSize + i * 12];
        Entry entry{get32(e), get32(e + 4), get32(e + 8)};
        if (uint64_t(entry.offset) + entry.length > b.size()) return false;
        if (entry.length) {
            if (entry.offset < tableEnd) return false;
            spans.push_back(entry);
        }
        entries->push_back(entry);
    }
    std::sort(spans.begin(), spans.end(), [](const Entry& x, const Entry& y) { return x.offset < y.offset; });
    for (size_t i = 1; i < spans.size(); i++)
        if (uint64_t(spans[i - 1].offset) + spans[i - 1].length > spans[i].offset) return false;
    return true;
}

// A file's sidecar: the file's path and status, and the sidecar's bytes and entry table (no entries
// when there is no sidecar or it is damaged).
struct Sidecar {
    std::string path;
    struct stat st;
    std::vector<uint8_t> bytes;
    std::vector<Entry> entries;
};

// Reads the sidecar of the file: an error when the file is not there.
OSErr readsidecar(const FSRef* ref, Sidecar* s) {
    if (OSErr err = FSRefMakePath(ref, &s->path)) return err;
    if (stat(s->path.c_str(), &s->st) != 0) return FSErrorFromErrno(errno);
    if (!readWhole(FSSidecarPath(s->path), &s->bytes) || !parse(s->bytes, &s->entries)) s->entries.clear();
    return noErr;
}

}  // namespace

std::string FSSidecarPath(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return "._" + path;
    return path.substr(0, slash + 1) + "._" + path.substr(slash + 1);
}

bool FSNameIsPackage(const std::string& name) {
    static constexpr const char* kPackageExtensions[] = {".app",  ".bundle", ".pkg",      ".plugin",
                                                         ".rtfd", ".xcode",  ".xcodeproj"};
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    for (const char* ext : kPackageExtensions)
        if (name.compare(dot, std::string::npos, ext) == 0) return true;
    return false;
}

OSType FSTypeForName(const char* name) {
    static const struct {
        const char* ext;
        OSType type;
    } table[] = {
        {"tv45", FourCC("ZIRi")}, {"tx45", FourCC("ZIRi")},    {"tp45", FourCC("ZIRi")},
        {"tv4", FourCC("ZIRi")},  {"tx4", FourCC("ZIRi")},     {"tp4", FourCC("ZIRi")},
        {"proj", FourCC("ZIRi")}, {"project", FourCC("ZIRi")}, {"txt", FourCC("TEXT")},
        {"text", FourCC("TEXT")}, {"rtf", FourCC("RTF ")},     {"pict", FourCC("PICT")},
        {"pct", FourCC("PICT")},  {"gif", FourCC("GIFf")},     {"jpg", FourCC("JPEG")},
        {"jpeg", FourCC("JPEG")}, {"png", FourCC("PNGf")},     {"tif", FourCC("TIFF")},
        {"tiff", FourCC("TIFF")}, {"pdf", FourCC("PDF ")},     {"app", FourCC("APPL")},
    };
    if (!name) return 0;
    const char* dot = std::strrchr(name, '.');
    const char* slash = std::strrchr(name, '/');
    if (!dot || (slash && dot < slash) || !dot[1]) return 0;
    char ext[16];
    size_t n = std::strlen(dot + 1);
    if (n >= sizeof ext) return 0;
    for (size_t i = 0; i <= n; i++) {
        char c = dot[1 + i];
        ext[i] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    for (const auto& e : table)
        if (std::strcmp(ext, e.ext) == 0) return e.type;
    return 0;
}

OSErr FSReadResourceFork(const FSRef* ref, std::vector<uint8_t>* bytes) {
    bytes->clear();
    Sidecar s;
    if (OSErr err = readsidecar(ref, &s)) return err;
    for (const Entry& e : s.entries)
        if (e.id == kResourceForkEntry) {
            bytes->assign(s.bytes.begin() + e.offset, s.bytes.begin() + e.offset + e.length);
            break;
        }
    return noErr;
}

OSErr FSGetFinderInfo(const FSRef* ref, FileInfo* info) {
    if (!info) return paramErr;
    Sidecar s;
    if (OSErr err = readsidecar(ref, &s)) return err;
    std::memset(info, 0, sizeof *info);
    for (const Entry& e : s.entries) {
        if (e.id != kFinderInfoEntry || e.length < 16) continue;
        const uint8_t* p = s.bytes.data() + e.offset;
        info->fileType = get32(p);
        info->fileCreator = get32(p + 4);
        info->finderFlags = get16(p + 8);
        info->location.v = int16_t(get16(p + 10));
        info->location.h = int16_t(get16(p + 12));
        info->reservedField = get16(p + 14);
        return noErr;
    }
    if (!S_ISDIR(s.st.st_mode)) info->fileType = FSTypeForName(s.path.c_str());
    return noErr;
}

namespace {

// Rewrites one entry of the sidecar through edit(&data, made), keeping its other entries; the entry
// is made (empty, first in the table) when there is none, and a damaged sidecar is replaced. For the
// Finder-information entry it is the one FSGetFinderInfo reads (the first of 16 bytes or more).
template <typename Edit> OSErr writeEntry(const FSRef* ref, uint32_t id, Edit edit) {
    std::string path;
    OSErr err = FSRefMakePath(ref, &path);
    if (err) return err;
    std::string sidecar = FSSidecarPath(path);
    std::vector<uint8_t> bytes;
    std::vector<Entry> table;
    if (!readWhole(sidecar, &bytes) || !parse(bytes, &table)) table.clear();

    // The entries to write back: a sound table's data is at most the file, so copying it is bounded.
    struct Kept {
        uint32_t id;
        std::vector<uint8_t> data;
    };
    std::vector<Kept> entries;
    for (const Entry& e : table)
        entries.push_back({e.id, std::vector<uint8_t>(bytes.begin() + long(e.offset),
                                                      bytes.begin() + long(e.offset) + long(e.length))});
    Kept* found = nullptr;
    if (id == kFinderInfoEntry)
        for (Kept& e : entries)
            if (!found && e.id == id && e.data.size() >= 16) found = &e;
    for (Kept& e : entries)
        if (!found && e.id == id) found = &e;
    const bool made = !found;
    if (made) {
        entries.insert(entries.begin(), Kept{id, {}});
        found = &entries.front();
    }
    edit(&found->data, made);

    std::vector<uint8_t> out(kHeaderSize + entries.size() * 12, 0);
    put32(&out[0], kAppleDoubleMagic);
    put32(&out[4], kAppleDoubleVersion);
    std::memcpy(&out[8], "Mac OS X        ", 16);
    put16(&out[24], uint16_t(entries.size()));
    for (size_t i = 0; i < entries.size(); i++) {
        uint8_t* e = &out[kHeaderSize + i * 12];
        put32(e, entries[i].id);
        put32(e + 4, uint32_t(out.size()));
        put32(e + 8, uint32_t(entries[i].data.size()));
        out.insert(out.end(), entries[i].data.begin(), entries[i].data.end());
    }

    // Written beside the sidecar and renamed over it, so a failure never leaves half a sidecar.
    std::string temp = sidecar + ".tmp";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return FSErrorFromErrno(errno);
    size_t put = 0;
    int e = 0;
    while (put < out.size()) {
        ssize_t n = write(fd, out.data() + put, out.size() - put);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            e = n < 0 ? errno : EIO;
            break;
        }
        put += size_t(n);
    }
    if (close(fd) != 0 && !e) e = errno;
    if (!e && rename(temp.c_str(), sidecar.c_str()) != 0) e = errno;
    if (e) {
        unlink(temp.c_str());
        return FSErrorFromErrno(e);
    }
    return noErr;
}

// Rewrites the Finder-information entry (at least 32 bytes) through edit(bytes, made).
template <typename Edit> OSErr writeFinderEntry(const FSRef* ref, Edit edit) {
    return writeEntry(ref, kFinderInfoEntry, [&](std::vector<uint8_t>* data, bool made) {
        if (data->size() < 32) data->resize(32, 0);
        edit(data->data(), made);
    });
}

void putFileInfo(uint8_t* p, const FileInfo* info) {
    put32(p, info->fileType);
    put32(p + 4, info->fileCreator);
    put16(p + 8, info->finderFlags);
    put16(p + 10, uint16_t(info->location.v));
    put16(p + 12, uint16_t(info->location.h));
    put16(p + 14, info->reservedField);
}

// The extended flags word of the Finder-information entry: after the 16 bytes of FileInfo, 8 reserved
// bytes.
constexpr size_t kExtendedFlagsAt = 24;

}  // namespace

OSErr FSSetFinderInfo(const FSRef* ref, const FileInfo* info) {
    if (!info) return paramErr;
    return writeFinderEntry(ref, [&](uint8_t* p, bool) { putFileInfo(p, info); });
}

OSErr FSWriteResourceFork(const FSRef* ref, const std::vector<uint8_t>& bytes) {
    return writeEntry(ref, kResourceForkEntry, [&](std::vector<uint8_t>* data, bool) { *data = bytes; });
}

OSErr FSGetExtensionHidden(const FSRef* ref, bool* hidden) {
    if (!hidden) return paramErr;
    *hidden = false;
    Sidecar s;
    if (OSErr err = readsidecar(ref, &s)) return err;
    for (const Entry& e : s.entries) {
        if (e.id != kFinderInfoEntry || e.length < 16) continue;
        if (e.length >= kExtendedFlagsAt + 2)
            *hidden =
                (get16(s.bytes.data() + e.offset + kExtendedFlagsAt) & kExtendedFlagExtensionHidden) != 0;
        break;
    }
    return noErr;
}

OSErr FSSetExtensionHidden(const FSRef* ref, bool hide) {
    // A new entry starts from what FSGetFinderInfo gives without one (the type of the name's extension).
    FileInfo info{};
    if (OSErr err = FSGetFinderInfo(ref, &info)) return err;
    return writeFinderEntry(ref, [&](uint8_t* p, bool made) {
        if (made) putFileInfo(p, &info);
        const uint16_t flags = get16(p + kExtendedFlagsAt);
        put16(p + kExtendedFlagsAt,
              uint16_t(hide ? flags | kExtendedFlagExtensionHidden : flags & ~kExtendedFlagExtensionHidden));
    });
}
