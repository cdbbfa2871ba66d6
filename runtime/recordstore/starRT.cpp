// The project store, file level: creating, verifying, opening, flushing and closing a project file, the
// header's byte order and scrambling, and the soundness test of a header read from disk.
//
// Between flushes the header in the ProjectContext is the only up-to-date copy: the free list, counts
// and store size on disk are stale until flushstar writes the dirty id-table pages and then the header.
// Every read and write goes through the rollback journal (starRT_journal.cpp), which keeps the flushed
// state recoverable: a crash after an append leaves a file longer than its flushed store, which openstar
// takes back by cutting the unflushed tail; overwritten flushed bytes come back from the journal.
//
// One process writes a project file; others may read it meanwhile, opened read-only. They keep apart
// through the fork's shares (platform/files): a reader reads under the read share and checks its view
// there (checkview), the writer holds readers off from the first overwrite of flushed bytes to the end
// of the commit (starholdreaders, called by the journal layer), and from its open until the file is
// whole. The view is checked by the header's bytes on disk, which every commit that moves a record or
// changes the free list changes; since a commit can also rewrite a record in place under an unchanged
// header, the id-table pages are read again at every read, and the record cache keeps no unheld object
// while a writer is present (virtRT).
#include "runtime/recordstore/starRT.h"
#include "runtime/types/errors.h"

#include "platform/resources/ResourceFiles.h"
#include "platform/resources/Resources.h"
#include "platform/text/TextEncoding.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/recordstore/recordstoreown.h"
#include "runtime/recordstore/dress.h"
#include "runtime/recordstore/endianswapMP_store.h"
#include "runtime/recordstore/starRT_io.h"
#include "runtime/seams/DialogSeam.h"
#include "runtime/valuecore/pathformRT.h"
#include "runtime/valuecore/utilRT_memory.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

static_assert(std::endian::native == std::endian::little,
              "the byte-order converters assume a little-endian host");

namespace {

constexpr uint32_t kMacEpochOffset = 2082844800u;  // seconds from 1904 to 1970
// The conversion alert: its text, an item of message list kFatalList, and the button that converts,
// the second (the alert has no cancel key, so item 2 is "Proceed").
constexpr int16_t kConvertItem = 32;
constexpr int16_t kConvertProceed = kDialogItemCancel;

TextEncoding systemencoding() {
    return (mainglobals.valuecore.twobyte && mainglobals.valuecore.scriptcode)
               ? mainglobals.valuecore.scriptencoding
               : kTextEncodingMacRoman;
}

// A file name from a short string in the system encoding, as one UTF-8 path component. A "/" in the name
// is a character of the name (shown as ":" in POSIX form), so a name never reaches outside its folder.
OSErr nametoutf8(ConstStr255Param name, std::string* out) {
    if (!name || name[0] == 0) return bdNamErr;
    std::u16string units;
    if (!TextDecodeToUTF16(systemencoding(), name + 1, name[0], &units)) return bdNamErr;
    TextEncodeResult need =
        TextEncodeFromUTF16(kTextEncodingUTF8, units.data(), units.size(), 0, false, nullptr, 0);
    if (need.unitsConverted != units.size()) return bdNamErr;
    out->assign(need.bytesWritten, '\0');
    TextEncodeFromUTF16(kTextEncodingUTF8, units.data(), units.size(), 0, false,
                        reinterpret_cast<uint8_t*>(out->data()), out->size());
    return starcomponent(out);
}

// The file of the name in the folder: noErr with *ref, or the name's or the look-up's error.
OSErr namedfile(int16_t vrefnum, int32_t dirid, ConstStr255Param name, FSRef* ref) {
    std::string uname;
    OSErr err = nametoutf8(name, &uname);
    return err ? err : FSMakeFSRef(vrefnum, dirid, uname.c_str(), ref);
}

// UTF-8 text in the system encoding (characters it lacks become '?').
std::string utf8tosystem(const std::string& s) {
    std::u16string units;
    if (!TextDecodeToUTF16(kTextEncodingUTF8, reinterpret_cast<const uint8_t*>(s.data()), s.size(), &units))
        return std::string();
    TextEncoding enc = systemencoding();
    TextEncodeResult need = TextEncodeFromUTF16(enc, units.data(), units.size(), '?', false, nullptr, 0);
    std::string out(need.bytesWritten, '\0');
    TextEncodeFromUTF16(enc, units.data(), units.size(), '?', false, reinterpret_cast<uint8_t*>(out.data()),
                        out.size());
    return out;
}

// The colon-separated form of a POSIX path: the components in order, separated by ":", a ":" inside a
// component shown as "/".
std::string colonpath(const std::string& posix) {
    return posixtohfsutf8(posix);
}

void shortcopy(uint8_t* dst, const void* src, size_t len, size_t max) {
    size_t n = len < max ? len : max;
    dst[0] = uint8_t(n);
    std::memcpy(dst + 1, src, n);
}

// A new handle holding a copy of n bytes.
Handle bytestohand(const void* src, size_t n) {
    Handle h = DebugNewHandle(Size(n));
    if (h && n) std::memcpy(HandlePtr(h), src, n);
    return h;
}

// Fills the names, the path and the URL of an open project from its file reference.
OSErr starinitnames(ProjectContext* ctx, ConstStr255Param name) {
    shortcopy(ctx->shortname, name + 1, name[0], 31);
    ctx->name = bytestohand(name + 1, name[0]);
    if (!ctx->name) return memFullErr;
    std::string posix;
    OSErr err = FSRefMakePath(&ctx->fsref, &posix);
    if (err) return err;
    std::string path = utf8tosystem(colonpath(posix));
    shortcopy(ctx->shortpath, path.data(), path.size(), 87);
    ctx->pathtext = bytestohand(path.data(), path.size());
    ctx->url = nullptr;  // the Core Foundation layer makes file URLs
    return ctx->pathtext ? noErr : memFullErr;
}

// The header's bytes as the file holds them, read past the journal's view.
int16_t diskhead(ProjectContext* ctx, uint8_t bytes[kStarHeadSize]) {
    return starforkread(ctx->forkref, 0, kStarHeadSize, bytes, nullptr);
}

// Reads the header through the journal's view into `h` (host order, plain) and tests it against the
// file's size: *tail gets the bytes past the store's end. At the open (`whole`) the id table is tested
// against it too; a reader's later look at a header another process committed tests the header only.
int16_t readhead(ProjectContext* ctx, StarHeader* h, int64_t* tail, bool whole) {
    uint8_t bytes[kStarHeadSize];
    int16_t err = starfileread(ctx, 0, bytes, kStarHeadSize);
    if (err) return err;
    starheadfromfile(bytes, h);
    const bool scrambled =
        h->version == kStarVersionDressed ||
        (ctx->readolder && (h->version == kStarVersionOld4 || h->version == kStarVersionOld7));
    if (scrambled && (ctx->readolder || starstandalone())) dress(h, h->stamp);
    int64_t size = 0;
    if ((err = starfilesize(ctx, &size))) return err;
    if (!whole) return starheadsound(h, size, tail);
    return starstoresound(
        h, size, [ctx](uint64_t pos, void* out, uint32_t n) { return starfileread(ctx, pos, out, n); }, tail);
}

// A reader's check of its view, under the read share. When no writer is left and a journal lies beside
// the file, or the view is already a journal's rollback, the journal state is made again from what lies
// there now. When that happened, or the header on disk changed, the file is measured again (it may have
// grown or been cut) and the header read anew. The id-table pages are dropped in any case: another
// process's commit can change an entry while the header stays as it was.
int16_t checkview(ProjectContext* ctx) {
    // A compaction may have put a new file in the old one's place: the view follows it, journal and all.
    bool moved = false;
    int16_t err = FSForkFollowFile(ctx->forkref, &moved);
    if (err) return err;
    bool reset = moved || ctx->hotjournal || (!FSForkWriterElsewhere(ctx->forkref) && starjournalbeside(ctx));
    uint8_t raw[kStarHeadSize];
    err = diskhead(ctx, raw);
    if (err) return err;
    ctx->pagecount = 0;
    if (!reset && std::memcmp(raw, ctx->viewhead, kStarHeadSize) == 0) return 0;
    if ((err = FSForkFileChanged(ctx->forkref))) return err;
    if (reset) {
        starjournalclose(ctx);
        if ((err = starjournalopen(ctx))) return err;
        ctx->hotjournal = starjournalinmemory(ctx) ? 1 : 0;
    }
    StarHeader h;
    int64_t tail = 0;
    if ((err = readhead(ctx, &h, &tail, false))) return err;
    ctx->head = h;
    starjournalbegin(ctx);
    std::memcpy(ctx->viewhead, raw, kStarHeadSize);
    ctx->viewreloads++;
    return 0;
}

// Releases what openstar took when it fails part-way.
void undoopen(ProjectContext* ctx) {
    starjournalclose(ctx);
    if (ctx->forkref) FSCloseFork(ctx->forkref);
    ctx->forkref = 0;
    if (ctx->name) DebugForgetHandle(&ctx->name);
    if (ctx->pathtext) DebugForgetHandle(&ctx->pathtext);
    cfKill(&ctx->url);
}

}  // namespace

OSErr starcomponent(std::string* name) {
    for (char& c : *name) {
        if (c == 0) return bdNamErr;
        if (c == '/') c = ':';
    }
    if (*name == "." || *name == "..") return bdNamErr;
    return noErr;
}

int16_t stardeletefile(const FSRef* ref) {
    if (int16_t err = starjournalremove(ref)) return err;
    return FSDeleteObject(ref);
}

// ---- byte order, scrambling, soundness ----

void starheadtofile(const StarHeader* header, uint8_t out[kStarHeadSize]) {
    std::memcpy(out, header, kStarHeadSize);
    endianswapstarhead(out);
}

void starheadfromfile(const uint8_t in[kStarHeadSize], StarHeader* header) {
    uint8_t bytes[kStarHeadSize];
    std::memcpy(bytes, in, kStarHeadSize);
    endianswapstarhead(bytes);
    std::memcpy(header, bytes, kStarHeadSize);
}

void dress(StarHeader* header, uint32_t key) {
    uint32_t words[kDressWords];
    uint8_t* p = reinterpret_cast<uint8_t*>(header) + 4;
    std::memcpy(words, p, sizeof words);
    dresswords(words, key);
    std::memcpy(p, words, sizeof words);
}

int16_t starheadsound(const StarHeader* h, int64_t filesize, int64_t* tail) {
    if (tail) *tail = 0;
    if (h->capacity <= 0 || h->capacity % kStarPageIds != 0 || h->capacity > (INT32_MAX - 1024) / 4)
        return kErrBadFile;
    uint64_t tableend = startableend(h);
    uint64_t end = uint64_t(h->base) + h->storesize;
    if (h->storesize < tableend || int64_t(end) > filesize) return kErrBadFile;
    if (h->idcount < 0 || h->idcount > h->capacity) return kErrBadFile;
    if (h->delcount < 0 || h->delcount > h->idcount) return kErrBadFile;
    if (h->delcount > 0 && (h->delfirst < 0 || h->delfirst >= h->idcount)) return kErrBadFile;
    if (h->freecount < 0 || h->freecount > kStarMaxFree) return kErrBadFile;
    uint64_t total = 0, prevend = 0;
    for (int32_t i = 0; i < h->freecount; i++) {
        const FreeBlock& b = h->freelist[i];
        uint64_t bend = uint64_t(b.offset) + b.size;
        if (b.size == 0 || b.offset < tableend || bend > h->storesize) return kErrBadFile;
        if (i > 0 && b.offset <= prevend) return kErrBadFile;  // unsorted, overlapping or touching
        prevend = bend;
        total += b.size;
    }
    if (total != h->freetotal) return kErrBadFile;
    if (tail) *tail = filesize - int64_t(end);
    return 0;
}

bool starheadisproject(const uint8_t head[kStarHeadSize], int64_t filesize) {
    StarHeader h{};
    starheadfromfile(head, &h);
    if (h.version == kStarVersionOld1 || h.version == kStarVersionOld3 || h.version == kStarVersionMajor1)
        return true;
    if (h.version == kStarVersionDressed)
        dress(&h, h.stamp);
    else if (h.version != kStarVersion)
        return false;
    return starheadsound(&h, filesize, nullptr) == 0;
}

int16_t starstoresound(const StarHeader* h, int64_t filesize, const StarFileRead& read, int64_t* tail) {
    int16_t err = starheadsound(h, filesize, tail);
    if (err) return err;
    const uint32_t tableend = startableend(h);
    const uint32_t ids = uint32_t(h->idcount);
    // The entries of the issued ids, as one read (the table lies inside the store, so inside the file).
    std::vector<uint32_t> entry(ids);
    if (ids && (err = read(uint64_t(h->base) + kStarHeadSize, entry.data(), ids * 4))) return err;
    endianswaplongs(entry.data(), ids);
    // A slot's header at `at` would lie in the slot area, outside the free blocks.
    auto inslots = [h, tableend](uint32_t at) {
        if (at < tableend || uint64_t(at) + kStarDirSize > h->storesize) return false;
        for (int32_t f = 0; f < h->freecount && h->freelist[f].offset <= at; f++)
            if (at - h->freelist[f].offset < h->freelist[f].size) return false;
        return true;
    };
    auto readdir = [h, &read](uint32_t at, StarDirEntry* d) {
        uint8_t bytes[kStarDirSize];
        int16_t err = read(uint64_t(h->base) + at, bytes, kStarDirSize);
        endianswapstardir(bytes);
        std::memcpy(d, bytes, kStarDirSize);
        return err;
    };
    // The deleted-id chain: as many distinct issued ids as the header counts. Its last link has no
    // meaning and is not followed; but no link leads to a slot that names its id, which would be live.
    std::vector<bool> deleted(ids, false);
    uint32_t id = uint32_t(h->delfirst);
    for (int32_t n = 0; n < h->delcount; n++) {
        if (id >= ids || deleted[id]) return kErrBadFile;
        deleted[id] = true;
        if (inslots(entry[id])) {
            StarDirEntry d;
            if ((err = readdir(entry[id], &d))) return err;
            if (d.id == int32_t(id)) return kErrBadFile;
        }
        id = entry[id];
    }
    // Every other issued id is live: its slot's header lies in the slot area and outside the free blocks,
    // and no two ids share a slot.
    std::vector<std::pair<uint32_t, uint32_t>> live;  // (offset, id), by offset
    live.reserve(ids);
    for (uint32_t i = 0; i < ids; i++) {
        if (deleted[i]) continue;
        if (!inslots(entry[i])) return kErrBadFile;
        live.emplace_back(entry[i], i);
    }
    std::sort(live.begin(), live.end());
    for (size_t i = 1; i < live.size(); i++)
        if (live[i].first == live[i - 1].first) return kErrBadFile;
    // The slot of a live id: its header names the id and it fits the store; its end.
    auto slotend = [&](const std::pair<uint32_t, uint32_t>& slot, uint64_t* end) -> int16_t {
        StarDirEntry d;
        if (int16_t e = readdir(slot.first, &d)) return e;
        if (d.id != int32_t(slot.second) || d.slotsize < kStarDirSize ||
            d.datasize > d.slotsize - kStarDirSize)
            return kErrBadFile;
        *end = uint64_t(slot.first) + d.slotsize;
        return *end > h->storesize ? kErrBadFile : 0;
    };
    auto slotat = [&live](uint64_t at) {
        auto it = std::lower_bound(live.begin(), live.end(), std::pair<uint32_t, uint32_t>{uint32_t(at), 0});
        return it != live.end() && it->first == at;
    };
    // Slots and free blocks tile the store. Only the neighbours of the free blocks are read (a walk of
    // every slot would read the whole file): the first slot or block begins at the table's end, each free
    // block begins where the slot below it ends and ends where a slot begins, and the store ends where the
    // last of its slots and free blocks does.
    const uint64_t first = live.empty() ? h->storesize : live.front().first;
    if (h->freecount > 0 ? std::min<uint64_t>(first, h->freelist[0].offset) != tableend
                         : !live.empty() && first != tableend)
        return kErrBadFile;
    for (int32_t f = 0; f < h->freecount; f++) {
        const FreeBlock& b = h->freelist[f];
        const uint64_t bend = uint64_t(b.offset) + b.size;
        if (bend != h->storesize && !slotat(bend)) return kErrBadFile;
        if (b.offset == tableend) continue;
        auto below = std::lower_bound(live.begin(), live.end(), std::pair<uint32_t, uint32_t>{b.offset, 0});
        if (below == live.begin()) return kErrBadFile;
        uint64_t end = 0;
        if ((err = slotend(*std::prev(below), &end))) return err;
        if (end != b.offset) return kErrBadFile;
    }
    uint64_t end = tableend;
    if (h->freecount > 0)
        end = uint64_t(h->freelist[h->freecount - 1].offset) + h->freelist[h->freecount - 1].size;
    if (!live.empty()) {
        uint64_t last = 0;
        if ((err = slotend(live.back(), &last))) return err;
        if (last > end) end = last;
    }
    return end == h->storesize ? 0 : kErrBadFile;
}

uint32_t stardatetime() {
    uint32_t& last = recordstoreown().lastdatetime;
    uint32_t now = uint32_t(std::time(nullptr)) + kMacEpochOffset;
    if (now <= last) now = last + 1;
    if (now == 0) now = 1;
    last = now;
    return now;
}

bool starstandalone() {
    Handle s = mainglobals.recordstore.settings;
    if (!validhandle(s) || GetHandleSize(s) < 2) return false;
    int16_t word;
    std::memcpy(&word, HandlePtr(s), 2);
    return word != 0;
}

// ---- positioned I/O ----

int16_t starread(ProjectContext* ctx, uint32_t offset, void* buffer, uint32_t n) {
    return starfileread(ctx, uint64_t(ctx->head.base) + offset, buffer, n);
}

int16_t starwrite(ProjectContext* ctx, uint32_t offset, const void* buffer, uint32_t n) {
    return starfilewrite(ctx, uint64_t(ctx->head.base) + offset, buffer, n);
}

int16_t starwritepage(ProjectContext* ctx, IdTablePage* page) {
    uint32_t bytes[kStarPageIds];
    std::memcpy(bytes, page->offsets, sizeof bytes);
    endianswaplongs(bytes, kStarPageIds);
    int16_t err = starwrite(ctx, kStarHeadSize + 4 * uint32_t(page->firstid), bytes, kStarPageBytes);
    if (err) return err;
    page->dirty = 0;
    ctx->pagewrites++;
    return 0;
}

// ---- readers and the writer ----

int16_t starbeginread(ProjectContext* ctx) {
    if (!ctx->readshare || ctx->readdepth++ > 0) return 0;
    int16_t err = FSSetForkShare(ctx->forkref, fsShareRead);
    if (!err) err = checkview(ctx);
    if (err) starendread(ctx);
    return err;
}

void starendread(ProjectContext* ctx) {
    if (!ctx->readshare || ctx->readdepth <= 0) return;
    if (--ctx->readdepth == 0) FSSetForkShare(ctx->forkref, fsShareNone);
}

bool starviewcurrent(ProjectContext* ctx) {
    if (!ctx->readshare) return true;
    if (ctx->hotjournal || FSForkWriterElsewhere(ctx->forkref)) return false;
    uint8_t raw[kStarHeadSize];
    return diskhead(ctx, raw) == 0 && std::memcmp(raw, ctx->viewhead, kStarHeadSize) == 0;
}

int16_t starholdreaders(ProjectContext* ctx) {
    return FSSetForkShare(ctx->forkref, fsShareWrite);
}

void starletreaders(ProjectContext* ctx) {
    if (!ctx->readshare) FSSetForkShare(ctx->forkref, fsShareNone);
}

// ---- lifecycle ----

int16_t createstar(int16_t vrefnum, int32_t dirid, ConstStr255Param name) {
    std::string uname;
    OSErr err = nametoutf8(name, &uname);
    if (err) return err;
    FSRef ref;
    err = FSCreateFile(vrefnum, dirid, uname.c_str(), FourCC("????"), FourCC("????"), &ref);
    if (err) return err;
    return formatstar(&ref);
}

int16_t formatstar(const FSRef* ref) {
    // A journal left by an earlier file of this name would be rolled into the new one.
    OSErr err = starjournalremove(ref);
    if (err) return err;
    // Desktop file managers watch folders themselves: there is no Finder to notify.
    int16_t fork = 0;
    err = FSOpenFork(ref, fsRdWrPerm, &fork);
    if (err) return err;

    StarHeader h{};
    h.version = kStarVersion;
    h.storesize = kStarNewSize;
    h.capacity = kStarPageIds;
    h.writerversion = kStarWriterVersion;
    uint8_t bytes[kStarNewSize] = {};  // the header and the empty id table of 128 entries
    starheadtofile(&h, bytes);
    err = FSWriteFork(fork, fsFromStart, 0, kStarNewSize, bytes, nullptr);
    if (!err) err = FSSetForkSize(fork, fsFromStart, kStarNewSize);
    OSErr closed = FSCloseFork(fork);
    return err ? err : closed;
}

int16_t deletestar(int16_t vrefnum, int32_t dirid, ConstStr255Param name) {
    FSRef ref;
    OSErr err = namedfile(vrefnum, dirid, name, &ref);
    return err ? err : stardeletefile(&ref);
}

// Asks the user whether an older file may be converted, and converts its header after "Proceed".
// The question is item kConvertItem of message list kFatalList: the message and, after a return, the
// explanation, "%#s" in the message standing for the file's name. It is a caution alert whose default
// button is "Cancel" and whose second is "Proceed", with no cancel key: every other way out of it (the
// dialog seam's error too) declines.
static int16_t convertolder(const FSRef* ref, ConstStr255Param name, StarHeader* h) {
    Str255 item;
    GetIndString(item, kFatalList, kConvertItem);
    std::string text(reinterpret_cast<const char*>(item + 1), item[0]);
    size_t cr = text.find('\r');
    const std::string message = text.substr(0, cr);
    const std::string explanation = cr == std::string::npos ? std::string() : text.substr(cr + 1);
    // The texts are MacRoman, the name is in the system encoding; the dialog takes UTF-8.
    auto utf8 = [](TextEncoding from, const std::string& bytes) {
        return TextConvert(from, kTextEncodingUTF8, reinterpret_cast<const uint8_t*>(bytes.data()),
                           bytes.size());
    };
    ButtonDialog alert;
    const size_t at = message.find("%#s");
    alert.prompt =
        at == std::string::npos
            ? utf8(kTextEncodingMacRoman, message)
            : utf8(kTextEncodingMacRoman, message.substr(0, at)) +
                  utf8(systemencoding(), std::string(reinterpret_cast<const char*>(name + 1), name[0])) +
                  utf8(kTextEncodingMacRoman, message.substr(at + 3));
    alert.explanation = utf8(kTextEncodingMacRoman, explanation);
    alert.buttons[0] = "Cancel";
    alert.buttons[1] = "Proceed";
    alert.count = 2;
    alert.cancel = false;
    alert.icon = kDialogIconCaution;

    mainglobals.recordstore.modaldialog = 1;
    int16_t button = 0;
    if (dialogseam().buttondialog(alert, &button) != 0) button = 0;
    mainglobals.recordstore.modaldialog = 0;
    if (button != kConvertProceed) return kVerifyDeclined;

    h->version = kStarVersionDressed;
    h->stamp = stardatetime();
    h->reserved56 = 0;
    dress(h, h->stamp);
    uint8_t bytes[kStarHeadSize];
    starheadtofile(h, bytes);
    int16_t fork = 0;
    if (FSOpenFork(ref, fsRdWrPerm, &fork) != noErr) return kVerifyOldVersion;
    OSErr err = FSWriteFork(fork, fsFromStart, 0, kStarHeadSize, bytes, nullptr);
    FSCloseFork(fork);
    return err ? kVerifyOldVersion : kVerifyOK;
}

int16_t verifystar(int16_t vrefnum, int32_t dirid, ConstStr255Param name) {
    FSRef ref;
    OSErr err = namedfile(vrefnum, dirid, name, &ref);
    if (err) return err;
    int16_t fork = 0;
    err = FSOpenFork(&ref, fsCurPerm, &fork);
    if (err == fnfErr) return kVerifyNotFound;
    if (err == opWrErr) return kVerifyBusy;
    if (err || fork == 0) return kVerifyOpenFailed;
    // A journal beside the file is rolled back first: the header read is the last flushed one. Opened
    // for writing, the fork holds readers off until it closes; opened read-only, it reads under the read
    // share, so that a commit of another process is not read half done.
    uint8_t bytes[kStarHeadSize];
    int64_t size = 0;
    if (!FSForkIsWritable(fork)) {
        FSSetForkBusyWait(fork, kStarBusyWait);
        err = FSSetForkShare(fork, fsShareRead);
    }
    // A store that does not describe a sound store in its file is refused here, where a script can be
    // told, rather than by openstar, whose failures end the program; and before an older header is
    // converted, so that a damaged file is never written. Only the versions this runtime reads are tested.
    const bool standalone = starstandalone();
    StarHeader h{};
    int16_t sound = 0;
    auto check = [&](const StarFileRead& read) -> int16_t {
        starheadfromfile(bytes, &h);
        StarHeader plain = h;
        if (standalone && h.version == kStarVersionDressed) dress(&plain, plain.stamp);
        const bool known = h.version == kStarVersion ||
                           (standalone && (h.version == kStarVersionDressed ||
                                           h.version == kStarVersionOld1 || h.version == kStarVersionOld3));
        if (known) sound = starstoresound(&plain, size, read, nullptr);
        return sound == kErrBadFile ? 0 : sound;
    };
    if (!err) err = starrecoverhead(&ref, fork, bytes, &size, check);
    FSCloseFork(fork);
    if (err == fBsyErr) return kVerifyBusy;
    // A journal that is damaged, or not of this file's flushed state (an older copy restored beside a newer
    // journal), refuses the project as openstar would: both files stay as they are.
    if (err == kErrBadFile) return kErrBadFile;
    if (err) return kVerifyReadFailed;

    if (h.version == kStarVersionMajor1) return kVerifyOldVersion;
    if (h.version == kStarVersion) return sound ? kVerifyReadFailed : kVerifyOK;
    if (standalone && (h.version == kStarVersionOld1 || h.version == kStarVersionOld3))
        return sound ? kVerifyReadFailed : convertolder(&ref, name, &h);
    if (standalone && h.version == kStarVersionDressed) {
        dress(&h, h.stamp);
        if (h.writerversion > kStarWriterVersion) return kVerifyNewer;
        return sound ? kVerifyReadFailed : kVerifyOK;
    }
    return kVerifyUnknownVersion;
}

int16_t verifystr(int16_t code) {
    struct VerdictError {
        int16_t verdict, error;
    };
    static constexpr VerdictError kVerdictErrors[] = {
        {kVerifyOK, 0},
        {kVerifyNotFound, kErrProjectNotFound},
        {kVerifyBusy, kErrProjectNotFound},
        {kVerifyUnknownVersion, kErrNotAProject},
        {kVerifyOldVersion, kErrProjectOld},
        {kVerifyNewer, kErrProjectNewer},
        {kVerifyDamaged, kErrProjectDamaged},
        {kVerifyWriterNewer, kErrProjectWriterNewer},
        {kVerifyDeclined, kErrNotAProject},
        {kVerifyOpenFailed, kErrNotAProject},
        {kVerifyReadFailed, kErrNotAProject},
    };
    for (const VerdictError& v : kVerdictErrors)
        if (v.verdict == code) return v.error;
    return code;
}

int16_t openstar(int16_t vrefnum, int32_t dirid, ConstStr255Param name, ProjectContext* ctx) {
    FSRef ref = ctx->fsref;
    int16_t fork = ctx->forkref;
    bool writable = fork != 0 && FSForkIsWritable(fork);
    OSErr err = noErr;
    if (!fork) {
        if ((err = namedfile(vrefnum, dirid, name, &ref))) return err;
        writable = !ctx->openforreading && FSOpenFork(&ref, fsRdWrPerm, &fork) == noErr;
        if (!writable && (err = FSOpenFork(&ref, fsRdPerm, &fork))) return err;
    }
    // Writes between flushes are only durable at flushstar (and undone by the journal after a crash), so
    // slots written one after another may wait and go out as one write.
    if (writable) FSSetForkWriteBehind(fork, kStarWriteBehind);
    // A reader waits for the writer's commit only so long: a writer stopped in the middle of one never
    // holds it for ever.
    if (!writable) FSSetForkBusyWait(fork, kStarBusyWait);

    ctx->forkref = fork;
    ctx->vrefnum = vrefnum;
    ctx->dirid = dirid;
    ctx->diskfullwarned = 0;
    ctx->cantmodify = writable ? 0 : 1;
    ctx->fsref = ref;
    ctx->pagestamp = 0;
    ctx->pagecount = 0;
    ctx->repairedtail = 0;
    ctx->pagereads = ctx->pagewrites = 0;
    ctx->bytesmoved = 0;
    ctx->syncs = 0;
    ctx->journalbytes = 0;
    ctx->journal = nullptr;
    // A reader is told when another process writes the file: what it reads may change under it as that
    // process commits (each read sees one whole commit), and nothing it changes can be saved.
    ctx->readshare = writable ? 0 : 1;
    ctx->writtenelsewhere = !writable && FSForkWriterElsewhere(fork) ? 1 : 0;
    ctx->readdepth = 0;
    ctx->readonlyerr = 0;
    ctx->savefailed = 0;
    ctx->hotjournal = 0;
    ctx->viewreloads = ctx->virview = 0;
    err = starinitnames(ctx, name);
    // The journal state and the header come from one flushed state: a reader reads them under the read
    // share; a writer's fork holds readers off from its open until the file is whole (its journal rolled
    // back, its tail cut).
    if (!err && !writable) err = FSSetForkShare(fork, fsShareRead);
    // A journal beside the file is rolled back before anything is read.
    // One that can be neither rolled back on disk nor then removed or cleared leaves the project
    // read-only, rolled back in memory (this fork stays the only writer, so it reads without the share).
    if (!err) err = starjournalopen(ctx);
    // A project whose folder takes no new file still takes changes: they are kept in memory (stranded).
    if (!err && ctx->readonlyerr && !starjournalstranded(ctx)) {
        writable = false;
        ctx->cantmodify = 1;
    }
    if (!err && ctx->readshare) {
        ctx->hotjournal = starjournalinmemory(ctx) ? 1 : 0;
        err = diskhead(ctx, ctx->viewhead);
    }
    // The header and the id table are tested before anything is written: a store that does not match
    // its file is refused whole (kErrBadFile), never cut to the size its header claims.
    int64_t tail = 0;
    if (!err) err = readhead(ctx, &ctx->head, &tail, true);
    FileInfo info{};
    if (!err) err = FSGetFinderInfo(&ref, &info);
    // Records appended after the last flush lie past the store's end: nothing refers to them, so the
    // tail is cut and the project opens as it was flushed; a caller that writes only what it verified
    // (`refusetail`) has the file refused instead.
    if (!err && tail != 0 && ctx->refusetail) err = kErrBadFile;
    if (!err && tail > 0 && writable)
        err = FSSetForkSize(fork, fsFromStart, int64_t(ctx->head.base) + ctx->head.storesize);
    if (!err) err = FSSetForkShare(fork, fsShareNone);
    if (err) {
        undoopen(ctx);
        return err;
    }
    ctx->repairedtail = tail > int64_t(UINT32_MAX) ? UINT32_MAX : uint32_t(tail);
    starjournalbegin(ctx);
    ctx->appfile = info.fileType == FourCC("APPL") ? 1 : 0;
    return 0;
}

int16_t flushstar(ProjectContext* ctx) {
    if (!ctx->headchanged) return 0;
    for (int i = 0; i < ctx->pagecount; i++) {
        if (!ctx->pages[i].dirty) continue;
        int16_t err = starwritepage(ctx, &ctx->pages[i]);
        if (err) return err;
    }
    ctx->head.writerversion = kStarWriterVersion;
    // The header names this commit: the next generation, the journal interval's salt.
    starstamphead(ctx, &ctx->head);
    uint8_t bytes[kStarHeadSize];
    starheadbytes(&ctx->head, bytes);  // a scrambled header with stamp 0 gets a fresh one; memory keeps 0
    // The header lives at file offset 0 whatever base is. The commit syncs the file and removes the
    // journal: until then a crash rolls the whole flush back.
    OSErr err = starfilewrite(ctx, 0, bytes, kStarHeadSize);
    if (!err) err = starcommit(ctx);
    // The flag is cleared only when everything reached the disk, so a failed flush is tried again; or when
    // the project went on read-only (savefailed), which keeps its header in memory.
    if (!err) ctx->headchanged = 0;
    return err;
}

int16_t joinresources(ProjectContext* ctx) {
    if (ctx->resref || ctx->appfile) return ctx->resref;
    const ResFileRefNum current = CurResFile();
    ResFileRefNum r = -1;
    if (FSOpenResourceFile(&ctx->fsref, fsRdPerm, &r) == noErr && r > 0) ctx->resref = r;
    if (current) UseResFile(current);
    return ctx->resref;
}

int16_t closestar(ProjectContext* ctx) {
    if (ctx->resref && !mainglobals.recordstore.windowrebuild) {
        mainglobals.hooks.store.doresources(ctx, 0);
        ctx->resref = 0;
    }
    starjournalclose(ctx);
    OSErr err = FSCloseFork(ctx->forkref);
    if (ctx->name) DebugForgetHandle(&ctx->name);
    if (ctx->pathtext) DebugForgetHandle(&ctx->pathtext);
    cfKill(&ctx->url);
    ctx->forkref = 0;
    return err;
}
