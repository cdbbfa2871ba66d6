// Creating, copying, renaming and deleting files and folders, and the attributes of files, folders and
// volumes; and the file forms of the delete and new commands.
//
// Paths are the path texts of the file commands (userfilesRT.h): HFS colon paths, bare names in the
// default folder or POSIX paths, in the system text encoding. The operations answer 0 or the file error
// 227 with the platform's code in filesystemown().lastsyserr, or the platform's code itself where
// a comment says so. A locked item is one without write permission.
#pragma once
#include "platform/files/Files.h"
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

// ---- creating, copying, renaming ----
// An empty file in the folder (a UTF-8 name) with the type and creator ("????" for 0): the platform's
// code (bdNamErr for a bad name, dupFNErr when the name is taken).
OSErr fscreatefile(int16_t vrefnum, int32_t dirid, const char* name, OSType type, OSType creator, FSRef* ref);
// As fscreatefile, deleting an existing file of the name first; the code, or 227.
OSErr fsoverwritefile(int16_t vrefnum, int32_t dirid, const char* name, OSType type, OSType creator,
                      FSRef* ref);
// The folder the path names: 0 (also when it exists), 227, or 235 when access is denied.
int16_t fscreatedir(Handle path);
// Copies a file with its type, creator and resource fork to the destination path (replacing a file there
// unless it is locked): 0, 227 or the platform's code. Equal paths (case ignored) copy nothing. The copy
// is written beside the destination and renamed over it, so no half-copied file is ever left.
int16_t fscopyfile(Handle from, Handle to);
// Changes only the letter case of the item's name: 0 (also when the paths differ otherwise), or 227.
int16_t fsrenamefile(Handle from, Handle to);
// Writes the handle's bytes to a file of the name followed by ".txt" in the default folder, replacing one
// there: the platform's code.
OSErr writehandtofile(Handle h, ConstStr255Param name);
// An eight-hex-digit name from the seed that nothing in the folder has, raising the seed past names
// taken: 0 or the platform's code.
OSErr GenerateUniqueHFSUniStr(uint32_t* seed, const FSRef* folder, std::string* name);

// ---- deleting ----
// Deletes a file, unlocking it first and trying again while it is busy: 0 or 227.
int16_t fsrefdeletefile(const FSRef* ref);
int16_t fsdeletefile(Handle path);
// Deletes an empty folder: 0 or 227.
int16_t fsdeletedir(Handle path);
// Deletes a folder and everything in it (symbolic links inside are removed, never followed): the
// platform's code, dirNFErr for an item that is no folder.
OSErr FSDeleteContainer(const FSRef* ref);
// Deletes everything in a folder and keeps the folder.
OSErr FSDeleteContainerContents(const FSRef* ref);

// ---- attributes ----
int16_t fslockfile(Handle path);
int16_t fsunlockfile(Handle path);
int16_t fshidefile(Handle path);
// Shows (hide false) or hides the extension of the item's name, as the show and hide commands do: 0,
// kErrNoSuchPath for a path that names nothing, or the file error.
int16_t fshideextension(Handle path, bool hide);
// Whether the file is in use (cannot be opened for writing) and locked (or on a locked volume).
int16_t fsgetfileinfo(Handle path, int16_t* inuse, int16_t* locked);
// Both forks' sizes, reported up to 2,147,483,647.
int16_t fsgetfilesize(Handle path, int32_t* size);
// The locked flag of a folder: 0 for a folder, 227 for anything else (the flag still set).
int16_t fsgetfolderinfo(Handle path, int16_t* locked);
// The free bytes of the volume that holds the item (0 on a locked volume), up to 2,147,483,647.
int16_t fsgetdiskfreespace(Handle path, int32_t* bytes);
bool FSRefValid(const FSRef* ref);
// True when a folder's name ends in one of the package extensions (".app", ".bundle", ...).
bool FSRefIsPackage(const FSRef* ref);

// ---- the command forms ----
// "delete file path" and "delete folder path", given the word "file" or "folder": failures leave a file
// system error text in the result; 0 or an evaluation error.
int16_t deletefilex(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// "new folder path", given the word "folder": 0 (failures in the result), 2 without a path, 19 for words
// after it.
int16_t newfolderx(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
