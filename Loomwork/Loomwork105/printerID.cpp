// The printer of a page format (pmPageFormatGetPrinterID). A page format here holds the paper and its
// margins only; jobs printed in it go to the printing system's default printer (the scheduler's, or the
// user's lpoptions choice), so that printer's name is the format's printer.
#include "Loomwork/Loomwork105/Exports105.h"
#include "Loomwork/SpellText.h"
#include "platform/print/Printers.h"

OSStatus pmPageFormatGetPrinterID(PMPageFormat format, CFStringRef* printer) {
    if (!format || !printer) return kPMInvalidParameter;
    *printer = nullptr;
    return LW_LATER_GUARDED(OSStatus(kPMNoPrinter), const std::string name = DefaultPrinterName();
                            if (name.empty()) return OSStatus(kPMNoPrinter); *printer = LWNewString(name);
                            return *printer ? OSStatus(0) : OSStatus(kPMNoPrinter););
}
