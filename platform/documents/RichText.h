// Styled text in the rich formats the bridge converts between: RTF (read and written), HTML (written;
// Documents.h reads it), Word XML documents (.docx) and OpenDocument text (.odt) (written; Documents.h
// reads them), each through
// the document's styled runs (DocumentRun, Documents.h): its text with bold, italic, underline and
// point size. What the runs do not hold (fonts, colours, paragraph formats, pictures) is left out.
#pragma once
#include "platform/documents/Documents.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The runs of an RTF document: its text outside the destinations it does not show (font and colour
// tables, style sheets, document information, pictures, objects, headers, footers and every "\*"
// group), "\par" and "\line" as line ends, characters of "\'hh" in the Windows code page 1252 and of
// "\uN" as they are. A size is the document's "\fs" in points (0 before any). False for bytes that do
// not begin "{\rtf" and for groups nested deeper than kRTFDepthMost.
bool DocumentRTFToRuns(const uint8_t* bytes, size_t length, std::vector<DocumentRun>* runs);
inline constexpr int kRTFDepthMost = 256;

// The RTF of runs: their text in groups of their styles (12 points unless a run gives its size), line
// ends as "\par", tabs as "\tab", characters outside ASCII as "\uN".
std::string DocumentRunsToRTF(const std::vector<DocumentRun>& runs);

// An HTML page of runs, in UTF-8: a paragraph a line, the styles as b, i and u elements and a span of
// the run's font size.
std::string DocumentRunsToHTML(const std::vector<DocumentRun>& runs);

// A Word XML document (.docx) of runs: a zip archive of its content types, its relationships and its
// body, a paragraph a line, each run with its run properties.
std::string DocumentRunsToWordXML(const std::vector<DocumentRun>& runs);

// An OpenDocument text document (.odt) of runs: a zip archive of its media type (first, stored), its
// manifest, its content (a paragraph a line, each run a span of an automatic text style) and its
// common styles, which readers require though the document has none of its own.
std::string DocumentRunsToOpenDocument(const std::vector<DocumentRun>& runs);

// The character of a byte in the Windows code page 1252 (0 for the five bytes it has none for).
uint32_t DocumentCP1252Char(uint8_t byte);
// A character appended as UTF-8.
void DocumentPutUTF8(uint32_t cp, std::string* out);

// The runs' text alone.
std::string DocumentRunsText(const std::vector<DocumentRun>& runs);
