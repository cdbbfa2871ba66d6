// The import dialogs' filters: whether a chooser shows an item, given its path. Folders are shown so
// that the user can go into them; an alias (a symbolic link) is judged by what it leads to, and one
// that leads nowhere is hidden.
#pragma once
#include "platform/memory/MacTypes.h"

#include <string>

namespace pellamy {

// Names ending in ".icns" exactly (with regard to case).
bool icnsOnlyFilterProc(const std::string& path);
// Names ending in ".aif" or ".aiff", without regard to case.
bool aiffOnlyFilterProc(const std::string& path);
// Folders only: a bundle is a folder.
bool NavBundlesOnlyFilterProc(const std::string& path);

// The file types and the name extensions (in lower case, each between commas) of the picture readers:
// PNG, JPEG, TIFF and GIF images and picture files.
inline constexpr OSType kGraphicTypes[] = {FourCC("PNGf"), FourCC("JPEG"), FourCC("TIFF"), FourCC("GIFf"),
                                           FourCC("PICT")};
inline constexpr char kGraphicExtensions[] = ",png,jpg,jpeg,jpe,tif,tiff,gif,pict,pct,";
// Folders, and files of one of the picture readers' types or extensions.
bool myImagesFilterProc(const std::string& path);

}  // namespace pellamy
