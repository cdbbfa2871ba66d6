// Document text: the plain text of an HTML page and of a PDF document, in UTF-8 with "\n" between lines,
// for the extract-text function and for documents dropped into text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The text an HTML page shows: the character data of its body with runs of white space made one space,
// a line end after each block (paragraphs, headings, list items, table rows, "br"), and nothing of its
// scripts, styles and head. The page's own encoding declaration is followed; without one, UTF-8. False
// for bytes no parser reads as HTML.
bool DocumentHTMLToText(const uint8_t* bytes, size_t length, std::string* text);

// The text of a PDF document's pages in reading order, a line end after each page. False for bytes that
// are no PDF, or one that needs a password.
bool DocumentPDFToText(const uint8_t* bytes, size_t length, std::string* text);

// The XML text of a binary property list ("bplist00"); false for bytes that are none.
bool DocumentBinaryPlistToXML(const uint8_t* bytes, size_t length, std::string* xml);
