// The file layer's dialogs: asking for a place to save a file, for a file to open (of some types), and
// for a project file, through the dialogs' choosers (the dialog seam). The project chooser offers
// folders, project files (of type 'ZIRi' or 'MDPx', or named with one of the project extensions) and
// nothing else, unless the Option key is down, which offers every file.
//
// A cancelled dialog answers 0 and leaves every output as it was, so callers set them before the call
// and test them after it; other failures answer their error. Names are length-prefixed: the save name
// UTF-8, the chosen file's name MacRoman. Main thread only.
#pragma once
#include "platform/files/Files.h"
#include "runtime/dialogmenus/dialogRT.h"
#include "platform/memory/MacTypes.h"
#include "platform/memory/Memory.h"

#include <string>

// Asks where to save a file: the chosen folder's volume and folder id, its name in `name` (which
// holds the default name on the way in) and whether a file of that name is there already.
OSErr myNavPutDialog(ConstStr255Param prompt, StringPtr name, OSType type, OSType creator, int16_t* vrefnum,
                     int32_t* dirid, uint8_t* replacing);
// Asks for a file to open, of one of the types of the handle (OSTypes; null: any file; the handle is
// disposed of in every case): its name and file reference, each when asked for.
OSErr myNavGetDialog(ConstStr255Param prompt, StringPtr name, Handle types, bool previews, FSRef* ref);
// Asks for a project file: its name and file reference, each when asked for.
OSErr myNavGetProjectDialog(ConstStr255Param prompt, StringPtr name, FSRef* ref);
