// The no-argument functions that list things (see funRT.h `funzerolists`): windows, menus and the
// selected graphic; the card history and the background tasks; the locale's code lists; the printers and
// papers; sound, movies, voices and recognition; the applications, programs, volumes, open files and
// network address of this machine.
//
// The machine's lists come from the platform layer (CUPS, ALSA, espeak-ng, GIO, /proc); what the later
// subsystems keep (playing sounds, open user files, the field under the mouse) comes through their
// seams. Lists are lines separated by returns, none after the last.
#include "runtime/functions/funRT.h"

#include "platform/cf/CFBundle.h"
#include "platform/cf/CFLocale.h"
#include "platform/launch/Applications.h"
#include "platform/media/SoundDevices.h"
#include "platform/mounts/Mounts.h"
#include "platform/print/Printers.h"
#include "platform/process/Programs.h"
#include "platform/resources/Resources.h"
#include "platform/speech/Voices.h"
#include "platform/sysinfo/NetworkAddresses.h"
#include "platform/toolbox/WindowList.h"
#include "platform/toolbox/Windows.h"
#include "runtime/commands/printRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/objectrefs/miscRT.h"
#include "runtime/objectrefs/reftextRT.h"
#include "runtime/seams/FileSeam.h"
#include "runtime/seams/MediaSeam.h"
#include "runtime/seams/MessageBoxSeam.h"
#include "runtime/seams/TextEngineSeam.h"
#include "runtime/seams/WindowKinds.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"
#include "runtime/valuecore/pathformRT.h"
#include "runtime/valuecore/utilRT_new.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

namespace {

// The string list of paper names ("name=WxH" in points).
constexpr int16_t kPaperNameList = 205;

std::string pstring(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

// Lines of UTF-8 text as one MacRoman text, each line cut to 255 bytes.
std::string maclines(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); i++) {
        std::string line = utf8tomactext(lines[i]);
        if (line.size() > 255) line.resize(255);
        if (i) out.push_back('\r');
        out += line;
    }
    return out;
}

std::string cfutf8(CFStringRef s) {
    if (!s) return "";
    const CFIndex length = CFStringGetLength(s);
    CFIndex used = 0;
    CFStringGetBytes(s, CFRange{0, length}, kCFStringEncodingUTF8, 0, false, nullptr, 0, &used);
    std::string out(size_t(used), '\0');
    CFStringGetBytes(s, CFRange{0, length}, kCFStringEncodingUTF8, 0, false,
                     reinterpret_cast<uint8_t*>(out.data()), used, &used);
    return out;
}

// The record of the open card window that shows the platform window; nullptr when none does.
const WindRecord* recordofwindow(WindowRef window) {
    WindowSeam& ws = windowseam();
    for (int16_t i = 0; i < ws.windowcount(); i++) {
        const WindRecord* r = ws.windowrecord(i);
        if (r && r->window == window) return r;
    }
    return nullptr;
}

// ---- windows, menus and the selected graphic ----

// The open menus of the current set as long name (or id) references; a menu whose record kind is 6 is
// taken out of its place, and the last such one goes at the end.
constexpr int16_t kMovedMenuKind = 6;
int16_t menusvalue(bool ids, fred* value) {
    MessageBoxSeam& m = messageboxseam();
    Handle text = NewHandle(0);
    if (!text) return kErrNoMemory;
    int16_t err = 0;
    bool first = true;
    const MenuLine* moved = nullptr;
    auto append = [&](const MenuLine* line) {
        if (!first && PtrAndHand("\r", text, 1) != noErr) err = kErrNoMemory;
        first = false;
        ObjectDescriptor d{};
        d.kind = kObjectMenu;
        d.menuline = *line;
        d.flag = 1;
        if (!err && (ids ? buildmenuid(&d, atom_long, text) : buildmenuname(&d, atom_long, text)))
            err = kErrNoMemory;
    };
    for (int16_t i = 0, n = m.menulinecount(); i < n && !err; i++) {
        const MenuLine* line = m.menulineat(i);
        if (!line) continue;
        if (HandleIsLive(line->menudata) && GetHandleSize(line->menudata) >= Size(sizeof(int16_t)) &&
            peek16(HandlePtr(line->menudata), offsetof(MenuObject, kind)) == kMovedMenuKind) {
            moved = line;
            continue;
        }
        append(line);
    }
    if (moved && !err) append(moved);
    return ownedvalue(err, text, value);
}

// "card grc N of " or "bkgnd grc N of " and the window's long name: N counts the graphics of the spot
// list up to the selected one.
int16_t selectedgraphic(fred* value) {
    const int16_t index = mainglobals.appshell.selgraphic;
    const Handle list = mainglobals.appshell.selgraphiclist;
    if (index < 0 || !HandleIsLive(list)) return textvalue("", value);
    const Size spots = GetHandleSize(list) / Size(sizeof(SpotRecord));
    if (index >= spots) return textvalue("", value);
    const WindRecord* record = recordofwindow(mainglobals.appshell.selgraphicwind);
    if (!record) return textvalue("", value);
    int32_t count = 0;
    for (int16_t i = 0; i <= index; i++)
        if (peek16(HandlePtr(list) + size_t(i) * sizeof(SpotRecord), offsetof(SpotRecord, kind)) == 0)
            count++;
    char head[40];
    std::snprintf(head, sizeof head, "%s grc %d of ", record->cardspots == list ? "card" : "bkgnd",
                  int(count));
    Handle text = NewHandle(0);
    if (!text) return kErrNoMemory;
    ObjectDescriptor d{};
    d.kind = kObjectWindow;
    d.wind = *record;
    int16_t err = PtrAndHand(head, text, Size(std::strlen(head))) != noErr ? kErrNoMemory : 0;
    if (!err && buildwindname(&d, atom_long, text)) err = kErrNoMemory;
    return ownedvalue(err, text, value);
}

// ---- the locale's code lists ----

struct FixedName {
    const char* code;
    const char* name;
};
constexpr FixedName kFixedCurrencyNames[] = {{"CNX", "Chinese People's Bank Dollar"}, {"TOP", "Pa'anga"}};
constexpr FixedName kFixedLanguageNames[] = {{"gwi", "Gwich'in"}};

template <size_t N> const char* fixedname(const FixedName (&table)[N], const std::string& code) {
    for (const FixedName& f : table)
        if (code == f.code) return f.name;
    return nullptr;
}

// One line a code: the code, a tab and its name in en_US; 41 for an empty list.
int16_t codelist(int16_t fn, int16_t modifier, fred* value) {
    CFArrayRef codes = nullptr;
    CFStringRef key = kCFLocaleCountryCode;
    switch (fn) {
    case atom_countrycodes:
        codes = CFLocaleCopyISOCountryCodes();
        break;
    case atom_currencycodes:
        codes = CFLocaleCopyISOCurrencyCodes();
        key = kCFLocaleCurrencyCode;
        break;
    case atom_languagecodes:
        codes = modifier == atom_user ? CFLocaleCopyPreferredLanguages() : CFLocaleCopyISOLanguageCodes();
        key = kCFLocaleLanguageCode;
        break;
    default:
        codes = CFLocaleCopyAvailableLocaleIdentifiers();
        key = kCFLocaleIdentifier;
        break;
    }
    CFLocaleRef english = CFLocaleCreate(kCFAllocatorDefault, CFSTR("en_US"));
    std::vector<std::string> lines;
    for (CFIndex i = 0, n = codes ? CFArrayGetCount(codes) : 0; i < n; i++) {
        CFStringRef code = static_cast<CFStringRef>(CFArrayGetValueAtIndex(codes, i));
        std::string text = cfutf8(code);
        const char* fixed = fn == atom_currencycodes   ? fixedname(kFixedCurrencyNames, text)
                            : fn == atom_languagecodes ? fixedname(kFixedLanguageNames, text)
                                                       : nullptr;
        std::string name;
        if (fixed) {
            name = fixed;
        } else if (CFStringRef display = CFLocaleCopyDisplayNameForPropertyValue(english, key, code)) {
            name = cfutf8(display);
            CFRelease(display);
        }
        if (fn == atom_localecodes) {
            const size_t first = text.find('_');
            if (first != std::string::npos && text.find('_', first + 1) != std::string::npos)
                text[first] = '-';
        }
        lines.push_back(text + "\t" + name);
    }
    if (english) CFRelease(english);
    if (codes) CFRelease(codes);
    if (lines.empty()) return kErrNoSuchFunction;
    return textvalue(maclines(lines), value);
}

// ---- printers and papers ----
// The print settings of a session that no script has changed yet: one copy, portrait, all pages.
constexpr int32_t kDefaultCopies = 1;
constexpr int16_t kAllPagesFirst = 1, kAllPagesLast = int16_t(kPrintLastPage);

// The current printer: the one the printer property chose, else the default destination, else the
// first; false when there is no printer.
bool currentprinter(PrinterEntry* out) {
    const std::vector<PrinterEntry> list = ListPrinters();
    if (list.empty()) return false;
    *out = list.front();
    for (const PrinterEntry& p : list)
        if (p.isdefault) *out = p;
    const std::string& chosen = mainglobals.commands.print.printer;
    for (const PrinterEntry& p : list)
        if (!chosen.empty() && p.name == chosen) *out = p;
    return true;
}

}  // namespace

void currentpaper(int32_t* width, int32_t* height) {
    const PrintState& s = mainglobals.commands.print;
    if (s.paperwidth > 0 && s.paperheight > 0) {
        *width = s.paperwidth, *height = s.paperheight;
    } else {
        PrinterEntry p;
        if (!currentprinter(&p) || !MediaSizeInPoints(p.media, width, height))
            *width = kLetterWidth, *height = kLetterHeight;
    }
    if ((s.orientation == 2) != (*width > *height)) std::swap(*width, *height);
}

std::string paperform(int16_t modifier, int32_t width, int32_t height) {
    char s[64];
    if (modifier == atom_inches) {
        const double w = width * 0.013888888888888888, h = height * 0.013888888888888888;
        const auto field = [](double v) { return v < 10 ? 1 : v < 100 ? 2 : 3; };
        std::snprintf(s, sizeof s, "%*.2fx%*.2f", field(w), w, field(h), h);
        return s;
    }
    if (modifier == atom_name) {
        std::string name;
        if (pixelstosizename(kPaperNameList, width, height, &name)) return name;
        // A paper the list does not name: the current printer's name for a paper of that size.
        PrinterEntry p;
        if (currentprinter(&p))
            for (const PrinterPaper& paper : PrinterPapers(p.name))
                if ((paper.width == width && paper.height == height) ||
                    (paper.width == height && paper.height == width))
                    return paper.name;
        return "Custom";
    }
    std::snprintf(s, sizeof s, "%dx%d", int(width), int(height));
    return s;
}

std::vector<std::pair<int32_t, int32_t>> papersizes() {
    std::vector<std::pair<int32_t, int32_t>> sizes;
    // The current printer's own papers when the printing system tells them; else the papers of the
    // list of paper names.
    PrinterEntry p;
    if (currentprinter(&p)) {
        for (const PrinterPaper& paper : PrinterPapers(p.name)) sizes.emplace_back(paper.width, paper.height);
        if (!sizes.empty()) return sizes;
    }
    for (int16_t i = 1;; i++) {
        Str255 item;
        GetIndString(item, kPaperNameList, i);
        if (item[0] == 0) break;
        int w = 0, h = 0;
        const std::string text = pstring(item);
        const size_t eq = text.find('=');
        if (eq == std::string::npos || std::sscanf(text.c_str() + eq + 1, "%dx%d", &w, &h) != 2) continue;
        sizes.emplace_back(w, h);
    }
    return sizes;
}

namespace {

int16_t printvalue(int16_t fn, int16_t modifier, fred* value) {
    const PrintState& state = mainglobals.commands.print;
    PrinterEntry current;
    const bool hasprinter = currentprinter(&current);
    char s[64];
    switch (fn) {
    case atom_printer:
        return textvalue(hasprinter ? maclines({current.name}) : "", value);
    case atom_printers: {
        std::vector<std::string> names;
        for (const PrinterEntry& p : ListPrinters()) names.push_back(p.name);
        return textvalue(maclines(names), value);
    }
    case atom_printermodel:
        if (!hasprinter) return kErrNoPrinterSelected;
        return textvalue(maclines({current.makeandmodel}), value);
    case atom_printerdriver:
        if (!hasprinter) return kErrNoPrinterSelected;
        return textvalue(PrintingSystemVersion(), value);
    case atom_printcopies:
        return longtonewfred(std::max(state.copies, kDefaultCopies), value);
    case atom_printorientation:
        return textvalue(state.orientation == 2 ? "landscape" : "portrait", value);
    case atom_printrange:
        if (state.rangefirst > 0)
            std::snprintf(s, sizeof s, "%hd,%hd", int16_t(state.rangefirst), int16_t(state.rangelast));
        else
            std::snprintf(s, sizeof s, "%hd,%hd", kAllPagesFirst, kAllPagesLast);
        return textvalue(s, value);
    default:
        break;
    }
    int32_t width = 0, height = 0;
    currentpaper(&width, &height);
    if (fn == atom_printablerect) {
        // The page area inside the unprintable edges, its top-left at 0,0.
        std::snprintf(s, sizeof s, "%hd,%hd,%hd,%hd", int16_t(0), int16_t(0),
                      int16_t(width - kPrintEdgeLeft - kPrintEdgeRight),
                      int16_t(height - kPrintEdgeTop - kPrintEdgeBottom));
        return textvalue(s, value);
    }
    if (fn == atom_papersize) return textvalue(paperform(modifier, width, height), value);
    // paperSizes: the papers of the current printer; none without one.
    std::vector<std::string> sizes;
    if (hasprinter)
        for (const auto& [w, h] : papersizes()) sizes.push_back(paperform(modifier, w, h));
    return textvalue(maclines(sizes), value);
}

// ---- the machine's lists ----

// "eppc://ADDRESS/NAME" with the program's name escaped for a URL, for the index-th network address;
// the bare name when the machine has no such address. The program's name is the information list's
// CFBundleName, else the program file's name.
std::string programname() {
    if (const CFInfoValue* v = CFBundleGetValueForInfoDictionaryKey("CFBundleName"))
        if (v->kind == CFInfoValue::kString && !v->text.empty()) return v->text;
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    const std::string p(path, size_t(n));
    return p.substr(p.rfind('/') + 1);
}

std::string urlescaped(const std::string& utf8) {
    static constexpr char kLegal[] = "!$&'()*+,-./:;=?@_~#[]";
    std::string out;
    for (unsigned char c : utf8) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
            (c && std::strchr(kLegal, c))) {
            out.push_back(char(c));
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

int16_t getaddressfred(fred* value, int32_t index) {
    const std::string name = programname();
    const std::vector<std::string> addresses = NetworkAddresses();
    if (index >= 0 && size_t(index) < addresses.size()) {
        const std::string& a = addresses[size_t(index)];
        const std::string host = a.find(':') != std::string::npos ? "[" + a + "]" : a;
        return textvalue("eppc://" + host + "/" + urlescaped(name), value);
    }
    return textvalue(utf8tomactext(name), value);
}

namespace {

int16_t voicesvalue(fred* value) {
    std::vector<std::string> names;
    if (!SpeechVoiceNames(&names)) {
        const uint8_t* text = resultstr(kResultNoSpeech);
        Handle result = mainglobals.valuecore.resulttext;
        if (HandleIsLive(result)) {
            SetHandleSize(result, text[0]);
            if (MemError() == 0) std::memcpy(HandlePtr(result), text + 1, text[0]);
        }
        return textvalue("", value);
    }
    return textvalue(maclines(names), value);
}

int16_t userfiles(fred* value) {
    Handle list = nilhandle;
    if (!fileseam().listUserFiles(&list)) {
        if (HandleIsLive(list)) DebugDisposeHandle(list);
        return textvalue("", value);
    }
    // One line a file, each ended by a return, and one more return after the last, as the list is made.
    return ownedvalue(0, list, value);
}

int16_t mediatext(int16_t fn, fred* value) {
    Str255 s = {0};
    MediaSeam& m = mediaseam();
    switch (fn) {
    case atom_sound:
        m.soundname(s);
        break;
    case atom_recogstate:
        m.getrecogstate(s);
        break;
    default:  // filePlayTime, qtFilePlayTime
        m.getmoovfileplaytime(s);
        break;
    }
    return stringtonewfred(s, value);
}

struct MouseForm {
    int16_t fn, form;
};
constexpr MouseForm kMouseForms[] = {
    {atom_mousechar, 0}, {atom_mousetext, 1}, {atom_mouseobject, 2}, {atom_mousechunk, 3}};

}  // namespace

bool pixelstosizename(int16_t listid, int32_t width, int32_t height, std::string* name) {
    std::vector<std::pair<std::string, std::pair<int, int>>> items;
    for (int16_t i = 1;; i++) {
        Str255 s;
        GetIndString(s, listid, i);
        if (s[0] == 0) break;
        const std::string item = pstring(s);
        const size_t eq = item.find('=');
        if (eq == std::string::npos) continue;
        size_t at = eq + 1;
        if (at < item.size() && item[at] == '\r') at++;
        int w = 0, h = 0;
        if (std::sscanf(item.c_str() + at, "%dx%d", &w, &h) != 2) break;
        items.push_back({item.substr(0, eq), {w, h}});
    }
    for (int t = 0; t <= 2; t++) {
        for (const auto& [itemname, size] : items) {
            const auto near = [t](int a, int32_t b) { return a - b <= t && b - a <= t; };
            if ((near(size.first, width) && near(size.second, height)) ||
                (near(size.first, height) && near(size.second, width))) {
                *name = itemname;
                return true;
            }
        }
    }
    return false;
}

int16_t buildwindnames(fred* value, bool ids, int16_t windowclass) {
    Handle text = NewHandle(0);
    if (!text) return kErrNoMemory;
    int16_t err = 0;
    bool first = true;
    for (WindowRef w : WindowListFrontToBack()) {
        if (err) break;
        if (!windowkind(w, windowclass) || windowkind(w, kClassMessageBox) || windowkind(w, kClassTooltip))
            continue;
        if (!first && PtrAndHand("\r", text, 1) != noErr) err = kErrNoMemory;
        first = false;
        if (err) break;
        if (windowclass == kClassCardOrMessage) {
            const WindRecord* record = recordofwindow(w);
            if (!record) continue;
            ObjectDescriptor d{};
            d.kind = kObjectWindow;
            d.wind = *record;
            if (ids ? buildwindid(&d, atom_long, text) : buildwindname(&d, atom_long, text))
                err = kErrNoMemory;
        } else if (!(GetWindowAttributes(w) & kWindowNoTitleBarAttribute)) {
            const std::string title = utf8tomactext(WindowTitle(w));
            if (PtrAndHand(title.data(), text, Size(title.size())) != noErr) err = kErrNoMemory;
        }
    }
    return ownedvalue(err, text, value);
}

int16_t funzerolists(int16_t fn, int16_t modifier, fred* value) {
    for (const MouseForm& m : kMouseForms) {
        if (m.fn != fn) continue;
        Handle h = nilhandle;
        const int16_t err = textengine().mousechunk(m.form, &h);
        return ownedvalue(err, h, value);
    }
    switch (fn) {
    case atom_wds:
        return buildwindnames(value, modifier == atom_id, kClassCardOrMessage);
    case atom_xwindows:
        return buildwindnames(value, false, kClassXWindows);
    case atom_menus:
        return menusvalue(modifier == atom_id, value);
    case atom_selectedgraphic:
        return selectedgraphic(value);
    case atom_backlist:
        return longstacktofred(mainglobals.commands.recentcards, value);
    case atom_forthlist:
        return longstacktofred(mainglobals.commands.forthcards, value);
    case atom_pushlist:
        return longstacktofred(mainglobals.commands.pushcards, value);
    case atom_backgroundtasks: {
        Handle h = NewHandle(0);
        if (!h) return kErrNoMemory;
        buildbkgndtasks(h);
        return ownedvalue(0, h, value);
    }
    case atom_countrycodes:
    case atom_currencycodes:
    case atom_languagecodes:
    case atom_localecodes:
        return codelist(fn, modifier, value);
    case atom_printer:
    case atom_printers:
    case atom_printermodel:
    case atom_printerdriver:
    case atom_printcopies:
    case atom_printorientation:
    case atom_printrange:
    case atom_printablerect:
    case atom_papersize:
    case atom_papersizes:
        return maskBadOSVersionErr(printvalue(fn, modifier, value));
    case atom_sound:
    case atom_recogstate:
    case atom_fileplaytime:
    case atom_qtfileplaytime:
        return mediatext(fn, value);
    case atom_sounddevices: {
        const std::vector<std::string> devices = SoundInputDevices();
        return textvalue(devices.empty() ? "none" : maclines(devices), value);
    }
    case atom_voices:
        return voicesvalue(value);
    case atom_applications: {
        // The desktop entries' paths in HFS form (trailing colons and returns removed), in the system
        // encoding, sorted without regard to ASCII case; a path with no form there is left out.
        std::vector<std::string> lines;
        for (const std::string& path : InstalledApplicationPaths()) {
            std::string hfs = posixtohfsutf8(path), line;
            while (!hfs.empty() && (hfs.back() == ':' || hfs.back() == '\r')) hfs.pop_back();
            if (hfs.empty() || !recodetext(reinterpret_cast<const uint8_t*>(hfs.data()), hfs.size(),
                                           kCFStringEncodingUTF8, current_text_encoding(), &line))
                continue;
            lines.push_back(line);
        }
        std::sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
            return strcasecmp(a.c_str(), b.c_str()) < 0;
        });
        std::string text;
        for (const std::string& line : lines) text += (text.empty() ? "" : "\r") + line;
        return charstonewfred(text.data(), int32_t(text.size()), value);
    }
    case atom_programs:
        return textvalue(maclines(RunningProgramNames()), value);
    case atom_volumes: {
        // The volume list rebuilt, then its names one a line.
        if (int16_t err = buildvolumelist()) return err;
        const Handle list = mainglobals.appshell.volumelist;
        std::string lines;
        for (Size at = 0; at + Size(sizeof(VolumeEntry)) <= GetHandleSize(list);
             at += Size(sizeof(VolumeEntry))) {
            VolumeEntry e{};
            std::memcpy(&e, HandlePtr(list) + at, sizeof e);
            if (at) lines += '\r';
            lines.append(reinterpret_cast<const char*>(e.name + 1), e.name[0]);
        }
        return charstonewfred(lines.data(), int32_t(lines.size()), value);
    }
    case atom_files:
        return userfiles(value);
    case atom_address:
        return getaddressfred(value, 0);
    default:
        return kErrNoSuchFunction;
    }
}
