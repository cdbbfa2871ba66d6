// The forks of files that the file commands, the export command and the file copier open, and a
// project's resource fork: opening and closing data forks with the note a read-only open leaves in the
// result, resource forks opened by location, and the project's resource fork opened with the project
// and closed with it, with the count of open resource files.
//
// A resource fork is the resource-fork entry of the file's sidecar (platform/resources reads it). The
// TrueType and OpenType fonts ('sfnt') a project's resource fork holds are this process's while the
// fork is open (platform/toolbox/Fonts.h).
#pragma once
#include "platform/files/Files.h"
#include "platform/memory/MacTypes.h"

#include <cstdint>

struct ProjectContext;

// Opens the file's data fork with the permission: the file system's code. A fork that can only be read
// (asked so, or a file that cannot be written) leaves result text 34 of list 1007, the note that the
// file was opened read-only.
OSErr myFSOpenFork(const FSRef* ref, int8_t permission, int16_t* fork);
// Closes a fork: the file system's code.
OSErr myFSCloseFork(int16_t fork);
// Opens the data fork read-write: 0, or 227 with the code in filesystemown().lastsyserr (227
// and lastsyserr untouched for a reference never made).
int16_t fsrefopenfile(const FSRef* ref, int16_t* fork);
// Opens the resource fork of the file `name` (length-prefixed UTF-8) in the folder: 0 with the
// resource file's number, or 227 with the code in lastsyserr.
int16_t fspopenresfile(int16_t vrefnum, int32_t dirid, ConstStr255Param name, int8_t permission,
                       int16_t* refnum);

// Opens (open non-zero) or closes the project's resource fork; always 0. A project that is an
// application keeps its fork as it is. Opening a fork already open only makes it the current resource
// file; a fork is opened for reading and writing, or for reading when that is refused, and a project
// without one keeps the number 0. An opened fork's fonts are activated, the Font menu is made again
// from the fonts there are now, and the project's open card windows are drawn again with their live
// controls made anew. Closing deactivates the fonts, closes the fork (unless deactivating closed a
// resource file already), sets the number to 0 and makes the Font menu again.
int16_t doresources(ProjectContext* project, int16_t open);
// The number of resource files in the chain from the top.
int16_t countresfiles();
// True when the number of open resource files differs from the count.
bool canclosefile(int16_t count);
