// The system clipboard exchange: the object clipboard written to the system clipboard as pictures after
// a copy or cut of spots (`writedesk`), the system clipboard read back into the program's clipboards
// when another program changed it (`readesk`, from `checkscrap`), TIFF data made into a picture, and
// the clipboard seam the clipboard functions, the text engine and the picture setters use.
//
// The object and card clipboards are the clipboard subsystem's, reached through
// mainglobals.hooks.clipboards; the system clipboard is the toolbox's scrap (Scrap.h). Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/seams/ClipboardSeam.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// Empties the system clipboard and puts on it the selected spots of the object clipboard drawn as a
// 'PICT' and a 'TIFF', with the window record current meanwhile; then remembers the clipboard.
void writedesk(const WindRecord* record);
// Reads the system clipboard: a picture into the object clipboard as graphic spots, else its text into
// the message box's private scrap. 1 when it read something, else 0.
int16_t readesk();
// The TIFF data as a new picture in *out: 0, kErrBadImage for no data, damaged data or an empty
// picture, kErrNoImageImporter for data that is no TIFF.
int16_t tifftopict(Handle tiff, Handle* out);
// The byte size of the flavour on the current system clipboard, 0 when it holds none.
int32_t ScrapHasFlavor(OSType flavour);

// The clipboard seam over the system clipboard and the clipboard subsystem's hooks.
ClipboardSeam& shellclipboard();
