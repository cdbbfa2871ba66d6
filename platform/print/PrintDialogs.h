// The desktop's print and page setup dialogs. The dialogs are GTK's (GtkPrintOperation's print dialog
// and the page setup dialog), in a module of their own (kPrintDialogModuleName, PrintDialogs_gtk.cpp)
// loaded beside the executable only when the toolbox shows a display, so that a headless program never
// loads the toolkit. Without a display, or without the module, no dialog is shown and the caller goes
// on with its settings as they are, as if the dialog had been accepted. Main thread only.
#pragma once
#include <cstdint>
#include <string>

// The settings a dialog starts from and answers: the printer (a CUPS destination's name, empty the
// default), the file the user chose to print to (empty none), the copies, the orientation (1 portrait,
// 2 landscape), the page range (from 1; 0, 0 every page), the number of pages offered, and the paper
// in whole points (0 unknown).
struct PMDialogSettings {
    std::string title;
    std::string printer;
    std::string file;
    int32_t copies = 1;
    int16_t orientation = 1;
    int32_t first = 0, last = 0;
    int32_t pages = 1;
    int32_t paperwidth = 0, paperheight = 0;
};

// What a dialog answered: accepted (*settings holds what was chosen), cancelled, or none shown.
inline constexpr int16_t kPMDialogAccepted = 1, kPMDialogCancelled = 0, kPMDialogNotShown = -1;

// Shows the print dialog for *settings and waits for the user: its answer above.
int16_t PMRunPrintDialog(PMDialogSettings* settings);
// Shows the page setup dialog for *settings (its paper and orientation) and waits: its answer above.
int16_t PMRunPageSetupDialog(PMDialogSettings* settings);

// The module's file name, its entry (C linkage) and the record of calls the entry answers; the
// texts of a record are UTF-8, its buffers the caller's.
inline constexpr const char kPrintDialogModuleName[] = "tolvaneprint.so";
inline constexpr const char kPrintDialogModuleEntry[] = "tolvane_print_dialogs";
inline constexpr uint32_t kPMDialogText = 4096;
struct PMDialogRecord {
    char title[kPMDialogText];
    char printer[kPMDialogText];
    char file[kPMDialogText];
    int32_t copies, first, last, pages, paperwidth, paperheight;
    int16_t orientation;
};
struct PMDialogCalls {
    int16_t (*printdialog)(PMDialogRecord* record);
    int16_t (*pagesetupdialog)(PMDialogRecord* record);
};
using PMDialogModuleEntry = const PMDialogCalls* (*)();
