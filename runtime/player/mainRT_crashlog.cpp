// The crash log (see mainRT_crashlog.h).
#include "runtime/player/mainRT_crashlog.h"

#include "platform/files/Files.h"
#include "platform/launch/Applications.h"
#include "platform/process/Self.h"
#include "platform/resources/Resources.h"
#include "runtime/core/fatalRT.h"
#include "runtime/core/mainglobals.h"
#include "runtime/appshell/mainRT_crashfile.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/cocoabridge/bridgeservicesRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/functions/funRT.h"
#include "runtime/functions/profilerRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/types/errors.h"
#include "runtime/types/fred.h"
#include "runtime/types/layouts.h"
#include "runtime/types/objdesc.h"
#include "runtime/types/varrecord.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_read.h"
#include "platform/toolbox/ToolboxBackend.h"
#include "platform/toolbox/Windows.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Ends the log's lines, and is handed to SelfCallStack for its frames too.
constexpr char kCR = '\r';

// Formats the time in the local zone. strftime answers 0 when the text does not fit the 64 bytes,
// which gives an empty string; the log name's format needs 25 characters for a year of four
// digits.
std::string timetext(int64_t when, const char* format) {
    const time_t t = time_t(when);
    tm local{};
    localtime_r(&t, &local);
    char buf[64];
    const size_t n = std::strftime(buf, sizeof buf, format, &local);
    return std::string(buf, n);
}

// The host name up to its first dot: "desk.local" gives "desk", a name without a dot stays whole,
// and null gives an empty string.
std::string firstlabel(const char* host) {
    std::string s = host ? host : "";
    const size_t dot = s.find('.');
    return dot == std::string::npos ? s : s.substr(0, dot);
}

// The native call stack: the second bundle's, every frame a line; the program's own backtrace when the
// bundle gives none (a crash before it was bound).
std::string callstack() {
    // The handle is this function's to dispose of, so its text is copied out first. An empty one
    // counts as no answer and falls through to the program's own backtrace.
    if (Handle h = nsCallStack(0)) {
        std::string s(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
        DisposeHandle(h);
        if (!s.empty()) return s;
    }
    return SelfCallStack(kCR);
}

}  // namespace

// Rewrites the Pascal string in place, with a backslash and a letter for each of the six control
// characters of the table, so that a value stays on one line of the log. Other characters pass
// unchanged.
void decontrolstring(Str255 s) {
    static constexpr struct {
        char c, letter;
    } kEscapes[] = {{'\r', 'r'}, {'\n', 'n'}, {'\t', 't'}, {'\b', 'b'}, {'\f', 'f'}, {'\v', 'v'}};
    // The result grows by one character for each escape, so it is built apart: writing into s
    // directly would overwrite characters not yet read.
    std::string out;
    for (int i = 1; i <= s[0]; i++) {
        const char c = char(s[i]);
        char letter = 0;
        for (const auto& e : kEscapes)
            if (e.c == c) letter = e.letter;
        if (letter) {
            out += '\\';
            out += letter;
        } else {
            out += c;
        }
    }
    // A Str255 holds at most 255 characters behind its length byte, so 200 returns, 400 characters
    // once escaped, are cut to 255.
    const size_t n = out.size() > 255 ? 255 : out.size();
    s[0] = uint8_t(n);
    std::memcpy(s + 1, out.data(), n);
}

// The time is written with hyphens, since a slash would split the path. It counts whole seconds,
// so two logs within one second on the same host get the same name.
std::string crashlogname(int64_t when, const char* host) {
    return "Tolvane " + std::string(kShortVersion) + " " + kBuildKind + "_" +
           timetext(when, "%Y-%m-%d %H-%M-%S %z") + "_" + firstlabel(host) + ".crash";
}

std::string buildline() {
    std::string s =
        "Tolvane " + std::string(kShortVersion) + " " + kBuildKind + " compiled " + __DATE__ + " " + __TIME__;
    // __DATE__ pads a day below 10 with a second space. Each pass takes one space out of a pair,
    // until no pair is left.
    for (size_t at; (at = s.find("  ")) != std::string::npos;) s.erase(at, 1);
    return s;
}

// Lists the variables of the current level, one a line: the name, G or L, B or T, and the value.
// Every handle is tested before it is read, since the log may be written while the interpreter's
// state is damaged; a level table that fails its test gives an empty section.
std::string logvariables() {
    const int16_t depth = mainglobals.interpreter.leveldepth;
    if (depth < 0 || !HandleIsLive(mainglobals.interpreter.levels)) return "";
    const Size bytes = GetHandleSize(mainglobals.interpreter.levels);
    // Depth counts from 0, so depth 2 needs three whole records in the table.
    if (Size(depth + 1) * Size(sizeof(LevelRecord)) > bytes) return "";
    LevelRecord level;
    std::memcpy(&level, HandlePtr(mainglobals.interpreter.levels) + size_t(depth) * sizeof(LevelRecord),
                sizeof level);
    const Handle table = level.variables;
    if (!HandleIsLive(table)) return "";
    const Size count = GetHandleSize(table) / Size(sizeof(VarRecord));
    std::string s;
    for (Size i = 0; i < count; i++) {
        VarRecord rec;
        // The table's address is asked for anew for each record, so none is held across
        // fredtonewh, which makes a new handle.
        std::memcpy(&rec, HandlePtr(table) + size_t(i) * sizeof(VarRecord), sizeof rec);
        const Size namelen = HandleIsLive(rec.name) ? GetHandleSize(rec.name) : 0;
        if (namelen <= 0 || rec.cell == nilhandle) continue;  // no name, or a variable not made
        std::string name(reinterpret_cast<const char*>(HandlePtr(rec.name)), size_t(namelen));
        // A cell whose handle is no longer live still gets its line, with a T and an empty value.
        fred* cell = HandleIsLive(rec.cell) ? handfred(rec.cell) : nullptr;
        // This compares the order of the type codes: whatever sorts up to kFredUpDown is marked B,
        // the rest T. A new type's place in that order decides its mark.
        const bool number = cell && cell->type <= kFredUpDown;
        Str255 value;
        value[0] = 0;
        Handle text = nilhandle;
        if (cell && fredtonewh(cell, &text) == 0 && HandleIsLive(text)) {
            const Size n = GetHandleSize(text);
            const size_t take = size_t(n > 255 ? 255 : n);
            value[0] = uint8_t(take);
            if (take) std::memcpy(value + 1, HandlePtr(text), take);
            DisposeHandle(text);
        }
        // Escaping comes before the cut to 150, so the limit holds for what is printed: 100
        // returns become 200 characters, of which 75 escapes remain.
        decontrolstring(value);
        if (value[0] > 150) value[0] = 150;
        char line[64];
        // The 64 bytes hold only the name and its marks, whole for a name of up to 58 characters.
        // The value is appended apart by its length, so it needs no room here.
        std::snprintf(line, sizeof line, "%-32s %c%c  ", name.c_str(), rec.flag == -2 ? 'G' : 'L',
                      number ? 'B' : 'T');
        s += line;
        s.append(reinterpret_cast<const char*>(value + 1), value[0]);
        s += kCR;
    }
    if (!s.empty()) s += kCR;
    return s;
}

// Turns the configured folder into a real path and makes it when it is missing. The path is stored
// in folder before the tests of it, so a caller sees it even with kErrNoSuchPath or
// kErrNoFolderName; without a home folder the result is kErrNoMemory and folder is left as it was.
int16_t createlogsdir(const std::string& configured, std::string* folder) {
    std::string path = configured;
    bool withparents = false;
    if (path.rfind("~/Library/", 0) == 0 || path.rfind("/Library/", 0) == 0) {
        // A library folder of the desktop the runtime was first written for: the state folder here.
        const char* state = std::getenv("XDG_STATE_HOME");
        // Only an absolute XDG_STATE_HOME counts; an unset, empty or relative one falls back to
        // the home folder, as in /home/u/.local/state/tolvane/logs.
        if (state && state[0] == '/') {
            path = std::string(state) + "/tolvane/logs";
        } else {
            const std::string home = crashloghome();
            if (home.empty()) return kErrNoMemory;
            path = home + "/.local/state/tolvane/logs";
        }
        // Only this replaced path gets its parents made. Any other configured folder must already
        // have its parent, or mkdir fails.
        withparents = true;
    } else if (!path.empty() && path[0] == '~') {
        const std::string home = crashloghome();
        if (home.empty()) return kErrNoMemory;
        path = home + path.substr(1);
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    *folder = path;
    struct stat st {};
    // What already stands at the path is accepted only when it is a folder.
    if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? int16_t(0) : kErrNoSuchPath;
    const size_t slash = path.rfind('/');
    if (path.empty() || path[0] != '/' || slash == std::string::npos) return kErrNoFolderName;
    // For "/logs" the slash is at 0 and the part before it would be empty, so the parent is the
    // root itself.
    const std::string name = path.substr(slash + 1), parent = slash ? path.substr(0, slash) : "/";
    if (name.empty() || name.size() >= 256) return kErrNoFolderName;
    if (withparents && !makecrashfolders(parent)) return kErrNoFolderName;
    // The folder is open to its user only. EEXIST counts as made, since another process may have
    // made it after the stat.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return kErrNoFolderName;
    return 0;
}

// The folder's name comes from the string list in the resources. An empty string passes through
// createlogsdir to kErrNoFolderName.
int16_t fscreatelogsdir(std::string* folder) {
    Str255 item;
    GetIndString(item, kFatalList, kLogsFolderItem);
    return createlogsdir(std::string(reinterpret_cast<const char*>(item + 1), item[0]), folder);
}

namespace {

const char* validword(bool valid) {
    return valid ? "valid" : "invalid";
}

// The handle test: an id that passes the pointer test and names a block with contents.
bool handlepasses(Handle h) {
    // The pointer test comes first, so HandleValid is asked only about an id that passed it.
    return PointerPasses32(h.id) && HandleValid(h);
}

std::string hexid(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

std::string handleline(const char* name, Handle h) {
    return std::string(name) + "\t" + hexid(h.id) + " (" + validword(handlepasses(h)) + ")\r";
}

// A run-time reference (a control, a queue): valid when its id passes the pointer test.
std::string refline(const char* name, uint32_t v) {
    return std::string(name) + "\t" + hexid(v) + " (" + validword(PointerPasses32(v)) + ")\r";
}

std::string numline(const char* name, long v) {
    return std::string(name) + "\t" + std::to_string(v) + "\r";
}

// The reference texts of the open projects, one a line, then two returns; empty when there are none
// or they cannot be built.
std::string projectssection() {
    fred names{};
    if (buildprojnames(&names) != 0) return "";
    Handle h = nilhandle;
    std::string s;
    if (fredtonewh(&names, &h) == 0 && HandleIsLive(h)) {
        s.assign(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
        DisposeHandle(h);
    }
    // The cell was filled by buildprojnames, so it is emptied here whether or not its text could
    // be made.
    disposfred(&names);
    if (s.empty()) return "";
    if (s.back() != kCR) s += kCR;
    return s + kCR;
}

// Every shown window from the front, numbered from 1: a card window's line points at its project's
// path; one return after the list when there was a window.
std::string windowssection() {
    std::string s;
    long n = 0;
    for (WindowRef w : WindowsFrontToBack()) {
        const std::string title = WindowTitle(w);
        char first[300], line[700];
        // The title is cut to 255 characters, so the number and title fit the 300 bytes, and both
        // with a path of 255 fit the 700 of the line.
        std::snprintf(first, sizeof first, "%ld %.*s", ++n, int(std::min<size_t>(title.size(), 255)),
                      title.c_str());
        WindRecord rec{};
        if (getwind(w, &rec) == 1 && rec.path && HandleIsLive(rec.path->pathtext)) {
            const Handle path = rec.path->pathtext;
            // Padding to 40 lines the arrows up below each other for shorter titles. The path is
            // printed with a length because a handle's text has no ending zero.
            std::snprintf(line, sizeof line, "%-40s<-- %.*s\r", first,
                          int(std::min<Size>(GetHandleSize(path), 255)),
                          reinterpret_cast<const char*>(HandlePtr(path)));
        } else {
            std::snprintf(line, sizeof line, "%s\r", first);
        }
        s += line;
    }
    if (n) s += kCR;
    return s;
}

int16_t append(Handle text, const std::string& s) {
    return PtrAndHand(s.data(), text, Size(s.size()));
}

// Copies a value out of the record by its byte offset, since some lie where their type is not
// aligned, such as the four bytes at 6. The type has to match the stored width and sign.
template <typename T> T field(const SpotRecord* spot, size_t offset) {
    T v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(spot) + offset, sizeof v);
    return v;
}

}  // namespace

// Builds the whole dump first and appends it in one go, so the result is that of the single
// append. The record is read without a test, so w must not be null.
int16_t logdesk(const WindRecord* w, Handle text) {
    char path[64];
    const uintptr_t p = reinterpret_cast<uintptr_t>(w->path);
    // The path is a real pointer, not a 32-bit id, so it has its own test and format; eight digits
    // are the least printed, and a longer address appears in full.
    std::snprintf(path, sizeof path, "path\t0x%08llX (%s)\r", (unsigned long long)p,
                  validword(PointerPasses(w->path)));
    std::string s = path;
    s += handleline("headata", w->headata) + handleline("windlib", w->windlib);
    s += numline("windnum", w->windnum) + numline("windid", w->windid) + numline("winduser", w->winduser);
    s += handleline("windata", w->windata);
    s += numline("cardnum", w->cardnum) + numline("cardid", w->cardid) + numline("carduser", w->carduser);
    s += handleline("cardata", w->cardata) + handleline("cardspots", w->cardspots) +
         handleline("cardclut", w->cardclut);
    s += numline("backid", w->backid) + numline("backuser", w->backuser);
    s += handleline("backdata", w->backdata) + handleline("backspots", w->backspots) +
         handleline("backclut", w->backclut);
    // The title follows while the platform still knows the window.
    std::string title;
    if (IsValidWindowRef(w->window)) {
        title = WindowTitle(w->window);
        if (title.size() > 255) title.resize(255);
    }
    // The word in brackets tells only of the pointer test. A window the platform no longer knows
    // can read as valid here, with no title after it.
    s += "window\t" + hexid(w->window) + " (" + validword(PointerPasses32(w->window)) + ") " + title + "\r";
    s += refline("horcontrol", w->horcontrol) + refline("vercontrol", w->vercontrol);
    s += numline("windflip", w->windflip) + numline("cardflip", w->cardflip);
    s += numline("thetool", w->thetool) + numline("theback", w->theback);
    char flags[16];
    std::snprintf(flags, sizeof flags, "flags\t%04X\r", unsigned(w->flags));
    s += refline("pdfque", w->pdfque.id) + flags + numline("hilitecolor", w->hilitecolor) + "\r";
    return append(text, s);
}

int16_t logspot(const SpotRecord* spot, Handle text) {
    char buf[1024];
    const uintptr_t p = reinterpret_cast<uintptr_t>(spot);
    // Nothing of the record may be read before this test; a pointer that fails it leaves just the
    // one line.
    if (!PointerPasses(spot)) {
        std::snprintf(buf, sizeof buf, "Spot pointer (0x%08llX) is invalid!\r\r", (unsigned long long)p);
        return append(text, buf);
    }
    std::string s;
    // A spot of another kind gets the warning and is still dumped in full, so its values must be
    // read with that in mind.
    if (field<int16_t>(spot, 2) != 2) {
        std::snprintf(buf, sizeof buf, "Spot pointer (0x%08llX) does not point to a field!\r\r",
                      (unsigned long long)p);
        s += buf;
    }
    const Handle name{field<uint32_t>(spot, 58)}, data{field<uint32_t>(spot, 62)};
    std::string nametext;
    // An id of 0 means the spot has no name. An id that is set but fails the test leaves the name
    // empty, and the line below says invalid.
    if (name.id == 0) {
        nametext = "<Untitled>";
    } else if (handlepasses(name)) {
        const Size n = GetHandleSize(name);
        nametext.assign(reinterpret_cast<const char*>(HandlePtr(name)), size_t(n > 255 ? 255 : n));
    }
    // The bounds are read at 16, 14, 20 and 18, so a rectangle stored as top, left, bottom, right
    // prints as left, top, right, bottom: 20,30,44,140 becomes 30,20,140,44. The signed bytes at
    // 22 and 24 can print as negative numbers, the unsigned ones never do.
    std::snprintf(
        buf, sizeof buf,
        "type\t%hd\rkind\t%hd\rselect\t%hd\rid\t%ld\rflags\t0x%08lX\rbounds\t%hd,%hd,%hd,%hd\r"
        "themefill\t%hd\rshowfill\t%hd\rthemepen\t%hd\rshowpen\t%hd\rflags2\t0x%02X\r"
        "fillfore\t%hd\rtabsize\t%hd\rpenfore\t%hd\rrulerunits\t%hd\rfillback\t%hd\r"
        "penback\t%hd\rpenwidth\t%hd\rpenheight\t%hd\rmode\t%hd\rshadow\t%hd\r",
        field<int16_t>(spot, 0), field<int16_t>(spot, 2), field<int16_t>(spot, 4),
        long(field<int32_t>(spot, 6)), (unsigned long)field<uint32_t>(spot, 10), field<int16_t>(spot, 16),
        field<int16_t>(spot, 14), field<int16_t>(spot, 20), field<int16_t>(spot, 18),
        int16_t(field<int8_t>(spot, 22)), int16_t(field<uint8_t>(spot, 23)), int16_t(field<int8_t>(spot, 24)),
        int16_t(field<uint8_t>(spot, 25)), unsigned(field<uint8_t>(spot, 26)),
        int16_t(field<uint8_t>(spot, 27)), int16_t(field<uint8_t>(spot, 28)),
        int16_t(field<uint8_t>(spot, 29)), int16_t(field<uint8_t>(spot, 30)),
        int16_t(field<uint8_t>(spot, 31)), int16_t(field<uint8_t>(spot, 33)), field<int16_t>(spot, 50),
        field<int16_t>(spot, 52), field<int16_t>(spot, 54), field<int16_t>(spot, 56));
    s += buf;
    s += "name\t" + hexid(name.id) + " (" + validword(handlepasses(name)) + ") " + nametext + "\r";
    s += "data\t" + hexid(data.id) + " (" + validword(handlepasses(data)) + ")\rt\r";
    return append(text, s);
}

// Writes the log without the dumps of a window and a spot.
int16_t writerrlog(const void* context, ConstStr255Param message) {
    return writecrashlog(context, message, nullptr, nullptr);
}

int16_t writecrashlog(const void* context, ConstStr255Param message, const WindRecord* window,
                      const SpotRecord* spot) {
    (void)context;
    // The mark is set before anything is gathered and stays set on return, so a failure during the
    // gathering that leads back here gets 1 instead of starting a second log.
    if (mainglobals.core.inwritelog) return 1;
    mainglobals.core.inwritelog = 1;
    std::string sections = crashlogstack(callstack()) + kCR;
    const int64_t now = int64_t(std::time(nullptr));

    char host[256] = {};
    // One byte less than the buffer is offered, so the last stays zero and ends a host name that
    // was cut.
    gethostname(host, sizeof host - 1);
    std::string folder;
    int16_t err = fscreatelogsdir(&folder);
    if (err) return err;
    const std::string path = folder + "/" + crashlogname(now, host);
    // Clears away a log of the same name from the same second. Usually there is none, so the
    // result does not matter.
    unlink(path.c_str());

    sections += logvariables();
    sections += projectssection();
    sections += windowssection();
    // The dumps append to a handle, so they are gathered in one of their own. Without memory for
    // it they are left out and the rest of the log is still written.
    Handle dumps = NewHandle(0);
    if (HandleIsLive(dumps)) {
        if (window) logdesk(window, dumps);
        if (spot) logspot(spot, dumps);
        sections.append(reinterpret_cast<const char*>(HandlePtr(dumps)), size_t(GetHandleSize(dumps)));
        DisposeHandle(dumps);
    }
    err =
        writecrashfile(path, crashloghead(now, buildline(), mainglobals.core.fatalerror, message), sections);
    // The log is opened with the desktop's application for text, so that the user can send it; without
    // a screen there is none, and its path goes to the terminal.
    std::fprintf(stderr, "Crash log: %s\n", path.c_str());
    if (!toolbox().headless()) LSOpenFileWithDefaultApplication(path);
    return err;
}
