// The file flavour of a dragged file: the file's absolute path as UTF-8 bytes, as the desktop's file
// lists give it. Read with its length and form checked, since the bytes come from other programs; the
// file's type is its Finder type, else the one its name's extension gives.
#pragma once
#include "platform/memory/MacTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr OSType kFileTypeFolder = FourCC("fold"), kFileTypeHTML = FourCC("HTML");

struct DraggedFileInfo {
    std::string path;  // absolute, UTF-8
    std::string name;  // its last component
    OSType fileType = 0, fileCreator = 0;
    bool folder = false;
};
// The flavour's file: kErrBadDragItem for bytes that are no absolute path (empty, a NUL byte, not
// starting at the root, longer than a path may be), fnfErr for a file that is not there.
int16_t readhfsflavor(const uint8_t* bytes, size_t length, DraggedFileInfo* info);
// The type of the dropped file: its own, or the one its name's extension gives for the drop (with the
// control key held or not) when that is 0, '????' or (when `html` is set) 'HTML'. A folder is 'fold'.
OSType droppedfiletype(const DraggedFileInfo& info, bool html, bool control);

// The file types read as plain text: 'TEXT', 'ttxt', 'ttro', 'utxt', 'UTF8' and compiled scripts ('osas').
bool isplaintexttype(OSType type);
// The documents read as styled text unless the control key asks for their sources: Word ('DOCX', 'W8BN',
// 'WDBN'), 'HTML' and 'PDF '.
bool isdocumenttype(OSType type);
// A folder whose name is longer than ".rtfd" and ends in it, in any case: an RTFD package.
bool isrtfdfolder(const DraggedFileInfo& info);
