// The file layer's services as the reference resolver calls them: telling a path from a file name,
// splitting a path into its volume, folder and leaf name, finding a project file by path or by short
// name in the search folders, and recording a folder in that list.
//
// Every call is the implementation's to give; the player installs the file-system subsystem's path
// services. With none installed the not-available one (seams_pending.h) answers: nothing is a file
// that can be found, `decomposepath` answers kErrFilesNotAvailable and the finders answer false. Names
// and paths are in the system text encoding, colon-separated; leaf names come back in UTF-8. Main thread
// only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"

#include <cstdint>

class FileSeam {
  public:
    virtual ~FileSeam() = default;

    // True when the text holds a colon (a full or a relative path) rather than a plain file name.
    virtual bool handispath(Handle text) = 0;
    // Rewrites the path in place with the target's path when it names an alias; otherwise leaves it.
    virtual void resolvepath(Handle path) = 0;
    // Splits the path into the leaf name (UTF-8), volume and folder. A path that begins with ":" counts
    // from the folder given in *vrefnum and *dirid. 0 or a file error.
    virtual int16_t decomposepath(Handle path, StringPtr leaf, int16_t* vrefnum, int32_t* dirid) = 0;
    // Finds the file of the type by its path, else in the search folders; the folder joins the list.
    virtual bool findfile(Handle path, StringPtr leaf, int16_t* vrefnum, int32_t* dirid, OSType type,
                          OSType creator) = 0;
    // Finds a file of the short name and type in the search folders (else asks the user where it is);
    // the folder joins the list.
    virtual bool shortfindfile(ConstStr255Param name, StringPtr leaf, int16_t* vrefnum, int32_t* dirid,
                               OSType type, OSType creator) = 0;
    // True when a colon-separated component of the zero-terminated text is 32 characters or longer.
    virtual bool pathHasLongComponent(const char* text) = 0;
    // Records the folder at the head of the search-folder list.
    virtual void addir(int16_t vrefnum, int32_t dirid) = 0;
    // The files scripts have open, one line each ("refnum TAB access TAB read TAB write TAB path", a
    // return after each): true and *list a new handle, or false when none is open.
    virtual bool listUserFiles(Handle* list) = 0;
};

// The installed file services (mainglobals.seams.file), else the not-available ones.
FileSeam& fileseam();
