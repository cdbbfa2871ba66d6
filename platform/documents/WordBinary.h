// Binary Word documents (.doc, Word 97 and later): a compound file whose stream "WordDocument" starts
// with the file information block and whose table stream ("0Table" or "1Table") holds the piece table
// of the text and the bin table of its character formats. Read by our own reader: the bytes are
// untrusted, so every sector number, chain, offset and count is tested against the bytes there are
// and a damaged file answers false. Written in the same form: one piece of the text in UTF-16 and the
// bin table of its runs' formats.
#pragma once
#include "platform/documents/Documents.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The signature a compound file begins with.
inline constexpr uint8_t kCompoundFileSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// The bytes of the stream of that name in the compound file's root storage. False when the bytes are
// no compound file, the stream is missing, or its chain of sectors is damaged.
bool CompoundReadStream(const uint8_t* bytes, size_t length, const char* name, std::string* out);

// Appends to *out a compound file's directory entry (128 bytes): its name (ASCII characters), its type
// (2 a stream, 5 the root), its right sibling and child (0xFFFFFFFF for none), its first sector and its
// size; it has no left sibling and is black.
void CompoundPutEntry(std::string* out, const std::string& name, uint8_t type, uint32_t right, uint32_t child,
                      uint32_t start, size_t size);

// The main text of a Word document in runs by its characters' direct formats (bold, italic,
// underline, size in points; what a style sheet gives is left out). Paragraph marks, line breaks and
// page breaks are line ends; a table cell's end is a tab; a field shows its result, not its
// instructions; pictures, objects and note marks are left out; the paragraph mark that ends the
// document is no line of its own. False for bytes that are no Word 97
// document (older Word, an encrypted document, a damaged file).
bool DocumentWordToRuns(const uint8_t* bytes, size_t length, std::vector<DocumentRun>* runs);

// A Word 97 document of the runs: their text as one piece (line ends as paragraph marks, the document
// ended by one), each run's bold, italic, underline and size as its character properties.
std::string DocumentRunsToWord(const std::vector<DocumentRun>& runs);
