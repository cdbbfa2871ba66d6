// The store checker and the helpers of the store tests.
#include "testing/store/storecheck.h"
#include "runtime/types/errors.h"

#include "runtime/recordstore/endianswapMP_store.h"
#include "runtime/recordstore/starRT_io.h"
#include "runtime/recordstore/endianswapackedMP.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Arguments travel as long long, so a format may use only %lld. Those it does not name are
// ignored, and text past 255 characters is cut.
std::string fault(const char* fmt, long long a = 0, long long b = 0, long long c = 0) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Reads as the store sees the file: with the pages changed since the last flush laid over it.
bool readat(ProjectContext* ctx, uint64_t pos, void* buf, uint32_t n) {
    return starfileread(ctx, pos, buf, n) == noErr;
}

}  // namespace

// Starts from the file's big-endian entries, then overwrites them with the cached pages' entries,
// which are already host numbers. If the file read fails, uncached entries stay 0.
std::vector<uint32_t> startable(ProjectContext* ctx) {
    const StarHeader& h = ctx->head;
    std::vector<uint32_t> table(size_t(h.capacity), 0);
    std::vector<uint8_t> raw(size_t(h.capacity) * 4);
    if (!raw.empty() && readat(ctx, uint64_t(h.base) + kStarHeadSize, raw.data(), uint32_t(raw.size())))
        for (size_t i = 0; i < table.size(); i++) table[i] = be32(&raw[4 * i]);
    for (int i = 0; i < ctx->pagecount; i++) {
        const IdTablePage& p = ctx->pages[i];
        for (int k = 0; k < kStarPageIds; k++)
            if (size_t(p.firstid) + size_t(k) < table.size())
                table[size_t(p.firstid) + size_t(k)] = p.offsets[k];
    }
    return table;
}

// Early checks make later ones possible: the counts are bounded before they index the free list or
// the id table. Free blocks and live slots are gathered as stretches on the way and laid end to
// end last.
std::string checkstar(ProjectContext* ctx) {
    const StarHeader& h = ctx->head;
    if (h.capacity <= 0 || h.capacity % kStarPageIds) return fault("capacity %lld", h.capacity);
    uint64_t tableend = startableend(&h);
    if (h.storesize < tableend)
        return fault("store size %lld below the table end %lld", h.storesize, tableend);
    if (h.idcount < 0 || h.idcount > h.capacity) return fault("ids issued %lld", h.idcount);
    if (h.delcount < 0 || h.delcount > h.idcount) return fault("deleted count %lld", h.delcount);
    if (h.freecount < 0 || h.freecount > kStarMaxFree) return fault("free count %lld", h.freecount);

    int64_t filesize = 0;
    if (starfilesize(ctx, &filesize)) return "cannot read the file size";
    if (filesize != int64_t(h.base) + h.storesize)
        return fault("file of %lld bytes, store ends at %lld", filesize, int64_t(h.base) + h.storesize);

    // Free list.
    struct Stretch {
        uint64_t offset, size;
        int32_t id;  // -1: free
    };
    std::vector<Stretch> stretches;
    uint64_t total = 0;
    for (int32_t i = 0; i < h.freecount; i++) {
        const FreeBlock& b = h.freelist[i];
        if (b.offset % 64 || b.size % 64 || b.size == 0)
            return fault("free block %lld at %lld of %lld", i, b.offset, b.size);
        // Touching is a fault too: after a block of 128 bytes at 1024, the next may start at 1216
        // but not at 1152, which would be one free stretch listed as two.
        if (i > 0 && b.offset <= uint64_t(h.freelist[i - 1].offset) + h.freelist[i - 1].size)
            return fault("free block %lld at %lld touches or precedes its neighbour", i, b.offset);
        stretches.push_back({b.offset, b.size, -1});
        total += b.size;
    }
    if (total != h.freetotal) return fault("free total %lld, blocks hold %lld", h.freetotal, total);

    // Deleted-id chain.
    std::vector<uint32_t> table = startable(ctx);
    std::vector<bool> deleted(size_t(h.idcount), false);
    uint32_t id = uint32_t(h.delfirst);
    // A deleted id's table entry holds the next deleted id instead of an offset. The count ends
    // the walk, not a link value, so with a count of 0 delfirst is not looked at.
    for (int32_t k = 0; k < h.delcount; k++) {
        if (id >= uint32_t(h.idcount)) return fault("chain link %lld out of range", id);
        if (deleted[id]) return fault("chain visits id %lld twice", id);
        deleted[id] = true;
        id = table[id];
    }

    // Live ids and their slots: read the whole slot area once.
    std::vector<uint8_t> store(size_t(h.storesize));
    if (h.storesize && !readat(ctx, h.base, store.data(), h.storesize)) return "cannot read the store";
    for (int32_t i = 0; i < h.idcount; i++) {
        if (deleted[size_t(i)]) continue;
        uint64_t off = table[size_t(i)];
        // An id that is not on the chain counts as live. Its slot's head must lie inside the store
        // before the fields are read below.
        if (off < tableend || off + kStarDirSize > h.storesize)
            return fault("id %lld points at %lld", i, off);
        if (off % 64) return fault("slot of id %lld at %lld is not 64-aligned", i, off);
        const uint8_t* d = &store[off];
        int32_t did = int32_t(be32(d));
        uint32_t datasize = be32(d + 4), slotsize = be32(d + 8);
        if (did != i) return fault("slot of id %lld names id %lld", i, did);
        if (slotsize != starslotsize(datasize))
            return fault("id %lld: slot %lld for %lld bytes", i, slotsize, datasize);
        if (off + slotsize > h.storesize) return fault("slot of id %lld runs past the store", i);
        stretches.push_back({off, slotsize, i});
    }

    // Tiling.
    std::sort(stretches.begin(), stretches.end(),
              [](const Stretch& a, const Stretch& b) { return a.offset < b.offset; });
    // pos is where the next stretch must begin. With a table end of 1024 and a slot of 128 bytes
    // there, the next must start at 1152: 1216 shows a gap and 1088 an overlap.
    uint64_t pos = tableend;
    for (const Stretch& s : stretches) {
        if (s.offset != pos)
            return fault(s.id < 0 ? "free block at %lld, expected %lld"
                                  : "slot at %lld, expected %lld (id %lld)",
                         (long long)s.offset, (long long)pos, s.id);
        pos += s.size;
    }
    if (pos != h.storesize) return fault("slots and blocks end at %lld, the store at %lld", pos, h.storesize);
    return "";
}

ScratchFolder::ScratchFolder() {
    // mkdtemp writes the chosen name over the X's, so the template must be a writable array.
    char tmpl[] = "/tmp/tv_store_XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp");
    path = tmpl;
    if (FSFolderForPath(path.c_str(), &vrefnum, &dirid)) throw std::runtime_error("FSFolderForPath");
}

ScratchFolder::~ScratchFolder() {
    std::string cmd = "rm -rf '" + path + "'";
    // A destructor should not throw, so a failed removal is only reported.
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", path.c_str());
}

PName::PName(const std::string& text) {
    // The length must fit the one byte in front, so longer text is cut. Bytes after the text are
    // left unset.
    size_t n = text.size() < 255 ? text.size() : 255;
    s[0] = uint8_t(n);
    std::memcpy(s + 1, text.data(), n);
}

// An empty result stands for an empty file, one that could not be opened or measured, or a short
// read alike.
std::vector<uint8_t> readfile(const std::string& path) {
    std::vector<uint8_t> out;
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return out;
    struct stat st;
    if (fstat(fd, &st) == 0) {
        out.resize(size_t(st.st_size));
        if (pread(fd, out.data(), out.size(), 0) != ssize_t(out.size())) out.clear();
    }
    close(fd);
    return out;
}

void writefile(const std::string& path, const std::vector<uint8_t>& bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw std::runtime_error("open " + path);
    // A short write counts as a failure; the old content is gone by then, as the open truncates.
    if (!bytes.empty() && write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) {
        close(fd);
        throw std::runtime_error("write " + path);
    }
    close(fd);
}

std::vector<uint8_t> fuzzedfile(const std::vector<uint8_t>& base, const uint8_t* data, size_t size,
                                void (*beforecut)(std::vector<uint8_t>& file, uint8_t byte)) {
    if (size >= 3 && std::memcmp(data, "RAW", 3) == 0) return std::vector<uint8_t>(data + 3, data + size);
    std::vector<uint8_t> file = base;
    for (size_t i = 0; i + 3 <= size; i += 3) {
        const size_t at = size_t(data[i]) << 8 | data[i + 1];
        // Only the first patch can cut, and a zero byte there makes it an ordinary patch that
        // writes 0. With 100 bytes, offset 40 keeps 40, 100 keeps all and 101 keeps none. The size
        // is taken after beforecut, which may have changed it.
        if (i == 0 && data[i + 2]) {
            if (beforecut) beforecut(file, data[i + 2]);
            file.resize(at % (file.size() + 1));
            continue;
        }
        // Patches beyond the cut are dropped and do not grow the file again.
        if (at < file.size()) file[at] = data[i + 2];
    }
    return file;
}

std::vector<uint8_t> rackrecord(std::mt19937& rng, uint32_t size) {
    if (size < 2) size = 2;
    std::vector<uint8_t> r(size);
    for (auto& b : r) b = uint8_t(rng());
    int16_t kind = 3;
    // Written after the random fill, which would otherwise overwrite the kind.
    std::memcpy(r.data(), &kind, 2);
    return r;
}

Handle fileorderhand(const std::vector<uint8_t>& hostbytes) {
    Handle h = hand(hostbytes);
    // Under 2 bytes there is no whole kind to go by, so the bytes stay as given.
    if (hostbytes.size() >= 2 && endianswapackedstar(h, 1)) throw std::runtime_error("record kind");
    return h;
}

// One handle serves every getstar and is disposed at the single exit, so the loops break with why
// set instead of returning. Deleted ids are tried only once all records match.
std::string comparestar(ProjectContext* ctx, const StoreModel& model) {
    Handle h = NewHandle(0);
    std::string why;
    for (const auto& [id, bytes] : model.records) {
        int16_t err = getstar(ctx, id, h);
        if (err) {
            why = fault("getstar(%lld) answered %lld", id, err);
            break;
        }
        if (handbytes(h) != bytes) {
            why = fault("record %lld differs (%lld bytes stored, %lld read)", id, (long long)bytes.size(),
                        GetHandleSize(h));
            break;
        }
    }
    for (int32_t id : model.deleted) {
        if (!why.empty()) break;
        int16_t err = getstar(ctx, id, h);
        if (err != kErrBadId) why = fault("deleted id %lld answered %lld", id, err);
    }
    DisposeHandle(h);
    return why;
}
