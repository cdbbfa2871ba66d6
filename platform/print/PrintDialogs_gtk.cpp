// The GTK side of the print dialogs (the module kPrintDialogModuleName): the print dialog of a
// GtkPrintOperation and the page setup dialog. The module is loaded after the display module opened
// the display, so GTK is running; the print operation only asks: when the user accepts, what was
// chosen is read as the job begins and the operation is cancelled there, and the program makes the
// pages itself. The settings chosen are kept for the next dialog of the run.
#include "platform/print/PrintDialogs.h"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The settings of the last dialog accepted (none before the first).
GtkPrintSettings* gKeptSettings = nullptr;

void puttext(char* buffer, const char* text) {
    const size_t n = text ? std::min<size_t>(std::strlen(text), kPMDialogText - 1) : 0;
    if (n) std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}

// The settings a dialog opens with: the kept ones, then the record's printer, copies and range. With no
// printer named and none kept, the dialog starts on the file printer, so that it can print at once on
// a machine without printers.
GtkPrintSettings* startsettings(const PMDialogRecord* r) {
    GtkPrintSettings* s = gKeptSettings ? gtk_print_settings_copy(gKeptSettings) : gtk_print_settings_new();
    if (r->printer[0])
        gtk_print_settings_set_printer(s, r->printer);
    else if (!gtk_print_settings_get_printer(s))
        gtk_print_settings_set_printer(s, "Print to File");
    if (r->file[0]) {
        gchar* uri = g_filename_to_uri(r->file, nullptr, nullptr);
        if (uri) gtk_print_settings_set(s, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
        g_free(uri);
    }
    gtk_print_settings_set_n_copies(s, std::max(1, r->copies));
    if (r->first > 0) {
        GtkPageRange range{r->first - 1, std::max(r->first, r->last) - 1};
        gtk_print_settings_set_print_pages(s, GTK_PRINT_PAGES_RANGES);
        gtk_print_settings_set_page_ranges(s, &range, 1);
    }
    return s;
}

GtkPageSetup* startpagesetup(const PMDialogRecord* r) {
    GtkPageSetup* p = gtk_page_setup_new();
    if (r->paperwidth > 0 && r->paperheight > 0) {
        const int32_t w = std::min(r->paperwidth, r->paperheight),
                      h = std::max(r->paperwidth, r->paperheight);
        GtkPaperSize* size = gtk_paper_size_new_custom("tolvane", "Paper", w, h, GTK_UNIT_POINTS);
        gtk_page_setup_set_paper_size(p, size);
        gtk_paper_size_free(size);
    }
    gtk_page_setup_set_orientation(p, r->orientation == 2 ? GTK_PAGE_ORIENTATION_LANDSCAPE
                                                          : GTK_PAGE_ORIENTATION_PORTRAIT);
    return p;
}

void readpagesetup(GtkPageSetup* p, PMDialogRecord* r) {
    const GtkPageOrientation o = gtk_page_setup_get_orientation(p);
    r->orientation =
        (o == GTK_PAGE_ORIENTATION_LANDSCAPE || o == GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE) ? 2 : 1;
    GtkPaperSize* size = gtk_page_setup_get_paper_size(p);
    r->paperwidth = int32_t(gtk_paper_size_get_width(size, GTK_UNIT_POINTS) + 0.5);
    r->paperheight = int32_t(gtk_paper_size_get_height(size, GTK_UNIT_POINTS) + 0.5);
}

void readsettings(GtkPrintSettings* s, PMDialogRecord* r) {
    puttext(r->printer, gtk_print_settings_get_printer(s));
    r->file[0] = '\0';
    if (const gchar* uri = gtk_print_settings_get(s, GTK_PRINT_SETTINGS_OUTPUT_URI)) {
        gchar* file = g_filename_from_uri(uri, nullptr, nullptr);
        puttext(r->file, file);
        g_free(file);
    }
    r->copies = std::max(1, gtk_print_settings_get_n_copies(s));
    r->first = 0, r->last = 0;
    if (gtk_print_settings_get_print_pages(s) == GTK_PRINT_PAGES_RANGES) {
        gint n = 0;
        GtkPageRange* ranges = gtk_print_settings_get_page_ranges(s, &n);
        for (gint i = 0; i < n; i++) {
            const int32_t first = ranges[i].start + 1, last = std::max(ranges[i].start, ranges[i].end) + 1;
            r->first = r->first ? std::min(r->first, first) : first;
            r->last = std::max(r->last, last);
        }
        g_free(ranges);
    }
}

struct PrintRun {
    PMDialogRecord* record;
    bool accepted;
};

// The job begins: the dialog was accepted. What it chose is read, and the operation stops here.
void beginprint(GtkPrintOperation* op, GtkPrintContext* context, gpointer data) {
    auto* run = static_cast<PrintRun*>(data);
    run->accepted = true;
    GtkPrintSettings* s = gtk_print_operation_get_print_settings(op);
    if (s) {
        readsettings(s, run->record);
        if (gKeptSettings) g_object_unref(gKeptSettings);
        gKeptSettings = gtk_print_settings_copy(s);
    }
    if (GtkPageSetup* p = gtk_print_context_get_page_setup(context)) readpagesetup(p, run->record);
    gtk_print_operation_cancel(op);
}

// Nothing is drawn through the operation: the program prints the pages itself.
void drawpage(GtkPrintOperation*, GtkPrintContext*, gint, gpointer) {}

int16_t printdialog(PMDialogRecord* record) {
    GtkPrintOperation* op = gtk_print_operation_new();
    GtkPrintSettings* s = startsettings(record);
    GtkPageSetup* p = startpagesetup(record);
    gtk_print_operation_set_print_settings(op, s);
    gtk_print_operation_set_default_page_setup(op, p);
    gtk_print_operation_set_n_pages(op, std::max(1, record->pages));
    if (record->title[0]) gtk_print_operation_set_job_name(op, record->title);
    PrintRun run{record, false};
    g_signal_connect(op, "begin-print", G_CALLBACK(beginprint), &run);
    g_signal_connect(op, "draw-page", G_CALLBACK(drawpage), &run);
    GError* error = nullptr;
    gtk_print_operation_run(op, GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG, nullptr, &error);
    if (error) g_error_free(error);
    g_object_unref(p);
    g_object_unref(s);
    g_object_unref(op);
    return run.accepted ? kPMDialogAccepted : kPMDialogCancelled;
}

int16_t pagesetupdialog(PMDialogRecord* record) {
    GtkWidget* dialog = gtk_page_setup_unix_dialog_new("Page Setup", nullptr);
    auto* d = GTK_PAGE_SETUP_UNIX_DIALOG(dialog);
    GtkPageSetup* p = startpagesetup(record);
    gtk_page_setup_unix_dialog_set_page_setup(d, p);
    if (gKeptSettings) gtk_page_setup_unix_dialog_set_print_settings(d, gKeptSettings);
    const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    if (response == GTK_RESPONSE_OK) readpagesetup(gtk_page_setup_unix_dialog_get_page_setup(d), record);
    gtk_widget_destroy(dialog);
    g_object_unref(p);
    while (gtk_events_pending()) gtk_main_iteration();
    return response == GTK_RESPONSE_OK ? kPMDialogAccepted : kPMDialogCancelled;
}

const PMDialogCalls kCalls{printdialog, pagesetupdialog};

}  // namespace

extern "C" __attribute__((visibility("default"))) const PMDialogCalls* tolvane_print_dialogs() {
    return &kCalls;
}
