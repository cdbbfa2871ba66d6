// The fonts a file's resource fork holds, activated for this process while the file is open: each
// 'sfnt' resource (a whole TrueType or OpenType font) is handed to the text layer's process fonts under
// the file's path, so that the text draws in it and the font lists name it until it is deactivated.
// Bitmap fonts ('NFNT', 'FONT') have no form fontconfig takes and are left out.
#pragma once
#include "platform/files/Files.h"

// Activates the fonts of the file's resource fork: noErr; fnfErr for a reference that names no file;
// the fork's read error (eofErr for a file without one); kFontNotFoundErr when the fork holds no font
// the text layer takes. A file already active keeps its fonts (noErr).
OSErr FMActivateFonts(const FSRef* file);
// Deactivates them: noErr, or kFontNotFoundErr when none of the file's are active.
OSErr FMDeactivateFonts(const FSRef* file);
