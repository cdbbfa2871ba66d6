// The fatal-error path: the routines every subsystem hands an unrecoverable result to, and the end of
// the program.
//
// `checkerr` answers 0 for 0. For any other number it records the number in `fatalErrorCode`, disposes
// the offscreen buffer and calls `dofatal` with the item of message list 1001 that the number chooses.
// `dofatal` shows the fatal alert, writes the crash log when the user (or, without a screen, the alert's
// default button) asks for it, releases what can be released (`dumpglobs`) and ends the process: it
// never returns. `doCocoaException` does the same for an exception that a bridge bundle reports. Each of
// them keeps a re-entry flag in mainglobals: a fatal error raised while one is handled goes straight to
// the release and the end.
//
// The services above this layer (the alert, the crash-log writer, the release, the offscreen buffer)
// reach this layer through `mainglobals.hooks.fatal`, which the player fills at start-up: with a display
// the alert is the runtime's, else the terminal's. Until they are installed the alert is the terminal's
// (`headlessfatalalert`): its texts go to standard error and it answers its default button. Whatever
// the alert, `dofatal` and `doCocoaException` write the numbers and the place first to standard error.
//
// The end of the process has two test controls, which are no upcalls and no hook slots: they live in
// the core's record (`mainglobals.core`) and only tests set them, through fatalRT_testkit.h. A fatal
// hook takes over the whole fatal path (nothing is disposed, shown or ended), and when it returns
// `checkerr` answers the number; the throwing hook is the usual one. A quit catch runs in place of the
// end of the process at a quit (`quitcaught`), and the quit returns.
#pragma once
#include "platform/memory/Memory.h"
#include "runtime/core/hooks_shell.h"

#include <cstdint>
#include <stdexcept>
#include <string>

int16_t checkerr(int16_t err, const char* module, const char* function, int line);
#define CHECKERR(err, module) checkerr((err), (module), __func__, __LINE__)

// The item of message list 1001 that the fatal alert shows for a number.
int16_t fatalmessageitem(int16_t err);

// The message lists of the fatal alert.
inline constexpr int16_t kMessageList = 1000;     // 35, 36: the buttons; 37: the prompt
inline constexpr int16_t kFatalList = 1001;       // the explanations by message number; 45: the logs folder
inline constexpr int16_t kFatalButton1Item = 35;  // "Quit"
inline constexpr int16_t kFatalButton2Item = 36;  // write the crash log, then quit
inline constexpr int16_t kFatalPromptItem = 37;
inline constexpr int16_t kStartupErrorItem = 12;  // the start-up error dialog's text (list 1000)
inline constexpr int16_t kFatalBridgeItem = 44;   // the bridge bundles cannot be bound
inline constexpr int16_t kLogsFolderItem = 45;
inline constexpr int16_t kFatalCatchAllItem = 13;
inline constexpr int16_t kCocoaExceptionCode = -9958;  // fatalErrorCode after a bridge exception

// The fatal-error alert: shows the message with the given explanation and answers the button chosen (1,
// or 2 for the second). `dofatal` ends the process whatever it answers.
[[noreturn]] void dofatal(int16_t message, int16_t err, const char* module, const char* function, int line);
// The bridge's exception reporter (handed to the first bundle); `context` goes to the crash log writer.
[[noreturn]] void doCocoaException(const void* context, const char* name, const char* reason,
                                   const char* path, const char* function, int line);
// The start-up error dialog with item n of the script-error list; then the release and the end.
[[noreturn]] void startuperror(int16_t n);
// Fades the displays back in when they are faded, flushes the standard streams and ends the process
// with the status (0 for a quit, non-zero after a fatal error).
[[noreturn]] void myExitToShell(int status);

// Whether a test catches the end of the process at a quit: when one does, its catch runs and the answer
// is true, so that the caller returns instead of ending the process; false otherwise.
bool quitcaught();

// Marks a script error at the end of a line (lines separated by returns, counted from 1) by inserting
// "   <-- *** Error #N MESSAGE ***". 0 when marked; when the text has fewer lines, nothing is inserted
// and the answer is the number of lines found.
int16_t markerr(Handle text, int32_t line, int16_t err, ConstStr255Param message);

// The services of the layers above are `mainglobals.hooks.fatal` (FatalServices, hooks_shell.h).
const FatalServices& fatalservices();

// The headless alert: the prompt, the explanation and the buttons on standard error; answers the
// default button, the second when there are two (the one that keeps the crash log).
int16_t headlessfatalalert(ConstStr255Param prompt, ConstStr255Param explanation, ConstStr255Param button1,
                           ConstStr255Param button2);

// What the test hook throws.
struct FatalError : std::runtime_error {
    int16_t err;
    std::string module, function;
    int line;
    FatalError(int16_t e, const char* m, const char* f, int l, const char* msg)
        : std::runtime_error(msg), err(e), module(m ? m : ""), function(f ? f : ""), line(l) {}
};
// A hook that throws FatalError (for tests).
void throwingfatalhook(int16_t err, const char* module, const char* function, int line, const char* message);
