// Fields, spots and object references as the value layer and the record store call them: the shell's
// field editing (the open field, its scroll, putting it down, redrawing), the mouse tools' field
// rectangles, the object-reference module's spot tests and descriptor release, and the commands' user
// property definitions.
//
// Their subsystems install an implementation at start-up; until then no field is open, rectangles are
// empty, the spot tests answer from the spot's style and flags where those alone decide (a scrolling
// field can scroll; read-only and mono-style need the shell), and the calls do nothing.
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
    virtual bool readisfield(const ObjectDescriptor* desc) { return false; }
    // Closes the field being edited (packs its text, sends its closing message); that send's error.
    virtual int16_t putdownfield() { return 0; }
    // Packs a spot's text instance back into the record when it changed and disposes of it.
    virtual void putdownspotwerec(uint8_t* spot, int16_t flag) {}
    virtual int32_t getfieldscroll(const uint8_t* spot);
    virtual void setfieldscroll(uint8_t* spot, int32_t offset);
    // Redraws the spot a descriptor names in the current card window.
    virtual void drawread(const ObjectDescriptor* desc) {}

    // ---- rectangles of a field's text instance ----
    virtual void ldestview(const uint8_t* spot, LongRect* dest, LongRect* view) {
        *dest = *view = LongRect{};
    }
    virtual void recalcfldscroll(Handle spots, int16_t index, WEReference we) {}
    virtual void resyncwerects(uint8_t* spot);
    // The field's text margins (inset of the text from the field's rectangle on each side).
    virtual void fldmargins(const uint8_t* spot, Rect* margins) { *margins = Rect{}; }

    // ---- object references and spot tests ----
    // Writes back the changed records of a descriptor and releases it.
    virtual void writeobj(ObjectDescriptor* desc);
    virtual bool allowsobjects(const uint8_t* spot);
    virtual bool fieldisreadonly(const uint8_t* spot) { return false; }
    virtual bool fieldismonostyle(const uint8_t* spot) { return false; }
    virtual bool fieldcanscroll(const uint8_t* spot);
    virtual bool isversion4spot(const uint8_t* spot);
    // Raises or clears the flag through which drawing reports that it changed stored data.
    virtual void setdirtyflag(int16_t flag);

    // ---- user properties of the commands ----
    // Defines the property when missing, creating the list when the handle is nil; 0 or an error.
    virtual int16_t lowdefineprop(Handle* list, ConstStr255Param name);
    virtual int16_t lowundefineprop(Handle* list, ConstStr255Param name);
};

// The object-reference module's own release and spot tests, which the defaults above call once it has
// installed them (nullptr: back to none).
struct ObjectRefServices {
    void (*writeobj)(ObjectDescriptor* desc) = nullptr;
    int16_t (*allowsobjects)(const uint8_t* spot) = nullptr;
    int16_t (*fieldcanscroll)(const uint8_t* spot) = nullptr;
    int16_t (*isversion4spot)(const uint8_t* spot) = nullptr;
    void (*setdirtyflag)(int16_t flag) = nullptr;
    void (*resyncwerects)(uint8_t* spot) = nullptr;
};
void setobjectrefservices(const ObjectRefServices* services);

FieldSeam* setfieldseam(FieldSeam* seam);
FieldSeam& fieldseam();
