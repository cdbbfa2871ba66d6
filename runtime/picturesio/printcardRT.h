// Printing cards and fields: the jobs of the print command (`printjob`, the hook of print requests),
// the print jobs held open across commands (`openbatchprintsession`, `closebatchprintsession`) and
// the page layout of a card (`deskprint`).
//
// A job's pages go into a PDF through the print sessions of platform/print: into the file "to file"
// names, or into a file in the temporary folder that goes to the CUPS printer when the job ends
// (the printer the printer property chose, else the scheduler's default). Without a printer and
// without a file the job answers 217. On the desktop the page setup and print dialogs the dialog mode
// lets show come first (printdialogs, printRT.h): what they choose is used, and a file chosen in the
// print dialog takes the pages; headless the paper and the settings of the printer properties are
// used as they are.
//
// A card is drawn off screen exactly as its window draws it (the background's spots, then the
// card's, through the same routines and the same picture bits procedure, so a picture shows at one
// scale on the screen and on paper) and then laid on pages: from the top-left of the page area,
// scaled to fit, centred, or tiled over as many pages as it needs, going down the first column of
// tiles, then down the next. One point of the page is one pixel of the card.
//
// Main thread only. The print state is mainglobals.commands.print (printRT.h).
#pragma once
#include "platform/print/PrintSession.h"
#include "runtime/commands/printRT.h"

#include <cstdint>
#include <string>

// The label: font 3 at 9 points, lines 15 points apart and 3 points off the page's bottom edge.
inline constexpr int16_t kPrintLabelFont = 3, kPrintLabelSize = 9, kPrintLabelLine = 15,
                         kPrintLabelMargin = 3;

// The paper and page of the next job: the paper the paperSize chose, else the printer's default media,
// else US Letter, in the orientation chosen.
PMPageFormatRecord printpageformat();
// The PDF file of a "to file" text (MacRoman): a text with a slash is a path of this system; one with a
// colon a colon path (its colons are the folder separators); any other a file name on the user's
// Desktop folder. 0, or 186 when the Desktop folder does not exist.
int16_t printfilepath(const std::string& text, std::string* path);

// Carries out the print request: its own job, or pages into the job held open. 0, 62 cancelled, or an
// error (37 no memory for the card's pixels, 48 the user stopped a run of cards between two cards,
// 134 the card cannot be drawn, 135 the printing system failed, 186 no Desktop folder, 217 no
// printer). A job held open ends on an error; a job of its own keeps the pages printed before it.
int16_t printjob(const PrintRequest* request);
// Prints the current card of the window record into the open page session: 0 or an error as printjob.
int16_t deskprint(PMPrintSession session, const PMPageFormatRecord* format, const WindRecord* window,
                  const Rect* area);

// open print job: the destination kPrintDestination... (the file's text at `path`). 0, 223 when a job is
// held open already, or an error as printjob.
int16_t openbatchprintsession(int16_t destination, const std::string& path);
// close print job: ends the job held open and sends it where it goes. 0 or 135.
int16_t closebatchprintsession();

// The print seam over these jobs (mainglobals.seams.print in the player).
class PrintSeam;
PrintSeam& picturejobs();
