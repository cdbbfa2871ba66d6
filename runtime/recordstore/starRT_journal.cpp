// The project store's file layer: every read and write of an open project goes through here, so that a
// crash, a torn write or a power loss at any point leaves the last flushed state readable.
//
// Between two flushes, the first write that would change a byte the flushed store may still use (below
// the flushed end and outside the flushed free blocks: the header, id-table pages, slots) takes that
// 512-byte page into memory, its original bytes beside its new content; reads see the new content.
// Before held pages reach the project (at the flush, when more than kHeldPages are held, or before the
// file is cut), their original bytes are appended to the journal "NAME-journal" beside the project as
// one batch, and the journal is made durable; only then are the new contents written. A page is saved
// once per flush interval and later writes to it go straight to the file. Bytes past the flushed end need
// no journal: the rollback cuts them.
//
// flushstar commits: its pages and header go through here, the project is synced, and the journal's
// header is cleared and synced, which ends the journal's meaning. The journal file is made at the first
// batch after open and kept while the project is open (overwritten in place, which syncs far faster than
// a new file), then removed at close. openstar and verifystar roll a live journal they find back before
// reading anything: the original bytes are written back, the file is cut to the flushed size and synced,
// the journal removed. A read-only project gets the rollback in memory only.
//
// Only whole batches are rolled back: a batch torn or half-durable (the last one; its overwrites never
// began) is ignored. A damaged or foreign journal (a header that is not ours, an entry outside the flushed
// file, a bad batch followed by a later whole one) is never applied: the project answers kErrBadFile and
// both files stay as they are.
//
// Journal layout, big-endian: a 32-byte header {"TVJOURNL", the flushed file size (64), the page size
// (32), the interval's salt (32), 0 (32), CRC-32 of bytes 0 to 27}; all zero once committed. Then
// batches, each its entries {file position (64), length (32), the page's original bytes, CRC-32 of the
// salt, position, length and bytes} and a trailer {all ones (64), the batch's entry count (32), the
// batch's number in the interval (32), CRC-32 of the salt and the trailer's first 16 bytes}. An entry
// covers the page at its position: 512 bytes, fewer for the page that holds the flushed end.
#include "runtime/recordstore/starRT_io.h"
#include "runtime/types/errors.h"

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kPage = 512;
constexpr uint32_t kHeldPages = 4096;  // 2 MiB of new content held before it is spilled to the file
constexpr uint32_t kJournalHead = 32;
constexpr uint32_t kEntryHead = 12;
constexpr uint32_t kEntryTail = 4;
constexpr uint32_t kTrailer = 20;
constexpr uint64_t kTrailerMark = ~uint64_t(0);
constexpr char kJournalMagic[8] = {'T', 'V', 'J', 'O', 'U', 'R', 'N', 'L'};
constexpr const char* kJournalSuffix = "-journal";

// CRC-32 (the polynomial of zlib and Ethernet), eight bytes a step.
constexpr std::array<std::array<uint32_t, 256>, 8> kCrcTables = [] {
    std::array<std::array<uint32_t, 256>, 8> t{};
    for (uint32_t i = 0; i < 256; i++) {
        uint32_t c = i;
        for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; i++)
        for (size_t k = 1; k < 8; k++) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}();

// `crc` continues an earlier CRC (0 to begin).
uint32_t crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
    const auto& t = kCrcTables;
    crc = ~crc;
    for (; n >= 8; n -= 8, p += 8) {
        uint32_t lo =
            crc ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
        uint32_t hi = uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
        crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
              t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    }
    for (; n > 0; n--, p++) crc = t[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
    return ~crc;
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

}  // namespace

struct StarPage {
    uint32_t len;         // bytes of the page below the flushed end
    uint8_t orig[kPage];  // as flushed
    uint8_t cur[kPage];   // as the store sees it now
};

struct StarJournal {
    bool active = false;    // writes are journaled (the fork is writable)
    bool inmemory = false;  // a read-only project's rollback: `held` holds the flushed bytes
    uint64_t flushedend = 0;
    uint32_t base = 0;
    int32_t freecount = 0;  // the free list at the last flush: its blocks hold nothing the flushed
    FreeBlock freelist[kStarMaxFree] = {};  // store needs
    std::map<uint32_t, StarPage> held;      // by page number
    std::vector<bool> saved;                // pages whose originals are in the journal
    std::string path;                       // the journal's path
    FSRef ref{};
    int16_t fork = 0;      // the journal's fork while it exists
    uint64_t end = 0;      // bytes of this interval written to it
    bool live = false;     // its header is written: the journal means something until the commit
    uint32_t salt = 0;     // this interval's, so that entries left from earlier ones never pass
    uint32_t batches = 0;  // batches written in this interval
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

int16_t journalpath(const FSRef* project, std::string* path) {
    int16_t err = FSRefMakePath(project, path);
    if (!err) *path += kJournalSuffix;
    return err;
}

// Reads through the held pages.
int16_t overlayread(const StarJournal* j, int16_t fork, uint64_t pos, void* buffer, uint32_t n) {
    uint32_t got = 0;
    int16_t err = FSReadFork(fork, fsFromStart, int64_t(pos), n, buffer, &got);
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

// What a journal file says: nothing to do (none, or torn before its first sync), its entries, or damaged.
enum class JournalState { none, valid, damaged };

struct JournalEntry {
    uint64_t pos;
    uint32_t len;
    const uint8_t* bytes;
};

// A trailer at `at` with a sound CRC under `salt`.
bool istrailer(const std::vector<uint8_t>& b, size_t at, uint32_t salt) {
    return at + kTrailer <= b.size() && get64(&b[at]) == kTrailerMark &&
           saltedcrc(salt, &b[at], 16) == get32(&b[at + 16]);
}

JournalState parsejournal(const std::vector<uint8_t>& b, uint64_t* flushed, std::vector<JournalEntry>* out) {
    if (b.size() < kJournalHead) return JournalState::none;  // torn while its header was written
    bool zero = true;
    for (uint32_t i = 0; i < kJournalHead; i++) zero &= b[i] == 0;
    if (zero) return JournalState::none;  // committed, or never written before a power loss
    bool sound = std::memcmp(b.data(), kJournalMagic, 8) == 0 && crc32(b.data(), 28) == get32(&b[28]);
    if (!sound) {
        // A header torn while it was written over the cleared one still ends in the cleared CRC; one torn
        // while the commit cleared it begins with the cleared bytes. Neither had its batches' overwrites
        // begun or still needs them.
        return get32(&b[28]) == 0 || b[0] == 0 ? JournalState::none : JournalState::damaged;
    }
    if (get32(&b[16]) != kPage || get32(&b[24]) != 0) return JournalState::damaged;
    *flushed = get64(&b[8]);
    uint32_t salt = get32(&b[20]);
    if (*flushed < kStarHeadSize) return JournalState::damaged;
    std::vector<JournalEntry> batch;
    uint32_t number = 0;
    size_t at = kJournalHead;
    for (;;) {
        size_t left = b.size() - at;
        if (left < kEntryHead) break;
        uint64_t pos = get64(&b[at]);
        if (pos == kTrailerMark) {
            if (!istrailer(b, at, salt) || get32(&b[at + 8]) != batch.size() || get32(&b[at + 12]) != number)
                break;
            out->insert(out->end(), batch.begin(), batch.end());
            batch.clear();
            number++;
            at += kTrailer;
            continue;
        }
        uint32_t len = get32(&b[at + 8]);
        if (len > kPage || left < kEntryHead + len + kEntryTail) break;
        if (saltedcrc(salt, &b[at], kEntryHead + len) != get32(&b[at + kEntryHead + len])) break;
        uint64_t want = *flushed - pos < kPage ? *flushed - pos : kPage;
        if (pos % kPage || pos >= *flushed || len != want) return JournalState::damaged;
        batch.push_back({pos, len, &b[at + kEntryHead]});
        at += kEntryHead + len + kEntryTail;
    }
    // The walk ended in the last batch, torn or not wholly durable: ignored, as its overwrites never
    // began. A whole batch of this interval after it means the one it ended in was damaged.
    for (size_t k = at; k + kTrailer <= b.size(); k++)
        if (istrailer(b, k, salt) && get32(&b[k + 12]) > number) return JournalState::damaged;
    return JournalState::valid;
}

// Rolls back the journal beside the project, if there is one: on disk when the fork is writable (then the
// journal is removed), else into `j`'s held pages. kErrBadFile for a damaged or foreign journal.
int16_t rollback(StarJournal* j, const FSRef* project, int16_t fork, uint32_t* syncs) {
    std::string path;
    int16_t err = journalpath(project, &path);
    if (err) return err;
    FSRef ref;
    Boolean isdir = false;
    err = FSPathMakeRef(path.c_str(), &ref, &isdir);
    if (err == fnfErr) return 0;
    if (err || isdir) return kErrBadFile;
    int16_t jfork = 0;
    if (FSOpenFork(&ref, fsRdPerm, &jfork)) return kErrBadFile;
    int64_t size = 0;
    std::vector<uint8_t> bytes;
    err = FSGetForkSize(jfork, &size);
    if (!err && size > 0) {
        bytes.resize(size_t(size));
        err = FSReadFork(jfork, fsFromStart, 0, uint32_t(size), bytes.data(), nullptr);
    }
    FSCloseFork(jfork);
    if (err || size > int64_t(UINT32_MAX)) return kErrBadFile;

    uint64_t flushed = 0;
    std::vector<JournalEntry> entries;
    JournalState state = parsejournal(bytes, &flushed, &entries);
    if (state == JournalState::damaged) return kErrBadFile;
    bool writable = FSForkIsWritable(fork);
    if (!writable) {
        if (state == JournalState::none) return 0;
        for (const JournalEntry& e : entries) {
            StarPage& p = j->held[uint32_t(e.pos / kPage)];
            if (p.len) continue;  // the first copy is the original
            p.len = e.len;
            std::memcpy(p.orig, e.bytes, e.len);
            std::memcpy(p.cur, e.bytes, e.len);
        }
        j->inmemory = true;
        j->flushedend = flushed;
        return 0;
    }
    if (state == JournalState::valid) {
        for (const JournalEntry& e : entries)
            if ((err = FSWriteFork(fork, fsFromStart, int64_t(e.pos), e.len, e.bytes, nullptr))) return err;
        if ((err = FSSetForkSize(fork, fsFromStart, int64_t(flushed)))) return err;
        if ((err = FSFlushFork(fork))) return err;
        (*syncs)++;
    }
    // Removed only once the project is restored and durable: a crash before this rolls back again.
    if ((err = FSDeleteObject(&ref))) return err;
    err = FSFlushParentFolder(&ref);
    (*syncs)++;
    return err;
}

// Reads original bytes of the flushed store. Past the file's end (cut by a compaction since the flush)
// lie only bytes of flushed free blocks, which the journal need not keep: they read as zeros.
int16_t readflushed(int16_t fork, uint64_t pos, uint8_t* buffer, uint32_t n) {
    uint32_t got = 0;
    int16_t err = FSReadFork(fork, fsFromStart, int64_t(pos), n, buffer, &got);
    if (err == eofErr) {
        std::memset(buffer + got, 0, n - got);
        err = 0;
    }
    return err;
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

// Writes the held pages' new contents to the project, each run of neighbouring pages with one write.
int16_t writeheld(ProjectContext* ctx) {
    StarJournal* j = ctx->journal;
    std::vector<uint8_t> run;
    uint64_t runstart = 0;
    auto flushrun = [&]() -> int16_t {
        if (run.empty()) return 0;
        int16_t err = FSWriteFork(ctx->forkref, fsFromStart, int64_t(runstart), uint32_t(run.size()),
                                  run.data(), nullptr);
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

// Appends the originals of the held pages to the journal as one batch (making the journal first, and
// writing its header at the interval's first batch), syncs it, then writes the pages' new contents.
int16_t spill(ProjectContext* ctx) {
    StarJournal* j = ctx->journal;
    if (j->held.empty()) return 0;
    std::vector<uint8_t> out;
    out.reserve(kJournalHead + j->held.size() * (kEntryHead + kPage + kEntryTail) + kTrailer);
    if (!j->live) {
        j->salt++;
        j->batches = 0;
        j->end = 0;
        uint8_t h[kJournalHead] = {};
        std::memcpy(h, kJournalMagic, 8);
        put64(h + 8, j->flushedend);
        put32(h + 16, kPage);
        put32(h + 20, j->salt);
        put32(h + 28, crc32(h, 28));
        out.insert(out.end(), h, h + kJournalHead);
    }
    for (const auto& [page, p] : j->held) {
        size_t at = out.size();
        out.resize(at + kEntryHead + p.len + kEntryTail);
        put64(&out[at], uint64_t(page) * kPage);
        put32(&out[at + 8], p.len);
        std::memcpy(&out[at + kEntryHead], p.orig, p.len);
        put32(&out[at + kEntryHead + p.len], saltedcrc(j->salt, &out[at], kEntryHead + p.len));
    }
    size_t at = out.size();
    out.resize(at + kTrailer);
    put64(&out[at], kTrailerMark);
    put32(&out[at + 8], uint32_t(j->held.size()));
    put32(&out[at + 12], j->batches);
    put32(&out[at + 16], saltedcrc(j->salt, &out[at], 16));

    int16_t err;
    if (!j->fork) {
        // A journal left by another program under this name is no journal of ours: never overwritten.
        // It holds copies of the project's pages: nobody may read it who may not read the project.
        err = FSCreateFileLike(j->path.c_str(), &ctx->fsref, &j->ref);
        if (err == permErr || err == wPrErr) {
            // A writable project in a folder that takes no new file: written as before, without a journal.
            j->active = false;
            if ((err = starholdreaders(ctx))) return err;
            err = writeheld(ctx);
            j->held.clear();
            return err;
        }
        if (!err) err = FSOpenFork(&j->ref, fsRdWrPerm, &j->fork);
        if (!err) err = FSFlushParentFolder(&j->ref);
        if (err) return err;
        ctx->syncs++;
    }
    err = FSWriteFork(j->fork, fsFromStart, int64_t(j->end), uint32_t(out.size()), out.data(), nullptr);
    if (err) return err;
    j->live = true;
    j->end += out.size();
    j->batches++;
    ctx->journalbytes += out.size();
    if ((err = FSFlushFork(j->fork))) return err;
    ctx->syncs++;
    if ((err = starholdreaders(ctx))) return err;
    if ((err = writeheld(ctx))) return err;
    for (const auto& [page, p] : j->held) {
        if (page >= j->saved.size()) j->saved.resize(size_t(page) + 1 + j->saved.size() / 2, false);
        j->saved[page] = true;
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

bool journaling(const ProjectContext* ctx) {
    return ctx->journal && ctx->journal->active && !ctx->nojournal;
}

}  // namespace

int16_t starfileread(ProjectContext* ctx, uint64_t pos, void* buffer, uint32_t n) {
    return overlayread(ctx->journal, ctx->forkref, pos, buffer, n);
}

int16_t starfilewrite(ProjectContext* ctx, uint64_t pos, const void* buffer, uint32_t n) {
    if (!journaling(ctx)) {
        if (int16_t err = starholdreaders(ctx)) return err;
        return FSWriteFork(ctx->forkref, fsFromStart, int64_t(pos), n, buffer, nullptr);
    }
    StarJournal* j = ctx->journal;
    const auto* in = static_cast<const uint8_t*>(buffer);
    uint64_t end = pos + n;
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
        return FSWriteFork(ctx->forkref, fsFromStart, int64_t(runstart), uint32_t(at - runstart),
                           in + (runstart - pos), nullptr);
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
    if (!err && j->held.size() > kHeldPages) err = spill(ctx);
    return err;
}

int16_t starfilesize(ProjectContext* ctx, int64_t* size) {
    if (ctx->journal && ctx->journal->inmemory) {
        *size = int64_t(ctx->journal->flushedend);
        return 0;
    }
    return FSGetForkSize(ctx->forkref, size);
}

int16_t starsetend(ProjectContext* ctx, uint64_t size) {
    if (journaling(ctx)) {
        StarJournal* j = ctx->journal;
        // Every page of the flushed store that the cut removes is saved first.
        for (uint64_t pstart = size / kPage * kPage; pstart < j->flushedend; pstart += kPage) {
            uint32_t page = uint32_t(pstart / kPage);
            uint64_t pend = pstart + kPage < j->flushedend ? pstart + kPage : j->flushedend;
            if (issaved(j, page) || j->held.count(page)) continue;
            if (flushedfree(j, pstart > size ? pstart : size, pend)) continue;
            StarPage* p;
            int16_t err = takepage(ctx, page, nullptr, &p);
            if (!err && j->held.size() > kHeldPages) err = spill(ctx);
            if (err) return err;
        }
        if (int16_t err = spill(ctx)) return err;
    }
    if (int16_t err = starholdreaders(ctx)) return err;
    return FSSetForkSize(ctx->forkref, fsFromStart, int64_t(size));
}

int16_t starjournalopen(ProjectContext* ctx) {
    auto* j = new StarJournal;
    ctx->journal = j;
    int16_t err = journalpath(&ctx->fsref, &j->path);
    if (!err) err = rollback(j, &ctx->fsref, ctx->forkref, &ctx->syncs);
    return err;
}

void starjournalbegin(ProjectContext* ctx) {
    StarJournal* j = ctx->journal;
    if (!j) return;
    j->active = FSForkIsWritable(ctx->forkref);
    j->base = ctx->head.base;
    j->flushedend = uint64_t(ctx->head.base) + ctx->head.storesize;
    j->freecount = ctx->head.freecount;
    std::memcpy(j->freelist, ctx->head.freelist, sizeof j->freelist);
    j->saved.clear();
}

int16_t starcommit(ProjectContext* ctx) {
    StarJournal* j = ctx->journal;
    int16_t err = journaling(ctx) ? spill(ctx) : 0;
    if (err) return err;
    if ((err = FSFlushFork(ctx->forkref))) return err;
    ctx->syncs++;
    if (j && j->live) {
        // The project is durable: clearing the header ends the journal's meaning.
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
    if (j->live) {
        FSCloseFork(j->fork);
        j->fork = 0;
        // Nothing to be done about a failure here: the journal stays and the next open rolls it back.
        rollback(j, &ctx->fsref, ctx->forkref, &ctx->syncs);
    } else {
        dropjournal(j, &ctx->syncs);
    }
    delete j;
    ctx->journal = nullptr;
}

bool starjournalinmemory(const ProjectContext* ctx) {
    return ctx->journal && ctx->journal->inmemory;
}

bool starjournalbeside(ProjectContext* ctx) {
    FSRef ref;
    return ctx->journal && FSPathMakeRef(ctx->journal->path.c_str(), &ref, nullptr) == noErr;
}

int16_t starrecoverhead(const FSRef* ref, int16_t fork, uint8_t head[kStarHeadSize], int64_t* size) {
    StarJournal j;
    uint32_t syncs = 0;
    int16_t err = rollback(&j, ref, fork, &syncs);
    if (!err) err = overlayread(&j, fork, 0, head, kStarHeadSize);
    if (!err) {
        if (j.inmemory)
            *size = int64_t(j.flushedend);
        else
            err = FSGetForkSize(fork, size);
    }
    return err;
}

int16_t starjournalremove(const FSRef* ref) {
    std::string path;
    int16_t err = journalpath(ref, &path);
    if (err) return err;
    FSRef jref;
    err = FSPathMakeRef(path.c_str(), &jref, nullptr);
    if (err == fnfErr) return 0;
    if (!err) err = FSDeleteObject(&jref);
    return err;
}
