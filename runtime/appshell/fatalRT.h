// The fatal-error path: one routine every subsystem hands an unrecoverable file or memory result to.
//
// `checkerr` answers 0 for 0. For any other number it records the number, shows the fatal alert with the
// message that the number chooses (message list 1001), writes the crash log and ends the program. An
// installed fatal hook takes over the alert and the exit: when the hook returns, `checkerr` answers the
// number. Tests install a hook that throws FatalError instead of ending the process.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

int16_t checkerr(int16_t err, const char* module, const char* function, int line);
#define CHECKERR(err, module) checkerr((err), (module), __func__, __LINE__)

// The item of message list 1001 that the fatal alert shows for a number.
int16_t fatalmessageitem(int16_t err);

using FatalHook = void (*)(int16_t err, const char* module, const char* function, int line,
                           const char* message);
// Installs a hook (nullptr restores the default: report on stderr and exit); answers the previous one.
FatalHook setfatalhook(FatalHook hook);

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
