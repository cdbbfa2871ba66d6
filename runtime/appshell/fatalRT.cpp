/*
 * Turns an error number into a message and hands it to the installed hook, or to a default that
 * reports on stderr and ends the process. `checkerr` picks the list item through
 * `fatalmessageitem`, builds the text and calls the hook. The hook is one variable for the whole
 * process, so whoever replaces it must put back the one `setfatalhook` answered.
 */
#include "runtime/appshell/fatalRT.h"

#include "platform/files/Files.h"
#include "platform/resources/Resources.h"
#include "runtime/appshell/mainglobals.h"
#include "runtime/types/errors.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
FatalHook gHook = nullptr;

void defaulthook(int16_t err, const char* module, const char* function, int line, const char* message) {
    std::fprintf(stderr, "*** Fatal Error #%hd %.*s ***\n", err, 255, message);
    std::fprintf(stderr, "    in %s, %s, line %d\n", module ? module : "?", function ? function : "?", line);
    // `_Exit` runs no destructors or exit handlers and need not flush streams, so the flush comes
    // first.
    std::fflush(stderr);
    std::_Exit(1);
}
}  // namespace

namespace {
// The item of the fatal-error list (1001) shown for each number; every other number shows the catch-all
// item with the number as its parameter. The store's codes 100 to 105 show items 1 to 6.
struct FatalItem {
    int16_t err;
    int16_t item;
};
// Several numbers may share an item, as the two memory errors share 7.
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
constexpr int16_t kFatalCatchAll = 13;
}  // namespace

int16_t fatalmessageitem(int16_t err) {
    for (const FatalItem& f : kFatalItems)
        if (f.err == err) return f.item;
    return kFatalCatchAll;
}

int16_t checkerr(int16_t err, const char* module, const char* function, int line) {
    if (err == 0) return 0;
    // Recorded before the hook runs, because a hook may throw or end the process.
    mainglobals.fatalerror = err;
    int16_t item = fatalmessageitem(err);
    Str255 text;
    GetIndString(text, 1001, item);
    char message[300];
    if (item == kFatalCatchAll) {
        // The catch-all message takes the number as its first parameter ("^0").
        char number[16];
        // With -50, a "^0" in the text becomes "-50". The longest result, 253 characters plus the
        // six of "-32768", still fits `message`.
        std::snprintf(number, sizeof number, "%d", err);
        std::string s(reinterpret_cast<char*>(text + 1), text[0]);
        size_t at = s.find("^0");
        if (at != std::string::npos) s.replace(at, 2, number);
        std::snprintf(message, sizeof message, "%s", s.c_str());
    } else {
        // A Str255 keeps its length in byte 0 and has no terminator, so the length limits the
        // copy.
        std::snprintf(message, sizeof message, "%.*s", int(text[0]), reinterpret_cast<char*>(text + 1));
    }
    (gHook ? gHook : defaulthook)(err, module, function, line, message);
    // Reached only when the hook returns.
    return err;
}

FatalHook setfatalhook(FatalHook hook) {
    FatalHook old = gHook;
    gHook = hook;
    return old;
}

void throwingfatalhook(int16_t err, const char* module, const char* function, int line, const char* message) {
    throw FatalError(err, module, function, line, message);
}
