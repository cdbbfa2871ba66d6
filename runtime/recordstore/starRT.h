// The project store: one project file as a store of numbered records.
//
// File layout (all numbers big-endian; every position but the header's is counted from `base`):
//   0                      1024-byte StarHeader (always at file offset 0)
//   base + 1024            id table: capacity x 32-bit entries, read and written in pages of 128
//   base + 1024 + 4 x cap  record slots and free blocks, in any order, up to base + store size
// A slot is a 12-byte StarDirEntry, the record's data and zero filler up to a multiple of 64. The free
// stretches between slots are listed in the header (at most 64, sorted, never touching). A live id's
// table entry holds its slot's offset; a deleted id's entry holds the next id of the deleted-id chain.
//
// starRT.cpp holds the file level (create, verify, open, flush, close, header scrambling);
// starRT_records.cpp the record level (id lookup through a four-page LRU, get/add/save/delete, the free
// list, table growth and compaction). Record operations change only the header and pages in memory
// besides the records they write; the caller sets `headchanged` and calls flushstar. Under both,
// starRT_journal.cpp does every read and write of the file through a rollback journal ("NAME-journal"
// beside the project), so that a crash at any point leaves the state of the last flush: flushstar is
// the commit, and openstar and verifystar roll back what a crash left half done. A large compaction
// commits otherwise: it writes a new file and renames it over the project.
#pragma once
#include "platform/files/Files.h"
#include "platform/memory/Memory.h"
#include "runtime/core/hooks_lower.h"
#include "runtime/types/errors.h"

#include <cstddef>
#include <functional>

// Header versions.
inline constexpr int32_t kStarVersion = 0x20006;         // current format, plain header
inline constexpr int32_t kStarVersionDressed = 0x20008;  // current format, scrambled header
inline constexpr int32_t kStarVersionOld1 = 0x20001;     // older versions: only the header is converted
inline constexpr int32_t kStarVersionOld3 = 0x20003;
inline constexpr int32_t kStarVersionMajor1 = 0x10000;
// Older scrambled headers, read (unscrambled) only by an open that converts them (`readolder`).
inline constexpr int32_t kStarVersionOld4 = 0x20004;
inline constexpr int32_t kStarVersionOld7 = 0x20007;
inline constexpr int32_t kStarWriterVersion = 0x35000;  // the store format level this program writes

inline constexpr uint32_t kStarHeadSize = 1024;
inline constexpr uint32_t kStarNewSize = 1536;
inline constexpr int32_t kStarPageIds = 128;
inline constexpr uint32_t kStarPageBytes = 512;
inline constexpr int32_t kStarMaxFree = 64;
inline constexpr int32_t kStarPages = 4;
inline constexpr uint32_t kStarDirSize = 12;
inline constexpr uint32_t kStarNameBytes = 260;
inline constexpr uint32_t kStarWriteBehind = 65536;  // the longest run of writes that waits in memory
// The longest a reader waits, in milliseconds, while the writer holds readers off for its commit: then the
// read answers fBsyErr (verifystar kVerifyBusy), the project busy.
inline constexpr uint32_t kStarBusyWait = 2000;

// This program's record of the file, in the header's reserved bytes 64 to 87 (stored big-endian; other
// programs carry those bytes as they are): the tag kStarIdentityTag, the project's own id (64, random, given
// at the first flush that changes the file), the generation (64, counts the commits that changed the
// file) and the salt (32) of the journal interval whose commit wrote it. The rollback journal names the
// header of the state it protects, so that a journal of another file or of another generation is never
// applied.
inline constexpr uint32_t kStarIdentityAt = 64;
inline constexpr uint32_t kStarIdentitySize = 24;
inline constexpr OSType kStarIdentityTag = FourCC("TVid");

// Project flags (header word 44).
inline constexpr uint32_t kStarDontIndexFields = 2;
inline constexpr uint32_t kStarDontIndexScripts = 4;

// The file-check verdicts of verifystar (kVerifyOK and the rest) are in runtime/types/errors.h.

struct FreeBlock {
    uint32_t offset;  // from base
    uint32_t size;
};
static_assert(sizeof(FreeBlock) == 8);

struct StarDirEntry {
    int32_t id;
    uint32_t datasize;
    uint32_t slotsize;  // a multiple of 64, the 12 header bytes included
};
static_assert(sizeof(StarDirEntry) == 12);

// The header in host order (on disk: big-endian, words 4 to 48 scrambled in a version-0x20008 file).
struct StarHeader {
    int32_t version;     // 0
    uint32_t storesize;  // 4: bytes from base, the header included
    uint32_t freetotal;  // 8: sum of the free-list sizes (property freeSize)
    int32_t freecount;   // 12: entries of the free list in use, 0..64
    int32_t capacity;    // 16: id-table capacity in ids, a multiple of 128
    int32_t idcount;     // 20: ids issued
    int32_t delcount;    // 24: ids on the deleted-id chain
    int32_t delfirst;    // 28: first id of the chain
    uint32_t base;       // 32: file offset of the store
    int32_t reserved36;
    int32_t reserved40;
    uint32_t flags;         // 44: kStarDontIndexFields, kStarDontIndexScripts
    int32_t writerversion;  // 48
    uint32_t stamp;         // 52: the scrambling key; a date-time in seconds
    int32_t reserved56;
    int32_t reserved60;
    uint8_t reserved64[448];
    FreeBlock freelist[kStarMaxFree];  // 512
};
static_assert(sizeof(StarHeader) == 1024);
static_assert(offsetof(StarHeader, stamp) == 52 && offsetof(StarHeader, freelist) == 512);
static_assert(offsetof(StarHeader, reserved64) == kStarIdentityAt &&
              kStarIdentitySize <= sizeof(StarHeader::reserved64));

struct IdTablePage {
    int32_t firstid;  // a multiple of 128
    uint32_t stamp;   // last use, a value of the page stamp counter
    int16_t dirty;
    uint32_t offsets[kStarPageIds];  // host order
};

// The state of one open project file. Callers allocate it zero-filled and free it.
struct ProjectContext {
    int16_t headchanged;     // the header or id table must be written by the next flushstar
    int16_t vrefnum;         // volume of the file
    int16_t forkref;         // open data fork, 0 when closed
    int16_t resref;          // open resource fork, 0 when not open
    int16_t diskfullwarned;  // the disk-full warning was shown
    int16_t cantmodify;      // opened read-only, or the project property cantModify was set
    int16_t openforreading;  // set before the open: the file is opened for reading only, writable or not
    int16_t refusetail;      // set before the open: a file longer than its store is refused, never cut
    int16_t readolder;       // set before the open: 0x20004, 0x20007 and 0x20008 headers are read unscrambled
    uint8_t shortname[32];   // the file name, a short string of at most 31 bytes
    uint8_t shortpath[88];   // the first at most 87 bytes of the path text
    Handle name;             // the file name (system text encoding)
    Handle pathtext;         // the file's path in colon-separated form
    FSRef fsref;
    const void* url;     // the file's URL reference, released at close
    StarHeader head;     // host order, plain
    uint32_t pagestamp;  // counts id-table page uses
    int16_t pagecount;   // pages loaded, 0..4
    IdTablePage pages[kStarPages];
    int32_t vircount;  // entries of the record cache
    Handle vircache;   // the record cache's table
    // An index of the record cache by id (virtRT.cpp): open-addressed slots holding a table index + 1,
    // 0 when empty, describing the first `virindexed` entries. When that differs from `vircount` the
    // index is rebuilt before use; every hit is checked against the table itself.
    int32_t virindexed;
    uint16_t virslots[512];
    int32_t xcount;        // entries of the externals table
    Handle xtable;         // the project's externals table
    int32_t debugxcount;   // entries of the debug externals table (externals loaded from disk)
    Handle debugxtable;    // the debug externals table; nil until the first is loaded
    ProjectContext* next;  // the open-project list
    int16_t appfile;       // the file's type is 'APPL'
    int32_t dirid;         // folder of the file
    int32_t loadedxcount;  // owned by the external code host
    Handle loadedx;
    // Bookkeeping of this program.
    uint32_t repairedtail;  // bytes past the store's end that openstar cut off (0: no repair)
    uint32_t pagereads;     // id-table page reads and writes since open
    uint32_t pagewrites;
    uint64_t bytesmoved;  // bytes copied by filemove since open
    // The rollback journal (starRT_journal.cpp): made by openstar, freed by closestar.
    struct StarJournal* journal;
    int16_t nojournal;  // set before the first write: this project is written without a journal
    // Why a file that could be written cannot be saved: the error met when a journal beside it could neither
    // be rolled back on disk nor removed or cleared (then it opened read-only, cantmodify set), or when its
    // folder takes no new file and no journal of its own lies there (so none could be made: at the open, or
    // at the flush that found the folder so; then it is stranded); 0 when it was neither.
    int16_t readonlyerr;
    // A write or flush of a stranded project (its folder takes no new file, so no journal can be made):
    // held in memory, the file as last flushed. The error met, until the caller reports the failed save
    // and clears it; 0 otherwise.
    int16_t savefailed;
    uint32_t syncs;         // durable syncs since open (project, journal and folder)
    uint64_t journalbytes;  // bytes appended to the journal since open
    // Sharing the file with a writer in another process (starRT.cpp). A project opened read-only reads
    // under the fork's read share and checks its view at each read.
    int16_t readshare;                // opened read-only: reads take the read share and check the view
    int16_t writtenelsewhere;         // opened read-only because, or while, another process writes the file
    int16_t readdepth;                // starbeginread calls not yet ended
    int16_t hotjournal;               // the view comes from a journal rolled back in memory (no writer left)
    uint32_t viewreloads;             // times the view's header was read anew after the file changed
    uint32_t virview;                 // viewreloads as the record cache's unheld entries were read (virtRT)
    uint8_t viewhead[kStarHeadSize];  // the header's bytes on disk as the view last read them
    // Objects the record cache still had held out when it found the view read again (virtRT): each is
    // dropped as its last hold goes. -1: more were held than this keeps.
    int16_t virstalecount;
    int32_t virstale[16];
};

// ---- file level ----
int16_t createstar(int16_t vrefnum, int32_t dirid, ConstStr255Param name);
// Makes the file an empty store (its header and the first, empty page of the id table), removing a
// journal an earlier file of its name left; createstar's work after the file is made.
int16_t formatstar(const FSRef* ref);
int16_t deletestar(int16_t vrefnum, int32_t dirid, ConstStr255Param name);
// A code 1000 to 1010 or a file-system error, or kErrBadFile for a journal beside the file that openstar
// would refuse; in a standalone it may convert an older header after asking the user. The question is the
// conversion alert of the dialog seam, a caution alert with the default button "Cancel" and a second button
// "Proceed"; only "Proceed" converts.
int16_t verifystar(int16_t vrefnum, int32_t dirid, ConstStr255Param name);
// The script error a verifystar code stands for.
int16_t verifystr(int16_t code);
// Opens the file into a zero-filled context: read-write when it may be written, else read-only
// (`cantmodify` set); read-only always when the caller set `openforreading`, so that a reader of
// untrusted files never changes one (nothing is rolled back or cut on disk then). A file another fork has
// open for writing opens read-only, and says so: `writtenelsewhere` is set whenever another process writes
// the file the project was opened read-only from. A rollback journal beside the file ("NAME-journal") is
// rolled back first (in memory only when read-only), so the project opens as it was last flushed. A file
// longer than its store (records appended after the last flush) is opened with the tail cut off (left alone
// when read-only) and `repairedtail` set. The journal knows the project by its flushed header, so a project
// moved, renamed or copied with its journal is rolled back too. A damaged journal, or one of another file or
// generation, is left as it is and the project refused (kErrBadFile); so is a store that does not match its
// file (starstoresound), which is never written. A writable file whose journal can neither be rolled back on
// disk nor then removed or cleared opens read-only, rolled back in memory, with `readonlyerr` set. One in a
// folder that takes no new file, where no journal could be made for its flushes, opens stranded, as
// flushstar describes, with `readonlyerr` set. A caller that opened the data fork itself sets `forkref` and
// `fsref` before the call: the file is opened over that fork, read-write when it was opened so; on a
// failure the fork is closed with the rest.
int16_t openstar(int16_t vrefnum, int32_t dirid, ConstStr255Param name, ProjectContext* ctx);
// In a project opened read-only, readers in other processes and the one writer keep apart: each read
// takes the file's read share, and the writer holds readers off while its commit (or anything else that
// overwrites flushed bytes) is under way, so that every read sees one whole commit. Under the read share
// the view is checked: the header is read from disk and, when it changed, taken as the view's header;
// the id-table pages are dropped (the table can change under an unchanged header); when no writer is
// left and a journal lies beside the file (a writer that ended part-way through), the view comes from
// rolling that journal back in memory. starbeginread and starendread pair, and nest; in a writable
// project they do nothing. getstar, sizestar, namestar and idtoffset take them themselves.
int16_t starbeginread(ProjectContext* ctx);
void starendread(ProjectContext* ctx);
// A look, without the read share, at whether objects read under the view may still be current: false
// while another process has the file open for writing (its next commit may change anything), when the
// header on disk is not the view's, or when the view is a journal's rollback. Always true in a
// writable project.
bool starviewcurrent(ProjectContext* ctx);
// Writes the dirty id-table pages and the header when `headchanged` is set, syncs the file and clears the
// rollback journal: the commit of everything written since the last flush. A failure (a journal that cannot
// be made, a write or a sync that fails) is answered with nothing committed, and the next flush writes
// again everything that a failed sync may have lost. But where the journal cannot be made because the
// project's folder takes no new file (at the open, or made read-only since), the project is stranded: its
// writes and changes stay in memory, the file keeps its last flushed state, nothing is flushed from then on,
// and every flush or write answers 0 with `savefailed` set, for the caller to report the save that failed.
int16_t flushstar(ProjectContext* ctx);
// A stranded project holds changes its file lacks: a save of it fails, whatever the flush had to write.
bool starjournalunsaved(const ProjectContext* ctx);
// Closes the resource and data forks and releases the names; does not flush or free the context. Changes
// since the last flush that overwrote flushed bytes are rolled back.
int16_t closestar(ProjectContext* ctx);
// Joins the project's resource fork to the resource chain, read only, unless it has joined already or
// the project is the application's own file; the current resource file stays current. The fork's
// reference number, 0 when it has none (closestar closes it).
int16_t joinresources(ProjectContext* ctx);
// Scrambles or unscrambles a host-order header in place (words 4 to 48 with the key).
void dress(StarHeader* header, uint32_t key);

// Header in file order from host order and back.
void starheadtofile(const StarHeader* header, uint8_t out[kStarHeadSize]);
void starheadfromfile(const uint8_t in[kStarHeadSize], StarHeader* header);
// 0 when the header describes a sound store in a file of `filesize` bytes (a file longer than the store
// counts as sound; *tail, when given, gets the extra bytes), else kErrBadFile.
int16_t starheadsound(const StarHeader* header, int64_t filesize, int64_t* tail);
// Whether a file that begins with these bytes is a project: its header names a version of the store, and
// a header of the current format (unscrambled first) describes a sound store in a file of that size.
bool starheadisproject(const uint8_t head[kStarHeadSize], int64_t filesize);
// Reads n bytes at a file position of a project as its store sees them.
using StarFileRead = std::function<int16_t(uint64_t pos, void* buffer, uint32_t n)>;
// The check of a store before anything is written to it at open, shared by the runtime's and the editor's
// stores: the header as starheadsound tests it, then the id table against the header and the file. Every
// issued id that is not on the deleted-id chain must point into the slot area outside the free blocks; the
// chain must hold the deleted count of distinct ids; and the store must end where its last slot or free
// block ends, so that a store size that lies (a flipped bit) is never taken for records appended after the
// last flush and cut off. 0, kErrBadFile, or the read's error. *tail as for starheadsound.
int16_t starstoresound(const StarHeader* header, int64_t filesize, const StarFileRead& read, int64_t* tail);
// The current date-time in seconds since 1904; never the same value twice in one run.
uint32_t stardatetime();
// The runtime is a standalone application (the settings record's first word is not 0).
bool starstandalone();

// ---- record level ----
int16_t idtoffset(ProjectContext* ctx, int32_t id, uint32_t* offset);
int16_t newoffset(ProjectContext* ctx, int32_t id, uint32_t offset);
// With a handle: the record's data in host order. Without (nil): only tests the id.
int16_t getstar(ProjectContext* ctx, int32_t id, Handle h);
int16_t sizestar(ProjectContext* ctx, int32_t id, uint32_t* size);
// The last bytes of the record's data, right-aligned in a 260-byte buffer.
int16_t namestar(ProjectContext* ctx, int32_t id, uint8_t* buffer);
// Stores the handle's data (file order) as a new record.
int16_t addstar(ProjectContext* ctx, int32_t* id, Handle h);
// Replaces the record's data with the handle's (host order; converted to file order in place).
int16_t savestar(ProjectContext* ctx, int32_t id, Handle h);
int16_t delstar(ProjectContext* ctx, int32_t id);
int16_t growfree(ProjectContext* ctx);
int16_t filemove(ProjectContext* ctx, uint32_t from, uint32_t to, uint32_t length);
// Removes all free space. A compaction that moves little goes through the journal in place, as any other
// change, and is committed by the next flush. One that moves more writes the compacted store into a new
// file beside the project ("NAME-compact", with the project's permissions, owner and group), syncs it and
// renames it over the project: that commits the compaction and everything changed before it (changes
// already spilled to the file are flushed first). A crash leaves the old file or the new one, whole. Where
// the project cannot be replaced so (a link, a folder that takes no new file), it is compacted in place.
int16_t compactstar(ProjectContext* ctx);
int16_t totalstar(ProjectContext* ctx, int32_t n, uint32_t* bytes);

// The slot size for a data size: the smallest multiple of 64 that holds the record header and the data.
constexpr uint32_t starslotsize(uint32_t datasize) {
    return (datasize + 75) & ~uint32_t(63);
}
// The end of the id table (from base).
inline uint32_t startableend(const StarHeader* h) {
    return kStarHeadSize + 4 * uint32_t(h->capacity);
}
