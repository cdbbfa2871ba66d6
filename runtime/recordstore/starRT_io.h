// Positioned reads and writes inside a project's store, shared by the two halves of starRT, and the
// rollback journal under them (starRT_journal.cpp).
#pragma once
#include "runtime/recordstore/starRT.h"

#include <string>

// Every read of the store's files: n bytes of the fork at a file position, *got (when given) the bytes
// read. A read that fails with the I/O error is tried again at once, kStarReadAttempts times in all;
// any other error, the end of the file's eofErr included, ends it at once.
inline constexpr int32_t kStarReadAttempts = 50;
int16_t starforkread(int16_t fork, uint64_t pos, uint32_t n, void* buffer, uint32_t* got);

// Reads or writes n bytes at base + offset of the open data fork; a short read answers eofErr.
int16_t starread(ProjectContext* ctx, uint32_t offset, void* buffer, uint32_t n);
int16_t starwrite(ProjectContext* ctx, uint32_t offset, const void* buffer, uint32_t n);
// Writes a file-order copy of an id-table page and clears its dirty flag.
int16_t starwritepage(ProjectContext* ctx, IdTablePage* page);

// The writer's side of the read share: holds readers of other processes off before the first byte a
// reader must not see goes into the file (an overwrite of flushed bytes, a cut), and lets them in once
// the file holds a flushed state again (the commit's end; closing the fork ends it too).
int16_t starholdreaders(ProjectContext* ctx);
void starletreaders(ProjectContext* ctx);

// ---- the file under the store, through the journal ----

// Reads n bytes at a file position as the store sees them: the pages changed since the last flush (or, in
// a read-only project with a journal beside it, the rolled-back pages) laid over the file.
int16_t starfileread(ProjectContext* ctx, uint64_t pos, void* buffer, uint32_t n);
// Writes n bytes at a file position. A byte the flushed store may still use is held in memory with its
// page until the page's original bytes are safe in the journal.
int16_t starfilewrite(ProjectContext* ctx, uint64_t pos, const void* buffer, uint32_t n);
// The file's size as the store sees it.
int16_t starfilesize(ProjectContext* ctx, int64_t* size);
// Sets the file's end; what it cuts off of the flushed store is saved in the journal first.
int16_t starsetend(ProjectContext* ctx, uint64_t size);

// The header in file order as it is written: a scrambled header's copy is scrambled with its stamp (a fresh
// one when it is 0; the header given keeps 0).
void starheadbytes(const StarHeader* header, uint8_t out[kStarHeadSize]);
// Puts the record of the next commit into a header (kStarIdentityAt): after any flushed byte changed since
// the last flush, or for a header that differs from the flushed one, the project's id, the generation of the
// last flush plus one and this interval's salt; else the flushed record, so that its bytes stay as they were.
void starstamphead(ProjectContext* ctx, StarHeader* header);
// The journal holds batches of this interval: the file differs from its last flushed state.
bool starjournallive(const ProjectContext* ctx);

// compactstar's new file. starreplacebegin makes "NAME-compact" beside the project, made to take its
// place (FSCreateReplacement), and opens it for writing; an error when that cannot be done, with nothing
// left. starreplaceend syncs it, renames it over the project and syncs the folder: from the rename on
// (*renamed set) the context's fork, file reference and header (`head`) are the new file's and a new
// journal interval begins. Before the rename a failure removes the new file and leaves the project as it
// was. starreplacecancel removes it.
int16_t starreplacebegin(ProjectContext* ctx, FSRef* ref, int16_t* fork);
int16_t starreplaceend(ProjectContext* ctx, const FSRef* ref, int16_t fork, const StarHeader* head,
                       bool* renamed);
void starreplacecancel(const FSRef* ref, int16_t fork);

// openstar, once the fork is open and the context filled: makes the journal state and rolls a journal
// found beside the file back (in memory only when the fork is read-only, or when the journal could not be
// removed or cleared afterwards: then `readonlyerr` is set). kErrBadFile for a damaged journal, or one of
// another file or generation, which is left as it is with the project.
int16_t starjournalopen(ProjectContext* ctx);
// openstar, once the header is read and sound: the flushed state the journal protects begins here.
void starjournalbegin(ProjectContext* ctx);
// flushstar, after the pages and the header went through starfilewrite: the held pages are written
// (their originals journaled first), the project is synced and the journal removed.
int16_t starcommit(ProjectContext* ctx);
// closestar and a failed openstar: drops the held pages, rolls back what a journal saved since the last
// flush, and frees the journal state.
void starjournalclose(ProjectContext* ctx);
// A reader's look at its journal state: it holds a journal rolled back in memory; a journal file lies
// beside the project (made by a writer, perhaps one that ended part-way through).
bool starjournalinmemory(const ProjectContext* ctx);
// The project's folder takes no new file, so no journal can be made: its writes are held in memory and
// its flushes answer 0 with `savefailed` set (at the open, or since the flush that found it so).
bool starjournalstranded(const ProjectContext* ctx);
bool starjournalbeside(ProjectContext* ctx);
// verifystar: rolls a journal beside the open fork back (in memory when read-only) and reads the header
// and the file size as they were at the last flush; then `check`, when given, tests the store through a
// reader of that state, and its answer is answered.
int16_t starrecoverhead(const FSRef* ref, int16_t fork, uint8_t head[kStarHeadSize], int64_t* size,
                        const std::function<int16_t(const StarFileRead& read)>& check = {});
// A UTF-8 file name made one path component of a store's file: a "/" in it becomes ":" (a character of
// the name, shown so in POSIX form), so that the name never reaches outside its folder. bdNamErr for a
// name holding a 0 byte, and for "." and "..".
OSErr starcomponent(std::string* name);
// createstar and deletestar: removes a journal beside the file, and a compaction's new file left by a
// crash, if there are.
int16_t starjournalremove(const FSRef* ref);
// deletestar's removal of a store's file: what starjournalremove removes beside it, then the file.
int16_t stardeletefile(const FSRef* ref);
