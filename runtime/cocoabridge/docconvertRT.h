// Document conversion: the documents the text engine does not read itself (Word of both kinds, HTML,
// web archives, PDF) turned into RTF or text, in place in a handle or as an RTFD package in the user's
// temporary folder, for the drops of documents into fields; and RTF or a package turned into them.
//
// Every member takes one handle the caller owns and keeps, and answers 0 or an error. A member with an
// RTF result replaces the handle's bytes with the RTF; one with a package result writes the package
// (a folder "%8lu.rtfd" holding "TXT.rtf", RTFDPackage.h) and leaves in the handle its POSIX path in UTF-8
// and one zero byte, the handle's size being the path's length plus 1. Packages are left for the caller to
// delete. A handle with no bytes answers 0 and stays empty. Input no reader can convert answers
// kErrNotConvertible with the handle as it was (apart from the path rewrite of the file members);
// a handle that cannot take the result answers the memory error, the handle again as it was.
//
// The RTF is written from the document's styled runs: its text with bold, italic, underline and point
// size, lines apart by "\par", characters outside ASCII as "\u". Pictures are left out.
#pragma once
#include "platform/documents/Documents.h"
#include "platform/foundation/CFCore.h"
#include "platform/memory/Memory.h"

#include <cstdint>
#include <string>
#include <vector>

// Through the first bundle's conversions (the `cocoaprocs` slots): RTF into HTML or Word XML data,
// and RTF, Word XML or HTML into plain text in the system text encoding with CR line ends, each in
// place in the handle. A handle with no bytes, a conversion the bundle cannot do or a slot that is
// not bound answer 0 with the handle unchanged; a handle that cannot take the result, the memory error.
int16_t convertrtftohtml(Handle data);
// A bundle's text (the string taken over and released; null gives nothing) in the system text encoding,
// the lossy-conversion byte for what it cannot hold, every CR LF and then every LF made a CR.
std::string systemtextbytes(CFStringRef s);
int16_t convertrtftowordxml(Handle data);
int16_t convertrtftotext(Handle data);
int16_t convertwordxmltotext(Handle data);
int16_t converthtmltotext(Handle data);

// Through the first bundle's slots too: binary Word data into RTF, and binary Word, PDF or web archive
// data (or any document the bundle knows by its first bytes) into plain text, each in place.
int16_t convertwordtortf(Handle data);
int16_t convertwordtotext(Handle data);
int16_t convertpdftotext(Handle data);
int16_t convertwebarchivetotext(Handle data);

// Binary Word data into a package, through the first bundle's slot; a document it cannot read (or an
// unbound slot) answers kErrNotConvertible.
int16_t convertwordtortfd(Handle data);
// Word XML, web archive or HTML data into a package, and the PDF file at the HFS path the handle holds
// (rewritten in place as a POSIX path first, as for the web archive below); no package answers
// kErrNotConvertible with the handle unchanged.
int16_t convertwordxmltortfd(Handle data);
int16_t convertwebarchivedatatortfd(Handle data);
int16_t converthtmltortfd(Handle data);
int16_t convertpdftortfd(Handle path);

// RTF data into a binary Word document or a web archive, and the RTFD package whose POSIX path (Mac OS
// Roman, the whole handle) the handle holds into either kind of Word document, HTML or a web archive,
// in place, as the data members above.
int16_t convertrtftoword(Handle data);
int16_t convertrtfdtoword(Handle path);
int16_t convertrtftowebarchive(Handle data);
int16_t convertrtfdtowordxml(Handle path);
int16_t convertrtfdtohtml(Handle path);
int16_t convertrtfdtowebarchive(Handle path);
// HTML data into RTF in a new handle that takes the old one's place (the old one disposed); on a
// memory error the old one stays.
int16_t converthtmltortf(Handle* data);

// Word XML (.docx) data into RTF in place.
int16_t convertwordxmltortf(Handle data);
// HTML data into a package. `base` holds the POSIX path of the HTML file, the base of its relative
// references; the pictures they name are left out, so it is not read.
int16_t converthtmlandbasetortfd(Handle data, Handle base);
// The web archive file at the HFS path the handle holds: the path is first rewritten as a POSIX path
// in place (through the bridge hook; it stays so whatever follows), then the archive's page converted
// into a package.
int16_t convertwebarchivetortfd(Handle path);
// The same for a handle that holds the file's POSIX path already.
int16_t convertwebarchivefiletortfd(Handle path);
// PDF data into RTF in place: the text of its pages, a paragraph a line.
int16_t convertpdftortf(Handle data);

// Where packages are made: $TMPDIR, or /tmp when it is not set.
std::string temporaryrtfdfolder();
