// What is being edited in the current card window, as the commands, setters and getters reach it: the
// edit operations of the text being edited and of the bitmap being painted, putting down the painting
// and the text graphic being edited, whether a descriptor names one of them, packing the edited text
// graphic's text, scrolling the open field to its selection, and the find command's put-down and show.
//
// Every call is the implementation's to give. The player installs the shell's; until then the
// not-available one (seams_pending.h) answers: nothing is being edited, so no text or bitmap takes an
// edit operation, there is nothing to put down or pack and nothing to show. Main thread only.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>

struct ObjectDescriptor;

class EditSeam {
  public:
    virtual ~EditSeam() = default;

    // ---- the edit commands ----
    // Copy, cut, paste, clear, undo or redo of the text being edited (clipRT.h's kText... operations;
    // styled 0 pastes plain text): 1 when a text target took it, else 0 (the edit commands then go on
    // to the spots).
    virtual int16_t textedit(int16_t op, int16_t styled) = 0;
    // The bitmap being painted does the edit operation (kTextCopy, kTextCut or kTextPaste): copy and cut
    // its selection as a picture on the system clipboard (cut then clears it), paste the clipboard's
    // picture as a floating selection. 1 when a bitmap with a selection (for paste: a bitmap, and a
    // picture on the clipboard) took it, else 0.
    virtual int16_t paintedit(int16_t op) = 0;

    // ---- the painting and the text graphic being edited ----
    // Ends painting ("closePaint" sent, the bitmap stored): 0 or the painting's error.
    virtual int16_t putdownbmap() = 0;
    // Ends the editing of the text graphic.
    virtual void putdowngraph() = 0;
    // Both, and redraws the current window when either ended: 0 or the painting's error. What select
    // does before it changes what is selected.
    virtual int16_t putdownmodes() = 0;
    // Whether the descriptor names the bitmap being painted, or the text graphic being edited: 1 or 0.
    // What flush, show and hide ask before they end the editing of the object they name.
    virtual int16_t readisbmap(const ObjectDescriptor* desc) = 0;
    virtual int16_t readisgraph(const ObjectDescriptor* desc) = 0;
    // Packs the typed text of the text graphic being edited into its record, leaving it open: what the
    // text getters do before they read that graphic.
    virtual void packgraph() = 0;

    // ---- the open field and the find command ----
    // Scrolls the open field so that its selection shows: what select does after putting a chunk's
    // selection into a field.
    virtual void selview() = 0;
    // Ends painting and text-graphic editing, closes the open field and packs the current card's and
    // background's field texts into their records: 0 or the error of closing.
    virtual int16_t findputdown() = 0;
    // Shows the match [begin, end) of entry `index` of the current card window's spot list: the field
    // scrolled to it, the find rectangle set around it and framed in the window.
    virtual void findshow(Handle list, int16_t index, int32_t begin, int32_t end) = 0;
};

// The installed editing (mainglobals.seams.edit), else the not-available one.
EditSeam& editseam();
