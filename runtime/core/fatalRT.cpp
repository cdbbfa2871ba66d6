// The fatal-error path (see fatalRT.h).
#include "runtime/core/fatalRT.h"

#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "runtime/core/coreown.h"
#include "runtime/core/mainglobals.h"
#include "runtime/types/errors.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The item of the fatal-error list (1001) shown for each number; every other number shows the catch-all
// item with the number as its parameter. The store's codes 100 to 105 show items 1 to 6.
struct FatalItem {
    int16_t err;
    int16_t item;
};
constexpr FatalItem kFatalItems[] = {
    {kErrBadId, 1},
    {kErrBadFile, 2},
    {kErrNotCached, 3},
    {kErrOverReleased, 4},
    {kErrBadContext, 5},
    {kErrDamagedRecord, 6},
    {memFullErr, 7},
    {mFulErr, 7},
    {resNotFound, 8},
    {dirFulErr, 9},
    {ioErr, 10},
    {eofErr, 11},
    {fnfErr, 12},
    {wrPermErr, 43},
    {kErrFatalOwnItem, 116},
    {kVerifyDamaged, 24},
    {kVerifyWriterNewer, 30},
};

std::string pstring(ConstStr255Param s) {
    return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

void topstring(const std::string& s, Str255 out) {
    const size_t n = s.size() > 255 ? 255 : s.size();
    out[0] = uint8_t(n);
    std::memcpy(out + 1, s.data(), n);
}

// Item `item` of list `list` with "^0" replaced by the parameter (when given).
void listtext(int16_t list, int16_t item, const char* param, Str255 out) {
    GetIndString(out, list, item);
    if (!param) return;
    std::string s = pstring(out);
    const size_t at = s.find("^0");
    if (at != std::string::npos) s.replace(at, 2, param);
    topstring(s, out);
}

// The text after the last "/" of a source path.
const char* leafname(const char* path) {
    if (!path) return "";
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Whether the crash log can be offered: the log needs no bridge service here (the call stack comes
// from the C library and the commands run as child processes), only its writer.
bool canwritelog() {
    return mainglobals.hooks.fatal.writerrlog != nullptr;
}

// The alert that shows a fatal error: the player's (the runtime's alert on a display, else the
// terminal), or the terminal's while none is installed, as before the start-up installs the services.
auto fatalalertservice() {
    return mainglobals.hooks.fatal.alert ? mainglobals.hooks.fatal.alert : headlessfatalalert;
}

int16_t showalert(ConstStr255Param prompt, ConstStr255Param explanation, bool twobuttons) {
    Str255 b1, b2;
    GetIndString(b1, kMessageList, kFatalButton1Item);
    if (twobuttons)
        GetIndString(b2, kMessageList, kFatalButton2Item);
    else
        b2[0] = 0;
    mainglobals.core.fatalalert = 1;
    return fatalalertservice()(prompt, explanation, b1, b2);
}

[[noreturn]] void releaseandend() {
    if (mainglobals.hooks.fatal.dumpglobs) mainglobals.hooks.fatal.dumpglobs(1);
    myExitToShell(1);
}

}  // namespace

int16_t fatalmessageitem(int16_t err) {
    for (const FatalItem& f : kFatalItems)
        if (f.err == err) return f.item;
    return kFatalCatchAllItem;
}

const FatalServices& fatalservices() {
    return mainglobals.hooks.fatal;
}

int16_t headlessfatalalert(ConstStr255Param prompt, ConstStr255Param explanation, ConstStr255Param button1,
                           ConstStr255Param button2) {
    std::fprintf(stderr, "%.*s\n", int(prompt[0]), reinterpret_cast<const char*>(prompt + 1));
    if (explanation[0])
        std::fprintf(stderr, "%.*s\n", int(explanation[0]), reinterpret_cast<const char*>(explanation + 1));
    const bool two = button2[0] != 0;
    ConstStr255Param chosen = two ? button2 : button1;
    std::fprintf(stderr, "[%.*s]\n", int(chosen[0]), reinterpret_cast<const char*>(chosen + 1));
    std::fflush(stderr);
    return two ? 2 : 1;
}

int16_t checkerr(int16_t err, const char* module, const char* function, int line) {
    if (err == 0) return 0;
    mainglobals.core.fatalerror = err;
    const int16_t item = fatalmessageitem(err);
    if (const CoreOwn* controls = corecontrols(); controls && controls->fatalhook) {
        char number[16];
        std::snprintf(number, sizeof number, "%d", err);
        Str255 text;
        listtext(kFatalList, item, item == kFatalCatchAllItem ? number : nullptr, text);
        const std::string message = pstring(text);
        controls->fatalhook(err, module, function, line, message.c_str());
        return err;
    }
    if (mainglobals.hooks.fatal.disposeoffscreen) mainglobals.hooks.fatal.disposeoffscreen();
    dofatal(item, err, module, function, line);
}

void dofatal(int16_t message, int16_t err, const char* module, const char* function, int line) {
    if (mainglobals.core.infatal) releaseandend();
    mainglobals.core.infatal = 1;
    if (!mainglobals.core.fatalerror) mainglobals.core.fatalerror = err;
    const bool two = canwritelog();
    Str255 prompt, explanation;
    char number[16];
    std::snprintf(number, sizeof number, "%d", err);
    GetIndString(prompt, kMessageList, kFatalPromptItem);
    listtext(kFatalList, message, number, explanation);
    // The numbers go to standard error whatever the alert shows, so that a terminal, a log of the
    // program's output or a test always has what happened.
    std::fprintf(stderr, "Tolvane: fatal error %d (code %d) in %s %s:%d\n", int(message), int(err),
                 leafname(module), function ? function : "", line);
    const int16_t answer = showalert(prompt, explanation, two);
    if (answer == 2 && two) {
        char text[300];
        const int n =
            std::snprintf(text, sizeof text, "%s %s:%d\r%.*s", leafname(module), function ? function : "",
                          line, int(explanation[0]), reinterpret_cast<const char*>(explanation + 1));
        Str255 log;
        topstring(std::string(text, size_t(n < 0 ? 0 : n)), log);
        mainglobals.hooks.fatal.writerrlog(nullptr, log);
    }
    releaseandend();
}

void doCocoaException(const void* context, const char* name, const char* reason, const char* path,
                      const char* function, int line) {
    if (mainglobals.core.incocoaexception) releaseandend();
    mainglobals.core.incocoaexception = 1;
    mainglobals.core.fatalerror = kCocoaExceptionCode;
    const bool two = canwritelog();
    Str255 prompt, explanation;
    topstring(std::string(name ? name : "") + " Error", prompt);
    topstring(reason ? reason : "", explanation);
    std::fprintf(stderr, "Tolvane: bridge exception in %s %s:%d\n", leafname(path), function ? function : "",
                 line);
    const int16_t answer = showalert(prompt, explanation, two);
    if (answer == 2 && two) {
        const std::string text = std::string(name ? name : "") + " " + leafname(path) + " " +
                                 (function ? function : "") + ":" + std::to_string(line) + "\r" +
                                 (reason ? reason : "");
        Str255 log;
        topstring(text, log);
        mainglobals.hooks.fatal.writerrlog(context, log);
    }
    releaseandend();
}

void startuperror(int16_t n) {
    Str255 text, param;
    GetIndString(text, kMessageList, kStartupErrorItem);
    GetIndString(param, 1002, n);
    std::string s = pstring(text);
    const size_t at = s.find("^0");
    if (at != std::string::npos) s.replace(at, 2, pstring(param));
    Str255 shown, ok;
    topstring(s, shown);
    topstring("OK", ok);
    Str255 none;
    none[0] = 0;
    fatalalertservice()(shown, none, ok, none);
    releaseandend();
}

bool quitcaught() {
    const CoreOwn* controls = corecontrols();
    if (!controls || !controls->quitcatch) return false;
    controls->quitcatch();
    return true;
}

void myExitToShell(int status) {
    if (mainglobals.commands.faded && mainglobals.hooks.fatal.fadein) mainglobals.hooks.fatal.fadein();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

int16_t markerr(Handle text, int32_t line, int16_t err, ConstStr255Param message) {
    const Size size = GetHandleSize(text);
    const uint8_t* p = HandlePtr(text);
    // The end of the line: the offset of its return, or the text's end for the last line.
    int32_t found = 1;
    Size at = 0;
    for (; at < size && found < line; at++)
        if (p[at] == 13) found++;
    if (found < line) return int16_t(found);
    while (at < size && p[at] != 13) at++;
    char mark[320];
    const int n = std::snprintf(mark, sizeof mark, "   <-- *** Error #%d %.*s ***", int(err), int(message[0]),
                                reinterpret_cast<const char*>(message + 1));
    Munger(text, at, nullptr, 0, mark, n);
    return 0;
}

void throwingfatalhook(int16_t err, const char* module, const char* function, int line, const char* message) {
    throw FatalError(err, module, function, line, message);
}
