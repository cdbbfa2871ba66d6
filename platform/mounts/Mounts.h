// Mounted volumes: the mount point and device of a volume named by its name (the last component of its
// mount point, "" for the root) or by a path inside it, the system's own volume, and unmounting and
// ejecting a volume through GIO (the desktop's volume monitor and udisks underneath; never a command
// line).
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The mount point and device of the volume whose mount point ends in `name`; -35 (no such volume) when
// none does. A later mount over the same name wins, as the mount table lists it last.
int16_t FindVolumeByName(const std::string& name, std::string* mountpoint, uint64_t* device);
// The mount point and device of the volume that holds the existing `path`; -35 when it does not exist.
int16_t FindVolumeOfPath(const std::string& path, std::string* mountpoint, uint64_t* device);
// The device of the volume the system runs from (the root's).
uint64_t SystemVolumeDevice();

// The names of the mounted volumes in mount-table order: the root first (named "" as above), then each
// file system of a block device (its source a path under /dev), each mount point once.
std::vector<std::string> MountedVolumeNames();
// Their mount points, in the same order ("/" first).
std::vector<std::string> MountedVolumePoints();

// The volumes mounted or unmounted since the last call, one a call: the mount point and whether it is
// mounted now; false when nothing changed. The first call notes the volumes mounted then and answers
// false. Between changes a call is one poll of the kernel's mount table, which it reads only when the
// kernel says the table changed.
bool TakeVolumeChange(std::string* mountpoint, bool* mounted);
// The changes from the mount points `before` to `after`, in order: those gone (false), then those new
// (true). What TakeVolumeChange finds, apart for tests.
std::vector<std::pair<std::string, bool>> VolumeChanges(const std::vector<std::string>& before,
                                                        const std::vector<std::string>& after);

// The name of a process that holds the volume of that device: it has a file open there or its working
// folder there. The first such process by process id; false when none can be seen (the processes of
// other users may be hidden).
bool VolumeUserName(uint64_t device, std::string* name);

// Unmounts the volume mounted at `mountpoint`, ejecting its drive when it can be ejected. 0; -35 when
// no such mount is known to the volume monitor; -47 when it is busy; -1 for any other failure (its
// message in *message when given).
int16_t UnmountAndEject(const std::string& mountpoint, std::string* message);
