// Converting a resource file into a project: its 'WIND' resources become windows, its 'MENU' resources
// menus, the chosen resource types resource records or copies in other resource files (convMP.h), all
// written into a work file in the destination folder that takes the chosen name only when the
// conversion has finished. Also the start of every project an import builds (addnewproj) and the
// storing of one converted object with its directory entry (addutil). Store failures are fatal errors
// of module importMP.
#pragma once
#include "platform/memory/Memory.h"
#include "platform/resources/ResourceFiles.h"

#include <cstdint>

namespace pellamy {

// Messages of list 1006 and 1012 the conversion shows.
inline constexpr int16_t kImportPrompt = 1, kVolumeLocked = 2, kNoRoom = 3, kWorkFileName = 4, kEmptyFork = 5,
                         kDamagedFork = 6;
inline constexpr int16_t kWindowProgress = 3, kMenuProgress = 4;  // of list 1012
inline constexpr int16_t kNameIsFolder = 3;                       // of list 1002

// Writes records 0 to 4 of a new project (header, four empty directories) into the import's project
// and sets the next free object id to 100.
void addnewproj();
// Packs the unpacked object (consumed), adds it to the project and enters it in directory `dirid`
// under the name, object id and type; raises the import's counters.
void addutil(Handle object, ConstStr255Param name, int32_t objectid, int32_t dirid, ResType type);
// addutil for a caller whose fatal errors name its own module and function.
void enterobject(Handle object, ConstStr255Param name, int32_t objectid, int32_t dirid, ResType type,
                 const char* module, const char* function);

// The window and menu objects made from a 'WIND' and a 'MENU' resource (stored order): an unpacked
// object, or nil when the resource is too short for its fields (or memory is short).
Handle windfromresource(Handle wind);
Handle menufromresource(Handle menu);

// The work file's name (message 4 of list 1006).
void importworkname(StringPtr out);
// Makes the work file in the folder (an old one deleted first), typed as a project, and opens it as
// the import's project with its header and empty directories; a failure is fatal for `function`.
void openimportwork(int16_t vrefnum, int32_t dirid, const char* function);
// Writes the import's counters (entries, next free id) into the directory `dirid` of its project.
void finishdirectory(int32_t dirid, const char* function);

// The default project name for a source name: up to and including its last "." (a "." appended when
// there is none), then "tv45".
void importname(ConstStr255Param source, StringPtr out);

// Asks where an imported project goes, under the name given (the name chosen comes back in it): 0 with
// its folder; 1 when the user cancelled, or chose a folder's name or a file that may not be replaced
// (after the message that says so).
int16_t askimportplace(StringPtr name, int16_t* vrefnum, int32_t* dirid);
// Converts the resource file named in its folder into a new project named `name` in the destination
// folder, after the user's choice of resource types: 0 when it was written; 1 when nothing was made
// (a refusal with its message, or a cancel: then no file is left, not even the work file).
int16_t convertresourcefile(int16_t srcvol, int32_t srcdir, ConstStr255Param srcname, int16_t dstvol,
                            int32_t dstdir, ConstStr255Param name);
// The File menu's project import: asks where to write the new project and converts the source into it.
// 0 with the arguments naming the new project, else 1.
int16_t import(int16_t* vrefnum, int32_t* dirid, StringPtr name);

}  // namespace pellamy
