// The scripting components' state: one record, `platosa`, valid when default-constructed.
#pragma once
#include "platform/memory/FirstUse.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What an instance holds under one id: a compiled script (its source) or a value a script answered
// (its text for humans and as source).
struct OSAHeld {
    bool isscript = true;
    std::string source;         // a script's source
    std::string human, quoted;  // a value's texts
};

struct OSAInstanceState {
    int32_t component = 0;  // 0 closed
    uint32_t nextid = 1;
    std::map<uint32_t, OSAHeld> held;
    // The last error of compiling or running: its message and its range in the source.
    std::string errormessage;
    int32_t errorstart = 0, errorend = 0;
};

struct PlatOsaState {
    // The instances, numbered from 1 (a closed one stays, closed, so that its number is not reused).
    FirstUse<std::vector<OSAInstanceState>> instances;
    // Every engine call a run makes is bound (runs in a child process need it).
    bool enginebound = false;
};
extern constinit PlatOsaState platosa;
