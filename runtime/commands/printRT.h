// The print command (`comprint`): the words after "print" read into a print request (a card, a run of
// cards or a field, the card area and the option bits), which the printing subsystem carries out
// through the print seam (PrintSeam). The print state of the whole run is
// mainglobals.commands.print (PrintState, runtime/core/subsystems.h): the options of the current
// command, the dialog mode, the job text and the job held open.
//
// A job refused in a dialog or cancelled by the user answers kPrintCancelled inside printing; the
// command then succeeds with item 1 of the result list as the result text. Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"
#include "platform/print/PrintDialogs.h"
#include "runtime/types/atom.h"
#include "runtime/types/errors.h"
#include "runtime/types/hierslot.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <cstdint>
#include <string>

// The option bits of PrintState::options.
inline constexpr uint32_t kPrintScale = 0x1, kPrintFrame = 0x2, kPrintLabel = 0x8, kPrintJobName = 0x100,
                          kPrintCenter = 0x200, kPrintToFile = 0x1000, kPrintToPreview = 0x8000,
                          kPrintWithoutProgress = 0x10000, kPrintRasterized = 0x20000;
// The bits a print command clears while a job is held open: the layout options (the job's destination,
// name and progress stay).
inline constexpr uint32_t kPrintLayoutOptions =
    kPrintScale | kPrintFrame | kPrintLabel | kPrintCenter | kPrintRasterized;
// PrintState::jobstate while a job is held open, with the destination bits of the options.
inline constexpr uint32_t kPrintJobOpen = 0x10000000;
// PrintState::dialogmode bits: no dialog at all; no page setup dialog.
inline constexpr int16_t kPrintNoDialogs = 1, kPrintNoPageSetup = 2;
// The most pages a job counts, and its last page when every page prints.
inline constexpr int32_t kPrintLastPage = 32000;
// The answer of a refused dialog or a cancelled job inside printing (never shown as an error).
inline constexpr int16_t kPrintCancelled = 62;
// The free memory a print command needs before it starts.
inline constexpr int32_t kPrintMemory = 500000;

// The unprintable edges of the paper, in points: on US Letter they leave a page area of 576 by 734.
inline constexpr int16_t kPrintEdgeTop = 18, kPrintEdgeLeft = 18, kPrintEdgeBottom = 40, kPrintEdgeRight = 18;
// US Letter, the paper when neither a setting nor a printer gives one.
inline constexpr int32_t kLetterWidth = 612, kLetterHeight = 792;

// The destinations of a print job held open.
inline constexpr int16_t kPrintDestinationPrinter = 1, kPrintDestinationFile = 2,
                         kPrintDestinationPreview = 4;

// What a print command prints.
inline constexpr int16_t kPrintTargetCard = 0, kPrintTargetField = 1;
struct PrintRequest {
    int16_t target = kPrintTargetCard;
    // Cards: -2 the current card of the current window, -1 the card of the reference (desc.wind), n >= 1
    // n cards from the current card on (after the last card the first).
    int32_t count = -2;
    ObjectDescriptor desc{};  // the reference of count -1 and of a field; held until the command ends
    int16_t hasarea = 0;      // the "from" ... "to" ... option: the card rectangle to print
    Rect area{};
};

// The card's size: the background record's width and height of the window record (empty when it has
// no background record).
Rect cardbounds(const WindRecord& w);

// The print command. 0, or an error of the table in printRT.cpp.
int16_t comprint(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars);
// The result text of a printing error: item kResultPrintError of the result list, a space and the
// number.
void printerrorresult(int32_t error);

// The page setup and print dialogs of a job, as far as the dialog mode lets them show: the page setup
// dialog when the mode has neither bit (the mode then becomes kPrintNoPageSetup whatever the user
// chose), then the print dialog unless the mode has kPrintNoDialogs. What an accepted dialog chose is
// kept in the print state: the paper and orientation, and from the print dialog the printer (a printer
// of the printing system), the copies and the page range, which also becomes the job's page range.
// When the user chose to print into a file, *file names it. A dialog that is not shown (no display)
// counts as accepted with nothing changed. The dialogs open on the paper given (0 the printer's) and
// offer `pages` pages under the title (UTF-8). 0, or kPrintCancelled when a dialog was refused.
int16_t printdialogs(const std::string& title, int32_t pages, int32_t paperwidth, int32_t paperheight,
                     std::string* file);
// open pageSetup: the page setup dialog whatever the dialog mode; after it the mode is kPrintNoPageSetup
// when it was 0 and the dialog was accepted, else the mode found. 0 or kPrintCancelled.
int16_t openpagesetup();
