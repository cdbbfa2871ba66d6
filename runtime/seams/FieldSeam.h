// Fields, spots and object references as the value layer, the record store and the commands call them:
// the shell's field editing (the open field, its scroll, putting it down, redrawing) and the rest of what
// is edited in the card window (the text and bitmap edit operations, the painting and the text graphic
// put down, the find command's show), the mouse tools' field
// rectangles, the object-reference module's spot tests and descriptor release, and the commands' user
// property definitions.
//
// Every call is the implementation's to give. The player installs the object-reference module's, which
// gives the release and the spot tests; field editing, the field rectangles and the user property
// definitions stay those of the not-available one (seams_pending.h) until their subsystems give their
// own: no field, text graphic or bitmap is being edited (no edit operation is taken, nothing is put
// down, packed or shown), rectangles are empty, the spot tests answer from the spot's style and flags
// where those alone decide (a scrolling field can scroll; read-only and mono-style need the shell), the
// property definitions answer kErrFieldsNotAvailable and the other calls do nothing.
// Spot records are the 98-byte records of a spot list. Main thread only.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/seams/TextEngineSeam.h"

#include <cstdint>

struct ObjectDescriptor;

class FieldSeam {
  public:
    virtual ~FieldSeam() = default;

    // ---- the field open for editing ----
    // Whether the descriptor names the field that is open for editing.
    virtual bool readisfield(const ObjectDescriptor* desc) = 0;
    // Closes the field being edited (packs its text, sends its closing message); that send's error.
    virtual int16_t putdownfield() = 0;
    // Opens entry `index` of the spot list in the window for editing and sends "openField": the send's
    // result (nothing opens where field editing is not there).
    virtual int16_t putupfield(WindowRef window, Handle list, int16_t index) = 0;
    // Packs a spot's text instance back into the record when it changed and disposes of it.
    virtual void putdownspotwerec(uint8_t* spot, int16_t flag) = 0;
    // Every text field of every card window packed back into its record and its instance disposed, so
    // that each is made again, under the text settings of the moment, when it is next drawn or opened.
    virtual void putdownallwerecs() = 0;
    virtual int32_t getfieldscroll(const uint8_t* spot) = 0;
    virtual void setfieldscroll(uint8_t* spot, int32_t offset) = 0;
    // Redraws the spot a descriptor names in the current card window.
    virtual void drawread(const ObjectDescriptor* desc) = 0;
    // drawread after a put into the spot: without a screen its area is left due in its window, drawn
    // once with whatever else the script changes there before the next command but put.
    virtual void drawput(const ObjectDescriptor* desc) = 0;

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

    // ---- the open field's view and the find command ----
    // Scrolls the open field so that its selection shows: what select does after putting a chunk's
    // selection into a field.
    virtual void selview() = 0;
    // Ends painting and text-graphic editing, closes the open field and packs the current card's and
    // background's field texts into their records: 0 or the error of closing.
    virtual int16_t findputdown() = 0;
    // Shows the match [begin, end) of entry `index` of the current card window's spot list: the field
    // scrolled to it, the find rectangle set around it and framed in the window.
    virtual void findshow(Handle list, int16_t index, int32_t begin, int32_t end) = 0;

    // ---- rectangles of a field's text instance ----
    virtual void ldestview(const uint8_t* spot, LongRect* dest, LongRect* view) = 0;
    virtual void recalcfldscroll(Handle spots, int16_t index, WEReference we) = 0;
    virtual void resyncwerects(uint8_t* spot) = 0;
    // The field's text margins (inset of the text from the field's rectangle on each side).
    virtual void fldmargins(const uint8_t* spot, Rect* margins) = 0;

    // ---- object references and spot tests ----
    // Writes back the changed records of a descriptor and releases it.
    virtual void writeobj(ObjectDescriptor* desc) = 0;
    virtual bool allowsobjects(const uint8_t* spot) = 0;
    virtual bool fieldisreadonly(const uint8_t* spot) = 0;
    virtual bool fieldismonostyle(const uint8_t* spot) = 0;
    virtual bool fieldcanscroll(const uint8_t* spot) = 0;
    virtual bool isversion4spot(const uint8_t* spot) = 0;
    // Raises or clears the flag through which drawing reports that it changed stored data.
    virtual void setdirtyflag(int16_t flag) = 0;

    // ---- user properties of the commands ----
    // Defines the property when missing, creating the list when the handle is nil; 0 or an error.
    virtual int16_t lowdefineprop(Handle* list, ConstStr255Param name) = 0;
    virtual int16_t lowundefineprop(Handle* list, ConstStr255Param name) = 0;
};

// The installed field services (mainglobals.seams.field), else the not-available ones.
FieldSeam& fieldseam();
