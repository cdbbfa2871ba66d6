// The clipboards as the functions read them and the edit commands fill them: the card clipboard, the
// object clipboard and the system clipboard with its flavours, and the picture of copied spots.
//
// Every call is the implementation's to give. The player installs the shell's (mainRT_scrap.h), over the
// toolbox's system clipboard and the clipboard subsystem's object and card clipboards; the
// not-available one (seams_pending.h) answers until then: its clipboards are in-process and empty, and
// loading them from the system clipboard answers kErrClipboardNotAvailable, and no picture is put. Main
// thread only.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>

struct WindRecord;

class ClipboardSeam {
  public:
    virtual ~ClipboardSeam() = default;

    // The kind of content: "cards", "objects", "text" or "empty".
    virtual void clipname(StringPtr name) = 0;
    // Each of these sets *out to a new text handle (the caller disposes it), or nil for none; 0 or an
    // error. The plain text and the RTF data of the system clipboard; a reference to the card on the card
    // clipboard; the properties of the n-th spot on the object clipboard; the data of the n-th flavour
    // of the system clipboard (both from 1); the flavour types, separated by commas.
    virtual int16_t cliptext(Handle* out) = 0;
    virtual int16_t cliprtf(Handle* out) = 0;
    virtual int16_t cardclip(Handle* out) = 0;
    virtual int16_t clipobject(int32_t n, Handle* out) = 0;
    virtual int16_t clipflavor(int32_t n, Handle* out) = 0;
    virtual int16_t clipflavors(Handle* out) = 0;
    // The spots on the object clipboard and the flavours on the system clipboard.
    virtual int32_t clipobjectcount() = 0;
    virtual int32_t clipflavorcount() = 0;
    // The system clipboard's current reference: a new one whenever any program clears it.
    virtual uint32_t scrapreference() = 0;
    // Empties the object and card clipboards; loads them again from the system clipboard.
    virtual void killall() = 0;
    virtual int16_t readesk() = 0;

    // The system clipboard's flavours as the text engine copies and pastes them. ClearCurrentScrap
    // empties it; PutScrapFlavor adds a copy of the data as the flavour (replacing one already there);
    // GetScrapFlavor sets *out to a new handle holding a copy of the flavour's data (the caller disposes
    // it), or to nil with kErrNoScrapFlavor when the clipboard holds no such flavour.
    virtual int16_t ClearCurrentScrap() = 0;
    virtual int16_t PutScrapFlavor(OSType flavour, const void* data, int32_t size) = 0;
    virtual int16_t GetScrapFlavor(OSType flavour, Handle* out) = 0;

    // Puts the object clipboard's spots on the system clipboard as a picture, drawn in the window's
    // settings, after copy and cut filled it.
    virtual void writedesk(const WindRecord* window) = 0;
};

// The installed clipboards (mainglobals.seams.clipboard), else the not-available ones.
ClipboardSeam& clipboardseam();
