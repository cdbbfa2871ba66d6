// Mounted volumes (see Mounts.h): the mount table from /proc/self/mountinfo, GIO for the unmount.
#include "platform/mounts/Mounts.h"
#include "platform/mounts/LayerState.h"

#include "platform/memory/DynamicLibrary.h"
#include <gio/gio.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

// Answers from the kernel's mount table which volume a name or path belongs to, which volumes are
// there and which came or went, and unmounts one through GIO. Lookups and listings parse the table
// afresh at every call and use stat to test mount points, with st_dev as the device number handed
// to callers. Two things outlast a call, both in this record: the GIO pointers and the mount watch
// with its open table, last list and queue. An unmount starts an asynchronous GIO operation and
// runs a main loop until the callback has stored the result, so it blocks its caller.
constinit PlatMountsState platmounts;

namespace {

// Callers see these as plain numbers: Mounts.h states them and the tests compare with -35, so
// changing one changes the interface.
constexpr int16_t kNoSuchVolume = -35;
constexpr int16_t kVolumeBusy = -47;

// A mount point of the table with its "\040"-style escapes decoded.
std::string decodepoint(const std::string& point) {
    std::string decoded;
    for (size_t i = 0; i < point.size(); i++) {
        // An escape is a backslash and three octal digits: "/media/my\040disk" gives 040 octal,
        // 32, a space. The bound needs all three digits present; a backslash nearer the end is
        // copied as it stands.
        if (point[i] == '\\' && i + 3 < point.size()) {
            decoded.push_back(char(std::stoi(point.substr(i + 1, 3), nullptr, 8)));
            i += 3;
        } else {
            decoded.push_back(point[i]);
        }
    }
    return decoded;
}

// The mount points in table order, with "\040"-style escapes decoded.
std::vector<std::string> mountpoints() {
    // Unlike MountedVolumePoints, this keeps kernel file systems and repeated mount points, so
    // that a lookup can find "/proc" and prefer the later of two mounts.
    std::vector<std::string> points;
    std::ifstream table("/proc/self/mountinfo");
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string id, parent, devno, root, point;
        if (!(fields >> id >> parent >> devno >> root >> point)) continue;
        points.push_back(decodepoint(point));
    }
    return points;
}

// "/media/disk" gives "disk" and "/" gives the empty string, which is why the root's name is "".
std::string lastcomponent(const std::string& point) {
    const size_t slash = point.find_last_of('/');
    return slash == std::string::npos ? point : point.substr(slash + 1);
}

// Follows symbolic links, as stat does. On failure *device is left untouched, so
// SystemVolumeDevice would answer its initial 0.
bool deviceof(const std::string& path, uint64_t* device) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    *device = uint64_t(st.st_dev);
    return true;
}

MountsGioCalls loadgio() {
    MountsGioCalls c;
    void* lib = openlibrary("libgio-2.0.so.0");
    if (!lib) return c;
    c.loaded = bindsymbol(lib, "g_file_new_for_path", &c.filefor) &&
               bindsymbol(lib, "g_file_find_enclosing_mount", &c.enclosingmount) &&
               bindsymbol(lib, "g_mount_can_eject", &c.canject) &&
               bindsymbol(lib, "g_mount_eject_with_operation", &c.eject) &&
               bindsymbol(lib, "g_mount_eject_with_operation_finish", &c.ejectfinish) &&
               bindsymbol(lib, "g_mount_unmount_with_operation", &c.unmount) &&
               bindsymbol(lib, "g_mount_unmount_with_operation_finish", &c.unmountfinish) &&
               bindsymbol(lib, "g_io_error_quark", &c.ioerror);
    // A single missing symbol drops the whole set, so `loaded` alone tells whether the pointers
    // can be called.
    if (!c.loaded) c = MountsGioCalls{};
    return c;  // the library stays loaded for the program's life
}

const MountsGioCalls& gio() {
    return platmounts.gio.get(loadgio);
}

// Lives on the stack of UnmountAndEject, which stays in its main loop until `finished` has filled
// it in. `eject` is settled before the operation starts, because the finish call must match the
// call that started it.
struct Finish {
    GMainLoop* loop;
    GError* error = nullptr;
    bool eject;
};

void finished(GObject* source, GAsyncResult* result, gpointer data) {
    auto* f = static_cast<Finish*>(data);
    GMount* mount = reinterpret_cast<GMount*>(source);  // the mount the operation was started on
    if (f->eject)
        gio().ejectfinish(mount, result, &f->error);
    else
        gio().unmountfinish(mount, result, &f->error);
    g_main_loop_quit(f->loop);
}

}  // namespace

std::vector<std::string> MountedVolumeNames() {
    std::vector<std::string> names;
    // Index i here belongs to index i of MountedVolumePoints. Names may repeat: "/media/x" and
    // "/mnt/x" both give "x".
    for (const std::string& point : MountedVolumePoints())
        names.push_back(point == "/" ? "" : lastcomponent(point));
    return names;
}

std::vector<std::string> MountedVolumePoints() {
    // Seeding the list puts the root first whatever its source is; its own line in the table is
    // then dropped as known.
    std::vector<std::string> seen{"/"};
    std::ifstream table("/proc/self/mountinfo");
    std::string line;
    while (std::getline(table, line)) {
        // "... mount-point options [optional fields] - fstype source super-options"
        const size_t dash = line.find(" - ");
        if (dash == std::string::npos) continue;
        // The number of optional fields varies, so the line is split at the dash and each half
        // read from its start. "36 25 8:1 / /media/disk rw shared:1 - ext4 /dev/sda1 rw" gives the
        // point "/media/disk" and the source "/dev/sda1".
        std::istringstream head(line.substr(0, dash)), tail(line.substr(dash + 3));
        std::string id, parent, devno, root, point, fstype, source;
        if (!(head >> id >> parent >> devno >> root >> point) || !(tail >> fstype >> source)) continue;
        if (source.rfind("/dev/", 0) != 0) continue;
        const std::string decoded = decodepoint(point);
        struct stat st {};
        if (stat(decoded.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;  // a file mounted over a file
        bool known = false;
        for (const std::string& s : seen) known = known || s == decoded;
        if (known) continue;
        seen.push_back(decoded);
    }
    return seen;
}

std::vector<std::pair<std::string, bool>> VolumeChanges(const std::vector<std::string>& before,
                                                        const std::vector<std::string>& after) {
    std::vector<std::pair<std::string, bool>> changes;
    // Only the mount points are compared, so a volume replaced by another at the same point
    // between two looks yields no change.
    auto in = [](const std::vector<std::string>& list, const std::string& point) {
        return std::find(list.begin(), list.end(), point) != list.end();
    };
    for (const std::string& point : before)
        if (!in(after, point)) changes.emplace_back(point, false);
    for (const std::string& point : after)
        if (!in(before, point)) changes.emplace_back(point, true);
    return changes;
}

bool TakeVolumeChange(std::string* mountpoint, bool* mounted) {
    VolumeWatch& w = platmounts.watch.get();
    if (w.fd < 0) {
        // The kernel marks the table's file priority-readable and in error when a mount changes.
        w.fd = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
        if (w.fd < 0) return false;
        // The list is read after the open, so a mount made in between is either in this list or
        // found by a later comparison.
        w.points = MountedVolumePoints();
        return false;
    }
    // Queued changes are handed out before the table is polled again: if two volumes vanish at
    // once, the second is answered by the next call without a new look.
    if (w.pending.empty()) {
        pollfd p{w.fd, POLLPRI, 0};
        if (poll(&p, 1, 0) <= 0 || !(p.revents & (POLLPRI | POLLERR))) return false;
        // Reading the table to its end takes the mark off.
        char buffer[4096];
        lseek(w.fd, 0, SEEK_SET);
        while (read(w.fd, buffer, sizeof buffer) > 0) {
        }
        std::vector<std::string> now = MountedVolumePoints();
        for (auto& change : VolumeChanges(w.points, now)) w.pending.push_back(change);
        w.points = std::move(now);
        // The table can change without changing the list, as when a file system with no /dev
        // source is mounted.
        if (w.pending.empty()) return false;
    }
    *mountpoint = w.pending.front().first;
    *mounted = w.pending.front().second;
    w.pending.pop_front();
    return true;
}

int16_t FindVolumeByName(const std::string& name, std::string* mountpoint, uint64_t* device) {
    const std::vector<std::string> points = mountpoints();
    // Walks backwards so that the latest mount wins. The name is tested before stat, so unrelated
    // mounts are not touched, and a match that cannot be read gives way to an earlier one.
    for (size_t i = points.size(); i-- > 0;) {
        const std::string& p = points[i];
        if ((name.empty() ? p == "/" : lastcomponent(p) == name) && deviceof(p, device)) {
            *mountpoint = p;
            return 0;
        }
    }
    return kNoSuchVolume;
}

int16_t FindVolumeOfPath(const std::string& path, std::string* mountpoint, uint64_t* device) {
    if (!deviceof(path, device)) return kNoSuchVolume;
    // The longest mount point that is a prefix of the path and on the same device.
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return kNoSuchVolume;
    // Mount points are compared with the path after its links are resolved, as a link may lead
    // into another volume.
    const std::string resolved(real);
    free(real);
    std::string best;
    for (const std::string& p : mountpoints()) {
        // The added slash keeps "/media/a" from claiming "/media/ab/file".
        const bool prefix = p == "/" || resolved == p || resolved.rfind(p + "/", 0) == 0;
        uint64_t d = 0;
        // With >=, the later of two mounts on the same point replaces the earlier. The device test
        // rejects a prefix that belongs to a different volume.
        if (prefix && p.size() >= best.size() && deviceof(p, &d) && d == *device) best = p;
    }
    if (best.empty()) return kNoSuchVolume;
    *mountpoint = best;
    return 0;
}

uint64_t SystemVolumeDevice() {
    uint64_t device = 0;
    deviceof("/", &device);
    return device;
}

bool VolumeUserName(uint64_t device, std::string* name) {
    DIR* proc = opendir("/proc");
    if (!proc) return false;
    std::vector<long> pids;
    while (const dirent* e = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(e->d_name, &end, 10);
        // Keeps entries that are numbers to their last character; "self" or "." parses to 0 and
        // drops out.
        if (pid > 0 && end && *end == 0) pids.push_back(pid);
    }
    closedir(proc);
    // readdir promises no order, and the answer is to be the lowest process id.
    std::sort(pids.begin(), pids.end());
    const auto on = [device](const std::string& path) {
        uint64_t d = 0;
        // The entries under /proc are links that stat follows to the open file or folder. If the
        // process has ended or is hidden, stat fails and counts as not holding.
        return deviceof(path, &d) && d == device;
    };
    for (long pid : pids) {
        const std::string base = "/proc/" + std::to_string(pid);
        bool holds = on(base + "/cwd");
        if (DIR* fds = holds ? nullptr : opendir((base + "/fd").c_str())) {
            while (const dirent* e = readdir(fds))
                if (e->d_name[0] != '.' && on(base + "/fd/" + e->d_name)) {
                    holds = true;
                    break;
                }
            closedir(fds);
        }
        if (!holds) continue;
        std::ifstream comm(base + "/comm");
        std::string n;
        // A holder whose name cannot be read is passed over for the next one.
        if (std::getline(comm, n) && !n.empty()) {
            *name = n;
            return true;
        }
    }
    return false;
}

int16_t UnmountAndEject(const std::string& mountpoint, std::string* message) {
    const MountsGioCalls& g = gio();
    if (!g.loaded) {
        if (message) *message = "GIO cannot be loaded";
        return int16_t(-1);
    }
    GFile* file = g.filefor(mountpoint.c_str());
    GError* error = nullptr;
    GMount* mount = g.enclosingmount(file, nullptr, &error);
    g_object_unref(file);
    if (!mount) {
        if (message && error) *message = error->message;
        g_clear_error(&error);
        return kNoSuchVolume;
    }
    // The operation runs on a main context of its own, so that no other source is served meanwhile.
    GMainContext* context = g_main_context_new();
    // GIO delivers the callback to the context that is the thread's default when the operation
    // starts. The push must therefore come before the start, or the loop below would never be told
    // to quit.
    g_main_context_push_thread_default(context);
    Finish f{g_main_loop_new(context, FALSE), nullptr, bool(g.canject(mount))};
    if (f.eject)
        g.eject(mount, G_MOUNT_UNMOUNT_NONE, nullptr, nullptr, finished, &f);
    else
        g.unmount(mount, G_MOUNT_UNMOUNT_NONE, nullptr, nullptr, finished, &f);
    g_main_loop_run(f.loop);
    g_main_loop_unref(f.loop);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    g_object_unref(mount);
    int16_t answer = 0;
    if (f.error) {
        // The quark comes through the bound pointer because the G_IO_ERROR macro would call into
        // the library directly and need it at link time.
        const GQuark io = g.ioerror();
        answer = g_error_matches(f.error, io, G_IO_ERROR_BUSY)        ? kVolumeBusy
                 : g_error_matches(f.error, io, G_IO_ERROR_NOT_FOUND) ? kNoSuchVolume
                                                                      : int16_t(-1);
        if (message) *message = f.error->message;
        // The message is copied out first, as freeing the error frees its text.
        g_error_free(f.error);
    }
    return answer;
}
