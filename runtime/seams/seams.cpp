// The installed seams and the defaults that stand in until their subsystems install their own.
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/ListSeam.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/seams/WindowSeam.h"

#include <cstring>

namespace {

template <class T> struct Slot {
    T fallback;
    T* installed = nullptr;
    T& get() { return installed ? *installed : fallback; }
    T* set(T* seam) {
        T* previous = installed;
        installed = seam;
        return previous;
    }
};

Slot<TextEngineSeam> gTextEngine;
Slot<WindowSeam> gWindow;
Slot<ListSeam> gList;
Slot<MessageBoxSeam> gMessageBox;
Slot<FieldSeam> gField;

int16_t spotword(const uint8_t* spot, size_t at) {
    int16_t v;
    std::memcpy(&v, spot + at, 2);
    return v;
}
int32_t spotlong(const uint8_t* spot, size_t at) {
    int32_t v;
    std::memcpy(&v, spot + at, 4);
    return v;
}

}  // namespace

TextEngineSeam* settextengine(TextEngineSeam* engine) {
    return gTextEngine.set(engine);
}
TextEngineSeam& textengine() {
    return gTextEngine.get();
}
WindowSeam* setwindowseam(WindowSeam* seam) {
    return gWindow.set(seam);
}
WindowSeam& windowseam() {
    return gWindow.get();
}
ListSeam* setlistseam(ListSeam* seam) {
    return gList.set(seam);
}
ListSeam& listseam() {
    return gList.get();
}
MessageBoxSeam* setmessageboxseam(MessageBoxSeam* seam) {
    return gMessageBox.set(seam);
}
MessageBoxSeam& messageboxseam() {
    return gMessageBox.get();
}
FieldSeam* setfieldseam(FieldSeam* seam) {
    return gField.set(seam);
}
FieldSeam& fieldseam() {
    return gField.get();
}

// The scroll of a plain or scrolling field is the 32-bit word at byte 72 of its record.
int32_t FieldSeam::getfieldscroll(const uint8_t* spot) {
    return spot ? spotlong(spot, 72) : 0;
}

void FieldSeam::setfieldscroll(uint8_t* spot, int32_t offset) {
    if (!spot) return;
    if (offset < 0) offset = 0;
    std::memcpy(spot + 72, &offset, 4);
}

bool FieldSeam::allowsobjects(const uint8_t* spot) {
    if (!spot) return false;
    int16_t style = spotword(spot, 0);
    return (style == 300 || style == 301) && (spotlong(spot, 10) & 0x04000000);
}

bool FieldSeam::fieldcanscroll(const uint8_t* spot) {
    if (!spot) return false;
    int16_t style = spotword(spot, 0);
    return style == 301;  // the shell's own test adds a scrolling list while the text tool is chosen
}

bool FieldSeam::isversion4spot(const uint8_t* spot) {
    return spot && spotword(spot, 2) == 1 && (spotlong(spot, 10) & 0x200000);
}

int16_t FieldSeam::lowdefineprop(Handle* list, ConstStr255Param name) {
    return 1;
}
int16_t FieldSeam::lowundefineprop(Handle* list, ConstStr255Param name) {
    return 1;
}
