// The extractText function: the plain text of a document file. Text files come back in the system text
// encoding from whatever encoding the sniffer finds (line ends as returns); the kinds "text" and
// "appleScript" as their bytes, "plist" with returns for line feeds (a binary property list in its XML
// form); RTF documents and RTFD packages as the characters the field text's RTF reader reads from them;
// HTML pages, PDF documents and Word XML documents as the text they show. Word 97 documents, web
// archives, compiled scripts and clippings have no reader here: like a damaged document of a kind that
// has one, they are files that cannot be opened, and give an empty text.
#pragma once
#include "runtime/types/atom.h"
#include "runtime/types/fred.h"
#include "runtime/types/hierslot.h"

#include <cstdint>

// extractText(path) or extractText(path, kind), with the shape of the function table: 0, 49 or 88 for
// a missing parenthesis, 186 for no such file, 224 for a file of 2 GB or more, or the evaluator's error.
// A path that is no text, or a file that cannot be opened, leaves a result text and gives no value.
int16_t funextractext(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                      fred* value);
