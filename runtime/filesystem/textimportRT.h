// Field text import: the content of a file or of a data value in a named format, made into what the text
// setter puts into a field (the setter's import hook).
//
// The format comes from the format word's text-import code, or, for a file named without one (or with
// "text" not written), from the name's extension: rtf and rtfd are RTF, an RTFD package being a folder
// whose "TXT.rtf" is read with the folder as the place of its attachments; htm and html, doc, docx and
// odt (Word XML and OpenDocument text share a code), and webarchive are converted to the RTF of their
// styled text (bold, italic, underline and sizes kept); pdf is read for the text it shows. utxt and
// utf8 are text whose encoding the setter sniffs, as any other name's. A binary property list becomes
// its XML text. A file named as a document that is not one cannot be read (191); data given in a
// document's format that is not one is parsed as the RTF it may be.
//
// A file is found by its path text as the file commands read it (a full path, or a name in the default
// folder), then, for a bare name, in the user's Desktop folder and the current project's folder, and for
// formats other than RTF and the converted ones also in the application's folder and the user's Documents
// folder.
#pragma once
#include "runtime/core/hooks_language.h"
#include "runtime/setters/settextRT.h"

#include <cstddef>
#include <cstdint>

// The code of a file name's extension (any other, or none, kImportOther).
int16_t importcodeofname(const uint8_t* name, size_t length);

// The import hook (see SetterHooks::importtext): 0, or 186 for a file found nowhere, 191 for one that
// cannot be read (an RTFD package without "TXT.rtf", a document its reader refuses, a kind no reader
// here takes), 224 for one of 2 GB or more, 37 when memory is short. The source handle is taken over.
int16_t importfieldtext(int16_t code, uint8_t explicittext, uint8_t isfile, Handle source, ImportedText* out);
