// Printing as the print commands and the error report call it: a print request carried out (its own
// job, or pages into the job held open), and the job held open across commands opened and closed.
//
// Every call is the implementation's to give. The player installs the pictures subsystem's; until then
// the not-available one (seams_pending.h) prints nothing and answers kErrPrintingNotAvailable, and there
// is never a job to close. Main thread only.
#pragma once
#include <cstdint>
#include <string>

struct PrintRequest;

class PrintSeam {
  public:
    virtual ~PrintSeam() = default;

    // Carries out what the print command read (printRT.h): 0, or a printing error.
    virtual int16_t printjob(const PrintRequest* request) = 0;
    // open print job: the destination 1 printer, 2 PDF file at the path, 4 preview. 0 or an error.
    virtual int16_t openprintjob(int16_t destination, const std::string& path) = 0;
    // close print job, and the end of a job held open before an error is reported: 0 or an error.
    virtual int16_t closeprintjob() = 0;
};

// The installed printing (mainglobals.seams.print), else the not-available one.
PrintSeam& printseam();
