// The files scripts open: the user-file table (filesystemown().files), the open, close, read and
// write file commands, the list of open files and the clean-up after a script error.
//
// A script names a file by a path text in the system text encoding: a bare name (in the default folder,
// the folder the shell recorded at start-up, else the working directory), an HFS colon path (see
// pathtextRT.h; one that begins with ":" counts from the current project's folder, or from the default
// folder while no project is open), or a POSIX path beginning with
// "/" or "~/". The commands that take a path find the slot by the very text the file was opened with,
// ignoring letter case. Trouble with a file does not stop the script: it leaves a text of the result
// list in the result and the command answers 0; only syntax, memory and evaluation errors are script
// errors.
//
// Only regular files are opened (a folder, a FIFO or a device is refused without waiting on it). A plain
// write to a file just opened replaces its whole contents through a temporary file beside it that is
// renamed over it, so that a crash leaves the old contents or the new, never a part. Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>
#include <string>

// The open file and close file commands, given the atom of the word "file"; 0 or a script error.
int16_t openfilex(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t closefilex(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// The read and write commands, given the command word; 0 or a script error.
int16_t comread(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
int16_t comwrite(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);

// How a read ends: after a count of bytes, after a terminating byte, or at the end of the file.
enum class ReadMode { count, until, toend };
// Reads from the open file of the path text into the cell `it`: `count` bytes, or through the byte
// `until`, or to the end; at `position` when `haspos` (a negative position counts from the end). 0 or a
// script error; no file under that path sets result text 2.
int16_t readuserfile(Handle path, ReadMode mode, int32_t count, uint8_t until, int64_t position, bool haspos,
                     fred* it);
// A new handle listing the open files, one line each ("fork TAB access TAB read TAB write TAB path" and a
// return) and one more return after the last: true, or false (and nil) when none is open.
bool listUserFiles(Handle* list);
// Closes every file in the table and frees its slots; 0.
int16_t closealluserfiles();

// Closes a fork, first dropping one use of the folder of its file from the search-folder list; the
// close's result.
OSErr fsclose(int16_t fork);

// The absolute POSIX path (UTF-8) of a script's path text as the file commands read it; 0 or bdNamErr
// for a text that names no path. `folder` receives the default folder the text counted from.
OSErr userfilepath(Handle text, std::string* posix);
// The default folder's POSIX path.
std::string defaultfolderpath();
// The POSIX path of the folder that holds the current project's file; the default folder's while no
// project is open.
std::string projectfolderpath();
