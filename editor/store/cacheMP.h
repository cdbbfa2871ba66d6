// The editor's record cache and the work file. Every editor window reads and changes a project's
// objects through the cache: getvir and putvir pair, changevir marks a held object changed, addvir takes
// a new object, deletevir marks a record deleted. Nothing reaches the project file before savevir; until
// then a changed or new object lives in memory or, once released and when the work file's volume has
// room, as a packed copy in the work file (the private store of editorglobals.store.workfile, shared by
// every open project). The work file is made new at every start, so it is opened with its store's
// `nojournal` set: a journal would only make its writes cost a sync each save.
//
// An unheld object is packed (host order) and marked purgeable exactly when a copy of it lies in the
// project (state kVirStored) or in the work file; the purge may then empty it and getvir fills it again.
#pragma once
#include "editor/store/starMP.h"
#include "platform/memory/Memory.h"
#include "runtime/types/layouts.h"

#include <cstdint>

namespace pellamy {

// An entry's state.
enum VirState : int16_t {
    kVirStored = 0,      // as stored in the project
    kVirNew = 1,         // added since the last save
    kVirChanged = 2,     // changed since the last save
    kVirDeleted = 3,     // a stored record deleted
    kVirNewDeleted = 4,  // added, then deleted: its id is used up at the save
};

struct EditorVirEntry {
    int16_t state;
    int16_t hold;    // current holders, never below 0
    int32_t id;      // the record's id in the project (a new one: the id the save will give it)
    Handle object;   // unpacked while held, packed while not, nil when deleted
    int32_t workid;  // the packed copy's id in the work file, -1 for none
};
static_assert(sizeof(EditorVirEntry) == 16);

// The cache's codes.
inline constexpr int16_t kVirMissing = 102;    // not cached where it must be, deleted, or its copy gone
inline constexpr int16_t kVirWrongId = 103;    // the project gave a saved new record another id
inline constexpr int16_t kVirUntitled = 104;   // the project has no file
inline constexpr int16_t kVirBadObject = 105;  // packing or unpacking failed, or a hold went wrong
inline constexpr int32_t kNoWorkId = -1;
// purgevir's request for everything purgeable.
inline constexpr int32_t kPurgeEverything = 0x7FFFFFFF;

int16_t openvir(ProjectContext* ctx);
int16_t closevir(ProjectContext* ctx);
int16_t getvir(ProjectContext* ctx, int32_t id, Handle* object);
int16_t putvir(ProjectContext* ctx, int32_t id);
int16_t changevir(ProjectContext* ctx, int32_t id);
// Whether the record was added or changed since the last save (false for one the cache has not seen).
bool virchanged(ProjectContext* ctx, int32_t id);
int16_t addvir(ProjectContext* ctx, int32_t* id, Handle object);
int16_t deletevir(ProjectContext* ctx, int32_t id);
int16_t namevir(ProjectContext* ctx, int32_t id, StringPtr name);
int16_t sizevir(ProjectContext* ctx, int32_t id, uint32_t* size);
int16_t totalvir(ProjectContext* ctx, uint32_t* total);
int16_t maxsavevir(ProjectContext* ctx);
int16_t savevir(ProjectContext* ctx);
int16_t dumpvir(ProjectContext* ctx);
// Whether getvir hands the record out whole and of the kind its reader takes it for: 0, or getvir's error
// (104 untitled, 102 deleted, 105 a record that does not unpack or is of another kind) or the store's
// (100, a file error) for a record damaged in the file. The cache is left as it was: a record it holds is
// held and released, one it has not seen is read and unpacked into a handle of its own.
int16_t checkvir(ProjectContext* ctx, int32_t id, RecordKind kind);
// The same for a directory (a LibRecord, or a window record with its card list) and every part record its
// table names: the table's 16-bit count of (16-bit entries, 32-bit id) pairs is at countoff, and each part
// is a kind word (partkind) followed by its entries of entrysize bytes. A table longer than its record,
// or a part shorter than the entries the table gives it, is 105.
int16_t checklistvir(ProjectContext* ctx, int32_t id, RecordKind kind, size_t countoff, RecordKind partkind,
                     size_t entrysize);
// 1 when the bytes were freed, else 0.
int16_t purgevir(ProjectContext* ctx, int32_t bytes);
// Purges the open projects until half of the free memory exceeds the request: 1 when it does.
int16_t myPurgeMem(int32_t bytes);

// The name in a record's last 260 bytes (file order, as namestar reads them).
void virname(const uint8_t* tail, StringPtr name);

}  // namespace pellamy
