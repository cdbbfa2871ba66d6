// The resource layer's state: one record, `platresources`, valid when default-constructed, and one a
// thread, `platresourcesthread`.
#pragma once
#include "platform/resources/ResourceFiles.h"
#include "platform/resources/Resources.h"

#include <cstdint>
#include <vector>

struct PlatResourcesState {
    struct OneResource {
        ResType type;
        int16_t id;
        uint32_t offset;  // of its bytes in the fork
        uint32_t length;
        std::vector<uint8_t> name;  // its name's characters (empty: none)
    };

    struct OpenFile {
        ResFileRefNum refnum;
        std::vector<uint8_t> fork;
        std::vector<OneResource> resources;
        std::vector<ResType> types;
        // The file the fork came from and whether it may be written (opened from a file for writing),
        // and whether resources were added since it was last written.
        FSRef ref{};
        bool writable = false;
        bool changed = false;
    };

    // The open files, oldest first (the top of the chain is the last), and the current one. The resource
    // chain is the platform's own state, kept by this layer as the file layer keeps its forks.
    struct Chain {
        std::vector<OpenFile> files;
        ResFileRefNum current = 0;
        ResFileRefNum next = 1;
    };

    Chain chain;
    // The program's own resources, looked up before the application's (SetProgramResources).
    const struct AppResource* program = nullptr;
    int programcount = 0;
};
extern constinit PlatResourcesState platresources;

struct PlatResourcesThreadState {
    OSErr reserr = noErr;  // ResError: the result of the thread's last resource call
};
extern constinit thread_local PlatResourcesThreadState platresourcesthread;
