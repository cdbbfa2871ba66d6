// The table of the application's own resources, generated at build time by tools/rezc.
#pragma once
#include <cstdint>

struct AppResource {
    uint32_t type;
    int16_t id;
    const char* name;
    const uint8_t* data;  // stored (big-endian) form
    uint32_t length;
};
extern const AppResource kAppResources[];
extern const int kAppResourceCount;
