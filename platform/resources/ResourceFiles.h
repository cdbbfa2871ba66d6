// Resource files: the resource forks of files opened as resource files, each read whole into memory
// from the classic resource-map format, and kept in a chain whose top is the file opened last. The
// current resource file is the one the one-deep calls (Count1Resources, Get1Resource) look in.
//
// The map is checked before a file opens: its header, type list and reference lists must lie inside
// the fork and every resource's data with its length inside the data area, so that reading a resource
// never passes the fork's end. A fork that is empty opens as a file with no resources only when it
// has a map; a file without a resource fork does not open (eofErr). A file opened for writing takes new
// resources (AddResource), which reach the file when it is updated or closed.
#pragma once
#include "platform/files/Files.h"
#include "platform/memory/Memory.h"

#include <cstdint>
#include <vector>

using ResFileRefNum = int16_t;
inline constexpr OSErr mapReadErr = -199;    // the resource map is damaged
inline constexpr OSErr addResFailed = -194;  // the resource could not be added

// Opens the file's resource fork (the permission is that of the fork calls; a fork opened for writing
// needs a file that may be written) and makes it the current and top resource file. 0 and the new
// reference number (1 and up); eofErr for a file without a resource fork, mapReadErr for a damaged map,
// the file system's error otherwise, with *refNum -1.
OSErr FSOpenResourceFile(const FSRef* ref, int8_t permission, ResFileRefNum* refNum);
// Opens resource-fork bytes as a resource file (the sidecar's entry as FSOpenResourceFile reads it).
OSErr OpenResourceBytes(const std::vector<uint8_t>& fork, ResFileRefNum* refNum);
// Writes the file's resource fork first when resources were added (UpdateResFile); when that fails the
// file stays open and ResError answers the file system's error. Else closes it: the next one in the
// chain becomes current when it was. Nothing for a number that names no open file (resFNotFound).
void CloseResFile(ResFileRefNum refNum);
// Writes the resource fork of the file back to its file when resources were added since it was read or
// last written; ResError answers 0 or the file system's error.
void UpdateResFile(ResFileRefNum refNum);
// Adds a copy of the handle's bytes as a resource of the type, id and name (empty for none) to the
// current resource file, replacing nothing: ResError addResFailed when no file is current, the current
// one was not opened for writing, or the fork would pass the format's 16 MB of data.
void AddResource(Handle data, ResType type, int16_t id, ConstStr255Param name);
// Gives the file an empty resource fork (one with a map and no resources), replacing any it had: 0 or
// the file system's error.
OSErr FSCreateResourceFork(const FSRef* ref);
// Makes an open resource file the current one (ResError resFNotFound for another number).
void UseResFile(ResFileRefNum refNum);
// The current resource file, 0 when none is open.
ResFileRefNum CurResFile();
// The chain from the top: the file opened last, then each older one; 0 at its end.
ResFileRefNum GetTopResourceFile();
ResFileRefNum GetNextResourceFile(ResFileRefNum refNum);
// The resources of a type in the current file, and one of them by id as a new handle (nil and ResError
// resNotFound when there is none).
int16_t Count1Resources(ResType type);
Handle Get1Resource(ResType type, int16_t id);
// The index-th of them (from 1) in the order of the file's map: nil and resNotFound outside 1 to the
// count.
Handle Get1IndResource(ResType type, int16_t index);
// One of them by its name (compared as the chain search compares it).
Handle Get1NamedResource(ResType type, ConstStr255Param name);
// The same searched through the whole chain from the top (the file opened last first): by id, or by
// the resource's name (compared without regard to the case of ASCII letters); *foundid, when asked
// for, receives the found resource's id.
Handle GetChainResource(ResType type, int16_t id, int16_t* foundid = nullptr);
Handle GetChainNamedResource(ResType type, ConstStr255Param name, int16_t* foundid = nullptr);
// The resources of a type in the whole chain, counted from the top (the file opened last first, each
// file in the order of its map), and the id and name (empty for an unnamed one) of the n-th of them,
// from 1, without reading its bytes: false, ResError resNotFound, for an index outside 1 to the count.
int16_t CountResources(ResType type);
bool GetIndResInfo(ResType type, int16_t index, int16_t* id, StringPtr name);
// The id and name (empty for an unnamed one) of the index-th resource of a type in the current file,
// from 1, without reading its bytes: false, ResError resNotFound, outside 1 to the count.
bool Get1IndResInfo(ResType type, int16_t index, int16_t* id, StringPtr name);
// Replaces the bytes of the current file's resource of the type and id with a copy of the handle's,
// keeping its name: ResError resNotFound when it has none, addResFailed as AddResource answers it.
void Replace1ResourceData(Handle data, ResType type, int16_t id);
// The types of the current file, in the order of its map.
std::vector<ResType> Get1ResourceTypes();
// The number of open resource files.
int16_t CountResourceFiles();
