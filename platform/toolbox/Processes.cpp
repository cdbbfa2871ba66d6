// Processes (see Processes.h).
#include "platform/toolbox/Processes.h"

#include "platform/toolbox/ToolboxBackend.h"

#include <unistd.h>

// Answers questions about the front process by comparing serial numbers made from the process id,
// and passes requests to come forward to the toolbox backend, which alone knows the focus.
OSErr GetCurrentProcess(ProcessSerialNumber* psn) {
    *psn = ProcessSerialNumber{0, uint32_t(getpid())};
    return 0;
}

OSErr GetFrontProcess(ProcessSerialNumber* psn) {
    if (toolbox().infront()) return GetCurrentProcess(psn);
    *psn = ProcessSerialNumber{0, kNoProcess};
    return 0;
}

OSErr SameProcess(const ProcessSerialNumber* a, const ProcessSerialNumber* b, bool* same) {
    *same = a->highLongOfPSN == b->highLongOfPSN && a->lowLongOfPSN == b->lowLongOfPSN;
    return 0;
}

// While another program is in front the front number is {0, 0}, which cannot match, as a process
// id is never 0.
bool IsFrontProcess() {
    ProcessSerialNumber front{}, self{};
    bool same = false;
    GetFrontProcess(&front);
    GetCurrentProcess(&self);
    SameProcess(&front, &self, &same);
    return same;
}

OSErr SetFrontProcess(const ProcessSerialNumber* psn) {
    ProcessSerialNumber me;
    GetCurrentProcess(&me);
    bool same = false;
    SameProcess(psn, &me, &same);
    if (!same) return procNotFound;
    toolbox().makefront(false);
    return 0;
}

void BringAllWindowsToFront() {
    toolbox().makefront(true);
}
