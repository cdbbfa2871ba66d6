// Printing cards and fields (see printcardRT.h).
#include "runtime/picturesio/printcardRT.h"

#include "platform/memory/Memory.h"
#include "platform/print/Printers.h"
#include "platform/quartz/PDF.h"
#include "platform/quickdraw/QDText.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/Regions.h"
#include "platform/time/Timing.h"
#include "platform/toolbox/ToolboxEvents.h"
#include "runtime/appshell/mainRT_field.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/commands/printRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/fieldext/fieldprintRT.h"
#include "runtime/functions/funtextRT.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/spotpredRT.h"
#include "runtime/objectrefs/utilRT_dirs.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/transMP_text.h"
#include "runtime/picturesio/exportimageRT.h"
#include "runtime/rendering/drawcardRT.h"
#include "runtime/rendering/drawpassRT.h"
#include "runtime/seams/PrintSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/textengine/weRT.h"
#include "runtime/types/cardform.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/pathformRT.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

PrintState& state() {
    return mainglobals.commands.print;
}

// The text engine's room for a field's temporary instance.
constexpr uint32_t kFieldAllotment = 4096;
// The pixel depth cards are drawn at for their pages.
constexpr int16_t kPrintDepth = 32;
// The largest row and height of a rasterized card's pixels.
constexpr int64_t kRasterRowBytes = 16383, kRasterRows = 65535;
// The frame's grey.
constexpr uint16_t kFrameGrey = 0x7FFF;

// A job: its print session, its file, and whether the file goes to a printer at the end.
struct Job {
    PMPrintSession session = 0;
    std::string path;
    bool spool = false;
    bool preview = false;
    std::string title;  // UTF-8
};

int16_t platformerror(OSStatus err) {
    printerrorresult(err);
    return kErrPrintFailed;
}

// A file of the temporary folder for a job's pages.
std::string spoolpath() {
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/tvprintXXXXXX.pdf";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const int fd = mkstemps(buf.data(), 4);
    if (fd < 0) return std::string();
    close(fd);
    return std::string(buf.data());
}

// The job's title: the job name given, else the window's name, else "Untitled".
std::string jobtitle(const WindRecord& w) {
    const PrintState& s = state();
    std::string title = "Untitled";
    const std::string name = windowname(w.windata);
    if (!name.empty()) title = name;
    if ((s.options & kPrintJobName) && !s.jobtext.empty()) title = s.jobtext;
    return PMMacRomanToUTF8(title);
}

// Starts the job of one print command at the destination its options choose, or in the file the
// print dialog chose (`dialogfile`, a path of this system; empty none).
int16_t beginjob(const std::string& title, const std::string& dialogfile, Job* job) {
    PrintState& s = state();
    job->title = title;
    if (s.options & kPrintToFile) {
        if (int16_t err = printfilepath(s.jobtext, &job->path)) return err;
    } else if (!dialogfile.empty() && !(s.options & kPrintToPreview)) {
        job->path = dialogfile;
    } else {
        job->preview = (s.options & kPrintToPreview) != 0;
        if (!job->preview) {
            const std::string printer = s.printer.empty() ? DefaultPrinterName() : s.printer;
            if (printer.empty()) return kErrNoPrinterSelected;
            job->spool = true;
        }
        job->path = spoolpath();
        if (job->path.empty()) return platformerror(kPMCannotWrite);
    }
    if (OSStatus err = PMCreatePDFSession(job->path, &job->session)) {
        job->session = 0;
        return platformerror(err);
    }
    return 0;
}

// Shows a preview file with the desktop's viewer, when there is a desktop.
void showpreview(const std::string& path) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return;
    const pid_t pid = fork();
    if (pid == 0) {
        execlp("xdg-open", "xdg-open", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
}

// Ends the job: the PDF written, and sent to the printer or shown when that is where it goes. 0 or 135.
int16_t endjob(Job* job) {
    if (!job->session) return 0;
    const OSStatus err = PMRelease(job->session);
    job->session = 0;
    int16_t answer = err ? platformerror(err) : int16_t(0);
    if (!answer && job->spool) {
        const PrintState& s = state();
        if (PrintFileToPrinter(s.printer, job->path, job->title, s.copies) == 0)
            answer = platformerror(kPMNoSession);
    }
    if (!answer && job->preview) showpreview(job->path);
    if (job->spool) unlink(job->path.c_str());
    return answer;
}

std::string recordname(Handle record, size_t offset) {
    if (!HandleIsLive(record) || GetHandleSize(record) < Size(offset + 4)) return std::string();
    const Handle name = peekhandle(HandlePtr(record), offset);
    if (!HandleIsLive(name)) return std::string();
    std::string s(reinterpret_cast<const char*>(HandlePtr(name)), size_t(GetHandleSize(name)));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || uint8_t(s.back()) == 0xCA)) s.pop_back();
    return s.empty() ? std::string("Untitled") : s;
}

// The printLabel text with its "[[expression]]" parts evaluated in the print command's context; false
// when an expression fails (merge leaves it marked "[?...?]"), or outside a print command when the text
// has expressions.
bool mergedlabel(Handle label, std::string* out) {
    std::string text(reinterpret_cast<const char*>(HandlePtr(label)), size_t(GetHandleSize(label)));
    if (text.find("[[") == std::string::npos) {
        *out = text;
        return true;
    }
    const PrintState& s = mainglobals.commands.print;
    if (!s.labelhier) return false;
    fred cell{};
    if (handtofred(label, &cell) != 0) return false;
    merge(s.labelhier, s.labelatom, s.labelcode, s.labelvars, &cell);
    Handle merged{};
    const bool ok = fredtonewh(&cell, &merged) == 0 && merged;
    disposfred(&cell);
    if (!ok) return false;
    out->assign(reinterpret_cast<const char*>(HandlePtr(merged)), size_t(GetHandleSize(merged)));
    DisposeHandle(merged);
    return out->find("[?") == std::string::npos || text.find("[?") != std::string::npos;
}

// The label's lines: the printLabel text (none when its expressions fail), else the window and card
// names with the time, and the card, window and project (its file's name) with the date.
std::vector<std::string> labellines(const WindRecord& w) {
    std::vector<std::string> lines;
    const Handle label = mainglobals.appshell.printlabel;
    if (HandleIsLive(label) && GetHandleSize(label) > 0) {
        std::string text;
        if (!mergedlabel(label, &text)) return lines;
        // Every return ends a line (two in a row make an empty one); a final return adds none.
        size_t from = 0;
        while (from < text.size()) {
            const size_t at = text.find('\r', from);
            lines.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
            if (at == std::string::npos) break;
            from = at + 1;
        }
        return lines;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char clock[32], date[32];
    std::strftime(clock, sizeof clock, "%I:%M:%S %p", &local);
    std::strftime(date, sizeof date, "%a, %b %d, %Y", &local);
    const std::string window = recordname(w.windata, offsetof(WindObject, name));
    const std::string card = recordname(w.cardata, offsetof(CardObject, name));
    std::string project;
    if (w.path && HandleIsLive(w.path->name))
        project.assign(reinterpret_cast<const char*>(HandlePtr(w.path->name)),
                       size_t(GetHandleSize(w.path->name)));
    char second[512];
    std::snprintf(second, sizeof second, "Card %ld ID %ld of wd %ld of project \"%s\"\t%s", long(w.cardnum),
                  long(w.carduser), long(w.windnum), project.c_str(), date);
    lines.push_back(window + ": " + card + "\t" + clock);
    lines.push_back(second);
    return lines;
}

// Draws a label line at the baseline: the text before a tab at the left, the rest right-aligned at
// the width; a line without a tab centred.
void drawlabelline(const std::string& line, int16_t h0, int16_t baseline, int16_t width) {
    auto draw = [](const std::string& s, int16_t h, int16_t v) {
        MoveTo(h, v);
        DrawText(s.data(), 0, int16_t(std::min<size_t>(s.size(), 255)));
    };
    auto widthof = [](const std::string& s) {
        return TextWidth(s.data(), 0, int16_t(std::min<size_t>(s.size(), 255)));
    };
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) {
        draw(line.substr(0, tab), h0, baseline);
        std::string right = line.substr(tab + 1);
        while (!right.empty() && (right.back() == ' ' || right.back() == '\t' || right.back() == '\r'))
            right.pop_back();
        const int16_t x = int16_t(std::max(0, width - std::min<int32_t>(widthof(right), width - 3)));
        draw(right, int16_t(h0 + x), baseline);
    } else {
        const int16_t x = int16_t(std::max(0, (width - std::min<int32_t>(widthof(line), width - 3)) / 2));
        draw(line, int16_t(h0 + x), baseline);
    }
}

// The card of the window record drawn into a new world of its size as its window draws it: over the
// window's theme background, the same pixels as the card's image. 0, 37 or 134.
int16_t drawcard(const WindRecord* w, GWorldPtr* out) {
    const Rect card = cardbounds(*w);
    if (card.right <= 0 || card.bottom <= 0) return kErrPrintPicture;
    if (nomemoryfor(int64_t(card.right) * card.bottom * (kPrintDepth / 8))) return kErrNoMemory;
    const WindRecord saved = mainglobals.appshell.currwind;
    mainglobals.appshell.currwind = *w;
    const int16_t err = cardtogworld(out, &card, 0);
    mainglobals.appshell.currwind = saved;
    return err ? kErrPrintPicture : int16_t(0);
}

// The card of the window record inside src recorded as a one-page PDF document of src's size, its spots
// as vectors where they have a vector form (drawcardpdf); 0 when it cannot be made.
CGPDFDocumentRef drawcardvectors(const WindRecord* w, const Rect* src) {
    const CGRect box = CGRectMake(0, 0, src->right - src->left, src->bottom - src->top);
    CGContextRef pdf = CGPDFContextCreate(&box);
    if (!pdf) return 0;
    CGPDFContextBeginPage(pdf);
    const WindRecord saved = mainglobals.appshell.currwind;
    mainglobals.appshell.currwind = *w;
    const int16_t err = drawcardpdf(pdf, src, 0);
    mainglobals.appshell.currwind = saved;
    const CGPDFDocumentRef doc = err ? 0 : CGPDFContextCreateDocument(pdf);
    CGContextRelease(pdf);
    return doc;
}

// How many pixels a point a rasterized card is made at: doubled up to three times, each time only while
// a row of the doubled width stays within kRasterRowBytes at the print depth and the doubled height
// within kRasterRows.
int32_t rasterscale(int32_t w, int32_t h) {
    int32_t f = 1;
    for (int32_t i = 0; i < 3; i++) {
        if (int64_t(w) * f * 2 * (kPrintDepth / 8) > kRasterRowBytes || int64_t(h) * f * 2 > kRasterRows)
            break;
        f *= 2;
    }
    return f;
}

int32_t ceildiv(int32_t a, int32_t b) {
    return b > 0 ? (a + b - 1) / b : 1;
}

}  // namespace

PMPageFormatRecord printpageformat() {
    const PrintState& s = state();
    int32_t w = s.paperwidth, h = s.paperheight;
    if (w <= 0 || h <= 0) {
        w = kLetterWidth, h = kLetterHeight;
        const std::string printer = s.printer.empty() ? DefaultPrinterName() : s.printer;
        for (const PrinterEntry& e : ListPrinters())
            if (e.name == printer && !e.media.empty()) {
                int32_t mw = 0, mh = 0;
                if (MediaSizeInPoints(e.media, &mw, &mh)) w = mw, h = mh;
            }
    }
    if (s.orientation == 2 && w < h) std::swap(w, h);
    if (s.orientation != 2 && w > h) std::swap(w, h);
    return PMPaperPageFormat(w, h, kPrintEdgeTop, kPrintEdgeLeft, kPrintEdgeBottom, kPrintEdgeRight);
}

int16_t printfilepath(const std::string& text, std::string* path) {
    const std::string t = PMMacRomanToUTF8(text);
    if (t.find('/') != std::string::npos) {
        *path = t;
        return 0;
    }
    if (t.find(':') != std::string::npos) {
        char here[PATH_MAX];
        return hfsutf8toposix(t, getcwd(here, sizeof here) ? here : "/", path) == noErr ? int16_t(0)
                                                                                        : kErrNoSuchVolume;
    }
    const char* home = std::getenv("HOME");
    const std::string desktop = std::string(home ? home : "") + "/Desktop";
    struct stat st {};
    if (!home || stat(desktop.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kErrNoSuchVolume;
    *path = desktop + "/" + t;
    return 0;
}

int16_t deskprint(PMPrintSession session, const PMPageFormatRecord* format, const WindRecord* window,
                  const Rect* area) {
    PrintState& s = state();
    if (PMSessionError(session) == -128) return kPrintCancelled;
    const uint32_t o = s.options;
    // The page area in the coordinates of the printable rectangle, whose top-left is 0,0.
    const int16_t tilew = int16_t(std::lround(format->page.right - format->page.left));
    const int16_t tileh = int16_t(std::lround(format->page.bottom - format->page.top));
    const int16_t pageleft = int16_t(std::lround(format->page.left - format->paper.left));
    const int16_t pagetop = int16_t(std::lround(format->page.top - format->paper.top));
    const Rect printable{0, 0, tileh, tilew};
    Rect pagearea = printable;
    std::vector<std::string> label;
    int32_t band = 0;
    if (o & kPrintLabel) {
        label = labellines(*window);
        // A label whose expressions fail is no label: no band is kept for it.
        if (!label.empty()) band = int32_t(label.size()) * kPrintLabelLine + kPrintLabelMargin;
        pagearea.bottom = int16_t(pagearea.bottom - band);
    }
    if (o & kPrintFrame) InsetRect(&pagearea, 1, 1);
    const Rect card = cardbounds(*window);
    const Rect src = area ? *area : card;
    const int32_t w = src.right - src.left, h = src.bottom - src.top;
    int32_t htiles = 1, vtiles = 1;
    if (!(o & kPrintScale)) {
        htiles = ceildiv(w, tilew);
        vtiles = ceildiv(h + band, tileh);
        if ((o & kPrintFrame) && w == tilew) htiles++;
        if ((o & kPrintFrame) && !(o & kPrintLabel) && h == tileh) vtiles++;
    }
    GWorldPtr world = 0;
    // A window drawn through Quartz prints its card as vectors, one drawing placed on every tile, or
    // with "rasterized" as the pixels of that drawing made at up to eight pixels a point; a window drawn
    // through QuickDraw alone prints the card's pixels, which have no finer form.
    CGPDFDocumentRef vectors = 0;
    if (windowUsesQuartz(window)) {
        if (nomemoryfor(int64_t(w) * h * (kPrintDepth / 8))) return kErrNoMemory;
        vectors = drawcardvectors(window, &src);
        if (!vectors) return kErrPrintPicture;
        if (o & kPrintRasterized) {
            const int32_t f = rasterscale(w, h);
            if (nomemoryfor(int64_t(w) * f * h * f * (kPrintDepth / 8))) {
                CGPDFDocumentRelease(vectors);
                return kErrNoMemory;
            }
            const CGPDFDocumentRef pixels = CGPDFDocumentCreateRasterized(vectors, 1, f);
            CGPDFDocumentRelease(vectors);
            vectors = pixels;
            if (!vectors) return kErrPrintPicture;
        }
    } else if (int16_t err = drawcard(window, &world)) {
        return err;
    }
    // The pixels go onto the pages next: without room for them nothing would print, and the job says so.
    if (nomemoryfor(int64_t(w) * h * (kPrintDepth / 8))) {
        if (world) DisposeGWorld(world);
        CGPDFDocumentRelease(vectors);
        return kErrNoMemory;
    }
    Rect dest{0, 0, int16_t(h), int16_t(w)};
    if (o & kPrintScale) {
        const double aw = pagearea.right - pagearea.left, ah = pagearea.bottom - pagearea.top;
        const double f = std::min(aw / w, ah / h);
        dest = Rect{pagearea.top, pagearea.left, int16_t(pagearea.top + std::lround(h * f)),
                    int16_t(pagearea.left + std::lround(w * f))};
    }
    if (o & kPrintCenter) {
        const int16_t dw = int16_t(dest.right - dest.left), dh = int16_t(dest.bottom - dest.top);
        const int16_t aw = int16_t(pagearea.right - pagearea.left),
                      ah = int16_t(pagearea.bottom - pagearea.top);
        if (dw < aw) OffsetRect(&dest, int16_t(pagearea.left + (aw - dw) / 2 - dest.left), 0);
        if (dh < ah) OffsetRect(&dest, 0, int16_t(pagearea.top + (ah - dh) / 2 - dest.top));
    }
    if (o & kPrintFrame) OffsetRect(&dest, 1, 1);

    int16_t err = 0;
    CGrafPtr savedport;
    GDHandle saveddevice;
    GetGWorld(&savedport, &saveddevice);
    RgnHandle pageclip = NewRgn();
    SetRectRgn(pageclip, pageleft, pagetop, int16_t(pageleft + tilew), int16_t(pagetop + tileh));
    for (int32_t c = 0; c < htiles && !err; c++) {
        for (int32_t r = 0; r < vtiles && !err && s.pagecount < s.lastpage; r++) {
            s.pagecount++;
            if (s.pagecount < s.firstpage) continue;
            if (CheckEventQueueForUserCancel()) {
                err = kPrintCancelled;
                break;
            }
            if (OSStatus e = PMSessionBeginPage(session, format, nullptr)) {
                err = platformerror(e);
                break;
            }
            CGrafPtr port = 0;
            if (OSStatus e = PMSessionGetGraphicsContext(session, kPMGraphicsContextQuickDraw, &port)) {
                PMSessionEndPage(session);
                err = platformerror(e);
                break;
            }
            SetGWorld(port, 0);
            // The tile's top-left of the card's page image lies at the printable rectangle's top-left.
            const int16_t dh = int16_t(pageleft - c * tilew), dv = int16_t(pagetop - r * tileh);
            Rect d = dest;
            OffsetRect(&d, dh, dv);
            if (vectors) {
                const Rect tile{pagetop, pageleft, int16_t(pagetop + tileh), int16_t(pageleft + tilew)};
                if (OSStatus e = PMSessionDrawPDFDocument(session, vectors, &d, &tile))
                    err = platformerror(e);
            } else {
                CopyBits(GetPortBitMapForCopyBits(world), GetPortBitMapForCopyBits(port), &src, &d, srcCopy,
                         pageclip);
            }
            if (!label.empty()) {
                TextFont(kPrintLabelFont);
                TextSize(kPrintLabelSize);
                TextFace(0);
                const int16_t width = std::max<int16_t>(int16_t(dest.right), printable.right);
                const int32_t lines = int32_t(label.size());
                for (int32_t i = 1; i <= lines; i++) {
                    const int32_t baseline =
                        printable.bottom - (lines - i) * kPrintLabelLine - kPrintLabelMargin;
                    drawlabelline(label[size_t(i - 1)], pageleft, int16_t(pagetop + baseline), width);
                }
            }
            if (o & kPrintFrame) {
                PenNormal();
                const RGBColor grey{kFrameGrey, kFrameGrey, kFrameGrey}, black{0, 0, 0};
                RGBForeColor(&grey);
                Rect f = d;
                InsetRect(&f, -1, -1);
                ClipRect(&f);
                FrameRect(&f);
                RGBForeColor(&black);
            }
            SetGWorld(savedport, saveddevice);
            if (OSStatus e = PMSessionEndPage(session)) err = platformerror(e);
        }
    }
    SetGWorld(savedport, saveddevice);
    DisposeRgn(pageclip);
    if (world) DisposeGWorld(world);
    CGPDFDocumentRelease(vectors);
    return err;
}

namespace {

// The user's cancel between two cards of a run: the abort check of the statement loop, asked with the
// tick count of now so that it looks at the event queue whenever its poll interval has passed (a card
// takes far longer to print than a statement to run). 48 to stop, else 0.
int16_t cardsaborted() {
    return mainglobals.hooks.interp.isabort(TickCount());
}

// Prints `count` cards of the current window from its current card on, going to each next card
// with lockMessages set, so that no open or close messages are sent. After each card change the
// user may cancel: the run stops with 48 (the page's own cancel check answers 62). The window stays
// on the last card it went to.
int16_t printutil(PMPrintSession session, const PMPageFormatRecord* format, int32_t count, const Rect* area) {
    PrintState& s = state();
    const uint8_t lock = mainglobals.interpreter.lockmessages;
    mainglobals.interpreter.lockmessages = 1;
    int16_t err = 0;
    for (int32_t i = 0; i < count && s.pagecount < s.lastpage; i++) {
        if (i > 0) {
            CardForm form{};
            form.card.how = hownext;
            form.card.value = mainglobals.appshell.currwind.cardnum;
            err = gotowindow(&form);
            disposeform(&form);
            if (err || (err = cardsaborted()) != 0) break;
        }
        const WindRecord w = mainglobals.appshell.currwind;
        if ((err = deskprint(session, format, &w, area)) != 0) break;
    }
    mainglobals.interpreter.lockmessages = lock;
    return err;
}

// The text instance of the field a request names: the one it has, else a temporary one made from
// its stored text (*temporary then says so).
int16_t fieldinstance(const ObjectDescriptor* desc, WEReference* out, bool* temporary) {
    *temporary = false;
    if (WEReference we = getreadwerec(desc)) {
        *out = we;
        return 0;
    }
    const uint8_t* spot = HandlePtr(desc->spotlist) + size_t(desc->spotindex) * sizeof(SpotRecord);
    Rect b;
    std::memcpy(&b, spot + spotboundsoff, sizeof b);
    const LongRect r{b.top, b.left, b.bottom, b.right};
    TextEngineSeam& te = textengine();
    WEReference we = 0;
    if (te.WENew(&r, &r, kFieldAllotment, &we) != 0 || !we) return kErrPrintFailed;
    te.weconfigure(fieldnowrap(spot) != 0, peek16(spot, spottypeoff) == spotscrollingfield, true,
                   fieldisreadonly(spot) != 0, fieldismonostyle(spot) != 0, we);
    uint8_t copy[sizeof(SpotRecord)];
    std::memcpy(copy, spot, sizeof copy);
    wenewunpacktext(copy, we);
    *out = we;
    *temporary = true;
    return 0;
}

int16_t printfield(const PrintRequest* q, PMPrintSession session, const PMPageFormatRecord* format) {
    WEReference we = 0;
    bool temporary = false;
    if (int16_t err = fieldinstance(&q->desc, &we, &temporary)) return err;
    const PMPrintSettingsRecord settings{1, kPMPrintAllPages};
    const FieldPrintRequest request{we, FourCC("TEXT"), session, format, &settings};
    DoPrint(&request);
    if (temporary) textengine().WEDispose(we);
    return 0;
}

// Prints the request's pages into the session.
int16_t printpages(const PrintRequest* q, PMPrintSession session, const PMPageFormatRecord* format) {
    if (q->target == kPrintTargetField) return printfield(q, session, format);
    const Rect* area = q->hasarea ? &q->area : nullptr;
    if (q->count == -1) return deskprint(session, format, &q->desc.wind, area);
    if (q->count == -2) {
        const WindRecord w = mainglobals.appshell.currwind;
        return deskprint(session, format, &w, area);
    }
    return printutil(session, format, q->count, area);
}

// The job held open, kept in the print state between commands.
Job heldjob() {
    const PrintState& s = state();
    Job job;
    job.session = s.jobsession;
    job.path = s.jobpath;
    job.spool = s.jobspooled != 0;
    job.preview = (s.jobstate & kPrintToPreview) != 0;
    job.title = s.jobtitle;
    return job;
}
void keepjob(const Job& job) {
    PrintState& s = state();
    s.jobsession = job.session;
    s.jobpath = job.path;
    s.jobspooled = job.spool ? 1 : 0;
    s.jobtitle = job.title;
}

}  // namespace

int16_t printjob(const PrintRequest* q) {
    PrintState& s = state();
    s.pagecount = 0, s.firstpage = 1, s.lastpage = kPrintLastPage;
    if (s.jobstate) {
        const PMPageFormatRecord format = printpageformat();
        const int16_t err = printpages(q, heldjob().session, &format);
        if (err) closebatchprintsession();
        return err;
    }
    const WindRecord& w = q->count == -1 ? q->desc.wind : mainglobals.appshell.currwind;
    if (s.rangefirst > 0) s.firstpage = s.rangefirst, s.lastpage = std::max(s.rangefirst, s.rangelast);
    // The dialogs may change the paper, the orientation, the printer and the range.
    const std::string title = jobtitle(w);
    std::string dialogfile;
    const PMPageFormatRecord offered = printpageformat();
    const int32_t pages = q->target == kPrintTargetCard && q->count > 0 ? q->count : 1;
    if (int16_t err = printdialogs(title, pages, int32_t(offered.paper.right - offered.paper.left),
                                   int32_t(offered.paper.bottom - offered.paper.top), &dialogfile))
        return err;
    const PMPageFormatRecord format = printpageformat();
    Job job;
    if (int16_t err = beginjob(title, dialogfile, &job)) return err;
    // Later commands print without dialogs until a "with" option or open and close printing change it.
    s.dialogmode = int16_t(s.dialogmode | kPrintNoDialogs);
    const int16_t err = printpages(q, job.session, &format);
    const int16_t ended = endjob(&job);
    return err ? err : ended;
}

int16_t openbatchprintsession(int16_t destination, const std::string& path) {
    PrintState& s = state();
    if (s.jobstate) return kErrPrintJobOpen;
    s.saveddialogmode = s.dialogmode;
    uint32_t bits = 0;
    if (destination == kPrintDestinationFile) bits = kPrintToFile;
    if (destination == kPrintDestinationPreview) bits = kPrintToPreview;
    const uint32_t progress = s.options & kPrintWithoutProgress;
    s.options = bits | progress;
    std::string title = s.jobtext;
    if (title.empty()) {
        const std::string name = windowname(mainglobals.appshell.currwind.windata);
        title = name.empty() ? std::string("Untitled") : name;
    }
    const std::string name = s.jobtext;
    if (destination == kPrintDestinationFile) s.jobtext = path;
    // A job for a printer shows the dialogs the mode lets show once, as it opens.
    std::string dialogfile;
    int16_t err = 0;
    if (destination == kPrintDestinationPrinter) {
        const PMPageFormatRecord offered = printpageformat();
        err = printdialogs(PMMacRomanToUTF8(title), 1, int32_t(offered.paper.right - offered.paper.left),
                           int32_t(offered.paper.bottom - offered.paper.top), &dialogfile);
    }
    Job job;
    if (!err) err = beginjob(PMMacRomanToUTF8(title), dialogfile, &job);
    s.jobtext = name;
    if (err) {
        s.dialogmode = s.saveddialogmode;
        s.saveddialogmode = 0, s.jobstate = 0, s.options = 0;
        return err;
    }
    keepjob(job);
    s.jobstate = kPrintJobOpen | bits | progress;
    return 0;
}

int16_t closebatchprintsession() {
    PrintState& s = state();
    if (!s.jobstate) return 0;
    Job job = heldjob();
    const int16_t err = endjob(&job);
    keepjob(Job{});
    s.dialogmode = s.saveddialogmode;
    s.saveddialogmode = 0, s.jobstate = 0, s.options = 0;
    return err;
}

namespace {

class PictureJobs : public PrintSeam {
  public:
    int16_t printjob(const PrintRequest* request) override { return ::printjob(request); }
    int16_t openprintjob(int16_t destination, const std::string& path) override {
        return openbatchprintsession(destination, path);
    }
    int16_t closeprintjob() override { return closebatchprintsession(); }
};

PictureJobs gPictureJobs;

}  // namespace

PrintSeam& picturejobs() {
    return gPictureJobs;
}
