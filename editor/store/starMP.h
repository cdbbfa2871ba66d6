// The editor's record store: its own operations on whole project files (create, delete, verify, flush,
// compact, close; the open is the store's openstar, with the editor's verify before it and its conversion
// after), reading one record into a handle the record cache may have emptied, and adding a host-order
// record. Inside an open store it uses the runtime's record operations unchanged
// (idtoffset, newoffset, addstar, delstar, savestar, namestar, sizestar, totalstar, filemove) on the
// store record `ProjectContext::store`, and their rollback journal: flushstar is the commit, and a kill
// between two flushes leaves the file as the last flush left it.
//
// The editor reads every header version from 0x20001 to 0x20008 and leaves and writes only the plain
// 0x20006. Names are short strings in UTF-8; a "/" in a name is a character of the name, so a name never
// reaches outside its folder.
#pragma once
#include "editor/core/utilMP_files.h"
#include "platform/files/Files.h"
#include "platform/memory/Memory.h"
#include "runtime/recordstore/starRT.h"

#include <cstdint>

namespace pellamy {

// The editor's codes: a record's directory entry names another id, the file's length is not its
// header's; verifystar's verdicts are the store's kVerifyOK (1000) to kVerifyOldVersion (1004).
inline constexpr int16_t kStarWrongId = 100;

// A project file's type and creator are the core's file helpers' (utilMP_files.h).
// Older project files' types and creators, replaced by kProjectFileType and kProjectFileCreator.
inline constexpr OSType kOldProjectType3 = 0x4D444F33;     // 'MDO3'
inline constexpr OSType kOldProjectType = 0x5A495249;      // 'ZIRI'
inline constexpr OSType kOldProjectCreator3 = 0x52554E33;  // 'RUN3'
inline constexpr OSType kOldProjectCreator = 0x44415641;   // 'DAVA'
inline constexpr OSType kNewStoreType = 0x3F3F3F3F;        // '????', createstar's type and creator

// The editor's record of one open project: the caller allocates it cleared and owns it; the store
// fills `store` and the names, the record cache (cacheMP.h) its own fields.
struct ProjectContext {
    int16_t changed;    // changes not yet saved
    int16_t untitled;   // the project has no file yet (openvir)
    Str255 legacyname;  // the file name in the legacy encoding, for display
    Str255 name;        // the file name in UTF-8, as given to openstar
    // The open store the runtime's record operations work on: volume, folder, fork, file reference,
    // header (host order), id-table pages, read-only flag (`cantmodify`), application flag.
    ::ProjectContext store;
    uint32_t largestobject;  // the largest object size met since the last save
    int32_t vircount;        // entries of the cache table
    Handle vircache;         // the cache's EditorVirEntry table
    uint32_t modtime;        // seconds since 1904: the file's modification date, or the last flush
};

int16_t createstar(int16_t vrefnum, int32_t dirid, ConstStr255Param name);
int16_t deletestar(int16_t vrefnum, int32_t dirid, ConstStr255Param name);
// kVerifyOK when the file is a store the editor can open, else kVerifyNotFound, kVerifyBusy,
// kVerifyUnknownVersion (unreadable, or a version it does not know), kVerifyOldVersion (0x10000, or
// the conversion of an older file declined) or kErrBadFile (a store that does not match its file, tested
// by starstoresound, or a journal beside it that is not its own). A sound older file is converted only
// after the user's "Proceed": a 0x20001 or 0x20003 file here (its version word becomes 0x20006, its type
// and creator 'ZIRi' and 'DAVa'), a 0x20004, 0x20007 or 0x20008 file by openstar.
int16_t verifystar(int16_t vrefnum, int32_t dirid, ConstStr255Param name);
// Verifies the file and opens it into a cleared context with the store's openstar (the fork read-only
// when the user agrees to that), converting 0x20004, 0x20007 and 0x20008 to 0x20006 (unscrambled,
// compacted and flushed) once the user agreed. kErrBadFile when the store does not match its file, or the
// file is longer than its store; nothing is written to such a file. After a failure of the conversion the
// fork stays open in the context: the caller closes it.
int16_t openstar(int16_t vrefnum, int32_t dirid, ConstStr255Param name, ProjectContext* ctx);
// Closes the data fork; what was written since the last flush is rolled back.
int16_t closestar(ProjectContext* ctx);
// Writes the dirty id-table pages and the header, and commits: always, changed or not.
int16_t flushstar(ProjectContext* ctx);
// Moves every record down over the free blocks and cuts the file's end, with a progress window the
// user may cancel (the store stays valid after every step).
int16_t compactstar(ProjectContext* ctx);
// Reads a record into the handle in host order; a handle the cache emptied gets a block again. 105 for a
// record whose sub-blocks or lists do not fit it (the handle then holds the bytes as stored).
int16_t getstar(ProjectContext* ctx, int32_t id, Handle h);
// Adds a host-order packed record; the handle is in host order again afterwards. 105, with nothing
// written, for a record whose sub-blocks or lists do not fit it.
int16_t addendianstar(ProjectContext* ctx, int32_t* id, Handle h);

// Message 42 of list 1002 (the conversion question) and message 8 of list 1012 (the compaction's
// progress title).
inline constexpr int16_t kStoreMessageList = 1002, kConvertMessage = 42;
inline constexpr int16_t kProgressList = 1012, kCompactProgress = 8;

}  // namespace pellamy
