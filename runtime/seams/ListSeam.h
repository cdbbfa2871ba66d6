// Live lists of list fields and native controls of buttons, as the value layer and the record store
// call them. Every call is the implementation's to give. Until the native-controls subsystem gives its
// own, the player installs the not-available one (seams_pending.h): no list is ever loaded and no
// control exists (a list has no cells and nothing selected), the control property read answers
// kErrListsNotAvailable and the other calls do nothing. Main thread only.
#pragma once
#include "platform/memory/Memory.h"

#include <cstdint>

using ControlRef = uint32_t;

// The answer for a property a control does not have.
inline constexpr OSStatus controlpropertymissing = -1;

class ListSeam {
  public:
    virtual ~ListSeam() = default;
    // Makes sure a list field has its live list, built from the field's text (the reference at byte 78
    // of the spot record); does nothing when no card window is current.
    virtual void forcelistload(uint8_t* spot, int16_t flag) = 0;
    // Scrolls the live list of a scrolling list field to the row (and, when the spot asks for horizontal
    // scrolling, the column) its record keeps.
    virtual void scrolltostored(uint8_t* spot) = 0;
    // The text of cell (v, h), both from 0, of a list field's live list (the reference at byte 78 of
    // its spot record): false when the cell does not exist.
    virtual bool getshimdata(uint32_t list, int32_t v, int32_t h, const uint8_t** text, int32_t* length) = 0;
    // ---- the cells and selection of a live list (the reference at byte 78 of a list field) ----
    // The list's rows and columns (the bottom and right of its data bounds); 0, 0 for no list.
    virtual void listsize(uint32_t list, int32_t* rows, int32_t* columns) = 0;
    // The width and height of a cell; 0, 0 for no list.
    virtual void listcellsize(uint32_t list, int16_t* width, int16_t* height) = 0;
    // With next false: whether cell (v, h) is selected. With next true: the first selected cell at or
    // after (v, h) in row order into *v and *h, false when there is none.
    virtual bool LGetSelect(bool next, int32_t* v, int32_t* h, uint32_t list) = 0;
    virtual void LSetSelect(bool on, int32_t v, int32_t h, uint32_t list) = 0;
    // The list's selection flags (lNoNilHilite 0x02 among them).
    virtual uint8_t listselflags(uint32_t list) = 0;
    virtual void setlistselflags(uint32_t list, uint8_t flags) = 0;
    virtual bool IsValidControlHandle(ControlRef control) = 0;
    // A control property: 0, or an error when the control has none of that creator and tag.
    virtual OSStatus GetControlProperty(ControlRef control, OSType creator, OSType tag, uint32_t size,
                                        void* buffer) = 0;
    virtual void SetControlValue(ControlRef control, int16_t value) = 0;
    virtual void HiliteControl(ControlRef control, int16_t part) = 0;
};

// The installed lists (mainglobals.seams.list), else the not-available ones.
ListSeam& listseam();
