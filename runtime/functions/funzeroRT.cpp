// funzero: the functions without an argument (or with only a modifier word): their call forms, input
// and time, the machine's and the runtime's facts, script state, selections and the clipboards.
//
// Mouse, keys, clicks and displays come through the window seam; the clipboards through the clipboard
// seam; the clocks are the process's monotonic ticks and microseconds and the local wall clock. The
// functions that list things (windows, menus, printers, codes, the machine's lists) are in
// funzeroRT_lists.cpp.
#include "runtime/functions/funRT.h"
#include "runtime/functions/functionsown.h"

#include "platform/text/LongDate.h"
#include "platform/time/Timing.h"
#include "runtime/core/mainglobals.h"
#include "runtime/cocoabridge/nsdecimal.h"
#include "runtime/commands/comRT.h"
#include "runtime/functions/profilerRT.h"
#include "runtime/functions/sysfunRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/interpreter/usingRT.h"
#include "runtime/objectrefs/reftextRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/seams/MediaSeam.h"
#include "runtime/seams/ClipboardSeam.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/types/varrecord.h"
#include "runtime/valuecore/intlRT_chunks.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/utilRT_tokens.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// functionsown().gotclick is set by clickH, clickV and clickLoc when they take a click, so that
// mouseClick still reports it.

int16_t handlevalue(Handle h, fred* value) {
    if (!HandleIsLive(h)) return textvalue("", value);
    return handtonewfred(h, value);
}

int16_t pointvalue(Point p, fred* value) {
    return loctonewfred(p.h, p.v, value);
}

// The card window's port made current around a read of the window seam; the previous port comes back.
template <class F> void incardport(F read) {
    WindowSeam& ws = windowseam();
    const GrafPtr saved = ws.GetPort();
    const WindowRef w = ws.currentcardwindow();
    if (w) ws.SetPort(ws.GetWindowPort(w));
    read(ws, w ? ws.GetWindowPort(w) : GrafPtr(0));
    ws.SetPort(saved);
}

Point mouselocal() {
    Point p{};
    incardport([&](WindowSeam& ws, GrafPtr) { ws.GetMouse(&p); });
    return p;
}

// Takes one pending mouse-down: its location, in the card window's coordinates, becomes the click.
bool takeclick() {
    bool taken = false;
    incardport([&](WindowSeam& ws, GrafPtr port) {
        Point where{};
        if (!ws.takemousedown(&where)) return;
        if (port) ws.GlobalToLocal(port, &where);
        mainglobals.functions.clickloc = where;
        taken = true;
    });
    return taken;
}

int16_t mouseclick(fred* value) {
    bool any = false;
    while (takeclick()) any = true;
    FunctionsOwn& own = functionsown();
    const bool clicked = any || own.gotclick;
    own.gotclick = 0;
    if (clicked) {
        WindowSeam& ws = windowseam();
        while (ws.WaitMouseUp()) usleepfor(kMicrosecondsPerTick);
        ws.flushmousedowns();
    }
    return booltonewfred(clicked, value);
}

// Display n (from 1), 0 the desktop (the union of all displays), -1 the main display.
int16_t screenvalue(int16_t fn, int32_t n, fred* value) {
    WindowSeam& ws = windowseam();
    Rect r{};
    if (n == 0 && fn == atom_screenrect) {
        for (int16_t i = 1; i <= ws.devicecount(); i++) {
            Rect d{};
            if (!ws.devicebounds(i, &d)) continue;
            if (i == 1) {
                r = d;
                continue;
            }
            if (d.top < r.top) r.top = d.top;
            if (d.left < r.left) r.left = d.left;
            if (d.bottom > r.bottom) r.bottom = d.bottom;
            if (d.right > r.right) r.right = d.right;
        }
    } else if (!ws.devicebounds(int16_t(n < 0 ? 1 : n > 32767 ? 0 : n), &r)) {
        return kErrColourRange;
    }
    if (fn == atom_screenrect) return rectonewfred(&r, value);
    return loctonewfred(int16_t((r.left + r.right) / 2), int16_t((r.top + r.bottom) / 2), value);
}

// ---- the machine and the runtime ----

int16_t profiled(int16_t selector, const char* fallback, bool passerror, fred* value) {
    Str255 answer;
    cstrtopstr(fallback, answer);
    const int16_t err = hardware_profiler(selector, answer);
    if (err && passerror) return err;
    return stringtonewfred(answer, value);
}

struct ProfiledRow {
    int16_t id;
    int16_t selector;
    const char* fallback;
};
constexpr ProfiledRow kProfiled[] = {
    {atom_processor, 6, "Unknown"},
    {atom_processorcount, 7, "1"},
    {atom_processorspeed, 8, "Unknown"},
    {atom_physicalmemory, kProfilerPhysicalMemory, "Unknown"},
    {atom_machinebusspeed, 10, "Unknown"},
    {atom_machineromversion, 11, "Unknown"},
    {atom_machineserialnumber, 12, "N/A"},
    {atom_machineprocessorinterconnectspeed, 13, "Unknown"},
    {atom_machineplatformuuid, 14, "Unknown"},
    {atom_machinesmcversion, 15, "Unknown"},
    {atom_machinel2cache, 16, "Unknown"},
    {atom_machinel3cache, 17, "Unknown"},
};

struct FixedRow {
    int16_t id;
    const char* text;
};
constexpr FixedRow kFixed[] = {
    {atom_platform, "Macintosh"},          {atom_projectfiletype, "MDPx"},
    {atom_projectfilecreator, "tvPx"},     {atom_projectfileextension, ".tp45"},
    {atom_projectfileuti, TV_PROJECT_UTI},
};

// The functions that answer a text the runtime keeps: the last click's and the find command's.
struct HeldRow {
    int16_t id;
    Handle FunctionsState::*text;
};
constexpr HeldRow kHeld[] = {
    {atom_clickchunk, &FunctionsState::clickchunk}, {atom_clickline, &FunctionsState::clickline},
    {atom_clicktext, &FunctionsState::clicktext},   {atom_foundchunk, &FunctionsState::foundchunk},
    {atom_foundfield, &FunctionsState::foundfield}, {atom_foundline, &FunctionsState::foundline},
    {atom_foundtext, &FunctionsState::foundtext},   {atom_foundwindow, &FunctionsState::foundwindow},
};

// The kernel's release: its numbers joined by points, two of them or (long) three.
std::string systemversion(bool full) {
    struct utsname u {};
    if (uname(&u) != 0) return "";
    int a = 0, b = 0, c = 0;
    std::sscanf(u.release, "%d.%d.%d", &a, &b, &c);
    return full ? std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c)
                : std::to_string(a) + "." + std::to_string(b);
}

std::string programpath() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : "";
}

// A version 4 UUID from the kernel's random source, upper case.
int16_t createuuid(fred* value) {
    uint8_t b[16] = {};
    std::ifstream in("/dev/urandom", std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return kErrCommandFailed;
    b[6] = uint8_t((b[6] & 0x0F) | 0x40);
    b[8] = uint8_t((b[8] & 0x3F) | 0x80);
    char s[40];
    std::snprintf(s, sizeof s, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                  b[15]);
    return textvalue(s, value);
}

int16_t decimallimit(bool maximum, bool fixed, fred* value) {
    NSDecimal d{};
    if (maximum)
        nsdMaximumDecimalNumber(&d);
    else
        nsdMinimumDecimalNumber(&d);
    if (fixed) d.header &= ~uint32_t(0xFF);
    return nsdecimaltonewfred(&d, value);
}

int16_t stackspace(fred* value) {
    if (mainglobals.interpreter.stackfloor == 0) initstackfloor();
    uint8_t here = 0;
    const int64_t left =
        int64_t(reinterpret_cast<uintptr_t>(&here)) - int64_t(mainglobals.interpreter.stackfloor) - 65536;
    return longlongtonewfred(left > 0 ? left : 0, value);
}

int16_t heapspace(fred* value) {
    const long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    const int64_t bytes = pages > 0 && size > 0 ? int64_t(pages) * int64_t(size) : 0;
    return longlongtonewfred(bytes, value);
}

// ---- script state ----

VarRecord varat(Handle table, int32_t i) {
    VarRecord rec;
    std::memcpy(&rec, HandlePtr(table) + size_t(i) * sizeof(VarRecord), sizeof rec);
    return rec;
}

int32_t varcount(Handle table) {
    return HandleIsLive(table) ? int32_t(GetHandleSize(table) / Size(sizeof(VarRecord))) : 0;
}

std::string celltext(Handle cell) {
    if (!HandleIsLive(cell)) return "";
    fred copy;
    std::memcpy(&copy, HandlePtr(cell), sizeof copy);
    Str255 s;
    fredtotext(&copy, s);
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

int16_t params(Handle vars, fred* value) {
    std::string out;
    bool any = false;
    for (int32_t i = 0; i < varcount(vars); i++) {
        const VarRecord rec = varat(vars, i);
        if (rec.flag == 0) {
            out = celltext(rec.cell) + " ";
        } else if (rec.flag > 0) {
            out += "\"" + celltext(rec.cell) + "\",";
            any = true;
        }
        if (out.size() > 255) out.resize(255);
    }
    if (any && !out.empty() && out.back() == ',') out.pop_back();
    return textvalue(out, value);
}

int16_t paramcount(Handle vars, fred* value) {
    int32_t n = 0;
    for (int32_t i = 0; i < varcount(vars); i++)
        if (varat(vars, i).flag > 0) n++;
    return longtonewfred(n, value);
}

// The open field's selected bytes; empty without an open field.
int16_t selectedtext(fred* value) {
    if (mainglobals.appshell.openfield < 0 || mainglobals.appshell.openfieldtext == 0)
        return textvalue("", value);
    TextEngineSeam& te = textengine();
    const WEReference we = mainglobals.appshell.openfieldtext;
    int32_t start = 0, end = 0;
    te.WEGetSelection(&start, &end, we);
    Handle h = te.WEGetText(we);
    if (!HandleIsLive(h)) return textvalue("", value);
    const int32_t size = int32_t(GetHandleSize(h));
    if (start < 0) start = 0;
    if (end > size) end = size;
    if (end < start) end = start;
    return charstonewfred(HandlePtr(h) + start, end - start, value);
}

// selectedChunk, selectedLine and selectedField: the selection's words and the open field's reference.
int16_t selectedreference(int16_t fn, fred* value) {
    Handle field = getfieldstring();
    if (!HandleIsLive(field)) return textvalue("", value);
    std::string out;
    if (fn == atom_selectedchunk) {
        char buf[256];
        out.assign(buf, size_t(selectedchunkstr(buf)));
    } else if (fn == atom_selectedline) {
        TextEngineSeam& te = textengine();
        const WEReference we = mainglobals.appshell.openfieldtext;
        int32_t start = 0, end = 0;
        te.WEGetSelection(&start, &end, we);
        Handle h = te.WEGetText(we);
        long line = 1;
        const int32_t size = HandleIsLive(h) ? int32_t(GetHandleSize(h)) : 0;
        for (int32_t i = 0; i < start && i < size; i++)
            if (HandlePtr(h)[i] == mainglobals.valuecore.linedelimiter) line++;
        char buf[40];
        out = std::string(buf, size_t(std::snprintf(buf, sizeof buf, "line %ld of ", line)));
    }
    out += handletext(field);
    DebugDisposeHandle(field);
    return textvalue(out, value);
}

int16_t selectedloc(fred* value) {
    TextEngineSeam& te = textengine();
    const WEReference we = mainglobals.appshell.openfieldtext;
    int32_t start = 0, end = 0;
    te.WEGetSelection(&start, &end, we);
    LongPt where{};
    int16_t lineheight = 0;
    te.WEGetPoint(start, 0, &where, &lineheight, we);
    const auto clamp16 = [](int32_t v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); };
    return loctonewfred(clamp16(where.h), clamp16(where.v), value);
}

int16_t undovalue(bool redo, fred* value) {
    if (mainglobals.appshell.openfield < 0 || mainglobals.appshell.openfieldtext == 0)
        return booltonewfred(0, value);
    bool redoes = false;
    const int16_t action = textengine().WEGetUndoInfo(&redoes, mainglobals.appshell.openfieldtext);
    return booltonewfred(action != 0 && redoes == redo, value);
}

// ---- the clipboards ----

// clipBoard ( ... ) from the first atom inside the parentheses; *closing receives the atom where the
// closing parenthesis must stand.
int16_t clipboardcall(HierSlot* context, Atom* p, const uint8_t* text, Handle vars, Atom** closing,
                      fred* value) {
    ClipboardSeam& cs = clipboardseam();
    int16_t word = p->id;
    Handle words = nilhandle;  // the atoms of an expression's text, when the first atom is none of the words
    auto isword = [](int16_t id) {
        return id == atom_card || id == atom_text || id == atom_rtf || id == atom_object ||
               id == atom_objects || id == atom_scrapflavor || id == atom_scrapflavors;
    };
    Atom* q = p;
    if (word == atom_rightparn) {
        *closing = p;
        Str255 name;
        cs.clipname(name);
        return stringtonewfred(name, value);
    }
    if (!isword(word)) {
        fred v{};
        int32_t used = 0;
        if (int16_t err = expression(context, p, text, vars, &used, &v)) return err;
        const int16_t err = tokenizefred(&v, &words);
        disposfred(&v);
        if (!HandleIsLive(words)) return kErrNoMemory;
        if (err) {
            DebugDisposeHandle(words);
            return kErrBadParameter;
        }
        word = reinterpret_cast<Atom*>(HandlePtr(words))->id;
        DebugDisposeHandle(words);
        q = p + used;
    } else {
        q = p + 1;
    }
    Handle h = nilhandle;
    int16_t err = 0;
    switch (word) {
    case atom_text:
        err = cs.cliptext(&h);
        break;
    case atom_rtf:
        err = cs.cliprtf(&h);
        break;
    case atom_card:
        err = cs.cardclip(&h);
        break;
    case atom_object:
    case atom_objects:
    case atom_scrapflavor:
    case atom_scrapflavors: {
        if (q->id != atom_comma) return kErrNoComma;
        q++;
        const bool objects = word == atom_object || word == atom_objects;
        if (q->id == atom_number) {
            *closing = q + 1;
            if (q[1].id != atom_rightparn) return kErrNoCloseParen;
            return longtonewfred(objects ? cs.clipobjectcount() : cs.clipflavorcount(), value);
        }
        int32_t n = 0, used = 0;
        if (int16_t e = expressionlong(context, q, text, vars, &used, &n)) return e;
        q += used;
        err = objects ? cs.clipobject(n, &h) : cs.clipflavor(n, &h);
        break;
    }
    default:
        return kErrBadParameter;
    }
    *closing = q;
    if (q->id != atom_rightparn) {
        if (HandleIsLive(h)) DebugDisposeHandle(h);
        return kErrNoCloseParen;
    }
    return ownedvalue(err, h, value);
}

// The modifier words a function accepts inside its parentheses.
bool allowsmodifier(int16_t fn, int16_t word) {
    switch (fn) {
    case atom_wds:
    case atom_menus:
        return word == atom_id;
    case atom_systemversion:
        return word == atom_long;
    case atom_languagecodes:
        return word == atom_user;
    case atom_papersize:
    case atom_papersizes:
        return word == atom_inches || word == atom_name;
    case atom_machine:
        return word == atom_long || word == atom_text || word == atom_full || word == atom_short ||
               word == atom_abbr;
    default:
        return false;
    }
}

// The value of function `fn` with the modifier word (0 none).
// The name of the running program's kind, chosen by its signature.
const char* environmentname() {
    struct Kind {
        uint32_t signature;
        const char* name;
    };
    static constexpr Kind kinds[] = {{FourCC("DAVa"), "Tolvane"}, {FourCC("tvPx"), "Tolvane Player"}};
    for (const Kind& k : kinds)
        if (k.signature == mainglobals.appshell.appsignature) return k.name;
    return "Standalone Application";
}

// The folder that holds the running program, without a separator at its end.
std::string bundlepath() {
    const std::string path = programpath();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The shared project's file path, empty when none is open.
std::string sharedfilepath() {
    if (!mainglobals.recordstore.sharedproject) return "";
    return handletext(mainglobals.recordstore.sharedproject->pathtext);
}

// The long id reference of a window table entry, appended to the text.
int16_t appendwindid(const WindRecord* record, Handle text) {
    ObjectDescriptor d{};
    d.kind = kObjectWindow;
    d.wind = *record;
    return buildwindid(&d, atom_long, text);
}

int16_t topwindowvalue(fred* value) {
    const WindRecord* top = windowseam().topwindowrecord();
    if (!top) return textvalue("", value);
    Handle text = NewHandle(0);
    if (!text) return kErrNoMemory;
    return ownedvalue(appendwindid(top, text) ? kErrNoMemory : 0, text, value);
}

// Whether a project path lies in the folder (a path ending in ':'), compared without regard to case.
bool infolder(const std::string& path, const std::string& folder) {
    if (folder.empty() || path.size() < folder.size()) return false;
    for (size_t i = 0; i < folder.size(); i++)
        if (std::tolower(uint8_t(path[i])) != std::tolower(uint8_t(folder[i]))) return false;
    return true;
}

// The card windows outside the runtime's own project folder (the shared project's folder), one per line.
int16_t userwindows(fred* value) {
    const std::string shared = sharedfilepath();
    const std::string pouch = shared.substr(0, shared.rfind(':') + 1);
    WindowSeam& ws = windowseam();
    Handle text = NewHandle(0);
    if (!text) return kErrNoMemory;
    int16_t err = 0;
    bool first = true;
    for (int16_t i = 0; i < ws.windowcount() && !err; i++) {
        const WindRecord* r = ws.windowrecord(i);
        if (!r || !r->path) continue;
        if (infolder(handletext(r->path->pathtext), pouch)) continue;
        if (!first && PtrAndHand("\r", text, 1) != noErr) err = kErrNoMemory;
        first = false;
        if (!err && appendwindid(r, text)) err = kErrNoMemory;
    }
    return ownedvalue(err, text, value);
}

int16_t zerocase(int16_t fn, int16_t modifier, HierSlot* context, Handle vars, fred* value) {
    for (const ProfiledRow& row : kProfiled)
        if (row.id == fn) return profiled(row.selector, row.fallback, fn == atom_processor, value);
    for (const FixedRow& row : kFixed)
        if (row.id == fn) return textvalue(row.text, value);
    for (const HeldRow& row : kHeld)
        if (row.id == fn) return handlevalue(mainglobals.functions.*row.text, value);
    WindowSeam& ws = windowseam();
    switch (fn) {
    // ---- input and time ----
    case atom_mouse:
        return fooltonewfred(ws.Button(), value);
    case atom_mouseh:
        return longtonewfred(mouselocal().h, value);
    case atom_mousev:
        return longtonewfred(mouselocal().v, value);
    case atom_mouseloc:
        return pointvalue(mouselocal(), value);
    case atom_clickh:
    case atom_clickv:
    case atom_clickloc:
        if (takeclick()) functionsown().gotclick = 1;
        if (fn == atom_clickh) return longtonewfred(mainglobals.functions.clickloc.h, value);
        if (fn == atom_clickv) return longtonewfred(mainglobals.functions.clickloc.v, value);
        return pointvalue(mainglobals.functions.clickloc, value);
    case atom_mouseclick:
        return mouseclick(value);
    case atom_cmdkey:
        return fooltonewfred((ws.GetCurrentKeyModifiers() & cmdKey) != 0, value);
    case atom_optionkey:
        return fooltonewfred((ws.GetCurrentKeyModifiers() & optionKey) != 0, value);
    case atom_shiftkey:
        return fooltonewfred((ws.GetCurrentKeyModifiers() & shiftKey) != 0, value);
    case atom_controlkey:
        return fooltonewfred((ws.GetCurrentKeyModifiers() & controlKey) != 0, value);
    case atom_dblclicktime:
        return longlongtonewfred(int64_t(ws.GetDblTime()), value);
    case atom_interrupt: {
        const bool was = mainglobals.functions.interrupted != 0;
        if (was) ws.flushevents();
        mainglobals.functions.interrupted = 0;
        return booltonewfred(was, value);
    }
    case atom_ticks:
        return longlongtonewfred(int64_t(TickCount()), value);
    case atom_seconds: {
        LongDateTime now = 0;
        GetLongDateTime(&now);
        return longlongtonewfred(now, value);
    }
    case atom_millisecond:
        return longlongtonewfred(int64_t(Microseconds() / 1000), value);
    case atom_microsecond:
        return longlongtonewfred(int64_t(Microseconds()), value);
    case atom_screenloc:
    case atom_screenrect: {
        const int16_t n = ws.greatestareadevice(ws.currentcardwindow());
        return screenvalue(fn, n ? n : -1, value);
    }
    // ---- the machine, the system and the runtime ----
    case atom_machine:
        if (modifier == atom_long || modifier == atom_text || modifier == atom_full)
            return profiled(kProfilerMachineLong, "Unknown", false, value);
        return profiled(kProfilerMachine, "Unknown", false, value);
    case atom_systemversion:
        return textvalue(systemversion(modifier == atom_long), value);
    case atom_rosetta:
    case atom_quarantined:
        return booltonewfred(0, value);
    case atom_audiodriververs:
    case atom_audioplaymode:
    case atom_audiostatus:
    case atom_audiotrackcount:
        return kErrNotSupported;
    case atom_application:
        return textvalue(programpath(), value);
    case atom_applpath: {
        const std::string path = programpath();
        return textvalue(path.substr(0, path.rfind('/') + 1), value);
    }
    case atom_bundlepath: {
        const std::string path = bundlepath();
        if (path.empty()) return kErrNoSuchFunction;
        return textvalue(path, value);
    }
    case atom_environment:
        return textvalue(environmentname(), value);
    case atom_heapspace:
        return heapspace(value);
    case atom_stackspace:
        return stackspace(value);
    case atom_host: {
        char name[256] = {};
        if (gethostname(name, sizeof name - 1) != 0) return kErrCommandFailed;
        return textvalue(name, value);
    }
    case atom_user: {
        const char* name = std::getenv("LOGNAME");
        return textvalue(name ? name : "", value);
    }
    case atom_createuuid:
        return createuuid(value);
    case atom_maximumfloatingpointnumber:
        return decimallimit(true, false, value);
    case atom_maximumfixedpointnumber:
        return decimallimit(true, true, value);
    case atom_minimumfloatingpointnumber:
        return decimallimit(false, false, value);
    case atom_minimumfixedpointnumber:
        return decimallimit(false, true, value);
    // ---- script state ----
    case atom_result:
        return handlevalue(mainglobals.valuecore.resulttext, value);
    case atom_target:
        return mainglobals.hooks.eval.targettext(value);
    case atom_msgtext:
        return handlevalue(mainglobals.appshell.msgboxtext, value);
    case atom_errorobject:
        return mainglobals.interpreter.erroroffset >= 0
                   ? handlevalue(mainglobals.interpreter.errorobject, value)
                   : textvalue("", value);
    case atom_erroroffset:
        return mainglobals.interpreter.erroroffset >= 0 ? geterroroff(value) : textvalue("", value);
    case atom_paramcount:
        return paramcount(vars, value);
    case atom_params:
        return params(vars, value);
    case atom_globals:
        return globaltofred(value);
    case atom_frontscripts:
        return hiertofred(1, value);
    case atom_backscripts:
        return hiertofred(0, value);
    case atom_userwindows:
        return userwindows(value);
    case atom_topwindow:
        return topwindowvalue(value);
    case atom_projects:
        return buildprojnames(value);
    case atom_sharedfile:
        return textvalue(sharedfilepath(), value);
    case atom_traceison:
        return booltonewfred(mainglobals.functions.traceison, value);
    case atom_traceisopen:
        return booltonewfred(mainglobals.functions.traceison && (mainglobals.functions.traceflags & 1),
                             value);
    case atom_selectedtext:
        return selectedtext(value);
    case atom_selectedfield:
    case atom_selectedchunk:
    case atom_selectedline:
        return selectedreference(fn, value);
    case atom_selectedloc:
        if (mainglobals.appshell.openfield < 0 || mainglobals.appshell.openfieldtext == 0)
            return textvalue("", value);
        return selectedloc(value);
    case atom_canundo:
    case atom_canredo:
        return undovalue(fn == atom_canredo, value);
    case atom_clipboard: {
        Str255 name;
        clipboardseam().clipname(name);
        return stringtonewfred(name, value);
    }
    case atom_scrapflavors: {
        Handle h = nilhandle;
        const int16_t err = clipboardseam().clipflavors(&h);
        return ownedvalue(err, h, value);
    }
    case atom_speechbusy:
        // The count of texts queued to be spoken, once the queue has moved on; without speech nothing
        // is ever queued.
        mediaseam().checkspeech();
        return longtonewfred(mainglobals.appshell.hasTextToSpeechMgr ? mainglobals.functions.speechcount : 0,
                             value);
    default:
        (void)context;
        return funzerolists(fn, modifier, value);
    }
}

}  // namespace

Handle getfieldstring() {
    const int16_t index = mainglobals.appshell.openfield;
    const Handle list = mainglobals.appshell.openfieldlist;
    if (index < 0 || !HandleIsLive(list) || Size(index) >= GetHandleSize(list) / Size(sizeof(SpotRecord)))
        return nilhandle;
    const WindRecord* record = windowseam().currentwindowrecord();
    if (!record) return nilhandle;
    int32_t n = 0;
    for (int16_t i = 0; i <= index; i++)
        if (peek16(HandlePtr(list) + size_t(i) * sizeof(SpotRecord), offsetof(SpotRecord, kind)) ==
            spotfieldkind)
            n++;
    char head[40];
    std::snprintf(head, sizeof head, "%s field %d of ", record->cardspots == list ? "card" : "bkgnd", int(n));
    Handle text = NewHandle(0);
    if (!text) return nilhandle;
    ObjectDescriptor d{};
    d.kind = kObjectWindow;
    d.wind = *record;
    if (PtrAndHand(head, text, Size(std::strlen(head))) != noErr || buildwindid(&d, atom_long, text)) {
        DebugDisposeHandle(text);
        return nilhandle;
    }
    return text;
}

int16_t buildprojnames(fred* value) {
    Handle text = NewHandle(0);
    if (!text) return kErrNoMemory;
    int16_t err = 0;
    for (ProjectContext* p = mainglobals.recordstore.projects; p && !err; p = p->next) {
        if (p != mainglobals.recordstore.projects && PtrAndHand("\r", text, 1) != noErr) err = kErrNoMemory;
        if (!err && buildfilename(p, atom_long, text)) err = kErrNoMemory;
    }
    return ownedvalue(err, text, value);
}

int16_t funlongsystemversion(int32_t* count, fred* value) {
    *count = 3;
    return textvalue(systemversion(true), value);
}

int16_t funzero(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars, int32_t* count,
                fred* value) {
    if (atom->id == atom_the) {
        const int16_t fn = atom[1].id;
        *count = 2;
        if ((fn == atom_screenloc || fn == atom_screenrect) && atom[2].id == atom_of) {
            if (atom[3].id == atom_main) {
                const int16_t w = atom[4].id;
                *count = (w == atom_monitor || w == atom_screen || w == atom_display) ? 5 : 4;
                return screenvalue(fn, -1, value);
            }
            if (atom[3].id == atom_monitor) {
                int32_t n = 0, used = 0;
                if (int16_t err = expressionlong(context, atom + 4, text, vars, &used, &n)) return err;
                *count = 4 + used;
                if (n < 1) return kErrColourRange;
                return screenvalue(fn, n, value);
            }
        }
        return zerocase(fn, 0, context, vars, value);
    }
    const int16_t fn = atom->id;
    if (atom[1].id != atom_leftparn) return kErrNoOpenParen;
    Atom* p = atom + 2;
    if (fn == atom_screenloc || fn == atom_screenrect) {
        if (p->id == atom_main) {
            *count = 3;
            return screenvalue(fn, -1, value);
        }
        if (p->id != atom_rightparn) {
            int32_t n = 0, used = 0;
            if (int16_t err = expressionlong(context, p, text, vars, &used, &n)) return err;
            *count = 2 + used;
            if (n < 0 || (n == 0 && fn == atom_screenloc)) return kErrColourRange;
            return screenvalue(fn, n, value);
        }
    }
    if (fn == atom_address && p->id != atom_rightparn) {
        int32_t n = 0, used = 0;
        if (int16_t err = expressionlong(context, p, text, vars, &used, &n)) return err;
        *count = 2 + used;
        if (n < 1) return kErrColourRange;
        return getaddressfred(value, n - 1);
    }
    if (fn == atom_clipboard) {
        Atom* closing = p;
        const int16_t err = clipboardcall(context, p, text, vars, &closing, value);
        *count = int32_t(closing + 1 - atom);
        return err;
    }
    int16_t modifier = 0;
    if (allowsmodifier(fn, p->id)) modifier = p++->id;
    if (p->id != atom_rightparn) return kErrNoCloseParen;
    *count = int32_t(p + 1 - atom);
    return zerocase(fn, modifier, context, vars, value);
}
