// List reports, Page Setup and Print (see printMP.h).
#include "editor/shell/printMP.h"

#include "editor/core/mainglobalsMP.h"
#include "editor/core/messagesMP.h"
#include "editor/shell/prefsMP.h"
#include "editor/shell/windowsMP.h"
#include "platform/print/PrintDialogs.h"
#include "platform/print/PrintSession.h"
#include "platform/print/Printers.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/toolbox/Windows.h"
#include "platform/cf/CFObjects.h"
#include "platform/cf/CFPreferences.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace pellamy {

namespace {

// The page format until Page Setup gives one: US Letter with half-inch edges.
constexpr double kLetterEdge = 36;

// Appends as much of the text as keeps the line within 255 bytes.
void append(StringPtr line, const std::string& text) {
    for (const char c : text) {
        if (line[0] == 255) return;
        // The length byte is raised first and then used as the index: with three characters in the
        // line, the next goes to line[4] and the length becomes 4.
        line[++line[0]] = uint8_t(c);
    }
}

// v is the baseline, and text points past any length byte, since count gives the length.
void drawat(int16_t h, int16_t v, const uint8_t* text, int16_t count) {
    MoveTo(h, v);
    DrawText(text, 0, count);
}

// Opens a page of the job, makes its port current and draws the two header lines. On an error no
// page stays open and the caller's port is still the current one.
int16_t beginpage() {
    EditorShellState& shell = editorglobals.shell;
    GrafPtr saved = 0;
    GetPort(&saved);
    if (const OSStatus err = PMSessionBeginPage(shell.printsession, &pageformat(), nullptr))
        return int16_t(err);
    CGrafPtr port = 0;
    if (const OSStatus err =
            PMSessionGetGraphicsContext(shell.printsession, kPMGraphicsContextQuickDraw, &port)) {
        // The page was already begun, so it is ended before the error goes back.
        PMSessionEndPage(shell.printsession);
        return int16_t(err);
    }
    // Kept in the shared state because the page outlives this call: printline puts the port back
    // when the page is full or the report ends.
    shell.printsavedport = saved;
    SetPort(port);
    Rect bounds;
    GetPortBounds(port, &bounds);
    ClipRect(&bounds);
    const Rect& page = shell.printpage;
    TextFont(kReportFont);
    TextSize(kReportSize);
    TextFace(bold);
    drawat(int16_t(page.left + kReportMargin), int16_t(page.top + kReportTitleAt), shell.printheader + 1,
           shell.printheader[0]);
    const std::time_t now = std::time(nullptr);
    char date[64] = {}, time[32] = {};
    std::strftime(date, sizeof date, "%A, %B %e, %Y", std::localtime(&now));
    std::strftime(time, sizeof time, "%H:%M", std::localtime(&now));
    // append reads the length byte, so the line has to start out empty.
    Str255 label, line = {0};
    editorstring(kReportStrings, kReportPageLabel, label);
    char number[16];
    // The number is padded to four places: with the built-in label, page 7 ends the line as "
    // Page   7".
    std::snprintf(number, sizeof number, "%4d", int(shell.printpageno));
    append(line, date);
    append(line, "  ");
    append(line, time);
    append(line, label[0] ? std::string(reinterpret_cast<const char*>(label + 1), label[0]) : "    Page");
    append(line, number);
    drawat(int16_t(page.left + kReportMargin), int16_t(page.top + kReportDateAt), line + 1, line[0]);
    TextFace(normal);
    return 0;
}

}  // namespace

const PMPageFormatRecord& pageformat() {
    EditorShellState& shell = editorglobals.shell;
    // The first call settles the format and sets the flag, so code that wants to try a stored
    // format must do so before calling this.
    if (!shell.hasprintformat) {
        shell.printformat = PMLetterPageFormat(kLetterEdge, kLetterEdge, kLetterEdge, kLetterEdge);
        shell.hasprintformat = 1;
    }
    return shell.printformat;
}

int16_t printline(int16_t mode, ConstStr255Param text) {
    EditorShellState& shell = editorglobals.shell;
    if (mode == kReportStart) {
        const PMRect& p = pageformat().page;
        shell.printpage = Rect{int16_t(p.top), int16_t(p.left), int16_t(p.bottom), int16_t(p.right)};
        int16_t font = 0, size = 0;
        uint8_t face = 0;
        GrafPtr port = 0;
        // The font is measured in whatever port is current, so that port's font and size are read
        // first and put back afterwards.
        GetPort(&port);
        GetPortTextStyle(port, &font, &size, &face);
        TextFont(kReportFont);
        TextSize(kReportSize);
        FontInfo fi{};
        GetFontInfo(&fi);
        TextFont(font);
        TextSize(size);
        // At least 1, since the next statement divides by it.
        shell.printlineheight = int16_t(std::max(1, fi.ascent + fi.descent + fi.leading));
        // US Letter with half-inch edges leaves 720 points of height. Less the reserve of 70 that
        // is 650, and a line height of 12 gives 54 lines.
        shell.printlinesperpage =
            int16_t((shell.printpage.bottom - shell.printpage.top - kReportReserve) / shell.printlineheight);
        std::memcpy(shell.printheader, text, size_t(text[0]) + 1);
        shell.printline = 0;
        shell.printpageno = 1;
        // Measured once and kept for later reports, as the report font and size are constants.
        if (!shell.printemwidth)
            shell.printemwidth = CharWidthIn(kReportIndentChar, kReportFont, kReportSize, normal);
    }
    // A page is opened only when a call needs it, so a report that stops at a full page leaves no
    // empty one behind. If opening fails, the count stays 0 and the next call tries again.
    if (shell.printline == 0)
        if (const int16_t err = beginpage()) return err;
    // Null or empty text draws nothing but is still counted below, which leaves a blank line.
    if ((mode == kReportLine || mode == kReportLastLine) && text && text[0]) {
        TextFont(kReportFont);
        TextSize(kReportSize);
        TextFace(normal);
        // Leading spaces become an offset instead of being drawn: with an indent width of 7, "
        // end" skips two spaces and draws three characters 14 points right of the margin.
        int16_t spaces = 0;
        while (spaces < text[0] && text[1 + spaces] == ' ') spaces++;
        if (spaces < text[0])
            drawat(int16_t(shell.printpage.left + kReportMargin + spaces * shell.printemwidth),
                   int16_t(shell.printpage.top + kReportLinesAt + shell.printline * shell.printlineheight),
                   text + 1 + spaces, int16_t(text[0] - spaces));
    }
    shell.printline++;
    if (shell.printline >= shell.printlinesperpage || mode == kReportLastLine) {
        const OSStatus err = PMSessionEndPage(shell.printsession);
        // The port goes back before the error is looked at, so a page that fails to end does not
        // leave the page's port current.
        SetPort(shell.printsavedport);
        shell.printpageno++;
        shell.printline = 0;
        if (err) return int16_t(err);
    }
    return 0;
}

int16_t beginprintjob(const std::string& path) {
    EditorShellState& shell = editorglobals.shell;
    if (shell.printsession) return kPMPageAlreadyOpen;
    if (shell.printcopies == 0) shell.printcopies = 1;
    // A count left over from a report that stopped partway would make printline draw without
    // opening a page.
    shell.printline = 0;
    return int16_t(PMCreatePDFSession(path, &shell.printsession));
}

int16_t endprintjob() {
    EditorShellState& shell = editorglobals.shell;
    if (!shell.printsession) return kPMNoSession;
    // Read before the release, because the session can't be asked afterwards. An error from the
    // job itself takes precedence over one from closing it.
    const OSStatus first = PMSessionError(shell.printsession);
    const OSStatus err = PMRelease(shell.printsession);
    shell.printsession = 0;
    return int16_t(first ? first : err);
}

void MyReportPrintProblems(int16_t err) {
    if (!err) return;
    Str255 param;
    const std::string n = std::to_string(err);
    // The number has at most six characters, as in "-32768", so its length fits the length byte.
    param[0] = uint8_t(n.size());
    std::memcpy(param + 1, n.data(), n.size());
    setmessageparam(param);
    Str255 textline, none = {0};
    messagetext(kPrintAlerts, kPrintProblem, textline);
    if (!textline[0]) {
        const std::string t = "The document could not be printed (error " + n + ").";
        textline[0] = uint8_t(t.size());
        std::memcpy(textline + 1, t.data(), t.size());
    }
    editorglobals.hooks.core.alert(kDialogIconStop, textline, none, 1, none, none);
}

bool loadpageformat(const std::string& printer) {
    if (printer.empty()) return false;
    CFStringRef key = CFStringCreateWithCString(nullptr, printer.c_str(), kCFStringEncodingUTF8);
    CFPropertyListRef value = CFPreferencesCopyAppValue(key, editorprefsdomain());
    bool ok = false;
    if (value) {
        const bool data = CFGetTypeID(value) == CFDataGetTypeID();
        const uint8_t* bytes = data ? CFDataGetBytePtr(static_cast<CFDataRef>(value)) : nullptr;
        // The length is checked before any byte is read, and the loop runs only while ok holds, so
        // a value of another type never has its null pointer followed.
        ok = data && CFDataGetLength(static_cast<CFDataRef>(value)) == kFlatPageFormatBytes;
        double v[8] = {};
        for (int i = 0; ok && i < 8; i++) {
            uint64_t bits = 0;
            // The first byte ends up highest: 3F F0 followed by six zero bytes gives the bits of
            // 1.0.
            for (int k = 0; k < 8; k++) bits = bits << 8 | bytes[i * 8 + k];
            std::memcpy(&v[i], &bits, 8);
            ok = std::isfinite(v[i]);
        }
        // The paper must hold the page.
        ok = ok && v[0] < v[2] && v[1] < v[3] && v[4] >= v[0] && v[5] >= v[1] && v[6] <= v[2] &&
             v[7] <= v[3] && v[4] < v[6] && v[5] < v[7];
        if (ok) {
            editorglobals.shell.printformat =
                PMPageFormatRecord{{v[0], v[1], v[2], v[3]}, {v[4], v[5], v[6], v[7]}};
            editorglobals.shell.hasprintformat = 1;
        } else {
            // Setting a null value removes the key, so a rejected format is not met again at the
            // next load.
            CFPreferencesSetAppValue(key, nullptr, editorprefsdomain());
            CFPreferencesAppSynchronize(editorprefsdomain());
        }
        CFRelease(value);
    }
    CFRelease(key);
    return ok;
}

void storepageformat(const std::string& printer) {
    if (printer.empty()) return;
    // pageformat supplies US Letter when nothing is set, so there is a complete format to store.
    const PMPageFormatRecord& f = pageformat();
    const double v[8] = {f.paper.top, f.paper.left, f.paper.bottom, f.paper.right,
                         f.page.top,  f.page.left,  f.page.bottom,  f.page.right};
    std::vector<uint8_t> flat(kFlatPageFormatBytes);
    for (int i = 0; i < 8; i++) {
        uint64_t bits = 0;
        std::memcpy(&bits, &v[i], 8);
        // Shifts of 56 down to 0 put the highest byte first whatever the machine's byte order,
        // matching how loadpageformat reads them.
        for (int k = 0; k < 8; k++) flat[size_t(i * 8 + k)] = uint8_t(bits >> (56 - 8 * k));
    }
    CFStringRef key = CFStringCreateWithCString(nullptr, printer.c_str(), kCFStringEncodingUTF8);
    CFDataRef data = CFDataCreate(nullptr, flat.data(), CFIndex(flat.size()));
    CFPreferencesSetAppValue(key, data, editorprefsdomain());
    CFPreferencesAppSynchronize(editorprefsdomain());
    CFRelease(data);
    CFRelease(key);
}

void dopagesetup() {
    const std::string printer = DefaultPrinterName();
    // Must come before pageformat below, which would set the flag with US Letter and keep the
    // printer's stored format from being loaded.
    if (!editorglobals.shell.hasprintformat) loadpageformat(printer);
    PMDialogSettings settings;
    settings.printer = printer;
    const PMRect& paper = pageformat().paper;
    settings.paperwidth = int32_t(paper.right - paper.left);
    settings.paperheight = int32_t(paper.bottom - paper.top);
    // Cancelling, or a size that is not positive, keeps the current format. The flag needs no
    // setting here because pageformat has already set it.
    if (PMRunPageSetupDialog(&settings) == kPMDialogAccepted && settings.paperwidth > 0 &&
        settings.paperheight > 0)
        editorglobals.shell.printformat = PMPaperPageFormat(
            settings.paperwidth, settings.paperheight, kLetterEdge, kLetterEdge, kLetterEdge, kLetterEdge);
    // Kept after every Page Setup, accepted or not.
    storepageformat(printer);
}

void doprint(WindowRef window) {
    DeskEntry e;
    if (!getwind(window, &e)) return;
    PMDialogSettings settings;
    settings.title = WindowTitle(window);
    settings.copies = editorglobals.shell.printcopies ? editorglobals.shell.printcopies : 1;
    const int16_t answer = PMRunPrintDialog(&settings);
    if (answer == kPMDialogCancelled) return;
    // An answer that is neither accepted nor cancelled still prints, with the copy count kept from
    // before.
    if (answer == kPMDialogAccepted) editorglobals.shell.printcopies = int16_t(std::max(1, settings.copies));
    // A job for a printer goes through a PDF file of its own, handed to the scheduler at the end.
    const bool tofile = !settings.file.empty();
    std::string path = settings.file;
    if (!tofile) {
        char temp[] = "/tmp/pellamy-print-XXXXXX";
        // mkstemp fills in the X's in place and creates the file. Only the name is needed, so the
        // descriptor is closed at once.
        const int fd = mkstemp(temp);
        if (fd < 0) {
            MyReportPrintProblems(kPMCannotWrite);
            return;
        }
        close(fd);
        path = temp;
    }
    int16_t err = beginprintjob(path);
    // Read after beginprintjob, which turns a count of 0 into 1. For three copies, a file gets the
    // window printed three times, while a printer job prints it once and passes the 3 on.
    const int16_t copies = tofile ? editorglobals.shell.printcopies : int16_t(1);
    for (int16_t n = 0; !err && n < copies; n++) err = int16_t(runmain(kMsgPrint, 0, window));
    // Called even when printing the window failed, since a session left set would make the next
    // beginprintjob refuse.
    const int16_t ended = endprintjob();
    if (!err) err = ended;
    // The file is handed over only after endprintjob, which writes the PDF. A result of 0 or less
    // counts as no printer.
    if (!err && !tofile &&
        PrintFileToPrinter(settings.printer, path, settings.title, editorglobals.shell.printcopies) <= 0)
        err = kPMNoPrinter;
    // The temporary file goes on failure too, but a file the user chose is kept.
    if (!tofile) unlink(path.c_str());
    MyReportPrintProblems(err);
}

}  // namespace pellamy
