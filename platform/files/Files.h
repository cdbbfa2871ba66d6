// File layer: file references, folders and volumes, the data fork calls, Finder information, the
// locked test and free space, over POSIX.
//
// A file reference (FSRef) is a POSIX path plus the device and inode the file had when the reference was
// made. The path lives in an interned path table and the reference carries its 32-bit index, so an FSRef
// is a plain 80-byte record that callers copy and zero-fill as they would any other record. The path is the
// authority when a file is opened; device and inode identify the file for comparisons.
//
// Folders and volumes have small numbers, as callers expect: a folder id names a directory
// registered with FSFolderForPath, a volume reference number names a mounted file system (one per device).
// Folder id 0 stands for the working directory; a name that begins with "/" is an absolute path and
// ignores the folder. Names are UTF-8 here; callers convert from the script's encoding.
//
// Forks are opened into a table of 16-bit reference numbers (1 and up). Each fork keeps its own mark;
// reads and writes go through pread/pwrite at the position the call asks for. A fork opened for writing
// holds an open-file-description lock that marks the file open for writing, so a second open for
// writing, in this or another process, answers opWrErr (-49). Readers and the writer of one file keep
// apart through the fork's share (FSSetForkShare), locks that hold across processes too.
//
// Finder information (type, creator, flags) lives in an AppleDouble sidecar "._name" beside the file;
// without one, the type follows the name's extension.
#pragma once
#include "platform/memory/MacTypes.h"

#include <optional>
#include <string>
#include <vector>

// The file system's error numbers.
inline constexpr OSErr dirFulErr = -33;
inline constexpr OSErr dskFulErr = -34;
inline constexpr OSErr nsvErr = -35;
inline constexpr OSErr ioErr = -36;
inline constexpr OSErr bdNamErr = -37;
inline constexpr OSErr fnOpnErr = -38;
inline constexpr OSErr eofErr = -39;
inline constexpr OSErr posErr = -40;
inline constexpr OSErr tmfoErr = -42;
inline constexpr OSErr fnfErr = -43;
inline constexpr OSErr wPrErr = -44;
inline constexpr OSErr fLckdErr = -45;
inline constexpr OSErr fBsyErr = -47;
inline constexpr OSErr dupFNErr = -48;
inline constexpr OSErr opWrErr = -49;
inline constexpr OSErr rfNumErr = -51;
inline constexpr OSErr permErr = -54;
inline constexpr OSErr wrPermErr = -61;
inline constexpr OSErr dirNFErr = -120;
inline constexpr OSErr notAFileErr = -1302;
inline constexpr OSErr fsDataTooBigErr = -1310;  // more bytes than the caller takes

struct FSRef {
    uint64_t device;
    uint64_t inode;
    uint32_t pathid;  // index + 1 into the interned path table; 0: no reference
    uint8_t reserved[60];
};
static_assert(sizeof(FSRef) == 80);

// Fork permissions.
inline constexpr int8_t fsCurPerm = 0;  // read-write when the file allows it, else read-only (opWrErr
                                        // when it allows writing and another fork writes it)
inline constexpr int8_t fsRdPerm = 1;
inline constexpr int8_t fsWrPerm = 2;
inline constexpr int8_t fsRdWrPerm = 3;

// Position modes of the fork calls.
inline constexpr uint16_t fsAtMark = 0;
inline constexpr uint16_t fsFromStart = 1;
inline constexpr uint16_t fsFromLEOF = 2;
inline constexpr uint16_t fsFromMark = 3;

// ---- folders, volumes, references ----

// Registers a directory (made absolute and resolved) and answers its volume and folder id. The same
// directory always answers the same numbers.
OSErr FSFolderForPath(const char* directory, int16_t* vRefNum, int32_t* dirID);
// The directory a folder id names (folder id 0: the working directory).
OSErr FSFolderPath(int16_t vRefNum, int32_t dirID, std::string* path);
// A reference to an existing file or folder `name` inside the folder; fnfErr when there is none.
OSErr FSMakeFSRef(int16_t vRefNum, int32_t dirID, const char* name, FSRef* ref);
// A reference to an existing file or folder at a path.
OSErr FSPathMakeRef(const char* path, FSRef* ref, Boolean* isDirectory);
// The path of a reference; paramErr for a reference that was never made.
OSErr FSRefMakePath(const FSRef* ref, std::string* path);
// The file's name (the last component of its path) in UTF-8.
OSErr FSRefGetName(const FSRef* ref, std::string* name);
// The volume and folder id of the folder that holds the file.
OSErr FSRefGetParent(const FSRef* ref, int16_t* vRefNum, int32_t* dirID);
// True when both references name the same file (same device and inode).
bool FSCompareFSRefs(const FSRef* a, const FSRef* b);

// ---- creating and deleting ----

// Creates an empty file (dupFNErr when something of that name exists) and gives it the type and creator
// (written to the sidecar unless both are '????' or 0). `ref` may be null.
OSErr FSCreateFile(int16_t vRefNum, int32_t dirID, const char* name, OSType type, OSType creator, FSRef* ref);
// Creates an empty file at the full path (dupFNErr when something of that name exists) that no one may
// read or write who may not read or write the model file: it is made with the model's permission bits
// (less the umask), never wider for a moment. `ref` may be null.
OSErr FSCreateFileLike(const char* path, const FSRef* model, FSRef* ref);
// Creates an empty file at the full path (dupFNErr when something of that name exists) that can take the
// model file's place through FSRenameOver: it gets the model's permission bits, owner and group, and is
// never readable by anyone the model keeps out. permErr, with nothing left behind, when the model cannot
// be replaced whole that way: it is a symbolic link, not a regular file, or a file of several names, or
// its owner or group cannot be given to a file this process makes. `ref` may be null.
OSErr FSCreateReplacement(const char* path, const FSRef* model, FSRef* ref);
// Renames the file `source` over the name of `target`, replacing the file there in one step, so that a
// crash leaves the one or the other under that name. The open forks of the source file go by the
// target's name from then on. The folder's entries are made durable by FSFlushParentFolder, not here.
OSErr FSRenameOver(const FSRef* source, const FSRef* target);
// Deletes a file and its sidecar.
OSErr FSDeleteFile(int16_t vRefNum, int32_t dirID, const char* name);
OSErr FSDeleteObject(const FSRef* ref);

// Creates a folder at the full path (dupFNErr when something of that name exists); `ref` may be null.
OSErr FSCreateDirectoryAt(const char* path, FSRef* ref);
// Renames the item at one full path to another in the same file system, replacing a file there; the
// sidecar goes with it.
OSErr FSRenamePath(const char* from, const char* to);
// The names in a folder (not "." and "..", not sidecars), in no particular order.
OSErr FSFolderNames(const FSRef* folder, std::vector<std::string>* names);
// Locks (every write permission off) or unlocks (the owner's write permission on) a file or folder.
OSErr FSSetLocked(const FSRef* ref, bool locked);
// True when the reference names a folder (the item itself, a symbolic link not followed).
bool FSRefIsFolder(const FSRef* ref);

// ---- the data fork ----

OSErr FSOpenFork(const FSRef* ref, int8_t permission, int16_t* forkRefNum);
// The permission the fork was opened with in effect: true when it may be written.
bool FSForkIsWritable(int16_t forkRefNum);
// Reads `requestCount` bytes at the position the mode gives; a read that meets the end of the fork
// answers eofErr with the bytes it got in *actualCount. The fork's mark follows the bytes transferred.
OSErr FSReadFork(int16_t forkRefNum, uint16_t positionMode, int64_t positionOffset, uint32_t requestCount,
                 void* buffer, uint32_t* actualCount);
OSErr FSWriteFork(int16_t forkRefNum, uint16_t positionMode, int64_t positionOffset, uint32_t requestCount,
                  const void* buffer, uint32_t* actualCount);
OSErr FSGetForkPosition(int16_t forkRefNum, int64_t* position);
OSErr FSSetForkPosition(int16_t forkRefNum, uint16_t positionMode, int64_t positionOffset);
OSErr FSGetForkSize(int16_t forkRefNum, int64_t* forkSize);
OSErr FSSetForkSize(int16_t forkRefNum, uint16_t positionMode, int64_t positionOffset);
// Makes the fork's written bytes durable (fdatasync).
OSErr FSFlushFork(int16_t forkRefNum);
// Makes the entries of the folder that holds the file durable (fsync of the directory), so that a file
// just created or deleted there stays so after a power loss.
OSErr FSFlushParentFolder(const FSRef* ref);
// Every write of FSWriteFork goes through this procedure (pwrite when none is set), so that crash tests
// can tear a write part-way and end the process. Answers the previous procedure; null restores pwrite.
using FSWriteProc = int64_t (*)(int fd, const void* buffer, uint64_t count, int64_t offset);
FSWriteProc FSSetWriteProc(FSWriteProc proc);
// Every read of FSReadFork goes through this procedure when one is set (pread when none is, and the
// fork's mapping is then not read), so that tests can fail a read as a failing disk does: it answers the
// bytes read, or -1 with errno set. Answers the previous procedure; null restores pread.
using FSReadProc = int64_t (*)(int fd, void* buffer, uint64_t count, int64_t offset);
FSReadProc FSSetReadProc(FSReadProc proc);
// Every sync of FSFlushFork (fdatasync) and FSFlushParentFolder (fsync of the folder, `folder` true) goes
// through this procedure when one is set, so that tests can fail a sync as a failing disk does: it answers
// 0 or -1 with errno set. Answers the previous procedure; null restores the system's calls.
using FSSyncProc = int (*)(int fd, bool folder);
FSSyncProc FSSetSyncProc(FSSyncProc proc);
// Closes the fork, writing a waiting run first (its failure is answered).
OSErr FSCloseFork(int16_t forkRefNum);
// Lets writes of less than `bytes` that overwrite bytes the file holds and continue one another (or
// nearly) wait in memory as one run of up to `bytes`, written with one write when anything else happens on
// the file (another write, a read that meets it or passes the known end, a size call, FSFlushFork,
// FSCloseFork, any call through another fork of it). A failure of a run written late is answered by the call
// that wrote it. For files whose writes are only durable at FSFlushFork anyway; 0 turns it off (after writing
// what waits). Read-only forks ignore it.
OSErr FSSetForkWriteBehind(int16_t forkRefNum, uint32_t bytes);
// The fork's share of its file with the forks of other processes (and of this one) that read or write
// it. A reader takes fsShareRead for each read that must see one state of the file, and lets it go
// (fsShareNone) after. The writer takes fsShareWrite before it puts into the file anything a reader must
// not see, and lets it go once the file is whole again. Either waits while the other kind is held
// elsewhere; a writer waiting holds new readers off, so readers cannot keep it waiting for ever. A fork
// opened for writing starts holding fsShareWrite, so that whatever its opener does to the file first (a
// rollback) no reader sees half done. A share is let go before another is taken (paramErr);
// fsShareWrite needs a fork opened for writing (wrPermErr). Answers fBsyErr, without waiting, when a
// fork of this process holds the share waited for. On a file system without locks: noErr.
inline constexpr int8_t fsShareNone = 0;
inline constexpr int8_t fsShareRead = 1;
inline constexpr int8_t fsShareWrite = 2;
OSErr FSSetForkShare(int16_t forkRefNum, int8_t share);
// Bounds FSSetForkShare's wait for the other kind of share held elsewhere: past `ms` milliseconds it answers
// fBsyErr, holding nothing. 0 (a new fork's) waits as long as it takes.
OSErr FSSetForkBusyWait(int16_t forkRefNum, uint32_t ms);
// True when another fork, of this process or another, has the fork's file open for writing.
bool FSForkWriterElsewhere(int16_t forkRefNum);
// Another process may have changed the file (grown or cut it): the fork measures it again, so that no
// read of it meets the mapping past the file's end.
OSErr FSForkFileChanged(int16_t forkRefNum);
// A fork opened read-only follows its file when the path now names another one (a writer replaced the
// file whole by renaming a new one over it): the fork reads the file the path names from then on, under
// the read share it held. *moved tells whether it did; a path that names nothing or no file leaves the
// fork as it was. A writable fork is the file's only writer and never moves.
OSErr FSForkFollowFile(int16_t forkRefNum, bool* moved);
// The reference of the file a fork belongs to.
OSErr FSGetForkRef(int16_t forkRefNum, FSRef* ref);
// Open forks (for tests and the crash log).
int32_t FSCountOpenForks();

// ---- Finder information ----

struct FileInfo {
    OSType fileType;
    OSType fileCreator;
    uint16_t finderFlags;
    Point location;
    uint16_t reservedField;
};
static_assert(sizeof(FileInfo) == 16);

// From the sidecar when it has a Finder-information entry, else the type from the name's extension with
// creator 0. A damaged sidecar (entries that overlap, lie over the entry table or pass the end) and one
// that is not a regular file count as none; a FIFO of that name is never opened.
OSErr FSGetFinderInfo(const FSRef* ref, FileInfo* info);
// Writes the sidecar's Finder-information entry (the one FSGetFinderInfo reads), keeping its other
// entries; a damaged sidecar is replaced.
OSErr FSSetFinderInfo(const FSRef* ref, const FileInfo* info);
// Whether the item's name is shown without its extension: the extended Finder flag of the sidecar's
// Finder-information entry (false without one). The setter writes it as FSSetFinderInfo writes the entry,
// a new entry taking the type FSGetFinderInfo gives.
inline constexpr uint16_t kExtendedFlagExtensionHidden = 0x0010;
OSErr FSGetExtensionHidden(const FSRef* ref, bool* hidden);
OSErr FSSetExtensionHidden(const FSRef* ref, bool hide);
// The bytes of the file's resource fork: the sidecar's resource-fork entry, empty when the file has no
// sidecar or no such entry (a damaged sidecar counts as none); the error of a file that is not there.
OSErr FSReadResourceFork(const FSRef* ref, std::vector<uint8_t>* bytes);
// Writes the bytes as the sidecar's resource-fork entry, keeping its other entries (a damaged sidecar is
// replaced); the sidecar is written beside and renamed over the old one.
OSErr FSWriteResourceFork(const FSRef* ref, const std::vector<uint8_t>& bytes);
// The type a name's extension implies ('ZIRi' for the project extensions, 'TEXT' for text ...; 0 when
// none).
OSType FSTypeForName(const char* name);
// Whether a folder of this name is a package (a bundle shown as one item: ".app", ".bundle" ...).
bool FSNameIsPackage(const std::string& name);
// The sidecar's path for a file path ("dir/._name").
std::string FSSidecarPath(const std::string& path);

// ---- locks and space ----

// Locked: the file cannot be written (its permissions) or lies on a read-only mount.
bool FSIsLocked(const FSRef* ref);
// Locked by the file's own permissions, its mount not asked: what FSIsLocked answers for a file whose
// mount is known to be writable (one this process holds open for writing).
bool FSIsLockedFile(const FSRef* ref);
// The volume is mounted read-only.
bool FSVolumeIsLocked(int16_t vRefNum);
// The volume's name: the last component of its mount point ("" for the root); nsvErr for a number that
// names no volume.
OSErr FSGetVolumeName(int16_t vRefNum, std::string* name);
// The reference number the volume mounted at the path was given when it was first named (it stays after
// the volume is unmounted); nsvErr when no volume of that mount point was named.
OSErr FSVolumeOfMountPoint(const std::string& mountpoint, int16_t* vRefNum);
// Bytes free for this user on the file system that holds the file or the volume.
OSErr FSGetFreeBytes(const FSRef* ref, uint64_t* bytes);
OSErr FSGetVolumeFreeBytes(int16_t vRefNum, uint64_t* bytes);
// Test switch: makes both answer `bytes` for every file and volume they find, without asking the file
// system (so that a test can fill a disk); std::nullopt switches it off.
void FSTestFreeBytes(std::optional<uint64_t> bytes);

// The platform's error number for an errno value.
OSErr FSErrorFromErrno(int err);

// ---- whole files ----

// Reads the whole of the regular file at `path` into *bytes, read once into the result. Answers noErr;
// fnfErr when nothing is there (or the path holds a NUL); notAFileErr for a folder, a device, a FIFO or a
// socket, which is never read: the open never waits for a writer or a device; fsDataTooBigErr when the
// file holds more than `limit` bytes, of which no more than `limit` + 1 are read; permErr when it may not
// be read; ioErr when a read fails; memFullErr when the bytes find no room. *bytes is empty after any
// failure; nothing is thrown.
OSErr FSReadWholeFile(const std::string& path, uint64_t limit, std::string* bytes);
OSErr FSReadWholeFile(const std::string& path, uint64_t limit, std::vector<uint8_t>* bytes);
