// The checks the editor makes before it writes a project file (is the destination a project, is it in
// use or locked, is there room on its volume), the test of whether a volume takes exclusive file locks,
// opening files with the fall-back to read-only access, the editor's memory test, and small file
// helpers over the platform's file layer.
//
// A location is a volume and a folder id (platform/files/Files.h); names are short strings in UTF-8.
// The file errors the helpers meet are kept in the core's record (lastsyserr). Main thread only.
#pragma once
#include "platform/files/Files.h"
#include "platform/ipc/AppleEvents.h"
#include "platform/memory/Memory.h"

#include <cstdint>

namespace pellamy {

// A project file's type and creator.
inline constexpr OSType kProjectFileType = 0x5A495269;     // 'ZIRi'
inline constexpr OSType kProjectFileCreator = 0x44415661;  // 'DAVa'

// The memory kept in reserve below which nomemory refuses a request.
inline constexpr int32_t kMemoryReserveColour = 1000000;
inline constexpr int32_t kMemoryReserveMono = 600000;

// 0 when free memory less the reserve covers the request; else purges twice the request and answers 1
// when it still does not.
int16_t nomemory(int32_t bytes);
// 0 when a project of `needed` bytes may be written into the folder under the name (none: only the
// volume is tested); 1 after showing the reason. A project file of that name is deleted first.
int16_t fsfilerr(int16_t vrefnum, int32_t dirid, ConstStr255Param name, int64_t needed);
// 0 when the named destination may be replaced; 1 after showing the reason.
int16_t desterr(int16_t vrefnum, int32_t dirid, ConstStr255Param name);
// 1 when the project file can't be written (and *locked is set), else 0; the flag is the project's
// locked flag, and a set flag answers 1 at once.
int16_t islockedpath(const FSRef* file, int16_t* locked);
// True when the volume takes exclusive file locks.
bool supportsExclusiveFileAccess(int16_t vrefnum);
// Resolves links along the name and opens the data fork: read-write, or read-only with the user's
// consent (the shared project without asking). 0 when open; else the open's error, or 1 when the user
// refused. The outs that are given receive the fork, the reference and whether it is writable.
int16_t fsopenit(ConstStr255Param name, int16_t vrefnum, int32_t dirid, int16_t* refnum, FSRef* ref,
                 bool* writable);
// Opens the data fork read-write unless asked read-only, else read-only: 0 or the file error (kept in
// lastsyserr).
int16_t fspopenfile(int16_t vrefnum, int32_t dirid, ConstStr255Param name, bool readonly, int16_t* refnum,
                    FSRef* ref, bool* writable);
// Opens the resource fork read-only after resolving links: the open's result.
int16_t fsopenres(ConstStr255Param name, int16_t vrefnum, int32_t dirid, int16_t* refnum);
// Open the resource fork with the permission: 0 or the error (kept in lastsyserr).
int16_t fspopenresfork(int16_t vrefnum, int32_t dirid, ConstStr255Param name, int8_t permission,
                       int16_t* refnum);
int16_t fsrefopenresfork(const FSRef* ref, int8_t permission, int16_t* refnum);
// Makes the file's resource fork: the file layer's result.
int16_t fscreateresfork(const FSRef* ref);
// Makes the file when missing (a zero type or creator becomes '????'), then its resource fork: the
// fork's result, or -37 when the name is not UTF-8.
int16_t fscreateresfile(int16_t vrefnum, int32_t dirid, ConstStr255Param name, OSType type, OSType creator,
                        FSRef* ref);
// Renames the file: 0 when done or the names are equal (case and marks regarded); else the error (kept
// in lastsyserr).
int16_t fsprenamefile(int16_t vrefnum, int32_t dirid, ConstStr255Param oldname, ConstStr255Param newname);
// The item's name as a short string: 0 or the file layer's error.
int16_t FSRefGetName(const FSRef* ref, StringPtr name);
// The file a descriptor names: 0 or the coercion's error.
int16_t myGetFSRefFromAEDesc(const AEDesc* desc, FSRef* ref);

}  // namespace pellamy
