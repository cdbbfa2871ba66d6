// Paths of project files: telling a path from a name, splitting a colon-separated path into its volume,
// folder and leaf name, finding a project file by path or by short name in the search folders, and the
// search-folder list (`mainglobals.appshell.searchfolders`): the folders where files were found or opened,
// oldest first, each with its count of uses; a folder leaves the list when its last use is dropped.
//
// A colon path is a POSIX path without its leading "/" and with "/" and ":" exchanged ("home:ann:Demo"
// is /home/ann/Demo); one that begins with ":" counts from a given folder. Texts are in the system
// encoding, leaf names come back in UTF-8. When the path and the search folders fail, the finders ask
// "Where is <text>?" in a file chooser (the dialog seam), starting in the defaultFolder when set; each
// step that fails asks on its own, so a cancelled question may be asked again by the next step. A
// chosen file is taken without testing its type, and its folder joins the search folders.
#pragma once
#include "runtime/seams/seams_pending.h"

#include <cstdint>

// One entry of the search-folder list.
#pragma pack(push, 2)
struct FolderRef {
    int16_t vrefnum;
    int32_t dirid;
    int32_t uses;  // at least 1 while the entry is listed
};
#pragma pack(pop)
static_assert(sizeof(FolderRef) == 10);
// The list holds at most this many folders; a new one then pushes out the second (the first stays).
inline constexpr int32_t kMaxSearchFolders = 512;

// Adds one use of the folder: a new entry at the end, or one more use of its entry.
void addir(int16_t vrefnum, int32_t dirid);
// Drops one use of the folder; its entry goes with its last use. Nothing for a folder not listed.
void killdir(int16_t vrefnum, int32_t dirid);

// The file seam's finders and search folders. Telling a path from a name is the not-available files'
// (a colon is a colon); aliases are not resolved and the files scripts open are not kept yet.
class PathServices : public PendingFiles {
  public:
    int16_t decomposepath(Handle path, StringPtr leaf, int16_t* vrefnum, int32_t* dirid) override;
    bool findfile(Handle path, StringPtr leaf, int16_t* vrefnum, int32_t* dirid, OSType type,
                  OSType creator) override;
    bool shortfindfile(ConstStr255Param name, StringPtr leaf, int16_t* vrefnum, int32_t* dirid, OSType type,
                       OSType creator) override;
    void addir(int16_t vrefnum, int32_t dirid) override;
    bool listUserFiles(Handle* list) override;
};

// The path services as the file seam, which the player installs.
FileSeam& pathservices();
// Empties the search-folder list.
void clearsearchfolders();
