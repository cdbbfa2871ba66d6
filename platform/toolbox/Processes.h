// Processes as the runtime sees them: this process's serial number, the front process and making this
// process the front one. On Linux this process is in front while one of its windows has the keyboard
// focus (the gtk backend follows the focus; the headless backend keeps a flag that tests set), and any
// other process in front shows as the serial number kNoProcess. Main thread only.
#pragma once
#include "platform/memory/MacTypes.h"

#include <cstdint>

struct ProcessSerialNumber {
    uint32_t highLongOfPSN;
    uint32_t lowLongOfPSN;
};
inline constexpr uint32_t kNoProcess = 0;
inline constexpr OSErr procNotFound = -600;  // no such process (or not one this process can move)

// This process: {0, its process id}.
OSErr GetCurrentProcess(ProcessSerialNumber* psn);
// The front process: this one's number while it is in front, else {0, kNoProcess}.
OSErr GetFrontProcess(ProcessSerialNumber* psn);
OSErr SameProcess(const ProcessSerialNumber* a, const ProcessSerialNumber* b, bool* same);
// Whether this process is the front one.
bool IsFrontProcess();
// Makes the process the front one (only this process can be): its front window takes the focus.
OSErr SetFrontProcess(const ProcessSerialNumber* psn);
// Brings every window of this process in front of other processes' windows, keeping their order.
void BringAllWindowsToFront();

// Headless: whether this process counts as in front (it does until a test says otherwise).
void SetHeadlessFrontProcess(bool front);
