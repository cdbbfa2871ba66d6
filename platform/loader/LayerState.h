// The loader layer's state: one record, `platloader`, valid when default-constructed, and one record a
// thread, `platloaderthread`. The images and modules live in two small tables of slots; an id is the
// slot's index plus one in its low 16 bits and the slot's generation (1 to 0x7FFF) above them, so an
// id of a slot used again never names the new occupant.
#pragma once
#include "platform/memory/FirstUse.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct PlatLoaderSlot {
    uint16_t generation = 0;  // of the last occupant; bumped when a slot is taken
    bool live = false;
    int descriptor = -1;     // an image's anonymous file
    void* handle = nullptr;  // a module's handle from dlopen
    std::string name;        // a module's name
};

struct PlatLoaderState {
    std::mutex lock;  // guards both tables
    FirstUse<std::vector<PlatLoaderSlot>> images;
    FirstUse<std::vector<PlatLoaderSlot>> modules;
    // Trust every project's native code without asking (Consent.h), set for tests and CI.
    std::atomic<bool> trustall{false};
};
extern constinit PlatLoaderState platloader;

struct PlatLoaderThreadState {
    char linkerror[512] = {};  // NSLinkEditErrorText's answer, cut to fit
};
extern constinit thread_local PlatLoaderThreadState platloaderthread;
