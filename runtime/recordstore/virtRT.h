// The record cache: how every part of the runtime reaches a project's records.
//
// Each open project keeps a table of `VirEntry`s in its ProjectContext: the unpacked objects it has
// handed out, with a hold count, a dirty flag and a last-use stamp. `getvir` reads and unpacks a record
// on first use and holds it; the holder changes the object in place, marks it with `changevir` and
// releases it with `putvir`, which writes a changed record back when its last hold goes. Unheld objects
// stay cached (always clean) until the cache is full or memory runs short: then the least recently used
// unheld entries are released. Objects a caller holds are never touched by an eviction.
//
// Any allocation may enter the memory-pressure purge (`nomemory`), which removes unheld entries and so
// moves later entries down the table: the code here never keeps an index or an address into the table
// across a call that may allocate, and finds an entry again by its id.
//
// Results: 0 success; 102 not cached; 104 invalid project context; 105 an object that cannot be
// released, changed, reverted or deleted in its state, or a failed pack, flatten or unpack; else the
// store's codes.
#pragma once
#include "runtime/core/hooks_lower.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/types/errors.h"

#include <cstddef>
#include <cstdint>

inline constexpr int32_t virMinCache = 10;
inline constexpr int32_t virMaxCache = 254;
// nomemory: requests add up to this many bytes before anything is purged; and the request that asks for
// everything to be given back.
inline constexpr uint32_t virPurgeThreshold = 5000000;
inline constexpr uint32_t virPurgeAll = 0x7FFFFFFF;
// What FreeVMem keeps back of the memory the system has for the process (2 MB).
inline constexpr uint64_t virMemorySlack = 2u << 20;

#pragma pack(push, 2)
struct VirEntry {
    int16_t dirty;  // changed since read or last written
    int16_t hold;   // users holding the object
    int32_t id;     // record id
    Handle object;  // the UnpackedObject
    int32_t stamp;  // last use
};
#pragma pack(pop)
static_assert(sizeof(VirEntry) == 16 && offsetof(VirEntry, object) == 8);

// ---- contexts and projects ----

// A zero-filled context for openvir; closevir frees it. freeprojectcontext frees one that did not open.
ProjectContext* newprojectcontext();
void freeprojectcontext(ProjectContext* ctx);
// An address below 0x8000 or with all bits set is no context.
bool validcontext(const ProjectContext* ctx);

int16_t openvir(int16_t vrefnum, int32_t dirid, ConstStr255Param name, ProjectContext* ctx);
int16_t closevir(ProjectContext* ctx);

// The next last-use stamp of the counter the record cache shares with the script and picture caches.
int32_t newstamp();

// ---- records ----

// With `out`: the object, held once more (read and unpacked when not cached). Without: only tests the
// record (0, 100 or a file-system error). A project opened read-only whose writer holds readers off past
// the wait's limit answers kErrProjectNotFound, the script error of a busy project: a transient answer the
// caller hands on to the script rather than to the fatal path.
int16_t getvir(ProjectContext* ctx, int32_t id, Handle* out);
int16_t putvir(ProjectContext* ctx, int32_t id);
int16_t changevir(ProjectContext* ctx, int32_t id);
int16_t testvir(ProjectContext* ctx, int32_t id, int16_t* dirty);
int16_t savevir(ProjectContext* ctx, int32_t id);
// Re-reads a record held once. *obj receives the new object; when reading or unpacking fails the cached
// object stays (still changed) and the error is answered.
int16_t revertvir(ProjectContext* ctx, int32_t id, Handle* obj);
// Packs the object and stores it as a new record; consumes the object on every path.
int16_t addvir(ProjectContext* ctx, int32_t* id, Handle obj);
int16_t deletevir(ProjectContext* ctx, int32_t id);
int16_t namevir(ProjectContext* ctx, int32_t id, StringPtr name);
int16_t sizevir(ProjectContext* ctx, int32_t id, int32_t* size);
// Removes the entry at a table index (its object is not released).
int16_t killvir(ProjectContext* ctx, int32_t index);
void clearvir(ProjectContext* ctx);
bool islocked(ProjectContext* ctx);
// True when the project's volume has no room for `bytes` more. The free bytes are the file system's
// answer for the project's file (a failure ends the program); the first time there is no room the
// dialog seam shows the disk-full warning (message 11 of list 1000 with the project's name), and the
// next shortage warns again only after a call that found room.
bool nodiskspace(ProjectContext* ctx, uint32_t bytes);

// The objectCache global property: stores the value clamped to 10..254 and answers it.
int32_t setobjectcache(int32_t value);

// ---- eviction and the memory-pressure purge ----

// The memory-pressure purge of the allocation wrappers (their mainglobals.hooks.memory.nomemory): 0 go
// ahead, 1 nothing more can be given back.
int16_t virnomemory(uint32_t bytes);
bool cleanobjects();
bool cleanvir(ProjectContext* ctx);
bool cleanold(ProjectContext* ctx);
bool killold(ProjectContext* ctx);

// ---- what the cache asks of other subsystems (mainglobals.hooks.store) ----

// Evict one entry of the compiled-script cache / the decoded-picture cache: 1 when something went.
int16_t cleanhier();
int16_t cleanpicts();
// The free memory the process may still take, in bytes (at most 0x7FFFFFFF): what the system has for
// it (TaskAvailableMemory, platform/sysinfo/VMStats.h) less virMemorySlack.
uint32_t FreeVMem();
// A project's externals table: built (empty) when it opens, released when it closes.
void xinit(ProjectContext* ctx);
void xdump(ProjectContext* ctx);
