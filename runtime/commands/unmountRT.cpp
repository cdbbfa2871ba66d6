// unmount and load, and the line collector (see comRT.h).
#include "platform/mounts/Mounts.h"
#include "runtime/core/mainglobals.h"
#include "runtime/commands/comRT.h"
#include "runtime/commands/commandsown.h"
#include "runtime/interpreter/evalRT.h"
#include "runtime/seams/ExternalsSeam.h"
#include "runtime/types/atomids.h"
#include "runtime/types/errors.h"
#include "runtime/valuecore/utilRT_cells.h"
#include "runtime/valuecore/utilRT_memory.h"
#include "runtime/valuecore/utilRT_read.h"
#include "runtime/valuecore/utilRT_strings.h"
#include "runtime/valuecore/pathformRT.h"
#include "runtime/valuecore/resulttextsRT.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int16_t kNoSuchVolume = -35;
constexpr int16_t kVolumeBusy = -47;

// The result of an unmount the volume's user refused: the process that holds it, by name, when one can
// be seen; else the plain message that the volume is busy.
void volumebusy(uint64_t device) {
    std::string name, text;
    if (!VolumeUserName(device, &name) ||
        !recodetext(reinterpret_cast<const uint8_t*>(name.data()), name.size(), kCFStringEncodingUTF8,
                    current_text_encoding(), &text)) {
        putresultitem(kResultVolumeBusy);
        return;
    }
    text = "Process " + text + " is currently using that volume";
    Handle& result = mainglobals.valuecore.resulttext;
    if (!HandleIsLive(result)) result = DebugNewHandle(0);
    if (HandleIsLive(result)) DebugPtrToXHand(text.data(), result, Size(std::min<size_t>(text.size(), 255)));
}

}  // namespace

int16_t comunmount(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Atom* a = atom + 1;
    if (a->id == atom_volume) a++;
    int32_t used = 0;
    Handle h = nilhandle;
    if (int16_t err = expressiontext(context, a, text, vars, &used, &h)) return err;
    if (!HandleIsLive(h)) return kErrNoMemory;
    std::string path(reinterpret_cast<const char*>(HandlePtr(h)), size_t(GetHandleSize(h)));
    DebugDisposeHandle(h);
    path = path.substr(0, path.find('\0'));

    // A colon path names its volume before the first colon; a POSIX path is looked up by where it is.
    std::string mountpoint;
    uint64_t device = 0;
    const size_t colon = path.find(':');
    const int16_t found = colon == std::string::npos && !path.empty() && path[0] == '/'
                              ? FindVolumeOfPath(path, &mountpoint, &device)
                              : FindVolumeByName(path.substr(0, colon), &mountpoint, &device);
    if (found != 0) {
        putresultitem(kResultNoVolume);
        return 0;
    }
    uint64_t& systemdevice = commandsown().systemvolumedevice;
    if (systemdevice == 0) systemdevice = SystemVolumeDevice();
    if (device == systemdevice) {
        putresultitem(kResultSystemVolume);
        return 0;
    }
    const int16_t answer = UnmountAndEject(mountpoint, nullptr);
    if (answer == kNoSuchVolume) putresultitem(kResultNoVolume);
    if (answer == kVolumeBusy) volumebusy(device);
    return 0;
}

int16_t comtrace(HierSlot* context, Atom* atom, const uint8_t* text, Handle vars) {
    Handle& result = mainglobals.valuecore.resulttext;
    if (HandleIsLive(result)) SetHandleSize(result, 0);
    // "load xcmd|xfcn|xrtn|external" hands an external on disk to the external host for debugging;
    // nothing is done for any other word.
    const int32_t word = atom[1].id;
    if (word == atom_xcmd || word == atom_xfcn || word == atom_xrtn || word == atom_external)
        return externalsseam().xload(context, atom + 1, text, vars);
    return 0;
}

int16_t collectoreturnlong(const uint8_t** position, Handle* line, int16_t* truncated) {
    const uint8_t* start = *position;
    const uint8_t* p = start;
    while (*p != 13 && *p != 0) p++;
    const size_t length = size_t(p - start);
    const size_t copied = length > size_t(kCollectLineMax) ? size_t(kCollectLineMax) : length;
    if (truncated) *truncated = length > copied ? 1 : 0;
    *line = nilhandle;
    if (PtrToHand(start, line, Size(copied)) != noErr) return -1;
    *position = p;
    return *p == 13 ? 1 : 0;
}
