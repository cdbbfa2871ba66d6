// The mounted volumes (see volumesRT.h).
#include "runtime/filesystem/volumesRT.h"

#include "platform/files/Files.h"
#include "platform/mounts/Mounts.h"
#include "runtime/core/mainglobals.h"
#include "runtime/filesystem/pathtextRT.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_misc.h"

#include <cstring>
#include <string>

namespace {

constexpr char kUnknownVolume[] = "Unknown";

size_t listcount() {
    Handle h = volumelist();
    return HandleIsLive(h) ? size_t(GetHandleSize(h)) / sizeof(VolumeEntry) : 0;
}

VolumeEntry listentry(size_t i) {
    VolumeEntry e{};
    std::memcpy(&e, HandlePtr(volumelist()) + i * sizeof e, sizeof e);
    return e;
}

}  // namespace

void buildvolumes(Handle text) {
    if (!HandleIsLive(text)) return;
    const size_t n = listcount();
    for (size_t i = 0; i < n; i++) {
        const VolumeEntry e = listentry(i);
        if (e.name[0] && (nomemory(e.name[0]) != 0 || DebugPtrAndHand(e.name + 1, text, e.name[0]) != noErr))
            return;
        const uint8_t cr = 13;
        if (i + 1 < n && DebugPtrAndHand(&cr, text, 1) != noErr) return;
    }
}

bool isvolume(ConstStr255Param name) {
    std::string utf8;
    if (!recodetext(name + 1, name[0], current_text_encoding(), kCFStringEncodingUTF8, &utf8)) return false;
    for (const std::string& v : MountedVolumeNames())
        if (v == utf8) return true;
    return false;
}

bool removeVolumeFromList(int16_t vrefnum, StringPtr name) {
    name[0] = uint8_t(std::strlen(kUnknownVolume));
    std::memcpy(name + 1, kUnknownVolume, name[0]);
    const size_t n = listcount();
    for (size_t i = 0; i < n; i++) {
        const VolumeEntry e = listentry(i);
        if (e.vrefnum != vrefnum) continue;
        std::memcpy(name, e.name, size_t(e.name[0]) + 1);
        Handle h = volumelist();
        const size_t size = size_t(GetHandleSize(h));
        std::memmove(HandlePtr(h) + i * sizeof e, HandlePtr(h) + (i + 1) * sizeof e,
                     size - (i + 1) * sizeof e);
        SetHandleSize(h, Size(size - sizeof e));
        return true;
    }
    return false;
}

int16_t isvolocked(int16_t vrefnum) {
    const size_t n = listcount();
    for (size_t i = 0; i < n; i++) {
        const VolumeEntry e = listentry(i);
        if (e.vrefnum == vrefnum) return e.locked;
    }
    std::string name;
    if (FSGetVolumeName(vrefnum, &name) != noErr) return 1;
    return FSVolumeIsLocked(vrefnum) ? 1 : 0;
}
