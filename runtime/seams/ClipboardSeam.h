// The clipboards as the functions read them: the card clipboard, the object clipboard and the system
// clipboard with its flavours.
//
// The clipboard subsystem installs its implementation at start-up; until then the clipboards are
// in-process and empty. Main thread only.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>

class ClipboardSeam {
  public:
    virtual ~ClipboardSeam() = default;

    // The kind of content: "cards", "objects", "text" or "empty".
    virtual void clipname(StringPtr name);
    // Each of these sets *out to a new text handle (the caller disposes it), or nil for none; 0 or an
    // error. The plain text and the RTF data of the system clipboard; a reference to the card on the card
    // clipboard; the properties of the n-th spot on the object clipboard; the data of the n-th flavour
    // of the system clipboard (both from 1); the flavour types, separated by commas.
    virtual int16_t cliptext(Handle* out) { return nothing(out); }
    virtual int16_t cliprtf(Handle* out) { return nothing(out); }
    virtual int16_t cardclip(Handle* out) { return nothing(out); }
    virtual int16_t clipobject(int32_t n, Handle* out) { return nothing(out); }
    virtual int16_t clipflavor(int32_t n, Handle* out) { return nothing(out); }
    virtual int16_t clipflavors(Handle* out) { return nothing(out); }
    // The spots on the object clipboard and the flavours on the system clipboard.
    virtual int32_t clipobjectcount() { return 0; }
    virtual int32_t clipflavorcount() { return 0; }
    // The system clipboard's current reference: a new one whenever any program clears it.
    virtual uint32_t scrapreference() { return 0; }
    // Empties the object and card clipboards; loads them again from the system clipboard.
    virtual void killall() {}
    virtual int16_t readesk() { return 0; }

  private:
    static int16_t nothing(Handle* out) {
        *out = nilhandle;
        return 0;
    }
};

ClipboardSeam* setclipboardseam(ClipboardSeam* seam);
ClipboardSeam& clipboardseam();
