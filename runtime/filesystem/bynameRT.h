// Files by name: a name in a folder, or a colon path, made into a file reference with a symbolic link
// (this system's alias file) followed one step; files opened by name; pictures loaded by name from a
// picture file or from a 'PICT' resource of a named file, searched for in several folders.
//
// A location is a volume and a folder id (Files.h); volume 0 with folder 0 is the working directory.
// Names are short strings. Main thread only.
#pragma once
#include "platform/files/Files.h"
#include "platform/memory/Memory.h"
#include "runtime/picturesio/importRT.h"

#include <cstdint>

// The bytes of a picture file's header, before its picture.
inline constexpr int64_t kPictFileHeader = 512;

// Makes a reference to the item `name` (UTF-8) in the location and, when it is a symbolic link, to the
// item it points to (one step, never a chain): the name (UTF-8), volume and folder then become the
// target's. `ref` may be null. 0, kErrNoSuchPath when the item or its target is not there, or
// kErrNotConvertible when the target's name is not UTF-8.
int16_t resolvename(StringPtr name, int16_t* vrefnum, int32_t* dirid, FSRef* ref);
// Like resolvename for a text in the system encoding that may be a colon path. A text without a colon
// shorter than 256 bytes is a name in the given location; a colon path that does not resolve, or a text
// of 256 bytes or more, answers kErrNoSuchPath. Afterwards the text is the item's name (UTF-8) and the
// volume and folder are those of the folder that holds it.
int16_t resolvelongname(Handle text, int16_t* vrefnum, int32_t* dirid, FSRef* ref);
// Opens the resource fork of the item a name (UTF-8) names, resolved as a long name in the system
// encoding, with the current permission: kErrNoSuchPath when it does not resolve, else the open's result.
int16_t fsopenres(ConstStr255Param name, int16_t vrefnum, int32_t dirid, int16_t* refnum);
// Resolves the name and opens the item's data fork. Without `readwrite`, with the current permission;
// with it, read-write first (the flag 1 on success) and else read-only (the flag 0). fnfErr when the name
// does not resolve, else the open's result. `ref` may be null.
int16_t fsopenit(ConstStr255Param name, int16_t vrefnum, int32_t dirid, int16_t* refnum, FSRef* ref,
                 int16_t* readwrite);
// Loads the picture a picture file of the name holds, or (resmode non-zero) the 'PICT' resource of the
// resource name (else of the id) in the named file. The places searched: the working directory, the
// location given, the folder that holds the application, the default folder of the file commands, the
// user's Pictures folder. *pic is nil until it succeeds, and then the caller's. 0, kErrPictFileEmpty (no
// picture file, a file of another type first, no picture in it), kErrNoPicturePath (resource mode: no
// file, no such resource) or kErrNoMemory. Whatever it opened is closed, and the current resource file
// is the one it was.
int16_t getpicture(ConstStr255Param name, int16_t vrefnum, int32_t dirid, int16_t resmode,
                   ConstStr255Param resname, int16_t resid, Handle* pic);
