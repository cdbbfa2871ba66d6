// The message box on the terminal, and the shell's services of the fatal path (see mainRT_terminal.h).
#include "runtime/player/mainRT_terminal.h"

#include "runtime/appshell/mainRT_open.h"
#include "runtime/appshell/mainRT_save.h"

#include "platform/text/TextEncoding.h"
#include "runtime/core/fatalRT.h"
#include "runtime/player/mainRT_crashlog.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/runRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/interpreter/senderRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/rendering/offscreenRT.h"
#include "runtime/seams/seams_pending.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/types/varrecord.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_read.h"

#include <cstring>
#include <string>

namespace {

constexpr uint8_t kPutMessage[] = "\x0AputMessage";
constexpr int32_t kStatementLevel = 3;  // a statement line's script stands at the card's level
constexpr char kMessageBoxOwner[] = "message box";
constexpr char kHandlerName[] = "msgboxline";

// The terminal's message box: a put into the message box sends putMessage to the current card, which
// shows the box; without a card window the box is shown at once. Whether it was shown is kept in the
// record (mainglobals.player.terminalshown). The menus, dialogs and text-edit records are still the
// not-available message box's.
class TerminalMessageBox final : public PendingMessageBox {
  public:
    int16_t cardsend(ConstStr255Param message, int16_t mode, WindowRef window) override {
        (void)mode;
        (void)window;
        if (message[0] == kPutMessage[0] && std::memcmp(message + 1, kPutMessage + 1, message[0]) == 0)
            mainglobals.player.terminalshown = 1;
        return 0;
    }
};
TerminalMessageBox gTerminalBox;

std::string convert(TextEncoding from, TextEncoding to, const uint8_t* bytes, size_t length) {
    std::u16string units;
    if (!TextDecodeToUTF16(from, bytes, length, &units))
        return std::string(reinterpret_cast<const char*>(bytes), length);
    std::string out(units.size() * size_t(TextEncodingMaxBytesPerUnit(to) + 1), '\0');
    const TextEncodeResult r = TextEncodeFromUTF16(to, units.data(), units.size(), '?', false,
                                                   reinterpret_cast<uint8_t*>(out.data()), out.size());
    out.resize(r.bytesWritten);
    return out;
}

// The atoms of a lexed line before its end.
int32_t linecount(const Atom* atoms) {
    int32_t n = 0;
    while (atoms[n].id != atom_endofline && atoms[n].id != atom_endofhand) n++;
    return n;
}

// Whether a word names a variable of the message box's table or a global. A word before "(" is a
// function call, never evaluated here (it would run twice).
bool isvariable(const Atom* atom, const uint8_t* text, Handle vars) {
    if (atom->id != atom_unknown || atom[1].id == atom_leftparn) return false;
    int32_t count = 0;
    fred value{};
    const int16_t barewords = mainglobals.interpreter.barewords;
    HierSlot* slot = mainglobals.interpreter.hierpath;
    const int16_t err = factor(slot, const_cast<Atom*>(atom), text, vars, &count, &value);
    const bool found = err == 0 && mainglobals.interpreter.barewords == barewords;
    if (err == 0 && value.kind == kFredOwner) disposfred(&value);
    mainglobals.interpreter.barewords = barewords;
    return found;
}

// Puts the value into the message box's text.
void showvalue(fred* value) {
    Handle h = nilhandle;
    if (fredtonewh(value, &h) != 0 || !HandleIsLive(h)) return;
    if (!HandleIsLive(mainglobals.appshell.msgboxtext)) mainglobals.appshell.msgboxtext = NewHandle(0);
    PtrToXHand(HandlePtr(h), mainglobals.appshell.msgboxtext, GetHandleSize(h));
    DisposeHandle(h);
}

// The per-line reset the main loop makes before each event.
void resetpass() {
    reseteval();
    mainglobals.interpreter.repeatdepth = -1;
    mainglobals.interpreter.switchdepth = -1;
    mainglobals.interpreter.erroroffset = -1;
    mainglobals.interpreter.lockmessages = 0;
    resetnumberformat();
}

// A line that begins with a statement word (if, repeat, global …) runs as the one line of a handler of
// its own, in a script at the card's level whose owner is the message box, sent from the box's path.
int16_t runstatementline(Handle line, HierSlot* last) {
    // The handler declares every global first, so that the line sees the message box's variables.
    std::string head = "on msgboxline\r";
    const Handle globals = mainglobals.valuecore.globalvars;
    const Size count = HandleIsLive(globals) ? GetHandleSize(globals) / Size(sizeof(VarRecord)) : 0;
    std::string names;
    for (Size i = 0; i < count; i++) {
        VarRecord rec;
        std::memcpy(&rec, HandlePtr(globals) + size_t(i) * sizeof rec, sizeof rec);
        const Size n = HandleIsLive(rec.name) ? GetHandleSize(rec.name) : 0;
        if (n <= 0) continue;
        if (!names.empty()) names += ",";
        names.append(reinterpret_cast<const char*>(HandlePtr(rec.name)), size_t(n));
    }
    if (!names.empty()) head += "global " + names + "\r";
    static constexpr char kTail[] = "\rend msgboxline";
    const Size length = GetHandleSize(line);
    const Size headlength = Size(head.size());
    Handle script = NewHandle(headlength + length + Size(sizeof kTail - 1) + kScriptTrailer);
    Handle owner = NewHandle(0);
    if (!HandleIsLive(script) || !HandleIsLive(owner)) {
        if (HandleIsLive(script)) DisposeHandle(script);
        if (HandleIsLive(owner)) DisposeHandle(owner);
        return kErrNoMemory;
    }
    uint8_t* p = HandlePtr(script);
    std::memcpy(p, head.data(), head.size());
    if (length) std::memcpy(p + headlength, HandlePtr(line), size_t(length));
    std::memcpy(p + headlength + length, kTail, sizeof kTail - 1);
    std::memset(p + headlength + length + sizeof kTail - 1, 0, kScriptTrailer);
    PtrToXHand(kMessageBoxOwner, owner, Size(sizeof kMessageBoxOwner - 1));
    HierPath* path = new HierPath{};
    int16_t err = makehier(script, kStatementLevel, owner, &path->slots[0]);
    if (err == 0) {
        path->slots[1] = *last;
        HierSlot* previous = mainglobals.interpreter.hierpath;
        mainglobals.interpreter.hierpath = path->slots;
        Handle stop = nilhandle, list = nilhandle;
        Str255 name;
        name[0] = uint8_t(sizeof kHandlerName - 1);
        std::memcpy(name + 1, kHandlerName, sizeof kHandlerName - 1);
        buildmess(name, &stop, &list);
        if (HandleIsLive(stop)) {
            err = sendmes(&path->slots[0], reinterpret_cast<Atom*>(HandlePtr(list)), HandlePtr(stop),
                          mainglobals.valuecore.globalvars, nullptr, kLevelMessageBox);
            DisposeHandle(stop);
        } else {
            err = kErrNoMemory;
        }
        if (HandleIsLive(list)) DisposeHandle(list);
        mainglobals.interpreter.hierpath = previous;
        // The path's own slot goes; the message box's slot stays with the caller.
        path->slots[1] = HierSlot{};
        path->slots[1].level = kHierLastLevel;
        dumphier(path);
    }
    delete path;
    markhier(kStatementLevel, owner);
    DisposeHandle(owner);
    DisposeHandle(script);
    return err;
}

// Whether the line's first word is a statement word (if, repeat, global …): such a line runs as a
// handler of its own, whether a card window is open or not.
bool beginswithstatement(Handle line) {
    Handle stop = nilhandle, list = nilhandle;
    buildlongmess(line, &stop, &list);
    const bool statement = HandleIsLive(list) && GetHandleSize(list) >= Size(sizeof(Atom)) &&
                           statementfor(reinterpret_cast<const Atom*>(HandlePtr(list))->id);
    if (HandleIsLive(stop)) DisposeHandle(stop);
    if (HandleIsLive(list)) DisposeHandle(list);
    return statement;
}

// Runs the lexed line from the message box's path: the slot of the empty script at the last level.
int16_t enterline(Handle line, int16_t kind, bool* shown) {
    // The message box's variables are the globals: what a line makes stays for the lines after it.
    if (!HandleIsLive(mainglobals.valuecore.globalvars)) mainglobals.valuecore.globalvars = NewHandle(0);
    const Handle vars = mainglobals.valuecore.globalvars;
    Handle stop = nilhandle, list = nilhandle;
    buildlongmess(line, &stop, &list);
    if (!HandleIsLive(stop)) {
        if (HandleIsLive(list)) DisposeHandle(list);
        return kErrNoMemory;
    }
    HierPath* path = new HierPath{};
    HierSlot* previous = mainglobals.interpreter.hierpath;
    int16_t err = makehier(mainglobals.interpreter.emptyscript, kHierLastLevel, nilhandle, &path->slots[0]);
    if (err == 0) {
        mainglobals.interpreter.hierpath = path->slots;
        mainglobals.interpreter.senddepth += 1;
        Atom* atoms = reinterpret_cast<Atom*>(HandlePtr(list));
        const uint8_t* text = HandlePtr(stop);
        const int32_t n = linecount(atoms);
        const int32_t first = n ? atoms[0].id : 0;
        const bool message = n && (isatomcommand(first) || statementfor(first) ||
                                   (first == atom_unknown && !isvariable(&atoms[0], text, vars)));
        mainglobals.player.terminalshown = 0;
        int16_t answer = kErrNotHandled;
        if (n && statementfor(first)) {
            answer = runstatementline(line, &path->slots[0]);
        } else if (n && message) {
            answer = sendmes(&path->slots[0], &atoms[0], text, vars, nullptr, kind);
            // The built-in dispatcher answers 1 for a word that is no command at all: unless its words
            // name a word further in than the line's first, the line is read as an expression, as on a
            // card's path, and its error is the one to tell.
            if (answer == kErrUnknownCommand &&
                !errornamesanother(answer, reinterpret_cast<Atom*>(HandlePtr(list)), HandlePtr(stop)))
                answer = kErrNotHandled;
        }
        if (n && answer == kErrNotHandled) {
            // Not a message anybody handles: the line is an expression, whose value the box shows. A
            // lone word that names nothing is error 2, words after a whole expression error 19, as a
            // card's message path answers them.
            int32_t count = 0;
            fred value{};
            const int16_t barewords = mainglobals.interpreter.barewords;
            atoms = reinterpret_cast<Atom*>(HandlePtr(list));
            text = HandlePtr(stop);
            answer = expression(&path->slots[0], &atoms[0], text, vars, &count, &value);
            if (answer == 0 && mainglobals.interpreter.barewords != barewords && count == 1)
                answer = errorword(kErrBadParameter, &atoms[0], text);
            else if (answer == 0 && count != n)
                answer = errorword(kErrExpectedEndOfLine, &atoms[count], text);
            if (answer == 0) {
                showvalue(&value);
                mainglobals.player.terminalshown = 1;
            }
            if (value.kind == kFredOwner) disposfred(&value);
        }
        *shown = mainglobals.player.terminalshown != 0;
        err = answer > 0 ? answer : 0;
        mainglobals.interpreter.senddepth -= 1;
    }
    dumphier(path);
    delete path;
    mainglobals.interpreter.hierpath = previous;
    DisposeHandle(list);
    DisposeHandle(stop);
    localtoglobal();
    resetpass();
    return err;
}

void writeshown(FILE* out) {
    const Handle h = mainglobals.appshell.msgboxtext;
    std::string s = HandleIsLive(h) ? macromantoutf8(HandlePtr(h), size_t(GetHandleSize(h))) : std::string();
    for (char& c : s)
        if (c == '\r') c = '\n';
    s += '\n';
    std::fwrite(s.data(), 1, s.size(), out);
    std::fflush(out);
}

}  // namespace

int16_t terminalalert(ConstStr255Param title, ConstStr255Param message) {
    const std::string line =
        macromantoutf8(title + 1, title[0]) + " " + macromantoutf8(message + 1, message[0]) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    return kDialogGoOn;
}

void drawvalue(const fred* value, int16_t) {
    if (HandleIsLive(mainglobals.appshell.msgboxtext)) SetHandleSize(mainglobals.appshell.msgboxtext, 0);
    fred copy = *value;
    showvalue(&copy);
    mainglobals.player.terminalshown = 1;
}

namespace {

void disposeoffscreen() {
    DisposeOffScreen();
}

}  // namespace

std::string macromantoutf8(const uint8_t* bytes, size_t length) {
    return convert(kTextEncodingMacRoman, kTextEncodingUTF8, bytes, length);
}

std::string utf8tomacroman(const char* bytes, size_t length) {
    return convert(kTextEncodingUTF8, kTextEncodingMacRoman, reinterpret_cast<const uint8_t*>(bytes), length);
}

int16_t msgboxline(const uint8_t* text, int32_t length, bool* shown) {
    *shown = false;
    // Each line starts with no error's words: what an earlier line's error named never shows again.
    clearerrorwords();
    Handle line = NewHandle(length);
    if (!HandleIsLive(line)) return kErrNoMemory;
    if (length) std::memcpy(HandlePtr(line), text, size_t(length));
    int16_t err = 0;
    const WindowRef window = windowseam().currentcardwindow();
    if (window && !beginswithstatement(line)) {
        // A project is open: the line goes along the card's message path as the senders enter it; the
        // outermost send has reported its error already.
        mainglobals.player.terminalshown = 0;
        ::msgboxline(line, window);
        *shown = mainglobals.player.terminalshown != 0;
        resetpass();
    } else {
        err = enterline(line, kLevelMessageBox, shown);
    }
    DisposeHandle(line);
    return err;
}

int16_t sendlaunchmessage(const char* argument) {
    const std::string s = utf8tomacroman(argument, std::strlen(argument));
    bool shown = false;
    return msgboxline(reinterpret_cast<const uint8_t*>(s.data()), int32_t(s.size()), &shown);
}

std::string scripterrorline(int16_t n) {
    const std::string message = errormessage(n);
    return "Vedudaz Error Number " + std::to_string(n) + ": " +
           macromantoutf8(reinterpret_cast<const uint8_t*>(message.data()), message.size());
}

void reportscripterror(int16_t n) {
    doerror(n);
}

int runterminal(FILE* in, FILE* out) {
    // What the opening project's handlers or the launch messages showed before the first line.
    if (mainglobals.player.terminalshown) writeshown(out);
    mainglobals.player.terminalshown = 0;
    std::string line;
    for (;;) {
        line.clear();
        int c;
        while ((c = std::fgetc(in)) != EOF && c != '\n') line += char(c);
        if (c == EOF && line.empty()) break;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string typed = utf8tomacroman(line.data(), line.size());
        bool shown = false;
        const int16_t e =
            msgboxline(reinterpret_cast<const uint8_t*>(typed.data()), int32_t(typed.size()), &shown);
        if (shown) writeshown(out);
        if (e > 0) reportscripterror(e);
        if (c == EOF) break;
    }
    return 0;
}

MessageBoxSeam& terminalmessagebox() {
    return gTerminalBox;
}

void dumpglobs(int16_t fatal) {
    for (Handle* h : {&mainglobals.rendering.palette256, &mainglobals.appshell.palette2}) {
        if (HandleIsLive(*h)) DisposeHandle(*h);
        *h = nilhandle;
    }
    if (fatal) {
        // The headers and pending directory pages of every open project; changed cached records are
        // not written.
        for (ProjectContext* p = mainglobals.recordstore.projects; p; p = p->next) {
            flushstar(p);
            closestar(p);
        }
    }
    // A standalone removes the temporary copy of its project (before the settings that say it is one go).
    if (amialone()) killproxy();
    if (HandleIsLive(mainglobals.recordstore.settings)) DisposeHandle(mainglobals.recordstore.settings);
    mainglobals.recordstore.settings = nilhandle;
    if (HandleIsLive(mainglobals.appshell.searchfolders)) DisposeHandle(mainglobals.appshell.searchfolders);
    mainglobals.appshell.searchfolders = nilhandle;
}

int16_t installfatalservices() {
    mainglobals.hooks.fatal = FatalServices{
        .writerrlog = writerrlog,
        .dumpglobs = dumpglobs,
        .disposeoffscreen = disposeoffscreen,
    };
    return 0;
}
