// The editor core's own state: what only the core's helpers read and write (the values they ask of the
// system once, the type-select state of the lists, the fatal path's guards). It is a field of the
// core's record in the editor's global record, reached through coreown().
#pragma once
#include <cstdint>

namespace pellamy {

// A test of the system asked once: 0 not asked yet, else 1 false or 2 true.
inline constexpr uint8_t kNotAsked = 0, kAnsweredNo = 1, kAnsweredYes = 2;

// A test's stand-in for the whole fatal path, and its catch of the end of the process
// (fatalMP_testkit.h).
using FatalHook = void (*)(int16_t err, const char* module, const char* function, int line);
using QuitCatch = void (*)(int status);

struct EditorCoreOwn {
    // The system's decimal separator for stringtodouble; 0 until read.
    uint8_t decimalseparator = 0;
    // The answers of the version and feature tests (kNotAsked until asked).
    uint8_t xdotfour = kNotAsked, xdotfive = kNotAsked, xdotsix = kNotAsked, xdoten = kNotAsked,
            xdotwelve = kNotAsked, xdotfourteen = kNotAsked, rosetta = kNotAsked, aevents = kNotAsked,
            quicktime = kNotAsked;
    // Type-select in lists: the list typed into last, the typed prefix and the tick of the last key.
    uint32_t typelist = 0;
    uint8_t typed[256] = {0};
    uint32_t typedtick = 0;
    // The fatal path: the error the crash log reports and the guards of its three routines.
    int16_t fatalErrorCode = 0;
    bool dejavulog = false, dejavufatal = false, dejavuexception = false;
    // The test controls of the end of the process.
    FatalHook fatalhook = nullptr;
    QuitCatch quitcatch = nullptr;
};

}  // namespace pellamy
