// The message box on the terminal, and the shell's services of the fatal path (see mainRT_terminal.h).
#include "runtime/player/mainRT_terminal.h"
#include "runtime/appshell/mainRT_loop.h"
#include "runtime/player/playerown.h"

#include "runtime/dialogmenus/answerRT.h"
#include "runtime/dialogmenus/menuRT.h"
#include "runtime/dialogmenus/msgboxRT.h"

#include "runtime/appshell/mainRT_edit.h"
#include "runtime/appshell/mainRT_open.h"
#include "runtime/appshell/mainRT_save.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/commands/comRT.h"
#include "runtime/media/recognizeRT.h"
#include "runtime/osservices/dialRT.h"
#include "runtime/osservices/sys7RT.h"

#include "platform/events/Events.h"
#include "platform/text/TextEncoding.h"
#include "platform/toolbox/MessageWindow.h"
#include "runtime/core/fatalRT.h"
#include "runtime/player/mainRT_abort.h"
#include "runtime/player/mainRT_crashlog.h"
#include "runtime/core/mainglobals.h"
#include "runtime/interpreter/errorRT.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/interpreter/hierRT.h"
#include "runtime/interpreter/lexRT.h"
#include "runtime/interpreter/sendRT.h"
#include "runtime/interpreter/sendentryRT.h"
#include "runtime/interpreter/senderRT.h"
#include "runtime/interpreter/usingRT.h"
#include "runtime/recordstore/starRT.h"
#include "runtime/recordstore/virtRT.h"
#include "runtime/rendering/offscreenRT.h"
#include "runtime/seams/MenuBarSeam.h"
#include "runtime/seams/seams_pending.h"
#include "runtime/seams/WindowSeam.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/errorwordsRT.h"
#include "runtime/valuecore/intlRT_numbers.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_read.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr size_t kResultLineBytes = 255;  // the result line holds at most this much of a value
constexpr size_t kReadBytes = 4096;       // what one read of the box beside the windows takes at most

// Lexes the text and hands its atoms to `run` (HierPath*, Atom*, text) with the message box's own path
// made current: the slot of the empty script at the last level, whose receivers are the built-ins, with
// the globals as the variables. run's answer, or 37 when the path or the atoms could not be had.
template <typename Run> int16_t alongboxpath(Handle text, Run run) {
    if (!HandleIsLive(mainglobals.valuecore.globalvars)) mainglobals.valuecore.globalvars = NewHandle(0);
    Handle stop = nilhandle, list = nilhandle;
    buildlongmess(text, &stop, &list);
    HierPath* path = new HierPath{};
    HierSlot* previous = mainglobals.interpreter.hierpath;
    int16_t err = kErrNoMemory;
    if (HandleIsLive(stop) && HandleIsLive(list) &&
        makehier(mainglobals.interpreter.emptyscript, kHierLastLevel, nilhandle, &path->slots[0]) == 0) {
        mainglobals.interpreter.hierpath = path->slots;
        mainglobals.interpreter.senddepth += 1;
        err = run(path, reinterpret_cast<Atom*>(HandlePtr(list)), HandlePtr(stop));
        mainglobals.interpreter.senddepth -= 1;
        mainglobals.interpreter.hierpath = previous;
        dumphier(path);
    }
    delete path;
    if (HandleIsLive(stop)) DisposeHandle(stop);
    if (HandleIsLive(list)) DisposeHandle(list);
    return err;
}

// Sends the message from the message box's own path. 0, or the send's answer.
int16_t sendfrombox(Handle message) {
    return alongboxpath(message, [](HierPath* path, Atom* atoms, const uint8_t* text) {
        return sendmes(&path->slots[0], atoms, text, mainglobals.valuecore.globalvars, nullptr, kLevelSend);
    });
}

int16_t sendfrombox(ConstStr255Param message) {
    Handle h = NewHandle(message[0]);
    if (!HandleIsLive(h)) return kErrNoMemory;
    if (message[0]) std::memcpy(HandlePtr(h), message + 1, message[0]);
    const int16_t err = sendfrombox(h);
    DisposeHandle(h);
    return err;
}

// The terminal's message box: the message a put into the box sends (putMessage) goes to the current
// card, where a script may handle it before the built-in shows the text; without a card window it goes
// from the box's own path to the built-ins. The menus, dialogs and text-edit records are still the
// not-available message box's.
class TerminalMessageBox final : public PendingMessageBox {
  public:
    int16_t cardsend(ConstStr255Param message, int16_t mode, WindowRef window) override {
        return window ? ::cardsend(message, mode, window) : sendfrombox(message);
    }
    int16_t menulinecount() override { return ::menulinecount(); }
    const MenuLine* menulineat(int16_t i) override { return ::menulineat(i); }
};
TerminalMessageBox gTerminalBox;

// The per-pass reset the main loop makes before each event, made before and after each line.
void resetpass() {
    reseteval();
    mainglobals.interpreter.repeatdepth = -1;
    mainglobals.interpreter.switchdepth = -1;
    mainglobals.interpreter.erroroffset = -1;
    mainglobals.interpreter.lockmessages = 0;
    resetnumberformat();
    // The main loop's first pass in front: the menus locked through start-up are built.
    if (mainglobals.appshell.lockMenus && !mainglobals.appshell.inbackground) {
        mainglobals.appshell.lockMenus = 0;
        menubarseam().buildmenubar();
        menubarseam().drawmenubar();
    }
}

// Runs the line as a message-box line from the message box's own path. 0, or the error to report.
int16_t enterline(Handle line) {
    const int16_t err = alongboxpath(line, messageboxline);
    return err > 0 ? err : 0;
}

// Prints the line of the box that was drawn last, its text or its result line, and forgets it.
void writeshown(FILE* out) {
    std::string s;
    if (playerown().terminalshown == kShownResult) {
        const uint8_t* status = playerown().msgboxstatus;
        s = macromantoutf8(status + 1, status[0]);
    } else {
        // Every line of the value, each return a line end of the terminal (a final one ends the last).
        const std::string& whole = playerown().msgboxwhole;
        s = macromantoutf8(reinterpret_cast<const uint8_t*>(whole.data()), whole.size());
        if (!s.empty() && s.back() == '\r') s.pop_back();
        std::replace(s.begin(), s.end(), '\r', '\n');
    }
    s += '\n';
    std::fwrite(s.data(), 1, s.size(), out);
    std::fflush(out);
    playerown().terminalshown = 0;
}

// Enters one line read from the terminal (UTF-8, without its line feed; a carriage return before it
// goes too) and prints what the box then shows and the script error.
void enterterminalline(std::string line, FILE* out) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // An interrupt key pressed while nothing ran has nothing to stop.
    mainglobals.player.interruptkey = 0;
    const std::string typed = utf8tomacroman(line.data(), line.size());
    bool shown = false;
    const int16_t e =
        msgboxline(reinterpret_cast<const uint8_t*>(typed.data()), int32_t(typed.size()), &shown);
    if (shown) writeshown(out);
    if (e > 0) reportscripterror(e);
}

// Enters a line read from the terminal itself: its script errors go back to the terminal, even beside
// a window, where a line of the message box window shows the error dialog.
void enterterminalread(std::string line, FILE* out) {
    PlayerOwn& p = playerown();
    const uint8_t running = p.terminalrunning;
    p.terminalrunning = 1;
    enterterminalline(std::move(line), out);
    p.terminalrunning = running;
}

}  // namespace

int16_t terminalalert(ConstStr255Param title, ConstStr255Param message) {
    const std::string line =
        macromantoutf8(title + 1, title[0]) + " " + macromantoutf8(message + 1, message[0]) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    return kDialogGoOn;
}

int16_t erroralert(ConstStr255Param title, ConstStr255Param message) {
    if (!playerown().terminalrunning)
        if (const int16_t answer = scripterroralert(title, message)) return answer;
    return terminalalert(title, message);
}

void drawvalue(const fred* value, int16_t resultline) {
    // On a display the message box window shows it too.
    drawmessage(value, resultline);
    // The box shows the value's text up to its first return; the caller keeps the value.
    std::string line;
    if (!boxline(value, &line)) return;
    size_t n = line.size();
    if (resultline) {
        if (n > kResultLineBytes) n = kResultLineBytes;
        playerown().msgboxstatus[0] = uint8_t(n);
        if (n) std::memcpy(playerown().msgboxstatus + 1, line.data(), n);
        playerown().terminalshown = kShownResult;
    } else {
        // The whole text first: the value may view the box's own text, which keeps its first line.
        if (!boxtext(value, &playerown().msgboxwhole)) playerown().msgboxwhole = line;
        if (!HandleIsLive(mainglobals.appshell.msgboxtext)) mainglobals.appshell.msgboxtext = NewHandle(0);
        PtrToXHand(line.data(), mainglobals.appshell.msgboxtext, Size(n));
        playerown().terminalshown = kShownText;
    }
}

void drawmessagebox(fred* cell, int16_t mode) {
    drawvalue(cell, mode);
}

std::string macromantoutf8(const uint8_t* bytes, size_t length) {
    return TextConvert(kTextEncodingMacRoman, kTextEncodingUTF8, bytes, length);
}

std::string utf8tomacroman(const char* bytes, size_t length) {
    return TextConvert(kTextEncodingUTF8, kTextEncodingMacRoman, reinterpret_cast<const uint8_t*>(bytes),
                       length);
}

int16_t msgboxline(const uint8_t* text, int32_t length, bool* shown) {
    *shown = false;
    // Each line starts with no error's words: what an earlier line's error named never shows again.
    clearerrorwords();
    Handle line = NewHandle(length);
    if (!HandleIsLive(line)) return kErrNoMemory;
    if (length) std::memcpy(HandlePtr(line), text, size_t(length));
    // Every line starts from the state a pass of the main loop starts an event with, the first too.
    resetpass();
    playerown().terminalshown = 0;
    int16_t err = 0;
    if (const WindowRef window = windowseam().currentcardwindow()) {
        // A project is open: the line goes along the card's message path as the senders enter it; the
        // outermost send has reported its error already.
        ::msgboxline(line, window);
    } else {
        err = enterline(line);
    }
    *shown = playerown().terminalshown != 0;
    localtoglobal();
    resetpass();
    DisposeHandle(line);
    return err;
}

int16_t sendlaunchmessage(const char* argument) {
    const std::string s = utf8tomacroman(argument, std::strlen(argument));
    Handle message = NewHandle(Size(s.size()));
    if (!HandleIsLive(message)) return kErrNoMemory;
    if (!s.empty()) std::memcpy(HandlePtr(message), s.data(), s.size());
    resetpass();
    int16_t err = 0;
    if (const WindowRef window = windowseam().currentcardwindow()) {
        err = cardsendlong(message, kSendUnlocked, window);  // the outermost send reports its error
    } else {
        err = sendfrombox(message);
        if (err > 0) reportscripterror(err);
    }
    localtoglobal();
    DisposeHandle(message);
    return err;
}

std::string scripterrorline(int16_t n) {
    const std::string message = errormessage(n);
    return "Vedudaz Error Number " + std::to_string(n) + ": " +
           macromantoutf8(reinterpret_cast<const uint8_t*>(message.data()), message.size());
}

void reportscripterror(int16_t n) {
    doerror(n);
}

namespace {

// Whether the stream holds read bytes it has not given yet (glibc's buffer pointers).
bool bufferedinput(FILE* in) {
    return in->_IO_read_ptr < in->_IO_read_end;
}

// Waits until a line can be read from the terminal, taking the events of other programs that come
// meanwhile as the main loop takes them, each as a pass of its own, and firing the Time Manager tasks
// as they fall due.
void waitforline(int fd, FILE* out) {
    for (;;) {
        pollfd f[2] = {{fd, POLLIN, 0}, {AEBusDescriptor(), POLLIN, 0}};
        const int64_t due = TimeTaskWait();
        const int ready = poll(f, 2, due < 0 ? -1 : int(std::min<int64_t>((due + 999) / 1000, INT32_MAX)));
        if (ready < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (ready == 0) {
            RunTimeTasks();
            continue;
        }
        if (f[1].revents & POLLIN) {
            resetpass();
            playerown().terminalshown = 0;
            doapplevent(nullptr);
            localtoglobal();
            resetpass();
            if (playerown().terminalshown) writeshown(out);
            mainglobals.hooks.loop.checkdialogs();
        }
        if (f[0].revents) return;
    }
}

}  // namespace

int runterminal(FILE* in, FILE* out) {
    // What the opening project's handlers or the launch messages showed before the first line.
    if (playerown().terminalshown) writeshown(out);
    // While the program is on the session bus its events are taken between lines; the input is then
    // read unbuffered, so that no line sits in a buffer while the terminal waits.
    const int fd = fileno(in);
    const bool events = fd >= 0 && AEBusDescriptor() >= 0;
    if (events) std::setvbuf(in, nullptr, _IONBF, 0);
    std::string line;
    for (;;) {
        if (fd >= 0 && !bufferedinput(in)) waitforline(fd, out);
        line.clear();
        int c;
        while ((c = std::fgetc(in)) != EOF && c != '\n') line += char(c);
        if (c == EOF && line.empty()) break;
        enterterminalread(line, out);
        // Each line stands for a pass of the main loop: its housekeeping runs after the line's
        // scripts have returned (the script dialogs they left open go).
        mainglobals.hooks.loop.checkdialogs();
        // Inserted scripts whose objects' scripts changed are lexed again (or dropped with their object).
        checkusings();
        // A background task that has ended sends its message, and what its handler showed is written.
        checkbackgroundtasks();
        if (playerown().terminalshown) writeshown(out);
        if (c == EOF) break;
    }
    return 0;
}

bool openterminalbox(int32_t fd, FILE* out) {
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !(isatty(fd) || S_ISFIFO(st.st_mode))) return false;
    PlayerOwn& p = playerown();
    p.terminalfd = fd, p.terminalout = out, p.terminalended = 0;
    p.terminalinput.clear();
    if (p.terminalshown) writeshown(out);
    catchinterruptkey(true);
    return true;
}

void closeterminalbox() {
    PlayerOwn& p = playerown();
    if (p.terminalfd < 0) return;
    p.terminalfd = -1, p.terminalout = nullptr, p.terminalended = 0;
    p.terminalinput.clear();
    catchinterruptkey(false);
}

int16_t terminalline() {
    PlayerOwn& p = playerown();
    // A line typed into the message box window is entered as a line typed on the terminal.
    std::string typed;
    if (TakeMessageWindowLine(&typed)) {
        enterterminalline(typed, p.terminalout ? p.terminalout : stdout);
        return 1;
    }
    if (p.terminalfd < 0) return 0;
    mainglobals.player.interruptkey = 0;  // no script runs between two events
    // What the events of the windows showed in the box since the last pass.
    if (p.terminalshown) writeshown(p.terminalout);
    size_t end = p.terminalinput.find('\n');
    // A background job of the shell leaves the terminal alone (reading it would stop the program).
    const bool mine = !isatty(p.terminalfd) || tcgetpgrp(p.terminalfd) == getpgrp();
    if (end == std::string::npos && !p.terminalended && mine) {
        pollfd f{p.terminalfd, POLLIN, 0};
        if (poll(&f, 1, 0) > 0) {
            char bytes[kReadBytes];
            const ssize_t n = read(p.terminalfd, bytes, sizeof bytes);
            if (n > 0)
                p.terminalinput.append(bytes, size_t(n));
            else if (n == 0 || (errno != EINTR && errno != EAGAIN))
                p.terminalended = 1;
        }
        end = p.terminalinput.find('\n');
    }
    if (end == std::string::npos) {
        if (!p.terminalended) return 0;
        // The end of input ends the box, after the last line when it had no line feed.
        if (p.terminalinput.empty()) {
            closeterminalbox();
            return 0;
        }
        end = p.terminalinput.size();
    }
    std::string line = p.terminalinput.substr(0, end);
    p.terminalinput.erase(0, end < p.terminalinput.size() ? end + 1 : end);
    enterterminalread(line, p.terminalout);
    return 1;
}

MessageBoxSeam& terminalmessagebox() {
    return gTerminalBox;
}

namespace {

// The shared project stays open while the program runs (its head record held): at quit its head is
// released and the project closed, so that what was changed in it is written. A project that cannot be
// written, or whose volume lacks three times its head's size, drops its pending changes first.
void closeshared() {
    RecordStoreState& store = mainglobals.recordstore;
    ProjectContext* shared = store.sharedproject;
    if (!shared) return;
    WindRecord w{};
    for (int16_t i = 0; windat(i, &w); i++)
        if (w.path == shared) return;  // a window still shows it: it ends with the process
    int32_t headsize = 0;
    sizevir(shared, headrecordid, &headsize);
    if (islocked(shared) || nodiskspace(shared, uint32_t(std::max<int32_t>(headsize, 0)) * 3))
        clearvir(shared);
    int16_t err = putvir(shared, headrecordid);
    store.sharedhead = nilhandle;
    if (!err) err = closevir(shared);
    store.sharedproject = nullptr;
    checkerr(err, "mainRT", "dumpglobs", __LINE__);
}

}  // namespace

void dumpglobs(int16_t fatal) {
    // The menus hold their projects' records: they go first, so that the projects close with their
    // changes written.
    if (!fatal) closeallmenus();
    // The program's private clipboards go at quit.
    if (!fatal) mainglobals.hooks.clipboards.killall();
    for (Handle* h : {&mainglobals.rendering.palette256, &mainglobals.appshell.palette2}) {
        if (HandleIsLive(*h)) DisposeHandle(*h);
        *h = nilhandle;
    }
    if (!fatal) closeshared();
    if (fatal) {
        // The headers and pending directory pages of every open project; changed cached records are
        // not written.
        for (ProjectContext* p = mainglobals.recordstore.projects; p; p = p->next) {
            flushstar(p);
            closestar(p);
        }
    }
    // The dial command's serial port is closed (while the settings still say whether to log it).
    checkdialing(1, TickCount());
    // A standalone removes the temporary copy of its project (before the settings that say it is one go).
    if (amialone()) killproxy();
    if (HandleIsLive(mainglobals.recordstore.settings)) DisposeHandle(mainglobals.recordstore.settings);
    mainglobals.recordstore.settings = nilhandle;
    if (HandleIsLive(mainglobals.appshell.searchfolders)) DisposeHandle(mainglobals.appshell.searchfolders);
    mainglobals.appshell.searchfolders = nilhandle;
    // The recognizer stops listening and is closed.
    if (mainglobals.appshell.allowRecog && closespeechrecog() == 1) mainglobals.appshell.allowRecog = 0;
}
