// Document text: the plain text of an HTML page, a PDF document and a Word XML document (.docx), in UTF-8
// with "\n" between lines, for the extract-text function, field text import and documents dropped
// into text.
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

// The XML text of a property list in either form, binary ("bplist00") or XML (written anew, so its
// layout may change); false for bytes that are neither.
bool DocumentPlistToXML(const uint8_t* bytes, size_t length, std::string* xml);

// The text of a Word XML document (a zip archive whose member "word/document.xml" holds the body): the
// text runs of each paragraph, a tab for each tab, a line end after each paragraph and for each break;
// deleted text and field instructions left out. False for bytes that are no such archive, a damaged
// one, or a body that is no XML.
bool DocumentWordXMLToText(const uint8_t* bytes, size_t length, std::string* text);
