#include "runtime/appshell/fatalRT.h"

#include "platform/resources/Resources.h"
#include "runtime/appshell/mainglobals.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
FatalHook gHook = nullptr;

void defaulthook(int16_t err, const char* module, const char* function, int line, const char* message) {
    std::fprintf(stderr, "*** Fatal Error #%hd %.*s ***\n", err, 255, message);
    std::fprintf(stderr, "    in %s, %s, line %d\n", module ? module : "?", function ? function : "?", line);
    std::fflush(stderr);
    std::_Exit(1);
}
}  // namespace

int16_t fatalmessageitem(int16_t err) {
    if (err >= 100 && err <= 105) return int16_t(err - 99);
    switch (err) {
    case -108:
    case -41:
        return 7;
    case -192:
        return 8;
    case -33:
        return 9;
    case -36:
        return 10;
    case -39:
        return 11;
    case -43:
        return 12;
    case -61:
        return 43;
    case 116:
        return 116;
    case 1006:
        return 24;
    case 1007:
        return 30;
    default:
        return 13;
    }
}

int16_t checkerr(int16_t err, const char* module, const char* function, int line) {
    if (err == 0) return 0;
    mainglobals.fatalerror = err;
    int16_t item = fatalmessageitem(err);
    Str255 text;
    GetIndString(text, 1001, item);
    char message[300];
    if (item == 13) {
        // The catch-all message takes the number as its first parameter ("^0").
        char number[16];
        std::snprintf(number, sizeof number, "%d", err);
        std::string s(reinterpret_cast<char*>(text + 1), text[0]);
        size_t at = s.find("^0");
        if (at != std::string::npos) s.replace(at, 2, number);
        std::snprintf(message, sizeof message, "%s", s.c_str());
    } else {
        std::snprintf(message, sizeof message, "%.*s", int(text[0]), reinterpret_cast<char*>(text + 1));
    }
    (gHook ? gHook : defaulthook)(err, module, function, line, message);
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
