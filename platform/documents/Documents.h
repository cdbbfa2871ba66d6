// Document text: the plain text of an HTML page, a PDF document and a Word XML document (.docx), in UTF-8
// with "\n" between lines, for the extract-text function, field text import and documents dropped
// into text; and the same text of HTML and Word XML in styled runs, for their conversion into RTF.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The text an HTML page shows: the character data of its body with runs of white space made one space,
// a line end after each block (paragraphs, headings, list items, table rows, "br"), and nothing of its
// scripts, styles and head. The page's own encoding declaration is followed; without one, UTF-8. False
// for bytes no parser reads as HTML.
bool DocumentHTMLToText(const uint8_t* bytes, size_t length, std::string* text);

// The text of a PDF document's pages in reading order, a line end after each page. False for bytes that
// are no PDF, or one that needs a password.
bool DocumentPDFToText(const uint8_t* bytes, size_t length, std::string* text);
// The same text page by page, each as the page gives it (a page without text is empty).
bool DocumentPDFPages(const uint8_t* bytes, size_t length, std::vector<std::string>* pages);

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

// ---- styled text ----
// One run of a document's text in one style: UTF-8 text with "\n" between lines, and its character
// styles (size in points, 0 for the reader's default).
struct DocumentRun {
    std::string text;
    bool bold = false, italic = false, underline = false;
    int32_t size = 0;
};

// The text an HTML page shows, as DocumentHTMLToText finds it, in runs by the styles its elements give:
// bold (b, strong, th, headings), italic (i, em, cite, var), underline (u, ins), the size of a font
// element's size attribute (1 to 7, or relative as +N / -N from 3) and of the headings h1 to h6. Images
// and other embedded content are left out. False for bytes no parser reads as HTML.
bool DocumentHTMLToRuns(const uint8_t* bytes, size_t length, std::vector<DocumentRun>* runs);

// The text of a Word XML document, as DocumentWordXMLToText finds it, in runs by each run's own
// properties: bold, italic, underline and size (half points in the document). False as for the text.
bool DocumentWordXMLToRuns(const uint8_t* bytes, size_t length, std::vector<DocumentRun>* runs);

// The text of an OpenDocument text document (.odt: a zip archive whose member "content.xml" holds the
// body), in runs by the text properties of its paragraphs' and spans' styles: bold, italic, underline
// and size in points; spaces, tabs and line breaks as their elements give them, a line end after each
// paragraph and heading; notes and tracked changes left out. False as for Word XML.
bool DocumentOpenDocumentToRuns(const uint8_t* bytes, size_t length, std::vector<DocumentRun>* runs);
