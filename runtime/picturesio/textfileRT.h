// Field text files: a range of a styled-text instance written to a file as plain text in its stored
// encoding, UTF-8, UTF-16, RTF, an RTFD package, HTML, a web archive, or a Word document (Word 97 or
// Word XML, written by the bridge's converters from the range's RTF), for the export command.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/objdesc.h"

#include <cstdint>
#include <string>

// The formats (each also the file type the file gets, creator 0).
inline constexpr OSType kTextFileText = FourCC("TEXT"), kTextFileUTF8 = FourCC("utf8"),
                        kTextFileUTF16 = FourCC("utxt"), kTextFileRTF = FourCC("RTF "),
                        kTextFileRTFD = FourCC("RTFD"), kTextFileWord = FourCC("W8BN"),
                        kTextFileWordXML = FourCC("DOCX"), kTextFileHTML = FourCC("HTML"),
                        kTextFileWebArchive = FourCC("weba");
// The flags bit that writes UTF-16 byte-swapped.
inline constexpr uint32_t kTextFileSwapped = 4;
// The file inside an RTFD package that holds its text.
inline constexpr char kRTFDText[] = "TXT.rtf";

// Writes [start, end) of the instance (RTF and RTFD: the whole text) to the file at the POSIX path in
// the format, replacing what it held; an RTFD package is a folder of that name holding TXT.rtf. The
// footer (or null) ends the RTF. 0, kErrNoImageImporter for a format it does not know (nothing is
// made), kErrFileNotMade when the file or package cannot be made or written, kErrNotConvertible when
// the bridge cannot write the Word document (nothing is written), kErrNoMemory.
int16_t FSWESave(int32_t start, int32_t end, const std::string& path, OSType format, uint32_t flags,
                 WEReference we, const char* footer);

// The export command's hook (mainglobals.hooks.exporting.fieldtext): the whole text of the field the
// held descriptor names, from its open instance when it is being edited or shown live, else from an
// instance made of its stored text for the writing.
int16_t exportfieldtext(ObjectDescriptor* desc, const std::string& path, OSType format);
