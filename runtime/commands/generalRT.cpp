// The small general commands, open and close, window selection, reshape, cycle, play, launch, pick and
// grab (see generalRT.h).
#include "runtime/commands/generalRT.h"
#include "runtime/commands/commandsown.h"

#include "platform/process/Process.h"
#include "platform/text/TextEncoding.h"
#include "platform/time/Timing.h"
#include "platform/quickdraw/QuickDraw.h"
#include "platform/toolbox/Controls.h"
#include "platform/toolbox/Feedback.h"
#include "platform/toolbox/Windows.h"
#include "runtime/commands/captureRT.h"
#include "runtime/commands/comRT.h"
#include "runtime/commands/formsRT.h"
#include "runtime/commands/goRT.h"
#include "runtime/commands/moveRT.h"
#include "runtime/commands/printRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/core/seams.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/senderRT.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/objectrefs/cardrefRT.h"
#include "runtime/objectrefs/objrefRT.h"
#include "runtime/objectrefs/convertRT.h"
#include "runtime/objectrefs/reftextRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/core/fatalRT.h"
#include "runtime/seams/DragSeam.h"
#include "runtime/seams/DrawSeam.h"
#include "runtime/seams/FieldSeam.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/seams/MediaSeam.h"
#include "runtime/seams/PrintSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/seams/WindowCommandSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_words.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kTickMicros = 16667;

void clearresult() {
    if (HandleIsLive(mainglobals.valuecore.resulttext))
        DebugSetHandleSize(mainglobals.valuecore.resulttext, 0);
}

int16_t abortpoll(uint32_t ticks) {
    return mainglobals.hooks.interp.isabort(ticks);
}

// Waits the ticks, polling the abort key: 0, or the abort's error.
int16_t pause(uint32_t ticks) {
    const uint32_t start = TickCount();
    for (;;) {
        const uint32_t now = TickCount();
        if (int16_t abort = abortpoll(now)) return abort;
        if (now - start >= ticks) return 0;
        usleep(useconds_t(kTickMicros / 2));
    }
}

int16_t endsor19(Atom* a, const uint8_t* text) {
    return atomends(a) ? int16_t(0) : errorword(kErrExpectedEndOfLine, a, text);
}

WindowCommandSeam& windows() {
    return windowcommandseam();
}

// Resolves the reference at the atom and releases it at once, keeping what the commands look at.
struct Resolved {
    uint16_t kind = kObjectNothing;
    WindRecord wind{};
    int16_t spotindex = -1;
    Handle spotlist = nilhandle;
};
int16_t resolve(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* used,
                Resolved* out) {
    ObjectDescriptor d{};
    if (int16_t err = scanobj(context, atom, text, vars, used, &d)) return err;
    out->kind = d.kind;
    out->wind = d.wind;
    out->spotindex = d.spotindex;
    out->spotlist = d.spotlist;
    writeobj(&d);
    return 0;
}

// The spot list the current window works on: the background's while it is being edited.
Handle currentspots() {
    const WindRecord& w = mainglobals.appshell.currwind;
    return w.theback ? w.backspots : w.cardspots;
}

void redrawcurrent() {
    const WindRecord& w = mainglobals.appshell.currwind;
    if (w.window) drawseam().drawedit(&w, nullptr);
}

// ---- print jobs: parsed here, served by the printing subsystem ----

// open print job [name] [to preview | to file path] [without dialog or dialogs or progress]. The name
// becomes the job text; without one the printing subsystem names the job after the current window.
int16_t openprintjob(HierSlot* context, Atom* a, const uint8_t* text, Handle vars) {
    PrintState& s = mainglobals.commands.print;
    std::string name, path;
    int16_t destination = kPrintDestinationPrinter;
    if (!atomends(a) && a->id != atom_to && a->id != atom_without) {
        int32_t used = 0;
        if (int16_t err = textvalue(context, a, text, vars, &used, &name)) return err;
        a += used;
    }
    if (a->id == atom_to) {
        a++;
        if (a->id == atom_preview) {
            destination = kPrintDestinationPreview;
            a++;
        } else if (a->id == atom_file) {
            int32_t used = 0;
            if (int16_t err = textvalue(context, a + 1, text, vars, &used, &path)) return err;
            if (path.empty()) return errorword(kErrBadParameter, a, text);
            destination = kPrintDestinationFile;
            a += 1 + used;
        } else {
            return errorword(kErrBadParameter, a, text);
        }
    }
    int16_t dialogs = 0;
    bool withoutprogress = false;
    if (a->id == atom_without) {
        a++;
        if (a->id == atom_or) return errorword(kErrBadParameter, a, text);
        for (;;) {
            if (a->id == atom_dialog)
                dialogs = int16_t(dialogs + kPrintNoPageSetup);
            else if (a->id == atom_dialogs)
                dialogs = int16_t(dialogs + kPrintNoDialogs);
            else if (a->id == atom_progress)
                withoutprogress = true;
            else
                return endsor19(a, text);
            a++;
            if (atomends(a)) break;
            if (a->id == atom_or) a++;
        }
    } else if (!atomends(a)) {
        return errorword(kErrBadParameter, a, text);
    }
    if (!atomends(a)) return errorword(kErrExpectedEndOfLine, a, text);
    s.jobtext = name.substr(0, 255);
    s.dialogmode = int16_t(s.dialogmode + dialogs);
    if (withoutprogress) s.options |= kPrintWithoutProgress;
    const int16_t err = printseam().openprintjob(destination, path);
    if (err == kPrintCancelled) return putresultitem(kResultCancel);
    return err;
}

// open printing [without word]: the print settings chosen once for the print commands that follow.
// Without a display the settings are the printer's own, accepted as they are.
int16_t openprinting(Atom* a, const uint8_t* text) {
    PrintState& s = mainglobals.commands.print;
    const int16_t found = s.dialogmode;
    if (a->id == atom_without) {
        if (atomends(a + 1)) return errorword(kErrBadParameter, a, text);
        s.dialogmode = a[1].id == atom_dialog ? kPrintNoPageSetup : kPrintNoDialogs;
        a += 2;
    } else {
        s.dialogmode = 0;
    }
    if (int16_t err = endsor19(a, text)) return err;
    // The dialogs the mode lets show settle the settings once; after them the print commands print
    // without dialogs. A refusal puts back the mode found unless it was 0.
    std::string file;
    const int16_t err = printdialogs(std::string(), 1, s.paperwidth, s.paperheight, &file);
    if (err == kPrintCancelled) {
        if (found != 0) s.dialogmode = found;
        return putresultitem(kResultCancel);
    }
    if (err) return err;
    s.dialogmode = kPrintNoDialogs;
    return 0;
}

// ---- cycle ----

// The speed words: the delay between steps in ticks, or -1 when the words are no speed.
int32_t speed(Atom** at) {
    Atom* a = *at;
    int32_t ticks = -1;
    if (a->id == atom_slow)
        ticks = 4, a++;
    else if (a->id == atom_fast)
        ticks = 2, a++;
    else if (a->id == atom_very && a[1].id == atom_fast)
        ticks = 0, a += 2;
    else if (a->id == atom_very && a[1].id == atom_slow)
        ticks = 6, a += 2;
    *at = a;
    return ticks;
}

// The text engine's attribute of a run's size (a 16.16 fixed-point number).
constexpr OSType kSizeTag = FourCC("ptsz");

// The file, sound, film, picture sequence and movie forms of open and close, which the file and media
// libraries give, and "resources", not available: true, with the answer in *err, when the word after the
// command names one of them.
bool libraryform(int16_t command, HierSlot* context, Atom* a, const uint8_t* text, Handle vars,
                 int16_t* err) {
    switch (a->id) {
    case atom_file:
    case atom_sound:
    case atom_film:
    case atom_pics:
    case atom_movie:
        *err = runform({command, int16_t(a->id)}, context, a, text, vars);
        return true;
    case atom_resources:
        *err = kErrFilesNotAvailable;
        return true;
    default:
        return false;
    }
}

}  // namespace

int16_t textvalue(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* used,
                  std::string* out) {
    fred v{};
    if (int16_t err = expression(context, atom, text, vars, used, &v)) return err;
    Handle h = DebugNewHandle(0);
    int16_t err = HandleIsLive(h) ? fredtohand(&v, h) : int16_t(kErrNoMemory);
    disposfred(&v);
    if (!err) out->assign(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    if (HandleIsLive(h)) DebugDisposeHandle(h);
    return err;
}

int16_t fredtobytes(fred* cell, std::string* out) {
    Handle h = nilhandle;
    const int16_t err = fredtonewh(cell, &h);
    disposfred(cell);
    if (err) return err;
    out->assign(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    DebugDisposeHandle(h);
    return 0;
}

int16_t combumptextsize(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    int32_t used = 0, n = 0;
    if (int16_t err = expressionlong(context, atom + 1, text, vars, &used, &n)) return err;
    if (int16_t err = endsor19(atom + 1 + used, text)) return err;
    AppShellState& shell = mainglobals.appshell;
    const WEReference we = shell.openfieldtext;
    if (shell.openfield < 0 || !we) return 0;
    TextEngineSeam& te = textengine();
    int32_t start = 0, end = 0;
    te.WEGetSelection(&start, &end, we);
    if (start >= end) return 0;
    // Each run of one size within the selection takes its size plus n, at least 1.
    auto sizeat = [&](int32_t at) {
        int32_t fixed = 0;
        te.WEGetOneAttribute(at, at + 1, kSizeTag, &fixed, int32_t(sizeof fixed), we);
        return fixed;
    };
    for (int32_t at = start; at < end;) {
        const int32_t size = sizeat(at);
        int32_t past = at + 1;
        while (past < end && sizeat(past) == size) past++;
        const int32_t bumped = std::max<int32_t>(1, (size >> 16) + n) << 16;
        te.WESetOneAttribute(at, past, kSizeTag, &bumped, int32_t(sizeof bumped), we);
        at = past;
    }
    te.WESetSelection(start, end, we);
    te.WECalText(we);
    shell.openfieldchanged = 1;
    if (mainglobals.seams.field) mainglobals.seams.field->setdirtyflag(1);
    te.WEUpdate(nilhandle, we);
    return 0;
}

int16_t comflush(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    ObjectDescriptor d{};
    int32_t used = 0;
    if (int16_t err = scanobj(context, atom + 1, text, vars, &used, &d)) return err;
    if (d.kind != kObjectWindow && d.kind != kObjectCard && d.kind != kObjectBackground &&
        d.kind != kObjectSpot) {
        writeobj(&d);
        return errorword(kErrBadParameter, atom + 1, text);
    }
    // The card's and the background's cached PDF renderings go, so that the next draw renders them
    // anew. In an open window the edits of the object are put down (the bitmap being painted, the text
    // graphic being edited, the open field, when the object names it), and its live controls are
    // disposed of and drawn again.
    if (HandleIsLive(d.wind.cardspots)) drawseam().pdqclean(d.wind.cardspots);
    if (HandleIsLive(d.wind.backspots)) drawseam().pdqclean(d.wind.backspots);
    int16_t err = 0;
    if (d.wind.window) {
        if (fieldseam().readisbmap(&d)) err = fieldseam().putdownbmap();
        if (!err && fieldseam().readisgraph(&d)) fieldseam().putdowngraph();
        if (!err && fieldseam().readisfield(&d)) err = fieldseam().putdownfield();
        if (!err) drawseam().lowflush(&d, true);
    }
    writeobj(&d);
    return err;
}

int16_t combeep(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    if (atomends(atom + 1)) {
        SysBeep();
        return 0;
    }
    int32_t used = 0, n = 0;
    if (int16_t err = expressionlong(context, atom + 1, text, vars, &used, &n)) return err;
    if (int16_t err = endsor19(atom + 1 + used, text)) return err;
    if (n < 0) return kErrNegativeBeep;
    for (int32_t i = 0; i < n; i++) {
        SysBeep();
        if (int16_t abort = abortpoll(TickCount())) return abort;
        if (i + 1 < n)
            if (int16_t abort = pause(kBeepGapTicks)) return abort;
    }
    return 0;
}

int16_t comkeystroke(HierSlot*, Atom*, const uint8_t*, Handle) {
    SysBeep();
    return 0;
}

int16_t combackgroundTask(HierSlot*, Atom*, const uint8_t*, Handle) {
    return 0;
}

// The built-in end of "contextClick": the click was not taken by a script, so the tool goes on with it
// as an ordinary click.
int16_t comcontextclick(HierSlot*, Atom*, const uint8_t*, Handle) {
    mainglobals.appshell.contextclick = 0;
    return 0;
}

int16_t comspin(HierSlot*, Atom*, const uint8_t*, Handle) {
    return 0;
}

int16_t comclickfieldobject(HierSlot*, Atom*, const uint8_t*, Handle) {
    mainglobals.appshell.objectclicks = 0;
    return 0;
}

int16_t comdblclickfieldobject(HierSlot*, Atom*, const uint8_t*, Handle) {
    mainglobals.appshell.objectclicks++;
    return 0;
}

int16_t comousewheel(HierSlot*, Atom*, const uint8_t*, Handle) {
    return kErrNotHandled;
}

int16_t comousegesture(HierSlot*, Atom*, const uint8_t*, Handle) {
    return kErrNotHandled;
}

int16_t comhistory(HierSlot*, Atom* atom, const uint8_t*, Handle) {
    CommandsOwn& c = commandsown();
    int16_t& disabled = c.historydisabled;
    const int32_t word = atom[1].id;
    if (atomends(atom + 1) && !disabled)
        c.history = c.history ? 0 : 1;
    else if (word == atom_disable)
        disabled = 1;
    else if (word == atom_enable)
        disabled = 0;
    else
        c.history = word == atom_on && !disabled ? 1 : 0;
    return 0;
}

int16_t comnotify(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Atom* a = atom + 1;
    if (a->id == atom_wait) a++;
    int32_t ticks = kNotifyTicks;
    if (!atomends(a)) {
        int32_t used = 0;
        if (int16_t err = expressionlong(context, a, text, vars, &used, &ticks)) return err;
        a += used;
        if (a->id == atom_ticks) {
            a++;
        } else if (a->id == atom_seconds || a->id == atom_sec) {
            ticks = int32_t(std::clamp<int64_t>(int64_t(ticks) * 60, INT32_MIN, INT32_MAX));
            a++;
        }
        if (int16_t err = endsor19(a, text)) return err;
    }
    RequestAttention(ticks);
    return 0;
}

int16_t comreset(HierSlot*, Atom* atom, const uint8_t* text, Handle) {
    Atom* a = atom + 1;
    if (a->id == atom_dblclicktime) {
        mainglobals.commands.dblclicktime = 0;
        return 0;
    }
    if (a->id == atom_paint) {
        if (!atomends(a + 1)) return errorword(kErrExpectedEndOfLine, a + 1, text);
        mainglobals.hooks.command.lowreset();
        return 0;
    }
    return errorword(kErrBadParameter, a, text);
}

int16_t comhelp(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    CardForm form{};
    int16_t err = scangoto(context, atom, text, vars, &form);
    if (err == 0) err = gotocard(&form);
    disposeform(&form);
    return err == kErrMovedElsewhere ? int16_t(0) : err;
}

int16_t comenukey(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    std::string key;
    int32_t used = 0;
    if (int16_t err = textvalue(context, atom + 1, text, vars, &used, &key)) return err;
    if (int16_t err = endsor19(atom + 1 + used, text)) return err;
    if (key.size() == 1 && (key[0] == 'q' || key[0] == 'Q')) {
        return windows().shutdown(0);
    }
    return 0;
}

int16_t comopen(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    clearresult();
    Atom* a = atom + 1;
    if (int16_t err = 0; libraryform(atom_open, context, a, text, vars, &err)) return err;
    switch (a->id) {
    case atom_printing:
        return openprinting(a + 1, text);
    case atom_pagesetup: {
        if (int16_t err = endsor19(a + 1, text)) return err;
        const int16_t err = openpagesetup();
        if (err == kPrintCancelled) return putresultitem(kResultCancel);
        return err;
    }
    case atom_print:
        if (a[1].id != atom_job) return errorword(kErrBadParameter, a + 1, text);
        return openprintjob(context, a + 2, text, vars);
    default:
        break;
    }
    int16_t hidden = 0;
    if (a->id == atom_invisible) {
        hidden = 1, a++;
    } else if (a->id == atom_with && a[1].id == atom_startup) {
        mainglobals.appshell.startupstate = 2;
        a += 2;
    }
    CardForm form{};
    int16_t err = scangoto(context, a, text, vars, &form);
    if (err == 0) {
        err = windows().openwindow(&form, 0, hidden);
    }
    disposeform(&form);
    switch (err) {
    case kErrNotAProject:
        return putresultitem(kResultNotAProject);
    case kErrProjectOld:
        return putresultitem(kResultProjectOld);
    case kErrFileNotFound:
        return putresultitem(kResultCancel);
    case kErrMovedElsewhere:
        return 0;
    default:
        return err;
    }
}

int16_t comclose(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    clearresult();
    Atom* a = atom + 1;
    if (int16_t err = 0; libraryform(atom_close, context, a, text, vars, &err)) return err;
    switch (a->id) {
    case atom_print: {
        if (a[1].id != atom_job) return errorword(kErrBadParameter, a + 1, text);
        return mainglobals.commands.print.jobstate ? printseam().closeprintjob() : int16_t(0);
    }
    case atom_printing: {
        // The session, settings and page format are forgotten: the next job starts from the printer's.
        PrintState& s = mainglobals.commands.print;
        commandsown().printflags = 0;
        s.dialogmode = 0;
        s.printer.clear();
        s.copies = 1;
        s.orientation = 1;
        s.rangefirst = s.rangelast = 0;
        s.paperwidth = s.paperheight = 0;
        return 0;
    }
    case atom_step:
        return 0;
    case atom_all: {
        if (a[1].id != atom_windows) return errorword(kErrBadParameter, a + 1, text);
        Atom* w = a + 2;
        int16_t withplace = 0;
        if (w->id == atom_and && w[1].id == atom_stop && atomends(w + 2)) {
            mainglobals.appshell.fromeditor = 0;
        } else if (w->id == atom_and && w[1].id == atom_show && w[2].id == atom_card && atomends(w + 3)) {
            withplace = 1;
        } else if (!atomends(w)) {
            return errorword(kErrExpectedEndOfLine, w, text);
        }
        return windows().shutdown(withplace);
    }
    default:
        break;
    }
    Resolved r;
    int32_t used = 0;
    if (int16_t err = resolve(context, a, text, vars, &used, &r)) return err;
    if (r.kind == kObjectProject) {
        return windows().closeproject(r.wind.path);
    }
    if (r.kind != kObjectWindow) return errorword(kErrBadParameter, a, text);
    if (int16_t err = endsor19(a + used, text)) return err;
    if (!r.wind.window) return 0;
    return windows().closewindowof(r.wind.window);
}

int16_t comsetwindow(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Resolved r;
    int32_t used = 0;
    if (int16_t err = resolve(context, atom + 1, text, vars, &used, &r)) return err;
    if (r.kind != kObjectWindow) return errorword(kErrBadParameter, atom + 1, text);
    if (int16_t err = endsor19(atom + 1 + used, text)) return err;
    if (!r.wind.window) return kErrNoSuchWindow;
    WindRecord& current = mainglobals.appshell.currwind;
    if (current.path == r.wind.path && current.windid == r.wind.windid) return 0;
    if (current.window && mainglobals.seams.window)
        mainglobals.seams.window->putwind(current.window, &current);
    current = r.wind;
    mainglobals.appshell.changestamp++;
    return 0;
}

int16_t comzoom(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    clearresult();
    WindowRef window = mainglobals.appshell.currwind.window;
    if (!atomends(atom + 1)) {
        Resolved r;
        int32_t used = 0;
        if (int16_t err = resolve(context, atom + 1, text, vars, &used, &r)) return err;
        if (r.kind != kObjectWindow) return errorword(kErrBadParameter, atom + 1, text);
        if (!r.wind.window) return putresultitem(kResultWindowNotOpen);
        window = r.wind.window;
    }
    if (!window) return 0;
    const int16_t err = windows().zoom(window);
    return err == kRunExitToTop ? int16_t(0) : err;
}

namespace {

// The screen clause of constrain and center: [window] [to | on] [main] [monitor | screen] [number]. 0
// with the window (0: a named window that is not open, the result says so) and the screen (0 none).
int16_t screenclause(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, WindowRef* window,
                     int16_t* screen) {
    Atom* a = atom + 1;
    *window = mainglobals.appshell.currwind.window;
    *screen = 0;
    if (atomends(a)) return 0;
    if (a->id != atom_to && a->id != atom_on) {
        Resolved r;
        int32_t used = 0;
        if (int16_t err = resolve(context, a, text, vars, &used, &r)) return err;
        if (r.kind != kObjectWindow) return errorword(kErrBadParameter, a, text);
        *window = r.wind.window;
        a += used;
    }
    if (a->id == atom_to || a->id == atom_on) a++;
    if (a->id == atom_main) {
        *screen = 1, a++;
        if (a->id == atom_monitor || a->id == atom_screen) a++;
    } else {
        if (a->id == atom_monitor || a->id == atom_screen) a++;
        if (!atomends(a)) {
            int32_t used = 0, n = 0;
            if (int16_t err = expressionlong(context, a, text, vars, &used, &n)) return err;
            if (n < 1 || n > windowseam().devicecount()) return kErrColourRange;
            *screen = int16_t(n);
            a += used;
        }
    }
    if (int16_t err = endsor19(a, text)) return err;
    if (!*window) return putresultitem(kResultWindowNotOpen);
    if (!*screen) *screen = std::max<int16_t>(windowseam().greatestareadevice(*window), 1);
    return 0;
}

// The area of the screen that windows may take: less the menu bar on the main screen, and no larger
// than the offscreen buffer.
Rect usablearea(int16_t screen) {
    Rect a{0, 0, 768, 1024};
    windowseam().devicebounds(screen, &a);
    if (screen == 1) a.top = int16_t(a.top + kMenuBarHeight);
    return a;
}

// The window's frame (its structure less its content) on each side.
Rect framewidths(WindowRef window) {
    Rect w{0, 0, 0, 0};
    windowseam().GetWindowStructureWidths(window, &w);
    return w;
}

// Gives the window the content rectangle and tells its record.
void place(WindowRef window, const Rect& content) {
    const Rect now = WindowBounds(window);
    if (content.right - content.left != now.right - now.left ||
        content.bottom - content.top != now.bottom - now.top)
        SizeWindow(window, int16_t(content.right - content.left), int16_t(content.bottom - content.top),
                   true);
    MoveWindow(window, content.left, content.top, false);
    windows().placed(window);
}

// The content rectangle of the window within the area: no larger than the area less the frame, moved
// inside it (left and top edges first).
Rect within(WindowRef window, const Rect& area) {
    const Rect f = framewidths(window);
    Rect c = WindowBounds(window);
    const int32_t maxw = area.right - area.left - f.left - f.right,
                  maxh = area.bottom - area.top - f.top - f.bottom;
    const int32_t w = std::min<int32_t>(c.right - c.left, std::max<int32_t>(maxw, 1));
    const int32_t h = std::min<int32_t>(c.bottom - c.top, std::max<int32_t>(maxh, 1));
    int32_t left = c.left, top = c.top;
    left = std::min<int32_t>(left, area.right - f.right - w);
    top = std::min<int32_t>(top, area.bottom - f.bottom - h);
    left = std::max<int32_t>(left, area.left + f.left);
    top = std::max<int32_t>(top, area.top + f.top);
    c = Rect{int16_t(top), int16_t(left), int16_t(top + h), int16_t(left + w)};
    return c;
}

// The content rectangle c moved so that the whole window, frame and all, is centred in the area.
Rect centred(WindowRef window, const Rect& c, const Rect& area) {
    const int32_t w = c.right - c.left, h = c.bottom - c.top;
    const Rect f = framewidths(window);
    const int32_t left = (area.left + area.right - (w + f.left + f.right)) / 2 + f.left;
    const int32_t top = (area.top + area.bottom - (h + f.top + f.bottom)) / 2 + f.top;
    return Rect{int16_t(top), int16_t(left), int16_t(top + h), int16_t(left + w)};
}

// constrain and center: the window of the screen clause placed within the usable area of its screen,
// and centred there for center.
int16_t fitwindow(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, bool centre) {
    clearresult();
    WindowRef window = 0;
    int16_t screen = 0;
    if (int16_t err = screenclause(context, atom, text, vars, &window, &screen)) return err;
    if (!window) return 0;
    const Rect area = usablearea(screen);
    const Rect c = within(window, area);
    place(window, centre ? centred(window, c, area) : c);
    return 0;
}

}  // namespace

int16_t comconstrain(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    return fitwindow(context, atom, text, vars, false);
}

int16_t comcenter(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    return fitwindow(context, atom, text, vars, true);
}

int16_t comcascade(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    clearresult();
    Atom* a = atom + 1;
    WindowRef window = mainglobals.appshell.currwind.window, parent = 0;
    bool named = false;
    auto screenword = [](int32_t id) { return id == atom_main || id == atom_monitor || id == atom_screen; };
    if (!atomends(a) && a->id != atom_to && a->id != atom_on && !screenword(a->id)) {
        Resolved r;
        int32_t used = 0;
        if (int16_t err = resolve(context, a, text, vars, &used, &r)) return err;
        if (r.kind != kObjectWindow) return errorword(kErrBadParameter, a, text);
        window = r.wind.window;
        named = true;
        a += used;
    }
    if (a->id == atom_to || a->id == atom_on) a++;
    int16_t method = kWindowCascadeOnParentWindowScreen, screen = 0;
    if (a->id == atom_main) {
        method = kWindowCascadeOnMainScreen, screen = 1, a++;
        if (a->id == atom_monitor || a->id == atom_screen) a++;
    } else if (a->id == atom_monitor || a->id == atom_screen || !atomends(a)) {
        Resolved r;
        int32_t used = 0;
        if (!screenword(a->id) && resolve(context, a, text, vars, &used, &r) == 0) {
            // Another window: the window cascades on it.
            if (r.kind != kObjectWindow) return errorword(kErrBadParameter, a, text);
            if (!r.wind.window) return putresultitem(kResultWindowNotOpen);
            parent = r.wind.window, method = kWindowCascadeOnParentWindow;
            a += used;
        } else {
            if (a->id == atom_monitor || a->id == atom_screen) a++;
            if (!atomends(a)) {
                int32_t n = 0;
                if (int16_t err = expressionlong(context, a, text, vars, &used, &n)) return err;
                if (n < 1 || n > windowseam().devicecount()) return kErrColourRange;
                screen = int16_t(n);
                a += used;
            }
        }
    }
    if (int16_t err = endsor19(a, text)) return err;
    if (!window) return named ? putresultitem(kResultWindowNotOpen) : int16_t(0);
    if (!screen) screen = std::max<int16_t>(windowseam().greatestareadevice(parent ? parent : window), 1);
    // The area the content may take: the screen's usable area less the window's frame.
    Rect area = usablearea(screen);
    const Rect f = framewidths(window);
    area = Rect{int16_t(area.top + f.top), int16_t(area.left + f.left), int16_t(area.bottom - f.bottom),
                int16_t(area.right - f.right)};
    if (RepositionWindow(window, parent, method, &area) != 0) return 0;
    windows().placed(window);
    return 0;
}

int16_t comchoose(HierSlot*, Atom* atom, const uint8_t* text, Handle) {
    Atom* a = atom + 1;
    int32_t used = 0;
    int16_t tool = 0;
    if (mainglobals.hooks.command.textotool(a, &used, &tool) != 0)
        return errorword(kErrBadParameter, a, text);
    if (a[used].id != atom_tool) return errorword(kErrBadParameter, a + used, text);
    if (!atomends(a + used + 1)) return errorword(kErrBadParameter, a + used + 1, text);
    WindRecord& w = mainglobals.appshell.currwind;
    const int16_t old = w.thetool;
    // toolChange "old", "new": a handler that refuses it keeps the old tool.
    Str255 oldname, newname;
    lowtooltotext(old, oldname);
    lowtooltotext(tool, newname);
    const std::string message =
        "toolChange \"" + std::string(reinterpret_cast<const char*>(oldname + 1), oldname[0]) + "\", \"" +
        std::string(reinterpret_cast<const char*>(newname + 1), newname[0]) + "\"";
    Str255 m;
    m[0] = uint8_t(std::min<size_t>(message.size(), 255));
    std::memcpy(m + 1, message.data(), m[0]);
    if (w.window && mainglobals.seams.messagebox) {
        const int16_t r = mainglobals.seams.messagebox->cardsend(m, 0, w.window);
        if (r == kRunExitToTop) return 0;
        if (r > 0) return r;
    }
    WindRecord& now = mainglobals.appshell.currwind;
    now.thetool = tool;
    if (now.window && mainglobals.seams.window) mainglobals.seams.window->putwind(now.window, &now);
    if (old == kToolBrowse && tool != kToolBrowse) {
        if (validhandle(now.cardspots)) drawseam().hilitespot(now.cardspots, kHiliteDeselect, 0);
        if (validhandle(now.backspots)) drawseam().hilitespot(now.backspots, kHiliteDeselect, 0);
    }
    redrawcurrent();
    // Leaving the paint tools ends painting, and leaving the draw text tool the text graphic's editing.
    if (tool < kPaintToolFirst || tool > kPaintToolLast)
        if (int16_t err = fieldseam().putdownbmap()) return err;
    if (tool != kToolDrawText) fieldseam().putdowngraph();
    return fieldseam().putdownfield();
}

int16_t comreshape(HierSlot*, Atom* atom, const uint8_t* text, Handle) {
    Atom* a = atom + 1;
    if (a->id != atom_arc && a->id != atom_poly && a->id != atom_window)
        return errorword(kErrBadParameter, a, text);
    if (int16_t err = endsor19(a + 1, text)) return err;
    if (a->id != atom_window) {
        const Handle list = currentspots();
        if (validhandle(list)) {
            const int32_t n = int32_t(GetHandleSize(list) / Size(sizeof(SpotRecord)));
            for (int32_t i = 0; i < n; i++) {
                uint8_t* s = HandlePtr(list) + size_t(i) * sizeof(SpotRecord);
                if (peek16(s, spotselectoff) == 0) continue;
                const int16_t style = peek16(s, spottypeoff);
                if (a->id == atom_arc && style == spotarc)
                    poke16(s, spotselectoff, kSelectReshapeArc);
                else if (a->id == atom_poly && (style == spotpolygon || style == spotpolygon2))
                    poke16(s, spotselectoff, kSelectReshapePolygon);
            }
        }
    }
    redrawcurrent();
    return 0;
}

int16_t comrotate(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Atom* a = atom + 1;
    if (a->id != atom_poly) return errorword(kErrBadParameter, a, text);
    a++;
    if (atomends(a)) {
        // Every selected polygon of the current spot list goes into its rotating state.
        const Handle list = currentspots();
        if (validhandle(list)) {
            const int32_t n = int32_t(GetHandleSize(list) / Size(sizeof(SpotRecord)));
            for (int32_t i = 0; i < n; i++) {
                uint8_t* s = HandlePtr(list) + size_t(i) * sizeof(SpotRecord);
                const int16_t style = peek16(s, spottypeoff);
                if (peek16(s, spotselectoff) != 0 && (style == spotpolygon || style == spotpolygon2))
                    poke16(s, spotselectoff, kSelectRotatePolygon);
            }
        }
        redrawcurrent();
        return 0;
    }
    ObjectDescriptor desc{};
    int32_t used = 0;
    if (int16_t err = scanobj(context, a, text, vars, &used, &desc)) return err;
    int16_t err = 0;
    int32_t degrees = 0;
    const Size at = Size(desc.spotindex) * Size(sizeof(SpotRecord));
    if (desc.kind != kObjectSpot) {
        err = errorword(kErrBadParameter, a, text);
    } else if (!validhandle(desc.spotlist) || desc.spotindex < 0 ||
               GetHandleSize(desc.spotlist) < at + Size(sizeof(SpotRecord))) {
        err = kErrDamagedRecord;
    } else {
        const int16_t style = peek16(HandlePtr(desc.spotlist) + at, spottypeoff);
        if (style != spotpolygon && style != spotpolygon2) {
            err = kErrNotAPolygon;
        } else if (a[used].id != atom_comma) {
            err = errorword(kErrNoComma, a + used, text);
        } else {
            fred v{};
            int32_t more = 0;
            err = expression(context, a + used + 1, text, vars, &more, &v);
            if (!err) {
                err = fredtolong(&v, &degrees);
                if (err) err = kErrNotDecimal;
                disposfred(&v);
            }
            if (!err) err = endsor19(a + used + 1 + more, text);
        }
    }
    if (err) {
        writeobj(&desc);
        return err;
    }
    // The turned copy takes the polygon's place and the spot its bounding box.
    uint8_t* spot = HandlePtr(desc.spotlist) + at;
    const Handle poly = peekhandle(spot, offsetof(SpotRecord, contents));
    const Handle turned = validhandle(poly) ? rotatepoly(poly, int16_t(degrees % 360)) : nilhandle;
    if (validhandle(turned)) {
        DebugDisposeHandle(poly);
        spot = HandlePtr(desc.spotlist) + at;
        std::memcpy(spot + offsetof(SpotRecord, contents), &turned.id, sizeof turned.id);
        if (GetHandleSize(turned) >= kPolyHeader) std::memcpy(spot + spotboundsoff, HandlePtr(turned) + 2, 8);
        checkerr(changevir(desc.wind.path, desc.spotowner), "generalRT", "comrotate", __LINE__);
    }
    const WindRecord wind = desc.wind;
    writeobj(&desc);
    if (wind.window) drawseam().drawedit(&wind, nullptr);
    return 0;
}

int16_t comcycle(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Atom* a = atom + 1;
    int32_t from = 1, to = 255;
    if (a->id == atom_all) {
        a++;
    } else {
        int32_t used = 0;
        if (int16_t err = expressionlong(context, a, text, vars, &used, &from)) return err;
        a += used;
        if (a->id != atom_to) return kErrChunkBadIndex;
        if (int16_t err = expressionlong(context, a + 1, text, vars, &used, &to)) return err;
        a += 1 + used;
    }
    if (!atomends(a)) {
        if (speed(&a) < 0) return errorword(kErrBadParameter, a, text);
        if (a->id == atom_step) {
            a++;
        } else if (!atomends(a)) {
            int32_t used = 0, times = 0;
            if (int16_t err = expressionlong(context, a, text, vars, &used, &times)) return err;
            if (times < 1 || a[used].id != atom_times) return errorword(kErrBadParameter, a + used, text);
            a += used + 1;
        }
        if (int16_t err = endsor19(a, text)) return err;
    }
    // Both ends less one, in 64 bits: the least whole number a script gives has no predecessor in 32.
    from = int32_t(std::max(int64_t(from) - 1, int64_t(1)));
    const int64_t last = int64_t(to) - 1;
    to = int32_t(std::clamp(last, int64_t(INT32_MIN), int64_t(INT32_MAX)));
    if (to >= 255) {
        to = 254;
        if (from > 253) return kErrBadParameter;
    } else if (to <= from) {
        return kErrBadParameter;
    }
    // Colours are cycled on indexed (8-bit) screens only, and this system's screens are direct colour:
    // a valid cycle changes nothing.
    return 0;
}

int16_t complay(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    clearresult();
    switch (atom[1].id) {
    case atom_step:
        return 0;
    case atom_pics:
        return runform({atom_play, atom_pics}, context, atom + 1, text, vars);
    case atom_film:
        return runform({atom_play, atom_film}, context, atom + 1, text, vars);
    case atom_poof:
        return runform({atom_play, atom_poof}, context, atom + 1, text, vars);
    default:
        return mediaseam().play(context, atom + 1, text, vars);
    }
}

int16_t comautosize(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    ObjectDescriptor desc{};
    int32_t used = 0;
    if (int16_t err = scanobj(context, atom + 1, text, vars, &used, &desc)) return err;
    const int16_t kind = desc.kind;
    const WindRecord wind = desc.wind;
    int16_t err = 0;
    if (kind != kObjectWindow && kind != kObjectCard && kind != kObjectBackground)
        err = errorword(kErrBadParameter, atom + 1, text);
    else if (!wind.window)
        err = kErrNoSuchWindow;
    else if (atom[1 + used].id != atom_endofline)
        err = errorword(kErrExpectedEndOfLine, atom + 1 + used, text);
    writeobj(&desc);
    if (err) return err;
    windows().autosize(&wind, kind);
    return 0;
}

int16_t comrelaunch(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Atom* a = atom + 1;
    std::string program, message;
    bool using_ = false, with = false;
    while (!atomends(a)) {
        if (a->id == atom_using && !using_) {
            using_ = true;
            int32_t used = 0;
            if (int16_t err = textvalue(context, a + 1, text, vars, &used, &program)) return err;
            if (program.empty() || program.find('/') == std::string::npos || FindProgram(program).empty())
                return kErrNoSuchPath;
            a += 1 + used;
        } else if (a->id == atom_with && !with) {
            with = true;
            ObjectDescriptor d{};
            int32_t used = 0;
            if (int16_t err = scanobj(context, a + 1, text, vars, &used, &d)) return err;
            Handle name = DebugNewHandle(0);
            int16_t err = HandleIsLive(name) ? int16_t(0) : int16_t(kErrNoMemory);
            if (!err) {
                switch (d.kind) {
                case kObjectCard:
                    err = buildcardid(&d, atom_long, name);
                    break;
                case kObjectBackground:
                    err = buildbackid(&d, atom_long, name);
                    break;
                case kObjectWindow:
                    err = buildwindid(&d, atom_long, name);
                    break;
                case kObjectProject:
                case kObjectSharedProject:
                case kObjectApplication:
                    err = buildfilename(d.wind.path, atom_long, name);
                    break;
                default:
                    err = kErrMessageBoxObject;
                    break;
                }
            }
            if (!err)
                message = "open " + std::string(reinterpret_cast<const char*>(HandlePtr(name)),
                                                size_t(GetHandleSize(name)));
            if (HandleIsLive(name)) DebugDisposeHandle(name);
            writeobj(&d);
            if (err) return err;
            a += 1 + used;
        } else {
            return errorword(kErrBadParameter, a, text);
        }
    }
    // The relaunch program beside this one waits for this process to let go of its standard input,
    // which it does when it ends, then starts the program (this one unless "using" named another) with
    // the arguments this one was started with.
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return kErrNoSuchPath;
    self[n] = 0;
    if (program.empty()) program = self;
    std::string tool = self;
    tool = tool.substr(0, tool.rfind('/') + 1) + kRelaunchProgram;
    std::vector<std::string> args{program};
    const auto& shell = mainglobals.appshell;
    for (int32_t i = 1; i < shell.argc && shell.argv && shell.argv[i]; i++) args.push_back(shell.argv[i]);
    // The "open" message goes to the new instance after its own arguments, as the value of the option
    // that the player sends once it has started (UTF-8, as command lines are here).
    if (!message.empty()) {
        std::u16string units;
        std::string utf8;
        if (TextDecodeToUTF16(kTextEncodingMacRoman, reinterpret_cast<const uint8_t*>(message.data()),
                              message.size(), &units)) {
            const TextEncodeResult need =
                TextEncodeFromUTF16(kTextEncodingUTF8, units.data(), units.size(), '?', false, nullptr, 0);
            utf8.resize(need.bytesWritten);
            TextEncodeFromUTF16(kTextEncodingUTF8, units.data(), units.size(), '?', false,
                                reinterpret_cast<uint8_t*>(utf8.data()), utf8.size());
        }
        args.push_back(kSendOption);
        args.push_back(utf8);
    }
    // The pipe's end stays open until this process ends.
    int held = -1;
    if (FindProgram(tool).empty() || !LaunchDetached(tool, args, &held)) return kErrNoSuchPath;
    commandsown().relaunching = 1;
    return windows().shutdown(0);
}

namespace {

// The topmost entry of the current window's spot list that the mouse location of the current event
// hits, by the card window's hit test; -1 for none.
int16_t spotundermouse(Handle list) {
    const Point where = mainglobals.appshell.theevent.where;
    const Size n = validhandle(list) ? GetHandleSize(list) / Size(sizeof(SpotRecord)) : 0;
    for (int16_t i = int16_t(n - 1); i >= 0; i--)
        if (drawseam().spothit(list, i, where)) return i;
    return -1;
}

}  // namespace

int16_t compick(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Atom* a = atom + 1;
    if (a->id == atom_up) a++;
    if (atomends(a)) return 0;
    const bool selected = a->id == atom_selected;
    ObjectDescriptor d{};
    if (selected) {
        const Handle list = currentspots();
        const int16_t under = spotundermouse(list);
        if (under < 0) return 0;
        d = spotdescriptor(mainglobals.appshell.currwind, list, under);
    } else {
        Resolved r;
        int32_t used = 0;
        if (resolve(context, a, text, vars, &used, &r) != 0) return 0;
        if (r.kind != kObjectSpot || r.wind.window != mainglobals.appshell.currwind.window) return 0;
        d = spotdescriptor(r.wind, r.spotlist, r.spotindex);
    }
    // Without the drag manager nothing can be dragged out.
    if (!mainglobals.appshell.hasDragMgr) return 0;
    // The spots are dragged out of the window by the mouse tools, while allowDragAndDrop is true; the
    // handlers the drag sends to may change windows, so the current window and port come back after.
    WindowSeam& ws = windowseam();
    const WindRecord saved = mainglobals.appshell.currwind;
    const GrafPtr savedport = ws.GetPort();
    if (saved.window) ws.SetPort(ws.GetWindowPort(saved.window));
    dragseam().pick(&d, selected ? 1 : 0);
    mainglobals.appshell.currwind = saved;
    ws.SetPort(savedport);
    return 0;
}

namespace {

// The cursor a grab shows while it follows the mouse (a 'CURS' resource of the application).
constexpr int16_t kGrabCursor = 1503;

// The rectangle of a grab's "within": left, top, right, bottom. 0, 2 for anything but two points, or
// the list's error.
int16_t grablimits(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* used, Rect* r) {
    Handle points{};
    if (int16_t err = getloclist(context, atom, text, vars, used, &points)) return err;
    Point p[2]{};
    const bool two = GetHandleSize(points) == Size(sizeof p);
    if (two) std::memcpy(p, HandlePtr(points), sizeof p);
    DebugDisposeHandle(points);
    if (!two) return kErrBadParameter;
    *r = Rect{p[0].v, p[0].h, p[1].v, p[1].h};
    return 0;
}

// The limits widened about their centre to at least the width and height: a side that is too short
// grows by the difference, half of it on the left or the top.
void widenlimits(Rect* limits, int32_t width, int32_t height) {
    if (const int32_t dw = width - (limits->right - limits->left); dw > 0) {
        limits->left = int16_t(limits->left - dw / 2);
        limits->right = int16_t(limits->left + width);
    }
    if (const int32_t dh = height - (limits->bottom - limits->top); dh > 0) {
        limits->top = int16_t(limits->top - dh / 2);
        limits->bottom = int16_t(limits->top + height);
    }
}

// The spot a grab moves: its rectangle read from the held descriptor's list (false when the entry is
// gone), moved, and the area it covered and covers redrawn when it shows.
struct GrabbedSpot {
    ObjectDescriptor* desc;
    bool rect(Rect* r) const {
        const Size at = Size(desc->spotindex) * Size(sizeof(SpotRecord));
        if (!validhandle(desc->spotlist) || desc->spotindex < 0 ||
            GetHandleSize(desc->spotlist) < at + Size(sizeof(SpotRecord)))
            return false;
        std::memcpy(r, HandlePtr(desc->spotlist) + at + spotboundsoff, sizeof *r);
        return true;
    }
    bool shows() const {
        const Size at = Size(desc->spotindex) * Size(sizeof(SpotRecord));
        const bool visible = peek32(HandlePtr(desc->spotlist) + at, spotflagsoff) & spotflagvisible;
        const Handle w = desc->wind.windata;
        return visible || (validhandle(w) && GetHandleSize(w) >= Size(sizeof(WindObject)) &&
                           (peek32(HandlePtr(w), offsetof(WindObject, flags)) & windshowinvisibles));
    }
    // Moves the spot to the rectangle (scale as mapspot takes it), marks its owner changed and redraws
    // the old and the new area when they differ and the spot shows.
    void moveto(Rect* to, int16_t scale) {
        DrawSeam& draw = drawseam();
        Rect before{}, after{}, both{};
        draw.calcspot(desc->spotlist, desc->spotindex, &before);
        draw.mapspot(desc->spotlist, desc->spotindex, to, scale);
        checkerr(changevir(desc->wind.path, desc->spotowner), "generalRT", "comgrab", __LINE__);
        draw.calcspot(desc->spotlist, desc->spotindex, &after);
        if (EqualRect(&before, &after) || !desc->wind.window || !shows()) return;
        UnionRect(&before, &after, &both);
        draw.drawedit(&desc->wind, &both);
    }
};

}  // namespace

int16_t comgrab(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Atom* a = atom + 1;
    const WindRecord& cw = mainglobals.appshell.currwind;
    ObjectDescriptor d{};
    bool spot = false, message = false, limited = false;
    if (!atomends(a) && a->id != atom_within) {
        // A spot of the current window follows the mouse; any other reference grabs nothing.
        int32_t used = 0;
        if (scanobj(context, a, text, vars, &used, &d) != 0) return 0;
        if (d.kind != kObjectSpot || !d.wind.window || d.wind.window != cw.window) {
            writeobj(&d);
            return 0;
        }
        spot = true;
        a += used;
        if (a->id == atom_with && (a[1].id == atom_message || a[1].id == atom_msg)) {
            message = true;
            a += 2;
        }
    }
    GrabbedSpot grabbed{&d};
    auto release = [&](int16_t err) {
        if (spot) writeobj(&d);
        return err;
    };
    Rect limits{};
    if (a->id == atom_within) {
        int32_t used = 0;
        if (int16_t err = grablimits(context, a + 1, text, vars, &used, &limits)) return release(err);
        a += 1 + used;
        limited = true;
    }
    if (!atomends(a)) return release(errorword(kErrExpectedEndOfLine, a, text));
    Rect r{};
    if (spot && !grabbed.rect(&r)) return release(kErrDamagedRecord);
    const int32_t h0 = cw.horcontrol ? GetControl32BitValue(cw.horcontrol) : 0;
    const int32_t v0 = cw.vercontrol ? GetControl32BitValue(cw.vercontrol) : 0;
    if (limited && EmptyRect(&limits)) {
        // A spot cannot be kept in no room; the card keeps the scroll it has.
        if (spot) return release(kErrEmptyRect);
        limits = Rect{int16_t(v0), int16_t(h0), int16_t(v0), int16_t(h0)};
    }
    if (spot && limited) {
        widenlimits(&limits, r.right - r.left, r.bottom - r.top);
        Rect inside = r;
        clampRect(&inside, &limits);
        if (!EqualRect(&inside, &r)) grabbed.moveto(&inside, 0);
        grabbed.rect(&r);
    }
    const int16_t stamp = mainglobals.appshell.changestamp;
    if (!mainglobals.appshell.lockCursor) SetOwnCursor(kGrabCursor);

    // The spot's rectangle, or the card's scroll, follows the mouse from where the click was while the
    // button is down (each wait for its release takes a tick at most). Meanwhile the windows' timed flush has
    // its turn on every pass, and the sound and the movies every few ticks.
    WindowSeam& ws = windowseam();
    const GrafPtr savedport = ws.GetPort();
    const GrafPtr port = ws.GetWindowPort(cw.window);
    if (cw.window) ws.SetPort(port);
    Point start = mainglobals.appshell.theevent.where;
    if (cw.window) ws.GlobalToLocal(port, &start);
    Point last = start;
    const Rect grabstart = r;
    uint32_t lastturn = 0;
    int16_t err = 0;
    while (!err && ws.WaitMouseUp()) {
        const uint32_t now = TickCount();
        if (mainglobals.appshell.flushpending) mainglobals.hooks.interp.checkflush(now);
        if (now - lastturn >= kSoundPollTicks) {
            lastturn = now;
            if (MediaSeam& media = mediaseam(); media.soundisplaying()) media.checksound(now);
            const EventRecord idle{};
            mediaseam().checkmovies(&idle);
        }
        Point p{};
        ws.GetMouse(&p);
        if (p.h == last.h && p.v == last.v) {
            err = abortpoll(now);
            continue;
        }
        last = p;
        const int32_t dh = p.h - start.h, dv = p.v - start.v;
        if (!spot) {
            int32_t h = h0 - dh, v = v0 - dv;
            if (limited) {
                h = std::clamp<int32_t>(h, limits.left, std::max(limits.left, limits.right));
                v = std::clamp<int32_t>(v, limits.top, std::max(limits.top, limits.bottom));
            }
            if (cw.horcontrol) SetControl32BitValue(cw.horcontrol, h);
            if (cw.vercontrol) SetControl32BitValue(cw.vercontrol, v);
            if (cw.window) drawseam().drawedit(&cw, nullptr);
            continue;
        }
        Rect before{};
        if (!grabbed.rect(&before)) break;
        Rect moved = grabstart;
        OffsetRect(&moved, int16_t(dh), int16_t(dv));
        if (limited) clampRect(&moved, &limits);
        grabbed.moveto(&moved, 1);
        if (message && mainglobals.appshell.changestamp == stamp) {
            const int16_t answer =
                spotsend(kSendPlain, d.spotlist, d.spotindex,
                         reinterpret_cast<ConstStr255Param>("\x0emouseStillDown"), cw.window);
            if (cw.window) ws.SetPort(port);
            if (answer > 0) {
                err = answer;
            } else if (answer == kRunExitToTop) {
                // Refused: the spot goes back to where this step found it.
                if (grabbed.rect(&moved)) grabbed.moveto(&before, 1);
            }
        }
    }
    ws.SetPort(savedport);
    return release(err);
}
