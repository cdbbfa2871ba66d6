// Fields, spots and object references as the value layer and the record store call them: the shell's
// field editing (the open field, its scroll, putting it down, redrawing), the mouse tools' field
// rectangles, the object-reference module's spot tests and descriptor release, and the commands' user
// property definitions.
//
// Every call is the implementation's to give. The player installs the object-reference module's, which
// gives the release and the spot tests; field editing, the field rectangles and the user property
// definitions stay those of the not-available one (seams_pending.h) until their subsystems give their
// own: no field is open, rectangles are empty, the spot tests answer from the spot's style and flags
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
    virtual int32_t getfieldscroll(const uint8_t* spot) = 0;
    virtual void setfieldscroll(uint8_t* spot, int32_t offset) = 0;
    // Redraws the spot a descriptor names in the current card window.
    virtual void drawread(const ObjectDescriptor* desc) = 0;
    // drawread after a put into the spot: without a screen its area is left due in its window, drawn
    // once with whatever else the script changes there before the next command but put.
    virtual void drawput(const ObjectDescriptor* desc) = 0;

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
