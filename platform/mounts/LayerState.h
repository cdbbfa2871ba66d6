// The mounts layer's state: one record, `platmounts`, valid when default-constructed.
#pragma once
#include "platform/memory/FirstUse.h"
#include <gio/gio.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

// GIO's calls, from its library (loaded on the first eject, so that a program that never ejects does
// not load it and the libraries it needs at start-up); `loaded` false and all null when it cannot be.
struct MountsGioCalls {
    bool loaded = false;
    decltype(&g_file_new_for_path) filefor = nullptr;
    decltype(&g_file_find_enclosing_mount) enclosingmount = nullptr;
    decltype(&g_mount_can_eject) canject = nullptr;
    decltype(&g_mount_eject_with_operation) eject = nullptr;
    decltype(&g_mount_eject_with_operation_finish) ejectfinish = nullptr;
    decltype(&g_mount_unmount_with_operation) unmount = nullptr;
    decltype(&g_mount_unmount_with_operation_finish) unmountfinish = nullptr;
    decltype(&g_io_error_quark) ioerror = nullptr;
};

// The watch on the mount table: the kernel's table open (-1 before the first look), the mount points
// as last seen, and the changes found but not yet taken (a mount point, true when it was mounted).
struct VolumeWatch {
    int fd = -1;
    std::vector<std::string> points;
    std::deque<std::pair<std::string, bool>> pending;
};

struct PlatMountsState {
    // GIO's calls, bound on the first eject.
    FirstUse<MountsGioCalls> gio;
    FirstUse<VolumeWatch> watch;
};
extern constinit PlatMountsState platmounts;
