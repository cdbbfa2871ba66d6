// The project store's file layer: every read and write of an open project goes through here, so that a
// crash, a torn write, a power loss or a failing disk at any point leaves the last flushed state readable.
//
// Between two flushes, the first write that would change a byte the flushed store may still use (below
// the flushed end and outside the flushed free blocks: the header, id-table pages, slots) takes that
// 512-byte page into memory, its original bytes beside its new content; reads see the new content.
// Before held pages reach the project (at the flush, when more than kHeldPages are held, or before the
// file is cut), their original bytes are appended to the journal "NAME-journal" beside the project as
// one batch, and the journal is made durable; only then are the new contents written. A page is saved
// once per flush interval and later writes to it go straight to the file. Bytes past the flushed end need
// no journal: the rollback cuts them. A project whose journal cannot be made is not written at all: the
// flush answers the error; but where the folder has stopped taking new files since the open, the project is
// stranded: it goes on read-only, what it wrote held in memory, and the flush answers 0 (`savefailed`).
//
// flushstar commits: its pages and header go through here, the project is synced, and the journal's
// header is cleared and synced, which ends the journal's meaning. The journal file is made at the first
// batch after open and kept while the project is open (overwritten in place, which syncs far faster than
// a new file), then removed at close. openstar and verifystar roll a live journal they find back before
// reading anything: the original bytes are written back, the file is cut to the flushed size and synced,
// the journal removed (or, in a folder that keeps it, cleared in place and kept). A read-only project
// gets the rollback in memory only.
//
// A failed sync may have lost any write since the last good one (the system drops the pages it could not
// write, and the next sync answers success). So a journal batch counts only once its sync answered
// success (a failed one is written again, its header too), and every byte written to the project since
// its last good sync is kept in memory (up to kUnsyncedBytes; past that the project is synced) and
// written again before the next sync: a flush retried after a failure writes everything again.
//
// Only whole batches are rolled back. The last batch may be torn or half-durable: its overwrites never
// began, so it is ignored, but only when the project shows that: its header still holds the flushed
// record (no commit reached it) and every readable entry of the batch still matches the project. A power
// cut before the batch's sync may keep any of its sectors and lose any other, its trailer's among the kept:
// the trailer lists every entry's position and CRC, so that the batch is ignored when each page it lists
// is in the project as its entry saved it. A journal that fails its checks in any other way is damaged and
// never applied nor removed: a bad batch followed by a later whole one, a sound trailer after a bad entry
// whose pages the project no longer holds as saved, a header that is neither sound nor torn, a journal
// that names another file or state, a project cut shorter than the journal's flushed size where the
// journal does not cover the cut. The project then answers kErrBadFile and both files stay as they are.
//
// A journal is applied only to the very state it was written against: its header keeps a digest of the
// flushed header, whose record (kStarIdentityAt) every commit that
// changes a byte moves to the next generation and this interval's random salt (a header without the
// record, in a file this program never committed, has the rest of its flushed store in the digest too).
// A copy restored from an earlier flush, or another file put in the project's place, is refused.
//
// Journal layout, big-endian: a 32-byte header {the interval's salt (32, its first byte never 0),
// "TVJRNL", the page size (16), the flushed file size (64), the digest (64) of the flushed state,
// CRC-32 of bytes 0 to 27}; all zero once committed. Then batches, each its entries {file position (64),
// length (32), the page's original bytes, CRC-32 of the salt, position, length and bytes} and a trailer
// {all ones (64), the batch's entry count (32), the batch's number in the interval (32), the salt (32),
// each entry's file position (64) and CRC (32), CRC-32 of the salt and the trailer's bytes before it}. An
// entry covers the page at its position: 512 bytes, fewer for the page that holds the flushed end.
#include "runtime/recordstore/starRT_io.h"
#include "runtime/types/errors.h"

#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <sys/random.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

constexpr uint32_t kPage = 512;
constexpr uint32_t kHeldPages = 4096;          // 2 MiB of new content held before it is spilled to the file
constexpr uint32_t kUnsyncedBytes = 8u << 20;  // project bytes kept until a sync; past that it is synced
constexpr uint32_t kTailBytes = 256u << 10;    // appended bytes gathered before they are written
constexpr uint32_t kJournalHead = 32;
constexpr uint32_t kEntryHead = 12;
constexpr uint32_t kEntryTail = 4;
constexpr uint32_t kTrailerHead = 20;  // the trailer's mark, count, number and salt
constexpr uint32_t kTrailerItem = 12;  // an entry's position and CRC in the trailer
constexpr uint32_t kTrailerTail = 4;
constexpr uint32_t kSmallestTrailer = kTrailerHead + kTrailerTail;
constexpr uint64_t kTrailerMark = ~uint64_t(0);
// The header's fields.
constexpr uint32_t kSaltAt = 0;
constexpr uint32_t kMagicAt = 4;
constexpr char kJournalMagic[6] = {'T', 'V', 'J', 'R', 'N', 'L'};
constexpr uint32_t kPageSizeAt = 10;
constexpr uint32_t kFlushedAt = 12;
constexpr uint32_t kDigestAt = 20;
constexpr uint32_t kHeadCrcAt = 28;
static_assert(kMagicAt + sizeof kJournalMagic == kPageSizeAt && kHeadCrcAt + 4 == kJournalHead);
// The identity record's fields (kStarIdentityAt in the project header).
constexpr uint32_t kIdAt = 4;
constexpr uint32_t kGenerationAt = 12;
constexpr uint32_t kIdSaltAt = 20;
static_assert(kIdSaltAt + 4 == kStarIdentitySize);
constexpr uint32_t kSetEnd = UINT32_MAX;  // a logged operation that set the file's end
constexpr const char* kJournalSuffix = "-journal";
constexpr const char* kCompactSuffix = "-compact";

// CRC-32 (the polynomial of zlib and Ethernet), zlib's own. `crc` continues an earlier CRC (0 to begin).
uint32_t crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
    return uint32_t(crc32_z(crc, p, n));
}

// The CRC of an entry or trailer: the interval's salt, then the bytes.
uint32_t saltedcrc(uint32_t salt, const uint8_t* p, size_t n) {
    uint8_t b[4];
    for (int i = 0; i < 4; i++) b[i] = uint8_t(salt >> (24 - 8 * i));
    return crc32(p, n, crc32(b, 4));
}

void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; i++) p[i] = uint8_t(v >> (24 - 8 * i));
}
void put64(uint8_t* p, uint64_t v) {
    put32(p, uint32_t(v >> 32));
    put32(p + 4, uint32_t(v));
}
uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint64_t get64(const uint8_t* p) {
    return uint64_t(get32(p)) << 32 | get32(p + 4);
}

void put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
uint16_t get16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}

bool allzero(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (p[i]) return false;
    return true;
}

// A salt for a journal interval: random, its first byte never 0 (a header that begins with 0 is one the
// commit was clearing).
uint32_t newsalt() {
    uint32_t salt = 0;
    if (getrandom(&salt, sizeof salt, 0) != ssize_t(sizeof salt))
        salt = uint32_t(std::time(nullptr)) * 2654435761u;
    if ((salt >> 24) == 0) salt |= 0x5A000000u;
    return salt;
}

uint64_t newprojectid() {
    uint64_t id = 0;
    if (getrandom(&id, sizeof id, 0) != ssize_t(sizeof id))
        id = uint64_t(std::time(nullptr)) * 0x9E3779B97F4A7C15u;
    return id ? id : 1;
}

// FNV-1a, continuing `h`.
constexpr uint64_t kFnvStart = 0xCBF29CE484222325u;
uint64_t fnv(const uint8_t* p, size_t n, uint64_t h) {
    for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 0x100000001B3u;
    return h;
}

bool tagged(const uint8_t record[kStarIdentitySize]) {
    return get32(record) == kStarIdentityTag;
}

// The record the commit after a flush with record `flushed` writes: the same id (`newid` for a file that
// had none), the next generation, the interval's salt.
void nextrecord(const uint8_t flushed[kStarIdentitySize], uint64_t newid, uint32_t salt,
                uint8_t out[kStarIdentitySize]) {
    bool had = tagged(flushed);
    put32(out, kStarIdentityTag);
    put64(out + kIdAt, had ? get64(flushed + kIdAt) : newid);
    put64(out + kGenerationAt, had ? get64(flushed + kGenerationAt) + 1 : 1);
    put32(out + kIdSaltAt, salt);
}

// `got` is `after` for its first k bytes and `before` for the rest, for some k: what a write of `after`
// over `before` leaves when it is torn.
bool tornbetween(const uint8_t* got, const uint8_t* before, const uint8_t* after, size_t n) {
    size_t k = 0;
    while (k < n && got[k] == after[k]) k++;
    return std::memcmp(got + k, before + k, n - k) == 0;
}

// Reads n bytes of the flushed file at a position: what the file held at the last flush.
using FlushedRead = std::function<int16_t(uint64_t pos, uint8_t* out, uint32_t n)>;

// The digest a journal header keeps of the flushed state it protects: FNV-1a over the flushed header,
// which moves with the file (a project copied or moved with its journal, or on a volume whose device number
// changed, is still known; device and inode are not kept). A header that holds this program's record names
// one state of one project (the record's generation advances at every commit that changes a byte, its salt is
// drawn anew for each interval); a header without one names nothing, and then the digest covers every byte of
// the flushed store but its free blocks (which the interval writes without saving them).
int16_t statedigest(uint64_t flushedend, const FlushedRead& read, uint64_t* digest) {
    uint8_t head[kStarHeadSize];
    if (int16_t err = read(0, head, kStarHeadSize)) return err;
    uint64_t h = fnv(head, kStarHeadSize, kFnvStart);
    if (!tagged(head + kStarIdentityAt)) {
        StarHeader sh;
        starheadfromfile(head, &sh);
        if (starstandalone() && sh.version == kStarVersionDressed) dress(&sh, sh.stamp);
        int32_t nfree = sh.freecount < 0 ? 0 : sh.freecount > kStarMaxFree ? kStarMaxFree : sh.freecount;
        std::vector<uint8_t> run;
        int32_t f = 0;
        for (uint64_t pos = kStarHeadSize; pos < flushedend;) {
            // The next stretch outside the free blocks, read in runs of at most 64 KiB.
            while (f < nfree && uint64_t(sh.base) + sh.freelist[f].offset + sh.freelist[f].size <= pos) f++;
            uint64_t fstart = f < nfree ? uint64_t(sh.base) + sh.freelist[f].offset : flushedend;
            if (fstart <= pos) {
                pos = fstart + sh.freelist[f].size;
                continue;
            }
            uint64_t end = fstart < flushedend ? fstart : flushedend;
            if (end - pos > 65536) end = pos + 65536;
            run.resize(size_t(end - pos));
            if (int16_t err = read(pos, run.data(), uint32_t(run.size()))) return err;
            h = fnv(run.data(), run.size(), h);
            pos = end;
        }
    }
    *digest = h;
    return 0;
}

}  // namespace

struct StarPage {
    uint32_t len;         // bytes of the page below the flushed end
    uint8_t orig[kPage];  // as flushed
    uint8_t cur[kPage];   // as the store sees it now
};

// One write (or cut, len kSetEnd) of the project since its last good sync; its bytes at `at` in the log.
struct StarLogged {
    uint64_t pos;
    uint32_t len;
    size_t at;
};

struct StarJournal {
    bool active = false;    // writes are journaled (the fork is writable)
    bool inmemory = false;  // a read-only project's rollback: `held` holds the flushed bytes
    bool stuck = false;     // a writable project opened read-only: its journal could not be dealt with
    // A writable project whose folder stopped taking new files after it opened, before its journal was
    // made: nothing may overwrite the flushed store any more, so its writes from then on stay in the held
    // pages (appends past the flushed end still go to the file, whose next open cuts them) and nothing
    // is committed. The project goes on read-only with its changes in memory.
    bool stranded = false;
    bool unsaved = false;  // stranded, it was written: it holds changes its file lacks
    uint64_t flushedend = 0;
    uint32_t base = 0;
    int32_t freecount = 0;  // the free list at the last flush: its blocks hold nothing the flushed
    FreeBlock freelist[kStarMaxFree] = {};      // store needs
    StarHeader flushedhead = {};                // the header at the last flush, host order
    uint8_t flushedid[kStarIdentitySize] = {};  // its identity record
    uint64_t newid = 0;                         // the id the first commit gives a file that had none
    std::map<uint32_t, StarPage> held;          // by page number
    std::vector<bool> saved;                    // pages whose originals are in the journal
    std::string path;                           // the journal's path
    FSRef ref{};
    int16_t fork = 0;      // the journal's fork while it exists
    uint64_t end = 0;      // bytes of this interval written to it and synced
    bool live = false;     // its header is durable: the journal means something until the commit
    uint32_t salt = 0;     // this interval's, so that entries left from earlier ones never pass
    uint32_t batches = 0;  // batches written in this interval
    bool changed = false;  // a spilled page differed from its original, or a saved one was changed again
    // The project's writes since its last good sync, written again after a failed one (`resync`).
    std::vector<StarLogged> logged;
    std::vector<uint8_t> logbytes;
    bool resync = false;
    // Bytes past the flushed end not written to the project yet: one run from `tailat`, gathered so that
    // records added one after another cost one write of the file, not one each. It is written when it
    // grows past kTailBytes, before anything reads, sizes or cuts the file or writes it elsewhere over
    // the run, and at every commit; a close drops it (the next open would cut it, as any unflushed tail).
    uint64_t tailat = 0;
    std::vector<uint8_t> tail;
};

namespace {

bool issaved(const StarJournal* j, uint32_t page) {
    return page < j->saved.size() && j->saved[page];
}

// [a, b) (file positions) lies inside a block that was free at the last flush.
bool flushedfree(const StarJournal* j, uint64_t a, uint64_t b) {
    if (a < j->base) return false;
    for (int32_t i = 0; i < j->freecount; i++) {
        uint64_t start = uint64_t(j->base) + j->freelist[i].offset;
        if (a >= start && b <= start + j->freelist[i].size) return true;
    }
    return false;
}

int16_t sidepath(const FSRef* project, const char* suffix, std::string* path) {
    int16_t err = FSRefMakePath(project, path);
    if (!err) *path += suffix;
    return err;
}

// The folder that holds a path takes new names and loses old ones.
bool folderwritable(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return access(dir.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

int16_t starforkread(int16_t fork, uint64_t pos, uint32_t n, void* buffer, uint32_t* got) {
    int16_t err = 0;
    for (int32_t attempt = 0; attempt < kStarReadAttempts; attempt++) {
        err = FSReadFork(fork, fsFromStart, int64_t(pos), n, buffer, got);
        if (err != ioErr) break;
    }
    return err;
}

namespace {

// Reads bytes of the project. Past the file's end (cut by a compaction since the flush) lie only bytes of
// flushed free blocks, which the journal need not keep: they read as zeros.
int16_t readflushed(int16_t fork, uint64_t pos, uint8_t* buffer, uint32_t n) {
    uint32_t got = 0;
    int16_t err = starforkread(fork, pos, n, buffer, &got);
    if (err == eofErr) {
        std::memset(buffer + got, 0, n - got);
        err = 0;
    }
    return err;
}

// Reads through the held pages.
int16_t overlayread(const StarJournal* j, int16_t fork, uint64_t pos, void* buffer, uint32_t n) {
    uint32_t got = 0;
    int16_t err = starforkread(fork, pos, n, buffer, &got);
    auto* out = static_cast<uint8_t*>(buffer);
    // A read-only project cut by a compaction that was rolled back in memory: the cut pages are held.
    if (err == eofErr && j && j->inmemory && pos + n <= j->flushedend) {
        std::memset(out + got, 0, n - got);
        err = 0;
    }
    if (err || !j || j->held.empty()) return err;
    uint64_t end = pos + n;
    for (auto it = j->held.lower_bound(uint32_t(pos / kPage)); it != j->held.end(); ++it) {
        uint64_t pstart = uint64_t(it->first) * kPage;
        if (pstart >= end) break;
        uint64_t a = pos > pstart ? pos : pstart;
        uint64_t b = end < pstart + it->second.len ? end : pstart + it->second.len;
        if (a < b) std::memcpy(out + (a - pos), it->second.cur + (a - pstart), size_t(b - a));
    }
    return 0;
}

// ---- reading a journal ----

// What a journal file says: nothing to do (none, committed, or torn before its first batch was whole), the
// entries of its whole batches, or damaged.
enum class JournalState { none, valid, damaged };

struct JournalEntry {
    uint64_t pos;
    uint32_t len;
    const uint8_t* bytes;
};

struct ParsedJournal {
    uint64_t flushed = 0;
    std::vector<JournalEntry> entries;  // of the whole batches, in order
};

const JournalEntry* entryat(const std::vector<JournalEntry>& v, uint64_t pos) {
    for (const JournalEntry& e : v)
        if (e.pos == pos) return &e;
    return nullptr;
}

// An entry at `at` whose CRC under `salt` is sound.
bool isentry(const std::vector<uint8_t>& b, size_t at, uint32_t salt) {
    if (at + kEntryHead > b.size()) return false;
    uint32_t len = get32(&b[at + 8]);
    if (len > kPage || b.size() - at < kEntryHead + len + kEntryTail) return false;
    return saltedcrc(salt, &b[at], kEntryHead + len) == get32(&b[at + kEntryHead + len]);
}

// The bytes of a trailer of `count` entries.
size_t trailersize(size_t count) {
    return kTrailerHead + kTrailerItem * count + kTrailerTail;
}

// A trailer at `at` with a sound CRC under its own salt, which is `salt` unless that is 0.
bool istrailer(const std::vector<uint8_t>& b, size_t at, uint32_t salt = 0) {
    if (at + kSmallestTrailer > b.size() || get64(&b[at]) != kTrailerMark) return false;
    uint32_t count = get32(&b[at + 8]);
    uint32_t own = get32(&b[at + 16]);
    if (count > (b.size() - at) / kTrailerItem || at + trailersize(count) > b.size()) return false;
    if (salt && own != salt) return false;
    size_t body = kTrailerHead + kTrailerItem * size_t(count);
    return saltedcrc(own, &b[at], body) == get32(&b[at + body]);
}

// The pages a sound trailer at `at` lists still hold, in the project, the originals its entries saved:
// whatever the state of the entries, the batch's overwrites never began (or changed nothing).
int16_t trailerpagesuntouched(const std::vector<uint8_t>& b, size_t at, int16_t fork, uint64_t flushed,
                              bool* same) {
    *same = true;
    uint32_t count = get32(&b[at + 8]), salt = get32(&b[at + 16]);
    uint8_t entry[kEntryHead + kPage];
    for (uint32_t i = 0; i < count; i++) {
        const uint8_t* item = &b[at + kTrailerHead + kTrailerItem * size_t(i)];
        uint64_t pos = get64(item);
        if (pos % kPage || pos >= flushed) {
            *same = false;
            return 0;
        }
        uint32_t len = uint32_t(flushed - pos < kPage ? flushed - pos : kPage);
        put64(entry, pos);
        put32(entry + 8, len);
        if (int16_t err = readflushed(fork, pos, entry + kEntryHead, len)) return err;
        if (saltedcrc(salt, entry, kEntryHead + len) != get32(item + 8)) {
            *same = false;
            return 0;
        }
    }
    return 0;
}

// The first n bytes are the beginning of a header whose write stopped there (what follows it was never
// written): the salt's first byte is not 0, the magic and the page size match as far as they go, and so
// does the CRC of the first 28 bytes.
bool headprefix(const uint8_t* b, size_t n) {
    if (n > kSaltAt && b[kSaltAt] == 0) return false;
    for (size_t i = kMagicAt; i < n && i < kPageSizeAt; i++)
        if (b[i] != uint8_t(kJournalMagic[i - kMagicAt])) return false;
    uint8_t page[2];
    put16(page, uint16_t(kPage));
    for (size_t i = kPageSizeAt; i < n && i < kFlushedAt; i++)
        if (b[i] != page[i - kPageSizeAt]) return false;
    if (n > kHeadCrcAt) {
        uint8_t crc[4];
        put32(crc, crc32(b, kHeadCrcAt));
        for (size_t i = kHeadCrcAt; i < n; i++)
            if (b[i] != crc[i - kHeadCrcAt]) return false;
    }
    return true;
}

// Whether the project's bytes at each entry's page still are the entry's original bytes.
int16_t untouched(int16_t fork, const std::vector<JournalEntry>& entries, bool* same) {
    *same = true;
    uint8_t page[kPage];
    for (const JournalEntry& e : entries) {
        if (int16_t err = readflushed(fork, e.pos, page, e.len)) return err;
        if (std::memcmp(page, e.bytes, e.len) != 0) {
            *same = false;
            return 0;
        }
    }
    return 0;
}

// The project file's flushed free list, from the flushed header: its pages in the journal's whole batches,
// else on disk. False when the header does not give one.
bool flushedfreelist(int16_t fork, const std::vector<JournalEntry>& entries, uint64_t* base,
                     std::vector<FreeBlock>* blocks) {
    uint8_t bytes[kStarHeadSize];
    for (uint32_t at = 0; at < kStarHeadSize; at += kPage) {
        const JournalEntry* e = entryat(entries, at);
        if (e && e->len == kPage)
            std::memcpy(bytes + at, e->bytes, kPage);
        else if (readflushed(fork, at, bytes + at, kPage))
            return false;
    }
    StarHeader h;
    starheadfromfile(bytes, &h);
    if (starstandalone() && h.version == kStarVersionDressed) dress(&h, h.stamp);
    if (h.freecount < 0 || h.freecount > kStarMaxFree) return false;
    *base = h.base;
    blocks->assign(h.freelist, h.freelist + h.freecount);
    return true;
}

// A project file shorter than the flushed size is one the journal cut (a compaction saves every page it
// cuts off first, but for those wholly inside flushed free blocks): every page of the missing stretch is
// in the whole batches or lies in flushed free space. Anything else cut the file.
bool cutcovered(int16_t fork, const ParsedJournal& p, uint64_t size) {
    uint64_t base = 0;
    std::vector<FreeBlock> blocks;
    if (!flushedfreelist(fork, p.entries, &base, &blocks)) return false;
    for (uint64_t pstart = size / kPage * kPage; pstart < p.flushed; pstart += kPage) {
        if (entryat(p.entries, pstart)) continue;
        uint64_t a = pstart > size ? pstart : size;
        uint64_t b = pstart + kPage < p.flushed ? pstart + kPage : p.flushed;
        bool free = false;
        for (const FreeBlock& f : blocks) free |= a >= base + f.offset && b <= base + f.offset + f.size;
        if (!free) return false;
    }
    return true;
}

// Reads bytes of the project as they were at the journal's flush: the originals of its whole batches laid
// over the file (the first copy of a page is its original).
int16_t readoriginal(int16_t fork, const std::vector<JournalEntry>& entries, uint64_t pos, uint8_t* out,
                     uint32_t n) {
    if (int16_t err = readflushed(fork, pos, out, n)) return err;
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        uint64_t a = pos > e->pos ? pos : e->pos;
        uint64_t b = pos + n < e->pos + e->len ? pos + n : e->pos + e->len;
        if (a < b) std::memcpy(out + (a - pos), e->bytes + (a - e->pos), size_t(b - a));
    }
    return 0;
}

// Reads a journal against the project it lies beside (`fork`).
JournalState parsejournal(const std::vector<uint8_t>& b, int16_t fork, ParsedJournal* out) {
    size_t n = b.size();
    // The project header's record: a commit of this journal's interval writes its salt there.
    uint8_t disk[kStarIdentitySize];
    if (readflushed(fork, kStarIdentityAt, disk, kStarIdentitySize)) return JournalState::damaged;
    auto committed = [&](uint32_t salt) { return tagged(disk) && get32(disk + kIdSaltAt) == salt; };
    if (n < kJournalHead) {
        // Torn while its first header was written into a new file: its batch, written with it, never was.
        // Unless the project names this interval: then the commit reached it and the journal was cut.
        if (!headprefix(b.data(), n)) return JournalState::damaged;
        return n >= 4 && committed(get32(&b[kSaltAt])) ? JournalState::damaged : JournalState::none;
    }
    if (allzero(b.data(), kJournalHead)) {
        // Committed, cleared, or never durably written (all zeros). A commit leaves the next bytes (the
        // head of the first entry, whose length is never 0): a sector wiped over a live header takes them
        // too, and leaves the rest.
        // Or a new journal whose first sector never reached the disk before a power cut: its batch was
        // not durable, and the project holds every page that batch's trailer lists as it was.
        bool wiped =
            n >= kJournalHead + kEntryHead && allzero(&b[kJournalHead], kEntryHead) && !allzero(b.data(), n);
        // (The flushed end is the project header's: were that header not as flushed, its page's CRC tells.)
        if (!wiped) return JournalState::none;
        uint8_t bytes[kStarHeadSize];
        if (readflushed(fork, 0, bytes, kStarHeadSize)) return JournalState::damaged;
        StarHeader h;
        starheadfromfile(bytes, &h);
        if (starstandalone() && h.version == kStarVersionDressed) dress(&h, h.stamp);
        uint64_t flushed = uint64_t(h.base) + h.storesize;
        for (size_t k = kJournalHead; k + kSmallestTrailer <= n; k++) {
            if (!istrailer(b, k)) continue;
            bool same = true;
            if (trailerpagesuntouched(b, k, fork, flushed, &same) || !same) return JournalState::damaged;
        }
        return JournalState::none;
    }
    // Torn while the commit cleared it: zeros over the beginning of a header whose salt begins with no 0.
    if (b[kSaltAt] == 0) return JournalState::none;
    uint32_t salt = get32(&b[kSaltAt]);
    bool sound = std::memcmp(&b[kMagicAt], kJournalMagic, sizeof kJournalMagic) == 0 &&
                 get16(&b[kPageSizeAt]) == kPage && crc32(b.data(), kHeadCrcAt) == get32(&b[kHeadCrcAt]);
    if (!sound) {
        // A header torn while it was written over a cleared one ends in the cleared zeros, and nothing of
        // its batch, written after it, exists. Anything else is damage.
        size_t z = kJournalHead;
        while (z > 0 && b[z - 1] == 0) z--;
        if (!headprefix(b.data(), z)) return JournalState::damaged;
        bool whole = z >= kMagicAt;  // the salt was written
        if (whole && (committed(salt) || isentry(b, kJournalHead, salt) || istrailer(b, kJournalHead, salt)))
            return JournalState::damaged;
        return JournalState::none;
    }
    out->flushed = get64(&b[kFlushedAt]);
    if (out->flushed < kStarHeadSize) return JournalState::damaged;

    // The batches, up to the first that is not whole.
    std::vector<JournalEntry> batch;
    uint32_t number = 0;
    size_t at = kJournalHead;
    for (;;) {
        if (n - at < kEntryHead) break;
        uint64_t pos = get64(&b[at]);
        if (pos == kTrailerMark) {
            if (!istrailer(b, at, salt) || get32(&b[at + 8]) != batch.size() || get32(&b[at + 12]) != number)
                break;
            bool listed = true;
            for (size_t i = 0; i < batch.size(); i++)
                listed = listed && get64(&b[at + kTrailerHead + kTrailerItem * i]) == batch[i].pos;
            if (!listed) break;
            out->entries.insert(out->entries.end(), batch.begin(), batch.end());
            batch.clear();
            number++;
            at += trailersize(get32(&b[at + 8]));
            continue;
        }
        if (!isentry(b, at, salt)) break;
        uint32_t len = get32(&b[at + 8]);
        uint64_t want = out->flushed - pos < kPage ? out->flushed - pos : kPage;
        if (pos % kPage || pos >= out->flushed || len != want) return JournalState::damaged;
        batch.push_back({pos, len, &b[at + kEntryHead]});
        at += kEntryHead + len + kEntryTail;
    }
    // The walk ended in the last batch, torn or not wholly durable: ignored, as its overwrites never began.
    // A sound trailer of a later batch of this interval means that batch was whole and is damaged. Its own
    // sound trailer after a bad entry is what a power cut before the batch's sync leaves (the trailer's
    // sector reached the disk, an earlier one did not): the batch is ignored when every page the trailer
    // lists is in the project as its entry saved it, and is damaged when any is not.
    for (size_t k = at; k + kSmallestTrailer <= n; k++) {
        if (!istrailer(b, k, salt) || get32(&b[k + 12]) < number) continue;
        bool same = true;
        if (get32(&b[k + 12]) > number || trailerpagesuntouched(b, k, fork, out->flushed, &same) || !same)
            return JournalState::damaged;
    }

    // The journal names the file and the flushed state it protects: its header (and, for a header without
    // this program's record, the rest of the store) as the whole batches' originals over the file give it.
    // Only the commit, the last batch, saves the header's pages and overwrites them after it.
    const JournalEntry* head = entryat(out->entries, 0);
    uint8_t flushedhead[kStarHeadSize];
    FlushedRead original = [&](uint64_t pos, uint8_t* to, uint32_t len) {
        return readoriginal(fork, out->entries, pos, to, len);
    };
    uint64_t digest = 0;
    if (original(0, flushedhead, kStarHeadSize) || statedigest(out->flushed, original, &digest) ||
        digest != get64(&b[kDigestAt]))
        return JournalState::damaged;
    const uint8_t* flushed = flushedhead + kStarIdentityAt;
    // A journal applies only to the state it was written against, which this program tagged before it
    // journaled it: a file without the record is never that state, whatever its bytes.
    if (!tagged(flushed)) return JournalState::damaged;
    // Nor is a state whose header does not describe a sound store of the journal's flushed size: rolling
    // it back would write a damaged file.
    StarHeader fh;
    starheadfromfile(flushedhead, &fh);
    if (fh.version == kStarVersionDressed) dress(&fh, fh.stamp);
    int64_t extra = 0;
    if ((fh.version == kStarVersion || fh.version == kStarVersionDressed) &&
        (starheadsound(&fh, int64_t(out->flushed), &extra) || extra != 0))
        return JournalState::damaged;
    if (head) {
        // The commit's overwrites began: the header holds the flushed record, the commit's, or a torn mix.
        uint8_t next[kStarIdentitySize];
        nextrecord(flushed, get64(disk + kIdAt), salt, next);
        if (!tornbetween(disk, flushed, next, kStarIdentitySize)) return JournalState::damaged;
    }
    // The batch the walk ended in was not whole only if none of its pages was overwritten.
    bool same = true;
    if (untouched(fork, batch, &same) || !same) return JournalState::damaged;

    int64_t size = 0;
    if (FSGetForkSize(fork, &size)) return JournalState::damaged;
    if (uint64_t(size) < out->flushed && !cutcovered(fork, *out, uint64_t(size)))
        return JournalState::damaged;
    return JournalState::valid;
}

// Reads the journal beside the project, if there is one, and rolls it back: on disk when the fork is
// writable (then the journal is removed, or cleared in place and kept in `j` where the folder keeps it),
// else into `j`'s held pages. A writable project whose journal could not be removed nor cleared is left
// read-only (`j->stuck`, *stuck the error met), rolled back in memory when its file was not written yet.
// kErrBadFile for a damaged journal or one of another file or generation: nothing is touched then.
int16_t rollback(StarJournal* j, const FSRef* project, int16_t fork, uint32_t* syncs, int16_t* stuck) {
    std::string path;
    int16_t err = sidepath(project, kJournalSuffix, &path);
    if (err) return err;
    FSRef ref;
    Boolean isdir = false;
    err = FSPathMakeRef(path.c_str(), &ref, &isdir);
    if (err == fnfErr) return 0;
    if (err || isdir) return kErrBadFile;
    bool writable = FSForkIsWritable(fork);
    int16_t jfork = 0;
    bool jwritable = writable && FSOpenFork(&ref, fsRdWrPerm, &jfork) == noErr;
    if (!jwritable && FSOpenFork(&ref, fsRdPerm, &jfork)) return kErrBadFile;
    int64_t size = 0;
    std::vector<uint8_t> bytes;
    err = FSGetForkSize(jfork, &size);
    if (!err && size > int64_t(UINT32_MAX)) err = kErrBadFile;
    if (!err && size > 0) {
        bytes.resize(size_t(size));
        err = starforkread(jfork, 0, uint32_t(size), bytes.data(), nullptr);
    }
    ParsedJournal p;
    JournalState state = err ? JournalState::damaged : parsejournal(bytes, fork, &p);
    if (state == JournalState::damaged) {
        FSCloseFork(jfork);
        return kErrBadFile;
    }
    // The journal can go when it can be written (cleared in place) or its folder lets it be removed.
    bool removable = jwritable || folderwritable(path);
    if (!writable || !removable) {
        FSCloseFork(jfork);
        if (writable) {
            j->stuck = true;
            *stuck = permErr;
        }
        if (state == JournalState::none) return 0;
        for (const JournalEntry& e : p.entries) {
            StarPage& page = j->held[uint32_t(e.pos / kPage)];
            if (page.len) continue;  // the first copy is the original
            page.len = e.len;
            std::memcpy(page.orig, e.bytes, e.len);
            std::memcpy(page.cur, e.bytes, e.len);
        }
        j->inmemory = true;
        j->flushedend = p.flushed;
        return 0;
    }
    if (state == JournalState::valid) {
        for (const JournalEntry& e : p.entries)
            if ((err = FSWriteFork(fork, fsFromStart, int64_t(e.pos), e.len, e.bytes, nullptr))) break;
        if (!err) err = FSSetForkSize(fork, fsFromStart, int64_t(p.flushed));
        if (!err) err = FSFlushFork(fork);
        if (err) {
            FSCloseFork(jfork);
            return err;
        }
        (*syncs)++;
    }
    // Removed only once the project is restored and durable: a crash before this rolls back again.
    int16_t removed = FSDeleteObject(&ref);
    if (!removed) {
        FSCloseFork(jfork);
        err = FSFlushParentFolder(&ref);
        (*syncs)++;
        return err;
    }
    if (!jwritable) {
        // Restored on disk, but the journal stays: the project is not written while it does.
        FSCloseFork(jfork);
        j->stuck = true;
        *stuck = removed;
        return 0;
    }
    // A folder that keeps the journal: it is cleared in place, and this session's flushes use it.
    if (state == JournalState::valid) {
        const uint8_t zero[kJournalHead] = {};
        err = FSWriteFork(jfork, fsFromStart, 0, kJournalHead, zero, nullptr);
        if (!err) err = FSFlushFork(jfork);
        if (err) {
            FSCloseFork(jfork);
            return err;
        }
        (*syncs)++;
    }
    j->fork = jfork;
    j->ref = ref;
    j->end = 0;
    j->live = false;
    return 0;
}

// ---- writing the project and the journal ----

bool journaling(const ProjectContext* ctx) {
    return ctx->journal && ctx->journal->active && !ctx->nojournal;
}

// Writes the project's logged writes again, in order, after a failed sync may have lost them.
int16_t replaylog(ProjectContext* ctx) {
    StarJournal* j = ctx->journal;
    for (const StarLogged& w : j->logged) {
        int16_t err = w.len == kSetEnd ? FSSetForkSize(ctx->forkref, fsFromStart, int64_t(w.pos))
                                       : FSWriteFork(ctx->forkref, fsFromStart, int64_t(w.pos), w.len,
                                                     j->logbytes.data() + w.at, nullptr);
        if (err) return err;
    }
    return 0;
}

// Makes the project durable. When the sync fails, what it may have lost is written again at once (so that
// reads see it) and before the next sync; the logged writes are forgotten only after a sync that answered
// success.
int16_t syncproject(ProjectContext* ctx) {
    StarJournal* j = ctx->journal;
    int16_t err = 0;
    if (j && j->resync && (err = replaylog(ctx))) return err;
    if ((err = FSFlushFork(ctx->forkref))) {
        if (j && !j->logged.empty()) {
            j->resync = true;
            replaylog(ctx);  // a failure here is met again before the next sync
        }
        return err;
    }
    ctx->syncs++;
    if (j) {
        j->logged.clear();
        j->logbytes.clear();
        j->resync = false;
    }
    return 0;
}

// Notes a write (or, len kSetEnd, a cut) of the project for syncproject; past kUnsyncedBytes the project
// is synced so that it need not be kept.
int16_t logwrite(ProjectContext* ctx, uint64_t pos, const void* buffer, uint32_t n) {
    StarJournal* j = ctx->journal;
    j->logged.push_back({pos, n, j->logbytes.size()});
    if (n != kSetEnd) {
        const auto* p = static_cast<const uint8_t*>(buffer);
        j->logbytes.insert(j->logbytes.end(), p, p + n);
    }
    return j->logbytes.size() > kUnsyncedBytes ? syncproject(ctx) : 0;
}

int16_t projectwrite(ProjectContext* ctx, uint64_t pos, const void* buffer, uint32_t n) {
    int16_t err = FSWriteFork(ctx->forkref, fsFromStart, int64_t(pos), n, buffer, nullptr);
    return err ? err : logwrite(ctx, pos, buffer, n);
}

int16_t takepage(ProjectContext* ctx, uint32_t page, const uint8_t* orig, StarPage** out);
int16_t spill(ProjectContext* ctx);

// Writes the gathered tail to the project (kept when the write fails, to be written again). Before the
// first byte past the flushed end reaches the file, the journal is made durable with the header's page
// (which the flush rewrites anyway) and the flushed end: a kill after the write rolls the file back to
// its flushed store, so that a file longer than its store is never a state of a flush and is refused as
// damaged.
int16_t writetail(ProjectContext* ctx) {
    StarJournal* j = ctx->journal;
    if (!j || j->tail.empty()) return 0;
    if (!j->live && !j->stranded && !j->inmemory) {
        StarPage* head = nullptr;
        int16_t err = takepage(ctx, 0, nullptr, &head);
        if (!err) err = spill(ctx);
        if (j->stranded) err = 0;  // no journal can be made: the tail is written as before
        if (err) return err;
    }
    const int16_t err = projectwrite(ctx, j->tailat, j->tail.data(), uint32_t(j->tail.size()));
    if (!err) j->tail.clear();
    return err;
}

// A write that lies wholly past the flushed end: it joins the tail when it begins inside the run or at
// its end, else the run is written and the write begins a new one.
int16_t gathertail(ProjectContext* ctx, uint64_t pos, const uint8_t* in, uint32_t n) {
    StarJournal* j = ctx->journal;
    if (!j->tail.empty() && (pos < j->tailat || pos > j->tailat + j->tail.size())) {
        if (int16_t err = writetail(ctx)) return err;
    }
    if (j->tail.empty()) j->tailat = pos;
    const size_t at = size_t(pos - j->tailat);
    if (at + n > j->tail.size()) j->tail.resize(at + n);
    std::memcpy(j->tail.data() + at, in, n);
    return j->tail.size() >= kTailBytes ? writetail(ctx) : 0;
}

// Takes a page into memory with its original bytes (read from the file, or from `orig` when given).
int16_t takepage(ProjectContext* ctx, uint32_t page, const uint8_t* orig, StarPage** out) {
    StarJournal* j = ctx->journal;
    auto it = j->held.find(page);
    if (it != j->held.end()) {
        *out = &it->second;
        return 0;
    }
    uint64_t pstart = uint64_t(page) * kPage;
    uint32_t len = uint32_t(j->flushedend - pstart < kPage ? j->flushedend - pstart : kPage);
    StarPage& p = j->held[page];
    p.len = len;
    int16_t err = 0;
    if (orig)
        std::memcpy(p.orig, orig, len);
    else
        err = readflushed(ctx->forkref, pstart, p.orig, len);
    if (err) {
        j->held.erase(page);
        return err;
    }
    std::memcpy(p.cur, p.orig, len);
    *out = &p;
    return 0;
}

// Reads bytes of the project as they were at the last flush, before the interval's first batch: the held
// pages' originals laid over the file.
int16_t heldoriginal(ProjectContext* ctx, uint64_t pos, uint8_t* out, uint32_t n) {
    StarJournal* j = ctx->journal;
    if (int16_t err = readflushed(ctx->forkref, pos, out, n)) return err;
    for (auto it = j->held.lower_bound(uint32_t(pos / kPage)); it != j->held.end(); ++it) {
        uint64_t pstart = uint64_t(it->first) * kPage;
        if (pstart >= pos + n) break;
        uint64_t a = pos > pstart ? pos : pstart;
        uint64_t b = pos + n < pstart + it->second.len ? pos + n : pstart + it->second.len;
        if (a < b) std::memcpy(out + (a - pos), it->second.orig + (a - pstart), size_t(b - a));
    }
    return 0;
}

// Writes the held pages' new contents to the project, each run of neighbouring pages with one write.
int16_t writeheld(ProjectContext* ctx) {
    StarJournal* j = ctx->journal;
    std::vector<uint8_t> run;
    uint64_t runstart = 0;
    auto flushrun = [&]() -> int16_t {
        if (run.empty()) return 0;
        int16_t err = projectwrite(ctx, runstart, run.data(), uint32_t(run.size()));
        run.clear();
        return err;
    };
    for (const auto& [page, p] : j->held) {
        uint64_t pstart = uint64_t(page) * kPage;
        if (!run.empty() && runstart + run.size() != pstart) {
            if (int16_t err = flushrun()) return err;
        }
        if (run.empty()) runstart = pstart;
        run.insert(run.end(), p.cur, p.cur + p.len);
    }
    return flushrun();
}

// The folder no longer takes the journal (its first batch could not be made): the project goes on with
// its writes held in memory, its file as last flushed, and says why (`readonlyerr`) and that a flush was
// lost (`savefailed`).
void strand(ProjectContext* ctx, int16_t err) {
    StarJournal* j = ctx->journal;
    j->stranded = true;
    ctx->readonlyerr = err;
    ctx->savefailed = err;
}

// A write or commit of a stranded project: held in memory, and a save that did not reach the file, which
// the caller is told of through `savefailed` (each time, until it looks).
void strandedsave(ProjectContext* ctx) {
    ctx->journal->unsaved = true;
    ctx->savefailed = ctx->readonlyerr ? ctx->readonlyerr : int16_t(permErr);
}

// Gives a file without this program's record one (the project's new id, generation 0, no interval's salt)
// before the first journal of its session names its state. The record's bytes are reserved to this program
// and nothing else reads them, so the write needs no journal of its own: the file is the same store with it
// or without it. Its sync must answer success before the journal may name the tagged state; a held copy of
// the header's page takes the record into its original bytes too.
int16_t tagfile(ProjectContext* ctx) {
    StarJournal* j = ctx->journal;
    uint8_t record[kStarIdentitySize];
    put32(record, kStarIdentityTag);
    put64(record + kIdAt, j->newid ? j->newid : (j->newid = newprojectid()));
    put64(record + kGenerationAt, 0);
    put32(record + kIdSaltAt, 0);
    if (int16_t err =
            FSWriteFork(ctx->forkref, fsFromStart, kStarIdentityAt, kStarIdentitySize, record, nullptr))
        return err;
    if (int16_t err = FSFlushFork(ctx->forkref)) return err;
    ctx->syncs++;
    std::memcpy(j->flushedid, record, kStarIdentitySize);
    std::memcpy(j->flushedhead.reserved64, record, kStarIdentitySize);
    if (auto it = j->held.find(0); it != j->held.end())
        std::memcpy(it->second.orig + kStarIdentityAt, record, kStarIdentitySize);
    return 0;
}

// Appends the originals of the held pages to the journal as one batch (making the journal first, and
// writing its header at the interval's first batch), syncs it, then writes the pages' new contents. The
// batch counts once its sync answered success: after a failure it is written again, header and all.
int16_t spill(ProjectContext* ctx) {
    StarJournal* j = ctx->journal;
    if (j->held.empty()) return 0;
    if (!j->fork) {
        // A journal left by another program under this name is no journal of ours: never overwritten.
        // It holds copies of the project's pages: nobody may read it who may not read the project. Where
        // none can be made, nothing is written: the flush answers the error.
        int16_t err = FSCreateFileLike(j->path.c_str(), &ctx->fsref, &j->ref);
        if (!err) err = FSOpenFork(&j->ref, fsRdWrPerm, &j->fork);
        if (!err) err = FSFlushParentFolder(&j->ref);
        if (err && !j->fork && !folderwritable(j->path)) strand(ctx, err);
        if (err) return err;
        ctx->syncs++;
    }
    // A journal names a tagged state only: a file without this program's record gets it first.
    if (!j->live && !tagged(j->flushedid))
        if (int16_t err = tagfile(ctx)) return err;
    std::vector<uint8_t> out;
    out.reserve(kJournalHead + j->held.size() * (kEntryHead + kPage + kEntryTail) +
                trailersize(j->held.size()));
    // The trailer lists each entry's position and CRC: a batch torn by a power cut before its sync is
    // known by the project's pages, which still hold what the entries saved.
    std::vector<uint8_t> list;
    list.reserve(kTrailerItem * j->held.size());
    if (!j->live) {
        j->batches = 0;
        j->end = 0;
        uint8_t h[kJournalHead] = {};
        put32(h + kSaltAt, j->salt);
        std::memcpy(h + kMagicAt, kJournalMagic, sizeof kJournalMagic);
        put16(h + kPageSizeAt, uint16_t(kPage));
        put64(h + kFlushedAt, j->flushedend);
        uint64_t digest = 0;
        FlushedRead original = [&](uint64_t pos, uint8_t* to, uint32_t len) {
            return heldoriginal(ctx, pos, to, len);
        };
        if (int16_t err = statedigest(j->flushedend, original, &digest)) return err;
        put64(h + kDigestAt, digest);
        put32(h + kHeadCrcAt, crc32(h, kHeadCrcAt));
        out.insert(out.end(), h, h + kJournalHead);
    }
    for (const auto& [page, p] : j->held) {
        size_t at = out.size();
        out.resize(at + kEntryHead + p.len + kEntryTail);
        put64(&out[at], uint64_t(page) * kPage);
        put32(&out[at + 8], p.len);
        std::memcpy(&out[at + kEntryHead], p.orig, p.len);
        uint32_t crc = saltedcrc(j->salt, &out[at], kEntryHead + p.len);
        put32(&out[at + kEntryHead + p.len], crc);
        uint8_t item[kTrailerItem];
        put64(item, uint64_t(page) * kPage);
        put32(item + 8, crc);
        list.insert(list.end(), item, item + kTrailerItem);
    }
    size_t at = out.size();
    out.resize(at + kTrailerHead);
    put64(&out[at], kTrailerMark);
    put32(&out[at + 8], uint32_t(j->held.size()));
    put32(&out[at + 12], j->batches);
    put32(&out[at + 16], j->salt);
    out.insert(out.end(), list.begin(), list.end());
    out.resize(out.size() + kTrailerTail);
    put32(&out[out.size() - kTrailerTail], saltedcrc(j->salt, &out[at], out.size() - kTrailerTail - at));

    int16_t err =
        FSWriteFork(j->fork, fsFromStart, int64_t(j->end), uint32_t(out.size()), out.data(), nullptr);
    if (!err) err = FSFlushFork(j->fork);
    if (err) return err;
    ctx->syncs++;
    j->live = true;
    j->end += out.size();
    j->batches++;
    ctx->journalbytes += out.size();
    if ((err = starholdreaders(ctx))) return err;
    if ((err = writeheld(ctx))) return err;
    for (const auto& [page, p] : j->held) {
        if (page >= j->saved.size()) j->saved.resize(size_t(page) + 1 + j->saved.size() / 2, false);
        j->saved[page] = true;
        j->changed = j->changed || std::memcmp(p.cur, p.orig, p.len) != 0;
    }
    j->held.clear();
    return 0;
}

// Removes the journal file (its batches committed or rolled back) and syncs its folder.
int16_t dropjournal(StarJournal* j, uint32_t* syncs) {
    if (!j->fork) return 0;
    FSCloseFork(j->fork);
    j->fork = 0;
    int16_t err = FSDeleteObject(&j->ref);
    if (!err) err = FSFlushParentFolder(&j->ref);
    (*syncs)++;
    return err;
}

// Removes a file beside the project, if there is one.
int16_t removeside(const FSRef* project, const char* suffix) {
    std::string path;
    int16_t err = sidepath(project, suffix, &path);
    if (err) return err;
    FSRef ref;
    Boolean isdir = false;
    err = FSPathMakeRef(path.c_str(), &ref, &isdir);
    if (err == fnfErr) return 0;
    if (!err && isdir) return notAFileErr;
    if (!err) err = FSDeleteObject(&ref);
    return err;
}

}  // namespace

int16_t starfileread(ProjectContext* ctx, uint64_t pos, void* buffer, uint32_t n) {
    const StarJournal* j = ctx->journal;
    if (j && !j->tail.empty() && pos + n > j->tailat) {
        if (int16_t err = writetail(ctx)) return err;
    }
    return overlayread(ctx->journal, ctx->forkref, pos, buffer, n);
}

int16_t starfilewrite(ProjectContext* ctx, uint64_t pos, const void* buffer, uint32_t n) {
    if (ctx->journal && ctx->journal->stuck) return wrPermErr;
    if (ctx->journal && ctx->journal->stranded) strandedsave(ctx);
    if (!journaling(ctx)) {
        if (int16_t err = writetail(ctx)) return err;
        if (int16_t err = starholdreaders(ctx)) return err;
        return FSWriteFork(ctx->forkref, fsFromStart, int64_t(pos), n, buffer, nullptr);
    }
    StarJournal* j = ctx->journal;
    const auto* in = static_cast<const uint8_t*>(buffer);
    uint64_t end = pos + n;
    if (pos >= j->flushedend && !j->stranded) return gathertail(ctx, pos, in, n);
    if (!j->tail.empty() && end > j->tailat) {
        if (int16_t err = writetail(ctx)) return err;
    }
    // The originals of the pages this write takes, read with one read.
    uint64_t lo = pos / kPage * kPage;
    uint64_t hi = end < j->flushedend ? end : j->flushedend;
    std::vector<uint8_t> orig;
    if (lo < hi && hi - lo > kPage) {
        uint32_t need = 0;
        for (uint64_t p = lo; p < hi; p += kPage)
            need += !issaved(j, uint32_t(p / kPage)) && !j->held.count(uint32_t(p / kPage));
        if (need > 1) {
            uint64_t top = (hi + kPage - 1) / kPage * kPage;
            if (top > j->flushedend) top = j->flushedend;
            orig.resize(size_t(top - lo));
            if (int16_t err = readflushed(ctx->forkref, lo, orig.data(), uint32_t(orig.size()))) return err;
        }
    }
    uint64_t runstart = pos, at = pos;  // bytes [runstart, at) go straight to the file
    auto writerun = [&]() -> int16_t {
        if (at == runstart) return 0;
        return projectwrite(ctx, runstart, in + (runstart - pos), uint32_t(at - runstart));
    };
    while (at < end) {
        if (at >= j->flushedend) {
            at = end;
            break;
        }
        uint32_t page = uint32_t(at / kPage);
        uint64_t pstart = uint64_t(page) * kPage;
        uint64_t segend = end;
        if (segend > pstart + kPage) segend = pstart + kPage;
        if (segend > j->flushedend) segend = j->flushedend;
        if (issaved(j, page) || (!j->held.count(page) && flushedfree(j, at, segend))) {
            if (!j->changed && issaved(j, page)) {
                // Written again after its original was saved: a change when the bytes differ from the file's.
                uint8_t now[kPage];
                uint32_t len = uint32_t(segend - at);
                if (int16_t err = readflushed(ctx->forkref, at, now, len)) return err;
                j->changed = std::memcmp(now, in + (at - pos), len) != 0;
            }
            at = segend;
            continue;
        }
        int16_t err = writerun();
        if (err) return err;
        StarPage* p;
        if ((err = takepage(ctx, page, orig.empty() ? nullptr : orig.data() + (pstart - lo), &p))) return err;
        std::memcpy(p->cur + (at - pstart), in + (at - pos), size_t(segend - at));
        runstart = at = segend;
    }
    int16_t err = writerun();
    if (!err && j->held.size() > kHeldPages && !j->stranded) {
        err = spill(ctx);
        if (j->stranded) err = 0;  // the folder took no journal: the write stays held in memory
    }
    return err;
}

int16_t starfilesize(ProjectContext* ctx, int64_t* size) {
    if (int16_t err = writetail(ctx)) return err;
    if (ctx->journal && ctx->journal->inmemory) {
        *size = int64_t(ctx->journal->flushedend);
        return 0;
    }
    return FSGetForkSize(ctx->forkref, size);
}

int16_t starsetend(ProjectContext* ctx, uint64_t size) {
    if (ctx->journal && ctx->journal->stuck) return wrPermErr;
    if (ctx->journal && ctx->journal->stranded) strandedsave(ctx);
    if (int16_t err = writetail(ctx)) return err;
    if (!journaling(ctx)) {
        if (int16_t err = starholdreaders(ctx)) return err;
        return FSSetForkSize(ctx->forkref, fsFromStart, int64_t(size));
    }
    StarJournal* j = ctx->journal;
    // Stranded, the flushed store stays whole on disk: only an unflushed tail may go.
    if (j->stranded)
        return size < j->flushedend ? 0 : FSSetForkSize(ctx->forkref, fsFromStart, int64_t(size));
    // Every page of the flushed store that the cut removes is saved first.
    for (uint64_t pstart = size / kPage * kPage; pstart < j->flushedend; pstart += kPage) {
        uint32_t page = uint32_t(pstart / kPage);
        uint64_t pend = pstart + kPage < j->flushedend ? pstart + kPage : j->flushedend;
        if (issaved(j, page) || j->held.count(page)) continue;
        if (flushedfree(j, pstart > size ? pstart : size, pend)) continue;
        StarPage* p;
        int16_t err = takepage(ctx, page, nullptr, &p);
        if (!err && j->held.size() > kHeldPages) err = spill(ctx);
        if (j->stranded) return starsetend(ctx, size);
        if (err) return err;
    }
    int16_t err = spill(ctx);
    if (j->stranded) return starsetend(ctx, size);
    if (err) return err;
    if ((err = starholdreaders(ctx))) return err;
    err = FSSetForkSize(ctx->forkref, fsFromStart, int64_t(size));
    return err ? err : logwrite(ctx, size, nullptr, kSetEnd);
}

namespace {

// The interval changed flushed bytes the header does not describe: a held or spilled page differs from its
// original, or a page whose original was saved was written again with other bytes. Writes in free blocks
// or past the flushed end change the header's free list or size.
bool changedsince(const StarJournal* j) {
    if (j->changed) return true;
    for (const auto& [page, p] : j->held)
        if (std::memcmp(p.cur, p.orig, p.len) != 0) return true;
    return false;
}

}  // namespace

void starheadbytes(const StarHeader* header, uint8_t out[kStarHeadSize]) {
    StarHeader copy = *header;
    if (copy.version == kStarVersionDressed) {
        if (copy.stamp == 0) copy.stamp = stardatetime();
        dress(&copy, copy.stamp);
    }
    starheadtofile(&copy, out);
}

void starstamphead(ProjectContext* ctx, StarHeader* header) {
    StarJournal* j = ctx->journal;
    if (!j) return;
    // A flush that changed no byte and left the header as it was (but for its record) leaves the file's
    // bytes as they were; any other commit gets the next generation, so that no two states of the project
    // share a header and a journal is never taken for one of another state.
    std::memcpy(header->reserved64, j->flushedid, kStarIdentitySize);
    if (changedsince(j) || std::memcmp(header, &j->flushedhead, sizeof *header) != 0)
        nextrecord(j->flushedid, j->newid, j->salt, header->reserved64);
}

bool starjournallive(const ProjectContext* ctx) {
    return ctx->journal && ctx->journal->live;
}

int16_t starjournalopen(ProjectContext* ctx) {
    auto* j = new StarJournal;
    ctx->journal = j;
    int16_t err = sidepath(&ctx->fsref, kJournalSuffix, &j->path);
    if (!err) err = rollback(j, &ctx->fsref, ctx->forkref, &ctx->syncs, &ctx->readonlyerr);
    // A writable project in a folder that takes no new file, with no journal of its own there, could never
    // make one: its flushes could never reach the file. It opens stranded, as one whose folder stopped
    // taking new files: its changes are kept in memory, every save says it failed, and the file stays as
    // it is.
    if (!err && FSForkIsWritable(ctx->forkref) && !j->stuck && !j->fork && !folderwritable(j->path)) {
        j->stranded = true;
        ctx->readonlyerr = permErr;
    }
    // A compaction's new file that a crash left before its rename: nothing refers to it.
    if (!err && FSForkIsWritable(ctx->forkref) && !j->stuck) removeside(&ctx->fsref, kCompactSuffix);
    return err;
}

void starjournalbegin(ProjectContext* ctx) {
    StarJournal* j = ctx->journal;
    if (!j) return;
    j->active = FSForkIsWritable(ctx->forkref) && !j->stuck;
    j->base = ctx->head.base;
    j->flushedend = uint64_t(ctx->head.base) + ctx->head.storesize;
    j->freecount = ctx->head.freecount;
    std::memcpy(j->freelist, ctx->head.freelist, sizeof j->freelist);
    j->flushedhead = ctx->head;
    std::memcpy(j->flushedid, ctx->head.reserved64, kStarIdentitySize);
    if (!tagged(j->flushedid) && !j->newid) j->newid = newprojectid();
    j->salt = newsalt();
    j->saved.clear();
    j->changed = false;
}

int16_t starcommit(ProjectContext* ctx) {
    StarJournal* j = ctx->journal;
    if (j && j->stuck) return wrPermErr;
    if (j && j->stranded) {
        strandedsave(ctx);
        return 0;
    }
    int16_t err = writetail(ctx);
    if (!err && journaling(ctx)) err = spill(ctx);
    if (j && j->stranded) return 0;
    if (!err) err = journaling(ctx) ? syncproject(ctx) : FSFlushFork(ctx->forkref);
    if (err) return err;
    if (!journaling(ctx)) ctx->syncs++;
    if (j && j->live) {
        // The project is durable: clearing the header ends the journal's meaning. Until that sync answers
        // success the interval goes on, and a retried flush clears it again.
        const uint8_t zero[kJournalHead] = {};
        if ((err = FSWriteFork(j->fork, fsFromStart, 0, kJournalHead, zero, nullptr))) return err;
        if ((err = FSFlushFork(j->fork))) return err;
        ctx->syncs++;
        j->live = false;
    }
    starjournalbegin(ctx);
    starletreaders(ctx);
    return 0;
}

void starjournalclose(ProjectContext* ctx) {
    StarJournal* j = ctx->journal;
    if (!j) return;
    j->held.clear();
    j->tail.clear();
    // What a stranded project appended past its flushed end goes: the file is as last flushed.
    if (j->stranded) FSSetForkSize(ctx->forkref, fsFromStart, int64_t(j->flushedend));
    if (j->live) {
        FSCloseFork(j->fork);
        j->fork = 0;
        // Nothing to be done about a failure here: the journal stays and the next open rolls it back.
        int16_t stuck = 0;
        StarJournal scratch;
        rollback(&scratch, &ctx->fsref, ctx->forkref, &ctx->syncs, &stuck);
        if (scratch.fork) dropjournal(&scratch, &ctx->syncs);
    } else {
        dropjournal(j, &ctx->syncs);
    }
    delete j;
    ctx->journal = nullptr;
}

bool starjournalstranded(const ProjectContext* ctx) {
    return ctx->journal && ctx->journal->stranded;
}

bool starjournalunsaved(const ProjectContext* ctx) {
    return ctx->journal && ctx->journal->stranded && ctx->journal->unsaved;
}

bool starjournalinmemory(const ProjectContext* ctx) {
    return ctx->journal && ctx->journal->inmemory;
}

bool starjournalbeside(ProjectContext* ctx) {
    FSRef ref;
    return ctx->journal && FSPathMakeRef(ctx->journal->path.c_str(), &ref, nullptr) == noErr;
}

int16_t starrecoverhead(const FSRef* ref, int16_t fork, uint8_t head[kStarHeadSize], int64_t* size,
                        const std::function<int16_t(const StarFileRead& read)>& check) {
    StarJournal j;
    uint32_t syncs = 0;
    int16_t stuck = 0;
    int16_t err = rollback(&j, ref, fork, &syncs, &stuck);
    if (j.fork) FSCloseFork(j.fork);
    if (!err) err = overlayread(&j, fork, 0, head, kStarHeadSize);
    if (!err) {
        if (j.inmemory)
            *size = int64_t(j.flushedend);
        else
            err = FSGetForkSize(fork, size);
    }
    if (!err && check)
        err = check(
            [&j, fork](uint64_t pos, void* out, uint32_t n) { return overlayread(&j, fork, pos, out, n); });
    return err;
}

int16_t starjournalremove(const FSRef* ref) {
    int16_t err = removeside(ref, kJournalSuffix);
    if (!err) err = removeside(ref, kCompactSuffix);
    return err;
}

// ---- compaction into a new file ----

int16_t starreplacebegin(ProjectContext* ctx, FSRef* ref, int16_t* fork) {
    *fork = 0;
    StarJournal* j = ctx->journal;
    if (!j || !j->active || j->live || j->stranded) return wrPermErr;
    std::string path;
    int16_t err = sidepath(&ctx->fsref, kCompactSuffix, &path);
    // A file of this name is one a compaction cut short left: nothing refers to it.
    if (!err) err = removeside(&ctx->fsref, kCompactSuffix);
    if (!err) err = FSCreateReplacement(path.c_str(), &ctx->fsref, ref);
    if (err) return err;
    if ((err = FSOpenFork(ref, fsRdWrPerm, fork))) {
        FSDeleteObject(ref);
        *fork = 0;
    }
    return err;
}

void starreplacecancel(const FSRef* ref, int16_t fork) {
    if (fork) FSCloseFork(fork);
    FSDeleteObject(ref);
}

int16_t starreplaceend(ProjectContext* ctx, const FSRef* ref, int16_t fork, const StarHeader* head,
                       bool* renamed) {
    *renamed = false;
    int16_t err = FSFlushFork(fork);
    if (!err) {
        ctx->syncs++;
        err = FSRenameOver(ref, &ctx->fsref);
    }
    if (err) {
        starreplacecancel(ref, fork);
        return err;
    }
    // The project is the new file from here: what was held or written since the last sync is in it.
    *renamed = true;
    FSCloseFork(ctx->forkref);
    ctx->forkref = fork;
    FSSetForkWriteBehind(fork, kStarWriteBehind);
    uint32_t pathid = ctx->fsref.pathid;
    ctx->fsref = *ref;
    ctx->fsref.pathid = pathid;
    ctx->head = *head;
    StarJournal* j = ctx->journal;
    j->held.clear();
    j->logged.clear();
    j->logbytes.clear();
    j->resync = false;
    starjournalbegin(ctx);
    // The new file opened holding readers off: it is whole now, the compaction's commit.
    starletreaders(ctx);
    err = FSFlushParentFolder(&ctx->fsref);
    ctx->syncs++;
    return err;
}
