// The installed seams and the defaults that stand in until their subsystems install their own.
#include "runtime/seams/ClipboardSeam.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/FileSeam.h"
#include "runtime/seams/ListSeam.h"
#include "runtime/seams/MediaSeam.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/layouts.h"
#include "platform/resources/Resources.h"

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
Slot<FileSeam> gFile;
Slot<ClipboardSeam> gClipboard;
Slot<MediaSeam> gMedia;

}  // namespace

TextEngineSeam* settextengine(TextEngineSeam* engine) {
    return gTextEngine.set(engine);
}
TextEngineSeam& textengine() {
    return gTextEngine.get();
}
void ClipboardSeam::clipname(StringPtr name) {
    static const char kEmpty[] = "empty";
    name[0] = uint8_t(sizeof kEmpty - 1);
    std::memcpy(name + 1, kEmpty, sizeof kEmpty - 1);
}
ClipboardSeam* setclipboardseam(ClipboardSeam* seam) {
    return gClipboard.set(seam);
}
ClipboardSeam& clipboardseam() {
    return gClipboard.get();
}
void MediaSeam::soundname(StringPtr name) {
    static const char kDone[] = "done";
    name[0] = uint8_t(sizeof kDone - 1);
    std::memcpy(name + 1, kDone, sizeof kDone - 1);
}
void MediaSeam::getrecogstate(StringPtr text) {
    GetIndString(text, kRecognitionStateList, kRecognitionOffItem);
}
MediaSeam* setmediaseam(MediaSeam* seam) {
    return gMedia.set(seam);
}
MediaSeam& mediaseam() {
    return gMedia.get();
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
FileSeam* setfileseam(FileSeam* seam) {
    return gFile.set(seam);
}
FileSeam& fileseam() {
    return gFile.get();
}

bool FileSeam::handispath(Handle text) {
    const uint8_t* p = HandlePtr(text);
    const Size n = GetHandleSize(text);
    for (Size i = 0; p && i < n; i++)
        if (p[i] == ':') return true;
    return false;
}

bool FileSeam::pathHasLongComponent(const char* text) {
    int32_t run = 0;
    for (const char* c = text; c && *c; c++) {
        run = *c == ':' ? 0 : run + 1;
        if (run >= 32) return true;
    }
    return false;
}

// The scroll of a plain or scrolling field is a 32-bit word of its record.
int32_t FieldSeam::getfieldscroll(const uint8_t* spot) {
    return spot ? peek32(spot, offsetof(SpotRecord, scroll72)) : 0;
}

void FieldSeam::setfieldscroll(uint8_t* spot, int32_t offset) {
    if (!spot) return;
    if (offset < 0) offset = 0;
    poke32(spot, offsetof(SpotRecord, scroll72), offset);
}

namespace {
ObjectRefServices gObjectRefs;
}

void setobjectrefservices(const ObjectRefServices* services) {
    gObjectRefs = services ? *services : ObjectRefServices{};
}

void FieldSeam::writeobj(ObjectDescriptor* desc) {
    if (gObjectRefs.writeobj) gObjectRefs.writeobj(desc);
}

void FieldSeam::resyncwerects(uint8_t* spot) {
    if (gObjectRefs.resyncwerects) gObjectRefs.resyncwerects(spot);
}

void FieldSeam::setdirtyflag(int16_t flag) {
    if (gObjectRefs.setdirtyflag) gObjectRefs.setdirtyflag(flag);
}

bool FieldSeam::allowsobjects(const uint8_t* spot) {
    if (gObjectRefs.allowsobjects) return gObjectRefs.allowsobjects(spot) != 0;
    if (!spot) return false;
    int16_t style = peek16(spot, offsetof(SpotRecord, style));
    return (style == spotfield || style == spotscrollingfield) &&
           (peek32(spot, offsetof(SpotRecord, flags)) & spotflagallowobjects);
}

bool FieldSeam::fieldcanscroll(const uint8_t* spot) {
    if (gObjectRefs.fieldcanscroll) return gObjectRefs.fieldcanscroll(spot) != 0;
    if (!spot) return false;
    // The shell's own test adds a scrolling list while the text tool is chosen.
    return peek16(spot, offsetof(SpotRecord, style)) ==
           spotscrollingfield;  // the shell's own test adds a scrolling list while the text tool is chosen
}

bool FieldSeam::isversion4spot(const uint8_t* spot) {
    if (gObjectRefs.isversion4spot) return gObjectRefs.isversion4spot(spot) != 0;
    return spot && peek16(spot, offsetof(SpotRecord, kind)) == spotbutton &&
           (peek32(spot, offsetof(SpotRecord, flags)) & spotflagversion4);
}

int16_t FieldSeam::lowdefineprop(Handle* list, ConstStr255Param name) {
    return 1;
}
int16_t FieldSeam::lowundefineprop(Handle* list, ConstStr255Param name) {
    return 1;
}
