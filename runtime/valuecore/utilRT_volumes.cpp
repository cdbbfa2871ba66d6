// The volume list of the global state, rebuilt from the mounted volumes, and the developer's byte-table
// dump of a handle (see utilRT_misc.h).
#include "runtime/valuecore/utilRT_misc.h"

#include "platform/files/Files.h"
#include "platform/mounts/Mounts.h"
#include "runtime/core/mainglobals.h"
#include "runtime/valuecore/pathformRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_strings.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

constexpr Size kVolumeListRoom = 4096;
constexpr OSType kDumpType = FourCC("TEXT"), kDumpCreator = FourCC("CWIE");
constexpr size_t kValuesPerLine = 16;

}  // namespace

// The build runs only while the global holds no valid handle. After a failed build the answer is
// nilhandle, so the next call tries again.
Handle volumelist() {
    if (!validhandle(mainglobals.appshell.volumelist)) buildvolumelist();
    return mainglobals.appshell.volumelist;
}

int16_t buildvolumelist() {
    return buildvolumelistof(MountedVolumePoints());
}

int16_t buildvolumelistof(const std::vector<std::string>& points) {
    // A reference to the global itself, so the dispose, the new handle and the nil after a failure
    // all land in the shared state.
    Handle& list = mainglobals.appshell.volumelist;
    if (validhandle(list)) DebugDisposeHandle(list);
    list = DebugNewHandle(kVolumeListRoom);
    if (!validhandle(list)) {
        list = nilhandle;
        return kErrNoMemory;
    }
    // The logical size is the entry count times the entry size, so the reserved room has to be
    // given up before the first append.
    DebugSetHandleSize(list, 0);
    for (const std::string& point : points) {
        int16_t vrefnum = 0;
        int32_t dirid = 0;
        if (FSFolderForPath(point.c_str(), &vrefnum, &dirid) != noErr) continue;
        // Zeroed first: a volume whose name cannot be read or recoded, or is too long, still gets
        // its entry, with an empty name.
        VolumeEntry entry{};
        entry.vrefnum = vrefnum;
        entry.locked = FSVolumeIsLocked(vrefnum) ? 1 : 0;
        std::string utf8, name;
        if (FSGetVolumeName(vrefnum, &utf8) == noErr && utf8.size() <= 255 &&
            recodetext(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(), kCFStringEncodingUTF8,
                       current_text_encoding(), &name) &&
            name.size() <= 255) {
            entry.name[0] = uint8_t(name.size());
            std::memcpy(entry.name + 1, name.data(), name.size());
        }
        int32_t at = 0;
        // `at` receives the new entry's index, not its byte offset: index 2 lies at 2 * sizeof
        // entry. The pointer is taken after the append because growing a handle can move its
        // block.
        if (qadd(list, &at, int16_t(sizeof entry)) != noErr) break;
        std::memcpy(HandlePtr(list) + size_t(at) * sizeof entry, &entry, sizeof entry);
    }
    return 0;
}

// Sixteen values go on a line: with 17 bytes the sixteenth is followed by a comma and a line
// break, the last by nothing. No bytes give an empty table.
std::string bytetabletext(const uint8_t* bytes, size_t n) {
    std::string text = "char\ttrantabl[] = {\r\t";
    char value[8];
    for (size_t i = 0; i < n; i++) {
        std::snprintf(value, sizeof value, "0x%02x", bytes[i]);
        text += value;
        if (i + 1 == n) break;
        text += (i + 1) % kValuesPerLine == 0 ? ",\r\t" : ", ";
    }
    return text + "\r};";
}

int16_t dumphandtofile(Handle h, ConstStr255Param name) {
    if (!validhandle(h)) return MemError() ? MemError() : OSErr(nilHandleErr);
    const std::string text = bytetabletext(HandlePtr(h), size_t(GetHandleSize(h)));
    // A Pascal name cut to 251 bytes leaves room for the four of ".txt" within 255.
    std::string file(reinterpret_cast<const char*>(name + 1), name[0] > 251 ? 251 : name[0]);
    file += ".txt";
    // The default folder noted at start-up, where bare names lie (not the choosers' defaultFolder).
    int16_t vrefnum = mainglobals.appshell.defvol;
    int32_t dirid = mainglobals.appshell.defdir;
    if (dirid == 0) {
        std::string folder;
        if (OSErr err = FSFolderPath(0, 0, &folder)) return err;
        if (OSErr err = FSFolderForPath(folder.c_str(), &vrefnum, &dirid)) return err;
    }
    // An old dump is removed first so that the create starts from an empty file; fnfErr only means
    // there was none.
    const OSErr gone = FSDeleteFile(vrefnum, dirid, file.c_str());
    if (gone != noErr && gone != fnfErr) return gone;
    FSRef ref{};
    if (OSErr err = FSCreateFile(vrefnum, dirid, file.c_str(), kDumpType, kDumpCreator, &ref)) return err;
    std::string path;
    if (FSRefMakePath(&ref, &path) != noErr) return 0;
    std::ofstream out(path, std::ios::binary);
    if (out) out.write(text.data(), std::streamsize(text.size()));
    return 0;
}
