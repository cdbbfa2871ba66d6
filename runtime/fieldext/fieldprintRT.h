// Printing the text of a field: the text flows over as many pages as it needs, each page the lines
// that fit the printable part of the paper, drawn through the text engine's print session into the
// page's QuickDraw port of the print job (platform/print: a PDF file until the print dialog and the
// printers are reached). The caller makes the field's text instance and the job (session, page
// format, print settings) and disposes of them afterwards; `DoPrint` prints the pages the settings
// choose.
//
// Rectangles are in points of the paper (one point one pixel of the printing port).
#pragma once
#include "platform/print/PrintSession.h"
#include "runtime/textengine/weRT.h"

#include <cstdint>
#include <string>

// The margins of a page, 16.16 points.
struct PrintMargins {
    Fixed top, bottom, left, right;
};

struct FieldPrintRequest {
    WEReference textEngine;  // the field's text and styles
    OSType kind;             // 'TEXT', the caller's; not read here
    PMPrintSession printSession;
    PMPageFormat pageFormat;
    PMPrintSettings printSettings;  // the page range chosen
};

// The least text extent two opposite margins leave, in points.
inline constexpr int32_t kMinPrintExtent = 36;

// Brings each margin within its limits: at least the printer's unprintable edge on that side, at most
// half of the paper's extent less kMinPrintExtent across it; the edge wins when the two conflict.
void ValidateMargins(const Rect* paper, const Rect* page, PrintMargins* margins);
// The paper inset by the margins rounded to whole points: the rectangle the text is laid out in.
void CalculatePageRect(const Rect* paper, const PrintMargins* margins, Rect* out);
// Prints the chosen pages, each laid out anew to the text rectangle; a failing call or the user's
// cancel keystroke ends the job quietly after the pages already ended. Always 0.
int16_t DoPrint(const FieldPrintRequest* request);

// The entry point of the print command for a field until the printing layer's dialog: prints the
// instance's pages first..last (from 1; kPMPrintAllPages for all) on the page format into a PDF file.
// 0, or the job's error when the file cannot be made or written.
int16_t printfieldtopdf(WEReference we, const std::string& path, const PMPageFormatRecord* format,
                        uint32_t first, uint32_t last);
