// Print jobs into PDF files: the Carbon Printing calls a printing routine makes (the session, its page
// format and print settings, pages begun and ended, the QuickDraw port a page is drawn in), over a
// cairo PDF surface. Until the print dialog and the printers are reached, a job is made for a file.
//
// A page's QuickDraw port is an offscreen world of the paper's size whose coordinates are the paper's
// (the paper rectangle's top-left is (0, 0)); the page rectangle is the part a printer can print on.
// Text drawn into the port goes into the PDF as text, in the family that draws the port's font, at the
// pen; everything else drawn goes in as the page's pixels under the text (left out when the page has
// none); a PDF document placed on the page goes in between, as it was drawn. One point of the paper is
// one pixel of the port.
//
// Sessions are 32-bit ids of this file's registry (0 none). Every call answers 0 or an error, and a
// session keeps its first error (PMSessionError). Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/quartz/PDF.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>
#include <string>

using PMPrintSession = uint32_t;
using OSStatus = int32_t;

struct PMRect {
    double top, left, bottom, right;
};
// A page format: the paper and the part of it a printer prints on, in points.
struct PMPageFormatRecord {
    PMRect paper;
    PMRect page;
};
using PMPageFormat = const PMPageFormatRecord*;
// The print settings the print dialog answers: the page range, from 1; kPMPrintAllPages as the last
// page stands for every page.
inline constexpr uint32_t kPMPrintAllPages = 0xFFFFFFFF;
struct PMPrintSettingsRecord {
    uint32_t firstPage = 1;
    uint32_t lastPage = kPMPrintAllPages;
};
using PMPrintSettings = const PMPrintSettingsRecord*;

inline constexpr OSStatus kPMInvalidParameter = -50, kPMNoSession = -30870, kPMPageNotOpen = -30871,
                          kPMPageAlreadyOpen = -30872, kPMCannotWrite = -30873;
// No printer to print on: the printing system has none.
inline constexpr OSStatus kPMNoPrinter = -30874;
inline constexpr const char* kPMGraphicsContextQuickDraw = "com.apple.graphicscontext.quickdraw";

// A page format of US Letter paper (612 by 792 points) with the given unprintable edges.
PMPageFormatRecord PMLetterPageFormat(double top, double left, double bottom, double right);

// A page format of the paper (width by height points) with the given unprintable edges.
PMPageFormatRecord PMPaperPageFormat(double width, double height, double top, double left, double bottom,
                                     double right);
// Mac Roman text (a job's name, a path) as UTF-8.
std::string PMMacRomanToUTF8(const std::string& macroman);

// A session that writes its pages into the PDF file at the path (UTF-8) when it is released.
OSStatus PMCreatePDFSession(const std::string& path, PMPrintSession* session);
// Writes the PDF (the pages ended so far) and frees the session; a page still open is ended first.
OSStatus PMRelease(PMPrintSession session);
OSStatus PMSessionError(PMPrintSession session);

OSStatus PMGetAdjustedPaperRect(PMPageFormat format, PMRect* rect);
OSStatus PMGetAdjustedPageRect(PMPageFormat format, PMRect* rect);
OSStatus PMGetFirstPage(PMPrintSettings settings, uint32_t* page);
OSStatus PMGetLastPage(PMPrintSettings settings, uint32_t* page);

// Begins a page of the format's paper; the frame is where the page's drawing goes (nullptr the page
// rectangle). The port is then the page's graphics context.
OSStatus PMSessionBeginPage(PMPrintSession session, PMPageFormat format, const PMRect* frame);
// The open page's port for the context type kPMGraphicsContextQuickDraw.
OSStatus PMSessionGetGraphicsContext(PMPrintSession session, const char* type, CGrafPtr* port);
OSStatus PMSessionEndPage(PMPrintSession session);
// Places page 1 of the document on the open page at dest (paper coordinates, scaled to it), cut to
// clip: it goes into the PDF as it was drawn, vectors as vectors, over the page's pixels and under its
// text. The session holds the document until the page ends.
OSStatus PMSessionDrawPDFDocument(PMPrintSession session, CGPDFDocumentRef doc, const Rect* dest,
                                  const Rect* clip);
// The pages ended so far.
int32_t PMSessionPageCount(PMPrintSession session);
