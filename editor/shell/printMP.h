// Printing in the editor: the list reports of the browsers and the script editor (a two-line page
// header and one monospaced line an entry, with page breaks by line count), and the File menu's Page
// Setup and Print. A print job is a PDF file (the print path the runtime has); the report state and the
// job are in editorglobals.shell. Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/print/PrintSession.h"
#include "platform/quickdraw/QDTypes.h"

#include <cstdint>
#include <string>

namespace pellamy {

// printline's modes: start a report (the text is its title), a line, the last line of a page.
enum PrintLineMode : int16_t { kReportStart = 0, kReportLine = 1, kReportLastLine = 2 };
// The report's font (Courier) and size, its margin, the header's baselines and the first line's, and
// the part of the page the header and margins take from the lines.
inline constexpr int16_t kReportFont = 22, kReportSize = 12, kReportMargin = 20, kReportTitleAt = 20,
                         kReportDateAt = 34, kReportLinesAt = 50, kReportReserve = 70;
// The character whose width one leading space indents by (the non-breaking space).
inline constexpr uint8_t kReportIndentChar = 202;
// The header's page label: item 4 of list 1011.
inline constexpr int16_t kReportStrings = 1011, kReportPageLabel = 4;
// The print problem's alert: message 37 of list 1001.
inline constexpr int16_t kPrintAlerts = 1001, kPrintProblem = 37;

// The job's page format: Page Setup's, else US Letter with half-inch edges.
const PMPageFormatRecord& pageformat();
// Lays out a report one call at a time: 0 or the printing system's error (see the modes).
int16_t printline(int16_t mode, ConstStr255Param text);
// Opens a print job into the PDF file at the path, with the page format of Page Setup (US Letter with
// half-inch edges until one is set): 0 or the error.
int16_t beginprintjob(const std::string& path);
// Writes the job's PDF and ends it: 0 or the job's first error.
int16_t endprintjob();
// The page format kept for a printer (its name) in the editor's preferences domain: true when one was
// read into the job's format; one that can't be read is removed. Storing writes the domain.
inline constexpr int32_t kFlatPageFormatBytes = 64;  // paper then page: top, left, bottom, right, big-endian
bool loadpageformat(const std::string& printer);
void storepageformat(const std::string& printer);
// File menu Page Setup and Print (the window's message 18 prints it into the job).
void dopagesetup();
void doprint(WindowRef window);
// Shows a printing error (none for 0).
void MyReportPrintProblems(int16_t err);

}  // namespace pellamy
