// The export command: the text of a field to a text file, and the image of the current card or the
// picture of an image spot to a file, the clipboard or a variable, in one of the text and image formats.
// This module reads the command and resolves its objects; the writers lie above the commands and are
// reached through mainglobals.hooks.exporting (hooks_language.h).
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/types/atom.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"

#include <cstdint>

// The four-character code of a text format word ("text", "utf8", "utxt", "rtf", "rtfd", "html",
// "webarchive", "word_98", "word_xml"), 0 for any other atom id.
OSType exporttextformat(int16_t id);
// The codec quality a quality word names (minimum 0 to lossless 1024), -1 for any other atom id.
int16_t exportquality(int16_t id);

// The 98-byte record of the spot a held descriptor names, or null; whether a spot can show a picture
// (a graphic of a picture style, or an image well).
const uint8_t* spotof(const ObjectDescriptor* desc);
bool picturespot(const uint8_t* spot);

// "export text of field to FORMAT file PATH", "export raw pict of SPOT ...", "export [transparent]
// card|pict of SPOT [from P to P] to|into ...": 0 or a script error.
int16_t comexport(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
