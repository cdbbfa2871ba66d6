// The printers of this machine and their papers, through the CUPS client library (the same list every
// desktop print dialog offers). A machine without a print scheduler has no printers; the calls then
// answer empty lists, never an error.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct PrinterEntry {
    std::string name;          // the destination's name (with "/instance" for an instance), UTF-8
    std::string makeandmodel;  // "printer-make-and-model", empty when the scheduler does not say
    std::string media;         // the default media keyword ("na_letter_8.5x11in", "A4"), or empty
    bool isdefault = false;
};

// The printers in the order the library lists them (sorted by name).
std::vector<PrinterEntry> ListPrinters();

// A paper a printer offers: its PWG media keyword, its name as the printing system shows it (localized),
// and its size in points.
struct PrinterPaper {
    std::string keyword;
    std::string name;
    int32_t width = 0, height = 0;
};
// The papers the printer (its name as ListPrinters gives it) offers, in the scheduler's order, each
// size once (the scheduler lists one for each set of margins); empty for a printer the scheduler does
// not know or one that does not say.
std::vector<PrinterPaper> PrinterPapers(const std::string& printer);

// The version text of the printing system's client library ("CUPS 2.4.2").
std::string PrintingSystemVersion();

// The size in points (width, height) of a media keyword: a PWG self-describing name
// ("iso_a4_210x297mm", "na_letter_8.5x11in") or a common name ("A4", "Letter", "Legal"). False when the
// name gives no size.
bool MediaSizeInPoints(const std::string& media, int32_t* width, int32_t* height);

// The printer jobs go to when none is named: the scheduler's default, else the first printer; empty
// when there is none.
std::string DefaultPrinterName();
// Sends the PDF file to the printer (empty: the default) as one job of the title, the copies given.
// The job's id (above 0), or 0 when the scheduler refused it or there is no printer.
int32_t PrintFileToPrinter(const std::string& printer, const std::string& path, const std::string& title,
                           int32_t copies);
