// tvresourcedump PROJECT TYPE ID | PROJECT brushes: opens the project without a screen as the player
// does and writes, as one line of hex digits, the data of its resource of that type and id (as the
// player's readers find it: the project's own resources first) or its brush list (the paint tools'
// brushes of its header record). The display tests read back with it what the editor's resource
// editors saved. Status 1 when the project does not open or holds no such resource.
#include "platform/memory/Memory.h"
#include "platform/toolbox/Windows.h"
#include "runtime/appshell/mainRT_windows.h"
#include "runtime/player/mainRT_start.h"
#include "runtime/rendering/iconRT.h"
#include "runtime/types/layouts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void puthex(Handle h) {
    const uint8_t* p = HandlePtr(h);
    for (Size i = 0; i < GetHandleSize(h); i++) std::printf("%02x", p[i]);
    std::printf("\n");
}

// The brush list of the header record of the front card window's project, or nil.
Handle brushlist() {
    WindRecord r;
    for (WindowRef w : WindowsFrontToBack())
        if (getwind(w, &r)) {
            if (!HandleValid(r.headata) || GetHandleSize(r.headata) < Size(sizeof(HeadObject)))
                return nilhandle;
            return peekhandle(HandlePtr(r.headata), offsetof(HeadObject, brushes));
        }
    return nilhandle;
}

}  // namespace

int main(int argc, char** argv) {
    const bool brushes = argc == 3 && std::strcmp(argv[2], "brushes") == 0;
    if (!brushes && (argc != 4 || std::strlen(argv[2]) != 4)) {
        std::fprintf(stderr, "usage: tvresourcedump PROJECT TYPE ID | PROJECT brushes\n");
        return 2;
    }
    std::vector<char*> args{argv[0], argv[1], nullptr};
    if (tvstartup(int(args.size() - 1), args.data()) != 0) return 1;
    int status = 1;
    if (brushes) {
        const Handle list = brushlist();
        if (HandleValid(list)) {
            puthex(list);
            status = 0;
        }
    } else {
        const OSType type = OSType(uint8_t(argv[2][0])) << 24 | OSType(uint8_t(argv[2][1])) << 16 |
                            OSType(uint8_t(argv[2][2])) << 8 | OSType(uint8_t(argv[2][3]));
        Handle data = nilhandle;
        if (getresourcecopy(type, int32_t(std::atol(argv[3])), &data)) {
            puthex(data);
            DisposeHandle(data);
            status = 0;
        }
    }
    if (status != 0) std::fprintf(stderr, "tvresourcedump: %s holds no such data\n", argv[1]);
    tvshutdown();
    return status;
}
